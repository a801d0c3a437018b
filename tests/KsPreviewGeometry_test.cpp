// Printer page geometry: sizes, margins and resolution, asked of the printer each time.
#include "KsPreview.h"

#include "KsMeasurements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "printing/PdfPrinter.h"

using namespace KsPlatform;

namespace {

// Each test gets a fresh preview on a recording printer whose capabilities it can edit through
// `Caps()` in mid-test. The preview holds none of these values itself, so an edit shows in its
// next answer, with no call in between to refresh it.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override { preview = std::make_unique<TKsPreview>(); }
    void TearDown() override { preview.reset(); }
    TRecordingPrinterCaps& Caps() { return printer.Device()->Caps(); }

    // Declared before `preview`, so the recording device is in place before `SetUp` builds the
    // preview and is still there when `TearDown` destroys it.
    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
};

TEST_F(Geometry, SizesAndMarginsInPixels)
{
    EXPECT_EQ(preview->PhysicalPageWidth(ksPixels), 4960);
    EXPECT_EQ(preview->PhysicalPageHeight(ksPixels), 7016);
    EXPECT_EQ(preview->PrintableWidth(ksPixels), 4800);
    EXPECT_EQ(preview->PrintableHeight(ksPixels), 6856);
    // Left and top are the device's offsets as they stand; right and bottom are what remains, here
    // 4960 - 4800 - 80 = 80 and 7016 - 6856 - 80 = 80.
    EXPECT_EQ(preview->LeftMargin(), 80);
    EXPECT_EQ(preview->TopMargin(), 80);
    EXPECT_EQ(preview->RightMargin(), 80);
    EXPECT_EQ(preview->BottomMargin(), 80);
    EXPECT_EQ(preview->PrinterPixelsPerInch(), 600);
}

TEST_F(Geometry, DerivedMarginsFollowTheDevice)
{
    struct Case {
        int32_t width, printable, offset, expected;
    };
    // The expected value is width - printable - offset, as in 4960 - 4700 - 100 = 160. The last
    // row gives 4000 - 3000 - 1500 = -500: a negative remainder is returned as it is, not clamped
    // to 0.
    const Case cases[] = {{4960, 4800, 80, 80}, {4960, 4700, 100, 160}, {5100, 5100, 0, 0}, {4000, 3000, 1500, -500}};
    for (const auto& c : cases) {
        // Both axes get the same numbers, so one expected value serves the right and the bottom
        // margin.
        Caps().PhysicalWidth = Caps().PhysicalHeight = c.width;
        Caps().PrintableWidth = Caps().PrintableHeight = c.printable;
        Caps().OffsetX = Caps().OffsetY = c.offset;
        EXPECT_EQ(preview->RightMargin(), c.expected) << c.width << " " << c.printable << " " << c.offset;
        EXPECT_EQ(preview->BottomMargin(), c.expected);
        EXPECT_EQ(preview->LeftMargin(), c.offset);
    }
}

TEST_F(Geometry, MillimetresAndInchesUseTheHorizontalResolution)
{
    EXPECT_DOUBLE_EQ(preview->PhysicalPageWidth(ksInches), 4960.0 / 600.0);  // 8.2666…
    // A factor of exactly 25.4 would give 209.973, outside this tolerance; the preview must agree
    // with `PixelsToMm`, which the next check compares without any tolerance.
    EXPECT_NEAR(preview->PhysicalPageWidth(ksMillimeters), 209.998, 0.0005);
    EXPECT_EQ(preview->PhysicalPageWidth(ksMillimeters), PixelsToMm(4960, Printer()->Handle()));
    EXPECT_EQ(preview->PrintableHeight(ksInches), 6856.0 / 600.0);
    Caps().PixelsPerInchY = 300;  // ignored for vertical values too
    EXPECT_EQ(preview->PhysicalPageHeight(ksInches), 7016.0 / 600.0);
    EXPECT_EQ(preview->PrinterPixelsPerInch(), 600);
}

TEST_F(Geometry, MarginRectHoldsTheFourMarginsConverted)
{
    Caps().OffsetX = 100;
    Caps().OffsetY = 120;
    Caps().PrintableWidth = 4700;
    Caps().PrintableHeight = 6700;
    // Right is 4960 - 4700 - 100 = 160 and bottom 7016 - 6700 - 120 = 196. Four different margins
    // make a swapped field show.
    TKsMarginRect pixels;
    preview->MarginRect(ksPixels, pixels);
    EXPECT_EQ(pixels.Left, 100);
    EXPECT_EQ(pixels.Top, 120);
    EXPECT_EQ(pixels.Right, 160);
    EXPECT_EQ(pixels.Bottom, 196);
    EXPECT_EQ(pixels.Left, preview->LeftMargin());
    EXPECT_EQ(pixels.Bottom, preview->BottomMargin());

    TKsMarginRect mm;
    preview->MarginRect(ksMillimeters, mm);
    EXPECT_EQ(mm.Left, PixelsToMm(100, Printer()->Handle()));
    EXPECT_EQ(mm.Right, PixelsToMm(160, Printer()->Handle()));
    TKsMarginRect inches;
    preview->MarginRect(ksInches, inches);
    EXPECT_DOUBLE_EQ(double(inches.Top), 0.2);
    EXPECT_DOUBLE_EQ(double(inches.Bottom), 196.0 / 600.0);
}

TEST_F(Geometry, SizesExchangeWithThePrinterOrientation)
{
    // Only the printer is turned, not the preview: the sizes follow the printer's orientation at
    // the time of the call, and turning it back restores them.
    Printer()->SetOrientation(poLandscape);
    EXPECT_EQ(preview->PhysicalPageWidth(ksPixels), 7016);
    EXPECT_EQ(preview->PhysicalPageHeight(ksPixels), 4960);
    EXPECT_EQ(preview->PrintableWidth(ksPixels), 6856);
    EXPECT_EQ(preview->PrintableHeight(ksPixels), 4800);
    Printer()->SetOrientation(poPortrait);
    EXPECT_EQ(preview->PhysicalPageWidth(ksPixels), 4960);
}

TEST_F(Geometry, NothingIsCached)
{
    // Counted as a difference, since earlier calls may have queried the device too. The three
    // queries are the terms of the right margin: physical width, printable width and offset.
    const int before = printer.Device()->QueryCount();
    preview->RightMargin();
    EXPECT_EQ(printer.Device()->QueryCount() - before, 3);
    Caps().PhysicalWidth = 5000;
    Caps().PixelsPerInchX = 300;
    EXPECT_EQ(preview->PhysicalPageWidth(ksPixels), 5000);
    EXPECT_EQ(preview->PhysicalPageWidth(ksInches), 5000.0 / 300.0);
    EXPECT_EQ(preview->RightMargin(), 5000 - 4800 - 80);
}

TEST_F(Geometry, EveryQueryNeedsThePrinter)
{
    // The lambdas drop the results, as only the exception matters. Header and footer heights are
    // listed because they depend on the printer as well.
    const std::function<void()> queries[] = {
        [&] { preview->PrintableWidth(ksPixels); },
        [&] { preview->PrintableHeight(ksMillimeters); },
        [&] { preview->PhysicalPageWidth(ksInches); },
        [&] { preview->PhysicalPageHeight(ksPixels); },
        [&] { preview->LeftMargin(); },
        [&] { preview->TopMargin(); },
        [&] { preview->RightMargin(); },
        [&] { preview->BottomMargin(); },
        [&] { TKsMarginRect r; preview->MarginRect(ksPixels, r); },
        [&] { preview->PrinterPixelsPerInch(); },
        [&] { preview->HeaderHeight(ksPixels); },
        [&] { preview->FooterHeight(ksMillimeters); },
    };
    printer.Device()->FailQueries = true;
    for (size_t i = 0; i < std::size(queries); ++i) EXPECT_THROW(queries[i](), EPrinter) << i;
    // Cleared before the devices are removed, so that the second pass raises for want of a printer
    // and not because of this flag.
    printer.Device()->FailQueries = false;
    Printer()->SetDevices({}, -1);  // no printer at all
    for (size_t i = 0; i < std::size(queries); ++i) EXPECT_THROW(queries[i](), EPrinter) << i;
}

TEST(GeometryOnPdfPrinter, AnswersFromThePdfDevice)
{
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    // Taken before the move: the device object stays where it is when its owner changes, so the
    // pointer is good until the list is replaced at the end.
    const TPrinterDevice* pdf = devices.front().get();
    Printer()->SetDevices(std::move(devices), 0);
    Printer()->SetOrientation(poPortrait);
    {
        // The inner block destroys the preview while the PDF device is still installed.
        TKsPreview preview;
        // Always asks for the portrait values, which is why the landscape width further down is
        // compared with the portrait `PHYSICALHEIGHT`.
        const auto caps = [&](int index) { return pdf->DeviceCaps(index, poPortrait); };
        EXPECT_EQ(preview.PrinterPixelsPerInch(), caps(LOGPIXELSX));
        EXPECT_EQ(preview.PhysicalPageWidth(ksPixels), caps(PHYSICALWIDTH));
        EXPECT_EQ(preview.PrintableHeight(ksPixels), caps(VERTRES));
        EXPECT_EQ(preview.TopMargin(), caps(PHYSICALOFFSETY));
        EXPECT_EQ(preview.BottomMargin(), caps(PHYSICALHEIGHT) - caps(VERTRES) - caps(PHYSICALOFFSETY));
        EXPECT_GT(preview.LeftMargin(), 0);
        // An A4 sheet is 210 mm wide, about 8.268 inches; the tolerance leaves room for rounding
        // to whole pixels.
        EXPECT_NEAR(preview.PhysicalPageWidth(ksInches), 210 / 25.4, 0.02);
        Printer()->SetOrientation(poLandscape);
        EXPECT_EQ(preview.PhysicalPageWidth(ksPixels), caps(PHYSICALHEIGHT));
        Printer()->SetOrientation(poPortrait);
    }
    Printer()->SetDevices({}, -1);
}

}  // namespace
