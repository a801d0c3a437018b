// The system's print dialog mapped onto the application's printer and its devices.

#include "printing/PrintDialog.h"

#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"
#include "printing/private/PrintJobSettings.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace KsPlatform {

namespace {

// Runs a print dialog and turns its answer into the printer's selected device. The current device
// is first described as a choice, which either the hook or a dialog working on a temporary
// QPrinter may change. An accepted choice is then mapped back to an index in the printer's device
// list. Pages, copies and collation travel through the same QPrinter, and only when the caller
// passes a job. The hook is a single static shared by all callers.
TPrintDialogHook& Hook()
{
    static TPrintDialogHook hook;
    return hook;
}

std::optional<TPdfPaper> PdfPaperOf(const QPageSize& size)
{
    switch (size.id()) {
    case QPageSize::A4: return TPdfPaper::A4;
    case QPageSize::Letter: return TPdfPaper::Letter;
    case QPageSize::Legal: return TPdfPaper::Legal;
    case QPageSize::A3: return TPdfPaper::A3;
    case QPageSize::A5: return TPdfPaper::A5;
    // A paper without a counterpart gives no value, so the caller can leave the device's paper as
    // it is.
    default: return std::nullopt;
    }
}

QPageSize::PageSizeId PageSizeOf(TPdfPaper paper)
{
    switch (paper) {
    case TPdfPaper::A4: return QPageSize::A4;
    case TPdfPaper::Letter: return QPageSize::Letter;
    case TPdfPaper::Legal: return QPageSize::Legal;
    case TPdfPaper::A3: return QPageSize::A3;
    case TPdfPaper::A5: return QPageSize::A5;
    }
    // Reached only for a value outside the enumeration.
    return QPageSize::A4;
}

bool RunPrintDialog(TPrinter* printer, TPrintJobChoice* job, QWidget* parent);

}  // namespace

void WritePrintJob(const TPrintJobChoice& job, QPrinter& settings)
{
    switch (job.Pages) {
    case TPrintPages::All: settings.setPrintRange(QPrinter::AllPages); break;
    case TPrintPages::Current: settings.setPrintRange(QPrinter::CurrentPage); break;
    case TPrintPages::Range: settings.setPrintRange(QPrinter::PageRange); break;
    }
    // The dialog offers the range it is given; the whole document when none is chosen.
    if (job.Pages == TPrintPages::Range)
        settings.setFromTo(job.FromPage, job.ToPage);
    else
        settings.setFromTo(1, job.PageCount);
    settings.setCopyCount(job.Copies);
    settings.setCollateCopies(job.Collate);
}

TPrintJobChoice ReadPrintJob(const QPrinter& settings, const TPrintJobChoice& offered)
{
    // Starting from the offer keeps PageCount, and keeps the old from and to pages when no range
    // is chosen.
    TPrintJobChoice job = offered;
    switch (settings.printRange()) {
    case QPrinter::AllPages:
    // TPrintPages has no value for a selection, so it counts as the whole document.
    case QPrinter::Selection: job.Pages = TPrintPages::All; break;
    case QPrinter::CurrentPage: job.Pages = TPrintPages::Current; break;
    case QPrinter::PageRange:
        job.Pages = TPrintPages::Range;
        // Qt gives 0 for an end left open.
        job.FromPage = settings.fromPage() > 0 ? settings.fromPage() : 1;
        // With 12 pages offered, a range from 4 with an open end becomes 4 to 12.
        job.ToPage = settings.toPage() > 0 ? settings.toPage() : offered.PageCount;
        break;
    }
    job.Copies = settings.copyCount();
    job.Collate = settings.collateCopies();
    return job;
}

// An empty hook tests false in RunPrintDialog, which brings the real dialog back.
void SetPrintDialogHook(TPrintDialogHook hook) { Hook() = std::move(hook); }

bool ExecuteSystemPrintDialog(TPrinter* printer, QWidget* parent) { return RunPrintDialog(printer, nullptr, parent); }

bool ExecuteSystemPrintDialog(TPrinter* printer, TPrintJobChoice& job, QWidget* parent)
{
    return RunPrintDialog(printer, &job, parent);
}

namespace {

// A null job means the caller wants only the printer, so the page options are switched off. The
// selected device changes only after acceptance.
bool RunPrintDialog(TPrinter* printer, TPrintJobChoice* job, QWidget* parent)
{
    if (printer->Printing()) RaisePrintingInProgress();
    TPrintDialogChoice choice;
    TPrinterDevice* current = printer->Device();
    choice.PageSize = QPageSize(QPageSize::A4);
    // The PDF device is recognised by its type, not its name. With no device at all, the choice
    // keeps an empty printer name.
    if (auto* pdf = dynamic_cast<TPdfPrinterDevice*>(current)) {
        choice.ToFile = true;
        choice.FileName = pdf->OutputFileFor(printer->Title);
        choice.PageSize = QPageSize(PageSizeOf(pdf->Paper()));
    } else if (current) {
        choice.PrinterName = current->Name();
    }

    bool accepted = false;
    if (Hook()) {
        accepted = Hook()(choice);
    } else {
        QPrinter settings;
        if (choice.ToFile) {
            settings.setOutputFormat(QPrinter::PdfFormat);
            settings.setOutputFileName(choice.FileName);
        } else {
            settings.setPrinterName(choice.PrinterName);
        }
        settings.setPageSize(choice.PageSize);
        settings.setPageOrientation(printer->Orientation() == poLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
        // Must come before the dialog is shown, since the dialog takes its starting values from
        // these settings.
        if (job) WritePrintJob(*job, settings);
        QPrintDialog dialog(&settings, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, job != nullptr);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, job != nullptr);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, job != nullptr);
        if (job) dialog.setMinMax(1, job->PageCount);
        accepted = dialog.exec() == QDialog::Accepted;
        // Read only after OK, so Cancel leaves the caller's job untouched.
        if (accepted && job) *job = ReadPrintJob(settings, *job);
        // The user may have switched between a queue and a file in the dialog, so the destination
        // is read back from the settings.
        choice.ToFile = settings.outputFormat() == QPrinter::PdfFormat;
        choice.FileName = settings.outputFileName();
        choice.PrinterName = settings.printerName();
        choice.PageSize = settings.pageLayout().pageSize();
    }
    if (!accepted) return false;

    if (choice.ToFile) {
        TPdfPrinterDevice* pdf = FindPdfPrinter(*printer);
        if (!pdf) throw EPrinter(QStringLiteral("The printer \"Print to PDF\" is not available"));
        // The device came from this same list, so the search needs no bound: it stops at the
        // latest on the last entry.
        int index = 0;
        while (printer->DeviceAt(index) != pdf) ++index;
        const std::optional<TPdfPaper> paper = PdfPaperOf(choice.PageSize);
        printer->SetPrinterIndex(index);
        if (paper) pdf->SetPaper(*paper);
        // An empty name keeps the output file set earlier.
        if (!choice.FileName.isEmpty()) pdf->SetOutputFile(choice.FileName);
        return true;
    }
    const int index = printer->Printers().indexOf(choice.PrinterName);
    // A missing name gives -1, which SetPrinterIndex would accept as no selection, so it has to be
    // caught here.
    if (index < 0) throw EPrinter(QStringLiteral("The printer \"%1\" is not available").arg(choice.PrinterName));
    printer->SetPrinterIndex(index);
    return true;
}

}  // namespace

}  // namespace KsPlatform
