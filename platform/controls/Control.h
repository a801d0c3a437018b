#pragma once
// What the simple controls share: bounds in their parent's client area, visibility,
// enabled state, hint, component name and font, on any Qt widget class.

#include "KsPlatformExport.h"
#include "base/Classes.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace KsPlatform {

// Where the client area of a parent begins inside its widget: a panel's single-line
// border lies outside it, so children are placed within the border.
KS_PLATFORM_EXPORT TPoint ClientOriginOf(const QWidget* parent);
// The Qt font a control shows for a font: face through the classic-name substitution,
// a negative height as the character height in pixels, a positive one as the cell.
KS_PLATFORM_EXPORT QFont ControlFont(const TFontData& font);

// Implemented by every control placed by bounds, so that a parent whose client origin
// moves can place its children again.
class KS_PLATFORM_EXPORT TControlPlacement {
public:
    virtual ~TControlPlacement() = default;
    virtual void PlaceInParent() = 0;
};

// A control on a Qt widget class. Left/Top are in the parent's client area; Visible and
// Enabled are the control's own flags (a control on a hidden form is still Visible).
// The font is the parent's until one of its attributes is set (ParentFont).
template <class QtWidget>
class TControlOf : public QtWidget, public TControlPlacement {
public:
    explicit TControlOf(QWidget* parent, int32_t width, int32_t height)
        : QtWidget(parent), width_(width), height_(height), font_(std::make_unique<TFont>())
    {
        font_->OnChange = [this](QObject*) {
            parentFont_ = false;
            ApplyFont();
        };
        PlaceInParent();
    }

    QString Name() const { return this->objectName(); }
    void SetName(const QString& value) { this->setObjectName(value); }

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetLeft(int32_t value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int32_t value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int32_t value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int32_t value) { SetBounds(left_, top_, width_, value); }
    // Negative sizes are taken as 0.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        left_ = left;
        top_ = top;
        width_ = std::max(0, width);
        height_ = std::max(0, height);
        PlaceInParent();
    }
    TRect BoundsRect() const { return Rect(left_, top_, left_ + width_, top_ + height_); }
    int32_t ClientWidth() const { return width_; }
    int32_t ClientHeight() const { return height_; }

    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool value) { this->setVisible(value); }
    void Show() { this->setVisible(true); }
    void Hide() { this->setVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value)
    {
        enabled_ = value;
        this->setEnabled(value);
    }
    QString Hint() const { return this->toolTip(); }
    void SetHint(const QString& value) { this->setToolTip(value); }

    TFont* Font() const { return font_.get(); }
    bool ParentFont() const { return parentFont_; }
    // True: the widget shows its parent's font again; false: its own font.
    void SetParentFont(bool value)
    {
        parentFont_ = value;
        if (value) {
            this->setFont(QFont());
            this->setPalette(QPalette());
        } else {
            ApplyFont();
        }
    }

    void PlaceInParent() override
    {
        const TPoint origin = ClientOriginOf(this->parentWidget());
        this->setGeometry(left_ + origin.X, top_ + origin.Y, width_, height_);
    }

private:
    void ApplyFont()
    {
        this->setFont(ControlFont(font_->Data()));
        QPalette palette = this->palette();
        const QColor colour = ToQColor(font_->Color());
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::Text, colour);
        this->setPalette(palette);
    }

    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_;
    int32_t height_;
    bool enabled_ = true;
    bool parentFont_ = true;
    std::unique_ptr<TFont> font_;
};

}  // namespace KsPlatform
