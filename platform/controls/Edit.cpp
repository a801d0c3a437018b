/*
 * Keeps the colour and length limit of a one-line edit beside Qt's own state and passes text
 * changes to OnChange through CallGuarded.
 */
#include "controls/Edit.h"

#include <QPalette>

namespace KsPlatform {

void ApplyBackgroundColor(QWidget* widget, TColor color)
{
    // Works on a copy, so the palette's other roles survive.
    QPalette palette = widget->palette();
    const QColor qt = ToQColor(color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, qt);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent, 121, 21)
{
    connect(this, &QLineEdit::textChanged, this, [this] { CallGuarded([this] { Fire(OnChange, this); }); });
    ApplyBackgroundColor(this, color_);
}

TEdit::~TEdit() = default;

void TEdit::SetColor(TColor value)
{
    color_ = value;
    ApplyBackgroundColor(this, value);
}

void TEdit::SetMaxLength(int32_t value)
{
    maxLength_ = value < 0 ? 0 : value;
    // A limit of 0 would let Qt accept no text, so 32767, QLineEdit's default, stands in.
    setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

}  // namespace KsPlatform
