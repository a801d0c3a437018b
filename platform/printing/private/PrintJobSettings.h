#pragma once
// A print's pages, copies and collation on Qt's printer settings, as the print dialog
// reads and writes them. Internal to the platform.

#include "printing/PrintDialog.h"

#include <QPrinter>

namespace KsPlatform {

// The choice as the dialog offers it: the range (the whole document when Pages is not
// Range), the copies, the collation.
void WritePrintJob(const TPrintJobChoice& job, QPrinter& settings);
// What the dialog left in settings; the page count (and a range not chosen) as offered.
TPrintJobChoice ReadPrintJob(const QPrinter& settings, const TPrintJobChoice& offered);

}  // namespace KsPlatform
