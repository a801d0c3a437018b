/*
 * Builds a check box whose OnClick follows Qt's toggled signal rather than clicked.
 */
#include "controls/CheckBox.h"

namespace KsPlatform {

TCheckBox::TCheckBox(QWidget* parent) : TControlOf<QCheckBox>(parent, 97, 17)
{
    connect(this, &QAbstractButton::toggled, this, [this] { CallGuarded([this] { Fire(OnClick, this); }); });
}

TCheckBox::~TCheckBox() = default;

}  // namespace KsPlatform
