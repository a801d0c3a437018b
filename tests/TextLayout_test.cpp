// Text measurement and formatted-text layout at the extremes: fonts far larger than a
// font engine is made for, and paragraphs of a hundred thousand characters.
#include "KsPreview.h"

#include "graphics/Canvas.h"
#include "graphics/private/TextLayout.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QString>

using namespace KsPlatform;

namespace {

TFontData TimesAt(int32_t height)
{
    TFontData font;
    font.Name = QStringLiteral("Times New Roman");
    font.Height = height;
    return font;
}

// A positive height asks for the largest pixel size whose cell fits. Far above the
// sizes fonts are made for, the font engine's metrics stop growing; the search for
// that size must still end, with a size whose cell is not above the one asked for.
TEST(TextCell, AHugeCellHeightIsFoundWithoutFollowingTheMetricsForever)
{
    for (const int32_t cell : {20'000, 20'833, 30'000, 100'000, 5'000'000}) {
        SCOPED_TRACE(cell);
        const KsText::TTextMetrics metrics(TimesAt(cell));
        EXPECT_GE(metrics.Font().pixelSize(), 1);
        EXPECT_LE(metrics.CellHeight(), cell);
    }
}

// The kept metrics of recent fonts: each font measures as a font made afresh for it,
// whatever was asked in between and however many fonts came and went; the colour is
// the only setting they share across.
TEST(FontMetricsKept, EveryFontMeasuresAsItsOwnAcrossEvictions)
{
    const QString text = QStringLiteral("Wide WWW and narrow iii");
    struct Variant {
        const char* name;
        void (*change)(TFontData&);
    };
    const std::vector<Variant> variants{
        {"as it is", [](TFontData&) {}},
        {"bold", [](TFontData& f) { f.Style = TFontStyles(fsBold); }},
        {"italic", [](TFontData& f) { f.Style = TFontStyles(fsItalic); }},
        {"fixed pitch", [](TFontData& f) { f.Pitch = fpFixed; }},
        {"another face", [](TFontData& f) { f.Name = QStringLiteral("Arial"); }},
        {"a cell height", [](TFontData& f) { f.Height = 40; }},
        {"a larger em", [](TFontData& f) { f.Height = -53; }},
    };
    for (int round = 0; round < 3; ++round) {
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            TFontData font = TimesAt(-40);
            v.change(font);
            const KsText::TTextMetrics fresh(font);
            const std::shared_ptr<const KsText::TTextMetrics> kept = KsText::MetricsOf(font);
            EXPECT_EQ(kept->Font(), fresh.Font());
            EXPECT_EQ(kept->Advance(text), fresh.Advance(text));
            EXPECT_EQ(kept->CellHeight(), fresh.CellHeight());
            EXPECT_EQ(KsText::MeasureText(text, font), QSize(fresh.Advance(text), fresh.CellHeight()));
            font.Color = clRed;
            EXPECT_EQ(KsText::MetricsOf(font), kept) << "the colour does not measure";
        }
        // More fonts than are kept push the ones above out before the next round.
        for (int32_t h = -10; h > -20; --h) KsText::MetricsOf(TimesAt(h));
    }
    // Bold and regular differ: the fonts were not mixed up.
    TFontData bold = TimesAt(-40);
    bold.Style = TFontStyles(fsBold);
    EXPECT_GT(KsText::MeasureText(text, bold).width(), KsText::MeasureText(text, TimesAt(-40)).width());
}

TEST(TextCell, OrdinaryCellsGetTheLargestFittingSize)
{
    for (const int32_t cell : {7, 12, 16, 100, 117, 1000, 4000}) {
        SCOPED_TRACE(cell);
        const KsText::TTextMetrics metrics(TimesAt(cell));
        const int size = metrics.Font().pixelSize();
        EXPECT_LE(metrics.CellHeight(), cell);
        // One pixel more would not fit.
        TFontData larger = TimesAt(-(size + 1));
        EXPECT_GT(KsText::TTextMetrics(larger).CellHeight(), cell);
    }
}

// The preview reaches the same search from a negative point size (a cell height).
TEST(TextCell, TextOutWithAHugeNegativeFontSizeIsRecordedAndRendered)
{
    RecordingPrinterScope printer;
    TKsPreview preview;
    preview.CanvasFont()->SetSize(-2500);
    preview.TextOut(10, 10, QStringLiteral("Hg"), ksPixels, true);
    ASSERT_EQ(preview.Commands().size(), 1u);
    const auto texts = RecordsOf(*preview.CurrentMetafile(), TMetaRecordKind::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_GT(texts.front()->Font.Height, 20'000);
}

// A form text that asks for a band font far taller than fonts are made for reads, and
// the page renders with it (the band's text measured in that font).
TEST(TextCell, AFormTextWithAHugeBandFontHeightReads)
{
    RecordingPrinterScope printer;
    for (const int32_t height : {30'000, 2'000'000}) {
        SCOPED_TRACE(height);
        TKsPreview preview;
        ReadComponent(QStringLiteral("object P: TKsPreview\n  Header.Text = 'Hg'\n  Header.Font.Height = %1\nend")
                          .arg(height),
                      &preview);
        EXPECT_EQ(preview.Header()->Font()->Height(), height);
        preview.RenderPage(false);
        const auto texts = RecordsOf(*preview.CurrentMetafile(), TMetaRecordKind::Text);
        ASSERT_FALSE(texts.empty());
        EXPECT_GT(texts.front()->Font.Height, 20'000);
    }
}

QString Words(qsizetype length)
{
    const QString word = QStringLiteral("lorem ipsum dolor sit amet ");
    QString text;
    while (text.size() < length) text += word;
    text.truncate(length);
    return text;
}

// Breaking a paragraph measures each character a bounded number of times, however
// long the lines are: the count grows with the text, not with its square.
TEST(TextLayoutCost, BreakingMeasuresEachCharacterAFewTimes)
{
    const TFontData font = TimesAt(-50);
    struct Case {
        const char* name;
        qsizetype length;
        int32_t width;
    };
    for (const Case& c : {Case{"narrow box", 20'000, 2'000}, Case{"box as wide as the text", 100'000, 100'000},
                          Case{"very wide box", 100'000, 10'000'000}}) {
        SCOPED_TRACE(c.name);
        const QString text = Words(c.length);
        TRect box = Rect(0, 0, c.width, 1'000'000);
        TTextLines lines;
        const int64_t before = KsText::MeasuredCharacters();
        KsText::LayoutFormattedText(text, box, DT_WORDBREAK, font, &lines);
        const int64_t measured = KsText::MeasuredCharacters() - before;
        EXPECT_LE(measured, 4 * c.length);
        ASSERT_FALSE(lines.Lines.empty());
        // Every character but the blanks at the breaks is on a line.
        qsizetype shown = 0;
        for (const auto& line : lines.Lines)
            for (const auto& run : line.Runs) shown += run.Text.size();
        EXPECT_GE(shown, c.length - qsizetype(lines.Lines.size()));
        EXPECT_LE(shown, c.length);
    }
}

// Underlined characters are measured along their line once, not from its start each.
TEST(TextLayoutCost, ManyUnderlinesMeasureTheLineOnce)
{
    QString text;
    for (int i = 0; i < 20'000; ++i) text += QStringLiteral("&a");
    TRect box = Rect(0, 0, 10'000'000, 100'000);
    TTextLines lines;
    const int64_t before = KsText::MeasuredCharacters();
    KsText::LayoutFormattedText(text, box, DT_WORDBREAK, TimesAt(-50), &lines);
    EXPECT_LE(KsText::MeasuredCharacters() - before, 4 * 20'000);
    ASSERT_EQ(lines.Lines.size(), 1u);
    ASSERT_EQ(lines.Lines[0].Underlines.size(), 20'000u);
    // The underlines follow each other without gaps or overlaps.
    for (size_t i = 1; i < lines.Lines[0].Underlines.size(); ++i)
        EXPECT_EQ(lines.Lines[0].Underlines[i].Left, lines.Lines[0].Underlines[i - 1].Right);
}

// Widths added up word by word break where measuring the whole line would.
TEST(TextLayoutCost, BreaksAreThoseOfTheWholeLineMeasured)
{
    const TFontData font = TimesAt(-100);
    const KsText::TTextMetrics metrics(font);
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog. Pack my box with five dozen "
                                        "liquor jugs. Sphinx of black quartz, judge my vow.");
    for (int32_t width = 400; width <= 4000; width += 137) {
        SCOPED_TRACE(width);
        TRect box = Rect(0, 0, width, 10'000);
        TTextLines lines;
        KsText::LayoutFormattedText(text, box, DT_WORDBREAK, font, &lines);
        for (const auto& line : lines.Lines) {
            ASSERT_EQ(line.Runs.size(), 1u);
            const QString& s = line.Runs[0].Text;
            EXPECT_EQ(line.Cell.Width(), metrics.Advance(s));
            // A line holds more than one word only if it fits.
            if (s.contains(QLatin1Char(' '))) {
                EXPECT_LE(metrics.Advance(s), width) << s.toStdString();
            }
        }
        // The first word of each following line would not have fitted on the line before.
        for (size_t i = 1; i < lines.Lines.size(); ++i) {
            const QString before = lines.Lines[i - 1].Runs[0].Text;
            const QString next = lines.Lines[i].Runs[0].Text.section(QLatin1Char(' '), 0, 0);
            EXPECT_GT(metrics.Advance(before + QLatin1Char(' ') + next), width) << before.toStdString();
        }
    }
}

// The kept metrics are those of the font asked for: through hits, misses and the
// eviction of states used long ago, each state measures as a font built afresh does,
// and states that differ only in their colour share one entry.
TEST(KeptMetrics, EachFontStateMeasuresAsAFreshFontThroughHitsMissesAndEvictions)
{
    const QString text = QStringLiteral("Measured text, WAVY jumps 0123");
    std::vector<TFontData> states;
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
        for (const int32_t height : {-9, -13, 17, -40})
            for (const bool bold : {false, true}) {
                TFontData f;
                f.Name = QString::fromLatin1(name);
                f.Height = height;
                if (bold) f.Style = TFontStyles(fsBold);
                states.push_back(f);
            }
    ASSERT_GT(states.size(), 16u);  // more states than are kept
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < states.size(); i += (round == 1 ? 3 : 1)) {
            TFontData asked = states[i];
            asked.Color = round == 2 ? clRed : clBlack;
            SCOPED_TRACE(testing::Message() << asked.Name.toStdString() << " " << asked.Height << " bold "
                                            << asked.Style.testFlag(fsBold) << " round " << round);
            const KsText::TTextMetrics fresh(asked);
            const std::shared_ptr<const KsText::TTextMetrics> kept = KsText::MetricsOf(asked);
            EXPECT_EQ(kept->Advance(text), fresh.Advance(text));
            EXPECT_EQ(kept->Ascent(), fresh.Ascent());
            EXPECT_EQ(kept->Descent(), fresh.Descent());
            EXPECT_EQ(kept->Font(), fresh.Font());
            EXPECT_EQ(KsText::MeasureText(text, asked), QSize(fresh.Advance(text), fresh.CellHeight()));
        }
}

}  // namespace
