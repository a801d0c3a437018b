#pragma once
// Errors, extended-precision numbers, rounding and locale formats of the platform.

#include "KsPlatformExport.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the 80-bit extended type");

namespace KsPlatform {

using Extended = long double;

// ---- Exceptions ---------------------------------------------------------------
class KS_PLATFORM_EXPORT Exception : public std::exception {
public:
    explicit Exception(const QString& message);
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

#define KS_DECLARE_EXCEPTION(Name)                    \
    class KS_PLATFORM_EXPORT Name : public Exception { \
    public:                                           \
        using Exception::Exception;                   \
    }

KS_DECLARE_EXCEPTION(EPrinter);
KS_DECLARE_EXCEPTION(EListError);
KS_DECLARE_EXCEPTION(EZeroDivide);
KS_DECLARE_EXCEPTION(EInvalidOp);
KS_DECLARE_EXCEPTION(EInvalidGraphic);
KS_DECLARE_EXCEPTION(EConvertError);
KS_DECLARE_EXCEPTION(EOutOfResources);

#undef KS_DECLARE_EXCEPTION

// The platform's common errors, each message in one place.
[[noreturn]] KS_PLATFORM_EXPORT void RaiseInvalidOp();                    // EInvalidOp
[[noreturn]] KS_PLATFORM_EXPORT void RaiseListIndexError(int64_t index);  // EListError "List index out of bounds (n)"
[[noreturn]] KS_PLATFORM_EXPORT void RaiseNoDefaultPrinter();             // EPrinter
[[noreturn]] KS_PLATFORM_EXPORT void RaisePrintingInProgress();           // EPrinter
[[noreturn]] KS_PLATFORM_EXPORT void RaiseNotPrinting();                  // EPrinter

// ---- Extended-precision constants (exact bit patterns) ---------------------------
// Inches per millimetre: nearest extended value to 1/25.403
// (sign/exponent 3FFA, mantissa A13DA4F59C2BFA7A).
inline constexpr Extended kInchesPerMm = 0xA13DA4F59C2BFA7Ap-68L;
// Nearest extended value to 0.01 (sign/exponent 3FF8, mantissa A3D70A3D70A3D70A).
inline constexpr Extended kOneHundredth = 0xA3D70A3D70A3D70Ap-70L;

// ---- Rounding -------------------------------------------------------------------
// Round half to even into a 32-bit signed integer. A NaN, an infinity or a result
// outside the 32-bit range raises EInvalidOp instead of wrapping.
//
// Inline, for every coordinate passes through it. llrint rounds in the current
// rounding mode, round half to even by default, in one conversion instruction on x87
// (nearbyint saves and restores the floating-point environment around it, which costs
// twenty times as much). Values whose conversion to 64 bits would be undefined (NaN,
// infinities, magnitudes from 2^62 on) are rejected before it, the rest after it.
inline int32_t RoundToInt32(Extended value)
{
    if (!(std::fabs(value) < 0x1p62L)) RaiseInvalidOp();
    const long long rounded = std::llrint(value);
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        RaiseInvalidOp();
    return static_cast<int32_t>(rounded);
}

// Round half away from zero (the rule of MulDiv) into 32 bits, EInvalidOp on overflow.
KS_PLATFORM_EXPORT int32_t RoundHalfAwayToInt32(Extended value);

// a * b / c with a 64-bit intermediate, rounded half away from zero.
// c == 0 raises EZeroDivide; a result outside 32 bits raises EInvalidOp.
KS_PLATFORM_EXPORT int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Checked 32-bit narrowing of a 64-bit integer (EInvalidOp when it does not fit).
KS_PLATFORM_EXPORT int32_t CheckedInt32(int64_t value);

// Extended division that raises EZeroDivide for a zero divisor (the platform's
// floating-point division-by-zero fault) and EInvalidOp for 0/0.
KS_PLATFORM_EXPORT Extended DivideChecked(Extended numerator, Extended denominator);

// ---- Locale formats ---------------------------------------------------------------
// Month names and separators of the system locale (QLocale::system()).
KS_PLATFORM_EXPORT QString ShortMonthName(int month);  // 1..12
KS_PLATFORM_EXPORT QChar TimeSeparator();
KS_PLATFORM_EXPORT QChar DecimalSeparator();

// Date/time pattern with the tokens d, dd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn,
// s, ss; anything else is copied. "dd-mmm-yyyy" and "hh:nn" are the ones in use
// (":" in a pattern is the locale's time separator).
KS_PLATFORM_EXPORT QString FormatDateTime(const QString& pattern, const QDateTime& when);

// Number pattern of the "0.00" kind: digits after the point as given, locale decimal
// separator, half away from zero like the classic formatter.
KS_PLATFORM_EXPORT QString FormatFloat(const QString& pattern, double value);

// Integer and float parsing that raise EConvertError on malformed text.
KS_PLATFORM_EXPORT int StrToInt(const QString& text);
KS_PLATFORM_EXPORT double StrToFloat(const QString& text);

// ---- Process services -------------------------------------------------------------
// Suspends the thread for the given milliseconds.
KS_PLATFORM_EXPORT void Sleep(uint32_t milliseconds);
// The milliseconds asked of Sleep so far in this process, on every thread: lets a
// caller see whether an operation paused, and for how long it meant to.
KS_PLATFORM_EXPORT uint64_t SleptMilliseconds();
// Hands the memory this process has freed back to the system where the allocator
// keeps it for reuse (after a large document is thrown away).
KS_PLATFORM_EXPORT void ReleaseFreedMemory();

}  // namespace KsPlatform
