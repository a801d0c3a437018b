// One-call exports: the whole document as a PDF file, one page as an image.

#include "KsPreview.h"

#include "base/SysUtils.h"
#include "graphics/Picture.h"
#include "printing/PdfPrinter.h"

#include <QFileInfo>

#include <algorithm>

using namespace KsPlatform;

void TKsPreview::ExportPdf(const QString& File)
{
    if (printingJob_) RaisePrintingInProgress();
    if (File.trimmed().isEmpty()) throw EPrinter(QStringLiteral("No file was given for the PDF export"));
    // A PDF printer of its own, on the paper the built-in one is set to.
    TPdfPrinterDevice device(File);
    if (const TPdfPrinterDevice* builtIn = FindPdfPrinter(*printer_)) {
        device.SetPaper(builtIn->Paper());
        device.SetPixelsPerInch(builtIn->PixelsPerInch());
    }
    TPrinter* printer = printer_;
    const int32_t savedPage = currentPage_;
    const QString savedTitle = printer->Title;
    printingJob_ = true;
    printer->SetDeviceOverride(&device);
    // The printer back on its own device and the page the host had, rendered for it.
    const auto restore = [&] {
        printer->SetDeviceOverride(nullptr);
        printer->Title = savedTitle;
        printingJob_ = false;
        currentPage_ = savedPage;
        RenderPage(true);
    };
    try {
        printer->Title = QFileInfo(File).completeBaseName();
        printer->BeginDoc();
        for (int32_t i = 0; i < PageCount(); ++i) {
            currentPage_ = i + 1;
            RenderPage(false);
            if (i > 0) printer->NewPage();
            // The physical page's corner on the paper's corner.
            printer->Canvas()->Draw(-LeftMargin(), -TopMargin(), currentMetafile_);
        }
        printer->EndDoc();
    } catch (...) {
        // The device discards its temporary file: the target is as it was.
        try {
            printer->Abort();
        } catch (...) {
        }
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

QImage TKsPreview::PageImage(int32_t Page, int32_t Dpi)
{
    CheckNotPrinting();
    if (Page < 1 || Page > PageCount()) RaiseListIndexError(int64_t(Page) - 1);
    if (Dpi < 1 || Dpi > kMaxImageDpi)
        throw EInvalidOp(QStringLiteral("An image resolution of %1 dots per inch is outside 1 .. %2").arg(Dpi).arg(kMaxImageDpi));
    const HDC dc = printer_->Handle();
    const int32_t ppiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int32_t ppiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (ppiX <= 0 || ppiY <= 0) throw EPrinter(QStringLiteral("The printer reports no resolution"));

    // The page rendered afresh, as printing does, and the current page again after it.
    const int32_t savedPage = currentPage_;
    currentPage_ = Page;
    try {
        RenderPage(false);
    } catch (...) {
        currentPage_ = savedPage;
        throw;
    }
    const TMetafile page = *currentMetafile_;
    currentPage_ = savedPage;
    if (Page != savedPage) RenderPage(false);

    const int32_t width = std::max(1, RoundToInt32(Extended(page.Width()) * Dpi / ppiX));
    const int32_t height = std::max(1, RoundToInt32(Extended(page.Height()) * Dpi / ppiY));
    TBitmap bitmap(width, height);  // white paper
    bitmap.Canvas()->StretchDraw(Rect(0, 0, width, height), &page);
    QImage image = bitmap.Image().copy();
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    return image;
}
