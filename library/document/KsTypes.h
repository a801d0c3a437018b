#pragma once
// The command record that every drawing operation appends, its font snapshot, and the
// unit of coordinates used by the drawing operations and the geometry queries.

#include "base/Classes.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"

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
    KsPlatform::TColor Color = 0;
    KsPlatform::TFontStyles Style;
};

// Record kinds, the value of TKsMetaFileRec::Kind (one byte). The renderer's switch
// names every kind, so a kind added here without being drawn is a compiler warning.
enum TKsRecordKind : uint8_t {
    kKsRectangle = 0,
    kKsEllipse = 1,
    kKsText = 2,
    kKsPicture = 3,
    kKsLine = 4,
    kKsTable = 5,
    kKsTextBox = 6,
    kKsArc = 7,
    kKsPie = 8,
    kKsChord = 9,
};

// One recorded drawing command. Coordinates are printer pixels of the physical sheet,
// origin at the paper's top-left corner. A new record has empty strings, every number
// zero and no picture. The record owns its text, its font name and its picture copy.
struct TKsMetaFileRec {
    KsPlatform::TAlignment Alignment = KsPlatform::taLeftJustify;  // text box (kind 6)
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
    TKsRecordKind Kind = kKsRectangle;
    TKsFont Font;
    KsPlatform::TColor BrushColor = 0;
    KsPlatform::TBrushStyle BrushStyle = KsPlatform::bsSolid;
    KsPlatform::TPenStyle PenStyle = KsPlatform::psSolid;
    int32_t PenWidth = 0;
    KsPlatform::TColor PenColor = 0;
    int32_t Page = 0;                  // 1-based page the command belongs to
    std::unique_ptr<KsPlatform::TPicture> Picture;  // picture record (kind 3) only
};
