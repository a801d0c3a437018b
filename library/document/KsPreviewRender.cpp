// The page renderer: rebuilds the current page's metafile from its records and bands.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "KsSaturated_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"

#include <algorithm>
#include <cmath>

using namespace KsPlatform;

void ScalePrinterFont(TCanvas* Canvas) { ScalePrinterFont(Canvas, KsPlatform::Printer()); }

void ScalePrinterFont(TCanvas* Canvas, const TPrinter* Printer)
{
    TFont* font = Canvas->Font();
    const int32_t size = font->Size();
    int32_t pixelsPerInch = 360;
    try {
        pixelsPerInch = GetDeviceCaps(Printer->Handle(), LOGPIXELSY);
    } catch (const EPrinter&) {
        pixelsPerInch = 360;
    }
    font->SetPixelsPerInch(pixelsPerInch);
    // Re-applying the same size would change nothing; the detour through the
    // neighbouring size recomputes the height at the new resolution.
    font->SetSize(size < 144 ? size + 1 : size - 1);
    font->SetSize(size);
}

namespace {

// Releases the recording canvas however the render ends; destroying it completes
// the metafile (a failed render leaves it incomplete until the next one).
struct CanvasRelease {
    std::unique_ptr<TMetafileCanvas>& canvas;
    ~CanvasRelease() { canvas.reset(); }
};


void ApplyDrawState(TCanvas* Canvas, const TKsDrawState& State)
{
    Canvas->Brush()->SetColor(State.BrushColor);
    Canvas->Brush()->SetStyle(State.BrushStyle);
    Canvas->Font()->SetName(State.Font.Name);
    Canvas->Font()->SetSize(State.Font.Size);
    Canvas->Font()->SetColor(State.Font.Color);
    Canvas->Font()->SetStyle(State.Font.Style);
    Canvas->Pen()->SetStyle(State.PenStyle);
    Canvas->Pen()->SetWidth(State.PenWidth);
    Canvas->Pen()->SetColor(State.PenColor);
}

// The whole-pixel positions of a table's rules in one direction. A rule that rounds to
// the pixel of the rule before it would paint the same pixels again: it is skipped, so
// a table has at most one rule per pixel row or column, however many cells it has.
// Positions move by a fixed step, so most repeats are told by one comparison, without
// rounding.
class TRulePositions {
public:
    explicit TRulePositions(Extended step) : step_(step) {}

    // True when the rule at this exact position lands on a new pixel (then Last()).
    bool Next(Extended position)
    {
        if (started_) {
            if (step_ > 0 && position < Extended(last_) + 0.5L) return false;
            if (step_ < 0 && position > Extended(last_) - 0.5L) return false;
            if (step_ == 0) return false;
        }
        const int32_t pixel = RoundToInt32(position);
        if (started_ && pixel == last_) return false;
        started_ = true;
        last_ = pixel;
        return true;
    }
    int32_t Last() const { return last_; }

private:
    Extended step_;
    bool started_ = false;
    int32_t last_ = 0;
};

// The rules of a table in one direction lie at first + (i + 1) * step for i in
// 0 .. cells - 2. Returns the range of i whose rules can put ink within [lo, hi]
// (from > to when none can): a rule off the sheet draws nothing, so a table that
// reaches far past the sheet costs no more than the sheet's own pixels.
struct TRuleRange {
    int64_t from;
    int64_t to;
};
TRuleRange RulesWithin(Extended first, Extended step, int32_t cells, Extended lo, Extended hi)
{
    const int64_t last = int64_t(cells) - 2;
    if (step == 0) return first >= lo && first <= hi ? TRuleRange{0, std::min<int64_t>(0, last)} : TRuleRange{1, 0};
    Extended a = (lo - first) / step - 1;
    Extended b = (hi - first) / step - 1;
    if (step < 0) std::swap(a, b);
    // Clamped before the conversion, so far-off tables cannot overflow it.
    const Extended limit = Extended(last) + 1;
    a = std::clamp<Extended>(std::floor(a), -1, limit);
    b = std::clamp<Extended>(std::ceil(b), -1, limit);
    return {std::max<int64_t>(0, int64_t(a)), std::min<int64_t>(last, int64_t(b))};
}

uint64_t rulesVisited = 0;

// A rule's whole pixel, saturated first: a far-off table still rounds to a pixel off
// the sheet.
int32_t RulePixel(Extended position)
{
    return RoundToInt32(std::clamp<Extended>(position, INT32_MIN, INT32_MAX));
}

// Calls draw with the whole-pixel position of each rule of one direction that can put
// ink on a sheet of the given extent, in drawing order, each pixel once. Rules lie at
// first + (i + 1) * step, plus the offset, rounded. Only the rules near the sheet are
// looked at (and of those off it, the ones within reach): one farther off paints on
// the sheet at most what the nearer one paints there. So a table costs at most about
// the sheet's pixels, however many cells it has and however far it reaches.
template <class Draw>
void ForEachRule(Extended first, Extended step, int32_t cells, Extended offset, int32_t extent, int64_t reach,
                 Draw&& draw)
{
    const TRuleRange range = RulesWithin(first, step, cells, -2, Extended(extent) + 1);
    if (range.from > range.to) return;
    const auto within = [&](int64_t pixel) { return pixel >= -reach && pixel <= int64_t(extent) + reach; };
    if (std::abs(step) >= 1) {
        TRulePositions rules(step);
        Extended position = first + step * Extended(range.from + 1);
        for (int64_t i = range.from; i <= range.to; ++i) {
            ++rulesVisited;
            if (rules.Next(position + offset) && within(rules.Last())) draw(rules.Last());
            position += step;
        }
        return;
    }
    // Closer than a pixel apart, the rules land on every pixel from the first one's to
    // the last one's (consecutive positions less than one apart round at most one
    // apart): the pixels are walked instead of the rules.
    const int64_t from = RulePixel(first + step * Extended(range.from + 1) + offset);
    const int64_t to = RulePixel(first + step * Extended(range.to + 1) + offset);
    const int64_t direction = to >= from ? 1 : -1;
    for (int64_t pixel = from;; pixel += direction) {
        ++rulesVisited;
        if (within(pixel)) draw(int32_t(pixel));
        if (pixel == to) break;
    }
}

}  // namespace

uint64_t TKsPreview::TableRulesVisited() { return rulesVisited; }

void TKsPreviewPrivate::CheckRenderable() const
{
    if (currentPage_ < 1 || currentPage_ > q->PageCount()) RaiseListIndexError(int64_t(currentPage_) - 1);
    RoundToInt32(q->PhysicalPageWidth(ksPixels));
    RoundToInt32(q->PhysicalPageHeight(ksPixels));
}

void TKsPreview::RenderPage(bool Repaint) { d->DrawPage(Repaint, TKsPreviewPrivate::kNoPart); }

void TKsPreviewPrivate::DrawPage(bool Repaint, ptrdiff_t Raised)
{
    const TKsPrinterTurn turn(*this);  // in this preview's orientation
    AssertGuiThread("TKsPreview::RenderPage");
    if (currentPage_ < 1 || currentPage_ > q->PageCount())
        RaiseListIndexError(int64_t(currentPage_) - 1);
    TMetafile* page = pages_[currentPage_ - 1].get();
    // What the document shows may have changed: the other pages' pictures go.
    if (!quietRender_) pageCache_.Clear();
    // The sheet is asked first, so a printer that cannot be queried leaves the page
    // picture as it was.
    const int32_t width = RoundToInt32(q->PhysicalPageWidth(ksPixels));
    const int32_t height = RoundToInt32(q->PhysicalPageHeight(ksPixels));

    // The page is drawn into a picture of its own, which replaces the page's only when
    // the drawing stands: running out of memory part way, or a failure of the part
    // being changed, leaves the page picture (and the current one) as it was.
    TMetafile fresh;
    fresh.SetWidth(width);
    fresh.SetHeight(height);
    TMetafile* const shown = currentMetafile_;
    currentMetafile_ = &fresh;  // the sheet the records are drawn on
    TRenderFaults faults;
    const TKsPageCommands records = store_.PageCommands(currentPage_);
    const bool header = header_->Visible();
    const bool footer = footer_->Visible();
    // A page with nothing to draw is the empty sheet, without a canvas to record it (a
    // document built page by page renders each new, empty page twice).
    if (!records.empty() || header || footer) try {
        // A record or band that cannot be drawn is left out and remembered; the rest
        // of the page is drawn all the same.
        auto guarded = [&faults](ptrdiff_t part, auto&& draw) {
            try {
                draw();
            } catch (const std::exception&) {
                faults.push_back({part, std::current_exception()});
            }
        };
        faults.reserve(4);
        recordingCanvas_ = std::make_unique<TMetafileCanvas>(&fresh);
        CanvasRelease release{recordingCanvas_};
        // A record each, and a few for the bands; tables grow it further.
        recordingCanvas_->ReserveRecords(records.size() + 8);
        TCanvas* canvas = recordingCanvas_.get();
        // Only this page's records, in recording order, read in place.
        for (const size_t index : records) {
            const TKsStoredRecord rec = store_.Read(index);
            guarded(ptrdiff_t(index), [&] {
                ApplyDrawState(canvas, *rec.State);
                DrawRecord(canvas, rec);
            });
        }
        if (header) guarded(kHeaderPart, [this] { q->DrawHeader(); });
        if (footer) guarded(kFooterPart, [this] { q->DrawFooter(); });
    } catch (...) {
        currentMetafile_ = shown;
        throw;
    }
    // The part the caller is changing raises its own error and the page stays as shown.
    for (const TRenderFault& f : faults) {
        if (f.Part == Raised) {
            currentMetafile_ = shown;
            std::rethrow_exception(f.Error);
        }
    }
    page->SetWidth(width);
    page->SetHeight(height);
    page->SwapRecords(fresh);
    currentMetafile_ = page;
    // The page stands; what follows only tells about it, and cannot take it back.
    try {
        if (Repaint && pagePaintBox_) pagePaintBox_->Invalidate();
        // A picture rendered only to be shown beside the current page says nothing: its
        // faults are told when the page itself is rendered.
        if (!offscreenRender_) ReportFaults(faults);
    } catch (const std::exception& error) {
        Application->HandleException(error);
    }
}

void TKsPreviewPrivate::ReportFaults(const TRenderFaults& Faults)
{
    // Of the parts already accepted, the first that could not be drawn is reported
    // (once for the render) and none is raised.
    if (Faults.empty()) return;
    try {
        std::rethrow_exception(Faults.front().Error);
    } catch (const std::exception& error) {
        Application->HandleException(error);
    }
}

void TKsPreview::RenderPageFor(const TKsHeaderFooter* Band)
{
    d->CheckRenderable();
    d->DrawPage(true, Band == d->header_.get() ? TKsPreviewPrivate::kHeaderPart : TKsPreviewPrivate::kFooterPart);
}

void TKsPreviewPrivate::DrawRecord(TCanvas* Canvas, const TKsStoredRecord& Rec)
{
    switch (Rec.Kind) {
    case kKsRectangle:
        Canvas->Rectangle(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2);
        break;
    case kKsEllipse:
        Canvas->Ellipse(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2);
        break;
    case kKsText:
        ScalePrinterFont(Canvas, printer_);
        Canvas->TextOut(Rec.X1, Rec.Y1, q->ExpandTokens(currentPage_, *Rec.Text));
        break;
    case kKsPicture:
        // Only a bitmap is drawn; another kind of graphic draws nothing.
        if (Rec.Picture) {
            if (const auto* bitmap = dynamic_cast<const TBitmap*>(Rec.Picture->Graphic()))
                Canvas->StretchDraw(KsPlatform::Rect(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2), bitmap);
        }
        break;
    case kKsLine:
        Canvas->MoveTo(Rec.X1, Rec.Y1);
        Canvas->LineTo(Rec.X2, Rec.Y2);
        break;
    case kKsTable:
        DrawTable(Canvas, Rec);
        break;
    case kKsTextBox:
        DrawTextBox(Canvas, Rec);
        break;
    case kKsArc:
        Canvas->Arc(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, Rec.X3, Rec.Y3, Rec.X4, Rec.Y4);
        break;
    case kKsPie:
        Canvas->Pie(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, Rec.X3, Rec.Y3, Rec.X4, Rec.Y4);
        break;
    case kKsChord:
        Canvas->Chord(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, Rec.X3, Rec.Y3, Rec.X4, Rec.Y4);
        break;
    }
    // A value outside the kinds draws nothing.
}

void TKsPreviewPrivate::DrawTable(TCanvas* Canvas, const TKsStoredRecord& Rec)
{
    Canvas->Rectangle(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2);
    // A table without rows or columns has no cells to divide: the border alone.
    if (Rec.Rows < 1 || Rec.Cols < 1) return;

    const Extended colWidth = (static_cast<Extended>(Rec.X2) - Rec.X1) / Rec.Cols;
    const Extended rowHeight = (static_cast<Extended>(Rec.Y2) - Rec.Y1) / Rec.Rows;
    const int64_t w = Canvas->Pen()->Width();
    // A rule off the sheet paints on it only within its pen's width.
    const int64_t reach = std::max<int64_t>(1, w) + 1;
    const TMetafile* sheet = currentMetafile_;
    const int32_t sheetWidth = sheet ? sheet->Width() : 0;
    const int32_t sheetHeight = sheet ? sheet->Height() : 0;
    const int32_t top = KsSaturated(Rec.Y1 + w), bottom = KsSaturated(Rec.Y2 - w);
    if (Rec.Cols >= 2) {
        ForEachRule(Rec.X1, colWidth, Rec.Cols, 0.5L, sheetWidth, reach, [&](int32_t x) {
            Canvas->MoveTo(x, top);
            Canvas->LineTo(x, bottom);
        });
    }
    const int32_t left = KsSaturated(Rec.X1 + w), right = KsSaturated(Rec.X2 - w);
    if (Rec.Rows >= 2) {
        ForEachRule(Rec.Y1, rowHeight, Rec.Rows, 0, sheetHeight, reach, [&](int32_t y) {
            Canvas->MoveTo(left, y);
            Canvas->LineTo(right, y);
        });
    }
}

void TKsPreviewPrivate::DrawTextBox(TCanvas* Canvas, const TKsStoredRecord& Rec)
{
    TRect box = KsPlatform::Rect(Rec.X1, Rec.Y1, Rec.X2, Rec.Y2);
    ScalePrinterFont(Canvas, printer_);
    // The flags the preview's text measuring lays a text box out with.
    Canvas->DrawText(*Rec.Text, box, TKsPreview::TextBoxFlags(Rec.Alignment));
}
