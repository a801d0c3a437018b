/*
 * Lengths are converted with the device's horizontal pixels per inch, divisions going through
 * DivideChecked and whole-pixel results through RoundToInt32.
 */
#include "KsMeasurements.h"

#include "base/SysUtils.h"
#include "graphics/Screen.h"

using namespace KsPlatform;

namespace {

Extended Resolution(HDC DC)
{
    return static_cast<Extended>(GetDeviceCaps(DC, LOGPIXELSX));
}

}  // namespace

int32_t PrinterToScreenPixels(int32_t Value, HDC DC)
{
    const Extended r = Resolution(DC);
    // The ratio is narrowed to double before it multiplies: a 96 ppi screen and a 600 ppi printer
    // give 0.16, so 300 becomes 48.
    const double ratio = static_cast<double>(
        DivideChecked(static_cast<Extended>(Screen->PixelsPerInch()), r));
    return RoundToInt32(static_cast<Extended>(Value) * static_cast<Extended>(ratio));
}

double PixelsToMm(int32_t Value, HDC DC)
{
    // Pixels per millimetre are narrowed to double here but not in MmToPixels, so the two need not
    // be exact inverses.
    const double d = static_cast<double>(Resolution(DC) * kInchesPerMm);
    return static_cast<double>(DivideChecked(static_cast<Extended>(Value), static_cast<Extended>(d)));
}

double PixelsToInches(int32_t Value, HDC DC)
{
    return static_cast<double>(DivideChecked(static_cast<Extended>(Value), Resolution(DC)));
}

int32_t MmToPixels(double Value, HDC DC)
{
    // Formed left to right in extended precision, no rounding to double in between.
    return RoundToInt32(Resolution(DC) * kInchesPerMm * static_cast<Extended>(Value));
}

int32_t InchesToPixels(double Value, HDC DC)
{
    return RoundToInt32(Resolution(DC) * static_cast<Extended>(Value));
}
