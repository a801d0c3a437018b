#pragma once
// The command record that every drawing operation appends, its font snapshot, and the
// unit of coordinates used by the drawing operations and the geometry queries.

#include "Classes.h"
#include "Graphics.h"
#include "Picture.h"

#include <QString>

#include <cstdint>
#include <memory>

// Unit of a coordinate handed to a drawing operation or returned by a geometry query.
enum TKsMeasurement : uint8_t {
    ksPixels = 0,       // printer device pixels (fractions round half to even)
    ksMillimeters = 1,  // 25.403 millimetres to the inch
    ksInches = 2,       // the printer's pixels per inch
};

// The four font attributes a record captures; height follows from Size when applied.
struct TKsFont {
    QString Name;
    int32_t Size = 0;  // points
    TColor Color = 0;
    TFontStyles Style;
};

// Record kinds, the value of TKsMetaFileRec::Kind.
inline constexpr uint8_t kKsRectangle = 0;
inline constexpr uint8_t kKsEllipse = 1;
inline constexpr uint8_t kKsText = 2;
inline constexpr uint8_t kKsPicture = 3;
inline constexpr uint8_t kKsLine = 4;
inline constexpr uint8_t kKsTable = 5;
inline constexpr uint8_t kKsTextBox = 6;
inline constexpr uint8_t kKsArc = 7;
inline constexpr uint8_t kKsPie = 8;
inline constexpr uint8_t kKsChord = 9;

// One recorded drawing command. Coordinates are printer pixels of the physical sheet,
// origin at the paper's top-left corner. A new record has empty strings, every number
// zero and no picture. The record owns its text, its font name and its picture copy.
struct TKsMetaFileRec {
    TAlignment Alignment = taLeftJustify;  // text box (kind 6)
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    int32_t X3 = 0;  // start radial of an arc, pie or chord (kinds 7-9)
    int32_t Y3 = 0;
    int32_t X4 = 0;  // end radial
    int32_t Y4 = 0;
    int32_t Rows = 0;  // table (kind 5)
    int32_t Cols = 0;
    QString Text;  // kinds 2 and 6, tokens unexpanded
    uint8_t Kind = 0;
    TKsFont Font;
    TColor BrushColor = 0;
    TBrushStyle BrushStyle = bsSolid;
    TPenStyle PenStyle = psSolid;
    int32_t PenWidth = 0;
    TColor PenColor = 0;
    int32_t Page = 0;                  // 1-based page the command belongs to
    std::unique_ptr<TPicture> Picture;  // picture record (kind 3) only
};
