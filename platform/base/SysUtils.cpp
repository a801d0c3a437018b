/*
 * Turns failed arithmetic, index, printer and parsing operations into typed exceptions, and
 * converts numbers and dates to and from text in the system locale. The narrowing routines check
 * the range before they cast, so an oversized result throws instead of wrapping. The formatters
 * build their output from the separator and month name helpers, which ask the system locale on
 * each call. The only state held here is an atomic count of requested sleep time, shared by all
 * threads.
 */
#include "base/SysUtils.h"

#include <QLocale>
#include <QThread>

#include <malloc.h>

#include <atomic>
#include <cfenv>
#include <cmath>

namespace KsPlatform {

// The UTF-8 bytes are kept beside the message because what() returns a pointer into them, which
// must outlive the call.
Exception::Exception(const QString& message) : message_(message), utf8_(message.toUtf8()) {}

void RaiseInvalidOp() { throw EInvalidOp(QStringLiteral("Invalid floating point operation")); }

void RaiseListIndexError(int64_t index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void RaiseNoDefaultPrinter() { throw EPrinter(QStringLiteral("There is no default printer currently selected")); }

void RaisePrintingInProgress() { throw EPrinter(QStringLiteral("Printing in progress")); }

void RaiseNotPrinting() { throw EPrinter(QStringLiteral("Printer is not currently printing")); }

namespace {

constexpr Extended kInt32Min = -2147483648.0L;
constexpr Extended kInt32Max = 2147483647.0L;

int32_t CheckedFromRounded(Extended rounded)
{
    // The test is written as a negated "in range" so that NaN, for which both comparisons are
    // false, also raises.
    if (!(rounded >= kInt32Min && rounded <= kInt32Max))
        RaiseInvalidOp();
    return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t RoundHalfAwayToInt32(Extended value)
{
    // Rounding precedes the range check: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 becomes 2147483648 and raises.
    return CheckedFromRounded(std::roundl(value));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) throw EZeroDivide(QStringLiteral("Division by zero"));
    const int64_t product = int64_t(a) * int64_t(b);
    // Division truncates toward zero and the remainder takes the sign of the product. For 7 * 1 /
    // 2, q is 3 and r is 1; twice 1 reaches 2, so q becomes 4. For -7 it goes from -3 to -4. The
    // divisor is widened before negation because -INT32_MIN does not fit 32 bits.
    int64_t q = product / c;
    const int64_t r = product % c;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c)))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    return CheckedInt32(q);
}

int32_t CheckedInt32(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        RaiseInvalidOp();
    return static_cast<int32_t>(value);
}

Extended DivideChecked(Extended numerator, Extended denominator)
{
    if (denominator == 0.0L) {
        // A NaN numerator over zero counts as an invalid operation, like 0/0, not as a division by
        // zero.
        if (numerator == 0.0L || std::isnan(numerator))
            RaiseInvalidOp();
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return numerator / denominator;
}

// ---- locale ----------------------------------------------------------------------------

QString ShortMonthName(int month)
{
    return QLocale::system().monthName(month, QLocale::ShortFormat);
}

QChar TimeSeparator()
{
    // The first character between the hour and the minute fields of the short format.
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Case is ignored because Qt writes hours as h or H.
    const int h = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (h >= 0) {
        for (int i = h; i < format.size(); ++i) {
            const QChar c = format.at(i);
            // Hour letters are passed over and the scan ends at the minutes. "HH:mm" gives ':',
            // while "HH'h'mm" holds only letters and quotes in between and falls back to ':'.
            if (c.toLower() == QLatin1Char('h')) continue;
            if (c == QLatin1Char('m')) break;
            if (!c.isLetterOrNumber() && c != QLatin1Char('\'')) return c;
        }
    }
    return QLatin1Char(':');
}

QChar DecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

namespace {

// Counts the equal letters from i on, ignoring case; i must be inside the pattern. The result is
// at least 1, so the caller's loop advances.
int RunLength(const QString& pattern, int i)
{
    const QChar c = pattern.at(i).toLower();
    int n = 1;
    while (i + n < pattern.size() && pattern.at(i + n).toLower() == c) ++n;
    return n;
}

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// Each pass turns one token at i into text and moves i past it. Letters are matched in either case
// and there is no quoting, so a token letter inside a literal word is replaced too. 'm' is always
// the month; minutes are 'n'.
QString FormatDateTime(const QString& pattern, const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        const int n = RunLength(pattern, i);
        if (c == QLatin1Char('d')) {
            out += n >= 2 ? TwoDigits(date.day()) : QString::number(date.day());
            // At most two letters are consumed, so a longer run continues as another token.
            i += std::min(n, 2);
        } else if (c == QLatin1Char('m')) {
            if (n >= 4) { out += QLocale::system().monthName(date.month(), QLocale::LongFormat); i += 4; }
            else if (n == 3) { out += ShortMonthName(date.month()); i += 3; }
            else if (n == 2) { out += TwoDigits(date.month()); i += 2; }
            else { out += QString::number(date.month()); i += 1; }
        } else if (c == QLatin1Char('y')) {
            // Three letters are read as "yy" followed by "y", both giving the year modulo 100 in
            // two digits.
            if (n >= 4) { out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')); i += 4; }
            else { out += TwoDigits(date.year() % 100); i += std::min(n, 2); }
        } else if (c == QLatin1Char('h')) {
            out += n >= 2 ? TwoDigits(time.hour()) : QString::number(time.hour());
            i += std::min(n, 2);
        } else if (c == QLatin1Char('n')) {
            out += n >= 2 ? TwoDigits(time.minute()) : QString::number(time.minute());
            i += std::min(n, 2);
        } else if (c == QLatin1Char('s')) {
            out += n >= 2 ? TwoDigits(time.second()) : QString::number(time.second());
            i += std::min(n, 2);
        } else if (c == QLatin1Char(':')) {
            out += TimeSeparator();
            ++i;
        } else {
            // Copied from the pattern, not from c, which has been lowercased.
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString FormatFloat(const QString& pattern, double value)
{
    // Every character after the point counts as one decimal, whatever it is; without a point the
    // value is rounded to an integer.
    const int point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const long double scale = std::pow(10.0L, decimals);
    // Rounding the scaled value once lets a carry reach the whole part. With "0.0", 1.25 scales to
    // 12.5 and rounds to 13, giving whole 1 and frac 3.
    const long double scaled = std::roundl(static_cast<long double>(value) * scale);
    // The sign is taken after rounding, so -0.04 under "0.0" prints without a minus. It is written
    // separately because a whole part of 0 would lose it.
    const bool negative = scaled < 0;
    const long double magnitude = negative ? -scaled : scaled;
    const long long whole = static_cast<long long>(magnitude / scale);
    const long long frac = static_cast<long long>(magnitude - static_cast<long double>(whole) * scale);
    QString out = (negative ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (decimals > 0)
        out += DecimalSeparator() + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    return out;
}

int StrToInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

double StrToFloat(const QString& text)
{
    QString t = text.trimmed();
    t.replace(DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

namespace {
std::atomic<uint64_t> sleptMilliseconds{0};
}

void Sleep(uint32_t milliseconds)
{
    // Added before the pause, so other threads see the request while this one still sleeps.
    sleptMilliseconds += milliseconds;
    QThread::msleep(milliseconds);
}

uint64_t SleptMilliseconds() { return sleptMilliseconds.load(); }

void ReleaseFreedMemory() { malloc_trim(0); }

}  // namespace KsPlatform
