#pragma once
// A scroll box on Qt widgets, with the behaviour the component relies on: scroll
// ranges from the far edge of the visible content, clamped positions, bars only
// where needed.

#include "KsPlatformExport.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QScrollBar>
#include <QSize>

#include <cstdint>

namespace KsPlatform {

class TPanel;
class TScrollBox;

// One axis of a scroll box.
class KS_PLATFORM_EXPORT TControlScrollBar {
public:
    int32_t Position() const;
    void SetPosition(int32_t value);  // clamped into 0 .. Range - client size
    int32_t Range() const;            // far edge of the visible child, 0 while hidden
    bool Tracking() const;
    void SetTracking(bool value);
    bool IsScrollBarVisible() const;
    // The distance one arrow step scrolls (8 pixels unless set).
    int32_t Increment() const;
    void SetIncrement(int32_t value);

private:
    friend class TScrollBox;
    TControlScrollBar(TScrollBox* box, Qt::Orientation axis) : box_(box), axis_(axis) {}
    TScrollBox* box_;
    Qt::Orientation axis_;
};

// A scroll box on QAbstractScrollArea. Its content is the TPanel children placed in
// it; the scroll range per axis is the far edge of the visible content.
class KS_PLATFORM_EXPORT TScrollBox : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("default:Color", "-2147483633")  // clBtnFace
    Q_CLASSINFO("default:Enabled", "true")
    Q_CLASSINFO("default:Tag", "0")
    Q_CLASSINFO("default:Visible", "true")
public:
    explicit TScrollBox(QWidget* owner = nullptr);
    ~TScrollBox() override;

    int32_t ClientWidth() const;   // without the bars shown at this moment
    int32_t ClientHeight() const;
    TControlScrollBar* HorzScrollBar() { return &horz_; }
    TControlScrollBar* VertScrollBar() { return &vert_; }

    int32_t Left() const { return x(); }
    int32_t Top() const { return y(); }
    int32_t Width() const { return width(); }
    int32_t Height() const { return height(); }
    void SetWidth(int32_t v);
    void SetHeight(int32_t v);
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    TColor Color() const { return color_; }
    void SetColor(TColor v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v) { setEnabled(v); }
    int Tag() const { return tag_; }
    void SetTag(int v) { tag_ = v; }
    // Visible unless hidden on purpose (a widget not shown yet counts as visible).
    bool Visible() const { return !testAttribute(Qt::WA_WState_ExplicitShowHide) || !isHidden(); }
    void SetVisible(bool v) { setVisible(v); }

    // Called by the form reader once every stored property has been applied.
    Q_INVOKABLE virtual void Loaded() {}

    // Re-reads the content extent (called by content panels when they change).
    void UpdateScrollRange();
    // Client size with the bars of the given axes shown (frame excluded).
    QSize ClientSizeWith(bool horzBar, bool vertBar) const;
    // The bars the box shows for content whose far edges are at (rangeX, rangeY): a
    // bar on each axis where the content exceeds the client area left by the other.
    void BarsFor(int32_t rangeX, int32_t rangeY, bool& horzBar, bool& vertBar) const;

    // Mouse input on the box's own surface (not on its content), in client
    // coordinates. OnClick: a left press and release on the box; OnDblClick: the
    // second press of a left double click.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    // The wheel anywhere on the box, its content included, in client coordinates.
    // Unhandled, the wheel scrolls the box.
    TMouseWheelEvent OnMouseWheel;
    // A key pressed while the box has the keyboard focus. The box takes the focus on
    // a click on it or on its content, and by Tab. A key left unhandled scrolls the
    // box as a scroll area does (arrows, Page Up, Page Down).
    TKeyEvent OnKeyDown;

protected:
    // The reactions a descendant extends; each fires its event first. DoMouseWheel
    // returns whether the wheel was handled; KeyDown sets Key to 0 when it was.
    virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    // After every change of the box's own size (not of the viewport's, when a bar
    // comes or goes), once the scroll range has been re-read.
    virtual void Resize() {}
    // Once, when the box is shown for the first time.
    virtual void FirstShow() {}

    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool viewportEvent(QEvent*) override;

private:
    void UpdateRangeAndBars();  // the range and the bars, for UpdateScrollRange
    friend class TControlScrollBar;
    friend class TPanel;
    void AddContent(TPanel* panel);
    void RemoveContent(TPanel* panel);
    void PlaceContent();
    QScrollBar* Bar(Qt::Orientation axis) const;
    static int Axis(Qt::Orientation axis) { return axis == Qt::Horizontal ? 0 : 1; }
    TControlScrollBar horz_{this, Qt::Horizontal};
    TControlScrollBar vert_{this, Qt::Vertical};
    QList<TPanel*> content_;
    TColor color_ = clBtnFace;
    int tag_ = 0;
    int32_t range_[2] = {0, 0};
    bool barShown_[2] = {false, false};
    bool updating_ = false;
    bool clickPressed_ = false;
    bool shownOnce_ = false;
    QSize lastSize_;  // the box's size at the last Resize call
};

}  // namespace KsPlatform
