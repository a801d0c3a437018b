#pragma once
// The built-in "Print to PDF" device.

#include "KsPlatformExport.h"
#include "printing/Printer.h"

#include <QString>

#include <memory>

namespace KsPlatform {

// The papers the built-in PDF printer offers.
enum class TPdfPaper { A4, Letter, Legal, A3, A5 };

// Built-in "Print to PDF": by default an A4 sheet at 600 pixels per inch (210 mm x
// 297 mm = 4960 x 7016 pixels) with the unprintable border of a typical laser printer,
// 1/6 inch (100 pixels) on every side; drawing outside the printable area is clipped,
// as on a printer. The job is written to a temporary file beside the output and moved
// into place at EndJob; an aborted job leaves nothing behind. Every write, the flush to
// the disk and the move are checked: one that fails (a full disk, a file size limit)
// raises EPrinter naming the file, at the NewSheet or EndJob that meets it, and the job
// is discarded as an aborted one is, the output file as it was.
//
// Paper and resolution can be chosen. At 600 pixels per inch the sheets are A4
// 4960 x 7016, A3 7016 x 9920 and A5 3508 x 4960 (each the next one halved), Letter
// 5100 x 6600 and Legal 5100 x 8400 (8.5 x 11 and 8.5 x 14 inches); at another
// resolution these scale, rounded half to even, and so does the border.
//
// Output file: OutputFile when set; otherwise "<job title>.pdf" in the home folder
// (characters that do not belong in a file name replaced by '_'), "KsPreview.pdf" for
// a job without a title. A default name never replaces an existing file: the job then
// takes "<name> (2).pdf", "<name> (3).pdf", ..., the first that is free; LastOutputFile
// says which.
class KS_PLATFORM_EXPORT TPdfPrinterDevice : public TPrinterDevice {
public:
    static constexpr int32_t kPixelsPerInch = 600;
    static constexpr int32_t kPaperWidth = 4960;   // 210 mm, portrait
    static constexpr int32_t kPaperHeight = 7016;  // 297 mm
    static constexpr int32_t kMargin = 100;        // 1/6 inch on every side
    static constexpr int32_t kMinPixelsPerInch = 72;
    static constexpr int32_t kMaxPixelsPerInch = 2400;

    explicit TPdfPrinterDevice(QString outputFile = QString());
    ~TPdfPrinterDevice() override;
    QString Name() const override;
    QString OutputFile() const { return outputFile_; }
    void SetOutputFile(const QString& file) { outputFile_ = file; }
    // The file a job with this title writes.
    QString OutputFileFor(const QString& title) const;
    // The file the last completed job wrote (empty before the first).
    QString LastOutputFile() const { return lastOutputFile_; }
    TPdfPaper Paper() const { return paper_; }
    // Both raise EPrinter while a job runs; the resolution also outside
    // kMinPixelsPerInch .. kMaxPixelsPerInch. Either leaves the device as it was then.
    void SetPaper(TPdfPaper paper);
    int32_t PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int32_t value);
    TPrinterSheet PortraitSheet() const override;
    int32_t PortraitPixelsPerInch(bool) const override { return pixelsPerInch_; }
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasSurface* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

private:
    struct Job;
    QString outputFile_;
    QString lastOutputFile_;
    TPdfPaper paper_ = TPdfPaper::A4;
    int32_t pixelsPerInch_ = kPixelsPerInch;
    std::unique_ptr<Job> job_;
};

// The first built-in PDF printer among printer's devices; nullptr when it has none.
KS_PLATFORM_EXPORT TPdfPrinterDevice* FindPdfPrinter(const TPrinter& printer);

}  // namespace KsPlatform
