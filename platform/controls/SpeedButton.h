#pragma once
// A speed button: a caption and/or a glyph, flat or raised, alone or in a group.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Picture.h"

#include <QToolButton>

#include <memory>

namespace KsPlatform {

// A speed button. Its glyph is a bitmap whose bottom-left pixel's colour is shown as
// transparent (the classic rule), drawn left of the caption when both are set. Flat
// buttons show a frame only while the mouse is over them or while down.
//
// Buttons with the same GroupIndex (> 0) on the same parent form a group: clicking one
// puts it down and lets the others up, so one of the group stays down; clicking the
// down one again leaves it down unless AllowAllUp. A group of one with AllowAllUp
// toggles. OnClick runs on every click; setting Down from code fires nothing.
class KS_PLATFORM_EXPORT TSpeedButton : public TControlOf<QToolButton> {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    ~TSpeedButton() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    // A copy of the bitmap (an empty one removes the glyph).
    void SetGlyph(const TBitmap& glyph);
    const TBitmap* Glyph() const { return glyph_.get(); }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }
    int32_t GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int32_t value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    bool Down() const { return isChecked(); }
    void SetDown(bool value);
    int32_t Tag() const { return tag_; }
    void SetTag(int32_t value) { tag_ = value; }
    TNotifyEvent OnClick;

protected:
    void nextCheckState() override;

private:
    void ReleaseOthers();
    void UpdateStyle();
    std::unique_ptr<TBitmap> glyph_;
    int32_t groupIndex_ = 0;
    bool allowAllUp_ = false;
    int32_t tag_ = 0;
};

}  // namespace KsPlatform
