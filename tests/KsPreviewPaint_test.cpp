// PaintPage, checked on the paint box's pixels: the sheet with its border, the page's
// picture stretched onto it, the dotted outline of the printable area and the shadow.
#include "KsMargins.h"
#include "KsPreview.h"

#include "controls/Forms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>

using namespace KsPlatform;

namespace {

QRgb Rgb(TColor color) { return ToQColor(ColorToRGB(color)).rgb() & 0xFFFFFF; }

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Pixels of a colour on a vertical or horizontal run of the image.
int CountInColumn(const QImage& image, int x, int y0, int y1, QRgb colour)
{
    int n = 0;
    for (int y = y0; y < y1; ++y) n += Pixel(image, x, y) == colour;
    return n;
}

int CountInRow(const QImage& image, int y, int x0, int x1, QRgb colour)
{
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Pixel(image, x, y) == colour;
    return n;
}

int CountInBox(const QImage& image, const QRect& box, QRgb colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) n += Pixel(image, x, y) == colour;
    return n;
}

// The bounding box of the pixels of a colour.
QRect BoundsOf(const QImage& image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) == colour) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class PaintTest : public ::testing::Test {
protected:
    void Make(TRecordingPrinterCaps caps = {})
    {
        preview_.reset();
        scope_.reset();
        scope_ = std::make_unique<RecordingPrinterScope>(caps);
        preview_ = std::make_unique<TKsPreview>();
        // The bands would draw near the margins; the page is empty without them.
        preview_->Header()->SetVisible(false);
        preview_->Footer()->SetVisible(false);
        preview_->RenderPage(false);
    }

    QImage Paint(int32_t zoom)
    {
        preview_->SetZoom(zoom);
        preview_->PagePaintBox()->PaintNow();
        return preview_->PagePaintBox()->BackingImage();
    }

    QRgb Background() const { return Rgb(preview_->PagePanel()->EffectiveColor()); }

    void TearDown() override
    {
        preview_.reset();
        scope_.reset();
    }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
};

// Caps with the four unprintable margins given.
TRecordingPrinterCaps WithMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TRecordingPrinterCaps caps;
    caps.OffsetX = left;
    caps.OffsetY = top;
    caps.PrintableWidth = caps.PhysicalWidth - left - right;
    caps.PrintableHeight = caps.PhysicalHeight - top - bottom;
    return caps;
}

// ---- sheet and shadow --------------------------------------------------------------------

TEST_F(PaintTest, DrawsABlackBorderedWhiteSheetWithItsShadow)
{
    Make(WithMargins(100, 100, 100, 100));
    TKsPreview& p = *preview_;
    p.SetShadowColor(clRed);
    const QImage& image = Paint(25);  // paint box 201 x 284, sheet (0, 0, 198, 281)
    ASSERT_EQ(image.width(), 201);
    ASSERT_EQ(image.height(), 284);
    const QRgb black = Rgb(clBlack), white = Rgb(clWhite), red = Rgb(clRed), silver = Rgb(clSilver);

    // A one-pixel black border: the half-open box 0..197 x 0..280.
    EXPECT_EQ(CountInRow(image, 0, 0, 198, black), 198);
    EXPECT_EQ(CountInRow(image, 280, 0, 198, black), 198);
    EXPECT_EQ(CountInColumn(image, 0, 0, 281, black), 281);
    EXPECT_EQ(CountInColumn(image, 197, 0, 281, black), 281);
    // Inside it: white, but for the margin outline.
    const QRect inside(1, 1, 196, 279);
    EXPECT_EQ(CountInBox(image, inside, white) + CountInBox(image, inside, silver), 196 * 279);

    // The strips: right (198, 3)-(201, 281), bottom (3, 281)-(201, 284).
    EXPECT_EQ(CountInBox(image, QRect(198, 3, 3, 278), red), 3 * 278);
    EXPECT_EQ(CountInBox(image, QRect(3, 281, 198, 3), red), 198 * 3);
    // The corner squares show the background.
    EXPECT_NE(Background(), red);
    EXPECT_EQ(CountInBox(image, QRect(198, 0, 3, 3), Background()), 9);
    EXPECT_EQ(CountInBox(image, QRect(0, 281, 3, 3), Background()), 9);
    EXPECT_EQ(CountPixelsNot(image, red), 201 * 284 - 3 * 278 - 198 * 3);
}

TEST_F(PaintTest, WithoutTheShadowItsPlaceStaysBackground)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetShowShadow(false);
    const QImage& image = Paint(25);
    EXPECT_EQ(CountInBox(image, QRect(198, 0, 3, 284), Background()), 3 * 284);
    EXPECT_EQ(CountInBox(image, QRect(0, 281, 201, 3), Background()), 201 * 3);
    // The sheet keeps its place and size.
    EXPECT_EQ(CountInColumn(image, 197, 0, 281, Rgb(clBlack)), 281);
    EXPECT_EQ(CountInRow(image, 280, 0, 198, Rgb(clBlack)), 198);
}

TEST_F(PaintTest, WithoutShadowWidthTheSheetFillsThePaintBox)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetShadowWidth(0);
    const QImage& image = Paint(25);
    ASSERT_EQ(image.width(), 198);
    EXPECT_EQ(CountInColumn(image, 197, 0, 281, Rgb(clBlack)), 281);
    EXPECT_EQ(CountInRow(image, 280, 0, 198, Rgb(clBlack)), 198);
    EXPECT_EQ(CountPixelsNot(image, Background()), 198 * 281);  // no background left
}

// The preview paints every pixel of its paint box itself, so the box does not fill the
// background first: the same pixels as the paint over the background, with the backing
// covered in a colour of its own in between, which shows where a pixel was missed.
TEST_F(PaintTest, PaintingWithoutTheBackgroundFillGivesTheSamePixels)
{
    Make(WithMargins(100, 100, 100, 100));
    TKsPreview& p = *preview_;
    ASSERT_TRUE(p.PagePaintBox()->Opaque());
    // Content over the sheet's border and in the middle.
    p.CanvasBrush()->SetColor(clGreen);
    p.CanvasPen()->SetColor(clGreen);
    p.Rectangle(0, 0, 1000, 1000, ksPixels, false);
    p.Ellipse(2000, 3000, 3000, 4000, ksPixels, true);

    struct Case {
        const char* name;
        bool shadow;
        int32_t width;
        int32_t zoom;
        TColor gutter;
    };
    for (const Case& c : {Case{"shadow, 25 %", true, 3, 25, clTeal}, Case{"no shadow", false, 3, 25, clTeal},
                          Case{"wide shadow", true, 12, 25, RGB(10, 200, 90)},
                          Case{"no shadow width", true, 0, 25, clTeal},
                          Case{"wide, hidden, 100 %", false, 12, 100, clBtnFace},
                          Case{"dark gutter", true, 5, 50, RGB(20, 20, 30)}}) {
        SCOPED_TRACE(c.name);
        p.SetShowShadow(c.shadow);
        p.SetShadowWidth(c.width);
        p.PagePanel()->SetColor(c.gutter);
        p.PagePaintBox()->SetOpaque(false);
        const QImage filled = Paint(c.zoom);
        TCanvas* onBacking = p.PagePaintBox()->Canvas();
        onBacking->Brush()->SetColor(clFuchsia);
        onBacking->FillRect(Rect(0, 0, filled.width(), filled.height()));
        ASSERT_NE(p.PagePaintBox()->BackingImage(), filled);
        p.PagePaintBox()->SetOpaque(true);
        const QImage opaque = Paint(c.zoom);
        ASSERT_EQ(opaque.size(), filled.size());
        EXPECT_TRUE(opaque == filled) << "the pixels differ";
    }
    // The continuous and facing views: the gaps between the sheets and the empty slot
    // beside the first facing page too.
    p.NewPage();
    p.NewPage();
    p.SetShowShadow(true);
    p.SetShadowWidth(3);
    for (const TKsViewMode mode : {ksContinuous, ksFacing}) {
        SCOPED_TRACE(int(mode));
        p.SetViewMode(mode);
        p.PagePaintBox()->SetOpaque(false);
        const QImage filled = Paint(25);
        TCanvas* onBacking = p.PagePaintBox()->Canvas();
        onBacking->Brush()->SetColor(clFuchsia);
        onBacking->FillRect(Rect(0, 0, filled.width(), filled.height()));
        p.PagePaintBox()->SetOpaque(true);
        const QImage opaque = Paint(25);
        ASSERT_EQ(opaque.size(), filled.size());
        EXPECT_TRUE(opaque == filled) << "the pixels differ";
    }
}

TEST_F(PaintTest, LeavesTheCanvasPenAtOnePixelAndCopyMode)
{
    Make();
    Paint(25);
    const TPen* pen = preview_->PagePaintBox()->Canvas()->Pen();
    EXPECT_EQ(pen->Width(), 1);
    EXPECT_EQ(pen->Mode(), pmCopy);
}

// ---- the page's picture -------------------------------------------------------------------

struct ContentCase {
    int32_t zoom;
    int32_t sheetWidth, sheetHeight;  // the page on screen
};

TEST_F(PaintTest, StretchesThePagePictureOntoTheSheet)
{
    for (const ContentCase& c : {ContentCase{25, 198, 281}, ContentCase{100, 794, 1123}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        Make();
        TKsPreview& p = *preview_;
        p.CanvasBrush()->SetColor(clBlue);
        p.CanvasPen()->SetColor(clBlue);
        p.Rectangle(50, 50, 100, 100, ksMillimeters, true);  // printer pixels 1181 .. 2362
        const QImage& image = Paint(c.zoom);
        const QRect blue = BoundsOf(image, Rgb(clBlue));
        ASSERT_FALSE(blue.isNull());
        // The whole 4960 x 7016 sheet is stretched onto the sheet rectangle.
        EXPECT_NEAR(blue.left(), 1181.0 * c.sheetWidth / 4960, 1.0);
        EXPECT_NEAR(blue.right() + 1, 2362.0 * c.sheetWidth / 4960, 1.0);
        EXPECT_NEAR(blue.top(), 1181.0 * c.sheetHeight / 7016, 1.0);
        EXPECT_NEAR(blue.bottom() + 1, 2362.0 * c.sheetHeight / 7016, 1.0);
        EXPECT_EQ(CountInBox(image, blue, Rgb(clBlue)), blue.width() * blue.height());  // filled
    }
}

TEST_F(PaintTest, ContentOverTheBorderCoversIt)
{
    Make();
    TKsPreview& p = *preview_;
    p.CanvasBrush()->SetColor(clGreen);
    p.CanvasPen()->SetColor(clGreen);
    p.Rectangle(0, 0, 1000, 1000, ksPixels, true);
    const QImage& image = Paint(25);
    EXPECT_EQ(Pixel(image, 0, 20), Rgb(clGreen));
    EXPECT_EQ(Pixel(image, 20, 0), Rgb(clGreen));
    EXPECT_EQ(Pixel(image, 0, 200), Rgb(clBlack));  // the border below the rectangle
}

TEST_F(PaintTest, PaintsTheCurrentPage)
{
    Make();
    TKsPreview& p = *preview_;
    p.CanvasBrush()->SetColor(clBlue);
    p.Rectangle(1000, 1000, 2000, 2000, ksPixels, true);
    p.NewPage();
    const QImage& second = Paint(25);
    EXPECT_EQ(CountInBox(second, QRect(0, 0, 198, 281), Rgb(clBlue)), 0);
    p.FirstPage();
    p.PagePaintBox()->PaintNow();
    EXPECT_GT(CountInBox(p.PagePaintBox()->BackingImage(), QRect(0, 0, 198, 281), Rgb(clBlue)), 0);
}

// ---- the margin outline ---------------------------------------------------------------------

struct MarginCase {
    const char* name;
    int32_t left, top, right, bottom;  // printer pixels
    int32_t zoom;
    int32_t insetL, insetT, insetR, insetB;  // screen pixels inside the sheet's edges
};

const MarginCase kMarginCases[] = {
    // 100 printer pixels are 16 screen pixels, a quarter of that at 25 %.
    {"zoom 25", 100, 100, 100, 100, 25, 4, 4, 4, 4},
    {"zoom 100", 100, 100, 100, 100, 100, 16, 16, 16, 16},
    // 63 printer pixels: 10.08 -> 10 screen pixels, x 0.25 = 2.5 -> 2 (half to even).
    // Scaling before rounding would give 63 x 0.04 = 2.52 -> 3.
    {"rounded twice, halves to even", 63, 100, 100, 63, 25, 2, 4, 4, 2},
    {"each side its own", 200, 80, 40, 300, 50, 16, 6, 3, 24},
};

class MarginOutline : public PaintTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MarginOutline, OutlinesThePrintableAreaInDots)
{
    const MarginCase& c = GetParam();
    Make(WithMargins(c.left, c.top, c.right, c.bottom));
    const QImage& image = Paint(c.zoom);
    const int sheetRight = preview_->PagePaintBox()->Width() - 3;
    const int sheetBottom = preview_->PagePaintBox()->Height() - 3;
    const QRgb silver = Rgb(clSilver);
    // The outline's columns and rows (half-open box, so right and bottom minus one).
    const int x0 = c.insetL, x1 = sheetRight - c.insetR - 1;
    const int y0 = c.insetT, y1 = sheetBottom - c.insetB - 1;
    const int height = y1 - y0 + 1, width = x1 - x0 + 1;
    for (const int x : {x0, x1}) {
        const int dots = CountInColumn(image, x, y0, y1 + 1, silver);
        EXPECT_GT(dots, height / 5) << "column " << x;
        EXPECT_LT(dots, height * 4 / 5) << "column " << x << " is not dotted";
    }
    for (const int y : {y0, y1}) {
        const int dots = CountInRow(image, y, x0, x1 + 1, silver);
        EXPECT_GT(dots, width / 5) << "row " << y;
        EXPECT_LT(dots, width * 4 / 5) << "row " << y << " is not dotted";
    }
    // One pixel thick, exactly there: nothing silver just outside or inside.
    for (const int x : {x0 - 1, x0 + 1, x1 - 1, x1 + 1})
        EXPECT_EQ(CountInColumn(image, x, y0 + 1, y1, silver), 0) << "column " << x;
    for (const int y : {y0 - 1, y0 + 1, y1 - 1, y1 + 1})
        EXPECT_EQ(CountInRow(image, y, x0 + 1, x1, silver), 0) << "row " << y;
    // And only there: no silver anywhere else.
    const int outline = CountInColumn(image, x0, y0, y1 + 1, silver) + CountInColumn(image, x1, y0, y1 + 1, silver) +
                        CountInRow(image, y0, x0 + 1, x1, silver) + CountInRow(image, y1, x0 + 1, x1, silver);
    EXPECT_EQ(CountPixelsNot(image, silver), image.width() * image.height() - outline);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarginOutline, ::testing::ValuesIn(kMarginCases),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(PaintTest, WithoutUnprintableMarginsTheOutlineLiesOnTheBorder)
{
    Make(WithMargins(0, 0, 0, 0));
    const QImage& image = Paint(25);
    const int dots = CountInColumn(image, 0, 0, 281, Rgb(clSilver));
    EXPECT_GT(dots, 281 / 5);
    EXPECT_EQ(dots + CountInColumn(image, 0, 0, 281, Rgb(clBlack)), 281);
    EXPECT_EQ(CountInColumn(image, 1, 1, 280, Rgb(clSilver)), 0);
}

TEST_F(PaintTest, DrawsTheOutlineInTheMarginColourAndOnlyWhenShown)
{
    Make();
    TKsPreview& p = *preview_;
    p.Margins()->SetMarginColor(clFuchsia);
    const QImage& image = Paint(25);
    EXPECT_GT(CountInColumn(image, 3, 3, 278, Rgb(clFuchsia)), 20);  // 80 printer pixels: 12.8 -> 13 x 0.25 -> 3
    EXPECT_EQ(CountInColumn(image, 3, 3, 278, Rgb(clSilver)), 0);
    p.Margins()->SetShowMargins(false);
    const QImage& plain = Paint(25);
    EXPECT_EQ(CountInBox(plain, QRect(1, 1, 196, 279), Rgb(clWhite)), 196 * 279);
}

// ---- appearance changes repaint without rendering -------------------------------------------

struct AppearanceCase {
    const char* name;
    void (*change)(TKsPreview&);
    QRect where;  // a region whose pixels the change alters
};

const AppearanceCase kAppearanceCases[] = {
    {"MarginColor", [](TKsPreview& p) { p.Margins()->SetMarginColor(clRed); }, QRect(3, 3, 1, 275)},
    {"ShowMargins", [](TKsPreview& p) { p.Margins()->SetShowMargins(false); }, QRect(3, 3, 1, 275)},
    {"ShadowColor", [](TKsPreview& p) { p.SetShadowColor(clRed); }, QRect(198, 3, 3, 278)},
    {"ShowShadow", [](TKsPreview& p) { p.SetShowShadow(false); }, QRect(198, 3, 3, 278)},
};

class AppearanceChange : public PaintTest, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceChange, RepaintsButDoesNotRenderThePage)
{
    const AppearanceCase& c = GetParam();
    Make();
    TKsPreview& p = *preview_;
    int drawn = 0;
    p.OnPageDraw = [&](QObject*) { ++drawn; };
    p.SetBounds(0, 0, 400, 400);
    p.show();
    p.SetZoom(25);
    ProcessEvents();
    const QImage before = p.PagePaintBox()->BackingImage().copy(c.where);
    // Recorded without a render: a render would bring it into the page picture.
    p.Rectangle(3000, 3000, 4000, 4000, ksPixels, false);
    const size_t records = p.CurrentMetafile()->Records().size();
    const int painted = p.PagePaintBox()->PaintCount();

    c.change(p);
    ProcessEvents();

    EXPECT_GT(p.PagePaintBox()->PaintCount(), painted);
    EXPECT_NE(p.PagePaintBox()->BackingImage().copy(c.where), before);
    EXPECT_EQ(p.CurrentMetafile()->Records().size(), records);
    EXPECT_EQ(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppearanceChange, ::testing::ValuesIn(kAppearanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
