/*
 * Paints a rectangle or an ellipse through a canvas made afresh for each paint event. The shape
 * owns its pen and brush, and their OnChange handlers ask for a repaint, so the next paintEvent
 * picks up whatever they hold by then.
 */
#include "controls/Shape.h"

#include "graphics/PainterCanvas.h"

#include <QPainter>

#include <algorithm>

namespace KsPlatform {

TShape::TShape(QWidget* parent)
    : TControlOf<QWidget>(parent, 65, 65), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    pen_->OnChange = [this](QObject*) { update(); };
    brush_->OnChange = [this](QObject*) { update(); };
}

TShape::~TShape()
{
    pen_->OnChange = nullptr;
    brush_->OnChange = nullptr;
}

void TShape::SetShape(TShapeType value)
{
    if (value == shape_) return;
    shape_ = value;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TPainterCanvas canvas(&painter);
    canvas.SetPen(pen_.get());
    canvas.SetBrush(brush_.get());
    // The pen centred on the edge of a box a pen width smaller than the bounds, so
    // that the whole outline lies inside them.
    const int32_t penWidth = pen_->Style() == psClear ? 0 : pen_->Width();
    int32_t x1 = penWidth / 2, y1 = penWidth / 2;
    // With pen width 3 and Width() 20, x1 is 1 and w is 18, so the box covers columns 1 to 18 and
    // the centred stroke reaches 0 to 19. With no outline the extra 1 is taken off again.
    int32_t w = Width() - penWidth + 1, h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const int32_t side = std::min(w, h);
        x1 += (w - side) / 2;
        y1 += (h - side) / 2;
        w = h = side;
    }
    switch (shape_) {
    case stEllipse:
    case stCircle: canvas.Ellipse(x1, y1, x1 + w, y1 + h); break;
    default: canvas.Rectangle(x1, y1, x1 + w, y1 + h); break;
    }
}

}  // namespace KsPlatform
