#pragma once
// Conversions between printer pixels and millimetres, inches and screen pixels.
// Each asks the device for its horizontal resolution (LOGPIXELSX) on every call and
// uses it for both axes; nothing is cached. GUI thread only, as the devices asked.

#include "KsPreviewExport.h"
#include "graphics/DeviceContext.h"

#include <cstdint>

// Printer pixels to screen pixels: Screen->PixelsPerInch() / R as a double, times the
// value, rounded half to even. EZeroDivide for a device reporting 0 pixels per inch.
KS_PREVIEW_EXPORT int32_t PrinterToScreenPixels(int32_t Value, KsPlatform::HDC DC);

// Printer pixels to millimetres (25.403 millimetres to the inch). EZeroDivide at 0 ppi.
KS_PREVIEW_EXPORT double PixelsToMm(int32_t Value, KsPlatform::HDC DC);

// Printer pixels to inches. EZeroDivide at 0 ppi.
KS_PREVIEW_EXPORT double PixelsToInches(int32_t Value, KsPlatform::HDC DC);

// Millimetres to printer pixels, R x C x value in extended precision, rounded half to
// even; EInvalidOp when the result does not fit 32 bits. 0 at 0 ppi.
KS_PREVIEW_EXPORT int32_t MmToPixels(double Value, KsPlatform::HDC DC);

// Inches to printer pixels, R x value in extended precision, rounded half to even.
KS_PREVIEW_EXPORT int32_t InchesToPixels(double Value, KsPlatform::HDC DC);
