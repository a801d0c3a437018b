#pragma once
// The system's print dialog choosing the application's printer.

#include "KsPlatformExport.h"
#include <QPageSize>
#include <QString>

#include <functional>

class QWidget;

namespace KsPlatform {

class TPrinter;

// Shows the system's print dialog (Qt's) set to printer's selected device; on OK the
// device chosen there becomes the selected one: a queue by its name, or the built-in
// PDF printer when the dialog prints to a file, which then writes the file chosen on
// the paper chosen (when it is one it offers). False on Cancel, changing nothing.
// EPrinter while printing, or when the dialog names a printer the list does not hold.
KS_PLATFORM_EXPORT bool ExecuteSystemPrintDialog(TPrinter* printer, QWidget* parent = nullptr);

// What the dialog starts from and what was chosen in it.
struct TPrintDialogChoice {
    QString PrinterName;  // a queue's name; ignored when ToFile
    bool ToFile = false;  // the built-in PDF printer
    QString FileName;     // its output file
    QPageSize PageSize;
};

// Tests answer the dialog through a hook: while set, it is called instead of showing
// the dialog, with the choice the dialog would start from; it may change it and
// returns whether OK was pressed.
using TPrintDialogHook = std::function<bool(TPrintDialogChoice& choice)>;
KS_PLATFORM_EXPORT void SetPrintDialogHook(TPrintDialogHook hook);

}  // namespace KsPlatform
