// Zoom and layout: the one layout pass (the Zoom setter), the zoom limits and the
// settings that change the page's size on screen.

#include "KsMeasurements.h"
#include "KsPreview.h"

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

void TKsPreview::SetZoom(int32_t Value)
{
    // Both limits are compared with the requested value itself.
    int32_t z = Value;
    if (Value < minZoom_) z = minZoom_;
    if (Value > maxZoom_) z = maxZoom_;

    int32_t hPct = 0;
    int32_t vPct = 0;
    if (!creating_) {
        hPct = RelativeScrollPercent(HorzScrollBar(), ClientWidth());
        vPct = RelativeScrollPercent(VertScrollBar(), ClientHeight());
    }

    // The sheet is asked first, so a printer that cannot be queried leaves the page
    // on screen as it was.
    const int32_t pageHeight = RoundToInt32(PhysicalPageHeight(ksPixels));
    const int32_t pageWidth = RoundToInt32(PhysicalPageWidth(ksPixels));
    // Hidden while it is resized: no intermediate size is painted or scrolled to,
    // and the client area below is measured without scroll bars.
    pagePanel_->Hide();
    pagePanel_->SetHeight(pageHeight);
    pagePanel_->SetWidth(pageWidth);
    pagePanel_->ScaleSize(z, 100);
    pagePanel_->SetBorderWidth(gutterWidth_);
    const HDC dc = printer_->Handle();
    pagePanel_->SetWidth(PrinterToScreenPixels(pagePanel_->Width(), dc) + 2 * pagePanel_->BorderWidth() +
                         shadowWidth_);
    pagePanel_->SetHeight(PrinterToScreenPixels(pagePanel_->Height(), dc) + 2 * pagePanel_->BorderWidth() +
                          shadowWidth_);

    // Centred on an axis where it fits; elsewhere it keeps its place.
    if (pagePanel_->Width() < ClientWidth()) pagePanel_->SetLeft((ClientWidth() - pagePanel_->Width()) / 2);
    if (pagePanel_->Height() < ClientHeight()) pagePanel_->SetTop((ClientHeight() - pagePanel_->Height()) / 2);
    pagePanel_->Show();

    if (!creating_) {
        RestoreScrollPercent(HorzScrollBar(), ClientWidth(), hPct);
        RestoreScrollPercent(VertScrollBar(), ClientHeight(), vPct);
    }

    zoom_ = z;
    Fire(OnZoom, this);
}

void TKsPreview::ZoomIn() { SetZoom(zoom_ + zoomIncrement_); }

void TKsPreview::ZoomOut() { SetZoom(zoom_ - zoomIncrement_); }

void TKsPreview::SetMinZoom(int32_t Value)
{
    int32_t m = Value;
    if (Value < 0) m = 0;
    if (Value > maxZoom_) m = maxZoom_;
    if (m != minZoom_) minZoom_ = m;
}

void TKsPreview::SetMaxZoom(int32_t Value)
{
    int32_t m = Value;
    if (Value < minZoom_) m = minZoom_;
    if (m != maxZoom_) maxZoom_ = m;
}

void TKsPreview::SetGutterWidth(int32_t Value)
{
    if (Value == gutterWidth_) return;
    gutterWidth_ = Value;
    pagePaintBox_->Invalidate();
    SetZoom(zoom_);
}

void TKsPreview::SetShadowWidth(int32_t Value)
{
    if (Value == shadowWidth_) return;
    shadowWidth_ = Value;
    pagePaintBox_->Invalidate();
    SetZoom(zoom_);
}

void TKsPreview::SetOrientation(TKsOrientation Value)
{
    // The printer first: if it refuses, neither the stored value nor the page changes.
    // The two enumerations number their values in opposite order.
    printer_->SetOrientation(Value == ksLandscape ? poLandscape : poPortrait);
    orientation_ = Value;
    SetZoom(zoom_);
    RenderPage(true);
}
