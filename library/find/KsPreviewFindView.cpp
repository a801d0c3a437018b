// The hits of a search on screen: marked over the current page (never on its
// picture), scrolled into view, and the current page's text put on the clipboard.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "KsSaturated_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "controls/Controls.h"
#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "graphics/Metafile.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

using namespace KsPlatform;

namespace {

constexpr TColor kHitColor = 0x00F0FF;      // yellow (red in the low byte)
constexpr TColor kCurrentColor = 0x3296FF;  // orange

// A page coordinate (printer pixels) on the sheet of PagePaintBox, which shows the
// page's whole frame stretched from (0, 0) to (sheet, sheet).
int32_t OnSheet(int32_t v, int32_t page, int64_t sheet)
{
    if (page <= 0) return 0;
    const Extended x = Extended(v) * Extended(sheet) / Extended(page);
    return RoundToInt32(std::clamp<Extended>(x, -1e9L, 1e9L));
}

bool Overlaps(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TRect Intersection(const TRect& a, const TRect& b)
{
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

// A text record of the page as formatted text clipped to Clip, on a clear brush: the
// part of the text inside the hit, drawn again over the hit's colour. TextOut text is
// laid out as one line at its own place first.
bool ClippedText(const TMetaRecord& rec, const TRect& clip, TMetaRecord& out)
{
    std::shared_ptr<TTextLines> lines;
    out = rec;
    if (rec.Kind == TMetaRecordKind::FormattedText && rec.Lines) {
        lines = std::make_shared<TTextLines>(*rec.Lines);
        if (!(lines->Flags & DT_NOCLIP)) {
            if (!Overlaps(lines->Box, clip)) return false;
            lines->Box = Intersection(lines->Box, clip);
        } else {
            lines->Box = clip;
        }
    } else if (rec.Kind == TMetaRecordKind::Text && !rec.Text.isEmpty()) {
        QString text = rec.Text;
        for (QChar& c : text)
            if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        TMetafile laid;
        {
            TMetafileCanvas canvas(&laid);
            canvas.Font()->SetData(rec.Font);
            canvas.Brush()->SetStyle(bsClear);
            TRect at = Rect(rec.P1.X, rec.P1.Y, CheckedInt32(int64_t(rec.P1.X) + 1), CheckedInt32(int64_t(rec.P1.Y) + 1));
            canvas.DrawText(text, at, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        if (laid.Records().empty() || !laid.Records().back().Lines) return false;
        out = laid.Records().back();
        lines = std::make_shared<TTextLines>(*out.Lines);
        lines->Box = clip;
    } else {
        return false;
    }
    lines->Flags &= ~DT_NOCLIP;
    out.Kind = TMetaRecordKind::FormattedText;
    out.Box = lines->Box;
    out.Flags = lines->Flags;
    out.Brush.Style = bsClear;
    out.Lines = std::move(lines);
    return true;
}

}  // namespace

void TKsPreview::SetFindHighlights(std::vector<TFindHit> Hits, int32_t Current)
{
    AssertGuiThread("TKsPreview::SetFindHighlights");
    d->CheckNotPrinting();
    if (Current < -1 || Current >= int64_t(Hits.size())) RaiseListIndexError(Current);
    d->findHighlights_ = std::move(Hits);
    d->currentFindHighlight_ = Current;
    if (d->pagePaintBox_) d->pagePaintBox_->Invalidate();
}

const std::vector<TKsPreview::TFindHit>& TKsPreview::FindHighlights() const { return d->findHighlights_; }

int32_t TKsPreview::CurrentFindHighlight() const { return d->currentFindHighlight_; }

void TKsPreviewPrivate::PaintFindHighlights()
{
    if (findHighlights_.empty() || !pagePaintBox_) return;
    if (currentPage_ < 1 || currentPage_ > q->PageCount()) return;
    const TMetafile* page = pages_[size_t(currentPage_ - 1)].get();
    // The current page's sheet: the whole paint box less the shadow in the single view,
    // its place in the strip in the continuous and facing views.
    const TRect sheet = q->PageRect(currentPage_);
    const int64_t sheetWidth = int64_t(sheet.Right) - sheet.Left;
    const int64_t sheetHeight = int64_t(sheet.Bottom) - sheet.Top;
    if (sheetWidth <= 0 || sheetHeight <= 0 || page->Width() <= 0 || page->Height() <= 0) return;
    // The hits of this page as a picture of the page's frame: each hit filled in its
    // colour, and over it the page's text clipped to the hit, so that the characters
    // stay readable on the colour. Played over the page as the page is.
    TMetafile overlay;
    overlay.SetWidth(page->Width());
    overlay.SetHeight(page->Height());
    std::vector<TMetaRecord> records;
    TCanvas measure;
    for (size_t i = 0; i < findHighlights_.size(); ++i) {
        const TKsPreview::TFindHit& hit = findHighlights_[i];
        if (hit.Page != currentPage_) continue;
        TMetaRecord fill;
        fill.Kind = TMetaRecordKind::Rectangle;
        fill.Box = hit.Rect;
        fill.Pen.Style = psClear;
        fill.Brush.Color = int64_t(i) == currentFindHighlight_ ? kCurrentColor : kHitColor;
        fill.Brush.Style = bsSolid;
        records.push_back(fill);
        for (const TMetaRecord& rec : page->Records()) {
            if (rec.Kind == TMetaRecordKind::Text) {
                // Only a text whose cell can reach the hit.
                if (rec.P1.Y >= hit.Rect.Bottom || rec.P1.X >= hit.Rect.Right) continue;
                measure.Font()->SetData(rec.Font);
                const int64_t height = measure.TextHeight(QStringLiteral("0"));
                if (int64_t(rec.P1.Y) + height <= hit.Rect.Top) continue;
            } else if (rec.Kind != TMetaRecordKind::FormattedText) {
                continue;
            }
            TMetaRecord clipped;
            if (ClippedText(rec, hit.Rect, clipped)) records.push_back(std::move(clipped));
        }
    }
    if (records.empty()) return;
    overlay.SetRecords(std::move(records));
    pagePaintBox_->Canvas()->StretchDraw(sheet, &overlay);
}

void TKsPreview::ShowFindHit(const TFindHit& Hit)
{
    AssertGuiThread("TKsPreview::ShowFindHit");
    d->CheckNotPrinting();
    if (Hit.Page != CurrentPage()) SetCurrentPage(Hit.Page);
    const TMetafile* page = d->pages_[size_t(d->currentPage_ - 1)].get();
    TPaintBox* box = d->pagePaintBox_;
    const TRect sheet = PageRect(d->currentPage_);
    const int64_t sheetWidth = int64_t(sheet.Right) - sheet.Left;
    const int64_t sheetHeight = int64_t(sheet.Bottom) - sheet.Top;
    const auto onBox = [&](int32_t X, int32_t Y) {
        return QPoint(KsSaturated(int64_t(sheet.Left) + OnSheet(X, page->Width(), sheetWidth)),
                      KsSaturated(int64_t(sheet.Top) + OnSheet(Y, page->Height(), sheetHeight)));
    };
    const QPoint topLeft = box->mapTo(viewport(), onBox(Hit.Rect.Left, Hit.Rect.Top));
    const QPoint bottomRight = box->mapTo(viewport(), onBox(Hit.Rect.Right, Hit.Rect.Bottom));
    // The least scroll that shows the hit with a little room around it; a hit larger
    // than the view shows its top-left corner.
    constexpr int kRoom = 16;
    const auto shift = [](int from, int to, int extent) {
        if (to + kRoom > extent) {
            const int by = to + kRoom - extent;
            return from - by < kRoom ? from - kRoom : by;
        }
        return from < kRoom ? from - kRoom : 0;
    };
    const int dx = shift(topLeft.x(), bottomRight.x(), viewport()->width());
    const int dy = shift(topLeft.y(), bottomRight.y(), viewport()->height());
    if (dx) HorzScrollBar()->SetPosition(CheckedInt32(int64_t(HorzScrollBar()->Position()) + dx));
    if (dy) VertScrollBar()->SetPosition(CheckedInt32(int64_t(VertScrollBar()->Position()) + dy));
}

void TKsPreview::copyPageText() noexcept
{
    CallReported([this] { QGuiApplication::clipboard()->setText(PageText(CurrentPage())); },
                 [](const std::exception& error) { Application->HandleException(error); });
}
