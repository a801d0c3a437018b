#pragma once
// A multi-line text box.

#include "KsPlatformExport.h"
#include "controls/Control.h"
#include "graphics/Graphics.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace KsPlatform {

// A multi-line edit holding lines of plain text, word-wrapped unless WordWrap is off.
// With BorderStyle bsNone it shows no frame. Color is the background.
class KS_PLATFORM_EXPORT TMemo : public TControlOf<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void AddLine(const QString& line);
    QString Text() const { return toPlainText(); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);  // bsNone or bsSingle
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
    // A vertical scroll bar when the lines do not fit (off: never).
    void SetVerticalScrollBar(bool value);

private:
    TBorderStyle borderStyle_ = bsSingle;
    TColor color_ = clWindow;
};

}  // namespace KsPlatform
