#include "graphics/private/TextLayout.h"

#include "base/GuiThread.h"
#include "graphics/Canvas.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace KsPlatform {

namespace KsText {
namespace {

constexpr int kDefaultPixelSize = 12;
// No font is asked for a pixel size above this (far beyond any sheet at any zoom).
constexpr int kMaxPixelSize = 1 << 22;

// Characters handed to the font's advance measurement, for tests of the layout's cost.
int64_t measuredCharacters = 0;

QFont BaseFont(const TFontData& data)
{
    QFont font(ResolveFontFamily(data.Name));
    font.setBold(data.Style.testFlag(fsBold));
    font.setItalic(data.Style.testFlag(fsItalic));
    font.setUnderline(data.Style.testFlag(fsUnderline));
    font.setStrikeOut(data.Style.testFlag(fsStrikeOut));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    if (data.Pitch == fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

int CellAt(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    QFontMetrics m(font);
    return m.ascent() + m.descent();
}

// The largest pixel size whose cell (ascent + descent) is not above the wanted cell.
// Cells grow linearly with the size, so the answer lies near the size scaled from a
// measured reference; it is searched within [1, 2 x that estimate + 2] by bisection.
// Far above the sizes fonts are made for, Qt's metrics stop growing (or shrink), so a
// search that followed the metrics alone might never end: the range bounds it.
int PixelSizeForCell(const QFont& font, int cell)
{
    KsPlatform::AssertGuiThread("PixelSizeForCell");  // the cache is the GUI thread's
    static QHash<QString, int> cache;
    const QString key = font.key() + QLatin1Char('/') + QString::number(cell);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();

    QFont probe = font;
    probe.setPixelSize(256);
    QFontMetricsF m(probe);
    const qreal ratio = std::max<qreal>((m.ascent() + m.descent()) / 256.0, 0.01);
    const int64_t estimate = std::clamp<int64_t>(int64_t(std::floor(cell / ratio)), 1, kMaxPixelSize);
    int size = int(estimate);
    // The usual case: the estimate is the answer.
    const bool fits = size == 1 || CellAt(font, size) <= cell;
    if (!fits || (size < kMaxPixelSize && CellAt(font, size + 1) <= cell)) {
        // Bisection with CellAt(lo) <= cell (or lo == 1) and CellAt(hi) > cell (or hi
        // the end of the range): at most log2 of the range steps.
        int lo = 1;
        int hi = int(std::min<int64_t>(2 * estimate + 2, kMaxPixelSize));
        if (fits) lo = size; else hi = size;
        if (fits && CellAt(font, hi) <= cell) {
            lo = hi;
        } else {
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                if (CellAt(font, mid) <= cell) lo = mid; else hi = mid;
            }
        }
        size = lo;
    }
    cache.insert(key, size);
    return size;
}

// Prefix processing: "&x" underlines x, "&&" is one '&'. A lone '&' at the end stays.
QString StripPrefixes(const QString& text, std::vector<int>* underlined)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text.at(i) != QLatin1Char('&')) underlined->push_back(int(out.size()));
            out.append(text.at(i));
        } else {
            out.append(c);
        }
    }
    return out;
}

struct TParagraph {
    QString Text;
    qsizetype Offset = 0;  // index of its first character in the prefix-free text
};

std::vector<TParagraph> SplitParagraphs(const QString& text, bool singleLine)
{
    std::vector<TParagraph> result;
    if (singleLine) {
        QString line = text;
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        result.push_back({line, 0});
        return result;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size()) {
            result.push_back({text.mid(start), start});
            break;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result.push_back({text.mid(start, i - start), start});
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    return result;
}

// Whole pixels of an advance, halves up (as qRound), kept within 32 bits.
int RoundAdvance(qreal advance)
{
    const qreal r = std::floor(advance + 0.5);
    return int(std::clamp<qreal>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The width of a line built piece by piece. Each piece is measured once and the exact
// advances are added up (they are additive: hinting and kerning are off); with tab
// expansion a tab moves to the next stop after the whole pixels of the text before it.
class TRunningWidth {
public:
    TRunningWidth(const TTextMetrics& metrics, int tabWidth) : metrics_(&metrics), tabWidth_(tabWidth) {}

    void Append(QStringView piece)
    {
        if (tabWidth_ == 0) {
            advance_ += metrics_->AdvanceF(piece);
            return;
        }
        qsizetype start = 0;
        for (qsizetype i = 0; i <= piece.size(); ++i) {
            if (i < piece.size() && piece.at(i) != QLatin1Char('\t')) continue;
            advance_ += metrics_->AdvanceF(piece.mid(start, i - start));
            if (i < piece.size()) {
                const int64_t x = tabStart_ + RoundAdvance(advance_);
                tabStart_ = (x / tabWidth_ + 1) * tabWidth_;
                advance_ = 0;
            }
            start = i + 1;
        }
    }
    int64_t Width() const { return tabStart_ + RoundAdvance(advance_); }

private:
    const TTextMetrics* metrics_;
    int tabWidth_;
    int64_t tabStart_ = 0;  // where the text after the last tab starts
    qreal advance_ = 0;     // of the text after the last tab
};

// Measures and splits lines with or without tab expansion.
class TLineMeasure {
public:
    TLineMeasure(const TTextMetrics& metrics, bool expandTabs)
        : metrics_(metrics), tabWidth_(expandTabs ? std::max(1, 8 * metrics.AverageCharWidth()) : 0)
    {
    }

    TRunningWidth Start() const { return TRunningWidth(metrics_, tabWidth_); }

    // Width of the line from x; fills the runs (pieces between tabs) when asked.
    int Layout(const QString& line, int32_t x0, std::vector<TTextLines::Run>* runs) const
    {
        if (tabWidth_ == 0) {
            if (runs) runs->push_back({x0, line});
            return metrics_.Advance(line);
        }
        int x = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line.at(i) != QLatin1Char('\t')) continue;
            const QString piece = line.mid(start, i - start);
            if (runs && !piece.isEmpty()) runs->push_back({int32_t(x0 + int64_t(x)), piece});
            x += metrics_.Advance(piece);
            if (i < line.size()) x = (x / tabWidth_ + 1) * tabWidth_;
            start = i + 1;
        }
        return x;
    }

private:
    const TTextMetrics& metrics_;
    int tabWidth_;
};

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Greedy word break of one paragraph. Each entry is (start, length) in the paragraph.
// The blanks at a break belong to neither line; a word wider than the width stays whole.
// A line grows by its next blanks and word, measured alone and added to its width; a
// word that does not fit is measured again as the start of the next line.
std::vector<std::pair<qsizetype, qsizetype>> BreakParagraph(const QString& p, int64_t width,
                                                            const TLineMeasure& measure)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    const QStringView text(p);
    const qsizetype n = p.size();
    qsizetype start = 0;
    bool first = true;
    while (true) {
        if (!first)
            while (start < n && IsBlank(p.at(start))) ++start;
        first = false;
        // The first word is always taken (with the leading blanks of the paragraph).
        qsizetype end = start;
        while (end < n && IsBlank(p.at(end))) ++end;
        while (end < n && !IsBlank(p.at(end))) ++end;
        TRunningWidth line = measure.Start();
        line.Append(text.mid(start, end - start));
        while (true) {
            qsizetype next = end;
            while (next < n && IsBlank(p.at(next))) ++next;
            if (next >= n) break;
            qsizetype wordEnd = next;
            while (wordEnd < n && !IsBlank(p.at(wordEnd))) ++wordEnd;
            TRunningWidth longer = line;
            longer.Append(text.mid(end, wordEnd - end));
            if (longer.Width() > width) break;
            line = longer;
            end = wordEnd;
        }
        lines.emplace_back(start, end - start);
        if (end >= n) break;
        start = end;
        qsizetype probe = start;
        while (probe < n && IsBlank(p.at(probe))) ++probe;
        if (probe >= n) break;  // only blanks left: they vanish at the break
    }
    return lines;
}

}  // namespace

QFont MakeFont(const TFontData& data)
{
    QFont font = BaseFont(data);
    if (data.Height < 0)
        font.setPixelSize(int(std::min<int64_t>(-int64_t(data.Height), kMaxPixelSize)));
    else if (data.Height > 0)
        font.setPixelSize(PixelSizeForCell(font, data.Height));
    else
        font.setPixelSize(kDefaultPixelSize);
    return font;
}

TTextMetrics::TTextMetrics(const TFontData& data) : font_(MakeFont(data)), metrics_(font_), metricsF_(font_)
{
    ascent_ = metrics_.ascent();
    descent_ = metrics_.descent();
}

namespace {

// The last fonts' metrics, most recent first, keyed by everything but the colour. A
// child of the application, so no Qt font outlives it.
class TMetricsCache : public QObject {
public:
    explicit TMetricsCache(QObject* application) : QObject(application) {}

    std::shared_ptr<const TTextMetrics> Get(const TFontData& font)
    {
        TFontData key = font;
        key.Color = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) {
                if (i > 0) std::swap(entries_[i], entries_[0]);
                return entries_[0].second;
            }
        }
        auto metrics = std::make_shared<const TTextMetrics>(font);
        if (entries_.size() == kEntries) entries_.pop_back();
        entries_.insert(entries_.begin(), {key, metrics});
        return metrics;
    }

private:
    static constexpr size_t kEntries = 8;
    std::vector<std::pair<TFontData, std::shared_ptr<const TTextMetrics>>> entries_;
};

QPointer<TMetricsCache> metricsCache;

}  // namespace

std::shared_ptr<const TTextMetrics> MetricsOf(const TFontData& font)
{
    KsPlatform::AssertGuiThread("MetricsOf");  // the cache is the GUI thread's
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return std::make_shared<const TTextMetrics>(font);
    if (!metricsCache) metricsCache = new TMetricsCache(application);
    return metricsCache->Get(font);
}

int TTextMetrics::Advance(const QString& text) const
{
    if (text.isEmpty()) return 0;
    measuredCharacters += text.size();
    return RoundAdvance(metricsF_.horizontalAdvance(SingleLineText(text)));
}

qreal TTextMetrics::AdvanceF(QStringView text) const
{
    if (text.isEmpty()) return 0;
    measuredCharacters += text.size();
    return metricsF_.horizontalAdvance(text.toString());
}

int64_t MeasuredCharacters() { return measuredCharacters; }

int TTextMetrics::UnderlinePos() const { return std::max(1, metrics_.underlinePos()); }

int TTextMetrics::LineWidth() const { return std::max(1, metrics_.lineWidth()); }

QString SingleLineText(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return result;
}

QSize MeasureText(const QString& text, const TFontData& font)
{
    const std::shared_ptr<const TTextMetrics> metrics = MetricsOf(font);
    return QSize(metrics->Advance(text), metrics->CellHeight());
}

int32_t LayoutFormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                            TTextLines* layout)
{
    const std::shared_ptr<const TTextMetrics> shared = MetricsOf(font);
    const TTextMetrics& metrics = *shared;
    const int lineHeight = metrics.CellHeight();
    const bool expandTabs = flags & DT_EXPANDTABS;
    const bool singleLine = flags & DT_SINGLELINE;
    const bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
    const int64_t boxWidth = int64_t(rect.Right) - rect.Left;
    TLineMeasure measure(metrics, expandTabs);

    std::vector<int> underlined;  // ascending positions in the prefix-free text
    QString plain = (flags & DT_NOPREFIX) ? text : StripPrefixes(text, &underlined);
    if (!expandTabs) plain.replace(QLatin1Char('\t'), QLatin1Char(' '));

    struct TPiece {
        QString Text;
        int Width = 0;
        std::vector<TTextLines::Run> Runs;  // x relative to the line's left
        std::vector<std::pair<int, int>> Underlines;  // left, right relative to the line's left
    };
    std::vector<TPiece> pieces;
    size_t nextUnderline = 0;
    if (!plain.isEmpty()) {
        for (const TParagraph& paragraph : SplitParagraphs(plain, singleLine)) {
            std::vector<std::pair<qsizetype, qsizetype>> breaks;
            if (wordBreak)
                breaks = BreakParagraph(paragraph.Text, boxWidth, measure);
            else
                breaks.emplace_back(0, paragraph.Text.size());
            for (auto [start, length] : breaks) {
                TPiece piece;
                piece.Text = paragraph.Text.mid(start, length);
                piece.Width = measure.Layout(piece.Text, 0, &piece.Runs);
                const qsizetype first = paragraph.Offset + start;
                // Underlines of this line: measured along the line from one to the next.
                while (nextUnderline < underlined.size() && underlined[nextUnderline] < first) ++nextUnderline;
                TRunningWidth along = measure.Start();
                qsizetype measured = 0;
                for (size_t u = nextUnderline; u < underlined.size() && underlined[u] < first + length; ++u) {
                    const qsizetype at = underlined[u] - first;
                    along.Append(QStringView(piece.Text).mid(measured, at - measured));
                    const int64_t x0 = along.Width();
                    along.Append(QStringView(piece.Text).mid(at, 1));
                    measured = at + 1;
                    piece.Underlines.emplace_back(int(x0), int(along.Width()));
                }
                pieces.push_back(std::move(piece));
            }
        }
    }

    const int64_t textHeight64 = int64_t(pieces.size()) * lineHeight;
    const int32_t textHeight = int32_t(std::min<int64_t>(textHeight64, std::numeric_limits<int32_t>::max()));
    int64_t top = rect.Top;
    if (singleLine && (flags & DT_BOTTOM))
        top = int64_t(rect.Bottom) - textHeight64;
    else if (singleLine && (flags & DT_VCENTER))
        top = rect.Top + (int64_t(rect.Bottom) - rect.Top - textHeight64) / 2;

    auto at32 = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    int widest = 0;
    if (layout) {
        layout->Box = rect;
        layout->Flags = flags;
        layout->Source = text;
        layout->Lines.clear();
        layout->Lines.reserve(pieces.size());
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        TPiece& piece = pieces[i];
        widest = std::max(widest, piece.Width);
        if (!layout) continue;
        int64_t x = rect.Left;
        if (flags & DT_CENTER)
            x = rect.Left + (boxWidth - piece.Width) / 2;
        else if (flags & DT_RIGHT)
            x = int64_t(rect.Right) - piece.Width;
        const int64_t y = top + int64_t(i) * lineHeight;
        TTextLines::Line line;
        line.Cell = Rect(at32(x), at32(y), at32(x + piece.Width), at32(y + lineHeight));
        line.Baseline = at32(y + metrics.Ascent());
        for (TTextLines::Run& run : piece.Runs) line.Runs.push_back({at32(x + run.X), std::move(run.Text)});
        const int64_t underlineTop = y + metrics.Ascent() + metrics.UnderlinePos();
        for (auto [left, right] : piece.Underlines)
            line.Underlines.push_back(
                Rect(at32(x + left), at32(underlineTop), at32(x + right), at32(underlineTop + metrics.LineWidth())));
        layout->Lines.push_back(std::move(line));
    }

    if (flags & DT_CALCRECT) {
        rect.Right = at32(int64_t(rect.Left) + widest);
        rect.Bottom = at32(int64_t(rect.Top) + textHeight64);
    }
    if (singleLine && (flags & (DT_BOTTOM | DT_VCENTER)) && !(flags & DT_CALCRECT))
        return at32(top - rect.Top + textHeight64);
    return textHeight;
}

}  // namespace KsText

}  // namespace KsPlatform
