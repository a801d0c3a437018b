// What the painter surface puts on a PDF page, read back with poppler: the same pixels
// as the raster surface for rectangles of every pen and brush kind, each framed and
// filled shape as one path, and text clipped to its box exactly when it would leave it.
#include "graphics/Canvas.h"
#include "graphics/private/PainterSurface.h"

#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

constexpr int kPage = 600;  // a one-inch page at 600 pixels per inch

// Draws on a one-inch PDF page through the painter surface; the file's path.
QString DrawPdf(const TempDir& dir, const QString& name, const std::function<void(TCanvas&)>& draw,
                TPainterUse use)
{
    const QString file = dir.File(name);
    QPdfWriter writer(file);
    writer.setResolution(kPage);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(1, 1), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    const std::unique_ptr<TCanvasSurface> surface = CreatePainterSurface(&painter, use);
    TCanvas canvas(surface.get());
    draw(canvas);
    return file;
}

QImage Render(const QString& pdf)
{
    QString error;
    QImage page = RenderPdfPage(pdf, 1, kPage, &error);
    EXPECT_FALSE(page.isNull()) << error.toStdString();
    return page.convertToFormat(QImage::Format_RGB32);
}

QImage DrawRaster(const std::function<void(TCanvas&)>& draw)
{
    QImage image(kPage, kPage, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::unique_ptr<TCanvasSurface> surface = CreateImageSurface(&image);
    TCanvas canvas(surface.get());
    draw(canvas);
    return image;
}

long Count(const std::vector<QByteArray>& tokens, const char* op)
{
    return long(std::count(tokens.begin(), tokens.end(), QByteArray(op)));
}

// A pixel as ink: 0 paper, 1 pen (black), 2 brush (red), by the nearest of the three.
int Ink(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const int paper = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    const int pen = r * r + g * g + b * b;
    const int brush = (255 - r) * (255 - r) + g * g + b * b;
    return paper <= pen && paper <= brush ? 0 : pen <= brush ? 1 : 2;
}

class VectorInk : public ::testing::TestWithParam<TPainterUse> {};

// Rectangles of pen widths 1, 2 and 5, solid, dashed and clear, with a clear and a solid
// brush, one in each cell of a 6 x 3 grid: the PDF page shows the raster's pixels.
TEST_P(VectorInk, RectanglesLandOnTheRasterPixels)
{
    struct Case {
        int width;
        TPenStyle style;
        TBrushStyle brush;
    };
    std::vector<Case> cases;
    for (int width : {1, 2, 5})
        for (TPenStyle style : {psSolid, psDash, psClear})
            for (TBrushStyle brush : {bsClear, bsSolid}) cases.push_back({width, style, brush});
    const auto cellOf = [](size_t i) { return QRect(int(i % 6) * 100, int(i / 6) * 200, 100, 200); };
    const auto draw = [&](TCanvas& c) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const QRect cell = cellOf(i);
            c.Pen()->SetColor(clBlack);
            c.Pen()->SetWidth(cases[i].width);
            c.Pen()->SetStyle(cases[i].style);
            c.Brush()->SetColor(clRed);
            c.Brush()->SetStyle(cases[i].brush);
            // Odd and even sizes, so that a half-pixel slip shows on one side or the other.
            c.Rectangle(cell.left() + 17, cell.top() + 21, cell.left() + 84 + int(i % 2), cell.top() + 180 + int(i % 3));
        }
    };
    TempDir dir;
    const QImage page = Render(DrawPdf(dir, QStringLiteral("rectangles.pdf"), draw, GetParam()));
    ASSERT_EQ(page.size(), QSize(kPage, kPage));
    const QImage raster = DrawRaster(draw);

    for (size_t i = 0; i < cases.size(); ++i) {
        const QRect cell = cellOf(i);
        int differ = 0, pen = 0, brush = 0;
        QPoint first(-1, -1);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const int want = Ink(raster.pixel(x, y));
                pen += want == 1;
                brush += want == 2;
                if (Ink(page.pixel(x, y)) != want && differ++ == 0) first = QPoint(x, y);
            }
        const Case& k = cases[i];
        const std::string name = "width " + std::to_string(k.width) + ", pen style " + std::to_string(int(k.style)) +
                                 ", brush style " + std::to_string(int(k.brush));
        EXPECT_EQ(differ, 0) << name << ": first at " << first.x() << ", " << first.y();
        EXPECT_EQ(pen > 0, k.style != psClear) << name;
        EXPECT_EQ(brush > 0, k.brush == bsSolid) << name;
    }
}

// Text in a box: clipped where it would leave the box, drawn without a clip of its own
// where it stays inside. Times at 12 points, a 100-pixel em.
TEST_P(VectorInk, TextIsClippedExactlyWhereItLeavesItsBox)
{
    struct Case {
        const char* name;
        QString text;
        TRect box;
        TBrushStyle brush;
        bool leaves;  // the text's ink or cell reaches out of the box
    };
    const Case cases[] = {
        {"inside, with room", QStringLiteral("Ink"), Rect(40, 40, 400, 260), bsClear, false},
        {"inside, on a solid brush", QStringLiteral("Ink"), Rect(40, 40, 400, 260), bsSolid, false},
        {"wider than its box", QStringLiteral("Inkwell"), Rect(40, 40, 200, 260), bsClear, true},
        {"cell taller than its box, solid brush", QStringLiteral("nun"), Rect(40, 40, 400, 120), bsSolid, true},
        {"descender below its box", QStringLiteral("gjpq"), Rect(40, 40, 400, 130), bsClear, true},
    };
    for (const Case& k : cases) {
        const auto draw = [&](unsigned flags) {
            return [&, flags](TCanvas& c) {
                c.Font()->SetName(QStringLiteral("Times New Roman"));
                c.Font()->SetPixelsPerInch(kPage);
                c.Font()->SetSize(12);
                c.Font()->SetColor(clBlack);
                c.Brush()->SetColor(clSilver);
                c.Brush()->SetStyle(k.brush);
                TRect box = k.box;
                c.DrawText(k.text, box, flags);
            };
        };
        TempDir dir;
        const QString clippedFile = DrawPdf(dir, QStringLiteral("clipped.pdf"), draw(DT_LEFT), GetParam());
        const QString freeFile = DrawPdf(dir, QStringLiteral("free.pdf"), draw(DT_LEFT | DT_NOCLIP), GetParam());
        const QImage clipped = Render(clippedFile);
        const QImage free = Render(freeFile);
        ASSERT_FALSE(clipped.isNull() || free.isNull()) << k.name;
        const QRect box(k.box.Left, k.box.Top, k.box.Width(), k.box.Height());
        const QRect inked = DarkBounds(free, 250);
        ASSERT_FALSE(inked.isEmpty()) << k.name;
        EXPECT_EQ(!box.contains(inked), k.leaves) << k.name << ": the case itself";
        // The renderer smooths the clip's edge into the pixel beyond it.
        const QRect kept = DarkBounds(clipped, 250);
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(kept)) << k.name << ": ink out of the box, at " << kept.left() << ", "
                                        << kept.top() << " to " << kept.right() << ", " << kept.bottom();
        const std::vector<QByteArray> ops = PdfStreamTokens(clippedFile);
        ASSERT_FALSE(ops.empty()) << k.name;
        EXPECT_EQ(Count(ops, "W") + Count(ops, "W*") > 0, k.leaves) << k.name << ": a clip written";
        if (!k.leaves) {
            EXPECT_EQ(clipped, free) << k.name << ": the same ink as unclipped";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedOrExclusive, VectorInk, ::testing::Values(TPainterUse::Shared, TPainterUse::Exclusive),
                         [](const auto& info) { return info.param == TPainterUse::Shared ? "Shared" : "Exclusive"; });

// Framed shapes with a solid brush: each one filled and stroked path; one pen and one
// brush, each written once, for a run of them on a painter of the surface's own.
TEST(VectorInkOperators, AFramedFilledShapeIsOnePath)
{
    TempDir dir;
    const QString file = DrawPdf(
        dir, QStringLiteral("shapes.pdf"),
        [](TCanvas& c) {
            c.Pen()->SetWidth(3);
            c.Brush()->SetColor(clYellow);
            for (int i = 0; i < 4; ++i) c.Rectangle(20 + 140 * i, 20, 140 + 140 * i, 200);
            for (int i = 0; i < 3; ++i) c.Ellipse(20 + 140 * i, 300, 140 + 140 * i, 500);
        },
        TPainterUse::Exclusive);
    const std::vector<QByteArray> ops = PdfStreamTokens(file);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(Count(ops, "B"), 4) << "a rectangle a path";
    EXPECT_EQ(Count(ops, "B*"), 3) << "an ellipse a path";
    EXPECT_EQ(Count(ops, "f") + Count(ops, "f*") + Count(ops, "S"), 0) << "no separate fills or strokes";
    EXPECT_EQ(Count(ops, "w"), 1) << "the pen written once";
    EXPECT_EQ(Count(ops, "scn"), 1) << "the brush written once";
}

}  // namespace
