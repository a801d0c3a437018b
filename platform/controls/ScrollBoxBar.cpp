// TScrollBarPicture: the style's drawing of a scroll bar, kept and copied while it
// holds.

#include "controls/ScrollBoxBar.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace KsPlatform {

TScrollBarPicture::TScrollBarPicture(QScrollBar* bar) : QObject(bar), bar_(bar)
{
    setObjectName(QStringLiteral("TScrollBarPicture"));
    bar->installEventFilter(this);
}

TScrollBarPicture* TScrollBarPicture::Of(const QScrollBar* bar)
{
    return bar ? bar->findChild<TScrollBarPicture*>(QStringLiteral("TScrollBarPicture"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

QStyleOptionSlider TScrollBarPicture::Option() const
{
    // As QScrollBar::initStyleOption and paintEvent fill it in.
    QStyleOptionSlider o;
    o.initFrom(bar_);
    o.subControls = QStyle::SC_All;
    o.activeSubControls = QStyle::SC_None;
    o.orientation = bar_->orientation();
    o.minimum = bar_->minimum();
    o.maximum = bar_->maximum();
    o.sliderPosition = bar_->sliderPosition();
    o.sliderValue = bar_->value();
    o.singleStep = bar_->singleStep();
    o.pageStep = bar_->pageStep();
    o.upsideDown = bar_->invertedAppearance();
    if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    return o;
}

bool TScrollBarPicture::Kept(const QStyleOptionSlider& o, qreal ratio) const
{
    const QStyleOptionSlider& d = drawn_;
    return !picture_.isNull() && picture_.devicePixelRatio() == ratio && drawnStyle_ == bar_->style() &&
           o.rect == d.rect && o.state == d.state && o.direction == d.direction &&
           o.palette.cacheKey() == d.palette.cacheKey() && o.orientation == d.orientation &&
           o.minimum == d.minimum && o.maximum == d.maximum && o.sliderPosition == d.sliderPosition &&
           o.sliderValue == d.sliderValue && o.singleStep == d.singleStep && o.pageStep == d.pageStep &&
           o.upsideDown == d.upsideDown && o.subControls == d.subControls &&
           o.activeSubControls == d.activeSubControls;
}

bool TScrollBarPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != bar_) return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Hovered or pressed parts are known to QScrollBar alone, and so is the
        // state of a bar that fades: it draws those itself. Nothing escapes into
        // the event loop; without a picture QScrollBar paints.
        const bool own = bar_->underMouse() || bar_->isSliderDown() || QWidget::mouseGrabber() == bar_ ||
                         bar_->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar_);
        try {
            if (!own && Paint(static_cast<QPaintEvent*>(event))) return true;
        } catch (const std::exception&) {
        }
        picture_ = QPixmap();
        ++styleDraws_;
        return false;
    }
    // A change of style, palette, font, state or properties (a style sheet may read
    // them) lets the style draw again.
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
    return false;
}

bool TScrollBarPicture::Paint(QPaintEvent* event)
{
    const QStyleOptionSlider option = Option();
    const qreal ratio = bar_->devicePixelRatioF();
    if (!Kept(option, ratio)) {
        picture_ = QPixmap();
        QPixmap picture((QSizeF(bar_->size()) * ratio).toSize());
        if (picture.isNull()) return false;
        ++styleDraws_;
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // Set up as a painter opened on the widget starts.
            QPainter painter(&picture);
            painter.setPen(QPen(bar_->palette().brush(bar_->foregroundRole()), 1));
            painter.setBackground(bar_->palette().brush(bar_->backgroundRole()));
            painter.setFont(bar_->font());
            bar_->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar_);
        }
        drawn_ = option;
        drawnStyle_ = bar_->style();
        picture_ = std::move(picture);
    }
    QPainter painter(bar_);
    painter.setClipRegion(event->region());
    painter.drawPixmap(QPointF(0, 0), picture_);
    return true;
}

}  // namespace KsPlatform
