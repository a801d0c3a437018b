// Finding text: the pages read back as text, from pictures drawn afresh from their
// records, so what is found is what the page shows, where it shows it.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "graphics/Metafile.h"

#include <algorithm>
#include <memory>

using namespace KsPlatform;

void TKsPreviewPrivate::DrawPageInto(int32_t Page, TMetafile& Picture)
{
    if (Page < 1 || Page > q->PageCount()) RaiseListIndexError(int64_t(Page) - 1);
    const int32_t width = RoundToInt32(q->PhysicalPageWidth(ksPixels));
    const int32_t height = RoundToInt32(q->PhysicalPageHeight(ksPixels));
    Picture.Clear();
    Picture.SetWidth(width);
    Picture.SetHeight(height);
    const TKsPageCommands records = store_.PageCommands(Page);
    const bool header = header_->Visible();
    const bool footer = footer_->Visible();
    if (records.empty() && !header && !footer) return;

    // The bands and the tables read the page being drawn, its sheet and the recording
    // canvas from here: they are lent to Page for the drawing and given back however
    // it ends. Destroying the canvas completes the picture.
    struct TLent {
        TKsPreviewPrivate& d;
        int32_t page;
        TMetafile* sheet;
        std::unique_ptr<TMetafileCanvas> canvas;
        ~TLent()
        {
            d.recordingCanvas_.reset();
            d.recordingCanvas_ = std::move(canvas);
            d.currentPage_ = page;
            d.currentMetafile_ = sheet;
        }
    } lent{*this, currentPage_, currentMetafile_, std::move(recordingCanvas_)};
    currentPage_ = Page;
    currentMetafile_ = &Picture;
    recordingCanvas_ = std::make_unique<TMetafileCanvas>(&Picture);
    recordingCanvas_->ReserveRecords(records.size() + 8);
    TCanvas* canvas = recordingCanvas_.get();
    // A part that cannot be drawn is left out; the page's own render reports it.
    auto guarded = [](auto&& draw) {
        try {
            draw();
        } catch (const std::exception&) {
        }
    };
    for (const size_t index : records) {
        const TKsStoredRecord rec = store_.Read(index);
        guarded([&] {
            canvas->Brush()->SetColor(rec.State->BrushColor);
            canvas->Brush()->SetStyle(rec.State->BrushStyle);
            canvas->Font()->SetName(rec.State->Font.Name);
            canvas->Font()->SetSize(rec.State->Font.Size);
            canvas->Font()->SetColor(rec.State->Font.Color);
            canvas->Font()->SetStyle(rec.State->Font.Style);
            canvas->Pen()->SetStyle(rec.State->PenStyle);
            canvas->Pen()->SetWidth(rec.State->PenWidth);
            canvas->Pen()->SetColor(rec.State->PenColor);
            DrawRecord(canvas, rec);
        });
    }
    if (header) guarded([this] { q->DrawHeader(); });
    if (footer) guarded([this] { q->DrawFooter(); });
}

namespace {

// What a single text line shows: tab, CR and LF stand as spaces.
QString Shown(QString text)
{
    for (QChar& c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return text;
}

// One line of text on a page: its characters, the cell of the line and the pieces it
// was drawn in (a text box line splits only at expanded tabs).
struct TTextPiece {
    struct TRun {
        qsizetype Start;  // offset of the run's first character in Text
        int32_t X;
        QString Text;
    };
    QString Text;
    TRect Cell;
    TFontData Font;
    std::vector<TRun> Runs;
};

// The lines of text a page picture shows, in reading order: rows top to bottom (a
// line whose middle lies within a row's height belongs to it), left to right within
// a row. Rows gives where each row starts in the result.
std::vector<TTextPiece> PiecesOf(const TMetafile& picture, std::vector<size_t>* rows = nullptr)
{
    std::vector<TTextPiece> pieces;
    TCanvas measure;
    for (const TMetaRecord& rec : picture.Records()) {
        if (rec.Kind == TMetaRecordKind::Text) {
            if (rec.Text.isEmpty()) continue;
            measure.Font()->SetData(rec.Font);
            const QString text = Shown(rec.Text);
            const QSize extent = measure.TextExtent(text);
            const TRect cell = Rect(rec.P1.X, rec.P1.Y, CheckedInt32(int64_t(rec.P1.X) + extent.width()),
                                    CheckedInt32(int64_t(rec.P1.Y) + extent.height()));
            pieces.push_back({text, cell, rec.Font, {{0, rec.P1.X, text}}});
        } else if (rec.Kind == TMetaRecordKind::FormattedText && rec.Lines) {
            const TTextLines& lines = *rec.Lines;
            const bool clipped = (lines.Flags & DT_NOCLIP) == 0;
            for (const TTextLines::Line& line : lines.Lines) {
                // A line the layout rectangle cuts off entirely is not shown.
                if (clipped && (line.Cell.Top >= lines.Box.Bottom || line.Cell.Bottom <= lines.Box.Top)) continue;
                TTextPiece piece{{}, line.Cell, rec.Font, {}};
                for (const TTextLines::Run& run : line.Runs) {
                    piece.Runs.push_back({piece.Text.size(), run.X, run.Text});
                    piece.Text += run.Text;
                }
                if (!piece.Text.isEmpty()) pieces.push_back(std::move(piece));
            }
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const TTextPiece& a, const TTextPiece& b) {
        return a.Cell.Top < b.Cell.Top;
    });
    // Rows, then left to right within each.
    std::vector<size_t> starts;
    for (size_t i = 0; i < pieces.size();) {
        const int64_t top = pieces[i].Cell.Top;
        int64_t bottom = std::max<int64_t>(pieces[i].Cell.Bottom, top + 1);
        size_t j = i + 1;
        while (j < pieces.size()) {
            const int64_t middle = (int64_t(pieces[j].Cell.Top) + pieces[j].Cell.Bottom) / 2;
            if (middle >= bottom) break;
            bottom = std::max<int64_t>(bottom, pieces[j].Cell.Bottom);
            ++j;
        }
        std::stable_sort(pieces.begin() + ptrdiff_t(i), pieces.begin() + ptrdiff_t(j),
                         [](const TTextPiece& a, const TTextPiece& b) { return a.Cell.Left < b.Cell.Left; });
        starts.push_back(i);
        i = j;
    }
    if (rows) *rows = std::move(starts);
    return pieces;
}

// The x of a character boundary in a piece: the left edge of character At, or with
// Trailing the right edge of character At - 1.
int32_t EdgeAt(const TTextPiece& piece, qsizetype At, bool Trailing, TCanvas& measure)
{
    const TTextPiece::TRun* run = &piece.Runs.front();
    for (const TTextPiece::TRun& r : piece.Runs) {
        const qsizetype local = At - r.Start;
        if (Trailing ? (local >= 1 && local <= r.Text.size()) : (local >= 0 && local < r.Text.size())) {
            run = &r;
            break;
        }
    }
    const qsizetype local = std::clamp<qsizetype>(At - run->Start, 0, run->Text.size());
    return CheckedInt32(int64_t(run->X) + measure.TextWidth(run->Text.left(local)));
}

bool WordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Whether Text, as a line shows it (control characters as spaces), contains Needle;
// a copy is made only for a text with control characters that the plain look missed.
bool Contains(const QString& text, const QString& needle, Qt::CaseSensitivity cs)
{
    if (text.contains(needle, cs)) return true;
    const bool control = std::any_of(text.begin(), text.end(),
                                     [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; });
    return control && Shown(text).contains(needle, cs);
}

}  // namespace

void TKsPreview::RenderPagePicture(int32_t Page, TMetafile& Picture) const
{
    AssertGuiThread("TKsPreview::RenderPagePicture");
    // A job may have turned the printer: its sheet is not the page's.
    d->CheckNotPrinting();
    d->DrawPageInto(Page, Picture);
}

std::vector<TKsPreview::TFindHit> TKsPreview::Find(const QString& Text, const TFindOptions& Options) const
{
    AssertGuiThread("TKsPreview::Find");
    d->CheckNotPrinting();
    const int32_t count = PageCount();
    if (Options.FromPage < 1 || Options.FromPage > count) RaiseListIndexError(int64_t(Options.FromPage) - 1);
    std::vector<TFindHit> hits;
    if (Text.isEmpty()) return hits;
    const Qt::CaseSensitivity cs = Options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const TKsHeaderFooter* bands[2] = {d->header_.get(), d->footer_.get()};
    // A band without fields reads the same on every page: asked once.
    bool bandMayHold = false;
    bool bandsVary = false;
    for (const TKsHeaderFooter* band : bands) {
        if (!band->Visible()) continue;
        if (band->Text().contains(u'{'))
            bandsVary = true;
        else
            bandMayHold = bandMayHold || Contains(band->Text(), Text, cs);
    }
    // Whether anything the page draws as text can hold Text: a hit on a line is found
    // in the text the line was laid out from.
    const auto mayHold = [&](int32_t page) {
        if (bandMayHold) return true;
        if (bandsVary) {
            for (const TKsHeaderFooter* band : bands)
                if (band->Visible() && band->Text().contains(u'{') &&
                    Contains(ExpandTokens(page, band->Text()), Text, cs))
                    return true;
        }
        for (const size_t index : d->store_.PageCommands(page)) {
            const TKsStoredRecord rec = d->store_.Read(index);
            if ((rec.Kind != kKsText && rec.Kind != kKsTextBox) || !rec.Text) continue;
            const QString& text = *rec.Text;
            if (rec.Kind == kKsText && text.contains(u'{')) {
                if (Contains(ExpandTokens(page, text), Text, cs)) return true;
            } else if (Contains(text, Text, cs)) {
                return true;
            }
        }
        return false;
    };

    TMetafile picture;
    TCanvas measure;
    const int32_t step = Options.Backwards ? -1 : 1;
    for (int32_t page = Options.FromPage; page >= 1 && page <= count; page += step) {
        if (!mayHold(page)) continue;
        d->DrawPageInto(page, picture);
        const size_t first = hits.size();
        for (const TTextPiece& piece : PiecesOf(picture)) {
            measure.Font()->SetData(piece.Font);
            for (qsizetype at = piece.Text.indexOf(Text, 0, cs); at >= 0;
                 at = piece.Text.indexOf(Text, at + Text.size(), cs)) {
                const qsizetype end = at + Text.size();
                if (Options.WholeWords &&
                    ((at > 0 && WordCharacter(piece.Text[at - 1]) && WordCharacter(piece.Text[at])) ||
                     (end < piece.Text.size() && WordCharacter(piece.Text[end]) && WordCharacter(piece.Text[end - 1]))))
                    continue;
                hits.push_back({page, Rect(EdgeAt(piece, at, false, measure), piece.Cell.Top,
                                           EdgeAt(piece, end, true, measure), piece.Cell.Bottom)});
            }
        }
        if (Options.Backwards) std::reverse(hits.begin() + ptrdiff_t(first), hits.end());
    }
    return hits;
}

QString TKsPreview::PageText(int32_t Page) const
{
    AssertGuiThread("TKsPreview::PageText");
    d->CheckNotPrinting();
    TMetafile picture;
    d->DrawPageInto(Page, picture);
    std::vector<size_t> rows;
    const std::vector<TTextPiece> pieces = PiecesOf(picture, &rows);
    QString text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += u'\n';
        const size_t end = r + 1 < rows.size() ? rows[r + 1] : pieces.size();
        for (size_t i = rows[r]; i < end; ++i) {
            if (i > rows[r]) text += u' ';
            text += pieces[i].Text;
        }
    }
    return text;
}
