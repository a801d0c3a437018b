/*
 * Derives a sheet for either orientation from the portrait description and answers capability
 * queries from a sheet's fields. Both functions work on their arguments alone and keep nothing
 * between calls.
 */
#include "printing/PrinterSheet.h"

#include "graphics/DeviceContext.h"

namespace KsPlatform {

TPrinterSheet SheetInOrientation(const TPrinterSheet& portrait, TPrinterOrientation orientation)
{
    if (orientation != poLandscape) return portrait;
    TPrinterSheet turned;
    turned.PixelsPerInchX = portrait.PixelsPerInchY;
    turned.PixelsPerInchY = portrait.PixelsPerInchX;
    turned.PaperWidth = portrait.PaperHeight;
    turned.PaperHeight = portrait.PaperWidth;
    turned.PrintableWidth = portrait.PrintableHeight;
    turned.PrintableHeight = portrait.PrintableWidth;
    // With paper 3300 high, a top offset of 50 and 3150 printable, the bottom border 3300 - 50 -
    // 3150 = 100 becomes the left offset of the turned sheet.
    turned.OffsetX = portrait.BottomBorder();
    turned.OffsetY = portrait.OffsetX;
    return turned;
}

int32_t SheetCapability(const TPrinterSheet& sheet, int index)
{
    switch (index) {
    case LOGPIXELSX: return sheet.PixelsPerInchX;
    case LOGPIXELSY: return sheet.PixelsPerInchY;
    case PHYSICALWIDTH: return sheet.PaperWidth;
    case PHYSICALHEIGHT: return sheet.PaperHeight;
    case HORZRES: return sheet.PrintableWidth;
    case VERTRES: return sheet.PrintableHeight;
    case PHYSICALOFFSETX: return sheet.OffsetX;
    case PHYSICALOFFSETY: return sheet.OffsetY;
    default: return 0;
    }
}

}  // namespace KsPlatform
