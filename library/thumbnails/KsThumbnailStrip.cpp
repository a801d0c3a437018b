// The thumbnail strip: geometry, painting, the pictures drawn lazily and kept, the
// mouse and the preview's signals.

#include "KsThumbnailStrip.h"
#include "KsThumbnailStrip_p.h"

#include "base/GuiThread.h"
#include "base/SysUtils.h"
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "graphics/Metafile.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace KsPlatform;

namespace {

// Shows the pages of a preview as a scrolling column of small pictures with their numbers.
// Relayout takes over the page count and sheet size and sets the scroll range; Paint draws what is
// in kept and starts a timer when a page in view has no picture or an outdated one. DrawMissing
// then renders such pages in short turns, stores them through Keep and repaints. A picture counts
// as current while its stamp equals StampOf for the page. Timer, paint and layout callbacks run
// inside Reported, which passes exceptions to the application's handler and keeps them out of Qt's
// event code.
void Reported(const std::function<void()>& run) noexcept
{
    CallReported(run, [](const std::exception& error) { Application->HandleException(error); });
}

}  // namespace

TKsThumbnailStripPrivate::TKsThumbnailStripPrivate(TKsThumbnailStrip* Q, TKsPreview* Preview)
    : q(Q), preview(Preview)
{
}

// Pages count from 1, and the result is in the paint box's coordinates, scrolling included. With
// rows of 200, a padding of 10 and a scroll of 150, page 2 starts at 200 + 10 - 150 = 60.
QRect TKsThumbnailStripPrivate::ThumbRect(int32_t Page) const
{
    const int64_t top = int64_t(Page - 1) * RowHeight() + kPad - Scroll();
    const int32_t left = std::max(0, ((box ? box->Width() : 0) - thumbWidth) / 2);
    // The top is computed in 64 bits and clamped, so a far page in a very long document stays far
    // outside the view instead of wrapping into it.
    return QRect(left, int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2)), thumbWidth, thumbHeight);
}

// Returns 0 when no page is in view, which callers test before looping. With rows of 200 and a
// scroll of 450 the first page is 450 / 200 + 1 = 3.
int32_t TKsThumbnailStripPrivate::FirstInView() const
{
    if (pageCount < 1 || ViewHeight() <= 0) return 0;
    const int32_t first = Scroll() / RowHeight() + 1;
    return first <= pageCount ? first : 0;
}

int32_t TKsThumbnailStripPrivate::LastInView() const
{
    const int32_t first = FirstInView();
    if (first == 0) return 0;
    // The -1 makes this the row of the last visible pixel. At scroll 0 and a view of 400 with rows
    // of 200, 399 / 200 + 1 gives page 2; without it page 3 would count although none of it shows.
    const int64_t last = (int64_t(Scroll()) + ViewHeight() - 1) / RowHeight() + 1;
    return int32_t(std::min<int64_t>(last, pageCount));
}

// Brings page count, thumbnail height and scroll range in line with the preview. Cheap to call
// often: while the sheet stays the same, the pictures of existing pages are kept.
void TKsThumbnailStripPrivate::Relayout()
{
    const int32_t count = preview ? preview->PageCount() : 0;
    int32_t w = 2100, h = 2970;  // A4's proportions when the printer cannot say
    if (preview) {
        try {
            // At least 1, as the width is a divisor below.
            w = std::max(1, RoundToInt32(preview->PhysicalPageWidth(ksPixels)));
            h = std::max(1, RoundToInt32(preview->PhysicalPageHeight(ksPixels)));
        } catch (const Exception&) {
        }
    }
    if (w != sheetWidth || h != sheetHeight) {
        // Pictures made for another sheet have the wrong shape, so all of them go.
        kept.clear();
        sheetWidth = w;
        sheetHeight = h;
        // The height follows the sheet's proportions: 120 wide on a 2100 by 2970 sheet gives
        // 169.7, rounded to 170. The limits keep an extreme sheet from giving a sliver or an
        // endless row.
        thumbHeight = std::clamp(RoundToInt32(Extended(thumbWidth) * h / w), 8, 4 * thumbWidth);
    }
    if (count < pageCount) {
        // Drops the pictures of pages that no longer exist, stepping on from the iterator erase
        // returns.
        for (auto it = kept.begin(); it != kept.end();) it = it->first > count ? kept.erase(it) : std::next(it);
    }
    pageCount = count;
    UpdateBar();
}

// The range is the column's height less the view. Ten rows of 200 and a padding of 10 make 2010,
// so a view of 600 leaves 1410 to scroll; when everything fits, the bar is hidden.
void TKsThumbnailStripPrivate::UpdateBar()
{
    if (!bar || !box) return;
    const int64_t total = int64_t(pageCount) * RowHeight() + kPad;
    const int64_t range = std::max<int64_t>(0, total - ViewHeight());
    bar->setRange(0, int(std::min<int64_t>(range, INT32_MAX)));
    bar->setPageStep(std::max(1, ViewHeight()));
    bar->setSingleStep(std::max(1, RowHeight() / 4));
    bar->setVisible(range > 0);
}

// Sums up what a page's picture depends on, to notice a change without rendering. It uses the
// preview unchecked, so callers make sure there is one.
TKsThumbnailStripPrivate::TStamp TKsThumbnailStripPrivate::StampOf(int32_t Page) const
{
    TStamp stamp;
    stamp.Records = preview->PageCommands(Page).size();
    // Part of every page's stamp, so adding a page outdates the pictures of the others too.
    stamp.PageCount = preview->PageCount();
    const TKsHeaderFooter* bands[2] = {preview->Header(), preview->Footer()};
    // The text's hash is doubled to leave the lowest bit for visibility, so hiding a band changes
    // the stamp even with the same text. The factor 31 makes the order count: header and footer
    // texts swapped give another value.
    for (const TKsHeaderFooter* band : bands)
        stamp.Bands = stamp.Bands * 31 + qHash(band->Text()) * 2 + (band->Visible() ? 1 : 0);
    return stamp;
}

bool TKsThumbnailStripPrivate::Fresh(int32_t Page) const
{
    const auto it = kept.find(Page);
    return it != kept.end() && it->second.Stamp == StampOf(Page);
}

// Draws only from kept and never renders a page itself. Brush and pen are shared by all steps, so
// each step sets what it needs.
void TKsThumbnailStripPrivate::Paint()
{
    TCanvas* canvas = box->Canvas();
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(Rect(0, 0, box->Width(), box->Height()));
    if (!preview) return;
    // A handler that paints while the page count changes sees the pages there are.
    const int32_t first = FirstInView();
    const int32_t last = std::min(LastInView(), preview->PageCount());
    const int32_t current = preview->CurrentPage();
    bool missing = false;
    canvas->Font()->SetSize(9);
    for (int32_t page = first; first > 0 && page <= last; ++page) {
        const QRect r = ThumbRect(page);
        const QString number = QString::number(page);
        const int32_t textWidth = canvas->TextWidth(number);
        // QRect's bottom() is the last row inside the rectangle, so the label area begins one
        // below it.
        const int32_t textTop = r.bottom() + 1 + (kLabel - canvas->TextHeight(number)) / 2;
        if (page == current) {
            // The current page: its sheet and number on the highlight.
            canvas->Brush()->SetColor(clHighlight);
            canvas->Pen()->SetColor(clHighlight);
            canvas->Rectangle(r.left() - 5, r.top() - 5, r.right() + 6, r.bottom() + kLabel);
        }
        const auto it = kept.find(page);
        const bool fresh = it != kept.end() && it->second.Stamp == StampOf(page);
        if (it != kept.end()) {
            // An outdated picture is still shown until its replacement is ready, so a page being
            // drawn on does not flash white.
            canvas->Draw(r.left(), r.top(), it->second.Picture.get());
        } else {
            canvas->Brush()->SetColor(clWhite);
            canvas->Pen()->SetColor(clWhite);
            canvas->Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        }
        missing = missing || !fresh;
        // The outline is a rectangle too; with a solid brush it would cover the picture just
        // drawn.
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(clBlack);
        canvas->Rectangle(r.left() - 1, r.top() - 1, r.right() + 2, r.bottom() + 2);
        canvas->Font()->SetColor(page == current ? clHighlightText : clBtnText);
        canvas->TextOut(r.left() + (r.width() - textWidth) / 2, textTop, number);
        // Solid again for the next page's highlight or white sheet.
        canvas->Brush()->SetStyle(bsSolid);
    }
    // The pictures come after the paint, so that showing the strip costs no drawing.
    if (missing && !drawTimer.isActive()) drawTimer.start(0);
}

// Removes pictures until at most Room are left. With pages 4 to 6 in view the middle is 5, so of
// pages 2, 5 and 9 the picture of 9 goes first.
void TKsThumbnailStripPrivate::Evict(size_t Room)
{
    // The pictures farthest from the view go first.
    const int64_t middle = (int64_t(FirstInView()) + LastInView()) / 2;
    while (!kept.empty() && kept.size() > Room) {
        auto farthest = kept.begin();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (std::abs(it->first - middle) > std::abs(farthest->first - middle)) farthest = it;
        kept.erase(farthest);
    }
}

void TKsThumbnailStripPrivate::Keep(int32_t Page, std::unique_ptr<TBitmap> Picture)
{
    // The page's old picture goes first, so that replacing it does not push out another page's.
    kept.erase(Page);
    // Makes room for one more, so the limit holds after the insertion. The subtraction needs a
    // limit of at least 1, which SetCacheLimit ensures.
    Evict(size_t(cacheLimit) - 1);
    kept[Page] = {std::move(Picture), StampOf(Page)};
}

void TKsThumbnailStripPrivate::DrawMissing()
{
    if (!preview || preview->PrintingJob()) return;  // the job has the printer; after it, a paint asks again
    QElapsedTimer clock;
    clock.start();
    const int32_t first = FirstInView();
    const int32_t last = std::min(LastInView(), preview->PageCount());
    bool more = false;
    for (int32_t page = first; first > 0 && page <= last; ++page) {
        if (Fresh(page)) continue;
        // Tested between pages only: a page once begun is finished, so a turn can run over by one
        // page. The rest waits for the next timer shot, which lets input and painting through.
        if (clock.elapsed() >= 16) {
            more = true;
            break;
        }
        // The page's records drawn again at thumbnail size: the vector picture played
        // onto the small bitmap.
        TMetafile picture;
        auto bitmap = std::make_unique<TBitmap>(thumbWidth, thumbHeight);
        try {
            preview->RenderPagePicture(page, picture);
            bitmap->Canvas()->StretchDraw(Rect(0, 0, thumbWidth, thumbHeight), &picture);
        } catch (const std::exception&) {
            // A page that cannot be drawn shows as an empty sheet.
        }
        // Counts attempts, including pages whose drawing failed.
        ++drawn;
        // Kept even after a failed drawing. The stamp then marks the page as current, so it is not
        // tried again at every paint until something about it changes.
        Keep(page, std::move(bitmap));
    }
    box->Invalidate();
    if (more) drawTimer.start(0);
}

// Scrolls just enough to bring the current page into view and leaves the bar alone if it already
// is. With rows of 200, a padding of 10 and a view of 500, page 4 ends at 810, so a scroll of 100
// becomes 310.
void TKsThumbnailStripPrivate::ShowCurrent()
{
    if (!preview || !bar) return;
    const int32_t page = preview->CurrentPage();
    if (page < 1) return;
    const int64_t top = int64_t(page - 1) * RowHeight();
    const int64_t bottom = top + RowHeight() + kPad;
    const int64_t scroll = Scroll();
    if (top < scroll)
        bar->setValue(int(top));
    else if (bottom > scroll + ViewHeight())
        bar->setValue(int(std::min<int64_t>(bottom - ViewHeight(), INT32_MAX)));
}

void TKsThumbnailStripPrivate::Click(int32_t X, int32_t Y)
{
    if (!preview || preview->PrintingJob()) return;
    // The mouse position is relative to the box, while PageAt expects the strip's coordinates.
    const int32_t page = q->PageAt(box->mapTo(q, QPoint(X, Y)));
    if (page > 0 && page != preview->CurrentPage()) preview->setCurrentPage(page);
}

TKsThumbnailStrip::TKsThumbnailStrip(TKsPreview* Preview, QWidget* Parent)
    : QWidget(Parent), d(std::make_unique<TKsThumbnailStripPrivate>(this, Preview))
{
    AssertGuiThread("TKsThumbnailStrip::TKsThumbnailStrip");
    d->box = new TPaintBox(this);
    d->bar = new QScrollBar(Qt::Vertical, this);
    // One shot is one turn of drawing; DrawMissing or the next paint starts it again if there is
    // more to do.
    d->drawTimer.setSingleShot(true);
    connect(&d->drawTimer, &QTimer::timeout, this, [this] { Reported([this] { d->DrawMissing(); }); });
    connect(d->bar, &QScrollBar::valueChanged, this, [this] { d->box->Invalidate(); });
    d->box->OnPaint = [this](QObject*) { Reported([this] { d->Paint(); }); };
    d->box->OnMouseDown = [this](QObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
        if (Button == mbLeft) d->Click(X, Y);
    };
    if (Preview) {
        connect(Preview, &TKsPreview::pageChanged, this, [this] {
            d->ShowCurrent();
            d->box->Invalidate();
        });
        connect(Preview, &TKsPreview::pageCountChanged, this, [this](int count) {
            // Only Clear leaves no more pages than there were: the document is new.
            if (count <= d->pageCount) d->kept.clear();
            // Must follow the comparison above, which needs the old page count that Relayout
            // overwrites.
            Reported([this] { d->Relayout(); });
            d->box->Invalidate();
        });
        // A layout pass follows every turn of the sheet.
        connect(Preview, &TKsPreview::zoomChanged, this, [this] {
            // When only the zoom changed, Relayout finds the same sheet size and the pictures
            // stay.
            Reported([this] { d->Relayout(); });
            d->box->Invalidate();
        });
        // The page repainted may have been drawn on: its thumbnail is looked at again.
        if (Preview->PagePaintBox()) Preview->PagePaintBox()->installEventFilter(this);
        connect(Preview, &QObject::destroyed, this, [this] {
            // destroyed comes from QObject's destructor, when the TKsPreview part is already gone,
            // so only the strip's own state is touched here.
            d->kept.clear();
            d->pageCount = 0;
            d->UpdateBar();
            d->box->Invalidate();
        });
        d->Relayout();
    }
    setMinimumWidth(d->thumbWidth + 2 * TKsThumbnailStripPrivate::kPad);
}

TKsThumbnailStrip::~TKsThumbnailStrip()
{
    d->drawTimer.stop();
    // Nothing of the preview reaches the strip while its children go.
    if (d->preview) {
        disconnect(d->preview, nullptr, this, nullptr);
        if (d->preview->PagePaintBox()) d->preview->PagePaintBox()->removeEventFilter(this);
    }
    if (d->box) {
        // d is released before QWidget deletes the child widgets, and both handlers use d, so they
        // are emptied while it still exists.
        d->box->OnPaint = nullptr;
        d->box->OnMouseDown = nullptr;
    }
}

TKsPreview* TKsThumbnailStrip::Preview() const { return d->preview; }

int32_t TKsThumbnailStrip::ThumbnailWidth() const { return d->thumbWidth; }

void TKsThumbnailStrip::SetThumbnailWidth(int32_t Value)
{
    Value = std::clamp(Value, 32, 512);
    if (Value == d->thumbWidth) return;
    d->thumbWidth = Value;
    // Relayout never works with a sheet width below 1, so 0 always differs and forces the new
    // height.
    d->sheetWidth = 0;  // the geometry and the pictures are made again
    d->Relayout();
    setMinimumWidth(d->thumbWidth + 2 * TKsThumbnailStripPrivate::kPad);
    updateGeometry();
    d->box->Invalidate();
}

int32_t TKsThumbnailStrip::CacheLimit() const { return d->cacheLimit; }

void TKsThumbnailStrip::SetCacheLimit(int32_t Value)
{
    d->cacheLimit = std::max(1, Value);
    // Applied at once, so a lower limit frees pictures without waiting for the next one drawn.
    d->Evict(size_t(d->cacheLimit));
}

// The thumbnail with its number, in the strip's coordinates. It may lie outside the visible part;
// a page that does not exist gives an empty rectangle.
QRect TKsThumbnailStrip::PageRect(int32_t Page) const
{
    if (Page < 1 || Page > d->pageCount) return {};
    const QRect r = d->ThumbRect(Page);
    return QRect(d->box->mapTo(this, r.topLeft()), QSize(r.width(), r.height() + TKsThumbnailStripPrivate::kLabel));
}

// Finds the row from the scrolled position, then checks the thumbnail inside it. With rows of 200
// and a scroll of 150, y = 100 gives 250 / 200 + 1 = page 2. The bottom is not tested, so a click
// on the number below counts as the page.
int32_t TKsThumbnailStrip::PageAt(QPoint Point) const
{
    const QPoint at = d->box->mapFrom(this, Point);
    if (!d->box->rect().contains(at) || d->pageCount < 1) return 0;
    const int64_t y = int64_t(at.y()) + d->Scroll();
    const int64_t page = y / d->RowHeight() + 1;
    if (page < 1 || page > d->pageCount) return 0;
    const QRect r = d->ThumbRect(int32_t(page));
    // Between the thumbnails, above one and beside it, is no page.
    if (at.y() < r.top() || at.x() < r.left() || at.x() > r.right()) return 0;
    return int32_t(page);
}

int32_t TKsThumbnailStrip::FirstVisiblePage() const { return d->FirstInView(); }
int32_t TKsThumbnailStrip::LastVisiblePage() const { return d->LastInView(); }
bool TKsThumbnailStrip::HasThumbnail(int32_t Page) const
{
    // The range is checked before Fresh, whose stamp asks the preview for that page's commands.
    return d->preview && Page >= 1 && Page <= d->preview->PageCount() && d->Fresh(Page);
}
uint64_t TKsThumbnailStrip::ThumbnailsDrawn() const { return d->drawn; }
int32_t TKsThumbnailStrip::ThumbnailsKept() const { return int32_t(d->kept.size()); }

QSize TKsThumbnailStrip::sizeHint() const
{
    return QSize(d->thumbWidth + 2 * TKsThumbnailStripPrivate::kPad + d->bar->sizeHint().width(),
                 3 * d->RowHeight());
}

void TKsThumbnailStrip::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int barWidth = d->bar->sizeHint().width();
    // The bar's width is set aside even while it is hidden, so the thumbnails do not shift
    // sideways when it appears.
    d->box->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    d->bar->setGeometry(std::max(0, width() - barWidth), 0, barWidth, height());
    d->UpdateBar();
    d->box->Invalidate();
}

void TKsThumbnailStrip::wheelEvent(QWheelEvent* Event)
{
    // A notch scrolls half a thumbnail.
    const int64_t by = int64_t(Event->angleDelta().y()) * d->RowHeight() / 240;
    // One notch is 120 units, so with rows of 200 a turn towards the user gives -100 and moves the
    // view down by 100, held within the bar's range.
    d->bar->setValue(int(std::clamp<int64_t>(d->bar->value() - by, 0, d->bar->maximum())));
    Event->accept();
}

// Only watches and does not swallow the event. The test for an outdated picture in view keeps
// ordinary repaints of the preview from repainting the strip each time.
bool TKsThumbnailStrip::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Paint && d->preview && Watched == d->preview->PagePaintBox()) {
        const int32_t page = d->preview->CurrentPage();
        if (page >= d->FirstInView() && page <= std::min(d->LastInView(), d->preview->PageCount()) && !d->Fresh(page))
            d->box->Invalidate();
    }
    return QWidget::eventFilter(Watched, Event);
}
