#pragma once
// A push button with a kind.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "controls/Dialogs.h"

#include <QPushButton>

namespace KsPlatform {

enum TBitBtnKind : uint8_t { bkCustom, bkHelp, bkOK, bkCancel, bkAbort, bkRetry, bkIgnore, bkYes, bkNo, bkClose, bkAll };

// A push button. A kind other than bkCustom gives the button its standard caption
// ("OK", "Cancel", "&Yes", ...) and modal result; bkOK makes it the default button and
// bkCancel the cancel button, which Esc presses while its form is active. '&' marks the
// next character of the caption as the button's accelerator; "&&" shows one '&'.
// OnClick runs on a click, a press of Space while focused, Esc for a cancel button,
// and click().
class KS_PLATFORM_EXPORT TBitBtn : public TControlOf<QPushButton> {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);
    ~TBitBtn() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool value) { setDefault(value); }
    // The result a modal caller reads after the click; mrNone for a custom button.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    TNotifyEvent OnClick;

private:
    TBitBtnKind kind_ = bkCustom;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

}  // namespace KsPlatform
