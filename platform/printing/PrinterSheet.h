#pragma once
// A printer's sheet as one value, and the one place where it is turned for landscape.

#include "KsPlatformExport.h"
#include "base/Classes.h"

#include <cstdint>

namespace KsPlatform {

enum TPrinterOrientation : uint8_t { poPortrait = 0, poLandscape = 1 };

// The sheet a device prints on, in its device pixels: resolution, paper, and the
// printable area with its offset from the paper's top-left corner. A device describes
// its portrait sheet; the borders on the right and at the bottom are what the paper
// leaves beyond the printable area.
struct TPrinterSheet {
    int32_t PixelsPerInchX = 0;
    int32_t PixelsPerInchY = 0;
    int32_t PaperWidth = 0;
    int32_t PaperHeight = 0;
    int32_t OffsetX = 0;  // left border
    int32_t OffsetY = 0;  // top border
    int32_t PrintableWidth = 0;
    int32_t PrintableHeight = 0;

    int32_t RightBorder() const { return PaperWidth - OffsetX - PrintableWidth; }
    int32_t BottomBorder() const { return PaperHeight - OffsetY - PrintableHeight; }
    friend bool operator==(const TPrinterSheet&, const TPrinterSheet&) = default;
};

// The portrait sheet in an orientation. A landscape sheet reaches the paper turned a
// quarter counter-clockwise (its top along the paper's left edge): the landscape left
// border is the portrait bottom border, its top the portrait left, its right the
// portrait top, its bottom the portrait right; sizes and resolutions exchange.
KS_PLATFORM_EXPORT TPrinterSheet SheetInOrientation(const TPrinterSheet& portrait, TPrinterOrientation orientation);

// One device capability of a sheet by its index (LOGPIXELSX ... PHYSICALOFFSETY);
// 0 for any other index.
KS_PLATFORM_EXPORT int32_t SheetCapability(const TPrinterSheet& sheet, int index);

}  // namespace KsPlatform
