// TPanel: bounds kept as set (so a hidden panel still has them), a border that
// insets its children through the contents margins, a flat background.

#include "base/SysUtils.h"
#include "controls/Control.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/ScrollBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace KsPlatform {

TPanel::TPanel(QWidget* parent) : QWidget(nullptr), font_(std::make_unique<TFont>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    font_->OnChange = [this](QObject*) {
        parentFont_ = false;
        setFont(ControlFont(font_->Data()));
        update();
    };
    if (parent) SetParentControl(parent);
}

TPanel::~TPanel()
{
    font_->OnChange = nullptr;
    if (box_) box_->RemoveContent(this);
}

void TPanel::SetParentControl(QWidget* parent)
{
    TScrollBox* box = qobject_cast<TScrollBox*>(parent);
    if (box_ && box_ != box) {
        TScrollBox* old = box_;
        box_ = nullptr;
        old->RemoveContent(this);
    }
    setParent(box ? box->viewport() : parent);
    if (box && box_ != box) {
        box_ = box;
        box->AddContent(this);  // places the panel and updates the range
    } else {
        Apply();
    }
    // A widget added to a parent that is already shown stays hidden unless shown.
    if (parentWidget()) setVisible(visible_);
    ColorChanged();
}

void TPanel::Apply()
{
    if (box_)
        box_->UpdateScrollRange();  // positions the panel in the scrolled content
    else
        setGeometry(WidgetGeometry(left_, top_, width_, height_));
    RealignChildren();
    emit BoundsChanged();
}

void TPanel::RealignChildren()
{
    // Qt holds resize events back while a widget is hidden; the children follow
    // the bounds at once.
    for (QObject* child : children())
        if (auto* box = qobject_cast<TPaintBox*>(child)) box->Realign();
}

void TPanel::SetLeft(int32_t v)
{
    left_ = v;
    Apply();
}

void TPanel::SetTop(int32_t v)
{
    top_ = v;
    Apply();
}

void TPanel::SetWidth(int32_t v)
{
    width_ = std::max(0, v);
    Apply();
}

void TPanel::SetHeight(int32_t v)
{
    height_ = std::max(0, v);
    Apply();
}

void TPanel::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Apply();
}

void TPanel::ScaleSize(int32_t m, int32_t d)
{
    const int32_t w = MulDiv(width_, m, d);
    const int32_t h = MulDiv(height_, m, d);
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    Apply();
}

void TPanel::SetBorderWidth(int32_t v)
{
    borderWidth_ = std::max(0, v);
    FrameChanged();
}

void TPanel::SetBevelInner(TBevelCut v)
{
    bevelInner_ = v;
    FrameChanged();
}

void TPanel::SetBevelOuter(TBevelCut v)
{
    bevelOuter_ = v;
    FrameChanged();
}

void TPanel::SetBevelWidth(int32_t v)
{
    bevelWidth_ = std::max(1, v);
    FrameChanged();
}

void TPanel::SetBorderStyle(TBorderStyle v)
{
    borderStyle_ = v == bsNone ? bsNone : bsSingle;
    FrameChanged();
}

void TPanel::SetCtl3D(bool v)
{
    ctl3D_ = v;
    FrameChanged();
}

int32_t TPanel::BorderThickness() const
{
    if (borderStyle_ == bsNone) return 0;
    return ctl3D_ ? 2 : 1;
}

int32_t TPanel::ClientInset() const
{
    // Summed in 64 bits and limited so that both sides fit a widget.
    int64_t inset = int64_t(BorderThickness()) + borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    return std::min(WidgetExtent(inset), QWIDGETSIZE_MAX / 2);
}

QRect TPanel::AlignRect() const
{
    const int32_t inset = ClientInset();
    return QRect(0, 0, width_, height_).adjusted(inset, inset, -inset, -inset);
}

void TPanel::FrameChanged()
{
    // Children aligned to the client area follow the contents rectangle; children
    // placed by bounds follow the client origin.
    const int32_t inset = ClientInset();
    setContentsMargins(inset, inset, inset, inset);
    for (QObject* child : children())
        if (auto* placed = dynamic_cast<TControlPlacement*>(child)) placed->PlaceInParent();
    RealignChildren();
    update();
}

void TPanel::SetColor(TColor v)
{
    color_ = v;
    parentColor_ = false;
    ColorChanged();
}

void TPanel::SetParentColor(bool v)
{
    parentColor_ = v;
    ColorChanged();
}

TColor TPanel::EffectiveColor() const
{
    if (!parentColor_) return color_;
    if (box_) return box_->Color();
    if (const auto* panel = qobject_cast<const TPanel*>(parentWidget())) return panel->EffectiveColor();
    if (const QWidget* parent = parentWidget()) return FromQColor(parent->palette().color(parent->backgroundRole()));
    return color_;
}

void TPanel::ColorChanged()
{
    update();
    for (QObject* child : children()) {
        if (auto* box = qobject_cast<TPaintBox*>(child)) box->Invalidate();
        if (auto* panel = qobject_cast<TPanel*>(child); panel && panel->ParentColor()) panel->ColorChanged();
    }
}

void TPanel::Show()
{
    visible_ = true;
    if (parentWidget()) setVisible(true);
    if (box_) box_->UpdateScrollRange();
}

void TPanel::Hide()
{
    visible_ = false;
    setVisible(false);
    if (box_) box_->UpdateScrollRange();
}

void TPanel::SetCursor(TCursor v)
{
    cursor_ = v;
    setCursor(ToQtCursor(v));
}

namespace {

// One frame of a bevel per pixel of width: the top row and left column in one colour,
// the right column and bottom row (with the top-right and bottom-left corners) in the
// other, as the classic three-dimensional frame draws them.
void Frame3D(QPainter& painter, QRect& box, const QColor& topLeft, const QColor& bottomRight, int32_t width)
{
    for (int32_t i = 0; i < width && box.width() > 0 && box.height() > 0; ++i) {
        painter.fillRect(QRect(box.left(), box.top(), box.width() - 1, 1), topLeft);
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height() - 1), topLeft);
        painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), bottomRight);
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), bottomRight);
        box.adjust(1, 1, -1, -1);
    }
}

void Bevel(QPainter& painter, QRect& box, TBevelCut cut, int32_t width)
{
    const QColor light = ToQColor(clBtnHighlight);
    const QColor dark = ToQColor(clBtnShadow);
    switch (cut) {
    case bvRaised: Frame3D(painter, box, light, dark, width); break;
    case bvLowered: Frame3D(painter, box, dark, light, width); break;
    case bvSpace: box.adjust(width, width, -width, -width); break;
    case bvNone: break;
    }
}

}  // namespace

void TPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The region, not its bounding box: opaque children (a paint box filling the
    // client area) are left out of it, and filling under them is wasted.
    const QColor color = ToQColor(EffectiveColor());
    for (const QRect& r : event->region()) painter.fillRect(r, color);
    QRect box(0, 0, width(), height());
    if (borderStyle_ == bsSingle) {
        if (ctl3D_) {
            Frame3D(painter, box, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), 1);
            Frame3D(painter, box, ToQColor(clWindowFrame), ToQColor(clBtnFace), 1);
        } else {
            Frame3D(painter, box, ToQColor(clWindowFrame), ToQColor(clWindowFrame), 1);
        }
    }
    if (bevelOuter_ != bvNone) Bevel(painter, box, bevelOuter_, bevelWidth_);
    box.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    if (bevelInner_ != bvNone) Bevel(painter, box, bevelInner_, bevelWidth_);
    if (!caption_.isEmpty()) {
        painter.setFont(font());
        painter.setPen(CaptionColor());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

// The caption in the font's colour, or the text colour the panel inherits. A system
// colour (the desktop's window text among them) on a panel of a fixed colour takes its
// classic value: the fixed colour was chosen against the classic desktop, and the
// palette's text colour may vanish on it (light text on a white panel under a dark
// theme). On a panel in a system colour the caption follows the palette.
QColor TPanel::CaptionColor() const
{
    const QColor inherited = palette().color(QPalette::WindowText);
    const bool fixedBackground = !IsSystemColor(EffectiveColor());
    if (parentFont_) {
        if (fixedBackground && inherited == ToQColor(clWindowText)) return ToQColor(ClassicSystemColor(clWindowText));
        return inherited;
    }
    const TColor text = font_->Color();
    return ToQColor(fixedBackground ? ClassicSystemColor(text) : text);
}

void TPanel::SetCaption(const QString& v)
{
    if (v == caption_) return;
    caption_ = v;
    update();
}

// The panel takes its own mouse input, so that clicks on it do not reach the
// control it lies on.
void TPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TPanel::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void TPanel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace KsPlatform
