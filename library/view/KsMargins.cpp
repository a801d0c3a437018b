#include "KsMargins.h"

#include "KsPreview.h"
#include "base/SysUtils.h"

using namespace KsPlatform;

TKsMargin::TKsMargin(TKsPreview* Preview) : preview_(Preview) {}

void TKsMargin::SetMarginColor(TColor Value)
{
    CheckNotPrinting();
    if (Value == marginColor_) return;
    marginColor_ = Value;
    Changed();
}

void TKsMargin::SetMarginColor(Qt::GlobalColor Value) { SetMarginColor(FromQtColor(QColor(Value))); }

void TKsMargin::SetMarginColor(const QColor& Value) { SetMarginColor(FromQtColor(Value)); }

void TKsMargin::SetShowMargins(bool Value)
{
    CheckNotPrinting();
    if (Value == showMargins_) return;
    showMargins_ = Value;
    Changed();
}

void TKsMargin::CheckNotPrinting() const
{
    if (preview_ && preview_->PrintingJob()) RaisePrintingInProgress();
}

void TKsMargin::Changed()
{
    if (!preview_) return;
    // The control as a whole: its own surface and the page painted on it.
    preview_->update();
    preview_->viewport()->update();
    if (TPaintBox* box = preview_->PagePaintBox()) box->Invalidate();
}
