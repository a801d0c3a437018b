/*
 * Keeps the two settings of the margin outline in a private object; each setter refuses while the
 * preview prints, returns early on an unchanged value, and otherwise stores the value before
 * having the preview repainted.
 */
#include "KsMargins.h"
#include "KsMargins_p.h"

#include "KsPreview.h"
#include "base/SysUtils.h"

using namespace KsPlatform;

TKsMargin::TKsMargin(TKsPreview* Preview) : d(std::make_unique<TKsMarginPrivate>(Preview)) {}

TKsMargin::~TKsMargin() = default;

TColor TKsMargin::MarginColor() const { return d->marginColor_; }
bool TKsMargin::ShowMargins() const { return d->showMargins_; }
TKsPreview* TKsMargin::Preview() { return d->preview_; }
const TKsPreview* TKsMargin::Preview() const { return d->preview_; }

void TKsMargin::SetMarginColor(TColor Value)
{
    // Comes before the equality test, so during a job even setting the present colour raises.
    d->CheckNotPrinting();
    if (Value == d->marginColor_) return;
    d->marginColor_ = Value;
    d->Changed();
}

void TKsMargin::SetShowMargins(bool Value)
{
    d->CheckNotPrinting();
    if (Value == d->showMargins_) return;
    d->showMargins_ = Value;
    d->Changed();
}

void TKsMarginPrivate::CheckNotPrinting() const
{
    if (preview_ && preview_->PrintingJob()) RaisePrintingInProgress();
}

void TKsMarginPrivate::Changed()
{
    // Without a preview the setter has still stored its value; there is only nothing to repaint.
    if (!preview_) return;
    // The control as a whole: its own surface and the page painted on it.
    preview_->update();
    preview_->viewport()->update();
    if (TPaintBox* box = preview_->PagePaintBox()) box->Invalidate();
}
