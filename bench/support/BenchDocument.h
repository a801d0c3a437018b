#pragma once
// The benchmark's document, described once and tied to neither preview: each page is
// a list of primitives in millimetres from the top-left corner of the paper, each with
// the pen, brush and font it is drawn with. Both previews draw the same list through
// their own small adapter, so they record and show the same marks.
//
// A page: a ruled 20 x 5 table, 20 rows of text beside it, 12 rectangles, 12 ellipses,
// 12 lines and the page number: 58 primitives.

#include <QString>

#include <cstdint>
#include <vector>

namespace BenchDocument {

struct Rgb {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

struct PenStyle {
    double WidthMm = 0;
    Rgb Color;
};

struct BrushStyle {
    bool Solid = false;  // false: nothing is filled
    Rgb Color;
};

struct FontStyle {
    const char* Name = "";  // as a host names it ("Times New Roman")
    const char* Face = "";  // the installed face that name resolves to ("Liberation Serif")
    int Points = 10;
    Rgb Color;
};

enum class Kind : uint8_t { Text, Rectangle, Ellipse, Line, Table };

struct Primitive {
    Kind Shape = Kind::Line;
    // Rectangle, Ellipse, Table: two opposite corners; Line: its end points;
    // Text: the top-left corner of the text cell in (X1, Y1).
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int Rows = 0, Cols = 0;  // Table: cells, ruled between
    const PenStyle* Pen = nullptr;
    const BrushStyle* Brush = nullptr;
    const FontStyle* Font = nullptr;  // Text only
    QString Text;
};

inline constexpr int kPrimitivesPerPage = 58;
// The drawing calls a page takes when the table is drawn as its lines (see TableMarks).
inline constexpr int kCallsPerPage = 81;
inline constexpr double kPaperWidthMm = 210;   // A4, portrait
inline constexpr double kPaperHeightMm = 297;

// Page pageNo (from 1) into out, replacing what it held; the same on every call.
void DescribePage(int pageNo, std::vector<Primitive>& out);

// A table as the marks it stands for, appended to out: the outer rectangle (unfilled),
// then Cols - 1 vertical and Rows - 1 horizontal rules as lines, all with its pen. Both
// sides of a comparison draw a table this way, so both make the same calls.
void TableMarks(const Primitive& table, std::vector<Primitive>& out);

// The fonts the document uses, for checking that both sides get the same face.
std::vector<const FontStyle*> Fonts();

// Whole device pixels at a resolution, computed the same way for both sides.
int PenPixels(const PenStyle& pen, int pixelsPerInch);
int FontPixels(const FontStyle& font, int pixelsPerInch);

}  // namespace BenchDocument
