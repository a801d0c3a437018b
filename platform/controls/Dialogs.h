#pragma once
// Message boxes and the thin wrappers of Qt's standard dialogs.

#include "graphics/Graphics.h"

#include <QString>

#include <cstdint>
#include <functional>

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

// A modal box with the given buttons; returns the button chosen.
int32_t MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpContext = 0);

// Tests answer message boxes through a hook: while set, MessageDlg calls it instead of
// showing anything.
using TMessageDlgHook = std::function<int32_t(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)>;
void SetMessageDlgHook(TMessageDlgHook hook);

bool ExecuteColorDialog(TColor& color, QWidget* parent = nullptr);
bool ExecuteFontDialog(TFont* font, QWidget* parent = nullptr);
// A filter of description|patterns pairs ("Bitmaps (*.bmp)|*.bmp|All|*.*") as Qt's
// file dialogs take it ("Bitmaps (*.bmp);;All (*.*)").
QString ToQtFileFilter(const QString& filter);
// filter like "Bitmaps (*.bmp)|*.bmp"; fileName in: where to start, out: the choice
bool ExecuteOpenPictureDialog(QString& fileName, const QString& filter, QWidget* parent = nullptr);
// Lets the user pick one of printer->Printers(); selects it on OK.
bool ExecutePrintDialog(TPrinter* printer, QWidget* parent = nullptr);

// Opens an address with the desktop's handler (never through a shell).
bool ShellOpen(const QString& address);

}  // namespace KsPlatform
