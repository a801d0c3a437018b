// TPaintBox: a backing image that OnPaint draws into, shown by the widget.
//
// The canvas always draws through LiveSurface. Inside a paint it forwards to the
// painter of the paint in progress; outside a paint (the rubber band) it opens a
// painter on the backing image for the one call and repaints the area it touched,
// so the change shows at once and OnPaint does not run.
//
// A backing image that cannot be allocated is reported once (until one can be had
// again); meanwhile OnPaint paints straight onto the widget, so the view still shows
// what it should, and drawing outside a paint shows nothing.

#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "base/SysUtils.h"
#include "graphics/private/PainterSurface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>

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
    QImage image;
    bool dirty = true;  // the next paint event runs OnPaint
    QSize failedSize;   // a backing size that could not be allocated (empty: none)
    bool failureReported = false;
    bool painting = false;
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
        box_->BackingImage();  // sized to the widget
        if (d.image.isNull()) return;
        {
            QPainter painter(&d.image);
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

const QImage& TPaintBox::BackingImage() const
{
    Impl& d = *d_;
    if (d.image.size() != size() && size() != d.failedSize) {
        d.image = QImage();
        d.failedSize = QSize();
        if (width() > 0 && height() > 0) {
            // A new size needs a new paint; until then the image shows the background.
            QImage image(size(), QImage::Format_RGB32);
            if (image.isNull()) {
                d.failedSize = size();
            } else {
                d.failureReported = false;
                d.image = std::move(image);
                d.image.fill(ToQColor(BackgroundOf(parentWidget())));
            }
            d.dirty = true;
        }
    }
    return d.image;
}

void TPaintBox::RaiseFailedBackingOnce()
{
    Impl& d = *d_;
    if (d.failedSize.isEmpty() || d.failureReported) return;
    d.failureReported = true;
    throw EOutOfResources(QStringLiteral("Not enough memory for a %1 x %2 image to paint in; painting goes "
                                         "straight to the screen")
                              .arg(d.failedSize.width())
                              .arg(d.failedSize.height()));
}

void TPaintBox::RunPaint()
{
    BackingImage();
    Impl& d = *d_;
    d.dirty = false;  // an Invalidate from OnPaint asks for another paint
    if (d.image.isNull()) {
        CallGuarded([&] { RaiseFailedBackingOnce(); });  // reported, as by the paint cycle
        return;
    }
    d.image.fill(ToQColor(BackgroundOf(parentWidget())));
    QPainter painter(&d.image);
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
    RunPaint();
    update();
}

void TPaintBox::ShowDrawn(const QRegion& area)
{
    const QRegion visible = area.intersected(rect());
    if (visible.isEmpty() || !isVisible()) return;
    repaint(visible);
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    if (d_->dirty || d_->image.size() != size()) CallGuarded([&] { RunPaint(); });
    QPainter painter(this);
    if (d_->image.isNull()) {
        // No backing: the exposed part is painted directly.
        if (width() <= 0 || height() <= 0) return;
        painter.setClipRegion(event->region());
        painter.fillRect(event->rect(), ToQColor(BackgroundOf(parentWidget())));
        CallGuarded([&] { RunOnPaint(painter); });
        return;
    }
    painter.drawImage(event->rect(), d_->image, event->rect());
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
