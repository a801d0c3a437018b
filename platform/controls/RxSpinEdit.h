#pragma once
// A spin edit holding a floating-point or a whole number.

#include "KsPlatformExport.h"
#include "base/SysUtils.h"
#include "controls/SpinEdit.h"

namespace KsPlatform {

enum TValueType : uint8_t { vtInteger, vtFloat };

// A spin edit whose Value is a floating-point number (vtFloat: shown with Decimal
// digits after the locale's decimal separator) or a whole number (vtInteger).
// MinValue and MaxValue bound it unless both are equal. Value reads the text, clamped
// into the range; text that is not a number reads as MinValue. AsInteger is the value
// with its fraction cut off.
class KS_PLATFORM_EXPORT TRxSpinEdit : public TCustomSpinEdit {
    Q_OBJECT
public:
    explicit TRxSpinEdit(QWidget* parent = nullptr);
    ~TRxSpinEdit() override;

    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType value);  // rewrites the text in the new form
    int32_t Decimal() const { return decimal_; }
    void SetDecimal(int32_t value);  // 0..15
    Extended MinValue() const { return minValue_; }
    void SetMinValue(Extended value) { minValue_ = value; }
    Extended MaxValue() const { return maxValue_; }
    void SetMaxValue(Extended value) { maxValue_ = value; }
    Extended Increment() const { return increment_; }
    void SetIncrement(Extended value) { increment_ = value; }
    Extended Value() const;
    void SetValue(Extended value);  // clamped, written in the edit's form
    int32_t AsInteger() const;      // fraction cut off; EInvalidOp beyond 32 bits

protected:
    bool IsPartialNumber(const QString& text) const override;
    void Step(int steps) override;
    bool AtMinimum() const override;
    bool AtMaximum() const override;
    void ClampText() override;

private:
    bool Bounded() const { return minValue_ != maxValue_; }
    Extended Clamp(Extended value) const;
    QString Format(Extended value) const;
    TValueType valueType_ = vtInteger;
    int32_t decimal_ = 2;
    Extended minValue_ = 0;
    Extended maxValue_ = 0;
    Extended increment_ = 1;
};

}  // namespace KsPlatform
