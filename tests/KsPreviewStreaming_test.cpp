// A preview's form text: values the setters or the enumerations cannot take are refused
// as a whole before anything is applied, and what the writer writes reads back to the
// same published state.
#include "KsPreview.h"

#include "KsHeader.h"
#include "controls/Forms.h"
#include "PreviewState.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KsPlatform;

namespace {

struct RefusedCase {
    const char* name;
    const char* lines;     // assignments between the header and "end"
    const char* property;  // named in the error
};

// Every text starts with lines that would be accepted, so that a reader applying line
// by line would have changed the preview before it met the bad one.
const RefusedCase kRefused[] = {
    {"OrientationNumberOfNoValue", "  Orientation = 7\n", "Preview.Orientation"},
    {"OrientationNumberPastEightBits", "  Orientation = 257\n", "Preview.Orientation"},
    {"OrientationNegativeNumber", "  Orientation = -1\n", "Preview.Orientation"},
    {"PagesPerSheetNumberOfNoValue", "  PagesPerSheet = 300\n", "Preview.PagesPerSheet"},
    {"PagesPerSheetThree", "  PagesPerSheet = 3\n", "Preview.PagesPerSheet"},
    {"BandAlignmentPastEightBits", "  Header.Alignment = 300\n", "Preview.Header.Alignment"},
    {"BandBrushStyleNumberOfNoValue", "  Footer.Brush.Style = 99\n", "Preview.Footer.Brush.Style"},
    {"BandFontSizeItsSetterRefuses", "  Header.Font.Size = 2000000000\n", "Preview.Header.Font.Size"},
    {"BandFontHeightItsSetterRefuses", "  Footer.Font.Height = -2147483648\n", "Preview.Footer.Font.Height"},
    {"GutterWhosePanelLeaves32Bits", "  GutterWidth = 2147483647\n", "Preview.GutterWidth"},
    {"ShadowWhosePanelLeaves32Bits", "  ShadowWidth = 2147483600\n", "Preview.ShadowWidth"},
};

class RefusedText : public ::testing::TestWithParam<RefusedCase> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(RefusedText, RaisesNamingThePropertyAndAppliesNothing)
{
    const RefusedCase& c = GetParam();
    TKsPreview p;
    p.SetBounds(0, 0, 400, 400);
    p.show();
    ProcessEvents();
    const QString text = QStringLiteral("object Preview: TKsPreview\n"
                                        "  GutterWidth = 31\n"
                                        "  Header.Text = 'read first'\n"
                                        "  Orientation = ksLandscape\n"
                                        "  ZoomIncrement = 7\n") +
                         QLatin1String(c.lines) + QStringLiteral("  ShadowColor = 255\nend\n");
    const PreviewState before = CaptureState(p);
    EventCounter events(p);
    try {
        ReadComponent(text, &p);
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String(c.property))) << e.Message().toStdString();
    }
    const PreviewState after = CaptureState(p);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
    EXPECT_EQ(events.Total(), 0) << events.Describe();
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedText, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewStreaming, EnumerationsReadByNameOrByTheNumberOfANamedValue)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    ReadComponent(QStringLiteral("object Preview: TKsPreview\n  Orientation = 0\n  PagesPerSheet = 2\n"
                                 "  Header.Alignment = taCenter\nend\n"),
                  &p);
    EXPECT_EQ(p.Orientation(), ksLandscape);
    EXPECT_EQ(p.PagesPerSheet(), ksFourPages);
    EXPECT_EQ(p.Header()->Alignment(), taCenter);
    // Written back by name.
    const QString written = WriteComponent(&p, QStringLiteral("Preview"));
    EXPECT_TRUE(written.contains(QLatin1String("Orientation = ksLandscape"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("PagesPerSheet = ksFourPages"))) << written.toStdString();
}

struct RoundTripCase {
    const char* name;
    std::function<void(TKsPreview&)> setUp;
};

const RoundTripCase kRoundTrips[] = {
    {"MinZoomAboveTheDefaultMaxZoomThenMaxZoomBelowIt",
     [](TKsPreview& p) {
         p.SetMinZoom(801);
         p.SetMaxZoom(50);
     }},
    {"LimitsAboveTheDefaultMaxZoom",
     [](TKsPreview& p) {
         p.SetMaxZoom(1000);
         p.SetMinZoom(900);
     }},
    {"MinZoomRaisedAboveTheCurrentZoom", [](TKsPreview& p) { p.SetMinZoom(400); }},
    {"MaxZoomLoweredBelowTheCurrentZoom",
     [](TKsPreview& p) {
         p.SetZoom(300);
         p.SetMaxZoom(120);
     }},
    {"SolidBandBrushes",
     [](TKsPreview& p) {
         p.Header()->Brush()->SetStyle(bsSolid);
         p.Header()->Brush()->SetColor(clRed);
         p.Footer()->Brush()->SetStyle(bsSolid);
     }},
    {"BandsAndLayout",
     [](TKsPreview& p) {
         p.SetOrientation(ksLandscape);
         p.SetGutterWidth(0);
         p.SetShadowWidth(-5);
         p.SetPagesPerSheet(ksTwoPages);
         p.Header()->SetAlignment(taRightJustify);
         p.Header()->Font()->SetSize(30);
         p.Footer()->SetVisible(false);
         p.Footer()->SetText(QStringLiteral("It's {PAGE} of {NUMPAGES}"));
     }},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(RoundTrip, TheWrittenTextReadsBackToTheSamePublishedState)
{
    TKsPreview source;
    GetParam().setUp(source);
    const QString text = WriteComponent(&source, QStringLiteral("Preview"));

    TKsPreview copy;
    ASSERT_NO_THROW(ReadComponent(text, &copy)) << text.toStdString();
    EXPECT_EQ(WriteComponent(&copy, QStringLiteral("Preview")), text);
    EXPECT_EQ(copy.MinZoom(), source.MinZoom());
    EXPECT_EQ(copy.MaxZoom(), source.MaxZoom());
    EXPECT_EQ(copy.Header()->Brush()->Style(), source.Header()->Brush()->Style());
    EXPECT_EQ(copy.Footer()->Brush()->Style(), source.Footer()->Brush()->Style());
    EXPECT_EQ(copy.Header()->Brush()->Color(), source.Header()->Brush()->Color());
    // The zoom the copy shows is the one the source's next layout pass shows.
    source.SetZoom(source.Zoom());
    EXPECT_EQ(copy.Zoom(), source.Zoom());
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A text written by hand in declaration order clamps MinZoom against the default
// MaxZoom as it is read.
TEST(PreviewStreaming, MinZoomBeforeMaxZoomIsClampedAgainstTheDefault)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    ReadComponent(QStringLiteral("object Preview: TKsPreview\n  MinZoom = 900\n  MaxZoom = 1000\nend\n"), &p);
    EXPECT_EQ(p.MinZoom(), 800);
    EXPECT_EQ(p.MaxZoom(), 1000);
}

// A band text holding surrogates without their partners survives a form text stored
// as UTF-8 and read back; a character outside the basic plane is written as it stands.
TEST(PreviewStreaming, TextWithLoneSurrogatesSurvivesTheFormTextAsBytes)
{
    RecordingPrinterScope scope;
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    const QString texts[] = {
        QStringLiteral("a") + high + QStringLiteral("b"),
        low + QStringLiteral("'quoted'"),
        QStringLiteral("ends with ") + high,
        QString(high) + high + low + low,  // a lone one on each side of a pair
        QStringLiteral("#1 ") + low + QChar(char16_t(9)) + high,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toUtf8().toHex(' ').toStdString());
        TKsPreview source;
        source.Header()->SetText(text);
        const QString written = WriteComponent(&source, QStringLiteral("Preview"));
        // Stored and loaded as a file would be.
        const QString stored = QString::fromUtf8(written.toUtf8());
        EXPECT_EQ(stored, written);
        TKsPreview copy;
        ASSERT_NO_THROW(ReadComponent(stored, &copy)) << stored.toStdString();
        EXPECT_EQ(copy.Header()->Text(), text);
    }
    TKsPreview pair;
    pair.Header()->SetText(QString(high) + low);
    EXPECT_TRUE(WriteComponent(&pair, QStringLiteral("Preview")).contains(QStringLiteral("'") + high + low + QStringLiteral("'")));
}

}  // namespace
