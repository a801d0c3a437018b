// The mouse on the page: a click zooms in (left) or out (other buttons) and shifts
// the view towards the clicked point; a left drag draws an inverting rubber band and
// zooms so that the band fills the view; a right drag pans. Ctrl + wheel zooms
// around the pointer.
//
// All zooming goes through the Zoom setter, so the limits apply and OnZoom fires.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "KsSaturated_p.h"

#include "controls/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace KsPlatform;

namespace {

// Movement from the press point, on either axis, that makes a press a drag.
constexpr int64_t kDragDistance = 8;

// The wheel's movement for one notch.
constexpr int32_t kWheelNotch = 120;


// An extended value rounded half to even, saturated to 32 bits first.
int32_t RoundSaturated(Extended Value)
{
    constexpr Extended lo = std::numeric_limits<int32_t>::min();
    constexpr Extended hi = std::numeric_limits<int32_t>::max();
    return RoundToInt32(std::clamp(Value, lo, hi));
}

}  // namespace

void TKsPreview::PageMouseDown(QObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t X,
                               int32_t Y)
{
    if (d->printingJob_) return;  // the job is the preview's only user
    d->pressPoint_ = Point(X, Y);
    d->bandAnchor_ = Point(X, Y);
    d->firstBand_ = true;
    d->dragging_ = false;
}

void TKsPreview::PageMouseMove(QObject* /*Sender*/, TShiftState Shift, int32_t X, int32_t Y)
{
    if (d->printingJob_) return;  // the job is the preview's only user
    const int64_t x0 = d->pressPoint_.X;
    const int64_t y0 = d->pressPoint_.Y;
    const int64_t moveX = int64_t(X) - x0;
    const int64_t moveY = int64_t(Y) - y0;

    // The drag test runs on every move, with or without a button held; only a press
    // clears the flag again.
    if (std::abs(moveX) >= kDragDistance || std::abs(moveY) >= kDragDistance) d->dragging_ = true;

    // Panning with the right button alone. The press point stays: scrolling carries
    // the page with the pointer, so the next move measures only the new movement.
    if (Shift == TShiftState(ssRight) && d->dragging_) {
        d->pagePaintBox_->SetCursor(crHandPoint);
        HorzScrollBar()->SetPosition(KsSaturated(HorzScrollBar()->Position() - moveX));
        VertScrollBar()->SetPosition(KsSaturated(VertScrollBar()->Position() - moveY));
    } else {
        d->pagePaintBox_->SetCursor(crDefault);
        d->pagePanel_->SetCursor(crDefault);
    }

    // The rubber band with the left button alone: inverting the last outline again
    // erases it, then the new one is inverted in. The page is neither repainted nor
    // played while the band moves.
    if (Shift == TShiftState(ssLeft) && d->dragging_) {
        TCanvas* canvas = d->pagePaintBox_->Canvas();
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetStyle(psDot);
        const TPenMode mode = canvas->Pen()->Mode();
        canvas->Pen()->SetMode(pmNot);
        if (!d->firstBand_) canvas->Rectangle(d->bandAnchor_.X, d->bandAnchor_.Y, d->bandCorner_.X, d->bandCorner_.Y);
        d->firstBand_ = false;
        d->bandCorner_ = Point(X, Y);
        canvas->Rectangle(d->bandAnchor_.X, d->bandAnchor_.Y, d->bandCorner_.X, d->bandCorner_.Y);
        canvas->Pen()->SetColor(clBlack);
        canvas->Pen()->SetMode(mode);
    }
}

void TKsPreview::PageMouseUp(QObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int32_t X, int32_t Y)
{
    if (d->printingJob_) return;  // the job is the preview's only user
    // A zoom that fails (a printer that cannot be asked for the sheet) is reported
    // here and leaves the view as the Zoom setter left it; the cursor and the state
    // are reset all the same.
    CallGuarded([&] {
        if (!d->dragging_) {
            d->ClickZoom(Button, X, Y);
        } else if (Button == mbLeft) {
            try {
                d->BoxZoom();
            } catch (...) {
                // No layout pass repaints the page: paint the band away.
                d->pagePaintBox_->Invalidate();
                throw;
            }
        }
        // A release after a drag with another button (the end of a pan) zooms nothing.
    });
    d->pagePaintBox_->SetCursor(crDefault);
    d->dragging_ = false;
}

void TKsPreviewPrivate::ClickZoom(TMouseButton Button, int32_t X, int32_t Y)
{
    // The click's offset from the centre of the view, taken before anything changes.
    const int64_t dx = int64_t(X) - q->HorzScrollBar()->Position() - q->ClientWidth() / 2;
    const int64_t dy = int64_t(Y) - q->VertScrollBar()->Position() - q->ClientHeight() / 2;

    q->SetZoom(SteppedZoom(Button == mbLeft ? 1 : -1));

    // 1 for increments from 0 to 99, 2 from 100 to 199, ...
    const int64_t k = (int64_t(zoomIncrement_) + 100) / 100;
    q->HorzScrollBar()->SetPosition(KsSaturated(q->HorzScrollBar()->Position() + k * dx));
    q->VertScrollBar()->SetPosition(KsSaturated(q->VertScrollBar()->Position() + k * dy));
}

void TKsPreviewPrivate::BoxZoom()
{
    dragging_ = false;
    const int64_t minX = std::min(bandAnchor_.X, bandCorner_.X);
    const int64_t maxX = std::max(bandAnchor_.X, bandCorner_.X);
    const int64_t minY = std::min(bandAnchor_.Y, bandCorner_.Y);
    const int64_t maxY = std::max(bandAnchor_.Y, bandCorner_.Y);
    // A band of no width and no height (a drag back to the press point, or a
    // modified drag whose last band corner is the press point) has nothing to fit.
    if (minX == maxX && minY == maxY) return;

    if (StripView() && stripLaidOut_) {
        // The band's corner is kept as a point of the page under it: the strip's gaps
        // and shadows do not grow with the zoom.
        const TAnchor corner = AnchorAt(strip_, minX, minY);
        const Extended factor = (maxY - minY) * Extended(strip_.PageWidth) >= (maxX - minX) * Extended(strip_.PageHeight)
                                    ? DivideChecked(Extended(q->ClientHeight()), Extended(maxY - minY))
                                    : DivideChecked(Extended(q->ClientWidth()), Extended(maxX - minX));
        q->SetZoom(RoundSaturated(Extended(zoom_) * factor));
        int64_t x = 0;
        int64_t y = 0;
        if (PointOf(strip_, corner, x, y)) {
            q->HorzScrollBar()->SetPosition(KsSaturated(x + 16));
            q->VertScrollBar()->SetPosition(KsSaturated(y + 4));
        }
        return;
    }
    const Extended pw = pagePaintBox_->Width();
    const Extended ph = pagePaintBox_->Height();
    // A page box of no area (a negative shadow wider than the page) holds no page to
    // take shares of.
    if (!(pw > 0 && ph > 0)) return;
    // The band's top-left corner as a percentage of the page box, and its share of
    // the box on each axis.
    const Extended fx = DivideChecked(Extended(minX), pw) * 100;
    const Extended fy = DivideChecked(Extended(minY), ph) * 100;
    const Extended wf = DivideChecked(Extended(maxX - minX), pw);
    const Extended hf = DivideChecked(Extended(maxY - minY), ph);

    // The dimension covering the larger share of the page is fitted to the view, as
    // large as the view is now.
    const Extended factor = hf >= wf ? DivideChecked(Extended(q->ClientHeight()), Extended(maxY - minY))
                                     : DivideChecked(Extended(q->ClientWidth()), Extended(maxX - minX));
    q->SetZoom(RoundSaturated(Extended(zoom_) * factor));

    // The band's corner near the view's top-left corner; these replace the positions
    // that the layout restored.
    const Extended pw2 = pagePaintBox_->Width();
    const Extended ph2 = pagePaintBox_->Height();
    q->HorzScrollBar()->SetPosition(KsSaturated(int64_t(RoundSaturated(pw2 * kOneHundredth * fx)) + 16));
    q->VertScrollBar()->SetPosition(KsSaturated(int64_t(RoundSaturated(ph2 * kOneHundredth * fy)) + 4));
}

bool TKsPreview::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    if (TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (d->printingJob_) return true;  // taken, so that the box does not scroll either
    // Ctrl alone among the modifier keys; buttons held do not matter.
    if ((Shift & (ssCtrl | ssShift | ssAlt)) != TShiftState(ssCtrl)) {
        d->wheelDelta_ = 0;
        return false;
    }
    // Fine-grained wheels send parts of a notch: they add up to whole steps, and a
    // turn the other way starts afresh.
    if ((d->wheelDelta_ > 0 && WheelDelta < 0) || (d->wheelDelta_ < 0 && WheelDelta > 0)) d->wheelDelta_ = 0;
    const int64_t total = int64_t(d->wheelDelta_) + WheelDelta;
    const int64_t steps = total / kWheelNotch;
    d->wheelDelta_ = static_cast<int32_t>(total - steps * kWheelNotch);
    // A failing zoom is reported here: the wheel stays handled, it does not scroll.
    if (steps != 0) CallGuarded([&] { d->WheelZoom(KsSaturated(steps), MousePos); });
    return true;
}

void TKsPreviewPrivate::WheelZoom(int32_t Steps, TPoint MousePos)
{
    if (StripView() && stripLaidOut_) {
        // The page point under the pointer stays under it.
        const int64_t border = pagePanel_->BorderWidth();
        const TAnchor under =
            AnchorAt(strip_, int64_t(MousePos.X) + q->HorzScrollBar()->Position() - pagePanel_->Left() - border,
                     int64_t(MousePos.Y) + q->VertScrollBar()->Position() - pagePanel_->Top() - border);
        q->SetZoom(SteppedZoom(Steps));
        int64_t x = 0;
        int64_t y = 0;
        if (PointOf(strip_, under, x, y)) ScrollPointTo(x, y, MousePos.X, MousePos.Y);
        return;
    }
    // The page point under the pointer as a share of the page on screen (the paint
    // box less the shadow), measured from the page's top-left corner.
    const auto pageOrigin = [this](int axis) {
        const int64_t panelEdge = axis == 0 ? pagePanel_->Left() : pagePanel_->Top();
        const int64_t position = axis == 0 ? q->HorzScrollBar()->Position() : q->VertScrollBar()->Position();
        return panelEdge + pagePanel_->BorderWidth() - position;  // in client coordinates
    };
    const auto pageSize = [this](int axis) {
        const int64_t box = axis == 0 ? pagePaintBox_->Width() : pagePaintBox_->Height();
        return std::max<int64_t>(1, box - shadowWidth_);
    };
    const int64_t pointer[2] = {MousePos.X, MousePos.Y};
    Extended share[2];
    for (int axis = 0; axis < 2; ++axis)
        share[axis] = Extended(pointer[axis] - pageOrigin(axis)) / Extended(pageSize(axis));

    q->SetZoom(SteppedZoom(Steps));

    // Scroll so that the same share of the new page lies under the pointer again.
    for (int axis = 0; axis < 2; ++axis) {
        const int64_t panelEdge = axis == 0 ? pagePanel_->Left() : pagePanel_->Top();
        const Extended target = Extended(panelEdge + pagePanel_->BorderWidth()) +
                                share[axis] * Extended(pageSize(axis)) - Extended(pointer[axis]);
        TControlScrollBar* bar = axis == 0 ? q->HorzScrollBar() : q->VertScrollBar();
        bar->SetPosition(RoundSaturated(target));
    }
}
