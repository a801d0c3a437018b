// TPaintBox: a backing image that OnPaint draws into, shown by the widget.
//
// The backing covers the unclipped part of the box only, in device pixels. A paint
// event that needs a part the backing does not hold moves the backing there: the
// overlap with the old one is copied, the rest painted by OnPaint under a clip.
//
// A backing image that cannot be allocated is reported once (until one can be had
// again); meanwhile OnPaint paints straight onto the widget, so the view still shows
// what it should, and drawing outside a paint shows nothing.
//
// The canvas always draws through LiveSurface. Inside a paint it forwards to the
// painter of the paint in progress; outside a paint (the rubber band) it opens a
// painter on the backing image for the one call and repaints the area it touched,
// so the change shows at once and OnPaint does not run.

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "graphics/private/PainterSurface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace KsPlatform {

namespace {
// A paint box shows its parent where it does not draw.
TColor BackgroundOf(const QWidget* parent)
{
    if (const auto* panel = qobject_cast<const TPanel*>(parent)) return panel->EffectiveColor();
    if (parent) return FromQColor(parent->palette().color(parent->backgroundRole()));
    return clBtnFace;
}
}  // namespace

struct TPaintBox::Impl {
    QImage image;       // device pixels, ratio set
    QRect backed;       // the part of the box the image holds, box coordinates
    bool dirty = true;  // the next paint event runs OnPaint on everything it backs
    bool allocationReported = false;  // one report per run of failed allocations
    bool painting = false;
    bool opaque = false;  // OnPaint covers every pixel: no background fill under it
    TCanvasSurface* paintSurface = nullptr;  // the paint in progress
    QWidget* watched = nullptr;              // the parent followed for alClient
    std::unique_ptr<LiveSurface> live;
    std::unique_ptr<TCanvas> canvas;
};

class TPaintBox::LiveSurface : public TCanvasSurface {
public:
    explicit LiveSurface(TPaintBox* box) : box_(box) {}

    void Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush) override
    {
        // An outline only (the rubber band) touches four thin strips.
        const QRegion area = brush.Style == bsClear ? Outline(box, pen) : QRegion(Around(box, pen));
        Draw(area, [&](TCanvasSurface& s) { s.Rectangle(box, pen, brush); });
    }
    void Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush) override
    {
        Draw(Around(box, pen), [&](TCanvasSurface& s) { s.Ellipse(box, pen, brush); });
    }
    void Line(TPoint from, TPoint to, const TPenData& pen) override
    {
        Draw(Around(TRect{from.X, from.Y, to.X, to.Y}, pen), [&](TCanvasSurface& s) { s.Line(from, to, pen); });
    }
    void ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end, const TPenData& pen,
                  const TBrushData& brush) override
    {
        Draw(Around(box, pen), [&](TCanvasSurface& s) { s.ArcShape(kind, box, start, end, pen, brush); });
    }
    void Text(TPoint origin, const QString& text, const TFontData& font, const TBrushData& brush) override
    {
        Draw(Everything(), [&](TCanvasSurface& s) { s.Text(origin, text, font, brush); });
    }
    int32_t FormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                          const TBrushData& brush) override
    {
        int32_t height = 0;
        const QRegion area = (flags & DT_CALCRECT) ? QRegion() : QRegion(Everything());
        Draw(area, [&](TCanvasSurface& s) { height = s.FormattedText(text, rect, flags, font, brush); });
        return height;
    }
    void TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush) override
    {
        Draw(Everything(), [&](TCanvasSurface& s) { s.TextLines(text, font, brush); });
    }
    void StretchImage(const TRect& dest, const QImage& image) override
    {
        Draw(Around(dest, TPenData{}), [&](TCanvasSurface& s) { s.StretchImage(dest, image); });
    }
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override
    {
        Draw(Everything(), [&](TCanvasSurface& s) { s.PlayMetafile(dest, metafile); });
    }

private:
    template <class F>
    void Draw(const QRegion& area, F&& draw)
    {
        Impl& d = *box_->d_;
        if (d.painting) {
            draw(*d.paintSurface);
            return;
        }
        if (d.image.isNull()) return;
        {
            QPainter painter(&d.image);
            painter.translate(-d.backed.topLeft());
            const std::unique_ptr<TCanvasSurface> surface = CreatePainterSurface(&painter);
            draw(*surface);
        }
        box_->ShowDrawn(area);
    }

    // The area a shape touches, formed in 64 bits and kept within reach of the widget
    // (what lies beyond is not shown anyway).
    QRect Around(const TRect& r, const TPenData& pen) const
    {
        const int64_t grow = std::max<int64_t>(1, pen.Width) + 2;
        const int64_t reach = int64_t(std::max(box_->width(), box_->height())) + 2 * grow + 2;
        const auto fit = [reach](int64_t v) { return int(std::clamp<int64_t>(v, -reach, reach)); };
        return QRect(QPoint(fit(int64_t(std::min(r.Left, r.Right)) - grow), fit(int64_t(std::min(r.Top, r.Bottom)) - grow)),
                     QPoint(fit(int64_t(std::max(r.Left, r.Right)) + grow), fit(int64_t(std::max(r.Top, r.Bottom)) + grow)));
    }
    QRegion Outline(const TRect& r, const TPenData& pen) const
    {
        const QRect outer = Around(r, pen);
        const int64_t grow = 2 * (std::max<int64_t>(1, pen.Width) + 2);
        const auto inset = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
        const QRect inner(QPoint(inset(outer.left() + grow), inset(outer.top() + grow)),
                          QPoint(inset(outer.right() - grow), inset(outer.bottom() - grow)));
        return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
    }
    QRect Everything() const { return box_->rect(); }

    TPaintBox* box_;
};

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>())
{
    d_->live = std::make_unique<LiveSurface>(this);
    d_->canvas = std::make_unique<TCanvas>(d_->live.get());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // moves arrive with no button held too
    resize(105, 105);
    FollowParent();
    if (parentWidget()) show();
}

TPaintBox::~TPaintBox()
{
    if (d_->watched) d_->watched->removeEventFilter(this);
}

TCanvas* TPaintBox::Canvas() { return d_->canvas.get(); }

void TPaintBox::Invalidate()
{
    d_->dirty = true;
    update();
}

void TPaintBox::SetAlign(TAlign v)
{
    align_ = v;
    Realign();
}

void TPaintBox::SetCursor(TCursor v)
{
    cursor_ = v;
    setCursor(ToQtCursor(v));
}

QRect TPaintBox::UnclippedRect() const
{
    QRect area = rect();
    // Not shown, the box gets no paint events: a paint run on it (a test, a
    // screenshot) backs all of it, as the view it will be shown in is not laid out yet.
    if (!isVisible()) return area;
    QPoint offset(0, 0);  // of this box in the ancestor reached
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        area &= w->parentWidget()->rect().translated(-offset);
    }
    return area;
}

const QImage& TPaintBox::Backing() const { return d_->image; }

QRect TPaintBox::BackedRect() const { return d_->image.isNull() ? QRect() : d_->backed; }

QImage TPaintBox::BackingImage() const
{
    const Impl& d = *d_;
    const qreal ratio = d.image.isNull() ? devicePixelRatioF() : d.image.devicePixelRatio();
    QImage whole(size() * ratio, QImage::Format_RGB32);
    if (whole.isNull()) return whole;
    whole.setDevicePixelRatio(ratio);
    whole.fill(ToQColor(BackgroundOf(parentWidget())));
    if (!d.image.isNull()) {
        QPainter painter(&whole);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(d.backed.topLeft(), d.image);
    }
    return whole;
}

namespace {
// Copies the overlap of two images of the same ratio placed at from and to (box
// coordinates, whole pixels at an integral ratio), pixel for pixel.
void CopyOverlap(const QImage& source, const QRect& from, QImage& target, const QRect& to, int ratio)
{
    const QRect overlap = from & to;
    if (overlap.isEmpty()) return;
    const int sx = (overlap.left() - from.left()) * ratio, sy = (overlap.top() - from.top()) * ratio;
    const int tx = (overlap.left() - to.left()) * ratio, ty = (overlap.top() - to.top()) * ratio;
    const size_t bytes = size_t(overlap.width()) * size_t(ratio) * 4;
    for (int row = 0; row < overlap.height() * ratio; ++row)
        std::memcpy(target.scanLine(ty + row) + size_t(tx) * 4, source.constScanLine(sy + row) + size_t(sx) * 4, bytes);
}
}  // namespace

// Moves the backing to the unclipped part at the current ratio and says what must be
// painted there. False when there is nothing to back.
bool TPaintBox::UpdateBacking(QRegion& toPaint)
{
    Impl& d = *d_;
    const QRect want = UnclippedRect();
    const qreal ratio = devicePixelRatioF();
    if (want.isEmpty()) {
        d.image = QImage();
        d.backed = QRect();
        toPaint = QRegion();
        return false;
    }
    const bool sameRatio = !d.image.isNull() && d.image.devicePixelRatio() == ratio;
    if (sameRatio && d.backed == want) {
        toPaint = d.dirty ? QRegion(want) : QRegion();
        return true;
    }
    const QSize pixels(int(std::ceil(want.width() * ratio)), int(std::ceil(want.height() * ratio)));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        d.image = QImage();
        d.backed = QRect();
        toPaint = QRegion();
        if (!d.allocationReported) {
            d.allocationReported = true;
            throw EOutOfResources(QStringLiteral("Not enough memory for a %1 x %2 image to paint in; painting "
                                                 "goes straight to the screen")
                                      .arg(pixels.width())
                                      .arg(pixels.height()));
        }
        return false;
    }
    d.allocationReported = false;
    image.setDevicePixelRatio(ratio);
    const bool integral = ratio == std::floor(ratio);
    toPaint = QRegion(want);
    if (sameRatio && integral && !d.dirty) {
        CopyOverlap(d.image, d.backed, image, want, int(ratio));
        toPaint -= QRegion(d.backed);
    }
    d.image = std::move(image);
    d.backed = want;
    return true;
}

bool TPaintBox::Opaque() const { return d_->opaque; }

void TPaintBox::SetOpaque(bool v)
{
    if (d_->opaque == v) return;
    d_->opaque = v;
    Invalidate();
}

void TPaintBox::RunPaint(const QRegion& area)
{
    Impl& d = *d_;
    d.dirty = false;  // an Invalidate from OnPaint asks for another paint
    if (d.image.isNull() || area.isEmpty()) return;
    QPainter painter(&d.image);
    painter.translate(-d.backed.topLeft());
    painter.setClipRegion(area);
    if (!d.opaque) painter.fillRect(area.boundingRect(), ToQColor(BackgroundOf(parentWidget())));
    RunOnPaint(painter);
}

void TPaintBox::RunOnPaint(QPainter& painter)
{
    Impl& d = *d_;
    ++paintCount_;
    const std::unique_ptr<TCanvasSurface> surface = CreatePainterSurface(&painter);
    struct PaintScope {
        Impl& d;
        ~PaintScope()
        {
            d.painting = false;
            d.paintSurface = nullptr;
        }
    } scope{d};
    d.paintSurface = surface.get();
    d.painting = true;
    Fire(OnPaint, this);
}

void TPaintBox::PaintNow()
{
    d_->dirty = true;
    QRegion area;
    bool backed = false;
    CallGuarded([&] { backed = UpdateBacking(area); });  // reported, as by the paint cycle
    if (backed) RunPaint(area);
    update();
}

void TPaintBox::ShowDrawn(const QRegion& area)
{
    const QRegion visible = area.intersected(BackedRect());
    if (visible.isEmpty() || !isVisible()) return;
    repaint(visible);
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    Impl& d = *d_;
    const QRect need = event->rect() & UnclippedRect();
    if (d.dirty || !d.backed.contains(need) || d.image.isNull() || d.image.devicePixelRatio() != devicePixelRatioF())
        CallGuarded([&] {
            QRegion area;
            if (UpdateBacking(area)) RunPaint(area);
        });
    QPainter painter(this);
    if (d.image.isNull()) {
        // No backing: the exposed part is painted directly.
        if (need.isEmpty()) return;
        d.dirty = true;
        painter.setClipRegion(event->region());
        painter.fillRect(event->rect(), ToQColor(BackgroundOf(parentWidget())));
        CallGuarded([&] { RunOnPaint(painter); });
        return;
    }
    const QRegion outside = QRegion(event->rect()) - QRegion(BackedRect());
    for (const QRect& r : outside) painter.fillRect(r, ToQColor(BackgroundOf(parentWidget())));
    const QRect shown = event->rect() & BackedRect();
    if (shown.isEmpty()) return;
    const qreal ratio = d.image.devicePixelRatio();
    const QRectF source(QPointF(shown.topLeft() - d.backed.topLeft()) * ratio, QSizeF(shown.size()) * ratio);
    painter.drawImage(QRectF(shown), d.image, source);
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    d_->dirty = true;
}

bool TPaintBox::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        FollowParent();
        Realign();
    }
    // The desktop's colours changed: what OnPaint draws in system colours, and the
    // background around it, are drawn again.
    if (event->type() == QEvent::PaletteChange) d_->dirty = true;
    return QWidget::event(event);
}

void TPaintBox::FollowParent()
{
    if (d_->watched == parentWidget()) return;
    if (d_->watched) d_->watched->removeEventFilter(this);
    d_->watched = parentWidget();
    if (d_->watched) d_->watched->installEventFilter(this);
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d_->watched &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        Realign();
    return QWidget::eventFilter(watched, event);
}

void TPaintBox::Realign()
{
    const QWidget* parent = parentWidget();
    if (!parent || align_ == alNone) return;
    // The parent's client area: inside its border (the contents margins). The
    // geometry is read, not taken from resize events, which Qt holds back while
    // a widget is hidden.
    const QRect client = parent->contentsRect();
    const int w = std::max(0, client.width());
    const int h = std::max(0, client.height());
    QRect target;
    switch (align_) {
    case alClient: target = QRect(client.left(), client.top(), w, h); break;
    case alTop: target = QRect(client.left(), client.top(), w, height()); break;
    case alBottom: target = QRect(client.left(), client.top() + h - height(), w, height()); break;
    case alLeft: target = QRect(client.left(), client.top(), width(), h); break;
    case alRight: target = QRect(client.left() + w - width(), client.top(), width(), h); break;
    case alNone: return;
    }
    if (geometry() != target) {
        setGeometry(target);
        d_->dirty = true;
        update();
    }
}

void TPaintBox::DeliverPress(QMouseEvent* event, bool doubleClick)
{
    event->accept();
    if (!IsReportedButton(event->button())) return;
    const QPointF p = event->position();
    CallGuarded([&] {
        if (OnMouseDown)
            OnMouseDown(this, MouseButtonOf(event->button()),
                        ShiftStateOf(event->buttons(), event->modifiers(), doubleClick), int32_t(std::floor(p.x())),
                        int32_t(std::floor(p.y())));
    });
}

void TPaintBox::mousePressEvent(QMouseEvent* event) { DeliverPress(event, false); }

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) { DeliverPress(event, true); }

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF p = event->position();
    CallGuarded([&] {
        if (OnMouseMove)
            OnMouseMove(this, ShiftStateOf(event->buttons(), event->modifiers()), int32_t(std::floor(p.x())),
                        int32_t(std::floor(p.y())));
    });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!IsReportedButton(event->button())) return;
    const QPointF p = event->position();
    CallGuarded([&] {
        if (OnMouseUp)
            OnMouseUp(this, MouseButtonOf(event->button()), ShiftStateOf(event->buttons(), event->modifiers()),
                      int32_t(std::floor(p.x())), int32_t(std::floor(p.y())));
    });
}

}  // namespace KsPlatform
