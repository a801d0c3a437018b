// Zoom and layout: the one layout pass (the Zoom setter), the zoom limits, the
// settings that change the page's size on screen and the zooms that fit the view.

#include "KsMeasurements.h"
#include "base/GuiThread.h"
#include "KsPreview.h"
#include "KsPreview_p.h"

#include <algorithm>
#include <limits>

using namespace KsPlatform;

namespace {

// Scroll position as a whole percentage of the scrollable distance; 0 at the start.
// (p + 1) / (r - c + 1) is at most 1 because the bar keeps p <= r - c, and the
// divisor is at least 2 whenever p > 0.
int32_t RelativeScrollPercent(TControlScrollBar* Bar, int32_t ClientSize)
{
    const int32_t p = Bar->Position();
    if (p <= 0) return 0;
    const Extended part = static_cast<Extended>(p) + 1;
    const Extended whole = static_cast<Extended>(Bar->Range()) - ClientSize + 1;
    return RoundToInt32(DivideChecked(part, whole) * 100);
}

// The same percentage of the new scrollable distance; the bar clamps the result.
void RestoreScrollPercent(TControlScrollBar* Bar, int32_t ClientSize, int32_t Percent)
{
    const Extended distance = static_cast<Extended>(Bar->Range()) - ClientSize;
    Bar->SetPosition(RoundToInt32(distance * kOneHundredth * Percent));
}

}  // namespace

TKsPreviewPrivate::TLayout TKsPreviewPrivate::PlanLayout(int32_t Value, int32_t Gutter, int32_t Shadow) const
{
    TLayout l;
    // Both limits are compared with the requested value itself.
    l.Zoom = Value;
    if (Value < minZoom_) l.Zoom = minZoom_;
    if (Value > maxZoom_) l.Zoom = maxZoom_;
    // Everything that can fail is asked and computed here, before the page is
    // touched: the sheet, the zoomed size and the panel size, in 64 bits and checked.
    // The panel takes negative sizes and borders as 0.
    l.SheetHeight = RoundToInt32(q->PhysicalPageHeight(ksPixels));
    l.SheetWidth = RoundToInt32(q->PhysicalPageWidth(ksPixels));
    l.Border = std::max(0, Gutter);
    const int32_t scaledWidth = std::max(0, MulDiv(std::max(0, l.SheetWidth), l.Zoom, 100));
    const int32_t scaledHeight = std::max(0, MulDiv(std::max(0, l.SheetHeight), l.Zoom, 100));
    const HDC dc = printer_->Handle();
    l.PageWidth = PrinterToScreenPixels(scaledWidth, dc);
    l.PageHeight = PrinterToScreenPixels(scaledHeight, dc);
    l.Shadow = Shadow;
    l.PanelWidth = CheckedInt32(int64_t(l.PageWidth) + 2 * int64_t(l.Border) + Shadow);
    l.PanelHeight = CheckedInt32(int64_t(l.PageHeight) + 2 * int64_t(l.Border) + Shadow);
    if (StripView()) PlanStrip(l);  // the multi-page views: the strip of every page
    return l;
}

void TKsPreviewPrivate::ApplyLayout(const TLayout& Layout)
{
    if (StripView()) {
        ApplyStripLayout(Layout, true);
        return;
    }
    int32_t hPct = 0;
    int32_t vPct = 0;
    if (!creating_) {
        hPct = RelativeScrollPercent(q->HorzScrollBar(), q->ClientWidth());
        vPct = RelativeScrollPercent(q->VertScrollBar(), q->ClientHeight());
    }

    // What the view is now, given back if a step below fails (out of memory).
    const int32_t left = pagePanel_->Left(), top = pagePanel_->Top();
    const int32_t width = pagePanel_->Width(), height = pagePanel_->Height();
    const int32_t border = pagePanel_->BorderWidth();
    const bool shown = pagePanel_->IsVisible();
    const int32_t hPos = q->HorzScrollBar()->Position(), vPos = q->VertScrollBar()->Position();
    try {
        ResizePagePanel(Layout, hPct, vPct);
    } catch (...) {
        try {
            pagePanel_->SetBorderWidth(border);
            pagePanel_->SetBounds(left, top, width, height);
            if (shown) pagePanel_->Show();
            q->HorzScrollBar()->SetPosition(hPos);
            q->VertScrollBar()->SetPosition(vPos);
        } catch (...) {
        }
        throw;
    }

    zoom_ = Layout.Zoom;
    laidOut_ = true;
    Fire(q->OnZoom, q);
    emit q->zoomChanged(zoom_);
}

void TKsPreviewPrivate::ResizePagePanel(const TLayout& Layout, int32_t hPct, int32_t vPct)
{
    // Hidden while it is resized: no intermediate size is painted or scrolled to,
    // and the client area below is measured without scroll bars. The steps are the
    // classic ones (sheet, zoomed, border, screen size); the values were checked.
    pagePanel_->Hide();
    pagePanel_->SetHeight(Layout.SheetHeight);
    pagePanel_->SetWidth(Layout.SheetWidth);
    pagePanel_->ScaleSize(Layout.Zoom, 100);
    pagePanel_->SetBorderWidth(Layout.Border);
    pagePanel_->SetWidth(Layout.PanelWidth);
    pagePanel_->SetHeight(Layout.PanelHeight);

    // Centred on an axis where it fits; elsewhere it keeps its place.
    if (pagePanel_->Width() < q->ClientWidth()) pagePanel_->SetLeft((q->ClientWidth() - pagePanel_->Width()) / 2);
    if (pagePanel_->Height() < q->ClientHeight()) pagePanel_->SetTop((q->ClientHeight() - pagePanel_->Height()) / 2);
    pagePanel_->Show();

    if (!creating_) {
        RestoreScrollPercent(q->HorzScrollBar(), q->ClientWidth(), hPct);
        RestoreScrollPercent(q->VertScrollBar(), q->ClientHeight(), vPct);
    }
}

void TKsPreview::Resize()
{
    // Before the first layout pass the panel still has its construction size.
    if (!d->pagePanel_ || !d->pagePanel_->IsVisible()) return;
    // The bars the view shows once the page is centred where it fits without any: the
    // ones shown now may be there only because of the page's old place.
    const int32_t w = d->pagePanel_->Width();
    const int32_t h = d->pagePanel_->Height();
    const QSize full = ClientSizeWith(false, false);
    const int64_t left = w < full.width() ? (full.width() - w) / 2 : d->pagePanel_->Left();
    const int64_t top = h < full.height() ? (full.height() - h) / 2 : d->pagePanel_->Top();
    bool horzBar = false;
    bool vertBar = false;
    BarsFor(static_cast<int32_t>(std::min<int64_t>(left + w, std::numeric_limits<int32_t>::max())),
            static_cast<int32_t>(std::min<int64_t>(top + h, std::numeric_limits<int32_t>::max())), horzBar, vertBar);
    const QSize client = ClientSizeWith(horzBar, vertBar);
    if (w < client.width()) d->pagePanel_->SetLeft((client.width() - w) / 2);
    if (h < client.height()) d->pagePanel_->SetTop((client.height() - h) / 2);
    d->FitLater();  // a fit mode follows the new size
    d->FollowScroll();  // the multi-page views: the page now at the centre is current
}

void TKsPreview::SetZoom(int32_t Value)
{
    AssertGuiThread("TKsPreview::SetZoom");
    d->CheckNotPrinting();
    const TKsPreviewPrivate::TLayout layout = d->PlanLayout(Value, d->gutterWidth_, d->shadowWidth_);
    d->EndFit();  // a zoom set by hand
    d->fitAtShow_ = ksFitNone;
    d->ApplyLayout(layout);
}

int32_t TKsPreviewPrivate::SteppedZoom(int64_t Steps) const
{
    // Past the 32-bit range the setter would clamp to a limit anyway.
    const int64_t z = int64_t(zoom_) + Steps * int64_t(zoomIncrement_);
    const int32_t stepped = static_cast<int32_t>(
        std::clamp<int64_t>(z, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // A step up stops at the largest zoom the page can be laid out at (its panel fits
    // 32 bits) instead of failing, as it stops at MaxZoom. The panel grows with the
    // zoom, so that zoom is found by halving; a view that cannot be laid out even now
    // is left to the setter to refuse.
    const auto laysOut = [this](int32_t Zoom) {
        try {
            PlanLayout(Zoom, gutterWidth_, shadowWidth_);
            return true;
        } catch (const EInvalidOp&) {
            return false;
        }
    };
    if (stepped <= zoom_ || laysOut(stepped) || !laysOut(zoom_)) return stepped;
    int64_t lo = zoom_;
    int64_t hi = std::min(stepped, maxZoom_);
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (laysOut(static_cast<int32_t>(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<int32_t>(lo);
}

void TKsPreview::ZoomIn()
{
    d->CheckNotPrinting();
    SetZoom(d->SteppedZoom(1));
}

void TKsPreview::ZoomOut()
{
    d->CheckNotPrinting();
    SetZoom(d->SteppedZoom(-1));
}

bool TKsPreviewPrivate::FitsAt(int32_t Z, int32_t W, int32_t H, bool BothAxes) const
{
    if (StripView()) return StripFitsAt(Z, BothAxes);
    // The panel's size as the Zoom setter makes it, in 64 bits. A page too large to
    // be laid out at all does not fit.
    int64_t panel[2] = {0, 0};
    const int32_t sheet[2] = {std::max(0, W), std::max(0, H)};
    const HDC dc = printer_->Handle();
    const int64_t border = std::max(0, gutterWidth_);
    for (int axis = 0; axis < 2; ++axis) {
        if (int64_t(sheet[axis]) * Z / 100 >= std::numeric_limits<int32_t>::max()) return false;
        try {
            const int32_t scaled = std::max(0, MulDiv(sheet[axis], Z, 100));
            panel[axis] = std::max<int64_t>(0, int64_t(PrinterToScreenPixels(scaled, dc)) + 2 * border + shadowWidth_);
        } catch (const EInvalidOp&) {
            return false;
        }
    }
    // Centred on an axis where it is smaller than the client area without bars;
    // elsewhere it keeps its place, which counts towards the scroll range.
    const QSize full = q->ClientSizeWith(false, false);
    const int64_t left = panel[0] < full.width() ? (full.width() - panel[0]) / 2 : pagePanel_->Left();
    const int64_t top = panel[1] < full.height() ? (full.height() - panel[1]) / 2 : pagePanel_->Top();
    const int64_t rangeX = left + panel[0];
    const int64_t rangeY = top + panel[1];
    if (rangeX > std::numeric_limits<int32_t>::max() || rangeY > std::numeric_limits<int32_t>::max()) return false;
    bool horzBar = false;
    bool vertBar = false;
    q->BarsFor(static_cast<int32_t>(rangeX), static_cast<int32_t>(rangeY), horzBar, vertBar);
    return !horzBar && !(BothAxes && vertBar);
}

int32_t TKsPreviewPrivate::LargestFittingZoom(bool BothAxes) const
{
    const int32_t w = RoundToInt32(q->PhysicalPageWidth(ksPixels));
    const int32_t h = RoundToInt32(q->PhysicalPageHeight(ksPixels));
    // The panel grows with the zoom, so what fits is a run from MinZoom up.
    int64_t lo = minZoom_;
    int64_t hi = maxZoom_;
    if (!FitsAt(minZoom_, w, h, BothAxes)) return minZoom_;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (FitsAt(static_cast<int32_t>(mid), w, h, BothAxes))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<int32_t>(lo);
}

void TKsPreview::ZoomToPageWidth()
{
    d->CheckNotPrinting();
    SetZoom(d->LargestFittingZoom(false));
    // Asked before the view is shown, at a size it may not keep: fitted again then.
    if (!isVisible()) d->fitAtShow_ = ksFitPageWidth;
}

void TKsPreview::ZoomToWholePage()
{
    d->CheckNotPrinting();
    SetZoom(d->LargestFittingZoom(true));
    if (!isVisible()) d->fitAtShow_ = ksFitWholePage;
}

void TKsPreview::SetMinZoom(int32_t Value)
{
    d->CheckNotPrinting();
    int32_t m = Value;
    if (Value < 0) m = 0;
    if (Value > d->maxZoom_) m = d->maxZoom_;
    if (m != d->minZoom_) d->minZoom_ = m;
}

void TKsPreview::SetMaxZoom(int32_t Value)
{
    d->CheckNotPrinting();
    int32_t m = Value;
    if (Value < d->minZoom_) m = d->minZoom_;
    if (m != d->maxZoom_) d->maxZoom_ = m;
}

void TKsPreview::SetGutterWidth(int32_t Value)
{
    d->CheckNotPrinting();
    if (Value == d->gutterWidth_) return;
    // Laid out first: a width the layout cannot take is refused, nothing changed.
    const TKsPreviewPrivate::TLayout layout = d->PlanLayout(d->zoom_, Value, d->shadowWidth_);
    d->gutterWidth_ = Value;
    d->pagePaintBox_->Invalidate();
    d->ApplyLayout(layout);
    d->ApplyFit();
}

void TKsPreview::SetShadowWidth(int32_t Value)
{
    d->CheckNotPrinting();
    if (Value == d->shadowWidth_) return;
    const TKsPreviewPrivate::TLayout layout = d->PlanLayout(d->zoom_, d->gutterWidth_, Value);
    d->shadowWidth_ = Value;
    d->pagePaintBox_->Invalidate();
    d->ApplyLayout(layout);
    d->ApplyFit();
}

void TKsPreview::SetOrientation(TKsOrientation Value)
{
    d->CheckNotPrinting();
    // The printer first: if it refuses, neither the stored value nor the page changes.
    // The two enumerations number their values in opposite order.
    const TPrinterOrientation previous = d->printer_->Orientation();
    d->printer_->SetOrientation(Value == ksLandscape ? poLandscape : poPortrait);
    // The turned sheet is laid out and asked for before anything else changes; a
    // printer that cannot answer is turned back.
    TKsPreviewPrivate::TLayout layout;
    try {
        layout = d->PlanLayout(d->zoom_, d->gutterWidth_, d->shadowWidth_);
        d->CheckRenderable();
    } catch (...) {
        d->printer_->SetOrientation(previous);
        throw;
    }
    const TKsOrientation before = d->orientation_;
    d->orientation_ = Value;
    bool turned = false;  // the view shows the turned sheet
    try {
        d->ApplyLayout(layout);
        turned = true;
        RenderPage(true);
        d->ApplyFit();  // a fit mode fits the turned sheet
    } catch (...) {
        // Out of memory on the way: the printer and the view are turned back.
        d->orientation_ = before;
        try {
            d->printer_->SetOrientation(previous);
            if (turned) d->ApplyLayout(d->PlanLayout(d->zoom_, d->gutterWidth_, d->shadowWidth_));
        } catch (...) {
        }
        throw;
    }
}
