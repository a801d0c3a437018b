/*
 * Sets up a Qt group box that keeps its full frame.
 */
#include "controls/GroupBox.h"

namespace KsPlatform {

TGroupBox::TGroupBox(QWidget* parent) : TControlOf<QGroupBox>(parent, 185, 105)
{
    setFlat(false);
}

TGroupBox::~TGroupBox() = default;

}  // namespace KsPlatform
