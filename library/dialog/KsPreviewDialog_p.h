#pragma once
// TKsPreviewDialogPrivate: the dialog's state and the helpers behind its tools. Not
// installed: hosts see TKsPreviewDialog's API alone.

#include "KsPreviewDialog.h"

#include "controls/ToolIcons.h"

#include <QKeySequence>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class TKsFindBar;
class TKsThumbnailStrip;

class TKsPreviewDialogPrivate {
public:
    explicit TKsPreviewDialogPrivate(TKsPreviewDialog* Q) : q(Q) {}

    TKsPreviewDialog* const q;

    // A tool of the toolbar and the window; its texts come from RetranslateUi.
    QAction* AddTool(const QString& Name, KsPlatform::TToolIcon Icon, const QKeySequence& Shortcut,
                     const std::function<void()>& Run);
    // The texts of every tool, the page field, the zoom box and the window, in the
    // language installed now; the accessible names and descriptions with them.
    void RetranslateUi();
    // A zoom change the window makes itself (a fit, a turn, a print), not a choice.
    void RunOwnZoomChange(const std::function<void()>& Run);
    void ApplyOpeningFit();
    // The print choice offered from the preview's settings, and the answer applied.
    KsPlatform::TPrintJobChoice OfferedJob() const;
    void ApplyJob(const KsPlatform::TPrintJobChoice& Job);
    QString SuggestedExportFile() const;
    // Runs a tool and reports its failure as the tools' slots do.
    void RunTool(const std::function<void()>& Run) noexcept;
    void ReportFailure(const std::exception& Error);
    void AcceptPageField();
    void AcceptZoomBox();
    void SaveSettings() const;
    void RestoreSettings();
    // The tools disabled for a job, and enabled again as the preview allows after it.
    void EnableTools(bool On);
    // A close asked for during a job: the job is cancelled and the close kept until it
    // is over (Result: done's, or none for a close event).
    void DeferClose(std::optional<int> Result);
    void FinishDeferredClose();

    // How the window opens, and what SaveSettings keeps: a fit, or the zoom chosen.
    enum class TOpening { WholePage, PageWidth, Zoom };
    TOpening opening_ = TOpening::WholePage;
    bool ownZoomChange_ = false;
    bool shown_ = false;
    QString settingsGroup_;
    bool saveSettings_ = true;
    TKsPreviewDialog::TPrintChooser chooser_;

    TKsPreview* preview_ = nullptr;  // owned (child)
    TKsThumbnailStrip* strip_ = nullptr;  // owned (child), beside the preview
    TKsFindBar* findBar_ = nullptr;       // owned (child), under the preview
    QToolBar* toolBar_ = nullptr;
    QLineEdit* pageField_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QString lastExport_;
    bool saved_ = false;
    bool closeDeferred_ = false;
    std::optional<int> deferredResult_;
};
