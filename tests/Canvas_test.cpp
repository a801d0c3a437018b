// The canvas on a QImage: the classic pixel rules of every primitive, and the canvas
// front end (state handed to the surface, dispatch of Draw/StretchDraw).
#include "graphics/Canvas.h"
#include "graphics/PainterCanvas.h"
#include "graphics/private/PainterGeometry.h"
#include "graphics/private/PainterSurface.h"

#include "graphics/Graphics.h"
#include "graphics/Metafile.h"
#include "graphics/Picture.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace KsPlatform;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kYellow = 0xFFFFFF00;

// Forces the alpha byte to FF, because the colour constants are opaque and the comparisons cover
// all 32 bits; the unused byte of an RGB32 pixel must not decide a test.
QRgb Px(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

// Bounding box (half-open) of the pixels that differ from a colour; empty when none.
QRect PaintedBounds(const QImage& image, QRgb background = kWhite)
{
    // The left and top start past the image and the right and bottom before it, so the first
    // differing pixel replaces all four. If none differs, r is still -1, which the return uses to
    // tell an empty result.
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Px(image, x, y) != background) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    // Built from two corner points, which QRect takes as inclusive: pixels 10 to 19 give a width
    // of 10, so a box drawn from 10 to 20 compares equal to QRect(10, 10, 10, 10).
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// A white RGB32 image with a canvas over it.
class CanvasOnImage : public ::testing::Test {
protected:
    explicit CanvasOnImage(int w = 100, int h = 100) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        canvas = std::make_unique<TImageCanvas>(&image);
    }
    // Repaints the image only. Pen, brush, font and pen position keep what the test set earlier,
    // so the second part of a test starts from the state of the first.
    void Reset(QRgb colour = kWhite) { image.fill(colour); }

    // Declared before the canvas so that it is destroyed after it; the canvas works on this very
    // object.
    QImage image;
    std::unique_ptr<TImageCanvas> canvas;
};

// ---- Rectangle -------------------------------------------------------------------------------

struct CornerOrder {
    int x1, y1, x2, y2;
};

class RectangleCorners : public CanvasOnImage, public ::testing::WithParamInterface<CornerOrder> {};

// The same box is given from each of its four corners. It must cover 10 to 19 both ways, with 20
// left out, so the border sits on 10 and 19 and the 8 by 8 pixels between take the brush.
TEST_P(RectangleCorners, OnePixelPenCoversTheHalfOpenBox)
{
    const CornerOrder c = GetParam();
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(c.x1, c.y1, c.x2, c.y2);

    EXPECT_EQ(PaintedBounds(image), QRect(10, 10, 10, 10));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) {
            const bool border = x == 10 || x == 19 || y == 10 || y == 19;
            ASSERT_EQ(Px(image, x, y), border ? kBlack : kRed) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(AnyOrder, RectangleCorners,
                         ::testing::Values(CornerOrder{10, 10, 20, 20}, CornerOrder{20, 20, 10, 10},
                                           CornerOrder{20, 10, 10, 20}, CornerOrder{10, 20, 20, 10}));

// Leaving out the pen must not shrink the box: the brush then reaches the pixels where the border
// would be. Leaving out the brush keeps the outline and leaves the inside as it was.
TEST_F(CanvasOnImage, RectangleWithClearPenOrClearBrush)
{
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(10, 10, 20, 20);
    EXPECT_EQ(PaintedBounds(image), QRect(10, 10, 10, 10));
    EXPECT_EQ(Px(image, 10, 10), kRed);

    Reset();
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(10, 10, 20, 20);
    EXPECT_EQ(PaintedBounds(image), QRect(10, 10, 10, 10));
    EXPECT_EQ(Px(image, 15, 15), kWhite);  // inside untouched
    EXPECT_EQ(Px(image, 19, 15), kBlack);

    Reset();
    // Both x values are 10, so the half-open box has no columns, and even the solid pen has
    // nothing to go round.
    canvas->Rectangle(10, 10, 10, 20);  // empty box: nothing
    EXPECT_TRUE(PaintedBounds(image).isNull());
}

struct WidePen {
    TPenStyle style;
    int width;
    QRect covered;  // painted pixels
    int band;       // thickness of the outline
};

class RectangleWidePen : public CanvasOnImage, public ::testing::WithParamInterface<WidePen> {};

// The outline of the box runs through pixels 10 and 29. A pen of 3 covers one pixel either side of
// it, 9 to 11 and 28 to 30, which gives the 22 pixels from 9. A pen of 4 adds its extra pixel
// inside, 9 to 12 and 27 to 30, so the outer size stays the same. psInsideFrame keeps all 4 within
// the box, 10 to 13 on the left.
TEST_P(RectangleWidePen, BandAroundTheOutline)
{
    const WidePen w = GetParam();
    canvas->Pen()->SetStyle(w.style);
    canvas->Pen()->SetWidth(w.width);
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(10, 10, 30, 30);
    EXPECT_EQ(PaintedBounds(image), w.covered);
    const int mid = w.covered.center().y();
    for (int i = 0; i < w.band; ++i) {
        EXPECT_EQ(Px(image, w.covered.left() + i, mid), kBlack) << i;
        EXPECT_EQ(Px(image, w.covered.right() - i, mid), kBlack) << i;
    }
    // The pixel after the band must already have the brush colour; without this check a band that
    // is too thick would pass.
    EXPECT_EQ(Px(image, w.covered.left() + w.band, mid), kRed);
    EXPECT_EQ(Px(image, w.covered.right() - w.band, mid), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, RectangleWidePen,
    ::testing::Values(WidePen{psSolid, 0, QRect(10, 10, 20, 20), 1},  // never thinner than a pixel
                      WidePen{psSolid, 3, QRect(9, 9, 22, 22), 3},    // centred on the outline
                      WidePen{psSolid, 4, QRect(9, 9, 22, 22), 4},    // the odd pixel goes inside
                      WidePen{psInsideFrame, 4, QRect(10, 10, 20, 20), 4},
                      WidePen{psDot, 3, QRect(9, 9, 22, 22), 3}));  // wide styled pens draw solid

// ---- Lines -----------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    QPoint from, to;
};

class LineEnds : public CanvasOnImage, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEnds, EndPointIsNotPainted)
{
    const LineCase c = GetParam();
    canvas->MoveTo(c.from.x(), c.from.y());
    canvas->LineTo(c.to.x(), c.to.y());

    // A one-pixel line takes one pixel for each step along its longer axis. For the shallow case,
    // from (10, 20) to (70, 35), that is max(60, 15) = 60 pixels, the start included and the end
    // left out.
    const int steps = std::max(std::abs(c.to.x() - c.from.x()), std::abs(c.to.y() - c.from.y()));
    EXPECT_EQ(Px(image, c.from.x(), c.from.y()), kBlack);
    EXPECT_EQ(Px(image, c.to.x(), c.to.y()), kWhite);
    EXPECT_EQ(CountPixelsNot(image, kWhite), steps);  // one pixel per step, none twice
    // The pen moves to the end point although that pixel is not painted, so a following LineTo()
    // paints it as its first and the joint is painted once.
    EXPECT_EQ(canvas->PenPos(), Point(c.to.x(), c.to.y()));
    const QRect span(QPoint(std::min(c.from.x(), c.to.x()), std::min(c.from.y(), c.to.y())),
                     QPoint(std::max(c.from.x(), c.to.x()), std::max(c.from.y(), c.to.y())));
    EXPECT_TRUE(span.contains(PaintedBounds(image)));
}

// The generator at the end puts the case name into the test name, so names must be unique and made
// of letters, digits or underscores, as GoogleTest asks.
INSTANTIATE_TEST_SUITE_P(
    Directions, LineEnds,
    ::testing::Values(LineCase{"right", {10, 50}, {60, 50}}, LineCase{"left", {60, 50}, {10, 50}},
                      LineCase{"down", {50, 10}, {50, 60}}, LineCase{"up", {50, 60}, {50, 10}},
                      LineCase{"diagonal", {10, 10}, {40, 40}}, LineCase{"antidiagonal", {40, 10}, {10, 40}},
                      LineCase{"shallow", {10, 20}, {70, 35}}, LineCase{"steep", {20, 80}, {27, 10}},
                      LineCase{"oneStep", {5, 5}, {6, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasOnImage, ZeroLengthLineDrawsNothing)
{
    canvas->MoveTo(30, 30);
    canvas->LineTo(30, 30);
    EXPECT_EQ(CountPixelsNot(image, kWhite), 0);
}

// Width 3 from x 10 to 60 at y 50 covers columns 10 to 59 and rows 49 to 51, 50 * 3 = 150 pixels;
// round or square caps would add some. The second line runs upwards from 60 to 20 and covers rows
// 60 to 21, because the end left out is now the upper one.
TEST_F(CanvasOnImage, WideLineHasFlatCapsAndStopsBeforeTheEnd)
{
    canvas->Pen()->SetWidth(3);
    canvas->MoveTo(10, 50);
    canvas->LineTo(60, 50);
    EXPECT_EQ(PaintedBounds(image), QRect(10, 49, 50, 3));
    EXPECT_EQ(CountPixelsNot(image, kWhite), 150);

    Reset();
    canvas->Pen()->SetWidth(4);
    canvas->MoveTo(50, 60);
    canvas->LineTo(50, 20);
    EXPECT_EQ(PaintedBounds(image), QRect(49, 21, 4, 40));  // the odd pixel on the right
}

TEST_F(CanvasOnImage, DottedLineIsThreeOnThreeOff)
{
    canvas->Pen()->SetStyle(psDot);
    canvas->MoveTo(10, 50);
    canvas->LineTo(40, 50);
    // Runs five pixels past the end to show that the pattern stops there. From x 10 the dots are
    // 10 to 12, 16 to 18 and so on, one period every 6 pixels.
    for (int x = 10; x < 45; ++x) {
        const bool on = x < 40 && (x - 10) % 6 < 3;
        EXPECT_EQ(Px(image, x, 50), on ? kBlack : kWhite) << x;
    }
}

// ---- Pen modes --------------------------------------------------------------------------------

// A background where every pixel differs from its neighbours, so an inversion in the
// wrong place cannot go unnoticed.
void PaintNoise(QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * y) & 0xFF));
}

// A styled outline runs its pattern once around the box, clockwise from the top-left
// corner, each side without its last pixel: the dashes (and, with a solid brush, the
// gaps) land where that walk puts them, also where the box reaches past the image.
TEST_F(CanvasOnImage, StyledOutlinesRunThePatternAroundTheBox)
{
    // The runs alternate between painted and gap, starting with painted, and their sum is the
    // period: 24 pixels for psDash, psDashDot and psDashDotDot, 6 for psDot.
    struct Pattern {
        TPenStyle style;
        std::vector<int> runs;
    } patterns[] = {
        {psDash, {18, 6}}, {psDot, {3, 3}}, {psDashDot, {9, 6, 3, 6}}, {psDashDotDot, {9, 3, 3, 3, 3, 3}}};
    // The small boxes have a walk shorter than some periods: 2 by 2 is just its four corners. The
    // last four reach past the 100 by 100 image, where the pattern must go on counting unseen
    // pixels.
    const QRect boxes[] = {QRect(10, 10, 2, 2),    QRect(10, 10, 2, 9),     QRect(10, 10, 9, 2),
                           QRect(10, 10, 3, 3),    QRect(7, 12, 61, 43),    QRect(-20, -15, 90, 70),
                           QRect(30, 40, 90, 85),  QRect(-30, 20, 160, 30), QRect(20, -30, 30, 160)};
    for (const Pattern& pattern : patterns)
        for (const bool solid : {false, true})
            for (const QRect& box : boxes) {
                SCOPED_TRACE(testing::Message() << "style " << int(pattern.style) << (solid ? " solid" : " clear")
                                                << " box " << box.x() << "," << box.y() << " " << box.width()
                                                << "x" << box.height());
                PaintNoise(image);
                const QImage original = image.copy();
                canvas->Pen()->SetStyle(pattern.style);
                canvas->Pen()->SetColor(clBlack);
                canvas->Brush()->SetColor(clYellow);
                canvas->Brush()->SetStyle(solid ? bsSolid : bsClear);
                // Rectangle() takes half-open coordinates, so left plus width is passed, while
                // QRect::right() below is the last painted column, one less.
                canvas->Rectangle(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());

                // The walk: the top side left to right, the right side down, the bottom
                // right to left, the left side up.
                QImage expected = original.copy();
                // Each side stops before the corner where the next one starts, so each corner is
                // visited once. The length is 2 * (width - 1) + 2 * (height - 1): 204 steps for
                // the 61 by 43 box.
                const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
                std::vector<QPoint> walk;
                for (int x = l; x < r; ++x) walk.emplace_back(x, t);
                for (int y = t; y < b; ++y) walk.emplace_back(r, y);
                for (int x = r; x > l; --x) walk.emplace_back(x, b);
                for (int y = b; y > t; --y) walk.emplace_back(l, y);
                int period = 0;
                for (int v : pattern.runs) period += v;
                for (size_t k = 0; k < walk.size(); ++k) {
                    // Finds the run that holds step k by taking off whole runs. For psDashDot and
                    // k = 16 the phase 16 loses 9, then 6, leaving 1 in run 2, which is even and
                    // so painted. The phase is below the period, so the index stays within the
                    // runs.
                    int phase = int(k) % period;
                    size_t run = 0;
                    while (phase >= pattern.runs[run]) phase -= pattern.runs[run++];
                    const bool on = run % 2 == 0;
                    // Steps outside the image are skipped only here, after k has been counted, so
                    // the pattern comes back in at the right place. A gap under a clear brush
                    // keeps the noise.
                    if (!expected.rect().contains(walk[k]) || (!on && !solid)) continue;
                    expected.setPixel(walk[k], on ? kBlack : kYellow);
                }
                // The solid brush fills the inside too.
                if (solid)
                    for (int y = t + 1; y < b; ++y)
                        for (int x = l + 1; x < r; ++x)
                            if (expected.rect().contains(x, y)) expected.setPixel(x, y, kYellow);
                EXPECT_EQ(image, expected);
            }
}

// Inverting twice gives back the original only if both calls touch the same pixels, so the second
// Rectangle() must lay its dots exactly where the first did, starting the pattern afresh at the
// corner.
TEST_F(CanvasOnImage, DottedRectangleInNotModeTwiceRestoresTheImage)
{
    PaintNoise(image);
    const QImage original = image.copy();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetMode(pmNot);

    canvas->Rectangle(20, 15, 71, 64);
    EXPECT_NE(image, original);
    // Only the dots are inverted: the first three pixels of the top edge, not the next three.
    for (int x = 20; x < 26; ++x) {
        // The complement also clears the alpha byte, so it is put back before comparing. The
        // corner at x 20 is one of the three dots: were it inverted twice, by the top and by the
        // left side, it would look untouched and fail here.
        const QRgb expected = x < 23 ? (~original.pixel(x, 15) | 0xFF000000) : original.pixel(x, 15);
        EXPECT_EQ(image.pixel(x, 15), expected) << x;
    }
    EXPECT_EQ(image.pixel(40, 40), original.pixel(40, 40));  // the inside stays

    canvas->Rectangle(20, 15, 71, 64);
    EXPECT_EQ(image, original);
}

TEST_F(CanvasOnImage, GapsOfADottedOutlineTakeASolidBrush)
{
    PaintNoise(image);
    const QImage original = image.copy();
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetColor(clYellow);
    canvas->Rectangle(10, 10, 40, 40);
    for (int x = 10; x < 22; ++x) EXPECT_EQ(Px(image, x, 10), (x - 10) % 6 < 3 ? kBlack : kYellow) << x;
    EXPECT_EQ(Px(image, 20, 20), kYellow);
    EXPECT_EQ(image.pixel(40, 10), original.pixel(40, 10));

    // A line carries no brush: its gaps stay as they were.
    canvas->MoveTo(10, 60);
    canvas->LineTo(40, 60);
    EXPECT_EQ(image.pixel(13, 60), original.pixel(13, 60));
    EXPECT_EQ(Px(image, 12, 60), kBlack);
}

struct ModeShape {
    const char* name;
    TPenMode mode;
    TPenStyle style;
    int width;
    int shape;  // 0 rectangle, 1 line, 2 ellipse, 3 arc
};

class PenModeTwice : public CanvasOnImage, public ::testing::WithParamInterface<ModeShape> {};

TEST_P(PenModeTwice, RestoresTheImage)
{
    const ModeShape c = GetParam();
    PaintNoise(image);
    const QImage original = image.copy();
    canvas->Brush()->SetStyle(bsClear);
    // The colour counts for pmXor: black, with its zero colour bits, would change no pixel, and
    // the EXPECT_NE below would fail. For pmNot it plays no part.
    canvas->Pen()->SetColor(clAqua);
    canvas->Pen()->SetStyle(c.style);
    canvas->Pen()->SetWidth(c.width);
    canvas->Pen()->SetMode(c.mode);
    auto draw = [&] {
        switch (c.shape) {
        case 0: canvas->Rectangle(10, 10, 80, 70); break;
        case 1:
            canvas->MoveTo(5, 90);
            canvas->LineTo(90, 7);
            break;
        case 2: canvas->Ellipse(10, 10, 80, 70); break;
        case 3: canvas->Arc(10, 10, 80, 70, 80, 40, 10, 10); break;
        }
    };
    draw();
    // Guards the real check: a shape that paints nothing would also leave the image as it was.
    EXPECT_NE(image, original);
    draw();
    // A pixel touched n times by one call is touched 2n times by both, and an even number of
    // inversions, or of xors with one colour, cancels. What would fail is a second call that
    // covers other pixels.
    EXPECT_EQ(image, original);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PenModeTwice,
                         ::testing::Values(ModeShape{"notSolidRect", pmNot, psSolid, 1, 0},
                                           ModeShape{"notWideRect", pmNot, psSolid, 5, 0},
                                           ModeShape{"xorRect", pmXor, psSolid, 1, 0},
                                           ModeShape{"notLine", pmNot, psSolid, 1, 1},
                                           ModeShape{"notDashLine", pmNot, psDash, 1, 1},
                                           ModeShape{"xorWideLine", pmXor, psSolid, 4, 1},
                                           ModeShape{"notEllipse", pmNot, psSolid, 1, 2},
                                           ModeShape{"notDotEllipse", pmNot, psDot, 1, 2},
                                           ModeShape{"notArc", pmNot, psSolid, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fill has to follow the pen's mode too, or red would stay behind. The two shapes overlap,
// which does no harm: inversions cancel in any order as long as each shape is drawn twice.
TEST_F(CanvasOnImage, FilledEllipseInNotModeTwiceRestoresTheImage)
{
    PaintNoise(image);
    const QImage original = image.copy();
    canvas->Pen()->SetMode(pmNot);
    canvas->Brush()->SetColor(clRed);
    canvas->Ellipse(10, 10, 80, 70);
    canvas->Pie(5, 5, 60, 60, 60, 30, 30, 5);
    EXPECT_NE(image, original);
    canvas->Pie(5, 5, 60, 60, 60, 30, 30, 5);
    canvas->Ellipse(10, 10, 80, 70);
    EXPECT_EQ(image, original);
}

// ---- Ellipse and arcs -------------------------------------------------------------------------

TEST_F(CanvasOnImage, EllipseIsInscribedInTheHalfOpenBox)
{
    // x runs from 30 to 10 and y from 20 to 70, so the box covers columns 10 to 29 and rows 20 to
    // 69: 20 by 50 pixels with the centre near (20, 45).
    canvas->Brush()->SetColor(clRed);
    canvas->Ellipse(30, 20, 10, 70);  // corners in any order
    EXPECT_EQ(PaintedBounds(image), QRect(10, 20, 20, 50));
    EXPECT_EQ(Px(image, 20, 45), kRed);
    EXPECT_EQ(Px(image, 10, 20), kWhite);  // the box's corner is outside the ellipse
    EXPECT_EQ(Px(image, 10, 45), kBlack);  // leftmost point of the outline
}

// Box 10..50 (centre pixel 30, 30), radius 20.
class ArcQuadrants : public CanvasOnImage {
protected:
    // Painted pixels in each quadrant around the centre (excluding the axes):
    // [0] top-right, [1] top-left, [2] bottom-left, [3] bottom-right.
    std::array<int, 4> Quadrants() const
    {
        // Rows grow downwards, so y less than 30 is the upper half. The row and column through the
        // centre belong to no quadrant and are left out, which lets a test ask for exactly 0 in a
        // quadrant that an arc merely touches at its end.
        std::array<int, 4> q{};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (Px(image, x, y) == kWhite || x == 30 || y == 30) continue;
                const int index = y < 30 ? (x > 30 ? 0 : 1) : (x < 30 ? 2 : 3);
                ++q[size_t(index)];
            }
        return q;
    }
};

// The last four arguments are two points that only give directions from the centre: (90, 30) is 3
// o'clock and (30, 0) is 12 o'clock, both off the curve. The box from 10 to 51 covers 10 to 50, an
// odd 41 pixels, so there is a true centre pixel at 30.
TEST_F(ArcQuadrants, RunsCounterClockwiseFromStartToEnd)
{
    // From 3 o'clock to 12 o'clock: the top-right quadrant only.
    canvas->Arc(10, 10, 51, 51, 90, 30, 30, 0);
    std::array<int, 4> q = Quadrants();
    // A one-pixel quarter of radius 20 takes about 28 pixels (20 * 1.41), so more than 20 shows a
    // whole quarter and not a few stray pixels.
    EXPECT_GT(q[0], 20);
    EXPECT_EQ(q[1] + q[2] + q[3], 0);
    EXPECT_EQ(Px(image, 50, 30), kBlack);  // starts on the radial
    EXPECT_EQ(Px(image, 30, 10), kWhite);  // the end point itself is not painted

    // Swapped: from 12 o'clock round to 3 o'clock, the other three quadrants.
    Reset();
    // The same radials swapped give the rest of the ellipse, which shows that the order of the
    // points, not the smaller angle, picks the arc.
    canvas->Arc(10, 10, 51, 51, 30, 0, 90, 30);
    q = Quadrants();
    EXPECT_EQ(q[0], 0);
    EXPECT_GT(q[1], 20);
    EXPECT_GT(q[2], 20);
    EXPECT_GT(q[3], 20);
}

TEST_F(ArcQuadrants, EqualRadialsGiveTheWholeEllipse)
{
    canvas->Brush()->SetStyle(bsClear);
    canvas->Arc(10, 10, 51, 51, 90, 30, 90, 30);
    const QImage arc = image.copy();
    EXPECT_EQ(PaintedBounds(arc), QRect(10, 10, 41, 41));
    const std::array<int, 4> q = Quadrants();
    EXPECT_EQ(q[0], q[2]);
    EXPECT_EQ(q[1], q[3]);
    EXPECT_GT(q[0], 20);
}

TEST_F(ArcQuadrants, PieClosesToTheCentreAndChordWithAStraightLine)
{
    canvas->Brush()->SetColor(clRed);
    canvas->Pie(10, 10, 51, 51, 90, 30, 30, 0);
    EXPECT_EQ(Px(image, 40, 20), kRed);    // inside the quadrant
    EXPECT_EQ(Px(image, 30, 30), kBlack);  // the radii meet at the centre
    EXPECT_EQ(Px(image, 40, 30), kBlack);  // radius along 3 o'clock
    EXPECT_EQ(Px(image, 30, 20), kBlack);  // radius along 12 o'clock
    std::array<int, 4> q = Quadrants();
    EXPECT_EQ(q[1] + q[2] + q[3], 0);

    Reset();
    canvas->Chord(10, 10, 51, 51, 90, 30, 30, 0);
    // The chord joins (50, 30) and (30, 10), the pixels where x - y is 20. (42, 19) gives 23 and
    // lies beyond it, about 16 from the centre and so inside the curve of radius 20; (35, 25)
    // gives 10, on the centre's side; (40, 20) gives 20, on the line.
    EXPECT_EQ(Px(image, 42, 19), kRed);    // between the chord and the curve
    EXPECT_EQ(Px(image, 35, 25), kWhite);  // on the centre's side of the chord
    EXPECT_EQ(Px(image, 40, 20), kBlack);  // on the chord from (50,30) to (30,10)
}

// ---- Text -------------------------------------------------------------------------------------

TEST_F(CanvasOnImage, TextOutWithSolidBrushPaintsExactlyTheMeasuredCell)
{
    canvas->Font()->SetName(QStringLiteral("Arial"));
    canvas->Font()->SetHeight(-16);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clYellow);
    const QString text = QStringLiteral("Hello");
    // Measured through the same canvas and font that draws, so the expected box follows whatever
    // font the system supplies for the name.
    const int w = canvas->TextWidth(text), h = canvas->TextHeight(text);
    ASSERT_GT(w, 20);
    ASSERT_GE(h, 16);

    canvas->TextOut(12, 7, text);
    // The solid brush fills the whole cell, so the bounds equal the measured size exactly; a glyph
    // reaching past the cell would widen them.
    EXPECT_EQ(PaintedBounds(image), QRect(12, 7, w, h));
    EXPECT_EQ(Px(image, 12, 7), kYellow);
    EXPECT_EQ(Px(image, 12 + w - 1, 7 + h - 1), kYellow);
    EXPECT_EQ(canvas->PenPos(), Point(12 + w, 7));

    // Clear brush: only the glyphs, inside the cell, no background.
    Reset();
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(12, 7, text);
    const QRect glyphs = PaintedBounds(image);
    ASSERT_FALSE(glyphs.isNull());
    EXPECT_TRUE(QRect(12, 7, w, h).contains(glyphs));
    EXPECT_EQ(Px(image, 12, 7), kWhite);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_NE(Px(image, x, y), kYellow);
}

TEST_F(CanvasOnImage, TextBaselineSitsAtTheAscent)
{
    canvas->Font()->SetName(QStringLiteral("Arial"));
    canvas->Font()->SetHeight(-40);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(5, 5, QStringLiteral("H"));  // no descender: the glyph ends on the baseline
    const QRect glyph = PaintedBounds(image);
    const int cell = canvas->TextHeight(QStringLiteral("H"));
    // Rough limits that do not depend on the font's exact ascent: the letter must reach into the
    // lower half of the cell yet end at least 4 pixels above its last row.
    EXPECT_GT(glyph.bottom(), 5 + cell / 2);
    EXPECT_LT(glyph.bottom(), 5 + cell - 4);  // the descent stays empty
}

TEST(CanvasText, WidthsScaleWithTheHeight)
{
    // Hinting and kerning off: a width measured at printer resolution is what the same
    // text takes when drawn ten times smaller, within rounding.
    TCanvas canvas;
    canvas.Font()->SetName(QStringLiteral("Times New Roman"));
    const QString text = QStringLiteral("AVAVA Typography WAWA fi fl 0123456789");
    canvas.Font()->SetHeight(-1000);
    const int big = canvas.TextWidth(text);
    canvas.Font()->SetHeight(-100);
    const int small = canvas.TextWidth(text);
    // One pixel of rounding in the small width counts for ten after the multiplication, hence the
    // tolerance of 10. Pairs such as AV and fi are where kerning or ligatures applied at one size
    // only would show.
    EXPECT_NEAR(big, small * 10, 10);
    EXPECT_GT(canvas.TextHeight(text), 100);
}

// A positive height asks for the whole cell, a negative one for the em. The result may be up to 2
// pixels short of the request but not over it, so text sized to a row does not outgrow it.
TEST(CanvasText, PositiveHeightIsTheCellHeight)
{
    TCanvas canvas;
    canvas.Font()->SetName(QStringLiteral("Arial"));
    for (int cell : {12, 20, 37, 100}) {
        canvas.Font()->SetHeight(cell);
        const int h = canvas.TextHeight(QStringLiteral("0"));
        EXPECT_LE(h, cell);
        EXPECT_GE(h, cell - 2);
    }
}

// ---- DrawText ---------------------------------------------------------------------------------

class DrawTextOnImage : public CanvasOnImage {
protected:
    DrawTextOnImage() : CanvasOnImage(300, 200)
    {
        canvas->Font()->SetName(QStringLiteral("Arial"));
        canvas->Font()->SetHeight(-14);
        canvas->Brush()->SetColor(clYellow);  // each line's background shows where it went
    }
    // The height comes from a digit and stands for every line the tests draw, which relies on the
    // cell height being the same for any text in one font.
    int LineHeight() const { return canvas->TextHeight(QStringLiteral("0")); }
    // The yellow extent of a pixel row.
    std::pair<int, int> YellowSpan(int y) const
    {
        // Half-open like the rectangles: r is one past the last yellow pixel. Glyph pixels between
        // the two ends do not matter, and a row without yellow gives {-1, -1}.
        int l = -1, r = -1;
        for (int x = 0; x < image.width(); ++x)
            if (Px(image, x, y) == kYellow) {
                if (l < 0) l = x;
                r = x + 1;
            }
        return {l, r};
    }
};

TEST_F(DrawTextOnImage, AlignsEachLine)
{
    const QString text = QStringLiteral("Centre me");
    const int w = canvas->TextWidth(text);
    // The rectangle runs from 20 to 220. Centred text gets half of the free 200 - w pixels on its
    // left; right-aligned text ends at 220, so it starts at 220 - w.
    struct Case {
        unsigned flags;
        int left;
    } cases[] = {{DT_LEFT, 20}, {DT_CENTER, 20 + (200 - w) / 2}, {DT_RIGHT, 220 - w}};
    for (const Case& c : cases) {
        Reset();
        TRect r = Rect(20, 30, 220, 100);
        EXPECT_EQ(canvas->DrawText(text, r, c.flags), LineHeight());
        EXPECT_EQ(YellowSpan(30), std::make_pair(c.left, c.left + w)) << c.flags;
        EXPECT_EQ(PaintedBounds(image), QRect(c.left, 30, w, LineHeight())) << c.flags;
    }
}

TEST_F(DrawTextOnImage, WordBreakFitsWordsAndLeavesLongWordsWhole)
{
    const QString text = QStringLiteral("alpha beta gamma");
    // Exactly as wide as the first two words, so they must just fit: a comparison that is off by
    // one would push beta down.
    const int width = canvas->TextWidth(QStringLiteral("alpha beta"));
    TRect r = Rect(10, 10, 10 + width, 190);
    EXPECT_EQ(canvas->DrawText(text, r, DT_WORDBREAK), 2 * LineHeight());
    EXPECT_EQ(YellowSpan(10), std::make_pair(10, 10 + width));
    EXPECT_EQ(YellowSpan(10 + LineHeight()), std::make_pair(10, 10 + canvas->TextWidth(QStringLiteral("gamma"))));

    // One pixel narrower: "beta" goes down to the second line, and "gamma" no longer
    // fits beside it.
    Reset();
    r = Rect(10, 10, 10 + width - 1, 190);
    EXPECT_EQ(canvas->DrawText(text, r, DT_WORDBREAK), 3 * LineHeight());
    // The yellow ends with the word alpha although the rectangle has room left, so the space at
    // the break is not painted.
    EXPECT_EQ(YellowSpan(10).second, 10 + canvas->TextWidth(QStringLiteral("alpha")));
    EXPECT_EQ(YellowSpan(10 + LineHeight()).second, 10 + canvas->TextWidth(QStringLiteral("beta")));

    // A word wider than the rectangle is not broken; with DT_CALCRECT the rectangle widens.
    TRect calc = Rect(0, 0, 20, 0);
    const QString longWord = QStringLiteral("extraordinarily long");
    // The break falls at the space, and the first word keeps its full width, which becomes the new
    // right edge. The bottom becomes the height of both lines.
    EXPECT_EQ(canvas->DrawText(longWord, calc, DT_WORDBREAK | DT_CALCRECT), 2 * LineHeight());
    EXPECT_EQ(calc, Rect(0, 0, canvas->TextWidth(QStringLiteral("extraordinarily")), 2 * LineHeight()));

    // Without DT_WORDBREAK the text stays on one line; explicit line breaks always count.
    calc = Rect(0, 0, 20, 0);
    // calc is set back before each call because DT_CALCRECT writes the measured size into it, and
    // a widened rectangle would no longer test the narrow case.
    EXPECT_EQ(canvas->DrawText(longWord, calc, DT_CALCRECT), LineHeight());
    calc = Rect(0, 0, 20, 0);
    // A carriage return followed by a line feed counts as one break, so three words make three
    // lines, not four.
    EXPECT_EQ(canvas->DrawText(QStringLiteral("one\ntwo\r\nthree"), calc, DT_CALCRECT), 3 * LineHeight());
    calc = Rect(0, 0, 20, 0);
    EXPECT_EQ(canvas->DrawText(QStringLiteral("one\ntwo"), calc, DT_CALCRECT | DT_SINGLELINE), LineHeight());
}

TEST_F(DrawTextOnImage, CalcRectDrawsNothing)
{
    // The rectangle starts wider than the text and of another height, so the call must both narrow
    // it on the right and set its bottom; left and top stay.
    TRect r = Rect(10, 10, 200, 20);
    canvas->DrawText(QStringLiteral("measure only"), r, DT_CALCRECT);
    EXPECT_EQ(CountPixelsNot(image, kWhite), 0);
    EXPECT_EQ(r, Rect(10, 10, 10 + canvas->TextWidth(QStringLiteral("measure only")), 10 + LineHeight()));
}

TEST_F(DrawTextOnImage, ClipsToTheRectangleUnlessNoClip)
{
    const QString text = QStringLiteral("far too wide for this box");
    // 40 by 5 pixels, less than one line high and narrower than the text, so both directions are
    // cut.
    TRect r = Rect(20, 20, 60, 25);
    canvas->DrawText(text, r, DT_LEFT);
    EXPECT_EQ(PaintedBounds(image), QRect(20, 20, 40, 5));

    Reset();
    canvas->DrawText(text, r, DT_LEFT | DT_NOCLIP);
    EXPECT_EQ(PaintedBounds(image), QRect(20, 20, canvas->TextWidth(text), LineHeight()));
}

TEST_F(DrawTextOnImage, AmpersandUnderlinesTheNextCharacter)
{
    // Compares the measured width with that of the text as it should appear: a single & vanishes,
    // && shows one, and DT_NOPREFIX leaves the text as written.
    struct Case {
        const char* text;
        unsigned flags;
        const char* shown;
    } cases[] = {{"&File", 0, "File"}, {"Fish && Chips", 0, "Fish & Chips"}, {"&File", DT_NOPREFIX, "&File"}};
    for (const Case& c : cases) {
        TRect r = Rect(0, 0, 300, 0);
        canvas->DrawText(QString::fromLatin1(c.text), r, c.flags | DT_CALCRECT);
        EXPECT_EQ(r.Width(), canvas->TextWidth(QString::fromLatin1(c.shown))) << c.text;
    }

    // "&File" draws "File" plus a line under the F: the images differ only below the
    // baseline, under the first letter.
    canvas->Brush()->SetStyle(bsClear);
    TRect r = Rect(10, 10, 290, 100);
    canvas->DrawText(QStringLiteral("File"), r, 0);
    const QImage plain = image.copy();
    Reset();
    canvas->DrawText(QStringLiteral("&File"), r, 0);
    // Collects the box round all pixels that differ between the two drawings; the glyphs are the
    // same, so what remains is the underline.
    QRect diff;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != plain.pixel(x, y)) diff |= QRect(x, y, 1, 1);
    ASSERT_FALSE(diff.isNull());
    const int fWidth = canvas->TextWidth(QStringLiteral("F"));
    EXPECT_GE(diff.left(), 10);
    EXPECT_LE(diff.right(), 10 + fWidth);
    EXPECT_GT(diff.top(), 10 + LineHeight() / 2);
    EXPECT_LT(diff.bottom(), 10 + LineHeight());
}

TEST_F(DrawTextOnImage, SingleLineCentresOrBottomsVertically)
{
    const int lh = LineHeight();
    TRect r = Rect(10, 10, 200, 110);
    // The result is the distance from the top of the rectangle to the foot of the text, not the
    // line height alone: with a line of 16 that is (100 - 16) / 2 + 16 = 58.
    EXPECT_EQ(canvas->DrawText(QStringLiteral("middle"), r, DT_SINGLELINE | DT_VCENTER), (100 - lh) / 2 + lh);
    EXPECT_EQ(PaintedBounds(image).top(), 10 + (100 - lh) / 2);

    Reset();
    // At the bottom, that distance is the full 100. The rectangle ends before 110, so the last
    // painted row is 109.
    EXPECT_EQ(canvas->DrawText(QStringLiteral("bottom"), r, DT_SINGLELINE | DT_BOTTOM), 100);
    EXPECT_EQ(PaintedBounds(image).bottom(), 109);
}

TEST_F(DrawTextOnImage, TabsExpandOnlyWhenAsked)
{
    // Without DT_EXPANDTABS the tab measures as a single space; with it, the text moves on to a
    // tab stop, which the test only requires to be further right.
    TRect plain = Rect(0, 0, 300, 0), expanded = Rect(0, 0, 300, 0);
    canvas->DrawText(QStringLiteral("a\tb"), plain, DT_CALCRECT);
    canvas->DrawText(QStringLiteral("a\tb"), expanded, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_EQ(plain.Width(), canvas->TextWidth(QStringLiteral("a b")));
    EXPECT_GT(expanded.Width(), plain.Width());
}

// ---- Images -----------------------------------------------------------------------------------

TEST_F(CanvasOnImage, DrawAndStretchDrawABitmap)
{
    QImage source(4, 3, QImage::Format_RGB32);
    source.fill(Qt::blue);
    source.setPixel(0, 0, kRed);
    TBitmap bitmap(source);

    canvas->Draw(10, 20, &bitmap);
    EXPECT_EQ(PaintedBounds(image), QRect(10, 20, 4, 3));
    EXPECT_EQ(Px(image, 10, 20), kRed);
    EXPECT_EQ(Px(image, 11, 20), 0xFF0000FFu);

    // Enlarged by whole factors, each source pixel becomes a block.
    Reset();
    // 8 by 6 from 4 by 3 is a factor of 2, so the red source pixel covers columns and rows 40 to
    // 41 and blue starts at column 42.
    canvas->StretchDraw(Rect(40, 40, 48, 46), &bitmap);
    EXPECT_EQ(PaintedBounds(image), QRect(40, 40, 8, 6));
    EXPECT_EQ(Px(image, 41, 41), kRed);
    EXPECT_EQ(Px(image, 42, 41), 0xFF0000FFu);

    Reset();
    // Neither an image without pixels nor a null pointer is an error; both calls must simply paint
    // nothing.
    TBitmap empty;
    canvas->Draw(0, 0, &empty);
    canvas->Draw(0, 0, nullptr);
    EXPECT_EQ(CountPixelsNot(image, kWhite), 0);
}

// ---- Hatch brushes ----------------------------------------------------------------------------

TEST_F(CanvasOnImage, HatchBrushLeavesItsBackgroundTransparent)
{
    PaintNoise(image);
    const QImage original = image.copy();
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clRed);
    canvas->Brush()->SetStyle(bsHorizontal);
    canvas->Rectangle(0, 0, 64, 64);
    int hatched = 0, untouched = 0;
    for (int y = 0; y < 64; ++y) {
        // Column 10 decides what a row is and the rest must agree. The noise cannot pass for a
        // hatch line there: its blue, (10 * y) & 0xFF, is 0 within these rows only at y 0, where
        // its red is 370 & 0xFF = 114 instead of 255.
        const bool rowRed = Px(image, 10, y) == kRed;
        for (int x = 0; x < 64; ++x) {
            if (rowRed)
                ASSERT_EQ(Px(image, x, y), kRed);
            else
                ASSERT_EQ(image.pixel(x, y), original.pixel(x, y));
        }
        (rowRed ? hatched : untouched)++;
    }
    EXPECT_EQ(hatched, 8);  // one line in every eight
    EXPECT_EQ(image.pixel(70, 70), original.pixel(70, 70));
}

// ---- The front end ----------------------------------------------------------------------------

// A surface that keeps the calls it gets.
class CallLog : public TCanvasSurface {
public:
    // One record serves every kind of call: a method fills the members it was given and leaves the
    // others at their defaults, in the order op, box, a, b, pen, brush, font.
    struct Call {
        QString op;
        TRect box;
        TPoint a, b;
        TPenData pen;
        TBrushData brush;
        TFontData font;
    };
    std::vector<Call> calls;

    void Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush) override
    {
        calls.push_back({QStringLiteral("Rectangle"), box, {}, {}, pen, brush, {}});
    }
    void Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush) override
    {
        calls.push_back({QStringLiteral("Ellipse"), box, {}, {}, pen, brush, {}});
    }
    void Line(TPoint from, TPoint to, const TPenData& pen) override
    {
        calls.push_back({QStringLiteral("Line"), {}, from, to, pen, {}, {}});
    }
    void ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end, const TPenData& pen,
                  const TBrushData& brush) override
    {
        // Indexed by the value of the kind, so the names must stay in the order of the
        // enumeration.
        const char* names[] = {"Arc", "Pie", "Chord"};
        calls.push_back({QString::fromLatin1(names[int(kind)]), box, start, end, pen, brush, {}});
    }
    void Text(TPoint origin, const QString&, const TFontData& font, const TBrushData& brush) override
    {
        calls.push_back({QStringLiteral("Text"), {}, origin, {}, {}, brush, font});
    }
    int32_t FormattedText(const QString&, TRect& rect, unsigned, const TFontData& font,
                          const TBrushData& brush) override
    {
        calls.push_back({QStringLiteral("FormattedText"), rect, {}, {}, {}, brush, font});
        return 7;
    }
    void TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush) override
    {
        calls.push_back({QStringLiteral("TextLines"), text.Box, {}, {}, {}, brush, font});
    }
    void StretchImage(const TRect& dest, const QImage&) override
    {
        calls.push_back({QStringLiteral("StretchImage"), dest, {}, {}, {}, {}, {}});
    }
    void PlayMetafile(const TRect& dest, const TMetafile&) override
    {
        calls.push_back({QStringLiteral("PlayMetafile"), dest, {}, {}, {}, {}, {}});
    }
};

TEST(CanvasFrontEnd, PassesTheCurrentStateAndMovesThePen)
{
    CallLog log;
    TCanvas canvas(&log);
    canvas.Pen()->SetWidth(3);
    canvas.Pen()->SetColor(clRed);
    canvas.Brush()->SetStyle(bsCross);
    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 40);
    canvas.LineTo(5, 6);
    canvas.Rectangle(9, 8, 7, 6);
    canvas.Pie(1, 2, 3, 4, 5, 6, 7, 8);
    canvas.Font()->SetHeight(-20);
    canvas.TextOut(3, 4, QStringLiteral("x"));

    // Two lines, the rectangle, the pie and the text; MoveTo() and the state setters make no call
    // of their own and show only in the next drawing call.
    ASSERT_EQ(log.calls.size(), 5u);
    EXPECT_EQ(log.calls[0].a, Point(1, 2));
    EXPECT_EQ(log.calls[0].b, Point(30, 40));
    EXPECT_EQ(log.calls[1].a, Point(30, 40));
    // The extra parentheses keep the commas of the braces from being read as macro arguments.
    EXPECT_EQ((TPenData{clRed, 3, psSolid, pmCopy}), log.calls[1].pen);
    EXPECT_EQ(log.calls[2].box, Rect(9, 8, 7, 6));  // as given; the surface normalises
    EXPECT_EQ(log.calls[2].brush.Style, bsCross);
    EXPECT_EQ(log.calls[3].op, QStringLiteral("Pie"));
    EXPECT_EQ(log.calls[3].a, Point(5, 6));
    EXPECT_EQ(log.calls[3].b, Point(7, 8));
    EXPECT_EQ(log.calls[4].font.Height, -20);
    EXPECT_EQ(canvas.PenPos(), Point(3 + canvas.TextWidth(QStringLiteral("x")), 4));
}

// After TextOut the pen stands past the text as the text's own font measured it,
// whatever comes before the position is used; a move or a line from elsewhere forgets
// the text.
TEST(CanvasFrontEnd, ThePenAfterTextIsPastTheTextInItsOwnFont)
{
    const QString text = QStringLiteral("Pen after WWW");
    // The after step runs between TextOut() and the first question about the position, so each
    // case tries another way of disturbing a position that has not been asked for yet.
    struct Case {
        const char* name;
        bool withSurface;
        std::function<void(TCanvas&)> after;  // what follows TextOut(10, 20, text)
        bool lineFromPastTheText;             // the next LineTo starts past the text
        TPoint expected;                      // PenPos at the end; X of -1: past the text
    };
    const std::vector<Case> cases{
        {"asked at once", true, [](TCanvas&) {}, false, Point(-1, 20)},
        {"the font grows before it is asked", true, [](TCanvas& c) { c.Font()->SetHeight(-60); }, false,
         Point(-1, 20)},
        {"a line from the pen", true, [](TCanvas& c) { c.LineTo(500, 90); }, true, Point(500, 90)},
        {"a line without a surface", false, [](TCanvas& c) { c.LineTo(500, 90); }, false, Point(500, 90)},
        {"moved away", true, [](TCanvas& c) { c.MoveTo(7, 8); }, false, Point(7, 8)},
        {"set", false, [](TCanvas& c) { c.SetPenPos(Point(1, 2)); }, false, Point(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        TCanvas canvas(c.withSurface ? &log : nullptr);
        canvas.Font()->SetName(QStringLiteral("Arial"));
        canvas.Font()->SetHeight(-20);
        // Taken before the after step runs, since that may change the font and with it what
        // TextWidth() returns.
        const int32_t width = canvas.TextWidth(text);
        ASSERT_GT(width, 60);
        canvas.TextOut(10, 20, text);
        c.after(canvas);
        // An X of -1 stands for a width known only at run time: 10, where the text began, plus the
        // measured width.
        const TPoint expected = c.expected.X == -1 ? Point(10 + width, c.expected.Y) : c.expected;
        EXPECT_EQ(canvas.PenPos(), expected);
        // The second question must find the same answer, so the first may not add the width again.
        EXPECT_EQ(canvas.PenPos(), expected) << "asked again";
        if (c.lineFromPastTheText) {
            ASSERT_EQ(log.calls.size(), 2u);
            EXPECT_EQ(log.calls[1].a, Point(10 + width, 20));
        }
    }
}

// The pen position after TextOut is measured when it is asked for, in the font the
// text was drawn in, whatever the font became since.
TEST(CanvasFrontEnd, ThePenEndsAfterTheTextInTheFontItWasDrawnIn)
{
    CallLog log;
    TCanvas canvas(&log);
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Font()->SetHeight(-30);
    const QString text = QStringLiteral("Wide words");
    const int32_t wide = canvas.TextWidth(text);
    canvas.TextOut(10, 20, text);
    canvas.Font()->SetHeight(-8);
    // Makes sure that the smaller font does give another width, or the next check could not tell
    // the two apart.
    ASSERT_LT(canvas.TextWidth(text), wide);
    EXPECT_EQ(canvas.PenPos(), Point(10 + wide, 20));

    // A line from there starts at the end of the text; a move replaces the position.
    canvas.Font()->SetHeight(-30);
    // Drawn at the height for which wide was measured. The bold style set after the text must not
    // count: the line still starts at 5 + wide.
    canvas.TextOut(5, 6, text);
    canvas.Font()->SetStyle(TFontStyles(fsBold));
    canvas.LineTo(0, 0);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back().a, Point(5 + wide, 6));
    // The position left open by TextOut() must be dropped, not added later on top of the point the
    // caller sets.
    canvas.TextOut(1, 1, text);
    canvas.MoveTo(70, 80);
    EXPECT_EQ(canvas.PenPos(), Point(70, 80));
    canvas.TextOut(1, 1, text);
    canvas.SetPenPos(Point(3, 4));
    EXPECT_EQ(canvas.PenPos(), Point(3, 4));
}

TEST(CanvasFrontEnd, FillRectUsesTheBrushOnly)
{
    CallLog log;
    TCanvas canvas(&log);
    canvas.Pen()->SetMode(pmNot);
    canvas.FillRect(Rect(1, 2, 3, 4));
    // Unlike Rectangle(), which takes corners in any order, a rectangle with its right before its
    // left counts as empty here.
    canvas.FillRect(Rect(3, 4, 1, 2));  // inverted: nothing
    canvas.Brush()->SetStyle(bsClear);
    canvas.FillRect(Rect(1, 2, 3, 4));  // clear brush: nothing
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].pen.Style, psClear);
    EXPECT_EQ(log.calls[0].pen.Mode, pmCopy);
}

TEST(CanvasFrontEnd, DrawDispatchesOnTheGraphic)
{
    CallLog log;
    TCanvas canvas(&log);
    TBitmap bitmap(5, 4);
    TMetafile metafile;
    metafile.SetWidth(50);
    metafile.SetHeight(60);
    // Has a size but no records; the record appended next is what makes it count as something to
    // play.
    canvas.Draw(1, 2, &metafile);  // empty metafile: nothing
    metafile.Append(TMetaRecord{});
    canvas.Draw(1, 2, &bitmap);
    canvas.Draw(1, 2, &metafile);
    canvas.StretchDraw(Rect(0, 0, 10, 10), &metafile);
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0].op, QStringLiteral("StretchImage"));
    // Draw() turns a point and the size of the graphic into a box: (1, 2) with 5 by 4 pixels ends
    // at (6, 6), and with 50 by 60 at (51, 62).
    EXPECT_EQ(log.calls[0].box, Rect(1, 2, 6, 6));
    EXPECT_EQ(log.calls[1].op, QStringLiteral("PlayMetafile"));
    EXPECT_EQ(log.calls[1].box, Rect(1, 2, 51, 62));
    EXPECT_EQ(log.calls[2].box, Rect(0, 0, 10, 10));
}

TEST(CanvasFrontEnd, WithoutASurfaceMeasuresButDrawsNothing)
{
    TCanvas canvas;
    canvas.Font()->SetHeight(-30);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("abc")), 20);
    EXPECT_GE(canvas.TextHeight(QStringLiteral("abc")), 30);
    TRect r = Rect(0, 0, 1000, 0);
    EXPECT_EQ(canvas.DrawText(QStringLiteral("a\nb"), r, DT_CALCRECT), 2 * canvas.TextHeight(QStringLiteral("a")));
    canvas.Rectangle(0, 0, 10, 10);  // no surface: harmless
}

TEST(CanvasFrontEnd, SetPenBrushFontCopy)
{
    TCanvas canvas;
    TPen pen;
    pen.SetWidth(4);
    TBrush brush;
    brush.SetColor(clRed);
    TFont font;
    font.SetSize(20);
    canvas.SetPen(&pen);
    canvas.SetBrush(&brush);
    canvas.SetFont(&font);
    // Changes the original after it was handed over; the canvas must still hold 4, so SetPen() has
    // to take the values and not the pointer.
    pen.SetWidth(9);
    EXPECT_EQ(canvas.Pen()->Width(), 4);
    EXPECT_EQ(canvas.Brush()->Color(), clRed);
    EXPECT_EQ(canvas.Font()->Size(), 20);
}

// ---- Vector devices -----------------------------------------------------------------------------

// Draws on a one-inch PDF page at 600 pixels per inch through the painter surface and
// reads the page back at the same resolution.
QImage DrawOnPdf(const TempDir& dir, const std::function<void(TCanvas&)>& draw,
                 TPainterUse use = TPainterUse::Shared)
{
    const QString file = dir.File(QStringLiteral("page.pdf"));
    {
        // The block ends before the file is read: leaving it destroys canvas, surface, painter and
        // writer in that order, and the document is complete only when the painter has ended.
        QPdfWriter writer(file);
        // 600 per inch on a page of one inch without margins gives 600 by 600 units, so canvas
        // coordinates are pixel positions in the image read back.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(1, 1), QPageSize::Inch), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        const std::unique_ptr<TCanvasSurface> surface = CreatePainterSurface(&painter, use);
        TCanvas canvas(surface.get());
        draw(canvas);
    }
    QString error;
    QImage page = RenderPdfPage(file, 1, 600, &error);
    // Records the failure and still returns the null image; the ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_FALSE(page.isNull()) << error.toStdString();
    return page;
}

TEST(CanvasOnPdf, ShapesKeepTheirDevicePixels)
{
    TempDir dir;
    const QImage page = DrawOnPdf(dir, [](TCanvas& c) {
        c.Brush()->SetColor(clBlack);
        c.Rectangle(100, 120, 300, 200);
    });
    ASSERT_FALSE(page.isNull());
    const QRect box = DarkBounds(page);
    EXPECT_NEAR(box.left(), 100, 1);
    EXPECT_NEAR(box.top(), 120, 1);
    EXPECT_NEAR(box.right(), 299, 1);
    EXPECT_NEAR(box.bottom(), 199, 1);

    const QImage line = DrawOnPdf(dir, [](TCanvas& c) {
        c.Pen()->SetWidth(6);
        c.MoveTo(50, 300);
        c.LineTo(450, 300);
    });
    const QRect stroke = DarkBounds(line);
    EXPECT_NEAR(stroke.left(), 50, 1);
    EXPECT_NEAR(stroke.right(), 449, 1);  // stops before the end point
    EXPECT_NEAR(stroke.height(), 6, 1);
}

// The dark pixels of one row or column of a page, as runs [first, last].
std::vector<std::pair<int, int>> DarkRuns(const QImage& page, int fixed, bool row)
{
    // The argument fixed is the y of a row or the x of a column. A dark pixel directly after the
    // last run extends it, any other starts a new one: dark pixels 3, 4 and 7 give {3, 4} and {7,
    // 7}. Pixels darker than half grey count, so the soft edges of a rendered page are decided one
    // way or the other.
    std::vector<std::pair<int, int>> runs;
    const int n = row ? page.width() : page.height();
    for (int i = 0; i < n; ++i) {
        const bool dark = qGray(row ? page.pixel(i, fixed) : page.pixel(fixed, i)) < 128;
        if (!dark) continue;
        if (!runs.empty() && runs.back().second == i - 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

// Runs its tests with the two values of TPainterUse and the same expectations, so the choice must
// not show on the page.
class CanvasOnPdfUse : public ::testing::TestWithParam<TPainterUse> {};

TEST_P(CanvasOnPdfUse, WideFramesAndEllipsesKeepTheirPixels)
{
    TempDir dir;
    const QImage page = DrawOnPdf(
        dir,
        [](TCanvas& c) {
            // A 9-pixel frame round 100..399 x 100..299: 4 pixels outside, 4 inside.
            c.Pen()->SetWidth(9);
            c.Brush()->SetStyle(bsClear);
            c.Rectangle(100, 100, 400, 300);
            // A one-pixel ellipse in the box 100..499 x 350..549.
            c.Pen()->SetWidth(1);
            c.Ellipse(100, 350, 500, 550);
        },
        GetParam());
    ASSERT_FALSE(page.isNull());
    using Runs = std::vector<std::pair<int, int>>;
    // The sides run through 100 and 399; nine pixels centred there are 96 to 104 and 395 to 403.
    // Row 200 is halfway down the frame.
    EXPECT_EQ(DarkRuns(page, 200, true), (Runs{{96, 104}, {395, 403}})) << "the frame's sides across a row";
    const Runs down = DarkRuns(page, 300, false);  // through the ellipse's middle
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[0], std::make_pair(96, 104)) << "the frame's top";
    EXPECT_EQ(down[1], std::make_pair(295, 303)) << "the frame's bottom";
    EXPECT_NEAR(down[2].first, 350, 1) << "the ellipse's top";
    EXPECT_NEAR(down[3].second, 549, 1) << "the ellipse's bottom";
    // Mitred corners: the frame's corner pixels are covered.
    EXPECT_LT(qGray(page.pixel(96, 96)), 128);
    EXPECT_LT(qGray(page.pixel(403, 303)), 128);
    const Runs across = DarkRuns(page, 450, true);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_NEAR(across[0].first, 100, 1);
    EXPECT_NEAR(across[1].second, 499, 1);
    EXPECT_LE(across[0].second - across[0].first, 2) << "a thin outline, not a fill";
}

TEST_P(CanvasOnPdfUse, AClippedTextLeavesTheNextShapesUnclipped)
{
    TempDir dir;
    const QImage page = DrawOnPdf(
        dir,
        [](TCanvas& c) {
            c.Font()->SetSize(40);
            TRect box = Rect(50, 50, 150, 80);  // clips the text to a strip
            c.DrawText(QStringLiteral("WWWWWWWWWWWW"), box, 0);
            c.Brush()->SetColor(clBlack);
            c.Rectangle(300, 300, 400, 400);
        },
        GetParam());
    ASSERT_FALSE(page.isNull());
    const QRect text = DarkBounds(page.copy(0, 0, 600, 250));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 49);
    EXPECT_LE(text.right(), 150);
    EXPECT_LE(text.bottom(), 80);
    // The piece starts at (250, 250), so the square from 300 to 399 appears at 50 with a size of
    // 100. A clip left over from the text, which ends at x 150, would have removed it whole.
    EXPECT_EQ(DarkBounds(page.copy(250, 250, 350, 350)), QRect(50, 50, 100, 100)) << "the square after it";
}

// Solid lines on a PDF page land on the pixels of their bands: w pixels across the
// one-pixel line, from the start pixel through the pixel before the end point.
TEST_P(CanvasOnPdfUse, LinesLandOnTheirBands)
{
    struct Segment {
        const char* name;
        QPoint from, to;
        int width;
    };
    const Segment segments[] = {
        {"horizontal, 1 pixel", {100, 40}, {400, 40}, 1},
        {"vertical, 1 pixel", {40, 100}, {40, 400}, 1},
        {"diagonal, 1 pixel", {100, 100}, {300, 250}, 1},
        {"steep backwards, 1 pixel", {380, 300}, {330, 100}, 1},
        {"horizontal, 9 pixels", {100, 450}, {400, 450}, 9},
        {"vertical, 4 pixels", {500, 100}, {500, 400}, 4},
        {"diagonal, 7 pixels", {150, 300}, {300, 420}, 7},
        {"backwards, 6 pixels", {560, 580}, {420, 500}, 6},
    };
    TempDir dir;
    const QImage page = DrawOnPdf(
        dir,
        [&](TCanvas& c) {
            for (const Segment& s : segments) {
                c.Pen()->SetWidth(s.width);
                c.MoveTo(s.from.x(), s.from.y());
                c.LineTo(s.to.x(), s.to.y());
            }
        },
        GetParam());
    ASSERT_FALSE(page.isNull());

    // The same bands filled as polygons straight through a painter.
    TempDir refDir;
    // The reference page goes through the same writer settings and the same reader, so the two
    // images differ only if the canvas draws other pixels than the bands.
    const QString refFile = refDir.File(QStringLiteral("bands.pdf"));
    {
        QPdfWriter writer(refFile);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(1, 1), QPageSize::Inch), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (const Segment& s : segments) KsPaint::FillBand(painter, KsPaint::LineBand(s.from, s.to, s.width), Qt::black);
    }
    QString error;
    const QImage bands = RenderPdfPage(refFile, 1, 600, &error);
    ASSERT_FALSE(bands.isNull()) << error.toStdString();
    ASSERT_EQ(bands.size(), page.size());

    for (const Segment& s : segments) {
        // A margin of 8 catches stray pixels beside the line; half the widest pen, 9, is about 4.
        // Other lines inside this box do no harm, as they are on both pages.
        const QRect box = QRect(s.from, s.to).normalized().adjusted(-8, -8, 8, 8) & page.rect();
        int differ = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if ((qGray(page.pixel(x, y)) < 128) != (qGray(bands.pixel(x, y)) < 128)) ++differ;
        EXPECT_EQ(differ, 0) << s.name;
    }

    // Where the pixels are, worked out by hand for the axis-aligned ones (in pieces of
    // the page that hold one line each, so coordinates are relative to the piece).
    using Runs = std::vector<std::pair<int, int>>;
    // The piece starts at row 20, so its row 20 is row 40 of the page. Pixels 100 to 399 make up
    // the line from 100 to 400 without its end.
    EXPECT_EQ(DarkRuns(page.copy(0, 20, 450, 40), 20, true), (Runs{{100, 399}})) << "end point left unpainted";
    EXPECT_EQ(DarkRuns(page.copy(20, 0, 40, 450), 20, false), (Runs{{100, 399}})) << "end point left unpainted";
    // Column 250 of the page: nine pixels round row 450 are 446 to 454, which less the 430 of the
    // piece gives 16 to 24.
    EXPECT_EQ(DarkRuns(page.copy(240, 430, 20, 40), 10, false), (Runs{{16, 24}})) << "9 pixels across";
    EXPECT_EQ(DarkRuns(page.copy(450, 150, 100, 100), 50, true), (Runs{{49, 52}}))
        << "4 pixels across: one before the line, two after";
    EXPECT_EQ(DarkRuns(page.copy(0, 430, 450, 40), 20, true), (Runs{{100, 399}})) << "flat caps on a wide line";
    EXPECT_EQ(DarkRuns(page.copy(480, 0, 40, 440), 20, false), (Runs{{100, 399}})) << "flat caps on a wide line";
}

INSTANTIATE_TEST_SUITE_P(SharedOrExclusive, CanvasOnPdfUse,
                         ::testing::Values(TPainterUse::Shared, TPainterUse::Exclusive),
                         [](const auto& info) { return info.param == TPainterUse::Shared ? "Shared" : "Exclusive"; });

// The drawing operators of a PDF page's content streams, one entry per token.
std::vector<QByteArray> PageOperators(const QString& pdf) { return PdfStreamTokens(pdf); }

TEST(CanvasOnPdf, LinesAreStrokesThatSetTheirPenOnlyWhenItChanges)
{
    TempDir dir;
    DrawOnPdf(
        dir,
        [](TCanvas& c) {
            // The last pen equals the first, yet it has to be written again because the red one
            // came between: what counts is the change from the line before.
            const struct {
                int width;
                TColor colour;
            } pens[] = {{1, clBlack}, {3, clBlack}, {3, clRed}, {1, clBlack}};
            int y = 20;
            for (const auto& pen : pens) {
                c.Pen()->SetWidth(pen.width);
                c.Pen()->SetColor(pen.colour);
                for (int i = 0; i < 5; ++i, y += 10) {
                    c.MoveTo(20, y);
                    c.LineTo(500, y + 30);
                }
            }
        },
        TPainterUse::Exclusive);
    // Reads the file that DrawOnPdf() left in the directory; the rendered image would not help,
    // since strokes and filled bands can look the same.
    const std::vector<QByteArray> ops = PageOperators(dir.File(QStringLiteral("page.pdf")));
    ASSERT_FALSE(ops.empty());
    const auto count = [&](const char* op) { return std::count(ops.begin(), ops.end(), QByteArray(op)); };
    // In PDF, S strokes a path, f and f* fill it, B and B* do both, w sets the line width and J
    // the cap. Four pens with five lines each make 20 strokes.
    EXPECT_EQ(count("S"), 20) << "one stroke a line";
    EXPECT_EQ(count("f") + count("f*") + count("B") + count("B*"), 0) << "no filled bands";
    EXPECT_EQ(count("w"), 4) << "the pen's width written once for each of the four pens";
    EXPECT_EQ(count("J"), 4) << "the cap written once for each of the four pens";
}

TEST(CanvasOnPdf, HatchesKeepTheirScreenSpacing)
{
    TempDir dir;
    const QImage page = DrawOnPdf(dir, [](TCanvas& c) {
        c.Pen()->SetStyle(psClear);
        c.Brush()->SetColor(clBlack);
        c.Brush()->SetStyle(bsHorizontal);
        c.Rectangle(0, 0, 600, 600);
    });
    ASSERT_FALSE(page.isNull());
    // Dark rows come in bands 50 pixels apart (8 pixels at 96 per inch), not every 8.
    std::vector<int> darkRows;
    for (int y = 0; y < 600; ++y)
        if (qGray(page.pixel(300, y)) < 128) darkRows.push_back(y);
    ASSERT_GE(darkRows.size(), 10u);
    // Starts at 1 because the loop counts only the jumps between bands, and the ASSERT above has
    // made sure that there is a first row.
    int bands = 1;
    for (size_t i = 1; i < darkRows.size(); ++i)
        if (darkRows[i] != darkRows[i - 1] + 1) {
            // Measured from the last row of one band to the first of the next, so a band of t rows
            // gives 51 - t where the spacing is 50; the tolerance of 8 has to take this up.
            EXPECT_NEAR(darkRows[i] - darkRows[i - 1], 50, 8);
            ++bands;
        }
    EXPECT_NEAR(bands, 12, 1);
}

TEST(CanvasOnPdf, TextCellIsTheMeasuredCell)
{
    TempDir dir;
    QSize cell;
    const QImage page = DrawOnPdf(dir, [&cell](TCanvas& c) {
        c.Font()->SetName(QStringLiteral("Times New Roman"));
        c.Font()->SetPixelsPerInch(600);
        c.Font()->SetSize(12);
        // Dark enough for DarkBounds() to see the cell's background, which makes the measured box
        // that of the cell and not that of the glyphs.
        c.Brush()->SetColor(clNavy);
        c.TextOut(40, 60, QStringLiteral("Printed"));
        cell = c.TextExtent(QStringLiteral("Printed"));
    });
    ASSERT_FALSE(page.isNull());
    const QRect box = DarkBounds(page);
    EXPECT_NEAR(box.left(), 40, 1);
    EXPECT_NEAR(box.top(), 60, 1);
    EXPECT_NEAR(box.width(), cell.width(), 2);
    EXPECT_NEAR(box.height(), cell.height(), 2);
    EXPECT_GT(cell.height(), 100);  // 12 points at 600 per inch: a 100-pixel em
}

// ---- A picture of every primitive, for a person to look at --------------------------------

TEST(CanvasPicture, EveryPrimitive)
{
    // State set on the canvas carries over from one shape to the next, so moving a line changes
    // the shapes after it.
    QImage image(420, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    TImageCanvas c(&image);
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetColor(clSilver);
    c.Rectangle(10, 10, 110, 70);
    c.Pen()->SetWidth(5);
    c.Brush()->SetColor(clYellow);
    c.Rectangle(130, 10, 230, 70);
    c.Pen()->SetWidth(1);
    c.Pen()->SetStyle(psDot);
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(250, 10, 350, 70);
    c.Pen()->SetStyle(psSolid);
    c.Brush()->SetColor(clAqua);
    c.Ellipse(10, 90, 110, 160);
    c.Brush()->SetColor(clLime);
    c.Pie(130, 90, 230, 160, 230, 125, 180, 90);
    c.Brush()->SetColor(clFuchsia);
    c.Chord(250, 90, 350, 160, 350, 125, 300, 90);
    c.Pen()->SetColor(clRed);
    c.Pen()->SetWidth(3);
    c.Arc(360, 90, 410, 160, 410, 125, 385, 90);
    c.Pen()->SetWidth(1);
    c.Pen()->SetColor(clBlue);
    c.MoveTo(10, 180);
    c.LineTo(200, 220);
    c.Pen()->SetStyle(psDash);
    c.MoveTo(10, 230);
    c.LineTo(200, 190);
    c.Pen()->SetStyle(psSolid);
    c.Brush()->SetColor(clRed);
    c.Brush()->SetStyle(bsDiagCross);
    c.Rectangle(220, 180, 300, 230);
    c.Font()->SetName(QStringLiteral("Times New Roman"));
    c.Font()->SetHeight(-18);
    c.Brush()->SetColor(clYellow);
    c.Brush()->SetStyle(bsSolid);
    c.TextOut(10, 245, QStringLiteral("TextOut on yellow"));
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetName(QStringLiteral("Arial"));
    c.Font()->SetHeight(-12);
    TRect box = Rect(310, 175, 410, 290);
    c.Pen()->SetColor(clGray);
    c.Rectangle(box);
    c.DrawText(QStringLiteral("&Word-wrapped text centred in its box, && clipped."), box, DT_CENTER | DT_WORDBREAK);
    c.Pen()->SetStyle(psDot);
    c.Pen()->SetMode(pmNot);
    c.Rectangle(5, 5, 415, 295);  // a rubber band over everything
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("Canvas_every_primitive.png"))));
    // Only a rough sign that something was drawn: 5000 of the 420 * 300 = 126000 pixels. The
    // picture is saved before this, so it exists even when the check fails.
    EXPECT_GT(CountPixelsNot(image, kWhite), 5000);
}

}  // namespace

// ---- one-pixel runs --------------------------------------------------------------------

namespace {

// What one-pixel strokes painted before they were filled as runs: every pixel a point
// of a one-pixel cosmetic pen, or on a device of another pixel ratio a filled pixel.
void PaintPixelsAsPoints(QPainter& p, const std::vector<QPoint>& pixels, const QColor& colour)
{
    p.save();
    // At a ratio of 2 one logical pixel is 2 by 2 device pixels, while a cosmetic pen of width 1
    // would mark only one of them, so each pixel is filled as a unit square.
    if (p.device()->devicePixelRatio() != 1) {
        for (const QPoint& px : pixels) p.fillRect(QRect(px, QSize(1, 1)), colour);
    } else {
        QPen pen(colour);
        pen.setWidth(1);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPoints(pixels.data(), int(pixels.size()));
    }
    p.restore();
}

// Distinct pixels in drawing order: a dotted row and column, a flat and a steep line,
// single pixels, a long run, and pixels at the image's edge.
std::vector<QPoint> MixedPixels()
{
    std::vector<QPoint> out;
    // From x 2 the first dot is a single pixel, since 3, 4 and 5 fall in the gap; then come 6 to
    // 8, 12 to 14 and so on.
    for (int x = 2; x < 60; ++x)
        if (x % 6 < 3) out.emplace_back(x, 3);  // dots of three, as a dotted pen
    for (int y = 6; y < 60; ++y)
        if (y % 2 == 0) out.emplace_back(4, y);  // dots of one
    // Whole-number division holds y for four steps: x 10 to 13 lie on row 10, 14 to 17 on row 11.
    for (int x = 10; x < 50; ++x) out.emplace_back(x, 10 + (x - 10) / 4);  // flat: runs of four
    for (int y = 20; y < 60; ++y) out.emplace_back(20 + (y - 20) / 3, y);  // steep: columns of three
    // x moves by two each time, so no two of these are neighbours in a row and each stays a run of
    // one.
    for (int i = 0; i < 12; ++i) out.emplace_back(30 + 2 * i, 40 + (i % 3));
    for (int x = 8; x < 58; ++x) out.emplace_back(x, 55);
    out.emplace_back(0, 0);
    out.emplace_back(63, 63);
    return out;
}

}  // namespace

// The runs cover exactly the pixels the points did, in every mode a pen paints with
// (blending a translucent colour, exclusive or, inversion), with the painter's hints on
// or off, and at a device-pixel ratio of 2.
TEST(PixelRuns, PaintTheSamePixelsAsOnePixelPoints)
{
    struct Case {
        const char* name;
        QPainter::CompositionMode mode;
        bool antialiasing;
        qreal ratio;
        QColor colour;
    };
    const std::vector<QPoint> pixels = MixedPixels();
    // With a translucent colour, xor or inversion, a pixel painted one time more or fewer comes
    // out different, which an opaque colour would hide.
    for (const Case& c : {Case{"over", QPainter::CompositionMode_SourceOver, false, 1, QColor(200, 30, 60)},
                          Case{"translucent", QPainter::CompositionMode_SourceOver, true, 1, QColor(0, 90, 200, 120)},
                          Case{"xor", QPainter::RasterOp_SourceXorDestination, false, 1, QColor(255, 255, 255)},
                          Case{"not", QPainter::RasterOp_NotDestination, true, 1, QColor(0, 0, 0)},
                          Case{"ratio 2", QPainter::CompositionMode_SourceOver, false, 2, QColor(10, 160, 40)},
                          Case{"ratio 2, xor", QPainter::RasterOp_SourceXorDestination, true, 2, QColor(0, 255, 0)}}) {
        SCOPED_TRACE(c.name);
        auto paint = [&](bool asPoints) {
            // Scaled with the ratio, so the painter has 64 by 64 logical pixels in each case and
            // the list fits: at ratio 2 the image is 128 by 128.
            QImage image(int(64 * c.ratio), int(64 * c.ratio), QImage::Format_RGB32);
            image.setDevicePixelRatio(c.ratio);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, 128));
            QPainter p(&image);
            // With antialiasing on, edges off the pixel grid would come out blended; the runs must
            // look the same either way.
            p.setRenderHint(QPainter::Antialiasing, c.antialiasing);
            p.setCompositionMode(c.mode);
            if (asPoints)
                PaintPixelsAsPoints(p, pixels, c.colour);
            else
                KsPaint::PaintPixels(p, pixels, c.colour, nullptr);
            // The painter has to let go of the image before the image is returned.
            p.end();
            return image;
        };
        const QImage points = paint(true);
        const QImage runs = paint(false);
        ASSERT_EQ(runs.size(), points.size());
        EXPECT_TRUE(runs == points) << "the runs paint other pixels than the points";
    }
}
