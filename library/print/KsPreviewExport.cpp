// One-call exports: the whole document as a PDF file, one page as an image.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "graphics/Picture.h"
#include "printing/PdfPrinter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace KsPlatform;

namespace {

// An export's hold on the printer and on the preview's job flag: the export's own
// device in place of the printer's, and the flag set, until the scope ends; then a job
// left open goes (its device discards what it wrote) and both are as they were.
class TExportScope {
public:
    TExportScope(TPrinter* printer, TPrinterDevice* device, bool& running)
        : printer_(printer), running_(running), wasRunning_(running), savedTitle_(printer->Title)
    {
        // Refused while the printer runs a job, the host's own or another preview's:
        // nothing has changed then.
        printer_->SetDeviceOverride(device);
        running_ = true;
    }
    ~TExportScope()
    {
        // The printer ran no job when the scope began, so a job open now is the export's.
        try {
            printer_->Abort();
        } catch (...) {
        }
        try {
            printer_->SetDeviceOverride(nullptr);
        } catch (...) {
        }
        printer_->Title = savedTitle_;
        running_ = wasRunning_;
    }
    TExportScope(const TExportScope&) = delete;
    TExportScope& operator=(const TExportScope&) = delete;

private:
    TPrinter* printer_;
    bool& running_;
    bool wasRunning_;
    QString savedTitle_;
};

}  // namespace

void TKsPreview::ExportPdf(const QString& File)
{
    const TKsPrinterTurn turn(*d);  // in this preview's orientation
    AssertGuiThread("TKsPreview::ExportPdf");
    if (d->printingJob_) RaisePrintingInProgress();
    if (File.trimmed().isEmpty()) throw EPrinter(QStringLiteral("No file was given for the PDF export"));
    // A PDF printer of its own, on the paper the built-in one is set to.
    TPdfPrinterDevice device(File);
    if (const TPdfPrinterDevice* builtIn = FindPdfPrinter(*d->printer_)) {
        device.SetPaper(builtIn->Paper());
        device.SetPixelsPerInch(builtIn->PixelsPerInch());
    }
    TPrinter* printer = d->printer_;
    const int32_t savedPage = d->currentPage_;
    bool pagesRendered = false;
    std::exception_ptr failure;
    try {
        TExportScope scope(printer, &device, d->printingJob_);
        // The PDF's title: the document's, or the file's name when it has none.
        printer->Title = d->title_.isEmpty() ? QFileInfo(File).completeBaseName() : d->title_;
        printer->BeginDoc();
        for (int32_t i = 0; i < PageCount(); ++i) {
            d->currentPage_ = i + 1;
            pagesRendered = true;
            RenderPage(false);
            if (i > 0) printer->NewPage();
            // The physical page's corner on the paper's corner.
            printer->Canvas()->Draw(-LeftMargin(), -TopMargin(), d->currentMetafile_);
        }
        // The file takes its place here, complete, or EndDoc raises and it is untouched.
        printer->EndDoc();
    } catch (...) {
        failure = std::current_exception();
    }
    if (pagesRendered) {
        // The host's page again, rendered for the application's printer. A printer that
        // does not answer keeps the page's picture from the export; that is reported,
        // and takes back neither a written file nor the export's own failure.
        d->currentPage_ = savedPage;
        if (savedPage >= 1 && savedPage <= PageCount()) d->currentMetafile_ = d->pages_[size_t(savedPage) - 1].get();
        try {
            RenderPage(true);
        } catch (const std::exception& error) {
            if (!failure) {
                try {
                    Application->HandleException(error);
                } catch (...) {
                }
            }
        }
    }
    if (failure) std::rethrow_exception(failure);
}

QImage TKsPreview::PageImage(int32_t Page, int32_t Dpi)
{
    const TKsPrinterTurn turn(*d);  // in this preview's orientation
    AssertGuiThread("TKsPreview::PageImage");
    d->CheckNotPrinting();
    if (Page < 1 || Page > PageCount())
        throw EListError(tr("There is no page %1 to make an image of: the document has pages 1 .. %2")
                             .arg(Page)
                             .arg(PageCount()));
    if (Dpi < 1 || Dpi > kMaxImageDpi)
        throw EInvalidOp(QStringLiteral("An image resolution of %1 dots per inch is outside 1 .. %2").arg(Dpi).arg(kMaxImageDpi));
    const HDC dc = d->printer_->Handle();
    const int32_t ppiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int32_t ppiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (ppiX <= 0 || ppiY <= 0) throw EPrinter(QStringLiteral("The printer reports no resolution"));

    // The page rendered afresh, as printing does, and the current page again after it.
    const int32_t savedPage = d->currentPage_;
    d->currentPage_ = Page;
    try {
        RenderPage(false);
    } catch (...) {
        d->currentPage_ = savedPage;
        throw;
    }
    const TMetafile page = *d->currentMetafile_;
    d->currentPage_ = savedPage;
    if (Page != savedPage) RenderPage(false);

    // The size is checked against the budget before anything is allocated; each side
    // is at most 2^31 x 2400 here, so it and the product of two in-budget sides fit 64 bits.
    const int64_t width = std::max<int64_t>(1, std::llrint(Extended(page.Width()) * Dpi / ppiX));
    const int64_t height = std::max<int64_t>(1, std::llrint(Extended(page.Height()) * Dpi / ppiY));
    if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
        throw EOutOfResources(QStringLiteral("A page image of %1 x %2 pixels is larger than the %3 pixels a page "
                                             "image may have")
                                  .arg(width)
                                  .arg(height)
                                  .arg(kMaxImagePixels));
    TBitmap bitmap{int32_t(width), int32_t(height)};  // white paper; EOutOfResources without the memory
    bitmap.Canvas()->StretchDraw(Rect(0, 0, int32_t(width), int32_t(height)), &page);
    // The bitmap's own pixels, not a copy of them: the image is held once (and, held
    // only here, takes its resolution without being copied either).
    QImage image = bitmap.TakeImage();
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    return image;
}
