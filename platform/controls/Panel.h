#pragma once
// A panel whose border insets its children.

#include "KsPlatformExport.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace KsPlatform {

class TScrollBox;

// A panel: bounds in its parent's (content) coordinates; an outer and an inner bevel
// (none by default) BevelWidth wide with BorderWidth between them, all insetting the
// children aligned to the client area; a single-line border (BorderStyle bsSingle,
// flat one pixel in clWindowFrame, or a two-pixel sunken edge with Ctl3D) lies outside
// the client area, so children placed by bounds sit inside it. Mouse input on the
// panel stays with the panel.
class KS_PLATFORM_EXPORT TPanel : public QWidget {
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
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    int32_t BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int32_t v);  // at least 1
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);  // bsNone or bsSingle
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v);
    // Pixels of the single-line border on each side (0 without one).
    int32_t BorderThickness() const;
    // The client area in the panel's own pixels, less border, bevels and BorderWidth:
    // where children aligned to the client go.
    QRect AlignRect() const;
    QString Name() const { return objectName(); }
    void SetName(const QString& v) { setObjectName(v); }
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

    // A caption centred on the panel, in the panel's font: its parent's until one of
    // the font's attributes is set.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& v);
    TFont* Font() const { return font_.get(); }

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
    QColor CaptionColor() const;
    void FrameChanged();
    int32_t ClientInset() const;
    int32_t left_ = 0, top_ = 0, width_ = 185, height_ = 41;
    int32_t borderWidth_ = 0;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvNone;
    int32_t bevelWidth_ = 1;
    TBorderStyle borderStyle_ = bsNone;
    bool ctl3D_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool visible_ = true;
    TCursor cursor_ = crDefault;
    QString caption_;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    TScrollBox* box_ = nullptr;
};

}  // namespace KsPlatform
