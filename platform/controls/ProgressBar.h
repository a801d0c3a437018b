#pragma once
// A progress bar.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QProgressBar>

namespace KsPlatform {

// A horizontal progress bar from Min to Max (0..100 at first). The control clamps:
// Position stays within Min..Max whatever is set, and a range that shrinks past the
// position pulls the position with it. Min equal to Max shows an empty bar.
class KS_PLATFORM_EXPORT TProgressBar : public TControlOf<QProgressBar> {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent = nullptr);
    ~TProgressBar() override;

    int32_t Min() const { return min_; }
    void SetMin(int32_t value);  // Max is raised to it when below
    int32_t Max() const { return max_; }
    void SetMax(int32_t value);  // Min is lowered to it when above
    int32_t Position() const { return position_; }
    void SetPosition(int32_t value);
    int32_t Step() const { return step_; }
    void SetStep(int32_t value) { step_ = value; }
    void StepIt() { StepBy(step_); }
    void StepBy(int32_t delta);

private:
    void Apply();
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t position_ = 0;
    int32_t step_ = 10;
};

}  // namespace KsPlatform
