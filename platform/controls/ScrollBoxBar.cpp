// TScrollBoxBar: the style's drawing of the bar, kept and copied while it holds.

#include "controls/ScrollBoxBar.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>

namespace KsPlatform {

TScrollBoxBar::TScrollBoxBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

bool TScrollBoxBar::Kept(const QStyleOptionSlider& o, qreal ratio) const
{
    const QStyleOptionSlider& d = drawn_;
    return !picture_.isNull() && picture_.devicePixelRatio() == ratio && drawnStyle_ == style() && o.rect == d.rect &&
           o.state == d.state && o.direction == d.direction && o.palette.cacheKey() == d.palette.cacheKey() &&
           o.orientation == d.orientation && o.minimum == d.minimum && o.maximum == d.maximum &&
           o.sliderPosition == d.sliderPosition && o.sliderValue == d.sliderValue && o.singleStep == d.singleStep &&
           o.pageStep == d.pageStep && o.upsideDown == d.upsideDown && o.subControls == d.subControls &&
           o.activeSubControls == d.activeSubControls;
}

bool TScrollBoxBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::Polish:
    case QEvent::DynamicPropertyChange: picture_ = QPixmap(); break;
    default: break;
    }
    return QScrollBar::event(event);
}

void TScrollBoxBar::paintEvent(QPaintEvent* event)
{
    // Hovered or pressed parts are known to QScrollBar alone: it draws them itself.
    if (underMouse() || isSliderDown() || QWidget::mouseGrabber() == this) {
        picture_ = QPixmap();
        ++styleDraws_;
        QScrollBar::paintEvent(event);
        return;
    }
    // The option QScrollBar paints with when no part is hovered or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatioF();
    if (!Kept(option, ratio)) {
        ++styleDraws_;
        QPixmap picture((QSizeF(size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // Set up as a painter opened on the widget starts.
            QPainter painter(&picture);
            painter.setPen(QPen(palette().brush(foregroundRole()), 1));
            painter.setBackground(palette().brush(backgroundRole()));
            painter.setFont(font());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        }
        picture_ = std::move(picture);
        drawn_ = option;
        drawnStyle_ = style();
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(QPointF(0, 0), picture_);
}

}  // namespace KsPlatform
