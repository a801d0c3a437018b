#pragma once
// The scroll bars of a scroll box paint as QScrollBar does, from a copy of the style's
// last drawing while nothing it depends on has changed.

#include <QObject>
#include <QPixmap>
#include <QStyleOptionSlider>

class QPaintEvent;
class QScrollBar;

namespace KsPlatform {

// Watches one QScrollBar (it is the bar's child) and paints it from the picture the
// style drew last, as long as the bar looks as it did then: same size, range,
// position, page step, state, palette, style and device-pixel ratio. A long bar
// takes the style much longer to draw than to copy, and it is painted again with
// every repaint of the view around it (a grab of the window, a page change under
// it). While the mouse is over the bar or holds it, with a style whose bars fade in
// and out, or when no picture can be had, QScrollBar paints as usual.
class TScrollBarPicture : public QObject {
    Q_OBJECT
public:
    explicit TScrollBarPicture(QScrollBar* bar);
    // Paints that drew with the style rather than copying the kept picture.
    int StyleDraws() const { return styleDraws_; }
    // The watcher of a bar, if it has one.
    static TScrollBarPicture* Of(const QScrollBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The option QScrollBar paints with when no part is hovered or pressed.
    QStyleOptionSlider Option() const;
    bool Kept(const QStyleOptionSlider& option, qreal ratio) const;
    // Paints from the kept picture, drawing it first when it does not hold; false
    // when it cannot (QScrollBar paints instead).
    bool Paint(QPaintEvent* event);
    QScrollBar* bar_;
    QPixmap picture_;
    QStyleOptionSlider drawn_;
    const QStyle* drawnStyle_ = nullptr;
    int styleDraws_ = 0;
};

}  // namespace KsPlatform
