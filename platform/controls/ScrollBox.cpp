// TScrollBox: content panels in the viewport, scroll ranges from the far edge of the
// visible content, clamped positions and bars only where the content does not fit.
//
// The bars are switched on and off here rather than by Qt's as-needed policy, so
// that the client size is known at once (also for a box that was never shown) and
// always equals the viewport with the bars shown at that moment.

#include "controls/Forms.h"
#include "controls/Panel.h"
#include "controls/ScrollBox.h"
#include "controls/ScrollBoxBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QShowEvent>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace KsPlatform {

// ---- TControlScrollBar ------------------------------------------------------------

int32_t TControlScrollBar::Position() const { return box_->Bar(axis_)->value(); }

void TControlScrollBar::SetPosition(int32_t value)
{
    // QScrollBar clamps into its range, which is 0 .. Range - client size.
    box_->Bar(axis_)->setValue(value);
}

int32_t TControlScrollBar::Range() const { return box_->range_[TScrollBox::Axis(axis_)]; }

bool TControlScrollBar::Tracking() const { return box_->Bar(axis_)->hasTracking(); }

void TControlScrollBar::SetTracking(bool value) { box_->Bar(axis_)->setTracking(value); }

bool TControlScrollBar::IsScrollBarVisible() const { return box_->barShown_[TScrollBox::Axis(axis_)]; }

int32_t TControlScrollBar::Increment() const { return box_->Bar(axis_)->singleStep(); }

void TControlScrollBar::SetIncrement(int32_t value) { box_->Bar(axis_)->setSingleStep(value); }

// ---- TScrollBox ------------------------------------------------------------------

TScrollBox::TScrollBox(QWidget* owner) : QAbstractScrollArea(owner)
{
    // The bars keep the style's drawing between paints (see TScrollBarPicture).
    new TScrollBarPicture(horizontalScrollBar());
    new TScrollBarPicture(verticalScrollBar());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);  // moves arrive with no button held too
    // Focus by click (on the box or anything on it, which takes no focus itself) and
    // by Tab, so that the keys reach the box.
    setFocusPolicy(Qt::StrongFocus);
    SetColor(color_);
    resize(185, 41);
    UpdateScrollRange();
}

TScrollBox::~TScrollBox()
{
    // Panels still in the viewport are deleted with it; they must not call back.
    for (TPanel* panel : content_) panel->box_ = nullptr;
    content_.clear();
}

QScrollBar* TScrollBox::Bar(Qt::Orientation axis) const
{
    return axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

QSize TScrollBox::ClientSizeWith(bool horzBar, bool vertBar) const
{
    // The geometry QAbstractScrollArea gives its viewport: the widget less the frame
    // less the extent of each bar shown (bars that overlap the content take nothing).
    QSize client = contentsRect().size();
    const QMargins margins = viewportMargins();
    client -= QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    QStyleOption option;
    option.initFrom(this);
    const bool outsideFrame = style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, this);
    const int spacing = outsideFrame ? style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, this) : 0;
    auto extent = [&](QScrollBar* bar, bool horizontal) {
        QStyleOptionSlider barOption;
        barOption.initFrom(bar);
        const int overlap = bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &barOption, bar);
        const QSize hint = bar->sizeHint();
        return (horizontal ? hint.height() : hint.width()) + spacing - overlap;
    };
    if (vertBar) client.rwidth() -= extent(verticalScrollBar(), false);
    if (horzBar) client.rheight() -= extent(horizontalScrollBar(), true);
    return client.expandedTo(QSize(0, 0));
}

int32_t TScrollBox::ClientWidth() const { return ClientSizeWith(barShown_[0], barShown_[1]).width(); }

int32_t TScrollBox::ClientHeight() const { return ClientSizeWith(barShown_[0], barShown_[1]).height(); }

void TScrollBox::SetWidth(int32_t v)
{
    resize(std::max(0, v), height());
    UpdateScrollRange();
}

void TScrollBox::SetHeight(int32_t v)
{
    resize(width(), std::max(0, v));
    UpdateScrollRange();
}

void TScrollBox::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    setGeometry(left, top, std::max(0, width), std::max(0, height));
    UpdateScrollRange();
}

void TScrollBox::SetColor(TColor v)
{
    color_ = v;
    QPalette palette = viewport()->palette();
    palette.setColor(viewport()->backgroundRole(), ToQColor(v));
    viewport()->setPalette(palette);
    viewport()->update();
    for (TPanel* panel : content_)
        if (panel->ParentColor()) panel->ColorChanged();
}

// A system colour is resolved again when the desktop's palette changes, so that the
// background follows it.
void TScrollBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && IsSystemColor(color_)) SetColor(color_);
}

void TScrollBox::AddContent(TPanel* panel)
{
    if (!content_.contains(panel)) content_.append(panel);
    UpdateScrollRange();
}

void TScrollBox::RemoveContent(TPanel* panel)
{
    content_.removeAll(panel);
    UpdateScrollRange();
}

void TScrollBox::UpdateScrollRange()
{
    if (updating_) return;
    {
        // Cleared on the way out whatever happens, or the range would never follow again.
        struct Updating {
            bool& flag;
            explicit Updating(bool& f) : flag(f) { flag = true; }
            ~Updating() { flag = false; }
        } updating(updating_);
        UpdateRangeAndBars();
    }
    PlaceContent();
}

void TScrollBox::UpdateRangeAndBars()
{
    // Far edges formed in 64 bits; a range beyond 32 bits stops at the largest.
    int32_t range[2] = {0, 0};
    for (const TPanel* panel : content_) {
        if (!panel->visible_) continue;
        const auto edge = [](int32_t a, int32_t b) { return int32_t(std::clamp<int64_t>(int64_t(a) + b, 0, INT32_MAX)); };
        range[0] = std::max(range[0], edge(panel->left_, panel->width_));
        range[1] = std::max(range[1], edge(panel->top_, panel->height_));
    }
    range_[0] = range[0];
    range_[1] = range[1];

    bool needH = false;
    bool needV = false;
    BarsFor(range[0], range[1], needH, needV);
    barShown_[0] = needH;
    barShown_[1] = needV;
    const QSize client = ClientSizeWith(needH, needV);

    const Qt::ScrollBarPolicy hPolicy = needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy vPolicy = needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != hPolicy) setHorizontalScrollBarPolicy(hPolicy);
    if (verticalScrollBarPolicy() != vPolicy) setVerticalScrollBarPolicy(vPolicy);

    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setRange(0, std::max(0, range[0] - client.width()));  // clamps the position
    v->setRange(0, std::max(0, range[1] - client.height()));
}

void TScrollBox::BarsFor(int32_t rangeX, int32_t rangeY, bool& horzBar, bool& vertBar) const
{
    // A vertical bar narrows the client area, which may call for a horizontal bar,
    // which lowers it, which may call for a vertical bar: settle both.
    const QSize full = ClientSizeWith(false, false);
    vertBar = rangeY > full.height();
    horzBar = rangeX > ClientSizeWith(false, vertBar).width();
    if (horzBar && !vertBar) vertBar = rangeY > ClientSizeWith(true, false).height();
}

void TScrollBox::PlaceContent()
{
    const int hpos = horizontalScrollBar()->value();
    const int vpos = verticalScrollBar()->value();
    for (TPanel* panel : content_)
        panel->setGeometry(WidgetGeometry(int64_t(panel->left_) - hpos, int64_t(panel->top_) - vpos, panel->width_,
                                          panel->height_));
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    // The viewport's resizes arrive here too; only the box's own call Resize.
    if (size() == lastSize_) return;
    lastSize_ = size();
    CallGuarded([this] { Resize(); });
}

void TScrollBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    CallGuarded([this] { FirstShow(); });
}

void TScrollBox::scrollContentsBy(int, int) { PlaceContent(); }


void TScrollBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!IsReportedButton(event->button())) return;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (event->button() == Qt::LeftButton) clickPressed_ = true;
    const QPoint p = event->position().toPoint();
    CallGuarded([&] {
        if (OnMouseDown)
            OnMouseDown(this, MouseButtonOf(event->button()), ShiftStateOf(event->buttons(), event->modifiers(), doubleClick),
                        p.x(), p.y());
        if (doubleClick && event->button() == Qt::LeftButton) Fire(OnDblClick, this);
    });
}

void TScrollBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    CallGuarded([&] {
        if (OnMouseMove) OnMouseMove(this, ShiftStateOf(event->buttons(), event->modifiers()), p.x(), p.y());
    });
}

void TScrollBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!IsReportedButton(event->button())) return;
    const QPoint p = event->position().toPoint();
    const bool click = event->button() == Qt::LeftButton && clickPressed_ && viewport()->rect().contains(p);
    if (event->button() == Qt::LeftButton) clickPressed_ = false;
    CallGuarded([&] {
        if (OnMouseUp)
            OnMouseUp(this, MouseButtonOf(event->button()), ShiftStateOf(event->buttons(), event->modifiers()), p.x(), p.y());
        if (click) Fire(OnClick, this);
    });
}

// A double click is a second press, marked ssDouble (QAbstractScrollArea would
// ignore it).
void TScrollBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

bool TScrollBox::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TScrollBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

// The wheel over the content comes here too: the content does not take it, so Qt
// hands it on to the viewport and so to the box.
void TScrollBox::wheelEvent(QWheelEvent* event)
{
    const int32_t delta = event->angleDelta().y();
    bool handled = false;
    if (delta != 0) {
        const QPoint p = viewport()->mapFromGlobal(event->globalPosition()).toPoint();
        CallGuarded([&] {
            handled = DoMouseWheel(ShiftStateOf(event->buttons(), event->modifiers()), delta, Point(p.x(), p.y()));
        });
    }
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::wheelEvent(event);
}

void TScrollBox::keyPressEvent(QKeyEvent* event)
{
    const uint16_t code = VirtualKeyOf(event->key(), event->modifiers());
    uint16_t key = code;
    if (code != 0) {
        const TShiftState shift = ShiftStateOf(QApplication::mouseButtons(), event->modifiers());
        CallGuarded([&] { KeyDown(key, shift); });
    }
    if (code != 0 && key == 0) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TScrollBox::viewportEvent(QEvent* event)
{
    // Mouse events of the viewport (the area not covered by content) reach the
    // handlers above in viewport coordinates.
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace KsPlatform
