#pragma once
// An image control showing a picture.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Picture.h"

#include <QWidget>

#include <memory>

namespace KsPlatform {

// Shows its picture at the picture's own size from the top-left corner, clipped to the
// bounds. With AutoSize the bounds take the picture's size whenever it changes. Call
// Invalidate after drawing on the picture's bitmap.
class KS_PLATFORM_EXPORT TImage : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(const TPicture* value) { picture_->Assign(value); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    void Invalidate() { update(); }
    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> picture_;
    bool autoSize_ = false;
};

}  // namespace KsPlatform
