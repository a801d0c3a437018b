#pragma once
// A bevel: a lowered or raised frame, box or line.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QWidget>

namespace KsPlatform {

// A bevel drawn in the button shadow and highlight colours: bsFrame a groove (or a
// ridge when raised), bsBox a sunken (or raised) box, the line shapes one edge of it,
// bsSpacer nothing. It takes no mouse input.
class KS_PLATFORM_EXPORT TBevel : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);
    ~TBevel() override;

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

}  // namespace KsPlatform
