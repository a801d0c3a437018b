/*
 * Builds a push button that forwards clicks to OnClick, and applies a kind by looking up its
 * caption and modal result in a fixed table.
 */
#include "controls/Buttons.h"

namespace KsPlatform {

namespace {

struct TKindInfo {
    const char* caption;
    TModalResult result;
};

TKindInfo KindInfo(TBitBtnKind kind)
{
    switch (kind) {
    case bkHelp: return {"&Help", mrNone};
    case bkOK: return {"OK", mrOk};
    case bkCancel: return {"Cancel", mrCancel};
    case bkAbort: return {"Abort", mrAbort};
    case bkRetry: return {"&Retry", mrRetry};
    case bkIgnore: return {"&Ignore", mrIgnore};
    case bkYes: return {"&Yes", mrYes};
    case bkNo: return {"&No", mrNo};
    case bkClose: return {"&Close", mrNone};
    case bkAll: return {"&All", mrAll};
    case bkCustom: break;
    }
    return {"", mrNone};
}

}  // namespace

TBitBtn::TBitBtn(QWidget* parent) : TControlOf<QPushButton>(parent, 75, 25)
{
    // Otherwise Qt could make the button a dialog's default merely because it has focus.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { CallGuarded([this] { Fire(OnClick, this); }); });
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind value)
{
    kind_ = value;
    // Switching to bkCustom keeps the caption, result and flags already set.
    if (value == bkCustom) return;
    const TKindInfo info = KindInfo(value);
    setText(QString::fromLatin1(info.caption));
    modalResult_ = info.result;
    // Both flags are rewritten, so changing from bkOK to bkCancel also clears the default state.
    cancel_ = value == bkCancel;
    setDefault(value == bkOK);
}

}  // namespace KsPlatform
