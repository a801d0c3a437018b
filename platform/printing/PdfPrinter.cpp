// The built-in "Print to PDF" printer.
#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"
#include "printing/private/PdfSheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <utility>

namespace KsPlatform {

namespace {

// The writer's output: every write goes to the save file whole, or the job's file is
// marked failed. The PDF writer takes no notice of a failed or short write (a full
// disk, a file size limit), so it is noticed here.
class TCheckedOutput : public QIODevice {
public:
    explicit TCheckedOutput(QSaveFile* file) : file_(file) { open(QIODevice::WriteOnly); }
    bool Failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (failed_) return -1;
        qint64 done = 0;
        while (done < length) {
            const qint64 n = file_->write(data + done, length - done);
            if (n <= 0) {
                failed_ = true;
                return -1;
            }
            done += n;
        }
        return length;
    }

private:
    QSaveFile* file_;
    bool failed_ = false;
};

}  // namespace

struct TPdfPrinterDevice::Job {
    // Written beside the target and renamed over it at commit, so the target only
    // ever holds a complete document.
    QSaveFile file;
    TCheckedOutput output{&file};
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

[[noreturn]] void RaiseWriteError(const QSaveFile& file, const QString& reason = QString())
{
    throw EPrinter(QStringLiteral("Cannot write the file \"%1\": %2")
                       .arg(file.fileName(), reason.isEmpty() ? file.errorString() : reason));
}

// Raises when a write to the job's file has failed.
void RaiseOnWriteError(const QSaveFile& file, const TCheckedOutput& output)
{
    if (output.Failed() || file.error() != QFileDevice::NoError) RaiseWriteError(file);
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
    // A job that does not start gives the name back.
    auto release = qScopeGuard([&] {
        if (!reserved.isEmpty()) QFile::remove(reserved);
    });
    const QString target = reserved.isEmpty() ? OutputFileFor(title) : reserved;
    auto job = std::make_unique<Job>(target);
    job->reserved = reserved;
    if (!job->file.open(QIODevice::WriteOnly))
        throw EPrinter(QStringLiteral("Cannot create the file \"%1\": %2").arg(target, job->file.errorString()));
    const QRect printable = PrintableArea(*this, orientation);
    job->writer = std::make_unique<TPdfSheetWriter>(&job->output, QPageSize(PaperSizeOf(paper_).id), pixelsPerInch_,
                                                    orientation, printable, title);
    RaiseOnWriteError(job->file, job->output);
    release.dismiss();
    job_ = std::move(job);
}

TCanvasSurface* TPdfPrinterDevice::Surface() { return job_ ? job_->writer->Surface() : nullptr; }

void TPdfPrinterDevice::NewSheet()
{
    if (!job_) RaiseNotPrinting();
    job_->writer->NewSheet();
    // A write that failed (a full disk, a file size limit) ends the job here, rather
    // than at its end after every sheet was drawn in vain.
    RaiseOnWriteError(job_->file, job_->output);
}

void TPdfPrinterDevice::EndJob()
{
    if (!job_) RaiseNotPrinting();
    std::unique_ptr<Job> job = std::move(job_);
    // However the job ends from here, a file it did not complete is discarded and a
    // name taken for it given back.
    bool committed = false;
    const auto discard = qScopeGuard([&] {
        if (committed) return;
        job->writer.reset();
        job->file.cancelWriting();
        if (!job->reserved.isEmpty()) QFile::remove(job->reserved);
    });
    try {
        job->writer->Finish();
    } catch (const EPrinter&) {
        throw EPrinter(QStringLiteral("Cannot complete the file \"%1\"").arg(job->file.fileName()));
    }
    job->writer.reset();
    // Everything written is flushed and on the disk before the file replaces the old
    // one: the save file's commit does not notice a failure of its last buffered write.
    if (!job->file.flush()) {
        // A short write gives no reason; the attempt to write the rest gives the system's.
        job->file.flush();
        RaiseWriteError(job->file);
    }
    RaiseOnWriteError(job->file, job->output);
    if (::fsync(job->file.handle()) != 0) RaiseWriteError(job->file, QString::fromLocal8Bit(std::strerror(errno)));
    if (!job->file.commit()) RaiseWriteError(job->file);
    committed = true;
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
