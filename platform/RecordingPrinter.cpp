// The recording printer: capabilities set by a test, sheets kept as metafiles.
#include "Printers.h"

#include "SysUtils.h"

#include <utility>

// Answers capability queries from caps the test can change and gathers a job's drawing as records
// in current_, through the surface BeginJob creates. NewSheet and EndJob each close the open sheet
// by moving those records into a metafile in sheets_, so the last sheet appears only at EndJob.
// AbortJob drops finished and open sheets alike. Both ways of ending a job destroy the surface,
// and Surface() then returns null until the next BeginJob.
TRecordingPrinterDevice::TRecordingPrinterDevice(TRecordingPrinterCaps caps, QString name)
    : name_(std::move(name)), caps_(caps)
{
}

int32_t TRecordingPrinterDevice::DeviceCaps(int index, TPrinterOrientation orientation) const
{
    // Counted before the failure check, so refused queries show in QueryCount() too.
    ++queries_;
    if (FailQueries) throw EPrinter(QStringLiteral("The printer \"%1\" does not answer").arg(name_));
    const bool turn = orientation == poLandscape && caps_.SwapOnLandscape;
    switch (index) {
    case LOGPIXELSX: return turn ? caps_.PixelsPerInchY : caps_.PixelsPerInchX;
    case LOGPIXELSY: return turn ? caps_.PixelsPerInchX : caps_.PixelsPerInchY;
    case PHYSICALWIDTH: return turn ? caps_.PhysicalHeight : caps_.PhysicalWidth;
    case PHYSICALHEIGHT: return turn ? caps_.PhysicalWidth : caps_.PhysicalHeight;
    case HORZRES: return turn ? caps_.PrintableHeight : caps_.PrintableWidth;
    case VERTRES: return turn ? caps_.PrintableWidth : caps_.PrintableHeight;
    case PHYSICALOFFSETX: return turn ? caps_.OffsetY : caps_.OffsetX;
    case PHYSICALOFFSETY: return turn ? caps_.OffsetX : caps_.OffsetY;
    default: return 0;
    }
}

void TRecordingPrinterDevice::BeginJob(const QString& /*title*/, TPrinterOrientation orientation)
{
    log_ << QStringLiteral("BeginDoc");
    inJob_ = true;
    jobOrientation_ = orientation;
    sheets_.clear();
    current_.clear();
    const bool turn = orientation == poLandscape && caps_.SwapOnLandscape;
    // The size is fixed when a sheet opens, so a change through Caps() during a job shows from the
    // next sheet on. With the default caps a landscape sheet is 6856 x 4800.
    sheetWidth_ = turn ? caps_.PrintableHeight : caps_.PrintableWidth;
    sheetHeight_ = turn ? caps_.PrintableWidth : caps_.PrintableHeight;
    surface_ = std::make_unique<TRecordingSurface>(&current_);
}

TCanvasBackend* TRecordingPrinterDevice::Surface() { return inJob_ ? surface_.get() : nullptr; }

void TRecordingPrinterDevice::NewSheet()
{
    log_ << QStringLiteral("NewPage");
    TMetafile sheet;
    sheet.SetWidth(sheetWidth_);
    sheet.SetHeight(sheetHeight_);
    // The records move out but current_ itself stays in place, so the pointer given to the surface
    // remains good and the next sheet starts empty.
    sheet.SetRecords(std::exchange(current_, {}));
    sheets_.push_back(std::move(sheet));
    const bool turn = jobOrientation_ == poLandscape && caps_.SwapOnLandscape;
    sheetWidth_ = turn ? caps_.PrintableHeight : caps_.PrintableWidth;
    sheetHeight_ = turn ? caps_.PrintableWidth : caps_.PrintableHeight;
}

void TRecordingPrinterDevice::EndJob()
{
    log_ << QStringLiteral("EndDoc");
    TMetafile sheet;
    sheet.SetWidth(sheetWidth_);
    sheet.SetHeight(sheetHeight_);
    sheet.SetRecords(std::exchange(current_, {}));
    sheets_.push_back(std::move(sheet));
    surface_.reset();
    inJob_ = false;
}

void TRecordingPrinterDevice::AbortJob()
{
    log_ << QStringLiteral("Abort");
    sheets_.clear();
    current_.clear();
    surface_.reset();
    inJob_ = false;
}
