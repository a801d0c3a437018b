// Conversions between printer pixels, millimetres, inches and screen pixels.
#include "KsMeasurements.h"

#include "base/SysUtils.h"
#include "graphics/DeviceContext.h"
#include "graphics/Screen.h"
#include "testing/TestDevice.h"

#include <gtest/gtest.h>

using namespace KsPlatform;

namespace {

// One row of a to-pixels table: value is in millimetres in the first table that uses it and in
// inches in the second, and expected is the whole pixel count at ppi.
struct ToPixelsCase {
    int32_t ppi;
    double value;
    int32_t expected;
};

TEST(MmToPixels, WorkedValuesUse25Point403MillimetresToTheInch)
{
    // The result is ppi x value / 25.403, rounded: 210 mm at 600 gives 126000 / 25.403 = 4960.04,
    // so 4960.
    const ToPixelsCase cases[] = {
        {600, 10, 236},    {600, 25.4, 600},   {600, 210, 4960},  // 25.4 mm/in would give 4961
        {600, 297, 7015},  {300, 210, 2480},   {300, 25.4, 300},
        {720, 25.4, 720},  {1200, 25.4, 1200}, {600, -10, -236},
        {600, 0, 0},
        // R x C x value formed in extended precision: 8.5000000000000001 rounds to 9,
        // where a double intermediate (8.4999999999999999) or a double product (8.5,
        // tie to even) would give 8.
        {600, 0.35987583333333334, 9},
    };
    for (const auto& c : cases) {
        TTestDevice device(c.ppi, c.ppi);
        EXPECT_EQ(MmToPixels(c.value, &device), c.expected) << c.value << " mm at " << c.ppi;
    }
}

TEST(InchesToPixels, ProductRoundsHalfToEven)
{
    // 2 x 1.25 = 2.5 goes down to 2 and 2 x 1.75 = 3.5 goes up to 4; rounding halves away from
    // zero would give 3 for the first.
    const ToPixelsCase cases[] = {
        {600, 1.5, 900}, {600, -1.5, -900},
        {2, 1.25, 2}, {2, 1.75, 4}, {2, -1.25, -2},  // exact half pixels
        {1, 0.5, 0}, {1, 10.5, 10}, {1, 11.5, 12},
    };
    for (const auto& c : cases) {
        TTestDevice device(c.ppi, c.ppi);
        EXPECT_EQ(InchesToPixels(c.value, &device), c.expected) << c.value << " in at " << c.ppi;
    }
}

TEST(PixelsToMm, OneInchOfPixelsIs25Point403Millimetres)
{
    TTestDevice at600(600, 600);
    EXPECT_EQ(PixelsToMm(600, &at600), 25.403000000000002);
    TTestDevice at720(720, 720);
    EXPECT_NEAR(PixelsToMm(720, &at720), 25.403, 1e-12);
    EXPECT_NE(PixelsToMm(600, &at600), 25.4);
    // The way back is not lossless: 210 mm became 4960 pixels, and these make 4960 x 25.403 / 600
    // = 209.998 mm.
    EXPECT_NEAR(PixelsToMm(4960, &at600), 209.998, 0.0005);
    EXPECT_NEAR(PixelsToMm(-600, &at600), -25.403, 1e-12);
}

TEST(PixelsToInches, DividesByTheHorizontalResolution)
{
    TTestDevice device(600, 600);
    EXPECT_EQ(PixelsToInches(900, &device), 1.5);
    EXPECT_DOUBLE_EQ(PixelsToInches(4960, &device), 4960.0 / 600.0);
}

TEST(PrinterToScreenPixels, ScalesByScreenOverPrinterResolution)
{
    // The numbers below hold for a 96 pixel screen: 1000 x 96 / 600 = 160, 2 x 96 / 600 = 0.32
    // gives 0, and 4960 gives 793.6, so 794.
    ASSERT_EQ(Screen->PixelsPerInch(), 96);
    TTestDevice at600(600, 600);
    EXPECT_EQ(PrinterToScreenPixels(1000, &at600), 160);
    EXPECT_EQ(PrinterToScreenPixels(2, &at600), 0);
    EXPECT_EQ(PrinterToScreenPixels(4960, &at600), 794);
    // At 192 the ratio is exactly one half: ties go to the even neighbour.
    TTestDevice at192(192, 192);
    EXPECT_EQ(PrinterToScreenPixels(5, &at192), 2);
    EXPECT_EQ(PrinterToScreenPixels(7, &at192), 4);
    EXPECT_EQ(PrinterToScreenPixels(-5, &at192), -2);
}

TEST(Conversions, UseTheHorizontalResolutionForBothAxes)
{
    // Unequal axes tell the two resolutions apart: taken from the vertical 300, 25.4 mm would give
    // 300 pixels instead of 600.
    TTestDevice device(600, 300);
    EXPECT_EQ(MmToPixels(25.4, &device), 600);
    EXPECT_EQ(InchesToPixels(1, &device), 600);
    EXPECT_EQ(PixelsToInches(600, &device), 1.0);
    EXPECT_EQ(PixelsToMm(600, &device), 25.403000000000002);
    EXPECT_EQ(PrinterToScreenPixels(600, &device), 96);
}

TEST(Conversions, AskTheDeviceOnEveryCall)
{
    TTestDevice device(600, 600);
    EXPECT_EQ(MmToPixels(25.4, &device), 600);
    // One query for one conversion; the five calls after SetCap bring the count to 6, so a
    // resolution cached between calls would show in the count as well as in the results.
    EXPECT_EQ(device.QueryCount(), 1);
    device.SetCap(LOGPIXELSX, 300);
    EXPECT_EQ(MmToPixels(25.4, &device), 300);
    EXPECT_EQ(InchesToPixels(1, &device), 300);
    EXPECT_EQ(PixelsToInches(300, &device), 1.0);
    EXPECT_NEAR(PixelsToMm(300, &device), 25.403, 1e-12);
    EXPECT_EQ(PrinterToScreenPixels(300, &device), 96);
    EXPECT_EQ(device.QueryCount(), 6);
}

TEST(Conversions, ZeroResolutionDividesByZeroOrGivesZero)
{
    TTestDevice device(0, 0);
    // Towards units or screen pixels the resolution is the divisor; towards printer pixels it is a
    // factor, so zero passes through as a plain 0.
    EXPECT_THROW(PixelsToMm(600, &device), EZeroDivide);
    EXPECT_THROW(PixelsToInches(600, &device), EZeroDivide);
    EXPECT_THROW(PrinterToScreenPixels(600, &device), EZeroDivide);
    EXPECT_EQ(MmToPixels(210, &device), 0);
    EXPECT_EQ(InchesToPixels(8.5, &device), 0);
}

TEST(Conversions, ResultsOutside32BitsRaiseInvalidOp)
{
    TTestDevice device(600, 600);
    EXPECT_THROW(MmToPixels(1e9, &device), EInvalidOp);
    EXPECT_THROW(MmToPixels(-1e9, &device), EInvalidOp);
    EXPECT_THROW(InchesToPixels(1e7, &device), EInvalidOp);
    // The largest inch value that still fits.
    EXPECT_EQ(InchesToPixels(2147483647.0 / 600.0, &device), 2147483647);
    TTestDevice at192(192, 192);
    // 2000000000 x 1000000 / 192 is about 1e13, far beyond 32 bits. Screen is shared by the tests,
    // so its 96 has to be put back below.
    Screen->SetPixelsPerInch(1000000);
    EXPECT_THROW(PrinterToScreenPixels(2000000000, &at192), EInvalidOp);
    Screen->SetPixelsPerInch(96);
}

TEST(Conversions, WithoutADeviceRaisePrinterError)
{
    EXPECT_THROW(MmToPixels(10, nullptr), EPrinter);
    EXPECT_THROW(PixelsToMm(10, nullptr), EPrinter);
}

}  // namespace
