#pragma once
// Message boxes and the thin wrappers of Qt's standard dialogs.

#include "KsPlatformExport.h"
#include "graphics/Graphics.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace KsPlatform {

class TFont;
class TPrinter;

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint16_t {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128,
};
using TMsgDlgButtons = uint16_t;
enum TModalResult : int32_t { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8 };

// A modal box with the given buttons; returns the button chosen. Its parent is the
// window given, or the active window when none is.
KS_PLATFORM_EXPORT int32_t MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                      int32_t helpContext = 0, QWidget* parent = nullptr);

// Tests answer message boxes through a hook: while set, MessageDlg calls it instead of
// showing anything.
using TMessageDlgHook = std::function<int32_t(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)>;
KS_PLATFORM_EXPORT void SetMessageDlgHook(TMessageDlgHook hook);

KS_PLATFORM_EXPORT bool ExecuteColorDialog(TColor& color, QWidget* parent = nullptr);
KS_PLATFORM_EXPORT bool ExecuteFontDialog(TFont* font, QWidget* parent = nullptr);
// A filter of description|patterns pairs ("Bitmaps (*.bmp)|*.bmp|All|*.*") as Qt's
// file dialogs take it ("Bitmaps (*.bmp);;All (*.*)").
KS_PLATFORM_EXPORT QString ToQtFileFilter(const QString& filter);
// filter like "Bitmaps (*.bmp)|*.bmp"; fileName in: where to start, out: the choice
KS_PLATFORM_EXPORT bool ExecuteOpenPictureDialog(QString& fileName, const QString& filter, QWidget* parent = nullptr);
// Lets the user pick one of printer->Printers(); selects it on OK.
KS_PLATFORM_EXPORT bool ExecutePrintDialog(TPrinter* printer, QWidget* parent = nullptr);

// Opens an address with the desktop's handler (never through a shell).
KS_PLATFORM_EXPORT bool ShellOpen(const QString& address);

// ---- dialog components ---------------------------------------------------------------
// The standard dialogs as components of a form: seeded through their properties, run
// modally by Execute (true when the user confirms), read back through the same
// properties. The owner's window is the dialog's parent.

class KS_PLATFORM_EXPORT TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QObject* owner = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    bool Execute();

private:
    TColor color_ = clBlack;
};

class KS_PLATFORM_EXPORT TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject* owner = nullptr);
    ~TFontDialog() override;
    TFont* Font() const { return font_.get(); }
    bool Execute();  // the font keeps its colour: Qt's dialog has none

private:
    std::unique_ptr<TFont> font_;
};

// An open-file dialog for pictures. Filter is description|patterns pairs; DefaultExt
// ("*.bmp" or "bmp") is added to a name typed without one. FileName is where it starts
// and, after Execute, the file chosen.
class KS_PLATFORM_EXPORT TOpenPictureDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenPictureDialog(QObject* owner = nullptr);
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    bool Execute();
};

// The print dialog: the user picks one of the application's printers, which becomes
// the selected printer on OK.
class KS_PLATFORM_EXPORT TPrintDialog : public QObject {
    Q_OBJECT
public:
    explicit TPrintDialog(QObject* owner = nullptr);
    bool Execute();
};

}  // namespace KsPlatform
