#pragma once
// The application's printer object and the devices behind it.

#include "Canvas.h"
#include "DeviceContext.h"
#include "Metafile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;

enum TPrinterOrientation : uint8_t { poPortrait = 0, poLandscape = 1 };

// One output device. Capabilities are asked of the device on every call, for the
// orientation given (a device turns its sheet itself: sizes and offsets exchange as
// the device reports them).
class TPrinterDevice {
public:
    virtual ~TPrinterDevice() = default;
    virtual QString Name() const = 0;
    virtual int32_t DeviceCaps(int index, TPrinterOrientation orientation) const = 0;

    // A job: BeginJob opens the first sheet; Surface() draws on the current sheet with
    // the origin at the top-left of the printable area; NewSheet ends the sheet and
    // opens the next; EndJob hands the output over; AbortJob discards all of it.
    virtual void BeginJob(const QString& title, TPrinterOrientation orientation) = 0;
    virtual TCanvasBackend* Surface() = 0;
    virtual void NewSheet() = 0;
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
};

class TPrinter : public TDeviceContext {
public:
    TPrinter();
    ~TPrinter() override;

    // ---- devices ----
    QStringList Printers() const;
    int PrinterIndex() const { return index_; }  // -1: no device
    void SetPrinterIndex(int index);             // EPrinter while printing or out of range
    TPrinterDevice* Device() const;              // nullptr when there is none
    // Adds a device; returns its index. The first device added becomes selected.
    int AddDevice(std::unique_ptr<TPrinterDevice> device);
    // Replaces all devices (tests install a recording printer this way).
    void SetDevices(std::vector<std::unique_ptr<TPrinterDevice>> devices, int selected = 0);
    // The system's CUPS queues plus the built-in PDF printer; the default queue
    // selected, or the PDF printer when the system has none.
    void LoadSystemPrinters();

    // ---- device context ----
    HDC Handle() const;  // EPrinter when there is no device
    int32_t DeviceCaps(int index) const override;  // EPrinter when there is no device

    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation value);  // EPrinter while printing
    int32_t PageWidth() const;   // HORZRES
    int32_t PageHeight() const;  // VERTRES

    // ---- jobs ----
    QString Title;
    void BeginDoc();  // EPrinter while printing or without a device
    void NewPage();   // EPrinter when not printing
    void EndDoc();    // EPrinter when not printing
    void Abort();     // nothing more reaches the device; no-op when not printing
    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int32_t PageNumber() const { return pageNumber_; }

    // The printer's canvas: during a job it draws on the current sheet, origin at the
    // top-left of the printable area; outside a job it measures only. Its font follows
    // the device's vertical resolution.
    TCanvas* Canvas();

private:
    class PrinterCanvas;
    std::vector<std::unique_ptr<TPrinterDevice>> devices_;
    int index_ = -1;
    TPrinterOrientation orientation_ = poPortrait;
    bool printing_ = false;
    bool aborted_ = false;
    int32_t pageNumber_ = 0;
    std::unique_ptr<PrinterCanvas> canvas_;
};

// The application's one printer object.
TPrinter* Printer();

// ---- devices -------------------------------------------------------------------------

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
    int32_t DeviceCaps(int index, TPrinterOrientation orientation) const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasBackend* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

private:
    struct Job;
    QString outputFile_;
    QString lastOutputFile_;
    std::unique_ptr<Job> job_;
};

// A CUPS queue, at its own default resolution and paper with the driver's unprintable
// margins, read through QPrinter (opened on the first query and kept, so a query is
// answered from the queue's page layout without a round trip to the server).
// Landscape turns the portrait sheet: sizes, offsets and resolutions exchange. A job is
// rendered into a temporary PDF of the queue's paper (drawing clipped to the printable
// area) and submitted to the queue at EndJob; an aborted job submits nothing. CUPS
// errors raise EPrinter with the server's message.
class TCupsPrinterDevice : public TPrinterDevice {
public:
    explicit TCupsPrinterDevice(QString queue);
    ~TCupsPrinterDevice() override;
    QString Name() const override { return queue_; }
    int32_t DeviceCaps(int index, TPrinterOrientation orientation) const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasBackend* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;
    int LastJobId() const { return lastJobId_; }

    // Names of the print server's own queues (no network discovery) and the default
    // one (empty when there is none). Quick and empty when no server runs.
    static QStringList QueueNames(QString* defaultQueue = nullptr);
    static QString DefaultQueue();
    // Points this process's CUPS clients at a server (a host or a Unix socket path);
    // empty: back to the system's default.
    static void SetServer(const QString& server);

private:
    struct Job;
    QPrinter& Queue() const;
    QString queue_;
    mutable std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<Job> job_;
    int lastJobId_ = 0;
};

// A recording printer for tests: capabilities set by the test; each printed sheet
// kept as a metafile of the printable area (canvas coordinates) with everything
// placed on it; the job's calls logged.
struct TRecordingPrinterCaps {
    int32_t PixelsPerInchX = 600;
    int32_t PixelsPerInchY = 600;
    int32_t PhysicalWidth = 4960;   // portrait sheet
    int32_t PhysicalHeight = 7016;
    int32_t PrintableWidth = 4800;
    int32_t PrintableHeight = 6856;
    int32_t OffsetX = 80;
    int32_t OffsetY = 80;
    bool SwapOnLandscape = true;  // landscape exchanges widths/heights, offsets, resolutions
};

class TRecordingPrinterDevice : public TPrinterDevice {
public:
    explicit TRecordingPrinterDevice(TRecordingPrinterCaps caps = {}, QString name = QStringLiteral("Recording printer"));
    QString Name() const override { return name_; }
    TRecordingPrinterCaps& Caps() { return caps_; }
    int32_t DeviceCaps(int index, TPrinterOrientation orientation) const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasBackend* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

    // Sheets of the last completed job (empty after an abort) and the current one.
    const std::vector<TMetafile>& Sheets() const { return sheets_; }
    // "BeginDoc", "NewPage", "EndDoc", "Abort" in call order, across jobs.
    const QStringList& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    bool FailQueries = false;  // every capability query raises EPrinter
    int QueryCount() const { return queries_; }

private:
    QString name_;
    TRecordingPrinterCaps caps_;
    std::vector<TMetafile> sheets_;
    std::vector<TMetaRecord> current_;
    int32_t sheetWidth_ = 0;
    int32_t sheetHeight_ = 0;
    std::unique_ptr<TCanvasBackend> surface_;
    bool inJob_ = false;
    QStringList log_;
    TPrinterOrientation jobOrientation_ = poPortrait;
    mutable int queries_ = 0;
};
