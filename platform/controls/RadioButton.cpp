/*
 * Routes Qt's toggled signal to OnClick, so a user's click and SetChecked(true) report through one
 * path.
 */
#include "controls/RadioButton.h"

namespace KsPlatform {

TRadioButton::TRadioButton(QWidget* parent) : TControlOf<QRadioButton>(parent, 113, 17)
{
    setAutoExclusive(true);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked) CallGuarded([this] { Fire(OnClick, this); });
    });
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::SetChecked(bool value)
{
    if (value == isChecked()) return;
    if (value) {
        setChecked(true);
        return;
    }
    // Exclusivity must come back afterwards, or checking a sibling would leave this button
    // checked.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

}  // namespace KsPlatform
