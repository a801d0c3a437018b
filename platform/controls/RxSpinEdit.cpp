/*
 * Holds a number as edit text and converts it on demand. ParseNumber reads the text, Clamp bounds
 * the result and Format writes it back. The text is the only store of the value, so digits that
 * Format drops are gone. Steps and changes of type or decimals read through Value and write
 * through SetValue.
 */
#include "controls/RxSpinEdit.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace KsPlatform {

namespace {

// The separator is the locale's; a point is taken too, as typed on a keypad.
QString SeparatorClass()
{
    const QChar sep = DecimalSeparator();
    return sep == QLatin1Char('.') ? QStringLiteral("[.]") : QStringLiteral("[.") + QRegularExpression::escape(sep) + QStringLiteral("]");
}

std::optional<Extended> ParseNumber(const QString& text, TValueType type)
{
    const QString pattern = type == vtInteger
                                ? QStringLiteral("^\\s*[+-]?[0-9]+\\s*$")
                                : QStringLiteral("^\\s*[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)\\s*$").arg(SeparatorClass());
    if (!QRegularExpression(pattern).match(text).hasMatch()) return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return static_cast<Extended>(v);
}

}  // namespace

TRxSpinEdit::TRxSpinEdit(QWidget* parent) : TCustomSpinEdit(parent)
{
    SetText(Format(0));
}

TRxSpinEdit::~TRxSpinEdit() = default;

void TRxSpinEdit::SetValueType(TValueType value)
{
    if (value == valueType_) return;
    // Read under the old type: once vtInteger is set, "2.5" no longer parses and would read as
    // minValue_.
    const Extended current = Value();
    valueType_ = value;
    SetValue(current);
}

void TRxSpinEdit::SetDecimal(int32_t value)
{
    decimal_ = std::clamp(value, 0, 15);
    if (valueType_ == vtFloat) SetValue(Value());
}

Extended TRxSpinEdit::Clamp(Extended value) const
{
    if (!Bounded()) return value;
    // std::clamp needs its bounds in order, so limits set the wrong way round still work.
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

QString TRxSpinEdit::Format(Extended value) const
{
    // Rounds to nearest, halves to even in the default mode: 2.5 gives 2 and 3.5 gives 4.
    if (valueType_ == vtInteger) return QString::number(static_cast<qlonglong>(std::nearbyint(value)));
    const QString pattern = decimal_ == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimal_, QLatin1Char('0'));
    return FormatFloat(pattern, static_cast<double>(value));
}

Extended TRxSpinEdit::Value() const
{
    const std::optional<Extended> parsed = ParseNumber(Text(), valueType_);
    if (!parsed) return minValue_;
    return Clamp(*parsed);
}

void TRxSpinEdit::SetValue(Extended value) { SetText(Format(Clamp(value))); }

int32_t TRxSpinEdit::AsInteger() const
{
    const Extended v = std::trunc(Value());
    // Tested before the cast, which is undefined out of range; truncating first lets 2147483647.5
    // pass.
    if (v < Extended(INT32_MIN) || v > Extended(INT32_MAX)) RaiseInvalidOp();
    return static_cast<int32_t>(v);
}

bool TRxSpinEdit::IsPartialNumber(const QString& text) const
{
    // Looser than ParseNumber: empty text or a lone sign passes as a number still being typed.
    const QString pattern = valueType_ == vtInteger
                                ? QStringLiteral("^\\s*[+-]?[0-9]*\\s*$")
                                : QStringLiteral("^\\s*[+-]?[0-9]*(%1[0-9]*)?\\s*$").arg(SeparatorClass());
    return QRegularExpression(pattern).match(text).hasMatch();
}

void TRxSpinEdit::Step(int steps) { SetValue(Value() + Extended(steps) * increment_); }

bool TRxSpinEdit::AtMinimum() const { return Bounded() && Value() <= std::min(minValue_, maxValue_); }

bool TRxSpinEdit::AtMaximum() const { return Bounded() && Value() >= std::max(minValue_, maxValue_); }

void TRxSpinEdit::ClampText()
{
    const std::optional<Extended> parsed = ParseNumber(Text(), valueType_);
    // Text that does not parse, or is already in range, stays as typed.
    if (parsed && Clamp(*parsed) != *parsed) SetValue(*parsed);
}

}  // namespace KsPlatform
