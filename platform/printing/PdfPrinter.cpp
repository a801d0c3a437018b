// The built-in "Print to PDF" printer.
#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"
#include "printing/private/PdfSheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace KsPlatform {

struct TPdfPrinterDevice::Job {
    // Written beside the target and renamed over it at commit, so the target only
    // ever holds a complete document.
    QSaveFile file;
    std::unique_ptr<TPdfSheetWriter> writer;
    // A default name taken for this job: created empty at the start, so that no other
    // job takes it, and removed again when the job does not complete.
    QString reserved;

    explicit Job(const QString& target) : file(target) {}
};

namespace {

// "<folder>/<name> (n).pdf" for the default name "<folder>/<name>.pdf"; n from 2.
QString NumberedName(const QString& path, int n)
{
    const qsizetype dot = path.size() - 4;  // the default name ends in ".pdf"
    return QStringLiteral("%1 (%2)%3").arg(path.left(dot)).arg(n).arg(path.mid(dot));
}

// The first of the default name and its numbered variants that no file has yet,
// created empty (exclusively, so two jobs never share one).
QString ReserveFreeName(const QString& path)
{
    constexpr int kMaxNumber = 10000;
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString candidate = n == 1 ? path : NumberedName(path, n);
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return candidate;
        if (!QFileInfo::exists(candidate))
            throw EPrinter(QStringLiteral("Cannot create the file \"%1\": %2").arg(candidate, file.errorString()));
    }
    throw EPrinter(QStringLiteral("Cannot create the file \"%1\": every numbered name is taken").arg(path));
}

}  // namespace

TPdfPrinterDevice::TPdfPrinterDevice(QString outputFile) : outputFile_(std::move(outputFile)) {}

TPdfPrinterDevice::~TPdfPrinterDevice()
{
    if (job_) AbortJob();
}

QString TPdfPrinterDevice::Name() const { return QStringLiteral("Print to PDF"); }

QString TPdfPrinterDevice::OutputFileFor(const QString& title) const
{
    if (!outputFile_.isEmpty()) return outputFile_;
    QString name = title.trimmed();
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|' || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.isEmpty() || name.startsWith(u'.')) name.prepend(QStringLiteral("KsPreview"));
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
    return QDir::home().filePath(name);
}

namespace {

struct TPaperSize {
    int32_t width;   // portrait, pixels at 600 per inch
    int32_t height;
    QPageSize::PageSizeId id;
};

TPaperSize PaperSizeOf(TPdfPaper paper)
{
    switch (paper) {
    case TPdfPaper::A4: return {TPdfPrinterDevice::kPaperWidth, TPdfPrinterDevice::kPaperHeight, QPageSize::A4};
    case TPdfPaper::Letter: return {5100, 6600, QPageSize::Letter};
    case TPdfPaper::Legal: return {5100, 8400, QPageSize::Legal};
    case TPdfPaper::A3: return {TPdfPrinterDevice::kPaperHeight, 2 * TPdfPrinterDevice::kPaperWidth, QPageSize::A3};
    case TPdfPaper::A5: return {TPdfPrinterDevice::kPaperHeight / 2, TPdfPrinterDevice::kPaperWidth, QPageSize::A5};
    }
    return {TPdfPrinterDevice::kPaperWidth, TPdfPrinterDevice::kPaperHeight, QPageSize::A4};
}

// A length given in pixels at 600 per inch, at ppi pixels per inch.
int32_t AtResolution(int32_t pixelsAt600, int32_t ppi)
{
    if (ppi == TPdfPrinterDevice::kPixelsPerInch) return pixelsAt600;
    return RoundToInt32(Extended(pixelsAt600) * ppi / TPdfPrinterDevice::kPixelsPerInch);
}

}  // namespace

void TPdfPrinterDevice::SetPaper(TPdfPaper paper)
{
    if (job_) RaisePrintingInProgress();
    paper_ = paper;
}

void TPdfPrinterDevice::SetPixelsPerInch(int32_t value)
{
    if (job_) RaisePrintingInProgress();
    if (value < kMinPixelsPerInch || value > kMaxPixelsPerInch)
        throw EPrinter(QStringLiteral("The resolution %1 pixels per inch is outside %2 .. %3")
                           .arg(value)
                           .arg(kMinPixelsPerInch)
                           .arg(kMaxPixelsPerInch));
    pixelsPerInch_ = value;
}

TPrinterSheet TPdfPrinterDevice::PortraitSheet() const
{
    const TPaperSize size = PaperSizeOf(paper_);
    const int32_t ppi = pixelsPerInch_;
    const int32_t width = AtResolution(size.width, ppi);
    const int32_t height = AtResolution(size.height, ppi);
    const int32_t margin = AtResolution(kMargin, ppi);
    return TPrinterSheet{ppi, ppi, width, height, margin, margin, width - 2 * margin, height - 2 * margin};
}

void TPdfPrinterDevice::BeginJob(const QString& title, TPrinterOrientation orientation)
{
    if (job_) RaisePrintingInProgress();
    // A file named by OutputFile is replaced; a default name never replaces a file
    // that is there already: the next free numbered name is taken instead.
    const QString reserved = outputFile_.isEmpty() ? ReserveFreeName(OutputFileFor(title)) : QString();
    const QString target = reserved.isEmpty() ? OutputFileFor(title) : reserved;
    auto job = std::make_unique<Job>(target);
    job->reserved = reserved;
    if (!job->file.open(QIODevice::WriteOnly)) {
        if (!reserved.isEmpty()) QFile::remove(reserved);
        throw EPrinter(QStringLiteral("Cannot create the file \"%1\": %2").arg(target, job->file.errorString()));
    }
    try {
        const QRect printable = PrintableArea(*this, orientation);
        job->writer = std::make_unique<TPdfSheetWriter>(&job->file, QPageSize(PaperSizeOf(paper_).id), pixelsPerInch_,
                                                        orientation, printable, title);
    } catch (...) {
        job->file.cancelWriting();
        if (!reserved.isEmpty()) QFile::remove(reserved);
        throw;
    }
    job_ = std::move(job);
}

TCanvasSurface* TPdfPrinterDevice::Surface() { return job_ ? job_->writer->Surface() : nullptr; }

void TPdfPrinterDevice::NewSheet()
{
    if (!job_) RaiseNotPrinting();
    job_->writer->NewSheet();
}

void TPdfPrinterDevice::EndJob()
{
    if (!job_) RaiseNotPrinting();
    std::unique_ptr<Job> job = std::move(job_);
    job->writer->Finish();
    job->writer.reset();
    if (!job->file.commit()) {
        if (!job->reserved.isEmpty()) QFile::remove(job->reserved);
        throw EPrinter(QStringLiteral("Cannot write the file \"%1\": %2").arg(job->file.fileName(), job->file.errorString()));
    }
    lastOutputFile_ = job->file.fileName();
}

TPdfPrinterDevice* FindPdfPrinter(const TPrinter& printer)
{
    for (int i = 0; i < printer.Printers().size(); ++i)
        if (auto* pdf = dynamic_cast<TPdfPrinterDevice*>(printer.DeviceAt(i))) return pdf;
    return nullptr;
}

void TPdfPrinterDevice::AbortJob()
{
    if (!job_) return;
    std::unique_ptr<Job> job = std::move(job_);
    job->writer.reset();
    job->file.cancelWriting();
    // The save file removes its temporary copy as it goes; the target is untouched,
    // and a name taken for the job is given back.
    if (!job->reserved.isEmpty()) QFile::remove(job->reserved);
}

}  // namespace KsPlatform
