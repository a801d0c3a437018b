#pragma once
// A text label.

#include "KsPlatformExport.h"
#include "controls/Control.h"

#include <QLabel>

namespace KsPlatform {

// A label: its caption in its font, plain text. With AutoSize (the default) its size
// follows the caption's text extent whenever the caption or the font changes, the left
// and top edges staying; otherwise the caption is aligned in the bounds and clipped.
class KS_PLATFORM_EXPORT TLabel : public TControlOf<QLabel> {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);
    ~TLabel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // Word wrap breaks the caption into lines at the label's width (and keeps the
    // width when AutoSize: only the height follows the caption).
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool value);
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool value) { setAutoFillBackground(!value); }
    TNotifyEvent OnClick;

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AdjustSize();
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
};

}  // namespace KsPlatform
