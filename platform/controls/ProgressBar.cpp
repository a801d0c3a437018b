#include "controls/ProgressBar.h"

#include <algorithm>

namespace KsPlatform {

TProgressBar::TProgressBar(QWidget* parent) : TControlOf<QProgressBar>(parent, 150, 16)
{
    setTextVisible(false);
    setOrientation(Qt::Horizontal);
    Apply();
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::SetMin(int32_t value)
{
    min_ = value;
    max_ = std::max(max_, value);
    Apply();
}

void TProgressBar::SetMax(int32_t value)
{
    max_ = value;
    min_ = std::min(min_, value);
    Apply();
}

void TProgressBar::SetPosition(int32_t value)
{
    position_ = value;
    Apply();
}

void TProgressBar::StepBy(int32_t delta)
{
    // In 64 bits, so that a step past the 32-bit range clamps instead of wrapping.
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(position_) + delta, min_, max_)));
}

void TProgressBar::Apply()
{
    position_ = std::clamp(position_, min_, max_);
    // Qt shows a busy indicator for an empty range and resets a bar whose value
    // leaves the range; the bar shows an empty stretch instead.
    if (min_ == max_) {
        setRange(0, 1);
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
}

}  // namespace KsPlatform
