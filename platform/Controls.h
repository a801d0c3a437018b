#pragma once
// Controls on Qt widgets: scroll box, panel, paint box, with the behaviour the
// component relies on (scroll ranges from the far edge of the visible child,
// clamped positions, bars only where needed, borders insetting children).

#include "Canvas.h"
#include "Classes.h"
#include "Graphics.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QFlags>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace KsControls {
Q_NAMESPACE
enum TCursor : int16_t { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22, crHandPoint = -21, crHourGlass = -11 };
Q_ENUM_NS(TCursor)
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_FLAG_NS(TShiftState)
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)
}  // namespace KsControls
Q_DECLARE_OPERATORS_FOR_FLAGS(KsControls::TShiftState)

using KsControls::TCursor;
using enum KsControls::TCursor;
using KsControls::TMouseButton;
using enum KsControls::TMouseButton;
using KsControls::TShiftFlag;
using enum KsControls::TShiftFlag;
using KsControls::TShiftState;
using KsControls::TAlign;
using enum KsControls::TAlign;

using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

class TScrollBox;

// One axis of a scroll box.
class TControlScrollBar {
public:
    int32_t Position() const;
    void SetPosition(int32_t value);  // clamped into 0 .. Range - client size
    int32_t Range() const;            // far edge of the visible child, 0 while hidden
    bool Tracking() const;
    void SetTracking(bool value);
    bool IsScrollBarVisible() const;

private:
    friend class TScrollBox;
    TControlScrollBar(TScrollBox* box, Qt::Orientation axis) : box_(box), axis_(axis) {}
    TScrollBox* box_;
    Qt::Orientation axis_;
};

// A panel: bounds in its parent's (content) coordinates, a border insetting its
// children, no bevels. Mouse input on the panel stays with the panel.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    ~TPanel() override;

    // A TScrollBox parent takes the panel as its scrolled content.
    void SetParentControl(QWidget* parent);

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetLeft(int32_t v);
    void SetTop(int32_t v);
    void SetWidth(int32_t v);   // negative sizes are taken as 0
    void SetHeight(int32_t v);
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    // Scales width and height by m/d, rounded half away from zero; left/top stay.
    void ScaleSize(int32_t m, int32_t d);

    int32_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int32_t v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);  // clears ParentColor
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    // The colour the panel shows: its parent's with ParentColor, else its own.
    TColor EffectiveColor() const;
    bool IsVisible() const { return visible_; }
    void Show();
    void Hide();
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor v);

    // Repaints the panel and the paint boxes on it after a colour change.
    void ColorChanged();

signals:
    void BoundsChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    friend class TScrollBox;
    void Apply();
    void RealignChildren();
    int32_t left_ = 0, top_ = 0, width_ = 185, height_ = 41;
    int32_t borderWidth_ = 0;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool visible_ = true;
    TCursor cursor_ = crDefault;
    TScrollBox* box_ = nullptr;
};

// A paint box: fills its parent's client area (inside the parent's border) when
// aligned alClient, paints through OnPaint into a backing image, and shows drawing
// done on its Canvas outside a paint at once, without running OnPaint. The mouse
// is captured while a button is held: moves and the release arrive even outside.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    ~TPaintBox() override;

    TNotifyEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Inside OnPaint it draws into the paint in progress; outside a paint it draws
    // into the backing image and shows the change at once.
    TCanvas* Canvas();
    void Invalidate();  // schedules a paint that runs OnPaint
    int32_t Width() const { return width(); }
    int32_t Height() const { return height(); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor v);

    // The backing image as last painted and drawn on (for tests and screenshots).
    const QImage& BackingImage() const;
    // Runs a paint now into the backing image (as the paint cycle would).
    void PaintNow();
    int PaintCount() const { return paintCount_; }

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject*, QEvent*) override;

private:
    friend class TPanel;
    struct Impl;
    class LiveSurface;
    void FollowParent();
    void Realign();
    void RunPaint();
    void ShowDrawn(const QRegion& area);
    void DeliverPress(QMouseEvent* event, bool doubleClick);
    std::unique_ptr<Impl> d_;
    TAlign align_ = alNone;
    TCursor cursor_ = crDefault;
    int paintCount_ = 0;
};

// A scroll box on QAbstractScrollArea. Its content is the TPanel children placed in
// it; the scroll range per axis is the far edge of the visible content.
class TScrollBox : public QAbstractScrollArea {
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

    // Mouse input on the box's own surface (not on its content), in client
    // coordinates. OnClick: a left press and release on the box; OnDblClick: the
    // second press of a left double click.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool viewportEvent(QEvent*) override;

private:
    friend class TControlScrollBar;
    friend class TPanel;
    void AddContent(TPanel* panel);
    void RemoveContent(TPanel* panel);
    void PlaceContent();
    QScrollBar* Bar(Qt::Orientation axis) const;
    static int Axis(Qt::Orientation axis) { return axis == Qt::Horizontal ? 0 : 1; }
    // Client size with the bars of the given axes shown (frame excluded).
    QSize ClientSizeWith(bool horzBar, bool vertBar) const;
    TControlScrollBar horz_{this, Qt::Horizontal};
    TControlScrollBar vert_{this, Qt::Vertical};
    QList<TPanel*> content_;
    TColor color_ = clBtnFace;
    int tag_ = 0;
    int32_t range_[2] = {0, 0};
    bool barShown_[2] = {false, false};
    bool updating_ = false;
    bool clickPressed_ = false;
};

// Helpers shared by the widgets.
TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick = false);
Qt::CursorShape ToQtCursor(TCursor cursor);
TMouseButton MouseButtonOf(Qt::MouseButton button);  // left for anything unreported
bool IsReportedButton(Qt::MouseButton button);       // left, right or middle
// Runs an event handler from a Qt event: exceptions must not cross Qt's dispatch,
// so one that escapes goes to Application->HandleException.
void CallGuarded(const std::function<void()>& handler);
