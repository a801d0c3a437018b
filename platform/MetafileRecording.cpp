// Recording into metafiles: the recording surface and the metafile canvas.

#include "Metafile.h"

#include "Forms.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Removes the accelerator marks the way DrawText shows them: "&x" shows x (underlined
// when drawn), "&&" shows one ampersand, a trailing "&" shows nothing.
QString StripPrefixes(const QString& text)
{
    // "a&&b&c&" becomes "a&bc": the pair gives one ampersand, the mark before c and the trailing
    // one give nothing.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Steps over the second ampersand of the pair; otherwise "&&&&" would give three
                // ampersands instead of two.
                ++i;
            }
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// The lines DrawText lays out for a text in a rectangle width: hard breaks at line
// feeds (unless single line), and with DT_WORDBREAK soft breaks between words so that
// each line fits the width; a word wider than the width stands alone on its line.
QStringList LayoutLines(const TCanvasBackend& measurer, QString text, int32_t width,
                        unsigned flags, const TFontData& font)
{
    // Marks go before any measuring, so that the widths count only characters that are shown.
    if (!(flags & DT_NOPREFIX)) text = StripPrefixes(text);
    // A tab becomes eight spaces wherever it stands, not a jump to the next tab stop; word
    // wrapping below then shrinks them to a single space.
    if (flags & DT_EXPANDTABS) text.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    // Pairs are replaced before lone carriage returns, or each "\r\n" would turn into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // Single line wins over DT_WORDBREAK: the text returns here as one line, however wide, with
    // each break turned into a space.
    if (flags & DT_SINGLELINE) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {text};
    }
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (!(flags & DT_WORDBREAK)) return paragraphs;

    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A blank paragraph still yields one empty line, so that it adds to the text height.
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString line;
        for (const QString& word : words) {
            // The first word of a line is taken unmeasured, so a word that is too wide gets its
            // own line and no empty line comes before it.
            if (line.isEmpty()) {
                line = word;
                continue;
            }
            // With 10 pixels per character and a width of 50, "ab cd efg" first joins to "ab cd"
            // (50, fits); adding "efg" would need 90, so "efg" starts the next line.
            const QString candidate = line + QLatin1Char(' ') + word;
            if (measurer.TextExtent(candidate, font).width() <= width) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
        }
        // The loop stores a line only when the next word does not fit, so the last one is still
        // pending here.
        lines << line;
    }
    return lines;
}

}  // namespace

// ---- TRecordingSurface -------------------------------------------------------------------

TRecordingSurface::TRecordingSurface(std::vector<TMetaRecord>* sink) : sink_(sink) {}

void TRecordingSurface::Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Rectangle;
    r.Box = box;
    r.Pen = pen;
    r.Brush = brush;
    // Records are appended in call order, so a later shape follows the ones it was drawn over.
    sink_->push_back(std::move(r));
}

void TRecordingSurface::Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Ellipse;
    r.Box = box;
    r.Pen = pen;
    r.Brush = brush;
    sink_->push_back(std::move(r));
}

void TRecordingSurface::Line(TPoint from, TPoint to, const TPenData& pen)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Line;
    r.P1 = from;
    r.P2 = to;
    r.Pen = pen;
    sink_->push_back(std::move(r));
}

void TRecordingSurface::ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end,
                                 const TPenData& pen, const TBrushData& brush)
{
    TMetaRecord r;
    // The three kinds share one layout: P1 holds the start point and P2 the end point, and only
    // Kind tells them apart.
    switch (kind) {
    case TArcKind::Arc: r.Kind = TMetaRecordKind::Arc; break;
    case TArcKind::Pie: r.Kind = TMetaRecordKind::Pie; break;
    case TArcKind::Chord: r.Kind = TMetaRecordKind::Chord; break;
    }
    r.Box = box;
    r.P1 = start;
    r.P2 = end;
    r.Pen = pen;
    r.Brush = brush;
    sink_->push_back(std::move(r));
}

void TRecordingSurface::Text(TPoint origin, const QString& text, const TFontData& font,
                             const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Text;
    r.P1 = origin;
    r.Text = text;
    r.Font = font;
    r.Brush = brush;
    sink_->push_back(std::move(r));
}

int32_t TRecordingSurface::FormattedText(const QString& text, TRect& rect, unsigned flags,
                                         const TFontData& font, const TBrushData& brush)
{
    // The layout serves only to measure; the lines themselves are never recorded.
    const QStringList lines = LayoutLines(*this, text, rect.Width(), flags, font);
    // Measured on a space, so empty lines count in full. Empty text still lays out as one line and
    // returns one line height.
    const int32_t lineHeight = TextExtent(QStringLiteral(" "), font).height();
    const int32_t height = lineHeight * int32_t(lines.size());

    // With DT_CALCRECT the call only measures: it changes the caller's rect, records nothing and
    // returns early.
    if (flags & DT_CALCRECT) {
        int32_t widest = 0;
        for (const QString& line : lines) widest = std::max(widest, int32_t(TextExtent(line, font).width()));
        // A word-wrapped box keeps its width unless one word is wider; otherwise the
        // box takes the width of its widest line.
        if (flags & DT_WORDBREAK && !(flags & DT_SINGLELINE))
            rect.Right = std::max(rect.Right, rect.Left + widest);
        else
            rect.Right = rect.Left + widest;
        // Three lines of height 12 from Top 100 give Bottom 136; the old Bottom is ignored.
        rect.Bottom = rect.Top + height;
        return height;
    }

    TMetaRecord r;
    r.Kind = TMetaRecordKind::FormattedText;
    r.Box = rect;
    // The text is kept as given, with its marks and line breaks, so it can only be laid out again
    // together with the flags, font and box stored here.
    r.Text = text;
    r.Flags = flags;
    r.Font = font;
    r.Brush = brush;
    sink_->push_back(std::move(r));
    return height;
}

void TRecordingSurface::StretchImage(const TRect& dest, const QImage& image)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Image;
    r.Box = dest;
    r.Image = image;  // implicitly shared
    sink_->push_back(std::move(r));
}

void TRecordingSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Metafile;
    r.Box = dest;
    // The record holds its own TMetafile object, so the caller's may be destroyed while the record
    // lives on.
    r.Nested = std::make_shared<const TMetafile>(metafile);
    sink_->push_back(std::move(r));
}

// ---- TMetafileCanvas ---------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC referenceDevice)
    : TCanvas(), metafile_(metafile), surface_(std::make_unique<TRecordingSurface>(&records_))
{
    // From here on, drawing on this canvas goes through the surface into records_, not directly
    // into the metafile.
    SetSurface(surface_.get());
    Font()->SetPixelsPerInch(referenceDevice ? GetDeviceCaps(referenceDevice, LOGPIXELSY)
                                             : Screen->PixelsPerInch());
}

TMetafileCanvas::~TMetafileCanvas()
{
    // Detached first, because surface_ is destroyed before the TCanvas base, which would otherwise
    // be left holding a dangling pointer.
    SetSurface(nullptr);
    if (!metafile_) return;
    // Only here do the records reach the metafile: it must outlive the canvas and gains nothing
    // from it until the canvas is destroyed. They are added after whatever it already holds.
    for (TMetaRecord& record : records_) metafile_->Append(std::move(record));
}
