#pragma once
// The print progress window: which page of the current copy is printing, a bar for
// the copy and one for the whole job, and a Cancel button that asks the job to stop.
// A widget: created and used on the GUI thread only.

#include "KsPreviewExport.h"
#include "controls/Bevel.h"
#include "controls/Buttons.h"
#include "controls/Forms.h"
#include "controls/Image.h"
#include "controls/Label.h"
#include "controls/Panel.h"
#include "controls/ProgressBar.h"

#include <cstdint>

class KS_PREVIEW_EXPORT TfrmProgress : public KsPlatform::TForm {
    Q_OBJECT
public:
    // Owned by Owner (the preview, or nothing for the application's instance).
    Q_INVOKABLE explicit TfrmProgress(QWidget* Owner = nullptr);
    ~TfrmProgress() override;

    // Components, in declaration order; each carries its name as its object name.
    KsPlatform::TPanel* Panel1 = nullptr;
    KsPlatform::TProgressBar* barProgress = nullptr;
    KsPlatform::TPanel* Panel2 = nullptr;
    KsPlatform::TImage* Image3 = nullptr;
    KsPlatform::TBevel* Bevel1 = nullptr;
    KsPlatform::TLabel* lblProgress = nullptr;
    KsPlatform::TBitBtn* BitBtn1 = nullptr;
    KsPlatform::TProgressBar* barTotal = nullptr;
    KsPlatform::TLabel* Label1 = nullptr;
    KsPlatform::TLabel* Label2 = nullptr;

    int32_t PagesPerCopy = 0;  // shown after " of " in the status text
    bool Cancelled = false;    // set by Cancel, cleared by StartProgress

    // Clears the flag, empties both bars, shows page 0 of PagesPerCopy and sets the
    // bars' maxima to PagesPerCopy and TotalSteps.
    void StartProgress(int32_t PagesPerCopy, int32_t TotalSteps);
    // One more step on both bars, the label to the copy bar's position, and the form
    // painted at once.
    void StepProgress();
    // Cancel: sets Cancelled and hides the form; the job stops at its next check.
    void BitBtn1Click(QObject* Sender);
};

// The instance in use: the application's, or the one the running (or last) print job
// created. It does not own the form: the preview that showed it (or the application)
// does, and the form clears this pointer when it is destroyed. Never delete through it.
extern KS_PREVIEW_EXPORT TfrmProgress* frmProgress;
