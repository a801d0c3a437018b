#pragma once
// A paint box: paints through OnPaint into a backing image of the part that can be
// seen and reports the mouse.

#include "KsPlatformExport.h"
#include "controls/Controls.h"
#include "graphics/Canvas.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPainter;

namespace KsPlatform {

// A paint box: fills its parent's client area (inside the parent's border) when
// aligned alClient, paints through OnPaint into a backing image, and shows drawing
// done on its Canvas outside a paint at once, without running OnPaint. The mouse
// is captured while a button is held: moves and the release arrive even outside.
//
// The backing image of a shown box holds only the part its ancestors leave to be
// seen (a large box in a scrolled view backs the view's size), at the screen's
// device-pixel ratio. OnPaint draws in box coordinates, clipped to the area being
// painted: after a scroll only the newly uncovered part is painted, the rest is
// kept. An image that cannot be allocated is reported once through
// Application->HandleException; until one can be had, OnPaint paints the exposed
// part straight onto the widget.
class KS_PLATFORM_EXPORT TPaintBox : public QWidget {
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
    // Whether OnPaint covers every pixel of the box, so that a paint into the backing
    // need not fill the background under it first (false unless set).
    bool Opaque() const;
    void SetOpaque(bool v);
    int32_t Width() const { return width(); }
    int32_t Height() const { return height(); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor v);

    // The whole box as last painted and drawn on: the backed part in place, the rest
    // in the background colour, at the backing's device-pixel ratio (for tests and
    // screenshots; it allocates an image of the whole box, and is null when that
    // cannot be had).
    QImage BackingImage() const;
    // The backing image itself and the part of the box it holds.
    const QImage& Backing() const;
    QRect BackedRect() const;
    // The part of the box that its ancestors do not clip away (the whole box when
    // it has no parent or is not shown).
    QRect UnclippedRect() const;
    // Runs a paint of the unclipped part now into the backing image (as the paint
    // cycle would).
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
    void RunPaint(const QRegion& area);
    void RunOnPaint(QPainter& painter);
    bool UpdateBacking(QRegion& toPaint);
    void ShowDrawn(const QRegion& area);
    void DeliverPress(QMouseEvent* event, bool doubleClick);
    std::unique_ptr<Impl> d_;
    TAlign align_ = alNone;
    TCursor cursor_ = crDefault;
    int paintCount_ = 0;
};

}  // namespace KsPlatform
