#pragma once
// A one-line edit.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Graphics.h"

#include <QLineEdit>

namespace KsPlatform {

// A one-line edit. OnChange runs on every change of the text, typed or set from code
// (setting the text it already has fires nothing). Color is the background, shown
// whether the edit is enabled or not.
class KS_PLATFORM_EXPORT TEdit : public TControlOf<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    ~TEdit() override;

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t value);  // 0: no limit
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    TNotifyEvent OnChange;

private:
    TColor color_ = clWindow;
    int32_t maxLength_ = 0;
};

// Paints a text control's background in a colour, in every state of the widget.
KS_PLATFORM_EXPORT void ApplyBackgroundColor(QWidget* widget, TColor color);

}  // namespace KsPlatform
