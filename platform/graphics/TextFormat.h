#pragma once
// Formatted (DrawText) text: its format flags, and text laid out into lines.

#include "base/Classes.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace KsPlatform {

// DrawText format flags.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Formatted text laid out on the device it was drawn for: every line broken, placed
// and measured there. A picture keeps the laid-out lines, so that played at another
// scale each line stays the line it was, only moved and sized. All coordinates are
// device pixels, absolute (not relative to the line).
struct TTextLines {
    struct Run {
        int32_t X = 0;  // left of the piece (pieces split only at expanded tabs)
        QString Text;
    };
    struct Line {
        TRect Cell;      // the line's cell: its advance wide, ascent + descent high
        int32_t Baseline = 0;
        std::vector<Run> Runs;
        std::vector<TRect> Underlines;  // under '&'-prefixed characters
    };
    TRect Box;           // the layout rectangle, which clips unless DT_NOCLIP is set
    unsigned Flags = 0;  // the flags it was laid out with
    QString Source;      // the text as given
    std::vector<Line> Lines;
};

}  // namespace KsPlatform
