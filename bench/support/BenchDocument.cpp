/*
 * Builds the page content as data and draws nothing itself. DescribePage fills a list with a
 * page's table, texts, shapes, zigzag and page number from a fixed layout in millimetres; only the
 * texts change with the page number. TableMarks breaks a table entry into a rectangle and lines,
 * while PenPixels and FontPixels turn millimetre and point sizes into device pixels. The entries
 * point at the style constants below rather than holding copies.
 */
#include "BenchDocument.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace BenchDocument {
namespace {

constexpr Rgb kBlack{0, 0, 0};

const PenStyle kRulePen{0.2, kBlack};
const PenStyle kBoxPen{0.3, kBlack};
const PenStyle kFrameBoxPen{0.5, {128, 0, 0}};
const PenStyle kDiscPen{0.3, {0, 0, 128}};
const PenStyle kRingPen{0.5, {0, 100, 0}};
const PenStyle kTracePen{0.35, {0, 0, 160}};

const BrushStyle kNoFill{false, {255, 255, 255}};
const BrushStyle kGreyFill{true, {200, 200, 200}};
const BrushStyle kYellowFill{true, {255, 240, 160}};

const FontStyle kBodyFont{"Times New Roman", "Liberation Serif", 10, kBlack};
const FontStyle kFolioFont{"Arial", "Liberation Sans", 9, {80, 80, 80}};

// The table on the left, the text rows beside it, one per table row.
constexpr double kTableLeft = 15, kTableTop = 25, kTableRight = 105;
constexpr int kTableRows = 20, kTableCols = 5;
// Twenty rows of 6 mm take the table from 25 to 145 mm, 10 mm above the shapes.
constexpr double kRowHeight = 6;
constexpr double kTextLeft = 110;

// Shapes below: 4 rows of 6, rectangles and ellipses by turns of row.
constexpr double kShapesLeft = 15, kShapesTop = 155;
// Each cell exceeds its shape by 5 mm, so neighbours stay apart. The last column ends at 15 + 5 *
// 31 + 26 = 196 mm on 210 mm paper, the last row at 258 mm, above the zigzag.
constexpr double kCellWidth = 31, kCellHeight = 27;
constexpr double kShapeWidth = 26, kShapeHeight = 22;

// A zigzag of 12 lines under the shapes, then the page number.
constexpr double kTraceLeft = 15, kTraceStep = 15, kTraceHigh = 264, kTraceLow = 274;
constexpr double kFolioLeft = 15, kFolioTop = 280;

// Keeps the addresses of pen and brush, so both must outlive the primitive; a temporary would
// leave it dangling. Font stays null.
Primitive Box(Kind kind, double x1, double y1, double x2, double y2, const PenStyle& pen, const BrushStyle& brush)
{
    Primitive p;
    p.Shape = kind;
    p.X1 = x1;
    p.Y1 = y1;
    p.X2 = x2;
    p.Y2 = y2;
    p.Pen = &pen;
    p.Brush = &brush;
    return p;
}

// Pen and brush are set here too, so neither is null in any primitive of the list.
Primitive Text(double x, double y, const FontStyle& font, QString text)
{
    Primitive p;
    p.Shape = Kind::Text;
    p.X1 = x;
    p.Y1 = y;
    p.Pen = &kRulePen;
    p.Brush = &kNoFill;
    p.Font = &font;
    p.Text = std::move(text);
    return p;
}

}  // namespace

void DescribePage(int pageNo, std::vector<Primitive>& out)
{
    out.clear();
    out.reserve(kPrimitivesPerPage);

    Primitive table = Box(Kind::Table, kTableLeft, kTableTop, kTableRight, kTableTop + kTableRows * kRowHeight,
                          kRulePen, kNoFill);
    table.Rows = kTableRows;
    table.Cols = kTableCols;
    out.push_back(std::move(table));

    for (int row = 0; row < kTableRows; ++row) {
        // The row gives the decimals: page 1, row index 1 makes 37 + 11 + 0.01 = 48.01.
        const double units = ((pageNo * 37 + row * 11) % 1000) + row / 100.0;
        out.push_back(Text(kTextLeft, kTableTop + row * kRowHeight + 1, kBodyFont,
                           QStringLiteral("Row %1 of page %2: %3 units")
                               .arg(row + 1, 2, 10, QLatin1Char('0'))
                               .arg(pageNo)
                               .arg(units, 0, 'f', 2)));
    }

    for (int shapeRow = 0; shapeRow < 4; ++shapeRow) {
        const bool rectangles = shapeRow % 2 == 0;
        const bool filled = shapeRow < 2;
        // Each shape row gets its own look: grey rectangles, yellow ellipses, then unfilled
        // rectangles and unfilled ellipses.
        const PenStyle& pen = rectangles ? (filled ? kBoxPen : kFrameBoxPen) : (filled ? kDiscPen : kRingPen);
        const BrushStyle& brush = filled ? (rectangles ? kGreyFill : kYellowFill) : kNoFill;
        for (int col = 0; col < 6; ++col) {
            const double x = kShapesLeft + col * kCellWidth;
            const double y = kShapesTop + shapeRow * kCellHeight;
            out.push_back(Box(rectangles ? Kind::Rectangle : Kind::Ellipse, x, y, x + kShapeWidth,
                              y + kShapeHeight, pen, brush));
        }
    }

    for (int i = 0; i < 12; ++i) {
        const double x = kTraceLeft + i * kTraceStep;
        // Y grows downwards, so an even line climbs from 274 to 264 mm and the next starts where
        // it ended.
        const bool rising = i % 2 == 0;
        out.push_back(Box(Kind::Line, x, rising ? kTraceLow : kTraceHigh, x + kTraceStep,
                          rising ? kTraceHigh : kTraceLow, kTracePen, kNoFill));
    }

    out.push_back(Text(kFolioLeft, kFolioTop, kFolioFont, QStringLiteral("Page %1").arg(pageNo)));
}

// The table must not be an element of out, since growing the vector would invalidate the
// reference. Its corners may come in either order, but its Pen must be set.
void TableMarks(const Primitive& table, std::vector<Primitive>& out)
{
    const double left = std::min(table.X1, table.X2), right = std::max(table.X1, table.X2);
    const double top = std::min(table.Y1, table.Y2), bottom = std::max(table.Y1, table.Y2);
    out.push_back(Box(Kind::Rectangle, left, top, right, bottom, *table.Pen, kNoFill));
    for (int c = 1; c < table.Cols; ++c) {
        const double x = left + (right - left) * c / table.Cols;
        out.push_back(Box(Kind::Line, x, top, x, bottom, *table.Pen, kNoFill));
    }
    for (int r = 1; r < table.Rows; ++r) {
        const double y = top + (bottom - top) * r / table.Rows;
        out.push_back(Box(Kind::Line, left, y, right, y, *table.Pen, kNoFill));
    }
}

std::vector<const FontStyle*> Fonts() { return {&kBodyFont, &kFolioFont}; }

// Thin pens are held at one pixel: 0.2 mm gives 5 pixels at 600 dpi and 1 at 96.
int PenPixels(const PenStyle& pen, int pixelsPerInch)
{
    return std::max(1, int(std::lround(pen.WidthMm * pixelsPerInch / 25.4)));
}

// A point is 1/72 inch, so 10 points give 83 pixels at 600 dpi.
int FontPixels(const FontStyle& font, int pixelsPerInch)
{
    return int(std::lround(font.Points * double(pixelsPerInch) / 72.0));
}

}  // namespace BenchDocument
