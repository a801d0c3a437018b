#include "graphics/private/TextLayout.h"

#include "graphics/Canvas.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace KsPlatform {

namespace KsText {
namespace {

constexpr int kDefaultPixelSize = 12;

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
int PixelSizeForCell(const QFont& font, int cell)
{
    static QHash<QString, int> cache;
    const QString key = font.key() + QLatin1Char('/') + QString::number(cell);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();

    QFont probe = font;
    probe.setPixelSize(256);
    QFontMetricsF m(probe);
    const qreal ratio = std::max<qreal>((m.ascent() + m.descent()) / 256.0, 0.01);
    int size = std::max(1, int(std::floor(cell / ratio)));
    while (size > 1 && CellAt(font, size) > cell) --size;
    while (CellAt(font, size + 1) <= cell) ++size;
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

// Measures and splits lines with or without tab expansion.
class TLineMeasure {
public:
    TLineMeasure(const TTextMetrics& metrics, bool expandTabs)
        : metrics_(metrics), tabWidth_(expandTabs ? std::max(1, 8 * metrics.AverageCharWidth()) : 0)
    {
    }

    int Width(const QString& line) const { return Layout(line, nullptr); }

    // Width of the line; fills the runs (pieces between tabs) when asked.
    int Layout(const QString& line, std::vector<TTextLine::Run>* runs) const
    {
        if (tabWidth_ == 0) {
            if (runs) runs->push_back({0, line});
            return metrics_.Advance(line);
        }
        int x = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line.at(i) != QLatin1Char('\t')) continue;
            const QString piece = line.mid(start, i - start);
            if (runs && !piece.isEmpty()) runs->push_back({x, piece});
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
std::vector<std::pair<qsizetype, qsizetype>> BreakParagraph(const QString& p, int width,
                                                            const TLineMeasure& measure)
{
    std::vector<std::pair<qsizetype, qsizetype>> lines;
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
        while (true) {
            qsizetype next = end;
            while (next < n && IsBlank(p.at(next))) ++next;
            if (next >= n) break;
            qsizetype wordEnd = next;
            while (wordEnd < n && !IsBlank(p.at(wordEnd))) ++wordEnd;
            if (measure.Width(p.mid(start, wordEnd - start)) > width) break;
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
        font.setPixelSize(-data.Height);
    else if (data.Height > 0)
        font.setPixelSize(PixelSizeForCell(font, data.Height));
    else
        font.setPixelSize(kDefaultPixelSize);
    return font;
}

TTextMetrics::TTextMetrics(const TFontData& data) : font_(MakeFont(data)), metrics_(font_)
{
    ascent_ = metrics_.ascent();
    descent_ = metrics_.descent();
}

int TTextMetrics::Advance(const QString& text) const
{
    if (text.isEmpty()) return 0;
    return qRound(QFontMetricsF(font_).horizontalAdvance(SingleLineText(text)));
}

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
    TTextMetrics metrics(font);
    return QSize(metrics.Advance(text), metrics.CellHeight());
}

int32_t LayoutFormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                            TTextLayout* layout)
{
    TTextMetrics metrics(font);
    const int lineHeight = metrics.CellHeight();
    const bool expandTabs = flags & DT_EXPANDTABS;
    const bool singleLine = flags & DT_SINGLELINE;
    const bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
    TLineMeasure measure(metrics, expandTabs);

    std::vector<int> underlined;
    QString plain = (flags & DT_NOPREFIX) ? text : StripPrefixes(text, &underlined);
    if (!expandTabs) plain.replace(QLatin1Char('\t'), QLatin1Char(' '));

    std::vector<TTextLine> lines;
    if (!plain.isEmpty()) {
        for (const TParagraph& paragraph : SplitParagraphs(plain, singleLine)) {
            std::vector<std::pair<qsizetype, qsizetype>> pieces;
            if (wordBreak)
                pieces = BreakParagraph(paragraph.Text, rect.Width(), measure);
            else
                pieces.emplace_back(0, paragraph.Text.size());
            for (auto [start, length] : pieces) {
                TTextLine line;
                const QString s = paragraph.Text.mid(start, length);
                line.Width = measure.Layout(s, &line.Runs);
                const qsizetype first = paragraph.Offset + start;
                for (int u : underlined) {
                    if (u < first || u >= first + length) continue;
                    const qsizetype at = u - first;
                    const int x0 = measure.Width(s.left(at));
                    const int x1 = measure.Width(s.left(at + 1));
                    line.Underlines.push_back({x0, x1 - x0});
                }
                lines.push_back(std::move(line));
            }
        }
    }

    const int textHeight = int(lines.size()) * lineHeight;
    int top = rect.Top;
    if (singleLine && (flags & DT_BOTTOM))
        top = rect.Bottom - textHeight;
    else if (singleLine && (flags & DT_VCENTER))
        top = rect.Top + (rect.Height() - textHeight) / 2;

    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        TTextLine& line = lines[i];
        widest = std::max(widest, line.Width);
        if (flags & DT_CENTER)
            line.X = rect.Left + (rect.Width() - line.Width) / 2;
        else if (flags & DT_RIGHT)
            line.X = rect.Right - line.Width;
        else
            line.X = rect.Left;
        line.Y = top + int(i) * lineHeight;
    }

    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + textHeight;
    }
    if (layout) {
        layout->Lines = std::move(lines);
        layout->Ascent = metrics.Ascent();
        layout->LineHeight = lineHeight;
    }
    if (singleLine && (flags & (DT_BOTTOM | DT_VCENTER)) && !(flags & DT_CALCRECT))
        return top - rect.Top + textHeight;
    return textHeight;
}

}  // namespace KsText

}  // namespace KsPlatform
