// The painting surface with shapes far larger than the device and pens far wider than
// Qt strokes: what lands on the device, and what drawing it costs.
#include "graphics/Canvas.h"
#include "graphics/PainterCanvas.h"
#include "graphics/private/PainterGeometry.h"
#include "graphics/private/PainterSurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <memory>

using namespace KsPlatform;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

int Count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
}

using Draw = std::function<void(TCanvas&, int dx, int dy)>;

// A shape drawn onto a small window equals the same part of the shape drawn whole onto a
// larger image, pixel for pixel: cutting strokes to the device changes no pixel and no
// dash phase.
struct WindowCase {
    const char* name;
    Draw draw;
};

class CutToTheDevice : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CutToTheDevice, AWindowShowsWhatTheWholeDrawingShowsThere)
{
    const WindowCase& c = GetParam();
    QImage whole = White(900, 700);
    {
        TImageCanvas canvas(&whole);
        c.draw(canvas, 0, 0);
    }
    // Windows at the edges and in the middle of the drawing, on the 8-pixel grid that
    // hatch patterns keep to the device's origin.
    for (const QPoint origin : {QPoint(0, 0), QPoint(248, 168), QPoint(600, 400), QPoint(40, 456)}) {
        SCOPED_TRACE(QStringLiteral("window at %1,%2").arg(origin.x()).arg(origin.y()).toStdString());
        QImage window = White(240, 190);
        {
            TImageCanvas canvas(&window);
            c.draw(canvas, -origin.x(), -origin.y());
        }
        EXPECT_EQ(window, whole.copy(QRect(origin, window.size())));
    }
}

void Pen(TCanvas& canvas, TPenStyle style, int32_t width, TBrushStyle brush = bsClear)
{
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetStyle(style);
    canvas.Pen()->SetWidth(width);
    canvas.Brush()->SetColor(clRed);
    canvas.Brush()->SetStyle(brush);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CutToTheDevice,
    ::testing::Values(
        WindowCase{"dotted ellipse", [](TCanvas& c, int dx, int dy) { Pen(c, psDot, 1); c.Ellipse(40 + dx, 30 + dy, 860 + dx, 670 + dy); }},
        WindowCase{"dash-dot ellipse on a solid brush", [](TCanvas& c, int dx, int dy) { Pen(c, psDashDot, 1, bsSolid); c.Ellipse(10 + dx, 60 + dy, 880 + dx, 640 + dy); }},
        WindowCase{"dashed rectangle", [](TCanvas& c, int dx, int dy) { Pen(c, psDash, 1); c.Rectangle(20 + dx, 20 + dy, 870 + dx, 660 + dy); }},
        WindowCase{"wide rectangle", [](TCanvas& c, int dx, int dy) { Pen(c, psSolid, 9, bsSolid); c.Rectangle(30 + dx, 40 + dy, 850 + dx, 650 + dy); }},
        WindowCase{"dotted lines", [](TCanvas& c, int dx, int dy) {
            Pen(c, psDot, 1);
            c.MoveTo(3 + dx, 5 + dy); c.LineTo(897 + dx, 611 + dy);
            c.MoveTo(890 + dx, 20 + dy); c.LineTo(15 + dx, 690 + dy);
        }},
        WindowCase{"solid line", [](TCanvas& c, int dx, int dy) { Pen(c, psSolid, 1); c.MoveTo(0 + dx, 699 + dy); c.LineTo(899 + dx, 0 + dy); }},
        WindowCase{"dotted arc", [](TCanvas& c, int dx, int dy) { Pen(c, psDot, 1); c.Arc(20 + dx, 20 + dy, 880 + dx, 680 + dy, 880 + dx, 350 + dy, 20 + dx, 680 + dy); }},
        WindowCase{"hatched ellipse", [](TCanvas& c, int dx, int dy) { Pen(c, psSolid, 1, bsDiagCross); c.Ellipse(50 + dx, 50 + dy, 850 + dx, 650 + dy); }}),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Curves of a hundred thousand pixels on a device the surface draws vector geometry on
// (a painter moved by a fraction of a pixel, as a scaled or printed page is): cut to
// what the device can show, their fills and wide outlines land on a window as on the
// whole drawing there.
class CutCurvesOnAVectorDevice : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CutCurvesOnAVectorDevice, AWindowShowsWhatTheWholeDrawingShowsThere)
{
    const auto paint = [&](QImage& image, QPoint origin) {
        QPainter painter(&image);
        painter.translate(0.25, 0.25);
        const std::unique_ptr<TCanvasSurface> surface = CreatePainterSurface(&painter, TPainterUse::Shared);
        TCanvas canvas(surface.get());
        GetParam().draw(canvas, -origin.x(), -origin.y());
    };
    QImage whole = White(900, 700);
    paint(whole, QPoint());
    EXPECT_GT(Count(whole, kBlack), 300) << "the curve crosses the drawing";
    for (const QPoint origin : {QPoint(0, 0), QPoint(248, 168), QPoint(600, 400), QPoint(40, 456)}) {
        SCOPED_TRACE(QStringLiteral("window at %1,%2").arg(origin.x()).arg(origin.y()).toStdString());
        QImage window = White(240, 190);
        paint(window, origin);
        EXPECT_EQ(window, whole.copy(QRect(origin, window.size())));
    }
}

// A circle of radius 60,000 whose top runs across the drawing at y = 350; the arcs run
// over its top, their radii and chords far off the drawing.
void Huge(TCanvas& c, int dx, int dy, const std::function<void(TCanvas&, int, int, int, int)>& shape)
{
    shape(c, 450 - 60'000 + dx, 350 + dy, 450 + 60'000 + dx, 350 + 120'000 + dy);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CutCurvesOnAVectorDevice,
    ::testing::Values(
        WindowCase{"wide pie on a solid brush", [](TCanvas& c, int dx, int dy) {
            Pen(c, psSolid, 9, bsSolid);
            Huge(c, dx, dy, [](TCanvas& c, int l, int t, int r, int b) {
                const int cx = (l + r) / 2, cy = (t + b) / 2;
                c.Pie(l, t, r, b, cx + 20'000, cy - 100'000, cx - 20'000, cy - 100'000);
            });
        }},
        WindowCase{"wide chord on a solid brush", [](TCanvas& c, int dx, int dy) {
            Pen(c, psSolid, 5, bsSolid);
            Huge(c, dx, dy, [](TCanvas& c, int l, int t, int r, int b) {
                const int cx = (l + r) / 2, cy = (t + b) / 2;
                c.Chord(l, t, r, b, cx + 20'000, cy - 100'000, cx - 20'000, cy - 100'000);
            });
        }},
        WindowCase{"hatched ellipse with a wide pen", [](TCanvas& c, int dx, int dy) {
            Pen(c, psSolid, 3, bsDiagCross);
            Huge(c, dx, dy, [](TCanvas& c, int l, int t, int r, int b) { c.Ellipse(l, t, r, b); });
        }}),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Strokes far beyond the device visit only the steps that can land on it.
TEST(HugeStrokes, CostWhatTheDeviceShowsAndPaintItsPart)
{
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
        std::function<void(const QImage&)> check;
    };
    const Case cases[] = {
        {"line across a billion pixels",
         [](TCanvas& c) { Pen(c, psSolid, 1); c.MoveTo(0, 0); c.LineTo(1'000'000'000, 1'000'000'000); },
         [](const QImage& im) {
             EXPECT_EQ(Count(im, kBlack), 200);
             for (int i = 0; i < 200; ++i) EXPECT_EQ(im.pixel(i, i) | 0xFF000000, kBlack) << i;
         }},
        {"ellipse of a billion pixels",
         // Its left end touches the image's left edge, running down column 0.
         [](TCanvas& c) { Pen(c, psSolid, 1); c.Ellipse(0, -500'000'000, 1'000'000'000, 500'000'000); },
         [](const QImage& im) {
             for (int y = 0; y < 200; ++y) EXPECT_EQ(im.pixel(0, y) | 0xFF000000, kBlack) << y;
             EXPECT_EQ(Count(im, kBlack), 200);
         }},
        {"dotted rectangle around the device",
         [](TCanvas& c) { Pen(c, psDot, 1); c.Rectangle(-100'000'000, -100'000'000, 100'000'000, 100'000'000); },
         [](const QImage& im) { EXPECT_EQ(Count(im, kWhite), 200 * 200); }},
        {"dotted rectangle with an edge on the device",
         [](TCanvas& c) { Pen(c, psDot, 1); c.Rectangle(-100'000'000, 50, 100'000'000, 100'000'000); },
         [](const QImage& im) {
             // Three on, three off along row 50, in the phase of the whole outline: the
             // top edge starts at x = -100,000,000, so x = 0 is step 100,000,000 = 4 mod 6.
             for (int x = 0; x < 200; ++x)
                 EXPECT_EQ((im.pixel(x, 50) | 0xFF000000) == kBlack, (x + 4) % 6 < 3) << x;
             EXPECT_EQ(Count(im, kBlack), 99);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = White(200, 200);
        const int64_t before = KsPaint::PixelStepsVisited();
        {
            TImageCanvas canvas(&image);
            c.draw(canvas);
        }
        EXPECT_LE(KsPaint::PixelStepsVisited() - before, 20'000);
        c.check(image);
    }
}

// Qt ignores pens from 32,768 pixels on; such outlines are filled shapes instead.
TEST(HugePens, OutlinesWiderThanQtStrokesAreFilled)
{
    for (const int32_t width : {32'768, 40'000, 1'000'000, 500'000'000}) {
        SCOPED_TRACE(width);
        QImage image = White(200, 200);
        {
            TImageCanvas canvas(&image);
            Pen(canvas, psSolid, width);
            canvas.Pen()->SetColor(clRed);
            canvas.Ellipse(50, 50, 150, 150);
        }
        // The band is far wider than the image around the circle: all of it is pen.
        EXPECT_EQ(Count(image, kRed), 200 * 200);
    }
}

// The filled outline continues Qt's own stroke: the widest pen Qt strokes and the
// narrowest one filled put the band's outer edge within a pixel of each other.
TEST(HugePens, TheFilledBandContinuesQtsStroke)
{
    // A circle of radius 40,000 whose band's outer edge crosses row 200 of the image.
    const int32_t cy = 200 + 40'000 + 16'384;
    auto paint = [&](int32_t width) {
        QImage image = White(400, 400);
        TImageCanvas canvas(&image);
        Pen(canvas, psSolid, width);
        canvas.Ellipse(200 - 40'000, cy - 40'000, 200 + 40'000, cy + 40'000);
        return image;
    };
    const QImage stroked = paint(KsPaint::kWidestQtPen - 1);
    const QImage filled = paint(KsPaint::kWidestQtPen);
    for (int x = 0; x < 400; x += 7) {
        int top1 = -1, top2 = -1;
        for (int y = 399; y >= 0; --y) {
            if ((stroked.pixel(x, y) | 0xFF000000) == kBlack) top1 = y;
            if ((filled.pixel(x, y) | 0xFF000000) == kBlack) top2 = y;
        }
        ASSERT_GT(top1, 100) << x;
        EXPECT_NEAR(top1, top2, 1) << x;
    }
}

// A pen far wider than the device on a rectangle: the sums of its band stay in range.
TEST(HugePens, RectangleBandsOfAnyWidth)
{
    for (const int32_t width : {50'000, 2'000'000'000}) {
        SCOPED_TRACE(width);
        QImage image = White(100, 100);
        {
            TImageCanvas canvas(&image);
            Pen(canvas, psSolid, width, bsSolid);
            canvas.Pen()->SetColor(clBlack);
            canvas.Rectangle(-1'000'000'000, 20, 1'000'000'000, 80);
        }
        EXPECT_EQ(Count(image, kBlack), 100 * 100);
    }
}

}  // namespace
