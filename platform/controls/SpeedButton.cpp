/*
 * Adds grouping and a glyph with a transparent colour to a tool button. Qt's checked state serves
 * as Down: nextCheckState handles a click and SetDown a change from code, and both call
 * ReleaseOthers to lift the siblings. SetCaption and SetGlyph end in UpdateStyle, which picks the
 * layout from what is present.
 */
#include "controls/SpeedButton.h"

#include <QIcon>
#include <QPixmap>

namespace KsPlatform {

TSpeedButton::TSpeedButton(QWidget* parent) : TControlOf<QToolButton>(parent, 23, 22)
{
    setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QAbstractButton::clicked, this, [this] { CallGuarded([this] { Fire(OnClick, this); }); });
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetCaption(const QString& value)
{
    setText(value);
    UpdateStyle();
}

void TSpeedButton::SetGlyph(const TBitmap& glyph)
{
    if (glyph.Empty()) {
        glyph_.reset();
        setIcon(QIcon());
    } else {
        glyph_ = std::make_unique<TBitmap>(glyph.Image());
        QImage image = glyph.Image().convertToFormat(QImage::Format_ARGB32);
        // The key colour is read before the loop starts. The loop clears the bottom-left pixel
        // itself as well, so the comparison must use the saved value.
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == transparent) image.setPixel(x, y, qRgba(0, 0, 0, 0));
        setIcon(QIcon(QPixmap::fromImage(image)));
        setIconSize(image.size());
    }
    UpdateStyle();
}

void TSpeedButton::UpdateStyle()
{
    const bool hasGlyph = glyph_ != nullptr;
    const bool hasText = !text().isEmpty();
    setToolButtonStyle(hasGlyph && hasText ? Qt::ToolButtonTextBesideIcon
                       : hasGlyph          ? Qt::ToolButtonIconOnly
                                           : Qt::ToolButtonTextOnly);
}

void TSpeedButton::SetGroupIndex(int32_t value)
{
    groupIndex_ = value;
    setCheckable(value > 0);
}

void TSpeedButton::SetDown(bool value)
{
    // Outside a group Down stays as it is. Setting false is not held back by AllowAllUp, which
    // governs clicks alone.
    if (groupIndex_ == 0 || value == isChecked()) return;
    setChecked(value);
    if (value) ReleaseOthers();
}

// Qt calls this before it emits clicked, so OnClick already sees the new Down state.
void TSpeedButton::nextCheckState()
{
    if (groupIndex_ == 0) return;
    if (isChecked()) {
        if (allowAllUp_) setChecked(false);
        return;
    }
    setChecked(true);
    ReleaseOthers();
}

void TSpeedButton::ReleaseOthers()
{
    if (!parentWidget()) return;
    for (TSpeedButton* other : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (other != this && other->groupIndex_ == groupIndex_ && other->isChecked()) other->setChecked(false);
}

}  // namespace KsPlatform
