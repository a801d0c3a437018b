// A CUPS print queue as a printer device.
#include "base/SysUtils.h"
#include "printing/CupsPrinter.h"
#include "printing/Printer.h"
#include "printing/private/PdfSheetWriter.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <utility>

namespace KsPlatform {

namespace {

// Filled by CollectQueue through the untyped user pointer of cupsEnumDests; defaultQueue stays
// empty when no destination is marked as default.
struct QueueList {
    QStringList names;
    QString defaultQueue;
};

int CollectQueue(void* data, unsigned flags, cups_dest_t* dest)
{
    auto* list = static_cast<QueueList*>(data);
    // An instance is a saved set of options for a queue, not a queue of its own, so it is passed
    // over. Returning 1 keeps the enumeration going; 0 would end it.
    if ((flags & CUPS_DEST_FLAGS_REMOVED) || dest->instance) return 1;
    const QString name = QString::fromUtf8(dest->name);
    if (!list->names.contains(name)) list->names << name;
    if (dest->is_default) list->defaultQueue = name;
    return 1;
}

// The queues the print server itself has (no network discovery: printers found by
// browsing are masked out, and the browse time is zero).
QueueList SystemQueues()
{
    QueueList list;
    cupsEnumDests(CUPS_DEST_FLAGS_NONE, 0, nullptr, 0, CUPS_PRINTER_DISCOVERED, CollectQueue, &list);
    return list;
}

[[noreturn]] void CupsError(const QString& what)
{
    throw EPrinter(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(cupsLastErrorString())));
}

int32_t Pixels(qreal value) { return RoundToInt32(Extended(value)); }

// The queue's own default resolution in pixels per inch, as the server reports it
// (0 when it reports none). QPrinter's high resolution is a fixed 1200 whatever the
// driver offers, so the queue is asked itself.
int32_t DefaultResolution(const QString& queue)
{
    const QByteArray name = queue.toUtf8();
    // The destination is the caller's copy, so every path past the null check must reach
    // cupsFreeDests; the info made from it is freed before it.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return 0;
    int32_t result = 0;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
            attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(attr, 0, &y, &units);
            // The horizontal value stands for both axes. Dots per centimetre become dots per inch:
            // 118 x 2.54 = 299.72 gives 300.
            result = units == IPP_RES_PER_CM ? RoundToInt32(x * 2.54L) : x;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return result;
}

}  // namespace

// The writer writes into file through a plain pointer. Members are destroyed in reverse order, so
// file must stay declared before writer to outlive it.
struct TCupsPrinterDevice::Job {
    QTemporaryFile file{QDir::temp().filePath(QStringLiteral("KsPreview-XXXXXX.pdf"))};
    std::unique_ptr<TPdfSheetWriter> writer;
    QString title;
};

TCupsPrinterDevice::TCupsPrinterDevice(QString queue) : queue_(std::move(queue)) {}

TCupsPrinterDevice::~TCupsPrinterDevice()
{
    if (job_) AbortJob();
}

QStringList TCupsPrinterDevice::QueueNames(QString* defaultQueue)
{
    QueueList list = SystemQueues();
    if (defaultQueue) *defaultQueue = list.defaultQueue;
    return list.names;
}

QString TCupsPrinterDevice::DefaultQueue() { return SystemQueues().defaultQueue; }

void TCupsPrinterDevice::SetServer(const QString& server)
{
    const QByteArray name = server.toUtf8();
    // Null puts CUPS back on its default server. CUPS keeps this setting for each thread, so it
    // governs later CUPS_HTTP_DEFAULT calls on the calling thread.
    cupsSetServer(server.isEmpty() ? nullptr : name.constData());
}

// Opens the queue on first use and keeps it. printer_ is assigned only once everything has
// succeeded, so after an exception the next call tries again.
QPrinter& TCupsPrinterDevice::Queue() const
{
    if (!printer_) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(queue_);
        // setPrinterName returns nothing, so the name is read back to learn whether the queue was
        // really taken.
        if (!printer->isValid() || printer->printerName() != queue_)
            throw EPrinter(QStringLiteral("The printer \"%1\" is not available").arg(queue_));
        // With no reported resolution, QPrinter's own high resolution stays. This must be settled
        // before PortraitSheet asks for rectangles in device pixels, which scale with it.
        if (const int32_t resolution = DefaultResolution(queue_); resolution > 0) printer->setResolution(resolution);
        printer->setPageOrientation(QPageLayout::Portrait);
        // QPrinter starts with margins of its own; the printable area is what the
        // driver can reach, so the margins become the driver's minimum ones.
        const QPageLayout layout = printer->pageLayout();
        printer->setPageMargins(layout.minimumMargins(), layout.units());
        printer_ = std::move(printer);
    }
    return *printer_;
}

TPrinterSheet TCupsPrinterDevice::PortraitSheet() const
{
    // The portrait sheet as the queue's driver describes it, in its device pixels.
    QPrinter& printer = Queue();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const int32_t resolution = printer.resolution();
    // Offsets are taken from the paper's edge. Letter paper at 600 per inch with quarter-inch
    // margins gives 5100 x 6600 pixels of paper, offsets of 150 and a printable 4800 x 6300.
    return TPrinterSheet{resolution,
                         resolution,
                         Pixels(paper.width()),
                         Pixels(paper.height()),
                         Pixels(page.left() - paper.left()),
                         Pixels(page.top() - paper.top()),
                         Pixels(page.width()),
                         Pixels(page.height())};
}

// The job is built in a local and moved into job_ last, so an exception on the way leaves the
// device with no job open.
void TCupsPrinterDevice::BeginJob(const QString& title, TPrinterOrientation orientation)
{
    if (job_) RaisePrintingInProgress();
    QPrinter& printer = Queue();
    auto job = std::make_unique<Job>();
    job->title = title.isEmpty() ? QStringLiteral("KsPreview") : title;
    if (!job->file.open())
        throw EPrinter(QStringLiteral("Cannot create a temporary file: %1").arg(job->file.errorString()));
    const QRect printable = PrintableArea(*this, orientation);
    job->writer = std::make_unique<TPdfSheetWriter>(&job->file, printer.pageLayout().pageSize(),
                                                    printer.resolution(), orientation, printable, job->title);
    job_ = std::move(job);
}

// The surface belongs to the job's writer: the pointer must not be used after EndJob or AbortJob.
TCanvasSurface* TCupsPrinterDevice::Surface() { return job_ ? job_->writer->Surface() : nullptr; }

void TCupsPrinterDevice::NewSheet()
{
    if (!job_) RaiseNotPrinting();
    job_->writer->NewSheet();
}

void TCupsPrinterDevice::EndJob()
{
    if (!job_) RaiseNotPrinting();
    // The temporary document goes when this function leaves, submitted or not.
    std::unique_ptr<Job> job = std::move(job_);
    // The order matters: the writer finishes the document and is destroyed before the file is
    // flushed and rewound, so that reading starts at the first byte of a complete PDF.
    job->writer->Finish();
    job->writer.reset();
    if (!job->file.flush() || !job->file.seek(0))
        throw EPrinter(QStringLiteral("Cannot write the temporary file: %1").arg(job->file.errorString()));

    const QByteArray queue = queue_.toUtf8();
    const QByteArray title = job->title.toUtf8();
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0, nullptr);
    if (id <= 0) CupsError(QStringLiteral("The printer \"%1\" did not accept the job").arg(queue_));
    // The final 1 marks this as the job's last document, so the server need not wait for more.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 0);
        CupsError(QStringLiteral("The printer \"%1\" did not accept the document").arg(queue_));
    }
    bool written = true;
    while (written && !job->file.atEnd()) {
        // Sending in pieces keeps memory use flat: 150000 bytes go as 65536, 65536 and 18928.
        const QByteArray chunk = job->file.read(64 * 1024);
        if (chunk.isEmpty()) break;
        written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size())) ==
                  HTTP_STATUS_CONTINUE;
    }
    // Called even after a failed write, because it ends the request begun by cupsStartDocument and
    // collects the server's answer.
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    // IPP success codes run up to IPP_STATUS_OK_CONFLICTING; anything above is an error, and the
    // job already created is cancelled.
    if (!written || status > IPP_STATUS_OK_CONFLICTING) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 0);
        CupsError(QStringLiteral("The document could not be sent to the printer \"%1\"").arg(queue_));
    }
    // Reached only when the document was accepted; a failed job leaves the previous id in place.
    lastJobId_ = id;
}

void TCupsPrinterDevice::AbortJob()
{
    // Nothing has been sent: the temporary document is simply dropped.
    job_.reset();
}

}  // namespace KsPlatform
