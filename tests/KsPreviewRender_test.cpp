// The page renderer: replaying a page's records into its metafile, and ScalePrinterFont.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>
#include "graphics/PainterCanvas.h"
#include "printing/PdfPrinter.h"
#include <QApplication>

using namespace KsPlatform;

namespace {

// Fixture for tests that record commands on a preview, let it render, and read back the records of
// the current page's metafile. A command recorded with true as its last argument renders at once;
// one recorded with false shows up in the metafile at the next render, which RenderPage or a
// change of page brings about.
class Render : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        // With both bands hidden the metafile holds nothing but what a test records, so the tests
        // can count records exactly and index them from zero.
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
    }
    void TearDown() override { preview.reset(); }

    const std::vector<TMetaRecord>& Records() const { return preview->CurrentMetafile()->Records(); }
    // The vector holds pointers and owns nothing. A render rebuilds the page's records, so fetch
    // them again after each one instead of keeping the pointers.
    std::vector<const TMetaRecord*> RecordsOf(TMetaRecordKind kind) const
    {
        // The leading :: is needed: inside the class the plain name finds this one-argument member
        // and hides the shared helper that takes the metafile.
        return ::RecordsOf(*preview->CurrentMetafile(), kind);
    }
    // End points of the page's line records in drawing order, which for a table means its vertical
    // rules first and its horizontal ones after them.
    std::vector<std::pair<TPoint, TPoint>> Lines() const
    {
        std::vector<std::pair<TPoint, TPoint>> lines;
        for (const auto* r : RecordsOf(TMetaRecordKind::Line)) lines.emplace_back(r->P1, r->P2);
        return lines;
    }

    // Declared before the preview so that the recording printer is in place when SetUp builds the
    // preview, which takes its sheet from the printer, and is still there when the preview goes.
    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
};

using Segment = std::pair<TPoint, TPoint>;

TEST_F(Render, TableRulesRoundVerticalPlusHalfAndHorizontalAsIs)
{
    // Cells are 303 / 3 = 101 pixels. The outer rectangle comes first, then two vertical and two
    // horizontal rules, five records in all. The rules run from 1 to 302 because they stop one pen
    // width short of the frame.
    preview->Table(0, 0, 303, 303, 3, 3, ksPixels, true);
    ASSERT_EQ(Records().size(), 5u);
    EXPECT_EQ(Records()[0].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(Records()[0].Box, Rect(0, 0, 303, 303));
    EXPECT_EQ(Lines(), (std::vector<Segment>{
                           {Point(102, 1), Point(102, 302)},  // 101 + 0.5 ties to even 102
                           {Point(202, 1), Point(202, 302)},  // 202 + 0.5 ties to even 202
                           {Point(1, 101), Point(302, 101)},
                           {Point(1, 202), Point(302, 202)},
                       }));
}

TEST_F(Render, TableRulesAreInsetByThePenWidth)
{
    // A pen of 5 moves both ends of every rule inwards by 5: vertical ones run from 200 + 5 to 500
    // - 5, horizontal ones from 100 + 5 to 400 - 5. The single horizontal rule lies at 200 + 300 /
    // 2 = 350, with no half added.
    preview->CanvasPen()->SetWidth(5);
    preview->Table(100, 200, 400, 500, 2, 4, ksPixels, true);
    // Column width 75: rules at 175, 250, 325 (+0.5, ties to even: 176, 250, 326).
    EXPECT_EQ(Lines(), (std::vector<Segment>{
                           {Point(176, 205), Point(176, 495)},
                           {Point(250, 205), Point(250, 495)},
                           {Point(326, 205), Point(326, 495)},
                           {Point(105, 350), Point(395, 350)},
                       }));
}

TEST_F(Render, TableRulesAccumulateFractionalCellSizes)
{
    // Column width 10/3: positions 3.33, 6.67 (+0.5 → 4, 7); row height 2.5: 2.5 → 2, 5, 7.5 → 8.
    preview->Table(0, 0, 10, 10, 4, 3, ksPixels, true);
    // Each position is rounded from the exact cell size. Rounding the row height of 2.5 to 2 first
    // would put the rules at 2, 4 and 6 instead of 2, 5 and 8.
    EXPECT_EQ(Lines(), (std::vector<Segment>{
                           {Point(4, 1), Point(4, 9)},
                           {Point(7, 1), Point(7, 9)},
                           {Point(1, 2), Point(9, 2)},
                           {Point(1, 5), Point(9, 5)},
                           {Point(1, 8), Point(9, 8)},
                       }));
}

TEST_F(Render, TableWithoutCellsDrawsTheOuterRectangleOnly)
{
    struct Case {
        int rows, cols;
        size_t lines;
    };
    // With at least one row and one column there are (rows - 1) + (cols - 1) rules. A zero or
    // negative count on either side drops the rules of both, so 3 by 0 gives none rather than two.
    // Keep the one-column case last: the check after the loop reads the page it leaves behind.
    const Case cases[] = {{0, 3, 0}, {3, 0, 0}, {0, 0, 0}, {-1, 2, 0}, {1, 1, 0}, {1, 3, 2}, {3, 1, 2}};
    for (const auto& c : cases) {
        preview->Clear();
        preview->Table(10, 10, 310, 310, c.rows, c.cols, ksPixels, true);
        EXPECT_EQ(RecordsOf(TMetaRecordKind::Rectangle).size(), 1u) << c.rows << "x" << c.cols;
        EXPECT_EQ(Lines().size(), c.lines) << c.rows << "x" << c.cols;
    }
    // A one-column table has horizontal rules only.
    for (const auto& [from, to] : Lines()) EXPECT_EQ(from.X, 11);
}

TEST_F(Render, TextExpandsItsFieldsButATextBoxDoesNot)
{
    // A new preview already has one page, so four more make the five that the text reports.
    for (int i = 0; i < 4; ++i) preview->NewPage();
    preview->SetCurrentPage(3);
    preview->TextOut(100, 200, "Page {PAGE} of {NUMPAGES}", ksPixels, true);
    preview->TextBox(100, 400, 2000, 800, "Page {PAGE}", taLeftJustify, ksPixels, true);
    const auto texts = RecordsOf(TMetaRecordKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, QStringLiteral("Page 3 of 5"));
    EXPECT_EQ(texts[0]->P1, Point(100, 200));
    const auto boxes = RecordsOf(TMetaRecordKind::FormattedText);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->Text, QStringLiteral("Page {PAGE}"));
    // The record keeps the raw text: the count is the one of each render.
    preview->NewPage();
    // Going back to page 3 renders it again, and the same recorded text now comes out with the new
    // page count.
    preview->SetCurrentPage(3);
    EXPECT_EQ(RecordsOf(TMetaRecordKind::Text)[0]->Text, QStringLiteral("Page 3 of 6"));
}

TEST_F(Render, TextBoxAlignmentMapsToTheFormatFlags)
{
    struct Case {
        TAlignment alignment;
        unsigned flags;
    };
    const Case cases[] = {{taLeftJustify, DT_LEFT | DT_WORDBREAK},
                          {taRightJustify, DT_RIGHT | DT_WORDBREAK},
                          {taCenter, DT_CENTER | DT_WORDBREAK}};
    for (const auto& c : cases)
        preview->TextBox(100, 100, 1000, 500, "one two three four five", c.alignment, ksPixels, false);
    // One render draws all three boxes in the order they were recorded, which lets the loop below
    // match them to the cases by index.
    preview->RenderPage(false);
    const auto boxes = RecordsOf(TMetaRecordKind::FormattedText);
    ASSERT_EQ(boxes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i]->Flags, cases[i].flags) << i;
        EXPECT_EQ(boxes[i]->Box, Rect(100, 100, 1000, 500));
        EXPECT_EQ(boxes[i]->Font.Height, -100);  // 12 points at 600 pixels per inch
    }
    // The cases above use the same constants as the renderer and would still pass if a value
    // changed, so two of them are pinned here as numbers.
    EXPECT_EQ(DT_RIGHT, 2u);
    EXPECT_EQ(DT_CENTER, 1u);
}

TEST_F(Render, TwelvePointTextIsOneHundredPrinterPixelsHigh)
{
    // No font is set here, so this also pins the preview's default font. The height is 12 * 600 /
    // 72 = 100, negative because it measures the characters and not the whole line cell.
    preview->TextOut(0, 0, "Hello", ksPixels, true);
    const auto texts = RecordsOf(TMetaRecordKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Font.Height, -100);
    EXPECT_EQ(texts[0]->Font.Size, 12);
    EXPECT_EQ(texts[0]->Font.PixelsPerInch, 600);
    EXPECT_EQ(texts[0]->Font.Name, QStringLiteral("Times New Roman"));
}

TEST_F(Render, RecordStateIsAppliedBeforeEachRecord)
{
    preview->CanvasPen()->SetColor(clRed);
    preview->CanvasPen()->SetWidth(7);
    preview->CanvasPen()->SetStyle(psDot);
    preview->CanvasBrush()->SetColor(clAqua);
    preview->CanvasBrush()->SetStyle(bsDiagCross);
    preview->Ellipse(0, 0, 100, 100, ksPixels, false);
    // Changing the pen after the ellipse was recorded must not reach back to it: each command
    // keeps the state it was recorded with, although both are drawn by the one render that TextOut
    // asks for.
    preview->CanvasPen()->SetColor(clGreen);
    preview->CanvasPen()->SetWidth(1);
    preview->CanvasBrush()->SetStyle(bsClear);
    preview->CanvasFont()->SetSize(24);
    preview->CanvasFont()->SetColor(clPurple);
    preview->CanvasFont()->SetStyle(TFontStyles(fsUnderline));
    preview->TextOut(5, 5, "x", ksPixels, true);
    ASSERT_EQ(Records().size(), 2u);
    const TMetaRecord& ellipse = Records()[0];
    EXPECT_EQ(ellipse.Pen.Color, clRed);
    EXPECT_EQ(ellipse.Pen.Width, 7);
    EXPECT_EQ(ellipse.Pen.Style, psDot);
    EXPECT_EQ(ellipse.Pen.Mode, pmCopy);
    EXPECT_EQ(ellipse.Brush.Color, clAqua);
    EXPECT_EQ(ellipse.Brush.Style, bsDiagCross);
    const TMetaRecord& text = Records()[1];
    EXPECT_EQ(text.Brush.Style, bsClear);
    // 24 points at 600 pixels per inch: 24 * 600 / 72 = 200.
    EXPECT_EQ(text.Font.Height, -200);
    EXPECT_EQ(text.Font.Color, clPurple);
    EXPECT_EQ(text.Font.Style, TFontStyles(fsUnderline));
}

TEST_F(Render, UnknownKindDrawsNothingAndDisturbsNothingAfterIt)
{
    // A descendant may store records of a kind of its own; the renderer skips them.
    struct Descendant : TKsPreview {
        using TKsPreview::CommandStore;
    };
    // This replaces the preview made in SetUp, so the bands have to be hidden again. The object
    // must really be a Descendant for the static_cast below to be valid.
    preview = std::make_unique<Descendant>();
    preview->Header()->SetVisible(false);
    preview->Footer()->SetVisible(false);
    TKsCommandStore& store = static_cast<Descendant&>(*preview).CommandStore();
    preview->CanvasPen()->SetColor(clRed);
    TKsNewCommand unknown;
    unknown.Kind = static_cast<TKsRecordKind>(10);
    unknown.Page = 1;
    // The state is taken while the pen is still red. If skipping the record left its state behind,
    // the blue line after it would show that.
    unknown.State = store.InternState(*preview->CanvasPen(), *preview->CanvasBrush(), *preview->CanvasFont());
    unknown.X1 = unknown.Y1 = 0;
    unknown.X2 = unknown.Y2 = 50;
    // Appending to the store directly is what lets a kind in that no drawing method of the preview
    // records.
    store.Append(std::move(unknown));
    preview->CanvasPen()->SetColor(clBlue);
    preview->CanvasPen()->SetWidth(3);
    preview->Line(1, 2, 3, 4, ksPixels, false);
    ASSERT_EQ(preview->Commands().size(), 2u);
    EXPECT_EQ(preview->Commands()[0]->Kind, static_cast<TKsRecordKind>(10));
    preview->RenderPage(false);
    // Both commands stay in the store, but only the line reaches the metafile.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].Kind, TMetaRecordKind::Line);
    EXPECT_EQ(Records()[0].Pen.Color, clBlue);
    EXPECT_EQ(Records()[0].Pen.Width, 3);
    EXPECT_EQ(Records()[0].P1, Point(1, 2));
}

TEST_F(Render, RecordsOfOtherPagesAreNeverDrawn)
{
    preview->NewPage();
    preview->SetCurrentPage(1);
    // The two pages are filled in turns, so their commands lie mixed in the store and a render has
    // to pick by page, not by a contiguous range. Nothing here asks for a redraw; the change of
    // page renders.
    preview->Rectangle(1, 1, 2, 2, ksPixels, false);
    preview->SetCurrentPage(2);
    preview->Ellipse(3, 3, 4, 4, ksPixels, false);
    preview->SetCurrentPage(1);
    preview->Line(5, 5, 6, 6, ksPixels, false);
    preview->SetCurrentPage(2);
    preview->Pie(1, 1, 9, 9, 1, 1, 9, 9, ksPixels, false);
    preview->SetCurrentPage(1);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(Records()[1].Kind, TMetaRecordKind::Line);
    preview->SetCurrentPage(2);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].Kind, TMetaRecordKind::Ellipse);
    EXPECT_EQ(Records()[1].Kind, TMetaRecordKind::Pie);
}

TEST_F(Render, WithBothBandsInvisibleThePageHoldsOnlyItsRecords)
{
    EXPECT_TRUE(Records().empty());
    preview->Rectangle(0, 0, 10, 10, ksPixels, true);
    EXPECT_EQ(Records().size(), 1u);
    preview->Header()->SetVisible(true);  // re-renders with the header
    EXPECT_EQ(RecordsOf(TMetaRecordKind::Text).size(), 1u);
    // Record order is drawing order, so a rectangle at the front means that the header is painted
    // after it and lies on top.
    EXPECT_EQ(Records().front().Kind, TMetaRecordKind::Rectangle);  // bands over the content
}

TEST_F(Render, EveryRenderRebuildsThePageAtTheCurrentSheetSize)
{
    preview->Rectangle(0, 0, 10, 10, ksPixels, true);
    // Three renders in a row still leave one record, since each starts from an empty picture
    // instead of adding to the last one.
    preview->RenderPage(false);
    preview->RenderPage(false);
    EXPECT_EQ(Records().size(), 1u);
    // The orientation is changed on the printer and not through the preview; the next render has
    // to pick up the new sheet by itself.
    Printer()->SetOrientation(poLandscape);
    preview->RenderPage(false);
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 7016);
    EXPECT_EQ(preview->CurrentMetafile()->Height(), 4960);
    // The printer is reached through a global function, so its orientation is put back. A failed
    // EXPECT above does not end the test, and this line still runs.
    Printer()->SetOrientation(poPortrait);
}

TEST_F(Render, RepaintArgumentInvalidatesThePaintBox)
{
    preview->show();
    preview->PagePaintBox()->PaintNow();
    // Paints still pending from show() are delivered before the count is taken; otherwise they
    // could be mistaken for the effect of RenderPage.
    QApplication::processEvents();
    const int before = preview->PagePaintBox()->PaintCount();
    preview->RenderPage(false);
    QApplication::processEvents();
    EXPECT_EQ(preview->PagePaintBox()->PaintCount(), before);
    preview->RenderPage(true);
    QApplication::processEvents();
    // Only an increase is checked, because Qt may merge several updates into one paint or add
    // paints of its own.
    EXPECT_GT(preview->PagePaintBox()->PaintCount(), before);
}

TEST_F(Render, FailingPrinterLeavesThePagePictureAndTheNextRenderRebuildsIt)
{
    preview->Rectangle(0, 0, 10, 10, ksPixels, true);
    printer.Device()->FailQueries = true;
    EXPECT_THROW(preview->RenderPage(true), EPrinter);
    printer.Device()->FailQueries = false;
    // The failed render left the earlier picture as it was, with its one record. The next
    // successful render draws the rectangle again and the new ellipse, which makes two.
    EXPECT_EQ(Records().size(), 1u);
    preview->Ellipse(0, 0, 10, 10, ksPixels, true);
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(Render, PageLooksRightWhenPlayed)
{
    preview->Header()->SetVisible(true);
    preview->Footer()->SetVisible(true);
    preview->Header()->SetText("Render check — page {PAGE} of {NUMPAGES}");
    preview->Footer()->SetAlignment(taRightJustify);
    preview->CanvasBrush()->SetColor(clSilver);
    preview->Rectangle(20, 40, 190, 60, ksMillimeters, false);
    preview->CanvasBrush()->SetStyle(bsClear);
    preview->CanvasPen()->SetWidth(4);
    preview->Table(20, 70, 190, 150, 8, 4, ksMillimeters, false);
    preview->CanvasFont()->SetSize(18);
    preview->TextOut(20, 160, "Hello from the page renderer", ksMillimeters, false);
    preview->TextBox(20, 180, 100, 230,
                     "A word-wrapped text box, centred, in a rectangle of eighty by fifty millimetres.",
                     taCenter, ksMillimeters, false);
    preview->CanvasBrush()->SetColor(clYellow);
    preview->Pie(120, 180, 170, 230, 170, 205, 145, 180, ksMillimeters, false);
    preview->RenderPage(true);

    const TMetafile& page = *preview->CurrentMetafile();
    QImage image(page.Width() / 4, page.Height() / 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the canvas's life before the image is saved and its pixels are
        // read.
        TImageCanvas canvas(&image);
        canvas.StretchDraw(Rect(0, 0, image.width(), image.height()), &page);
    }
    ASSERT_TRUE(image.save(ArtifactPath("render_page.png")));
    // The silver rectangle's inside, a quarter of (20..190, 40..60) mm.
    const auto quarter = [](double mm) { return int(mm * 600 / 25.403 / 4); };
    const QPoint inside(quarter(100), quarter(50));
    // The mask drops the alpha byte, which QImage::pixel returns as fully opaque for this format.
    EXPECT_EQ(image.pixel(inside) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_GT(CountPixelsNot(image, qRgb(255, 255, 255)), 10000);
}

// ---- ScalePrinterFont ----------------------------------------------------------------------

class ScaleFont : public ::testing::Test {
protected:
    // The sizes the font passes through while it is scaled.
    std::vector<int32_t> ScaleAndWatch(TCanvas& canvas)
    {
        std::vector<int32_t> sizes;
        // The handler holds a reference to the local vector, so it has to be removed before the
        // function returns; a later font change would otherwise write to a dead object.
        canvas.Font()->OnChange = [&](QObject*) { sizes.push_back(canvas.Font()->Size()); };
        ScalePrinterFont(&canvas);
        canvas.Font()->OnChange = nullptr;
        return sizes;
    }
};

TEST_F(ScaleFont, DetoursThroughTheNeighbouringSizeAtThePrintersVerticalResolution)
{
    TRecordingPrinterCaps caps;
    // The two resolutions differ so that the result tells which one is used: 300 can only come
    // from the vertical one.
    caps.PixelsPerInchX = 600;
    caps.PixelsPerInchY = 300;
    RecordingPrinterScope scope(caps);
    struct Case {
        int32_t size, detour, height;
    };
    // Sizes below 144 detour one up, sizes from 144 on one down. Heights are size * 300 / 72
    // rounded to nearest: 143 gives 595.8, so -596, and 200 gives 833.3, so -833.
    const Case cases[] = {{12, 13, -50}, {143, 144, -596}, {144, 143, -600}, {200, 199, -833}, {0, 1, 0}};
    for (const auto& c : cases) {
        TCanvas canvas;
        canvas.Font()->SetSize(c.size);
        ASSERT_EQ(canvas.Font()->PixelsPerInch(), 96);
        const auto sizes = ScaleAndWatch(canvas);
        // One change for the resolution, one for the detour, one back.
        EXPECT_EQ(sizes, (std::vector<int32_t>{c.size, c.detour, c.size})) << c.size;
        EXPECT_EQ(canvas.Font()->Size(), c.size);
        EXPECT_EQ(canvas.Font()->PixelsPerInch(), 300);
        EXPECT_EQ(canvas.Font()->Height(), c.height) << c.size;
    }
}

TEST_F(ScaleFont, AnnouncesTheChangeEvenWhenTheHeightIsAlreadyRight)
{
    RecordingPrinterScope scope;
    TCanvas canvas;
    // The resolution is set before scaling, so only the detour and the way back are announced: 13,
    // then 12. Setting size 12 on a font that already has it would change nothing, and the detour
    // is what makes the change visible.
    canvas.Font()->SetPixelsPerInch(600);
    canvas.Font()->SetSize(12);
    ASSERT_EQ(canvas.Font()->Height(), -100);
    const auto sizes = ScaleAndWatch(canvas);
    EXPECT_EQ(sizes, (std::vector<int32_t>{13, 12}));
    EXPECT_EQ(canvas.Font()->Height(), -100);
}

TEST_F(ScaleFont, FallsBackTo360WhenThePrinterCannotBeQueried)
{
    {
        RecordingPrinterScope scope;
        // With the queries failing, the resolution falls back to 360 instead of raising an error,
        // and 12 points become 12 * 360 / 72 = 60 pixels.
        scope.Device()->FailQueries = true;
        TCanvas canvas;
        canvas.Font()->SetSize(12);
        ScalePrinterFont(&canvas);
        EXPECT_EQ(canvas.Font()->PixelsPerInch(), 360);
        EXPECT_EQ(canvas.Font()->Height(), -60);
    }
    Printer()->SetDevices({}, -1);  // no printer at all
    TCanvas canvas;
    canvas.Font()->SetSize(10);
    ScalePrinterFont(&canvas);
    EXPECT_EQ(canvas.Font()->PixelsPerInch(), 360);
    EXPECT_EQ(canvas.Font()->Height(), -50);
}

// ---- against the built-in PDF printer ------------------------------------------------------

TEST(RenderOnPdfPrinter, PageTakesThePdfSheetAndItsResolution)
{
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    // The raw pointer is taken before the move. It stays valid while the printer owns the device,
    // which is until the list is replaced at the end of the test.
    TPrinterDevice* pdf = devices.front().get();
    Printer()->SetDevices(std::move(devices), 0);
    {
        TKsPreview preview;
        const int32_t ppi = pdf->DeviceCaps(LOGPIXELSX, poPortrait);
        const int32_t width = pdf->DeviceCaps(PHYSICALWIDTH, poPortrait);
        const int32_t height = pdf->DeviceCaps(PHYSICALHEIGHT, poPortrait);
        ASSERT_GT(ppi, 0);
        EXPECT_EQ(preview.CurrentMetafile()->Width(), width);
        EXPECT_EQ(preview.CurrentMetafile()->Height(), height);
        // The sheet is a whole number of device pixels, so its size in millimetres is compared
        // with a tolerance.
        EXPECT_NEAR(preview.PhysicalPageWidth(ksMillimeters), 210, 1.0);  // A4
        EXPECT_NEAR(preview.PhysicalPageHeight(ksMillimeters), 297, 1.0);
        EXPECT_EQ(preview.LeftMargin(), pdf->DeviceCaps(PHYSICALOFFSETX, poPortrait));
        // The right margin is what remains of the sheet after the left offset and the printable
        // width.
        EXPECT_EQ(preview.RightMargin(), width - pdf->DeviceCaps(HORZRES, poPortrait) -
                                             pdf->DeviceCaps(PHYSICALOFFSETX, poPortrait));

        preview.Header()->SetVisible(false);
        preview.Footer()->SetVisible(false);
        // 25.4 mm is one inch, so the corners fall on exactly one and two times the resolution,
        // whatever that is. The text below reaches the same point through inches.
        preview.Rectangle(25.4, 25.4, 50.8, 50.8, ksMillimeters, false);
        preview.TextOut(1, 1, "pdf", ksInches, true);
        const auto& records = preview.CurrentMetafile()->Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].Box, Rect(ppi, ppi, 2 * ppi, 2 * ppi));
        EXPECT_EQ(records[1].P1, Point(ppi, ppi));
        // Adding 36, half of 72, makes the integer division round to nearest. At 100 pixels per
        // inch, for example, 1236 / 72 gives 17, where 1200 / 72 would be cut to 16.
        EXPECT_EQ(records[1].Font.Height, -(12 * pdf->DeviceCaps(LOGPIXELSY, poPortrait) + 36) / 72);
    }
    // The preview is gone by the end of the block above, so the device is removed only after its
    // last user.
    Printer()->SetDevices({}, -1);
}

}  // namespace
