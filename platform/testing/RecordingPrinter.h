#pragma once
// A printer device for tests: capabilities set by the test, each printed sheet kept as
// a metafile. Linked by the tests, not part of the installed platform.

#include "graphics/Metafile.h"
#include "printing/Printer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace KsPlatform {

// A recording printer for tests: its portrait sheet set by the test (landscape turns
// it as every device does); each printed sheet kept as a metafile of the printable
// area (canvas coordinates) with everything placed on it; the job's calls logged.
struct TRecordingPrinterCaps {
    int32_t PixelsPerInchX = 600;
    int32_t PixelsPerInchY = 600;
    int32_t PhysicalWidth = 4960;   // portrait sheet
    int32_t PhysicalHeight = 7016;
    int32_t PrintableWidth = 4800;
    int32_t PrintableHeight = 6856;
    int32_t OffsetX = 80;   // left border
    int32_t OffsetY = 80;   // top border
    // The right and bottom borders are what the paper leaves beyond the printable area.
};

class TRecordingPrinterDevice : public TPrinterDevice {
public:
    explicit TRecordingPrinterDevice(TRecordingPrinterCaps caps = {}, QString name = QStringLiteral("Recording printer"));
    QString Name() const override { return name_; }
    TRecordingPrinterCaps& Caps() { return caps_; }
    TPrinterSheet PortraitSheet() const override;
    void BeginJob(const QString& title, TPrinterOrientation orientation) override;
    TCanvasSurface* Surface() override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

    // Sheets of the last completed job (empty after an abort) and the current one.
    const std::vector<TMetafile>& Sheets() const { return sheets_; }
    // "BeginDoc", "NewPage", "EndDoc", "Abort" in call order, across jobs.
    const QStringList& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    bool FailQueries = false;  // every capability query raises EPrinter
    // Calls left before BeginJob, NewSheet or EndJob raises EPrinter (-1: never).
    int FailJobCallsAfter = -1;
    int QueryCount() const { return queries_; }

    bool InJob() const { return inJob_; }

private:
    void CountJobCall();
    void DiscardJob();
    QString name_;
    TRecordingPrinterCaps caps_;
    std::vector<TMetafile> sheets_;
    std::vector<TMetaRecord> current_;
    int32_t sheetWidth_ = 0;
    int32_t sheetHeight_ = 0;
    std::unique_ptr<TCanvasSurface> surface_;
    bool inJob_ = false;
    QStringList log_;
    TPrinterOrientation jobOrientation_ = poPortrait;
    mutable int queries_ = 0;
};

}  // namespace KsPlatform
