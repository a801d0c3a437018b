// Form texts written for a preview, then mutated from fixed seeds (cut short, wrong
// types, unknown and badly nested properties, huge numbers, stray lines, flipped
// characters): a text that cannot be read raises EConvertError and changes nothing;
// one that can is read whole, and what the preview then writes reads back the same.
#include "KsPreview.h"

#include "KsHeader.h"
#include "controls/Forms.h"
#include "PreviewState.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>
#include <string>

using namespace KsPlatform;

namespace {

using Rng = std::mt19937_64;
// Uniform in 0 to n - 1, so n must be at least 1. The generator is passed by reference and each
// call advances it, so adding, removing or reordering calls changes every later mutation of the
// same seed.
int Pick(Rng& rng, int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }

// Previews whose texts are mutated.
const std::function<void(TKsPreview&)> kSources[] = {
    [](TKsPreview&) {},
    [](TKsPreview& p) {
        p.SetZoom(150);
        p.SetGutterWidth(4);
        p.SetShadowWidth(9);
        p.SetOrientation(ksLandscape);
        p.SetPagesPerSheet(ksFourPages);
        // The upper limit is raised first because MinZoom is clamped against the current MaxZoom:
        // with the default of 800 still in force, 900 would end as 800.
        p.SetMaxZoom(1200);
        p.SetMinZoom(900);
    },
    [](TKsPreview& p) {
        p.Header()->SetText(QStringLiteral("It's page {PAGE} of {NUMPAGES}"));
        p.Header()->Font()->SetSize(22);
        p.Header()->Font()->SetStyle(TFontStyles{fsBold} | fsItalic);
        p.Header()->Brush()->SetStyle(bsSolid);
        p.Footer()->SetVisible(false);
        p.Footer()->SetAlignment(taRightJustify);
        p.SetShadowColor(clRed);
    },
};

// Put in place of a value whatever the property's type, so an entry may still be valid where it
// lands: 300 can be a width but is no alignment. 257 would pass for 1 if cut to eight bits.
const char* const kBadValues[] = {"abc",        "''",       "'unterminated", "[fsBold",   "99999999999999999999",
                                  "-2147483649", "2147483648", "1e400",       "ksNothing", "[]",
                                  "{",          "$FF",      "0x10",          "NaN",       "'a' 'b'",
                                  "300",        "257",      "-1",            "#0",        "True False"};

// Whole lines that break the nesting, name odd properties or sit at the edge of a range. 65537
// would become 1 if cut to 16 bits, and 4294967296 would become 0 if cut to 32.
const char* const kStrayLines[] = {"  Unknown = 1",
                                   "  Header.Nothing.Deeper = 2",
                                   "  Header.Font.Font.Size = 3",
                                   "  Header = 1",
                                   "  .Size = 1",
                                   "  Header..Text = 'x'",
                                   "object Inner: TKsPreview",
                                   "end",
                                   "  inherited",
                                   "  GutterWidth = 2147483647",
                                   "  ShadowWidth = -2147483648",
                                   "  Header.Font.Size = 2147483647",
                                   "  Footer.Font.Height = -2147483648",
                                   "  Zoom = -2147483648",
                                   "  Orientation = 65537",
                                   "  Header.Alignment = 300",
                                   "  Copies = 4294967296",
                                   "  About = 'x'",
                                   "  PagePanel = 1",
                                   "  geometry = 1"};

QString Mutate(const QString& text, Rng& rng)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text ending in a newline after "end" splits with an empty last entry, hence three lines
    // that are not properties: 8 entries leave a body of 5, and at falls in 1 to 5.
    const int body = std::max(1, int(lines.size()) - 3);  // between the header and "end"
    const int at = 1 + Pick(rng, body);
    switch (Pick(rng, 7)) {
    case 0: return text.left(Pick(rng, int(text.size())));  // cut short
    case 1: {                                                // a wrong value
        const qsizetype eq = lines[at].indexOf(QLatin1Char('='));
        // The name and the first equals sign stay. A line without one is left alone, so the text
        // can come back unchanged.
        if (eq >= 0) lines[at] = lines[at].left(eq + 1) + QLatin1Char(' ') + QLatin1String(kBadValues[Pick(rng, int(std::size(kBadValues)))]);
        break;
    }
    case 2: lines.insert(at, QLatin1String(kStrayLines[Pick(rng, int(std::size(kStrayLines)))])); break;
    case 3: {  // a flipped character
        QString s = lines.join(QLatin1Char('\n'));
        // Codes 32 to 126, the printable ASCII characters. Overwriting a newline joins two lines,
        // and drawing the character already there changes nothing.
        if (!s.isEmpty()) s[Pick(rng, int(s.size()))] = QChar(char16_t(32 + Pick(rng, 95)));
        return s;
    }
    case 4: lines.insert(at, lines[at]); break;  // a line twice
    case 5:
        // Order matters to the reader, for example when MinZoom comes before the MaxZoom it is
        // clamped against.
        if (lines.size() > 3) lines.swapItemsAt(at, 1 + Pick(rng, body));
        break;
    default:  // several mutations at once
        // The inner call runs first and its result is mutated again. Either call may land here
        // too, so the number of mutations has no fixed limit.
        return Mutate(Mutate(text, rng), rng);
    }
    return lines.join(QLatin1Char('\n'));
}

class MutatedText : public ::testing::TestWithParam<uint64_t> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(MutatedText, RaisesAClearErrorAndChangesNothingOrReadsWhole)
{
    // One generator serves all 60 rounds, so a late round depends on the earlier ones; the trace
    // below prints the text itself so that a failure can be replayed alone.
    Rng rng(GetParam());
    int refused = 0;
    int read = 0;
    for (int round = 0; round < 60; ++round) {
        TKsPreview source;
        kSources[size_t(Pick(rng, int(std::size(kSources))))](source);
        const QString text = Mutate(WriteComponent(&source, QStringLiteral("Preview")), rng);
        SCOPED_TRACE("seed " + std::to_string(GetParam()) + " round " + std::to_string(round) + ":\n" + text.toStdString());

        TKsPreview target;
        target.SetBounds(0, 0, 300, 300);
        target.show();
        ProcessEvents();
        // Taken after the events of showing are handled, so that a later difference comes from the
        // read.
        const PreviewState before = CaptureState(target);
        try {
            ReadComponent(text, &target);
            // Reached only when the read did not throw.
            ++read;
        } catch (const EConvertError& e) {
            ++refused;
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("Error reading")) || e.Message().contains(QLatin1String("line")) ||
                        e.Message().contains(QLatin1String("expected")))
                << e.Message().toStdString();
            const PreviewState after = CaptureState(target);
            EXPECT_EQ(before, after) << DescribeDifference(before, after);
            continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised something other than EConvertError: " << e.what();
            continue;
        }
        // Read whole: what the preview writes now reads back to the same text.
        const QString written = WriteComponent(&target, QStringLiteral("Preview"));
        TKsPreview copy;
        // A failure here ends the test for this seed, skipping the remaining rounds and the counts
        // at the end.
        ASSERT_NO_THROW(ReadComponent(written, &copy)) << written.toStdString();
        // Compared with the preview's own output, not the mutated text, which may hold repeated or
        // clamped values.
        EXPECT_EQ(WriteComponent(&copy, QStringLiteral("Preview")), written);
        // Outside the try block, so an exception while painting the accepted values fails the
        // test.
        target.PagePaintBox()->PaintNow();
    }
    // Both outcomes occur, so neither side of the check goes untried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

// Each seed is a test of its own, named Seed11 and so on, and must meet both outcomes within its
// own 60 rounds.
INSTANTIATE_TEST_SUITE_P(Seeds, MutatedText, ::testing::Values(11, 12, 13, 14),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
