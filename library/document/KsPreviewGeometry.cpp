// Printer page geometry, asked of the printer on every call.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include "base/SysUtils.h"
#include "KsMeasurements.h"

using namespace KsPlatform;

namespace {

// Asked of the printer turned to the preview's orientation.
int32_t Caps(const TKsPreviewPrivate* D, int Index)
{
    // A named local keeps the turn in force until the return expression has been evaluated; an
    // unnamed temporary would end before the printer is asked.
    const TKsPrinterTurn turn(*D);
    return GetDeviceCaps(D->printer_->Handle(), Index);
}

}  // namespace

// Takes its own turn because the one in Caps has already ended when its result arrives here as an
// argument. The conversion is not told an axis, so widths and heights go through the same call.
double TKsPreviewPrivate::ConvertPixels(int32_t Pixels, TKsMeasurement Measurement) const
{
    const TKsPrinterTurn turn(*this);
    switch (Measurement) {
    case ksMillimeters:
        return PixelsToMm(Pixels, printer_->Handle());
    case ksInches:
        return PixelsToInches(Pixels, printer_->Handle());
    // Pixels, and a value outside the enumeration, give the count back unchanged.
    case ksPixels:
    default:
        return Pixels;
    }
}

double TKsPreview::PrintableWidth(TKsMeasurement Measurement) const
{
    return d->ConvertPixels(Caps(d.get(), HORZRES), Measurement);
}

double TKsPreview::PrintableHeight(TKsMeasurement Measurement) const
{
    return d->ConvertPixels(Caps(d.get(), VERTRES), Measurement);
}

double TKsPreview::PhysicalPageWidth(TKsMeasurement Measurement) const
{
    return d->ConvertPixels(Caps(d.get(), PHYSICALWIDTH), Measurement);
}

double TKsPreview::PhysicalPageHeight(TKsMeasurement Measurement) const
{
    return d->ConvertPixels(Caps(d.get(), PHYSICALHEIGHT), Measurement);
}

int32_t TKsPreview::LeftMargin() const
{
    return Caps(d.get(), PHYSICALOFFSETX);
}

int32_t TKsPreview::TopMargin() const
{
    return Caps(d.get(), PHYSICALOFFSETY);
}

// The printer is not asked for this margin: it is what the sheet has left after the left offset
// and the printable width. A sheet 5100 pixels wide with 4900 printable and an offset of 120
// leaves 80. The sum is done in 64 bits and narrowed with a check; a negative result is not raised
// to zero.
int32_t TKsPreview::RightMargin() const
{
    const int64_t width = RoundToInt32(PhysicalPageWidth(ksPixels));
    const int64_t printable = RoundToInt32(PrintableWidth(ksPixels));
    return CheckedInt32(width - (printable + LeftMargin()));
}

int32_t TKsPreview::BottomMargin() const
{
    const int64_t height = RoundToInt32(PhysicalPageHeight(ksPixels));
    const int64_t printable = RoundToInt32(PrintableHeight(ksPixels));
    return CheckedInt32(height - (printable + TopMargin()));
}

// The four values are distances from their own sheet edges, not corner coordinates. Right and
// Bottom are worked out in whole pixels first and converted afterwards.
void TKsPreview::MarginRect(TKsMeasurement Measurement, TKsMarginRect& Rect) const
{
    Rect.Left = d->ConvertPixels(LeftMargin(), Measurement);
    Rect.Top = d->ConvertPixels(TopMargin(), Measurement);
    Rect.Right = d->ConvertPixels(RightMargin(), Measurement);
    Rect.Bottom = d->ConvertPixels(BottomMargin(), Measurement);
}

// This is the horizontal resolution, while ScalePrinterFont scales fonts by the vertical one; on a
// device of 600 by 1200 this gives 600.
int32_t TKsPreview::PrinterPixelsPerInch() const
{
    return Caps(d.get(), LOGPIXELSX);
}
