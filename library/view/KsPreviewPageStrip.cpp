// The continuous and facing views and the fit modes. In the multi-page views the
// paint box carries a strip of every page (one column, or pairs side by side), the
// pages GutterWidth apart; only the pages in sight are painted, the current one from
// its own picture and the others from pictures rendered when they come into sight,
// kept in a cache bounded in bytes. The page at the centre of the view is the current
// page. A fit mode lays the view out at the fitting zoom again whenever its size or
// the page's changes, until a zoom set by hand ends it.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "KsSaturated_p.h"

#include "base/GuiThread.h"
#include "controls/Forms.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KsPlatform;

namespace {

// The largest strip a widget can hold on either axis.
constexpr int64_t kMaxStripExtent = QWIDGETSIZE_MAX;


int64_t SlotWidth(const TKsPreviewPrivate::TLayout& L) { return std::max<int64_t>(0, int64_t(L.PageWidth) + L.Shadow); }
int64_t SlotHeight(const TKsPreviewPrivate::TLayout& L) { return std::max<int64_t>(0, int64_t(L.PageHeight) + L.Shadow); }

// The rows a strip has for Pages pages: one a page in a column; facing, page 1 alone
// and then a row for each pair.
int32_t RowsFor(TKsViewMode Mode, int32_t Pages)
{
    return Mode == ksFacing ? Pages / 2 + 1 : std::max(1, Pages);
}

// Keeps a flag set for a scope (and a count raised), whatever leaves it.
struct TFlagScope {
    bool& Flag;
    bool Was;
    explicit TFlagScope(bool& F) : Flag(F), Was(F) { Flag = true; }
    ~TFlagScope() { Flag = Was; }
};
struct TCountScope {
    int32_t& Count;
    explicit TCountScope(int32_t& C) : Count(C) { ++Count; }
    ~TCountScope() { --Count; }
};

// The point of the view that picks the current page on one axis, from the view's start:
// its centre, except within half a view of either end of the scroll range, where it
// slides to that end of the view, so that the first and the last page can become
// current. A view that scrolls less than its own size slides all the way.
int64_t ReferenceAt(int64_t Position, int64_t Range, int64_t Client)
{
    const int64_t last = std::max<int64_t>(0, Range - Client);
    const int64_t half = Client / 2;
    if (last == 0) return half;
    if (last < Client) return Position * Client / last;
    if (Position < half) return Position;
    if (last - Position < half) return Client - (last - Position);
    return half;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------

void TKsPreviewPrivate::PlanStrip(TLayout& L) const
{
    L.Gap = L.Border;
    L.Columns = viewMode_ == ksFacing ? 2 : 1;
    L.Rows = RowsFor(viewMode_, q->PageCount());
    const int64_t boxWidth = L.Columns * SlotWidth(L) + (L.Columns - 1) * int64_t(L.Gap);
    const int64_t boxHeight = L.Rows * SlotHeight(L) + (L.Rows - 1) * int64_t(L.Gap);
    const int64_t panelWidth = boxWidth + 2 * int64_t(L.Border);
    const int64_t panelHeight = boxHeight + 2 * int64_t(L.Border);
    if (panelWidth > kMaxStripExtent || panelHeight > kMaxStripExtent)
        throw EInvalidOp(QStringLiteral("A view of %1 x %2 pixels is larger than a window can hold")
                             .arg(panelWidth)
                             .arg(panelHeight));
    L.PanelWidth = int32_t(panelWidth);
    L.PanelHeight = int32_t(panelHeight);
}

TKsPreviewPrivate::TSlot TKsPreviewPrivate::SlotOf(const TLayout& L, int32_t Page) const
{
    int64_t row = Page - 1;
    int64_t column = 0;
    if (L.Columns == 2) {
        row = Page / 2;
        column = Page % 2 == 1 ? 1 : 0;  // odd pages on the right
    }
    return TSlot{column * (SlotWidth(L) + L.Gap), row * (SlotHeight(L) + L.Gap)};
}

int32_t TKsPreviewPrivate::PageAtPoint(const TLayout& L, int64_t X, int64_t Y, bool Nearest) const
{
    const int32_t pages = q->PageCount();
    if (pages < 1) return 0;
    const int64_t stepX = std::max<int64_t>(1, SlotWidth(L) + L.Gap);
    const int64_t stepY = std::max<int64_t>(1, SlotHeight(L) + L.Gap);
    const int64_t row = std::clamp<int64_t>(Y < 0 ? 0 : Y / stepY, 0, L.Rows - 1);
    const int64_t column = std::clamp<int64_t>(X < 0 ? 0 : X / stepX, 0, L.Columns - 1);
    int64_t page = row + 1;
    if (L.Columns == 2) {
        page = row == 0 ? (column == 1 || Nearest ? 1 : 0) : 2 * row + column;
        if (page > pages && Nearest) page = 2 * row;  // the last row holds one page
    }
    if (page < 1 || page > pages) return 0;
    if (!Nearest) {
        const TSlot slot = SlotOf(L, int32_t(page));
        if (X < slot.Left || Y < slot.Top || X >= slot.Left + SlotWidth(L) || Y >= slot.Top + SlotHeight(L)) return 0;
    }
    return int32_t(page);
}

TKsPreviewPrivate::TAnchor TKsPreviewPrivate::AnchorAt(const TLayout& L, int64_t X, int64_t Y) const
{
    TAnchor a;
    a.Page = PageAtPoint(L, X, Y, true);
    if (a.Page == 0) return a;
    const TSlot slot = SlotOf(L, a.Page);
    // Inside the sheet as a share of it; beyond it as pixels from its edge.
    const auto split = [](int64_t Along, int32_t Size, long double& Share, int64_t& Off) {
        const int64_t size = std::max(1, Size);
        const int64_t inside = std::clamp<int64_t>(Along, 0, size);
        Share = (long double)inside / (long double)size;
        Off = Along - inside;
    };
    split(X - slot.Left, L.PageWidth, a.X, a.OffX);
    split(Y - slot.Top, L.PageHeight, a.Y, a.OffY);
    return a;
}

bool TKsPreviewPrivate::PointOf(const TLayout& L, const TAnchor& A, int64_t& X, int64_t& Y) const
{
    if (A.Page < 1 || A.Page > q->PageCount()) return false;
    const TSlot slot = SlotOf(L, A.Page);
    X = slot.Left + std::llrint(A.X * std::max(1, L.PageWidth)) + A.OffX;
    Y = slot.Top + std::llrint(A.Y * std::max(1, L.PageHeight)) + A.OffY;
    return true;
}

void TKsPreviewPrivate::ScrollPointTo(int64_t X, int64_t Y, int64_t CX, int64_t CY)
{
    // A paint box point lies at panel + border + point in the scroll area's content.
    const int64_t border = pagePanel_->BorderWidth();
    q->HorzScrollBar()->SetPosition(KsSaturated(pagePanel_->Left() + border + X - CX));
    q->VertScrollBar()->SetPosition(KsSaturated(pagePanel_->Top() + border + Y - CY));
}

void TKsPreviewPrivate::ApplyStripLayout(const TLayout& L, bool Announce)
{
    TCountScope moving(movingView_);
    // The page point that picks the current page (the centre of the view, away from the
    // strip's ends) stays where it is in the view; a view that showed no strip yet
    // brings the current page into sight instead.
    TControlScrollBar* horz = q->HorzScrollBar();
    TControlScrollBar* vert = q->VertScrollBar();
    const int64_t cx = ReferenceAt(horz->Position(), horz->Range(), q->ClientWidth());
    const int64_t cy = ReferenceAt(vert->Position(), vert->Range(), q->ClientHeight());
    TAnchor anchor;
    if (stripLaidOut_ && pagePanel_->IsVisible()) {
        const int64_t border = pagePanel_->BorderWidth();
        anchor = AnchorAt(strip_, q->HorzScrollBar()->Position() + cx - pagePanel_->Left() - border,
                          q->VertScrollBar()->Position() + cy - pagePanel_->Top() - border);
    }

    pagePanel_->Hide();
    pagePanel_->SetBorderWidth(L.Border);
    pagePanel_->SetWidth(L.PanelWidth);
    pagePanel_->SetHeight(L.PanelHeight);
    // Centred on an axis where it fits without bars, at the start elsewhere.
    const QSize full = q->ClientSizeWith(false, false);
    pagePanel_->SetLeft(L.PanelWidth < full.width() ? (full.width() - L.PanelWidth) / 2 : 0);
    pagePanel_->SetTop(L.PanelHeight < full.height() ? (full.height() - L.PanelHeight) / 2 : 0);
    pagePanel_->Show();
    strip_ = L;
    stripLaidOut_ = true;
    pagePaintBox_->Invalidate();

    int64_t x = 0;
    int64_t y = 0;
    const bool anchored = anchor.Page != 0 && PointOf(strip_, anchor, x, y);
    if (anchored) ScrollPointTo(x, y, cx, cy);
    if (Announce) {
        zoom_ = L.Zoom;
        laidOut_ = true;
    }
    if (!anchored) ScrollToPage(currentPage_);
    if (Announce) {
        Fire(q->OnZoom, q);
        emit q->zoomChanged(zoom_);
    }
}

void TKsPreviewPrivate::ScrollToPage(int32_t Page)
{
    if (!StripView() || !stripLaidOut_ || Page < 1 || Page > q->PageCount()) return;
    TCountScope moving(movingView_);
    // A page count that changed since the strip was laid out: the strip follows first.
    if (strip_.Rows != RowsFor(viewMode_, q->PageCount())) {
        try {
            ApplyStripLayout(PlanLayout(zoom_, gutterWidth_, shadowWidth_), false);
        } catch (const std::exception& error) {
            Application->HandleException(error);
            return;
        }
    }
    const TSlot slot = SlotOf(strip_, Page);
    const int64_t border = pagePanel_->BorderWidth();
    // Vertically: a page shorter than the view is centred in it, a taller one starts at
    // the top with the gutter above it. Horizontally the page is centred where the strip
    // is wider than the view.
    const int64_t ch = q->ClientHeight();
    const int64_t cw = q->ClientWidth();
    const int64_t slotHeight = SlotHeight(strip_);
    const int64_t top = pagePanel_->Top() + border + slot.Top;
    if (slotHeight + 2 * border <= ch)
        q->VertScrollBar()->SetPosition(KsSaturated(top + slotHeight / 2 - ch / 2));
    else
        q->VertScrollBar()->SetPosition(KsSaturated(top - border));
    if (pagePanel_->Width() > cw)
        q->HorzScrollBar()->SetPosition(KsSaturated(pagePanel_->Left() + border + slot.Left + SlotWidth(strip_) / 2 - cw / 2));
}


int32_t TKsPreviewPrivate::PageAtCentre() const
{
    if (!stripLaidOut_) return 0;
    const int64_t border = pagePanel_->BorderWidth();
    TControlScrollBar* horz = q->HorzScrollBar();
    TControlScrollBar* vert = q->VertScrollBar();
    const int64_t x = int64_t(horz->Position()) + ReferenceAt(horz->Position(), horz->Range(), q->ClientWidth()) -
                      pagePanel_->Left() - border;
    const int64_t y = int64_t(vert->Position()) + ReferenceAt(vert->Position(), vert->Range(), q->ClientHeight()) -
                      pagePanel_->Top() - border;
    return PageAtPoint(strip_, x, y, true);
}

void TKsPreviewPrivate::FollowScroll()
{
    // The view's own moves (layout, bringing a page into sight) and anything during a
    // job leave the current page alone.
    if (!StripView() || !stripLaidOut_ || movingView_ > 0 || printingJob_ || followingScroll_) return;
    if (!pagePanel_ || !pagePaintBox_) return;  // being destroyed
    const int32_t page = PageAtCentre();
    if (page < 1 || page == currentPage_ || page > q->PageCount()) return;
    // The page change runs handlers, which may destroy the preview.
    const QPointer<TKsPreview> alive(q);
    followingScroll_ = true;
    CallGuarded([this, page] { q->SetCurrentPage(page); });
    if (alive) followingScroll_ = false;
}

void TKsPreviewPrivate::PagesChanged()
{
    if (StripView() && stripLaidOut_ && strip_.Rows != RowsFor(viewMode_, q->PageCount())) ScrollToPage(currentPage_);
}

// ---- painting ---------------------------------------------------------------------------

TMetafile TKsPreviewPrivate::RenderOffscreen(int32_t Page)
{
    // The page is rendered as the current page would be (its number in the bands), into
    // a picture of its own: the page's own picture, the current page and the current
    // picture are given back as they were, and the cache is left alone.
    TMetafile& own = *pages_[size_t(Page) - 1];
    const int32_t ownWidth = own.Width();
    const int32_t ownHeight = own.Height();
    const int32_t savedPage = currentPage_;
    TMetafile* const savedMetafile = currentMetafile_;
    TMetafile picture;
    picture.SwapRecords(own);  // the page's own records wait here
    const auto restore = [&] {
        own.SwapRecords(picture);  // the own records back, the fresh ones out
        picture.SetWidth(own.Width());
        picture.SetHeight(own.Height());
        own.SetWidth(ownWidth);
        own.SetHeight(ownHeight);
        currentPage_ = savedPage;
        currentMetafile_ = savedMetafile;
    };
    TFlagScope quiet(quietRender_);
    TFlagScope offscreen(offscreenRender_);
    currentPage_ = Page;
    try {
        DrawPage(false, kNoPart);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return picture;
}

void TKsPreviewPrivate::PaintStrip()
{
    if (!stripLaidOut_) return;
    TCanvas* canvas = pagePaintBox_->Canvas();
    const QRect sight = pagePaintBox_->UnclippedRect();
    if (sight.isEmpty()) return;
    const TLayout& l = strip_;
    const int64_t slotWidth = SlotWidth(l);
    const int64_t slotHeight = SlotHeight(l);
    const int64_t stepX = std::max<int64_t>(1, slotWidth + l.Gap);
    const int64_t stepY = std::max<int64_t>(1, slotHeight + l.Gap);
    const int64_t stripWidth = l.Columns * slotWidth + (l.Columns - 1) * int64_t(l.Gap);
    const int64_t firstRow = std::max<int64_t>(0, sight.top() / stepY);
    const int64_t lastRow = std::min<int64_t>(l.Rows - 1, sight.bottom() / stepY);
    const int32_t pages = q->PageCount();
    // The paint box does not fill its background: what no sheet covers (the gaps between
    // the sheets, an empty slot beside the first facing page or after the last) takes
    // the gutter's colour here, each pixel once.
    canvas->Brush()->SetColor(pagePanel_->EffectiveColor());
    const auto gutter = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        const int64_t l2 = std::max<int64_t>(left, sight.left()), t2 = std::max<int64_t>(top, sight.top());
        const int64_t r2 = std::min<int64_t>(right, int64_t(sight.right()) + 1);
        const int64_t b2 = std::min<int64_t>(bottom, int64_t(sight.bottom()) + 1);
        if (l2 < r2 && t2 < b2) canvas->FillRect(Rect(int32_t(l2), int32_t(t2), int32_t(r2), int32_t(b2)));
    };
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int64_t top = row * stepY;
        if (row < l.Rows - 1) gutter(0, top + slotHeight, stripWidth, top + stepY);
        for (int64_t column = 0; column < l.Columns; ++column) {
            const int64_t left = column * stepX;
            if (column < l.Columns - 1) gutter(left + slotWidth, top, left + stepX, top + slotHeight);
            if (left > sight.right() || left + slotWidth <= sight.left()) continue;
            const int64_t page = l.Columns == 2 ? (row == 0 ? (column == 1 ? 1 : 0) : 2 * row + column) : row + 1;
            if (page < 1 || page > pages) {
                gutter(left, top, left + slotWidth, top + slotHeight);
                continue;
            }
            const TMetafile* picture = nullptr;
            if (page == currentPage_) {
                picture = pages_[size_t(page) - 1].get();
            } else {
                picture = pageCache_.Find(int32_t(page));
                // A page that cannot be rendered now shows its empty sheet; the next
                // paint tries again.
                if (!picture) try {
                        picture = pageCache_.Insert(int32_t(page), RenderOffscreen(int32_t(page)));
                    } catch (const std::exception&) {
                        picture = nullptr;
                    }
            }
            PaintSheet(canvas, left, top, slotWidth, slotHeight, picture);
        }
    }
}

// ---- fit modes ----------------------------------------------------------------------------

bool TKsPreviewPrivate::StripFitsAt(int32_t Z, bool BothAxes) const
{
    TLayout l;
    try {
        l = PlanLayout(Z, gutterWidth_, shadowWidth_);
    } catch (const EInvalidOp&) {
        return false;
    }
    const QSize full = q->ClientSizeWith(false, false);
    const int64_t left = l.PanelWidth < full.width() ? (full.width() - l.PanelWidth) / 2 : 0;
    const int64_t top = l.PanelHeight < full.height() ? (full.height() - l.PanelHeight) / 2 : 0;
    bool horzBar = false;
    bool vertBar = false;
    q->BarsFor(KsSaturated(left + l.PanelWidth), KsSaturated(top + l.PanelHeight), horzBar, vertBar);
    if (horzBar) return false;
    if (!BothAxes) return true;
    // One row of pages with the gutter above and below it fits the view's height.
    return SlotHeight(l) + 2 * int64_t(l.Border) <= q->ClientSizeWith(horzBar, vertBar).height();
}

void TKsPreviewPrivate::ApplyFit()
{
    if (fitMode_ == ksFitNone || printingJob_) return;
    TFlagScope fitting(fitting_);
    const int32_t z = LargestFittingZoom(fitMode_ == ksFitWholePage);
    ApplyLayout(PlanLayout(z, gutterWidth_, shadowWidth_));
}

void TKsPreviewPrivate::EndFit()
{
    if (fitting_ || fitMode_ == ksFitNone) return;
    fitMode_ = ksFitNone;
    emit q->fitModeChanged(fitMode_);
}

void TKsPreviewPrivate::FitLater()
{
    if (fitMode_ == ksFitNone || !laidOut_) return;
    if (printingJob_) {
        fitAfterJob_ = true;
        return;
    }
    ApplyFit();
}

// ---- the public API ---------------------------------------------------------------------

TKsViewMode TKsPreview::ViewMode() const { return d->viewMode_; }

void TKsPreview::SetViewMode(TKsViewMode Value)
{
    AssertGuiThread("TKsPreview::SetViewMode");
    d->CheckNotPrinting();
    if (Value != ksSinglePage && Value != ksContinuous && Value != ksFacing)
        throw EInvalidOp(QStringLiteral("%1 is not a view mode").arg(int(Value)));
    if (Value == d->viewMode_) return;
    const TKsViewMode before = d->viewMode_;
    d->viewMode_ = Value;
    d->stripLaidOut_ = false;
    d->pageCache_.Clear();
    d->pagePaintBox_->Invalidate();
    // Not laid out yet: the first layout pass lays the new view out.
    if (!d->laidOut_) return;
    try {
        // The single view starts again at the top left of its page.
        if (Value == ksSinglePage) {
            TCountScope moving(d->movingView_);
            HorzScrollBar()->SetPosition(0);
            VertScrollBar()->SetPosition(0);
        }
        if (d->fitMode_ != ksFitNone)
            d->ApplyFit();
        else
            d->ApplyLayout(d->PlanLayout(d->zoom_, d->gutterWidth_, d->shadowWidth_));
    } catch (...) {
        d->viewMode_ = before;
        d->stripLaidOut_ = false;
        try {
            d->ApplyLayout(d->PlanLayout(d->zoom_, d->gutterWidth_, d->shadowWidth_));
        } catch (...) {
        }
        throw;
    }
}

TKsFitMode TKsPreview::FitMode() const { return d->fitMode_; }

void TKsPreview::SetFitMode(TKsFitMode Value)
{
    AssertGuiThread("TKsPreview::SetFitMode");
    d->CheckNotPrinting();
    if (Value != ksFitNone && Value != ksFitPageWidth && Value != ksFitWholePage)
        throw EInvalidOp(QStringLiteral("%1 is not a fit mode").arg(int(Value)));
    if (Value == d->fitMode_) return;
    const TKsFitMode before = d->fitMode_;
    d->fitMode_ = Value;
    try {
        d->ApplyFit();
    } catch (...) {
        d->fitMode_ = before;
        throw;
    }
    emit fitModeChanged(Value);
}

size_t TKsPreview::PageCacheBytes() const { return d->pageCache_.Budget(); }

void TKsPreview::SetPageCacheBytes(size_t Bytes) { d->pageCache_.SetBudget(Bytes); }

size_t TKsPreview::PageCacheUsed() const { return d->pageCache_.Bytes(); }

TRect TKsPreview::PageRect(int32_t Page) const
{
    if (Page < 1 || Page > PageCount()) RaiseListIndexError(int64_t(Page) - 1);
    if (!d->StripView()) {
        if (Page != d->currentPage_) return Rect(0, 0, 0, 0);
        return Rect(0, 0, d->pagePaintBox_->Width() - d->shadowWidth_, d->pagePaintBox_->Height() - d->shadowWidth_);
    }
    if (!d->stripLaidOut_) return Rect(0, 0, 0, 0);
    const TKsPreviewPrivate::TSlot slot = d->SlotOf(d->strip_, Page);
    return Rect(KsSaturated(slot.Left), KsSaturated(slot.Top), KsSaturated(slot.Left + d->strip_.PageWidth),
                KsSaturated(slot.Top + d->strip_.PageHeight));
}

int32_t TKsPreview::PageAt(int32_t X, int32_t Y) const
{
    if (!d->StripView()) {
        const bool inside = X >= 0 && Y >= 0 && X < d->pagePaintBox_->Width() && Y < d->pagePaintBox_->Height();
        return inside ? d->currentPage_ : 0;
    }
    if (!d->stripLaidOut_) return 0;
    return d->PageAtPoint(d->strip_, X, Y, false);
}
