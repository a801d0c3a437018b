#pragma once
// The built-in "Print to PDF" device.

#include "printing/Printer.h"

#include <QString>

#include <memory>

namespace KsPlatform {

// Built-in "Print to PDF": an A4 sheet at 600 pixels per inch (210 mm x 297 mm =
// 4960 x 7016 pixels) with the unprintable border of a typical laser printer, 1/6 inch
// (100 pixels) on every side; drawing outside the printable area is clipped, as on a
// printer. The job is written to a temporary file beside the output and moved into
// place at EndJob; an aborted job leaves nothing behind.
//
// Output file: OutputFile when set; otherwise "<job title>.pdf" in the home folder
// (characters that do not belong in a file name replaced by '_'), "KsPreview.pdf" for
// a job without a title.
class TPdfPrinterDevice : public TPrinterDevice {
public:
    static constexpr int32_t kPixelsPerInch = 600;
    static constexpr int32_t kPaperWidth = 4960;   // 210 mm, portrait
    static constexpr int32_t kPaperHeight = 7016;  // 297 mm
    static constexpr int32_t kMargin = 100;        // 1/6 inch on every side

    explicit TPdfPrinterDevice(QString outputFile = QString());
    ~TPdfPrinterDevice() override;
    QString Name() const override;
    QString OutputFile() const { return outputFile_; }
    void SetOutputFile(const QString& file) { outputFile_ = file; }
    // The file a job with this title writes.
    QString OutputFileFor(const QString& title) const;
    // The file the last completed job wrote (empty before the first).
    QString LastOutputFile() const { return lastOutputFile_; }
    TPrinterSheet PortraitSheet() const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasSurface* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

private:
    struct Job;
    QString outputFile_;
    QString lastOutputFile_;
    std::unique_ptr<Job> job_;
};

}  // namespace KsPlatform
