// The built-in "Print to PDF" printer.
#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"
#include "printing/private/PdfSheetWriter.h"

#include <QDir>
#include <QSaveFile>

#include <utility>

namespace KsPlatform {

struct TPdfPrinterDevice::Job {
    // Written beside the target and renamed over it at commit, so the target only
    // ever holds a complete document.
    QSaveFile file;
    std::unique_ptr<TPdfSheetWriter> writer;

    explicit Job(const QString& target) : file(target) {}
};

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

TPrinterSheet TPdfPrinterDevice::PortraitSheet() const
{
    return TPrinterSheet{kPixelsPerInch, kPixelsPerInch, kPaperWidth, kPaperHeight, kMargin, kMargin,
                         kPaperWidth - 2 * kMargin, kPaperHeight - 2 * kMargin};
}

void TPdfPrinterDevice::BeginJob(const QString& title, TPrinterOrientation orientation)
{
    if (job_) RaisePrintingInProgress();
    const QString target = OutputFileFor(title);
    auto job = std::make_unique<Job>(target);
    if (!job->file.open(QIODevice::WriteOnly))
        throw EPrinter(QStringLiteral("Cannot create the file \"%1\": %2").arg(target, job->file.errorString()));
    const QRect printable = PrintableArea(*this, orientation);
    job->writer = std::make_unique<TPdfSheetWriter>(&job->file, QPageSize(QPageSize::A4), kPixelsPerInch,
                                                    orientation, printable, title);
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
    if (!job->file.commit())
        throw EPrinter(QStringLiteral("Cannot write the file \"%1\": %2").arg(job->file.fileName(), job->file.errorString()));
    lastOutputFile_ = job->file.fileName();
}

void TPdfPrinterDevice::AbortJob()
{
    if (!job_) return;
    std::unique_ptr<Job> job = std::move(job_);
    job->writer.reset();
    job->file.cancelWriting();
    // The save file removes its temporary copy as it goes; the target is untouched.
}

}  // namespace KsPlatform
