#pragma once
// A panel whose border insets its children.

#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QWidget>

#include <cstdint>

namespace KsPlatform {

class TScrollBox;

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

}  // namespace KsPlatform
