// The recording printer: capabilities set by a test, sheets kept as metafiles.
#include "printing/Printer.h"
#include "testing/RecordingPrinter.h"

#include "base/SysUtils.h"


#include <utility>

namespace KsPlatform {

namespace {

// Moves the records into the sheet and leaves the caller's vector empty but in place. That matters
// because the job's surface was given a pointer to this same vector and goes on recording into it
// for the next sheet.
TMetafile FinishedSheet(int32_t width, int32_t height, std::vector<TMetaRecord>& records)
{
    TMetafile sheet;
    sheet.SetWidth(width);
    sheet.SetHeight(height);
    sheet.SetRecords(std::exchange(records, {}));
    return sheet;
}

}  // namespace

TRecordingPrinterDevice::TRecordingPrinterDevice(TRecordingPrinterCaps caps, QString name)
    : name_(std::move(name)), caps_(caps)
{
}

TPrinterSheet TRecordingPrinterDevice::PortraitSheet() const
{
    // Counted before the failure check, so a query that raises still shows in the count.
    ++queries_;
    if (FailQueries) throw EPrinter(QStringLiteral("The printer \"%1\" does not answer").arg(name_));
    return TPrinterSheet{caps_.PixelsPerInchX, caps_.PixelsPerInchY, caps_.PhysicalWidth,   caps_.PhysicalHeight,
                         caps_.OffsetX,        caps_.OffsetY,        caps_.PrintableWidth, caps_.PrintableHeight};
}

// Counts down the calls that may still succeed: with 2, two calls pass and the third raises. The
// value then stays at 0, so later calls raise too until a test sets it anew.
void TRecordingPrinterDevice::CountJobCall()
{
    if (FailJobCallsAfter < 0) return;
    if (FailJobCallsAfter == 0) throw EPrinter(QStringLiteral("The printer \"%1\" has failed").arg(name_));
    --FailJobCallsAfter;
}

void TRecordingPrinterDevice::BeginJob(const QString& /*title*/, TPrinterOrientation orientation)
{
    log_ << QStringLiteral("BeginDoc");
    // Comes after the log entry but before any other state changes: a refused start is logged, and
    // the sheets of the previous job stay readable.
    CountJobCall();
    inJob_ = true;
    jobOrientation_ = orientation;
    sheets_.clear();
    current_.clear();
    const TPrinterSheet sheet = Sheet(orientation);
    sheetWidth_ = sheet.PrintableWidth;
    sheetHeight_ = sheet.PrintableHeight;
    surface_ = std::make_unique<TRecordingSurface>(&current_);
}

TCanvasSurface* TRecordingPrinterDevice::Surface() { return inJob_ ? surface_.get() : nullptr; }

void TRecordingPrinterDevice::NewSheet()
{
    log_ << QStringLiteral("NewPage");
    CountJobCall();
    sheets_.push_back(FinishedSheet(sheetWidth_, sheetHeight_, current_));
    // The next sheet is the paper as it is now.
    const TPrinterSheet sheet = Sheet(jobOrientation_);
    sheetWidth_ = sheet.PrintableWidth;
    sheetHeight_ = sheet.PrintableHeight;
}

void TRecordingPrinterDevice::EndJob()
{
    log_ << QStringLiteral("EndDoc");
    try {
        CountJobCall();
    } catch (...) {
        // A job whose end fails is gone, as on a device whose spooler refused it.
        DiscardJob();
        throw;
    }
    // The sheet in progress has no NewSheet after it, so it is stored here: a job with two
    // NewSheet calls ends with three sheets.
    sheets_.push_back(FinishedSheet(sheetWidth_, sheetHeight_, current_));
    surface_.reset();
    inJob_ = false;
}

void TRecordingPrinterDevice::AbortJob()
{
    log_ << QStringLiteral("Abort");
    DiscardJob();
}

void TRecordingPrinterDevice::DiscardJob()
{
    sheets_.clear();
    current_.clear();
    surface_.reset();
    inJob_ = false;
}

}  // namespace KsPlatform
