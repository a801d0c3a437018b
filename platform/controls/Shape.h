#pragma once
// A shape: a rectangle or an ellipse in a pen and a brush, filling its bounds.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Graphics.h"

#include <QWidget>

#include <memory>

namespace KsPlatform {

enum TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// The outline is drawn in Pen, inset by half the pen width so that it stays inside the
// bounds; the inside in Brush (a clear brush leaves the parent showing). A change of
// the pen or the brush repaints. It takes no mouse input.
class KS_PLATFORM_EXPORT TShape : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);
    ~TShape() override;

    TPen* Pen() const { return pen_.get(); }
    TBrush* Brush() const { return brush_.get(); }
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    TShapeType shape_ = stRectangle;
};

}  // namespace KsPlatform
