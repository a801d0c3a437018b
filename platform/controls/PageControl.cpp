/*
 * Lays out, paints and switches a strip of tabs above a stack of sheets. Relayout turns the
 * captions, font, width and active page into tabRects_ and stripHeight_, which painting, hit
 * testing and DisplayRect then read, so a change to one of those inputs must be followed by it.
 * Sheets register themselves on construction and leave on destruction; pages_ holds plain
 * pointers, and Qt parenthood owns the sheets. Clicks and keys go through ChangeByUser, which
 * fires OnChange, while SetActivePage switches silently.
 */
#include "controls/PageControl.h"

#include "base/SysUtils.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

#include <algorithm>

namespace KsPlatform {

namespace {
constexpr int kStripMargin = 2;   // around the rows of tabs
constexpr int kTabPadding = 6;    // each side of a caption
constexpr int kSheetInset = 4;    // between the page frame and the sheet
constexpr int kSelectedRise = 2;  // the active tab stands out by this much
}  // namespace

// ---- TTabSheet ----------------------------------------------------------------------------

TTabSheet::TTabSheet(TPageControl* pageControl) : TControlOf<QWidget>(pageControl, 0, 0), pageControl_(pageControl)
{
    setAutoFillBackground(true);
    // Hidden before AddPage, which may show this sheet at once; the other order would hide the
    // active page.
    hide();
    pageControl_->AddPage(this);
}

TTabSheet::~TTabSheet()
{
    // The pointer is null once the control itself is being destroyed; otherwise the control must
    // forget this sheet before its entry dangles.
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetCaption(const QString& value)
{
    caption_ = value;
    pageControl_->Relayout();
}

int TTabSheet::PageIndex() const
{
    const auto& pages = pageControl_->pages_;
    // A sheet missing from pages_ would give PageCount, not -1.
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// ---- TPageControl ------------------------------------------------------------------------

TPageControl::TPageControl(QWidget* parent) : TControlOf<QWidget>(parent, 289, 193), tabFont_(std::make_unique<TFont>())
{
    // Hot tracking needs moves that arrive with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    tabFont_->OnChange = [this](QObject*) { Relayout(); };
}

TPageControl::~TPageControl()
{
    tabFont_->OnChange = nullptr;
    // The sheets are children and go with the control; they must not call back.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
}

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount()) RaiseListIndexError(index);
    return pages_[size_t(index)];
}

void TPageControl::AddPage(TTabSheet* page)
{
    pages_.push_back(page);
    // With no page active, the new sheet is shown. It must already be in pages_, because the
    // layout asks for its index.
    if (!active_) SetActivePage(page);
    Relayout();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    if (!page->pageControl_) return;  // the control itself is going
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (active_ == page) {
        // Cleared first, so that SetActivePage does not hide a sheet that is already in its
        // destructor.
        active_ = nullptr;
        if (!pages_.empty()) SetActivePage(pages_.front());
    }
    Relayout();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A sheet of another control is ignored; null is accepted and leaves no page shown.
    if (page && page->pageControl_ != this) return;
    if (page == active_) return;
    if (active_) active_->hide();
    active_ = page;
    // Runs after active_ changes, since the active row decides where the tabs lie, and before
    // show(), so the sheet appears with its final bounds.
    Relayout();
    if (active_) {
        active_->show();
        active_->raise();
    }
    update();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index)
{
    // An index out of range clears the selection instead of raising an error as Pages does.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr);
}

void TPageControl::SetMultiLine(bool value)
{
    multiLine_ = value;
    Relayout();
}

QFont TPageControl::CaptionFont() const { return ControlFont(tabFont_->Data()); }

QRect TPageControl::TabRect(int index) const
{
    if (index < 0 || index >= int(tabRects_.size())) return {};
    return tabRects_[size_t(index)];
}

QRect TPageControl::DisplayRect() const { return QRect(0, stripHeight_, width(), std::max(0, height() - stripHeight_)); }

void TPageControl::Relayout()
{
    const QFontMetrics metrics(CaptionFont());
    const int rowHeight = metrics.height() + 6;
    const int available = std::max(1, width() - 2 * kStripMargin);
    std::vector<int> widths;
    for (TTabSheet* page : pages_) widths.push_back(metrics.horizontalAdvance(page->Caption()) + 2 * kTabPadding);

    // Rows filled from the left; one row when not MultiLine.
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        // A control 289 wide has 285 available, so the third of three 100-pixel tabs starts a new
        // row. A tab wider than the strip still gets a row, because an empty row takes whatever
        // comes.
        if (multiLine_ && !rows.back().empty() && used + widths[size_t(i)] > available) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += widths[size_t(i)];
    }
    if (rows.back().empty() && rows.size() > 1) rows.pop_back();
    rowCount_ = widths.empty() ? 0 : int(rows.size());

    // The row of the active tab goes next to the page; the others keep their order
    // round the cycle above it.
    const int activeIndex = ActivePageIndex();
    size_t activeRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (std::find(rows[r].begin(), rows[r].end(), activeIndex) != rows[r].end()) activeRow = r;
    std::vector<std::vector<int>> shown;
    // The active row comes last, which is the bottom: with three rows and row 0 active the order
    // is 1, 2, 0.
    for (size_t k = 1; k <= rows.size(); ++k) shown.push_back(rows[(activeRow + k) % rows.size()]);

    // Indexed by page, not by place on the screen, so callers need not know the row order.
    tabRects_.assign(pages_.size(), QRect());
    for (size_t r = 0; r < shown.size(); ++r) {
        const std::vector<int>& row = shown[r];
        int natural = 0;
        for (int i : row) natural += widths[size_t(i)];
        // With several rows each row spans the whole width.
        const int extra = rowCount_ > 1 ? std::max(0, available - natural) : 0;
        int x = kStripMargin;
        for (size_t k = 0; k < row.size(); ++k) {
            // The remainder goes to the first tabs one pixel each, so the row ends exactly at the
            // margin: 10 extra pixels over three tabs are shared as 4, 3, 3.
            const int share = row.empty() ? 0 : extra / int(row.size()) + (int(k) < extra % int(row.size()) ? 1 : 0);
            const int w = widths[size_t(row[k])] + share;
            tabRects_[size_t(row[k])] = QRect(x, kSelectedRise + int(r) * rowHeight, w, rowHeight);
            x += w;
        }
    }
    // With a row height of 19, two rows start at y = 2 and 21 and the strip is 40 high.
    stripHeight_ = rowCount_ == 0 ? 0 : kSelectedRise + rowCount_ * rowHeight;

    const QRect display = DisplayRect();
    for (TTabSheet* page : pages_)
        page->SetBounds(display.left() + kSheetInset, display.top() + kSheetInset,
                        display.width() - 2 * kSheetInset, display.height() - 2 * kSheetInset);
    update();
}

int TPageControl::TabAt(const QPoint& pos) const
{
    // The active tab stands over its neighbours, so it is tried first.
    const int active = ActivePageIndex();
    if (active >= 0 && TabRect(active).adjusted(-kSelectedRise, -kSelectedRise, kSelectedRise, 0).contains(pos)) return active;
    for (int i = 0; i < int(tabRects_.size()); ++i)
        if (tabRects_[size_t(i)].contains(pos)) return i;
    return -1;
}

void TPageControl::ChangeByUser(int index)
{
    // Stops the -1 that TabAt gives off the tabs, and a click on the tab already active, so
    // OnChange fires for real changes only.
    if (index < 0 || index >= PageCount() || index == ActivePageIndex()) return;
    SetActivePageIndex(index);
    // The switch is done by now, so the handler sees the new page.
    CallGuarded([this] { Fire(OnChange, this); });
}

void TPageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = DisplayRect();
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    painter.setFont(CaptionFont());
    const int active = ActivePageIndex();
    auto drawTab = [&](int i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.rect = tabRects_[size_t(i)];
        // initFrom sets this state when the mouse is anywhere over the control; it is put back
        // below for the hot tab alone.
        tab.state &= ~QStyle::State_MouseOver;
        if (i == active) {
            tab.state |= QStyle::State_Selected;
            // The extra pixel at the bottom covers the frame's top edge, joining the tab to its
            // page.
            tab.rect.adjust(-kSelectedRise, -kSelectedRise, kSelectedRise, 1);
        }
        if (i == hot_ && hotTrack_) tab.state |= QStyle::State_MouseOver;
        tab.position = QStyleOptionTab::Middle;
        // A style may paint a selected tab's shape past the strip (Fusion does, down
        // the frame's right border when the tab ends on it): the shape stays in the
        // strip, where the active tab meets the frame.
        painter.setClipRect(QRect(0, 0, width(), stripHeight_ + 1));
        style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, this);
        painter.setClipping(false);
        const bool hot = hotTrack_ && i == hot_;
        painter.setPen(hot ? ToQColor(ColorToRGB(clHighlight)) : palette().color(QPalette::WindowText));
        painter.drawText(tabRects_[size_t(i)], Qt::AlignCenter | Qt::TextSingleLine, pages_[size_t(i)]->Caption());
    };
    for (int i = 0; i < int(tabRects_.size()); ++i)
        if (i != active) drawTab(i);
    // Drawn last because its enlarged shape overlaps the neighbours.
    if (active >= 0) drawTab(active);
}

void TPageControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) ChangeByUser(TabAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void TPageControl::mouseMoveEvent(QMouseEvent* event)
{
    const int hot = TabAt(event->position().toPoint());
    // Repaints when the mouse crosses to another tab, not on every move.
    if (hot != hot_) {
        hot_ = hot;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TPageControl::leaveEvent(QEvent* event)
{
    if (hot_ != -1) {
        hot_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void TPageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

bool TPageControl::event(QEvent* event)
{
    // Ctrl+Tab reaches the control from any of its children as a shortcut override.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && PageCount() > 0) {
            // Accepting the override makes Qt deliver the key as a normal KeyPress, and only that
            // one changes the page, so one stroke moves one page.
            if (event->type() == QEvent::KeyPress) {
                const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                // Adding PageCount - 1 steps back without a negative operand: with three pages,
                // back from 0 gives 2, and forward from 2 gives 0.
                ChangeByUser((ActivePageIndex() + (back ? PageCount() - 1 : 1)) % PageCount());
            }
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace KsPlatform
