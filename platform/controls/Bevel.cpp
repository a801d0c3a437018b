/*
 * Paints a bevel from two colours, the button shadow and highlight, whose order the style decides
 * and whose placement the shape decides. The setters only store a value and request a repaint;
 * paintEvent reads both fields and derives the geometry from the current widget size.
 */
#include "controls/Bevel.h"

#include <QPainter>

namespace KsPlatform {

TBevel::TBevel(QWidget* parent) : TControlOf<QWidget>(parent, 50, 50)
{
    // Mouse events go to whatever lies beneath, so a bevel laid over other controls does not block
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TBevel::~TBevel() = default;

void TBevel::SetShape(TBevelShape value)
{
    shape_ = value;
    update();
}

void TBevel::SetStyle(TBevelStyle value)
{
    style_ = value;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QColor shadow = ToQColor(clBtnShadow);
    const QColor highlight = ToQColor(clBtnHighlight);
    // Lowered: dark at the top and left, light at the bottom and right.
    const QColor first = style_ == bsLowered ? shadow : highlight;
    const QColor second = style_ == bsLowered ? highlight : shadow;
    // Fills four one-pixel strips. The bottom and right strips come last, so they own the
    // top-right and bottom-left corners.
    auto outline = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    switch (shape_) {
    case bsBox: outline(QRect(0, 0, w, h), first, second); break;
    case bsFrame:
        // Two outlines one pixel apart: a groove when lowered, a ridge when raised.
        painter.setPen(first);
        // A one-pixel pen makes drawRect cover one pixel more than the given size. At width 50
        // this outline spans columns 0 to 48 and the second spans 1 to 49, so both stay inside the
        // widget.
        painter.drawRect(QRect(0, 0, w - 2, h - 2));
        painter.setPen(second);
        painter.drawRect(QRect(1, 1, w - 2, h - 2));
        break;
    case bsTopLine:
        painter.fillRect(QRect(0, 0, w, 1), first);
        painter.fillRect(QRect(0, 1, w, 1), second);
        break;
    case bsBottomLine:
        // The pair occupies the last two rows, h - 2 and h - 1.
        painter.fillRect(QRect(0, h - 2, w, 1), first);
        painter.fillRect(QRect(0, h - 1, w, 1), second);
        break;
    case bsLeftLine:
        painter.fillRect(QRect(0, 0, 1, h), first);
        painter.fillRect(QRect(1, 0, 1, h), second);
        break;
    case bsRightLine:
        painter.fillRect(QRect(w - 2, 0, 1, h), first);
        painter.fillRect(QRect(w - 1, 0, 1, h), second);
        break;
    case bsSpacer: break;
    }
}

}  // namespace KsPlatform
