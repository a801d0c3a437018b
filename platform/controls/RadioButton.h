#pragma once
// A radio button, exclusive among the radio buttons of its parent.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QRadioButton>

namespace KsPlatform {

// Checking one radio button unchecks the others on the same parent. OnClick runs when
// the button becomes checked (by a click, the keyboard or from code); unchecking fires
// nothing, and clicking the checked one again fires nothing.
class KS_PLATFORM_EXPORT TRadioButton : public TControlOf<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);
    ~TRadioButton() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    bool Checked() const { return isChecked(); }
    // Unchecking from code is allowed (Qt refuses it for an exclusive button).
    void SetChecked(bool value);
    TNotifyEvent OnClick;

protected:
    // The whole control takes the click, not only its mark and caption text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace KsPlatform
