// Checked rounding, the exact extended constants and the locale formats.
#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <thread>

#include <cmath>
#include <cstring>
#include <limits>

using namespace KsPlatform;

namespace {

struct RoundCase {
    long double value;
    int32_t expected;
};

TEST(RoundToInt32, TiesGoToEvenNeighbour)
{
    // Ties come with odd and even whole parts, since 3.5 gives 4 under either tie rule while 2.5
    // gives 2 only when ties go to even.
    const RoundCase cases[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {1.5L, 2},
        {10.5L, 10}, {11.5L, 12}, {2.4999999L, 2}, {2.5000001L, 3}, {-0.4L, 0},
        {2147483647.4L, 2147483647}, {-2147483648.4L, -2147483647 - 1},
        {-2147483648.5L, -2147483647 - 1},  // a tie at the lower end stays inside
        {2147483646.5L, 2147483646}, {-2147483647.5L, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt32(c.value), c.expected) << double(c.value);
}

// 2147483647.5 is a tie whose even neighbour, 2147483648, is one past the largest int32_t, so it
// raises. 4294967296.0 is 2^32, which would become 0 if only the low 32 bits were kept.
TEST(RoundToInt32, OutOfRangeRaisesInvalidOpInsteadOfWrapping)
{
    // Including values whose 64-bit conversion would be undefined or would wrap.
    for (long double v : {2147483647.5L, 2147483648.0L, -2147483648.6L, -2147483649.5L, 1e30L, 0x1p62L, -0x1p63L,
                          9.3e18L, -9.3e18L, 4294967296.0L, -4294967296.0L,
                          std::numeric_limits<long double>::infinity(), -std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN()})
        EXPECT_THROW(RoundToInt32(v), EInvalidOp) << double(v);
}

TEST(RoundHalfAway, TiesGoAwayFromZero)
{
    EXPECT_EQ(RoundHalfAwayToInt32(2.5L), 3);
    EXPECT_EQ(RoundHalfAwayToInt32(-2.5L), -3);
    EXPECT_THROW(RoundHalfAwayToInt32(3e9L), EInvalidOp);
}

TEST(MulDiv, RoundsHalfAwayFromZeroWithWideIntermediate)
{
    EXPECT_EQ(MulDiv(8, 96, 72), 11);       // 10.67
    EXPECT_EQ(MulDiv(12, 600, 72), 100);
    EXPECT_EQ(MulDiv(1, 3, 2), 2);          // 1.5 -> 2
    // -3 / 2 is -1.5; adding half the divisor whatever the sign would give -1 here.
    EXPECT_EQ(MulDiv(-1, 3, 2), -2);
    // Tells the tie rules apart, as 1.5 cannot: ties to even would give 2.
    EXPECT_EQ(MulDiv(1, 5, 2), 3);          // 2.5 -> 3
    EXPECT_EQ(MulDiv(7016, 25, 100), 1754);
    EXPECT_EQ(MulDiv(2000000000, 2, 4), 1000000000);  // product exceeds 32 bits
    EXPECT_THROW(MulDiv(1, 1, 0), EZeroDivide);
    // The quotient is what must fit: 8000000000 / 2 = 4000000000 exceeds int32_t.
    EXPECT_THROW(MulDiv(2000000000, 4, 2), EInvalidOp);
}

// The 80-bit pattern: 64-bit mantissa, then the sign/exponent word.
void ExpectBits(long double v, uint64_t mantissa, uint16_t exponent)
{
    unsigned char bytes[sizeof(long double)] = {};
    // Only 10 bytes carry the value; the rest of a long double is padding with no defined content,
    // so it stays out of the comparison.
    std::memcpy(bytes, &v, 10);
    uint64_t m;
    uint16_t e;
    std::memcpy(&m, bytes, 8);
    std::memcpy(&e, bytes + 8, 2);
    EXPECT_EQ(m, mantissa);
    EXPECT_EQ(e, exponent);
}

TEST(ExtendedConstants, HaveTheExactBitPatterns)
{
    // The exponent is biased by 16383: 0x3FFA means 2^-5, and 1.2597 * 2^-5 is about 0.03937.
    ExpectBits(kInchesPerMm, 0xA13DA4F59C2BFA7Aull, 0x3FFA);
    ExpectBits(kOneHundredth, 0xA3D70A3D70A3D70Aull, 0x3FF8);
    EXPECT_NEAR(double(kInchesPerMm), 1.0 / 25.403, 1e-17);
    // Tighter than double allows: the constant rounded to 53 bits would be off by about 5e-17
    // here.
    EXPECT_LT(std::fabs(kInchesPerMm * 25.403L - 1.0L), 1e-18L);
}

TEST(DivideChecked, ZeroDivisorRaises)
{
    EXPECT_THROW(DivideChecked(1.0L, 0.0L), EZeroDivide);
    // Zero over zero has no defined quotient, so it raises a different exception from a nonzero
    // dividend over zero.
    EXPECT_THROW(DivideChecked(0.0L, 0.0L), EInvalidOp);
    EXPECT_EQ(DivideChecked(3.0L, 2.0L), 1.5L);
}

TEST(FormatDateTime, DayMonthNameYearAndClock)
{
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 3));
    const QString date = FormatDateTime(QStringLiteral("dd-mmm-yyyy"), when);
    EXPECT_EQ(date, QStringLiteral("05-") + ShortMonthName(3) + QStringLiteral("-2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), when),
              QStringLiteral("09") + TimeSeparator() + QStringLiteral("07"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), QDateTime(QDate(2026, 1, 1), QTime(23, 59))),
              QStringLiteral("23") + TimeSeparator() + QStringLiteral("59"));
    // An empty month name would satisfy the date comparison above, because both sides would lack
    // it.
    EXPECT_FALSE(ShortMonthName(3).isEmpty());
}

TEST(FormatFloat, TwoDecimalsWithLocaleSeparator)
{
    const QString sep(DecimalSeparator());
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 209.998), QStringLiteral("210") + sep + "00");
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 25.403), QStringLiteral("25") + sep + "40");
    // The double nearest -1.005 lies slightly closer to zero, so this is no tie and gives -1.00.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), -1.005), QStringLiteral("-1") + sep + "00");
    // 0.125 is exact in binary, hence a true tie, and it goes away from zero; ties to even would
    // give 0.12.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 0.125), QStringLiteral("0") + sep + "13");
    EXPECT_EQ(FormatFloat(QStringLiteral("0"), 7.5), QStringLiteral("8"));
}

TEST(StrToNumbers, MalformedTextRaisesConvertError)
{
    EXPECT_EQ(StrToInt(QStringLiteral(" 42 ")), 42);
    EXPECT_THROW(StrToInt(QStringLiteral("4x2")), EConvertError);
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), EConvertError);
    // The text is built with the current locale's separator, so the test holds where that is a
    // comma.
    EXPECT_DOUBLE_EQ(StrToFloat(QString("12") + DecimalSeparator() + "5"), 12.5);
}

TEST(Sleep, CountsTheMillisecondsAskedOnEveryThread)
{
    // The count is shared by all threads and may already include earlier sleeps, so only the
    // difference is checked.
    const uint64_t before = SleptMilliseconds();
    Sleep(0);
    EXPECT_EQ(SleptMilliseconds(), before);
    std::thread other([] { Sleep(2); });
    Sleep(3);
    // Joining first makes sure the other thread's 2 are counted: 2 + 3 = 5, although the sleeps
    // may overlap in time.
    other.join();
    EXPECT_EQ(SleptMilliseconds() - before, 5u);
}

}  // namespace
