#pragma once
// The system's print dialog choosing the application's printer, and with it the pages,
// copies and collation of a print. GUI thread only.

#include "KsPlatformExport.h"
#include <QPageSize>
#include <QString>

#include <cstdint>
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

// What a print dialog chooses beside the printer: the pages, the copies, the collation.
enum class TPrintPages { All, Current, Range };
struct TPrintJobChoice {
    TPrintPages Pages = TPrintPages::All;
    int32_t FromPage = 1;   // the range, when Pages is Range
    int32_t ToPage = 1;
    int32_t PageCount = 1;  // the document's pages, the range the dialog allows
    int32_t Copies = 1;
    bool Collate = true;
};

// As above, with the page range (every page, the current page, from .. to), the copies
// and the collation offered as job holds them and, on OK, written back into it. While
// a print dialog hook is set, the hook answers the printer and job stays as it was.
KS_PLATFORM_EXPORT bool ExecuteSystemPrintDialog(TPrinter* printer, TPrintJobChoice& job, QWidget* parent = nullptr);

}  // namespace KsPlatform
