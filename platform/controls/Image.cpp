/*
 * Paints a picture unscaled and turns a left-button release inside the bounds into OnClick. The
 * picture's OnChange leads to PictureChanged, which may resize the control before it asks for a
 * repaint.
 */
#include "controls/Image.h"

#include "graphics/PainterCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace KsPlatform {

TImage::TImage(QWidget* parent) : TControlOf<QWidget>(parent, 105, 105), picture_(std::make_unique<TPicture>())
{
    picture_->OnChange = [this](QObject*) { PictureChanged(); };
}

TImage::~TImage()
{
    // The callback captures this, so it is cut before the members are destroyed.
    picture_->OnChange = nullptr;
}

void TImage::SetAutoSize(bool value)
{
    autoSize_ = value;
    PictureChanged();
}

void TImage::PictureChanged()
{
    // An empty picture leaves the bounds as they are.
    if (autoSize_ && picture_->Graphic() && !picture_->Graphic()->Empty())
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    const TGraphic* graphic = picture_->Graphic();
    if (!graphic || graphic->Empty()) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    TPainterCanvas canvas(&painter);
    canvas.Draw(0, 0, graphic);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        CallGuarded([this] { Fire(OnClick, this); });
}

}  // namespace KsPlatform
