// The application's printer object: device selection, capabilities and the job.
#include "printing/CupsPrinter.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include "base/SysUtils.h"
#include "graphics/private/PaperSurface.h"

#include <QCoreApplication>

namespace KsPlatform {

// The printer's one canvas. Outside a job it has no surface and only measures; during
// a job it draws on the device's current sheet, as on paper: system colours take their
// classic values, whatever the desktop's palette.
class TPrinter::PrinterCanvas : public TCanvas {
public:
    void Attach(TCanvasSurface* surface)
    {
        paper_.SetTarget(surface);
        SetSurface(surface ? &paper_ : nullptr);
    }

    // Carries the font's size in points over to the device's resolution, so that a
    // font chosen in points prints at that size.
    void FollowResolution(int32_t pixelsPerInch)
    {
        TFont* font = Font();
        if (pixelsPerInch <= 0 || font->PixelsPerInch() == pixelsPerInch) return;
        const int32_t size = font->Size();
        font->SetPixelsPerInch(pixelsPerInch);
        font->SetSize(size);
    }

private:
    TPaperSurface paper_;
};

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    if (printing_) {
        // Nothing of an unfinished job reaches the device.
        try {
            Abort();
        } catch (...) {
        }
    }
    if (canvas_) canvas_->Attach(nullptr);
}

// ---- devices ---------------------------------------------------------------------------

QStringList TPrinter::Printers() const
{
    QStringList names;
    for (const auto& device : devices_) names << device->Name();
    return names;
}

void TPrinter::SetPrinterIndex(int index)
{
    if (printing_) RaisePrintingInProgress();
    if (index < -1 || index >= int(devices_.size()))
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    index_ = index;
}

TPrinterDevice* TPrinter::Device() const
{
    if (override_) return override_;
    return DeviceAt(index_);
}

TPrinterDevice* TPrinter::DeviceAt(int index) const
{
    if (index < 0 || index >= int(devices_.size())) return nullptr;
    return devices_[size_t(index)].get();
}

void TPrinter::SetDeviceOverride(TPrinterDevice* device)
{
    if (printing_) RaisePrintingInProgress();
    override_ = device;
}

int TPrinter::AddDevice(std::unique_ptr<TPrinterDevice> device)
{
    if (!device) throw EPrinter(QStringLiteral("Printer selected is not valid"));
    devices_.push_back(std::move(device));
    const int index = int(devices_.size()) - 1;
    if (index_ < 0) index_ = index;
    return index;
}

void TPrinter::SetDevices(std::vector<std::unique_ptr<TPrinterDevice>> devices, int selected)
{
    if (printing_) RaisePrintingInProgress();
    if (selected < -1 || selected >= int(devices.size()))
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    devices_ = std::move(devices);
    index_ = selected;
}

void TPrinter::LoadSystemPrinters()
{
    if (printing_) RaisePrintingInProgress();
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    int selected = -1;
    QString defaultQueue;
    for (const QString& queue : TCupsPrinterDevice::QueueNames(&defaultQueue)) {
        if (queue == defaultQueue) selected = int(devices.size());
        devices.push_back(std::make_unique<TCupsPrinterDevice>(queue));
    }
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    if (selected < 0) selected = int(devices.size()) - 1;
    SetDevices(std::move(devices), selected);
}

// ---- device context --------------------------------------------------------------------

HDC TPrinter::Handle() const
{
    if (!Device()) RaiseNoDefaultPrinter();
    return this;
}

int32_t TPrinter::DeviceCaps(int index) const
{
    TPrinterDevice* device = Device();
    if (!device) RaiseNoDefaultPrinter();
    return device->DeviceCaps(index, orientation_);
}

void TPrinter::SetOrientation(TPrinterOrientation value)
{
    if (printing_) RaisePrintingInProgress();
    orientation_ = value;
}

int32_t TPrinter::PageWidth() const { return DeviceCaps(HORZRES); }

int32_t TPrinter::PageHeight() const { return DeviceCaps(VERTRES); }

// ---- jobs ------------------------------------------------------------------------------

void TPrinter::BeginDoc()
{
    if (printing_) RaisePrintingInProgress();
    TPrinterDevice* device = Device();
    if (!device) RaiseNoDefaultPrinter();
    TCanvas* canvas = Canvas();  // follows the device's resolution
    canvas_->FollowResolution(device->DeviceCaps(LOGPIXELSY, orientation_));
    device->BeginJob(Title, orientation_);
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    canvas->SetPenPos(TPoint{});
    canvas_->Attach(device->Surface());
}

void TPrinter::NewPage()
{
    if (!printing_) RaiseNotPrinting();
    TPrinterDevice* device = Device();
    canvas_->Attach(nullptr);
    device->NewSheet();
    ++pageNumber_;
    canvas_->SetPenPos(TPoint{});
    canvas_->Attach(device->Surface());
}

void TPrinter::EndDoc()
{
    if (!printing_) RaiseNotPrinting();
    TPrinterDevice* device = Device();
    canvas_->Attach(nullptr);
    printing_ = false;
    aborted_ = false;
    device->EndJob();
}

void TPrinter::Abort()
{
    if (!printing_) return;
    TPrinterDevice* device = Device();
    canvas_->Attach(nullptr);
    printing_ = false;
    aborted_ = true;
    device->AbortJob();
}

TCanvas* TPrinter::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<PrinterCanvas>();
    // Outside a job the canvas only measures; its font still follows the device, when
    // there is one that answers.
    if (!printing_) {
        if (TPrinterDevice* device = Device()) {
            try {
                canvas_->FollowResolution(device->DeviceCaps(LOGPIXELSY, orientation_));
            } catch (const EPrinter&) {
            }
        }
    }
    return canvas_.get();
}

// ---- the application's printer ---------------------------------------------------------

namespace {

std::unique_ptr<TPrinter>& PrinterSlot()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

// Devices hold Qt print objects, which must go before the application does.
void ReleasePrinter() { PrinterSlot().reset(); }

}  // namespace

TPrinter* Printer()
{
    auto& slot = PrinterSlot();
    if (!slot) {
        slot = std::make_unique<TPrinter>();
        if (QCoreApplication::instance()) qAddPostRoutine(ReleasePrinter);
        slot->LoadSystemPrinters();
    }
    return slot.get();
}

}  // namespace KsPlatform
