/*
 * Steps and bounds a number that lives only as text in the line edit. The base class handles
 * typing, stepping and focus through virtual hooks, and TSpinEdit supplies the whole-number rules.
 * Value parses the text on each call, and SetValue writes it back, which raises OnChange through
 * textChanged when the text differs. Changing the bounds leaves the text alone until a step, a
 * SetValue or the loss of focus.
 */
#include "controls/SpinEdit.h"

#include "controls/Edit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace KsPlatform {

namespace {

// A whole decimal number with an optional sign, as the classic StrToInt reads one.
std::optional<int64_t> ParseWhole(const QString& text)
{
    // Eighteen digits at most keep the number inside int64_t, whose largest value has nineteen.
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]{1,18}\\s*$"));
    if (!whole.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

// ---- TCustomSpinEdit ----------------------------------------------------------------------

TCustomSpinEdit::TCustomSpinEdit(QWidget* parent) : TControlOf<QAbstractSpinBox>(parent, 121, 22)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { CallGuarded([this] { Fire(OnChange, this); }); });
    ApplyBackgroundColor(this, color_);
}

TCustomSpinEdit::~TCustomSpinEdit() = default;

QString TCustomSpinEdit::Text() const { return lineEdit()->text(); }

void TCustomSpinEdit::SetText(const QString& value)
{
    if (value == lineEdit()->text()) return;
    lineEdit()->setText(value);
}

void TCustomSpinEdit::SetMaxLength(int32_t value)
{
    maxLength_ = std::max(0, value);
    lineEdit()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TCustomSpinEdit::SetColor(TColor value)
{
    color_ = value;
    ApplyBackgroundColor(this, value);
    ApplyBackgroundColor(lineEdit(), value);
}

QValidator::State TCustomSpinEdit::validate(QString& input, int&) const
{
    // Text that is not a number yet stays while the user types (it reads as the
    // minimum); anything that cannot become one is refused.
    return IsPartialNumber(input) ? QValidator::Acceptable : QValidator::Invalid;
}

void TCustomSpinEdit::stepBy(int steps)
{
    CallGuarded([&] { Step(steps); });
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TCustomSpinEdit::stepEnabled() const
{
    if (isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    if (!AtMaximum()) enabled |= StepUpEnabled;
    if (!AtMinimum()) enabled |= StepDownEnabled;
    return enabled;
}

void TCustomSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Clamping comes first because the base handler emits editingFinished, and its listeners
    // should find the number in range.
    CallGuarded([this] { ClampText(); });
    QAbstractSpinBox::focusOutEvent(event);
}

// ---- TSpinEdit ----------------------------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget* parent) : TCustomSpinEdit(parent)
{
    SetText(QStringLiteral("0"));
}

TSpinEdit::~TSpinEdit() = default;

int64_t TSpinEdit::Clamp(int64_t value) const
{
    if (!Bounded()) return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    // std::clamp needs its low bound first, so swapped bounds are sorted: MinValue 10 and MaxValue
    // 1 keep values in 1 to 10.
    return std::clamp<int64_t>(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

int32_t TSpinEdit::Value() const
{
    const std::optional<int64_t> parsed = ParseWhole(Text());
    if (!parsed) return minValue_;
    return static_cast<int32_t>(Clamp(*parsed));
}

void TSpinEdit::SetValue(int32_t value) { SetText(QString::number(Clamp(value))); }

bool TSpinEdit::IsPartialNumber(const QString& text) const
{
    static const QRegularExpression partial(QStringLiteral("^\\s*[+-]?[0-9]*\\s*$"));
    return partial.match(text).hasMatch();
}

// The sum is taken in 64 bits so that it cannot wrap before the clamp: 95 with increment 10 and
// range 0 to 100 steps to 100. Text that is no number starts from MinValue.
void TSpinEdit::Step(int steps) { SetValue(static_cast<int32_t>(Clamp(int64_t(Value()) + int64_t(steps) * increment_))); }

// An unbounded edit reports neither limit, so both buttons stay enabled unless it is read-only.
bool TSpinEdit::AtMinimum() const { return Bounded() && Value() <= std::min(minValue_, maxValue_); }

bool TSpinEdit::AtMaximum() const { return Bounded() && Value() >= std::max(minValue_, maxValue_); }

void TSpinEdit::ClampText()
{
    const std::optional<int64_t> parsed = ParseWhole(Text());
    // Only a number out of range is rewritten: in 0 to 100, "500" becomes "100", while "007" or an
    // empty text stays as typed.
    if (parsed && Clamp(*parsed) != *parsed) SetValue(static_cast<int32_t>(Clamp(*parsed)));
}

}  // namespace KsPlatform
