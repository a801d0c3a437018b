#pragma once
// The application's printer object and the devices behind it.

#include "KsPlatformExport.h"
#include "graphics/Canvas.h"
#include "graphics/DeviceContext.h"
#include "graphics/Metafile.h"
#include "printing/PrinterSheet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;

namespace KsPlatform {

// One output device. It describes its portrait sheet, asked afresh on every query;
// the sheet in an orientation, and every capability, come from that description
// turned by the one shared rule (SheetInOrientation).
class KS_PLATFORM_EXPORT TPrinterDevice {
public:
    virtual ~TPrinterDevice() = default;
    virtual QString Name() const = 0;
    virtual TPrinterSheet PortraitSheet() const = 0;
    TPrinterSheet Sheet(TPrinterOrientation orientation) const
    {
        return SheetInOrientation(PortraitSheet(), orientation);
    }
    // The portrait resolution alone, asked afresh like the rest: unit conversions ask for
    // it at every coordinate, and a device may know it without working out its sheet.
    virtual int32_t PortraitPixelsPerInch(bool vertical) const
    {
        const TPrinterSheet sheet = PortraitSheet();
        return vertical ? sheet.PixelsPerInchY : sheet.PixelsPerInchX;
    }
    int32_t DeviceCaps(int index, TPrinterOrientation orientation) const
    {
        // A turned sheet exchanges the axes, as SheetInOrientation does.
        if (index == LOGPIXELSX || index == LOGPIXELSY)
            return PortraitPixelsPerInch((index == LOGPIXELSY) != (orientation == poLandscape));
        return SheetCapability(Sheet(orientation), index);
    }

    // A job: BeginJob opens the first sheet; Surface() draws on the current sheet with
    // the origin at the top-left of the printable area; NewSheet ends the sheet and
    // opens the next; EndJob hands the output over; AbortJob discards all of it.
    virtual void BeginJob(const QString& title, TPrinterOrientation orientation) = 0;
    virtual TCanvasSurface* Surface() = 0;
    virtual void NewSheet() = 0;
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
};

class KS_PLATFORM_EXPORT TPrinter : public TDeviceContext {
public:
    TPrinter();
    ~TPrinter() override;

    // ---- devices ----
    QStringList Printers() const;
    int PrinterIndex() const { return index_; }  // -1: no device
    void SetPrinterIndex(int index);             // EPrinter while printing or out of range
    TPrinterDevice* Device() const;              // nullptr when there is none
    TPrinterDevice* DeviceAt(int index) const;   // nullptr outside 0 .. count - 1
    // Sends everything (queries and jobs) to device instead of the selected one until
    // called with nullptr; the device is neither owned nor listed. EPrinter while
    // printing. Used for one-off jobs such as an export.
    void SetDeviceOverride(TPrinterDevice* device);
    TPrinterDevice* DeviceOverride() const { return override_; }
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
    TPrinterDevice* override_ = nullptr;
    TPrinterOrientation orientation_ = poPortrait;
    bool printing_ = false;
    bool aborted_ = false;
    int32_t pageNumber_ = 0;
    std::unique_ptr<PrinterCanvas> canvas_;
};

// The application's one printer object.
KS_PLATFORM_EXPORT TPrinter* Printer();

}  // namespace KsPlatform
