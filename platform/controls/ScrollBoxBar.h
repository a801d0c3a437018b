#pragma once
// The scroll bar of a scroll box: paints as QScrollBar does, keeping the picture the
// style drew while nothing it depends on has changed.

#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace KsPlatform {

// A QScrollBar whose paint is a copy of the style's last drawing whenever the bar
// looks as it did then: same size, range, position, page step, state, palette,
// style and device-pixel ratio. A long bar takes the style much longer to draw
// than to copy, and it is painted again with every repaint of the view around it
// (a grab of the window, a page change under it). While the mouse is over the bar
// or holds it, the style draws each paint, as the hovered and pressed parts show.
class TScrollBoxBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBoxBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Paints that drew with the style rather than copying the kept picture.
    int StyleDraws() const { return styleDraws_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A change of style, palette, font, state or properties (a style sheet may read
    // them) lets the style draw again.
    bool event(QEvent* event) override;

private:
    bool Kept(const QStyleOptionSlider& option, qreal ratio) const;
    QPixmap picture_;
    QStyleOptionSlider drawn_;
    const QStyle* drawnStyle_ = nullptr;
    int styleDraws_ = 0;
};

}  // namespace KsPlatform
