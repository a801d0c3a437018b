// Drawing operations: what each records, in printer pixels, with which drawing state.
#include "KsPreview.h"

#include "graphics/Screen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace KsPlatform;

namespace {

// Fixture for the drawing operations. Each call is checked at two stages: Last() gives the command
// as recorded, and PageRecords() gives what a render made of it in the current page's metafile.
// The last argument of an operation decides whether that render follows at once, and pageDraws
// counts the renders announced through OnPageDraw.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        // Attached after the bands are hidden, so nothing raised by hiding them is counted and
        // pageDraws starts each test at 0.
        preview->OnPageDraw = [this](QObject* sender) {
            EXPECT_EQ(sender, preview.get());
            ++pageDraws;
        };
    }
    void TearDown() override { preview.reset(); }

    // Needs at least one recorded command. Fetch it again after each operation, because it refers
    // to the record that was last at the time of the call.
    const TKsMetaFileRec& Last() const { return *preview->Commands().back(); }
    // Holds only what has been rendered. After an operation called without redraw it still shows
    // the older picture, while Commands() already includes the new entry.
    const std::vector<TMetaRecord>& PageRecords() const { return preview->CurrentMetafile()->Records(); }

    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
    int pageDraws = 0;
};

TEST_F(Drawing, RectangleInMillimetresRecordsPrinterPixelsAndRenders)
{
    preview->Rectangle(20, 30, 50, 50, ksMillimeters, true);
    ASSERT_EQ(preview->Commands().size(), 1u);
    const TKsMetaFileRec& rec = Last();
    // Kind is a number fixed per operation: 0 Rectangle, 2 TextOut, 3 Draw, 5 Table, 6 TextBox,
    // and 7 to 9 for Arc, Pie and Chord. These tests pin the numbers, so renumbering breaks them.
    EXPECT_EQ(rec.Kind, 0);
    EXPECT_EQ(rec.Page, 1);
    // At 600 pixels per inch 20 mm is 472.4, 30 mm is 708.7 and 50 mm is 1181.1, so the values are
    // rounded to the nearest pixel, not cut off.
    EXPECT_EQ((std::array{rec.X1, rec.Y1, rec.X2, rec.Y2}), (std::array{472, 709, 1181, 1181}));
    EXPECT_EQ(pageDraws, 1);
    ASSERT_EQ(PageRecords().size(), 1u);
    EXPECT_EQ(PageRecords()[0].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(PageRecords()[0].Box, Rect(472, 709, 1181, 1181));
}

TEST_F(Drawing, WithoutRedrawTheCommandWaitsForTheNextRender)
{
    preview->Ellipse(0, 0, 100, 50, ksPixels, false);
    EXPECT_EQ(preview->Commands().size(), 1u);
    EXPECT_EQ(pageDraws, 0);
    EXPECT_TRUE(PageRecords().empty());
    // The redraw renders all the commands of the page, not just the new one. The waiting ellipse
    // therefore appears too, ahead of the line as in recording order, and the whole render raises
    // a single OnPageDraw.
    preview->Line(0, 0, 100, 100, ksPixels, true);
    EXPECT_EQ(pageDraws, 1);
    ASSERT_EQ(PageRecords().size(), 2u);
    EXPECT_EQ(PageRecords()[0].Kind, TMetaRecordKind::Ellipse);
    EXPECT_EQ(PageRecords()[1].Kind, TMetaRecordKind::Line);
    EXPECT_EQ(PageRecords()[1].P1, Point(0, 0));
    EXPECT_EQ(PageRecords()[1].P2, Point(100, 100));
}

TEST_F(Drawing, CoordinatesConvertOneByOneByTheMeasurement)
{
    struct Case {
        TKsMeasurement measurement;
        double value;
        int32_t expected;
    };
    // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12 and -2.5 gives -2. Note 210
    // mm: 210 * 600 / 25.4 is 4960.63, yet 4960 is expected, the width of the page, so a
    // conversion written as that formula with rounding would fail here.
    const Case cases[] = {
        {ksPixels, 10.5, 10}, {ksPixels, 11.5, 12}, {ksPixels, -2.5, -2}, {ksPixels, 7.4, 7},
        {ksMillimeters, 10, 236}, {ksMillimeters, 210, 4960}, {ksMillimeters, -10, -236},
        {ksInches, 1.5, 900}, {ksInches, -0.5, -300},
    };
    for (const auto& c : cases) {
        // The last coordinate is negated so that positive cases give a bottom edge above the top
        // one. The record must keep that order and the sign, and rounding must be symmetric around
        // zero.
        preview->Rectangle(c.value, c.value, c.value, -c.value, c.measurement, false);
        const TKsMetaFileRec& rec = Last();
        EXPECT_EQ(rec.X1, c.expected) << c.value;
        EXPECT_EQ(rec.Y1, c.expected) << c.value;
        EXPECT_EQ(rec.X2, c.expected) << c.value;
        EXPECT_EQ(rec.Y2, -c.expected) << c.value << ": not reordered, not clamped";
    }
}

TEST_F(Drawing, RecordTakesASnapshotOfTheDrawingState)
{
    // Every property is set to something other than its default, so a field that was not copied
    // into the record shows up as a mismatch.
    preview->CanvasPen()->SetColor(clRed);
    preview->CanvasPen()->SetWidth(4);
    preview->CanvasPen()->SetStyle(psDash);
    preview->CanvasBrush()->SetColor(clYellow);
    preview->CanvasBrush()->SetStyle(bsCross);
    preview->CanvasFont()->SetName("Arial");
    preview->CanvasFont()->SetSize(20);
    preview->CanvasFont()->SetColor(clNavy);
    preview->CanvasFont()->SetStyle(TFontStyles(fsBold) | fsItalic);
    preview->Line(0, 0, 10, 10, ksPixels, true);
    const TKsMetaFileRec& rec = Last();
    EXPECT_EQ(rec.PenColor, clRed);
    EXPECT_EQ(rec.PenWidth, 4);
    EXPECT_EQ(rec.PenStyle, psDash);
    EXPECT_EQ(rec.BrushColor, clYellow);
    EXPECT_EQ(rec.BrushStyle, bsCross);
    EXPECT_EQ(rec.Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(rec.Font.Size, 20);
    EXPECT_EQ(rec.Font.Color, clNavy);
    EXPECT_EQ(rec.Font.Style, TFontStyles(fsBold) | fsItalic);

    // Later changes of the state do not reach the record, even when re-rendered.
    preview->CanvasPen()->SetColor(clBlue);
    preview->CanvasPen()->SetWidth(1);
    // This redraw renders the first command again while the pen is blue and 1 wide. It must still
    // come out red and 4 wide, because rendering takes the pen from each record and not from the
    // canvas.
    preview->Rectangle(20, 20, 30, 30, ksPixels, true);
    EXPECT_EQ(preview->Commands()[0]->PenColor, clRed);
    ASSERT_EQ(PageRecords().size(), 2u);
    EXPECT_EQ(PageRecords()[0].Pen.Color, clRed);
    EXPECT_EQ(PageRecords()[0].Pen.Width, 4);
    EXPECT_EQ(PageRecords()[1].Pen.Color, clBlue);
}

TEST_F(Drawing, SetCanvasFontCopiesTheFont)
{
    TFont font;
    font.SetName("Courier New");
    font.SetSize(9);
    font.SetColor(clGreen);
    preview->SetCanvasFont(&font);
    // Changing the source afterwards tells a copy from a shared reference: the canvas font has to
    // stay at 9. Setting the font is not a drawing operation and records no command.
    font.SetSize(30);
    EXPECT_EQ(preview->CanvasFont()->Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(preview->CanvasFont()->Size(), 9);
    EXPECT_EQ(preview->CanvasFont()->Color(), clGreen);
    EXPECT_TRUE(preview->Commands().empty());
}

TEST_F(Drawing, DrawSpansThePictureMagnifiedByAWholeRatio)
{
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(100, 50));
    // The printer has 600 pixels per inch and the screen 96, a ratio of 6.25 that is rounded to 6.
    // The far corner is then 10 + 100 * 6 = 610 and 20 + 50 * 6 = 320.
    preview->Draw(10, 20, &picture, ksPixels, true);
    const TKsMetaFileRec& rec = Last();
    EXPECT_EQ(rec.Kind, 3);
    EXPECT_EQ((std::array{rec.X1, rec.Y1, rec.X2, rec.Y2}), (std::array{10, 20, 610, 320}));  // 6, not 6.25
    // Picture records carry no drawing state.
    EXPECT_TRUE(rec.Font.Name.isEmpty());
    EXPECT_EQ(rec.Font.Size, 0);
    EXPECT_EQ(rec.PenWidth, 0);
    EXPECT_EQ(rec.BrushColor, 0);
    ASSERT_EQ(PageRecords().size(), 1u);
    EXPECT_EQ(PageRecords()[0].Kind, TMetaRecordKind::Image);
    EXPECT_EQ(PageRecords()[0].Box, Rect(10, 20, 610, 320));
    EXPECT_EQ(pageDraws, 1);
}

// Outside the fixture, because every case needs its own printer and screen resolution, both in
// place before the preview is built.
TEST(DrawScale, RoundsPrinterOverScreenResolution)
{
    struct Case {
        int32_t printerPpi, screenPpi, scale;
    };
    // Three cases land on a half and go to the even neighbour: 720/96 = 7.5 gives 8, 1200/96 =
    // 12.5 gives 12 and 300/120 = 2.5 gives 2. Rounding halves upwards would fail the last two,
    // and truncation would fail 360/96 = 3.75, which gives 4.
    const Case cases[] = {{600, 96, 6}, {360, 96, 4}, {720, 96, 8}, {1200, 96, 12}, {300, 120, 2}};
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(100, 50));
    for (const auto& c : cases) {
        TRecordingPrinterCaps caps;
        caps.PixelsPerInchX = caps.PixelsPerInchY = c.printerPpi;
        RecordingPrinterScope scope(caps);
        Screen->SetPixelsPerInch(c.screenPpi);
        TKsPreview preview;
        preview.Draw(0, 0, &picture, ksPixels, false);
        // Screen is shared by all tests in the program, so the resolution goes back to 96 before
        // the checks. The recorded corners are already computed and do not change with it.
        Screen->SetPixelsPerInch(96);
        const TKsMetaFileRec& rec = *preview.Commands().back();
        EXPECT_EQ(rec.X2, 100 * c.scale) << c.printerPpi << "/" << c.screenPpi;
        EXPECT_EQ(rec.Y2, 50 * c.scale) << c.printerPpi << "/" << c.screenPpi;
    }
}

TEST_F(Drawing, RecordedPicturesAreCopies)
{
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::make_unique<TBitmap>(4, 3));
    preview->Draw(0, 0, picture.get(), ksPixels, false);
    preview->StretchDraw(Rect(1, 2, 3, 4), picture.get(), ksInches, false);
    // The original is first enlarged and then destroyed. Records that shared its bitmap would
    // report 40 by 30, and records that only pointed to the picture would be left dangling for the
    // render below.
    picture->Bitmap()->SetSize(40, 30);
    EXPECT_EQ(preview->Commands()[0]->Picture->Width(), 4);
    picture.reset();
    const TKsMetaFileRec& stretched = Last();
    EXPECT_EQ(stretched.Picture->Width(), 4);
    EXPECT_EQ(stretched.Picture->Height(), 3);
    EXPECT_EQ((std::array{stretched.X1, stretched.Y1, stretched.X2, stretched.Y2}),
              (std::array{600, 1200, 1800, 2400}));
    preview->RenderPage(false);
    ASSERT_EQ(PageRecords().size(), 2u);
    EXPECT_EQ(PageRecords()[1].Box, Rect(600, 1200, 1800, 2400));
    // The image keeps its own 4 by 3 pixels in the metafile; the stretching is expressed only by
    // the much larger box.
    EXPECT_EQ(PageRecords()[1].Image.size(), QSize(4, 3));
}

TEST_F(Drawing, EmptyPictureIsRecordedWithoutSize)
{
    TPicture empty;
    // A picture without a graphic measures 0 by 0, so the far corner equals the near one at 5, 6.
    // The command is still recorded with a picture object, but even with redraw it adds nothing to
    // the page.
    preview->Draw(5, 6, &empty, ksPixels, true);
    const TKsMetaFileRec& rec = Last();
    EXPECT_EQ(rec.X2, 5);
    EXPECT_EQ(rec.Y2, 6);
    ASSERT_TRUE(rec.Picture);
    EXPECT_EQ(rec.Picture->Width(), 0);
    EXPECT_TRUE(PageRecords().empty());
}

TEST_F(Drawing, TextAndTableKeepTheirArgumentsUnchanged)
{
    preview->TextOut(1, 2, "Page {PAGE} of {NUMPAGES}", ksInches, false);
    EXPECT_EQ(Last().Kind, 2);
    // Placeholders are stored as written, so recording must not replace them with the page numbers
    // of the moment.
    EXPECT_EQ(Last().Text, QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    EXPECT_EQ(Last().X1, 600);
    EXPECT_EQ(Last().Y1, 1200);
    // Zero rows and negative columns are neither refused nor corrected when recorded. Without
    // redraw this test covers the record alone and says nothing about how such a table is drawn.
    preview->Table(10, 20, 30, 40, 0, -2, ksMillimeters, false);
    EXPECT_EQ(Last().Kind, 5);
    EXPECT_EQ(Last().Rows, 0);
    EXPECT_EQ(Last().Cols, -2);
    EXPECT_EQ((std::array{Last().X1, Last().Y1, Last().X2, Last().Y2}), (std::array{236, 472, 709, 945}));
}

TEST_F(Drawing, TextBoxRecordsKindSixWithItsAlignment)
{
    // A size other than the default of 12 shows that the record took the current canvas font.
    preview->CanvasFont()->SetSize(10);
    preview->TextBox(10, 20, 100, 50, "A {PAGE} && more", taCenter, ksMillimeters, true);
    const TKsMetaFileRec& rec = Last();
    EXPECT_EQ(rec.Kind, 6);
    EXPECT_EQ(rec.Alignment, taCenter);
    EXPECT_EQ(rec.Text, QStringLiteral("A {PAGE} && more"));
    EXPECT_EQ(rec.Font.Size, 10);
    EXPECT_EQ((std::array{rec.X1, rec.Y1, rec.X2, rec.Y2}), (std::array{236, 472, 2362, 1181}));
    EXPECT_EQ(pageDraws, 1);
    ASSERT_EQ(PageRecords().size(), 1u);
    EXPECT_EQ(PageRecords()[0].Kind, TMetaRecordKind::FormattedText);
}

TEST_F(Drawing, ArcPieAndChordRecordTheirEightPointsInOrder)
{
    struct Case {
        void (TKsPreview::*operation)(double, double, double, double, double, double, double, double,
                                      TKsMeasurement, bool);
        uint8_t kind;
        TMetaRecordKind drawn;
    };
    // The three operations share one signature, so a member pointer can drive the same checks for
    // each of them.
    const Case cases[] = {{&TKsPreview::Arc, 7, TMetaRecordKind::Arc},
                          {&TKsPreview::Pie, 8, TMetaRecordKind::Pie},
                          {&TKsPreview::Chord, 9, TMetaRecordKind::Chord}};
    for (const auto& c : cases) {
        (preview.get()->*c.operation)(1, 2, 3, 4, 5, 6, 7, 8.5, ksInches, true);
        const TKsMetaFileRec& rec = Last();
        EXPECT_EQ(rec.Kind, c.kind);
        // All eight inputs differ, so any swapped pair would show. They are multiplied by 600,
        // which takes the last one, 8.5, to 5100.
        EXPECT_EQ((std::array{rec.X1, rec.Y1, rec.X2, rec.Y2, rec.X3, rec.Y3, rec.X4, rec.Y4}),
                  (std::array{600, 1200, 1800, 2400, 3000, 3600, 4200, 5100}));
        // The page keeps the shapes of the earlier cases and each redraw renders them again, so
        // the shape of this case is the last record. Its box comes from the first two points, and
        // P1 and P2 are the third and fourth.
        const TMetaRecord& drawn = PageRecords().back();
        EXPECT_EQ(drawn.Kind, c.drawn);
        EXPECT_EQ(drawn.Box, Rect(600, 1200, 1800, 2400));
        EXPECT_EQ(drawn.P1, Point(3000, 3600));
        EXPECT_EQ(drawn.P2, Point(4200, 5100));
    }
    EXPECT_EQ(pageDraws, 3);
}

TEST_F(Drawing, OperationsDoNotMoveThePageOrTheState)
{
    preview->NewPage();
    // Going back to page 1 leaves a later page in the document, so an operation that moved to the
    // last page or recorded its command there would be noticed.
    preview->SetCurrentPage(1);
    preview->CanvasPen()->SetColor(clMaroon);
    preview->Ellipse(1, 1, 2, 2, ksMillimeters, true);
    preview->TextBox(1, 1, 2, 2, "t", taLeftJustify, ksPixels, true);
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->PageCount(), 2);
    EXPECT_EQ(preview->CanvasPen()->Color(), clMaroon);
    for (const auto& rec : preview->Commands()) EXPECT_EQ(rec->Page, 1);
}

}  // namespace
