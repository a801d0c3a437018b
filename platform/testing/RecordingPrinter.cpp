// The recording printer: capabilities set by a test, sheets kept as metafiles.
#include "printing/Printer.h"
#include "testing/RecordingPrinter.h"

#include "base/SysUtils.h"

#include <QSize>

#include <utility>

namespace KsPlatform {

namespace {

// The printable area of the sheet in the job's orientation.
QSize SheetSize(const TRecordingPrinterCaps& caps, TPrinterOrientation orientation)
{
    const bool turn = orientation == poLandscape && caps.SwapOnLandscape;
    return turn ? QSize(caps.PrintableHeight, caps.PrintableWidth) : QSize(caps.PrintableWidth, caps.PrintableHeight);
}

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

int32_t TRecordingPrinterDevice::DeviceCaps(int index, TPrinterOrientation orientation) const
{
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
    const QSize size = SheetSize(caps_, orientation);
    sheetWidth_ = size.width();
    sheetHeight_ = size.height();
    surface_ = std::make_unique<TRecordingSurface>(&current_);
}

TCanvasSurface* TRecordingPrinterDevice::Surface() { return inJob_ ? surface_.get() : nullptr; }

void TRecordingPrinterDevice::NewSheet()
{
    log_ << QStringLiteral("NewPage");
    sheets_.push_back(FinishedSheet(sheetWidth_, sheetHeight_, current_));
    // The next sheet is the paper as it is now.
    const QSize size = SheetSize(caps_, jobOrientation_);
    sheetWidth_ = size.width();
    sheetHeight_ = size.height();
}

void TRecordingPrinterDevice::EndJob()
{
    log_ << QStringLiteral("EndDoc");
    sheets_.push_back(FinishedSheet(sheetWidth_, sheetHeight_, current_));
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

}  // namespace KsPlatform
