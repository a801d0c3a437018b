#pragma once
// Spin edits: an edit with up and down buttons that steps a number. TSpinEdit holds a
// whole number; TRxSpinEdit (RxSpinEdit.h) a floating-point or whole number.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Graphics.h"

#include <QAbstractSpinBox>

#include <cstdint>

namespace KsPlatform {

// What the spin edits share: the text as typed, at most MaxLength characters, only
// characters that can make a number accepted while typing, OnChange on every change
// of the text (typed, stepped or set from code), the background colour, and stepping
// by the up and down buttons and keys.
class KS_PLATFORM_EXPORT TCustomSpinEdit : public TControlOf<QAbstractSpinBox> {
    Q_OBJECT
public:
    explicit TCustomSpinEdit(QWidget* parent);
    ~TCustomSpinEdit() override;

    QString Text() const;
    void SetText(const QString& value);
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t value);  // 0: no limit
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TNotifyEvent OnChange;

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

protected:
    // Whether the text could become a number by typing on (signs, digits, a separator).
    virtual bool IsPartialNumber(const QString& text) const = 0;
    virtual void Step(int steps) = 0;
    virtual bool AtMinimum() const = 0;
    virtual bool AtMaximum() const = 0;
    // On leaving the edit: a number outside the range is written back clamped.
    virtual void ClampText() = 0;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int32_t maxLength_ = 0;
    TColor color_ = clWindow;
};

// A whole-number spin edit. MinValue and MaxValue bound it unless both are equal (then
// it is unbounded). Value reads the text: a whole decimal number, clamped into the
// range; text that is not one (empty, a lone sign) reads as MinValue.
class KS_PLATFORM_EXPORT TSpinEdit : public TCustomSpinEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    int32_t MinValue() const { return minValue_; }
    void SetMinValue(int32_t value) { minValue_ = value; }
    int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(int32_t value) { maxValue_ = value; }
    int32_t Increment() const { return increment_; }
    void SetIncrement(int32_t value) { increment_ = value; }
    int32_t Value() const;
    void SetValue(int32_t value);  // clamped, written as decimal text

protected:
    bool IsPartialNumber(const QString& text) const override;
    void Step(int steps) override;
    bool AtMinimum() const override;
    bool AtMaximum() const override;
    void ClampText() override;

private:
    bool Bounded() const { return minValue_ != maxValue_; }
    int64_t Clamp(int64_t value) const;
    int32_t minValue_ = 0;
    int32_t maxValue_ = 0;
    int32_t increment_ = 1;
};

}  // namespace KsPlatform
