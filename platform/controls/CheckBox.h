#pragma once
// A check box.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QCheckBox>

namespace KsPlatform {

// A two-state check box. OnClick runs whenever Checked changes, by a click, by the
// Space key or from code, and never when it is set to the value it has.
class KS_PLATFORM_EXPORT TCheckBox : public TControlOf<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);
    ~TCheckBox() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value) { setText(value); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool value) { setChecked(value); }
    TNotifyEvent OnClick;

protected:
    // The whole control takes the click, not only its mark and caption text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace KsPlatform
