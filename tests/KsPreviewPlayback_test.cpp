// The current page played on screen at any zoom: records far off the sheet or with
// pens far wider than it paint without an error, and text boxes keep the lines of the
// printed page at every zoom.
#include "KsMargins.h"
#include "KsPreview.h"

#include "controls/Forms.h"
#include "graphics/private/TextLayout.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace KsPlatform;

namespace {

// A small sheet (2 x 1.5 inches at 600 pixels per inch) keeps the zoomed images small.
TRecordingPrinterCaps SmallSheet()
{
    TRecordingPrinterCaps caps;
    caps.PhysicalWidth = 1200;
    caps.PhysicalHeight = 900;
    caps.PrintableWidth = 1100;
    caps.PrintableHeight = 800;
    caps.OffsetX = 50;
    caps.OffsetY = 50;
    return caps;
}

class Playback : public ::testing::Test {
protected:
    explicit Playback(TRecordingPrinterCaps caps = SmallSheet()) : printer_(caps)
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        preview->RenderPage(false);
    }

    // The paint box's pixels after a paint at a zoom (the paint raises what it raises).
    QImage Paint(int32_t zoom)
    {
        preview->SetZoom(zoom);
        preview->PagePaintBox()->PaintNow();
        return preview->PagePaintBox()->BackingImage();
    }

    RecordingPrinterScope printer_;
    std::unique_ptr<TKsPreview> preview;
};

// A record that the document accepted, however far off the sheet, paints: the records
// after it, the margin outline and the shadow all show, at every zoom.
TEST_F(Playback, RecordsFarOffTheSheetPaintWhatTheSheetShowsOfThemAtAnyZoom)
{
    const int32_t zooms[] = {25, 100, 400, 800};
    // What the sheet shows: one line across it, and a red box drawn last.
    auto finish = [&] {
        preview->CanvasBrush()->SetColor(clRed);
        preview->Rectangle(100, 100, 500, 400, ksPixels, true);
    };
    preview->Line(-10, 450, 1300, 450, ksPixels, false);
    finish();
    std::vector<QImage> expected;
    for (const int32_t zoom : zooms) expected.push_back(Paint(zoom));

    preview->Clear();
    preview->Header()->SetVisible(false);
    preview->Footer()->SetVisible(false);
    preview->CanvasBrush()->SetStyle(bsClear);
    preview->Rectangle(2e9, 100, 2.1e9, 200, ksPixels, false);
    preview->Ellipse(-2.1e9, 100, -2e9, 200, ksPixels, false);
    preview->Line(2e9, -2e9, 2.1e9, 2e9, ksPixels, false);
    preview->Ellipse(-2e9, -2e9, 2e9, 2e9, ksPixels, false);
    preview->Rectangle(-2e9, -2e9, 2e9, 2e9, ksPixels, false);
    preview->Arc(-2e9, -2e9, 2e9, 2e9, 2e9, 0, -2e9, 0, ksPixels, false);
    preview->Line(-2e9, 450, 2e9, 450, ksPixels, false);
    preview->TextOut(2e9, 100, QStringLiteral("far right"), ksPixels, false);
    preview->TextOut(-2e9, -2e9, QStringLiteral("far up left"), ksPixels, false);
    preview->TextBox(2e9, 100, 2.1e9, 300, QStringLiteral("a box far right"), taLeftJustify, ksPixels, false);
    preview->TextBox(-2.1e9, -2.1e9, -2e9, -2e9, QStringLiteral("a box far up left"), taCenter, ksPixels, false);
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(4, 4));
    preview->StretchDraw(Rect(2'000'000'000, 100, 2'100'000'000, 200), &picture, ksPixels, false);
    preview->StretchDraw(Rect(-2'100'000'000, -2'100'000'000, -2'000'000'000, -2'000'000'000), &picture, ksPixels, false);
    finish();
    for (size_t i = 0; i < std::size(zooms); ++i) {
        SCOPED_TRACE(zooms[i]);
        QImage painted;
        ASSERT_NO_THROW(painted = Paint(zooms[i]));
        EXPECT_EQ(painted, expected[i]);
    }
}

// A pen far wider than the sheet covers it; no paint raises, at any zoom.
TEST_F(Playback, APenAsWideAsABillionPixelsCoversTheSheet)
{
    preview->CanvasPen()->SetWidth(1'000'000'000);
    preview->CanvasPen()->SetColor(clBlue);
    preview->CanvasBrush()->SetStyle(bsClear);
    preview->Ellipse(400, 300, 800, 600, ksPixels, true);
    preview->Margins()->SetShowMargins(false);
    for (const int32_t zoom : {10, 25, 100, 800}) {
        SCOPED_TRACE(zoom);
        QImage image;
        ASSERT_NO_THROW(image = Paint(zoom));
        // Inside the sheet's black border every pixel is the pen's.
        const int w = preview->PagePaintBox()->Width() - preview->ShadowWidth();
        const int h = preview->PagePaintBox()->Height() - preview->ShadowWidth();
        int blue = 0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) blue += (image.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
        EXPECT_EQ(blue, (w - 2) * (h - 2));
    }
}

// ---- Tables with more rules than pixels -----------------------------------------------------------

// Rules closer than a pixel paint the same pixels: a table has at most one rule per
// pixel row or column, and every row or column a rule lands on keeps its rule.
TEST_F(Playback, TenMillionRowsRecordOneRulePerPixelRow)
{
    preview->Table(0, 0, 1000, 800, 10'000'000, 1, ksPixels, true);
    std::vector<int32_t> expected;
    for (int32_t y = 0; y <= 800; ++y) expected.push_back(y);
    EXPECT_EQ(RulePositions(*preview->CurrentMetafile(), false), expected);
    EXPECT_TRUE(RulePositions(*preview->CurrentMetafile(), true).empty());
    for (const TMetaRecord* r : RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Line)) {
        EXPECT_EQ(r->P1.X, 1);
        EXPECT_EQ(r->P2.X, 999);
    }

    preview->Clear();
    preview->Table(0, 0, 800, 1000, 1, 10'000'000, ksPixels, true);
    expected.clear();
    for (int32_t x = 1; x <= 800; ++x) expected.push_back(x);  // each at its position + 0.5
    EXPECT_EQ(RulePositions(*preview->CurrentMetafile(), true), expected);
}

// A table reaching far past the 1200 x 900 sheet, with a rule for nearly every pixel
// of its length, keeps the rule of every pixel row or column of the sheet it covers
// and records none that lie off the sheet, where they draw nothing.
TEST_F(Playback, TableRulesFarOffTheSheetAreNotRecorded)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        int32_t rows, cols;
        bool vertical;
        int32_t coverFrom, coverTo;  // every pixel here has its rule
        int32_t allowFrom, allowTo;  // no rule outside
    };
    const Case cases[] = {
        {"reaching far right", 100, 0, 200'000, 800, 1, 200'000, true, 102, 1200, 100, 1204},
        {"starting far left", -200'000, 0, 500, 800, 1, 200'600, true, 0, 498, -4, 501},
        {"right to left", 200'000, 0, 100, 800, 1, 200'000, true, 102, 1200, 100, 1204},
        {"far above and below", 0, -200'000, 1000, 200'000, 400'200, 1, false, 0, 900, -4, 904},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview->Clear();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        preview->Table(c.x1, c.y1, c.x2, c.y2, c.rows, c.cols, ksPixels, true);
        const std::vector<int32_t> positions = RulePositions(*preview->CurrentMetafile(), c.vertical);
        EXPECT_TRUE(RulePositions(*preview->CurrentMetafile(), !c.vertical).empty());
        const std::set<int32_t> distinct(positions.begin(), positions.end());
        EXPECT_EQ(distinct.size(), positions.size()) << "a pixel has two rules";
        ASSERT_FALSE(positions.empty());
        EXPECT_GE(*distinct.begin(), c.allowFrom);
        EXPECT_LE(*distinct.rbegin(), c.allowTo);
        for (int32_t p = c.coverFrom; p <= c.coverTo; ++p) EXPECT_TRUE(distinct.count(p)) << "no rule at " << p;
    }
}

TEST_F(Playback, RulesSharingAPixelAreDrawnOnceAndPaintTheSamePixels)
{
    // 150 rows in 100 pixels: rule k at 2k/3, rounded; no position is a tie.
    std::vector<int32_t> expected;
    for (int k = 1; k < 150; ++k) {
        const int32_t y = int32_t(std::nearbyint(k * 100.0 / 150.0)) + 300;
        if (expected.empty() || expected.back() != y) expected.push_back(y);
    }
    preview->Table(200, 300, 700, 400, 150, 1, ksPixels, true);
    EXPECT_EQ(RulePositions(*preview->CurrentMetafile(), false), expected);

    // The same ink as the outline and one line on each of those rows.
    const QImage table = Paint(400);
    preview->Clear();
    preview->Header()->SetVisible(false);
    preview->Footer()->SetVisible(false);
    preview->Rectangle(200, 300, 700, 400, ksPixels, false);
    for (const int32_t y : expected) preview->Line(201, y, 699, y, ksPixels, false);
    preview->RenderPage(false);
    EXPECT_EQ(Paint(400), table);
}

// ---- Text boxes on screen and on paper ---------------------------------------------------------

// Collects the lines of text that a playback draws: single-line texts, laid-out lines,
// and formatted text (laid out here as a painting surface would lay it out).
class LineCollector : public TCanvasSurface {
public:
    struct TShownLine {
        QString Text;
        TPoint TopLeft;
    };
    std::vector<TShownLine> lines;

    void Rectangle(const TRect&, const TPenData&, const TBrushData&) override {}
    void Ellipse(const TRect&, const TPenData&, const TBrushData&) override {}
    void Line(TPoint, TPoint, const TPenData&) override {}
    void ArcShape(TArcKind, const TRect&, TPoint, TPoint, const TPenData&, const TBrushData&) override {}
    void StretchImage(const TRect&, const QImage&) override {}
    void Text(TPoint origin, const QString& text, const TFontData&, const TBrushData&) override
    {
        lines.push_back({text, origin});
    }
    int32_t FormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                          const TBrushData& brush) override
    {
        TTextLines laidOut;
        const int32_t height = KsText::LayoutFormattedText(text, rect, flags, font, &laidOut);
        if (!(flags & DT_CALCRECT)) TextLines(laidOut, font, brush);
        return height;
    }
    void TextLines(const TTextLines& text, const TFontData&, const TBrushData&) override
    {
        for (const TTextLines::Line& line : text.Lines) {
            QString joined;
            for (const TTextLines::Run& run : line.Runs) joined += run.Text;
            lines.push_back({joined, TPoint{line.Cell.Left, line.Cell.Top}});
        }
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const TShownLine& line : lines) texts << line.Text;
        return texts;
    }
};

const QString kParagraph = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
    "How vexingly quick daft zebras jump! Sphinx of black quartz, judge my vow. "
    "The five boxing wizards jump quickly.");

// The printed page plays its picture at its own size; the screen plays it stretched
// onto the zoomed sheet. The lines of a text box are the same on both.
TEST_F(Playback, TextBoxLinesOnScreenAreThePrintedLinesAtEveryZoom)
{
    struct Box {
        TAlignment alignment;
        int32_t left, top, right;
    };
    const Box boxes[] = {{taLeftJustify, 60, 60, 700}, {taCenter, 720, 60, 1150}, {taRightJustify, 60, 500, 1130}};
    preview->CanvasFont()->SetName(QStringLiteral("Times New Roman"));
    preview->CanvasFont()->SetSize(12);
    for (const Box& b : boxes) preview->TextBox(b.left, b.top, b.right, 880, kParagraph, b.alignment, ksPixels, false);
    preview->RenderPage(false);
    const TMetafile& page = *preview->CurrentMetafile();

    for (const int32_t zoom : {37, 100, 250}) Paint(zoom).save(ArtifactPath(QStringLiteral("text_boxes_zoom%1.png").arg(zoom)));

    LineCollector printed;
    page.Play(printed, Rect(0, 0, page.Width(), page.Height()));
    ASSERT_GE(printed.lines.size(), 9u);  // each box breaks into lines

    for (int32_t zoom = 10; zoom <= 400; ++zoom) {
        SCOPED_TRACE(zoom);
        preview->SetZoom(zoom);
        const int32_t sw = preview->ShadowWidth();
        const TRect sheet = Rect(0, 0, preview->PagePaintBox()->Width() - sw, preview->PagePaintBox()->Height() - sw);
        LineCollector shown;
        page.Play(shown, sheet);
        ASSERT_EQ(shown.Texts().join(QStringLiteral(" | ")).toStdString(),
                  printed.Texts().join(QStringLiteral(" | ")).toStdString());
        // Each line where the printed line is, scaled.
        for (size_t i = 0; i < shown.lines.size(); ++i) {
            const TPoint at = printed.lines[i].TopLeft;
            EXPECT_EQ(shown.lines[i].TopLeft.X, int32_t(std::nearbyint(double(at.X) * sheet.Width() / page.Width())));
            EXPECT_EQ(shown.lines[i].TopLeft.Y, int32_t(std::nearbyint(double(at.Y) * sheet.Height() / page.Height())));
        }
    }
}

}  // namespace
