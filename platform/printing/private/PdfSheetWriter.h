#pragma once
// Renders a print job's sheets into a PDF: the sheet writer behind the PDF printer and
// the CUPS queues. Internal to the printer devices.

#include "graphics/Canvas.h"
#include "printing/Printer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>

#include <memory>

class QIODevice;

namespace KsPlatform {

// The printable area a device reports for an orientation, in device pixels of the sheet.
QRect PrintableArea(const TPrinterDevice& device, TPrinterOrientation orientation);

class TPdfSheetWriter {
public:
    // Writes to an open device; pages of paperSize at resolution pixels per inch in the
    // given orientation. The surface draws with its origin at printable.topLeft()
    // (sheet pixels) and is clipped to the printable area, as a printer's is.
    TPdfSheetWriter(QIODevice* output, const QPageSize& paperSize, int resolution,
                    TPrinterOrientation orientation, const QRect& printable, const QString& title);
    ~TPdfSheetWriter();

    TPdfSheetWriter(const TPdfSheetWriter&) = delete;
    TPdfSheetWriter& operator=(const TPdfSheetWriter&) = delete;

    TCanvasSurface* Surface() const { return surface_.get(); }
    void NewSheet();
    // Ends the document: everything drawn is written to the output device.
    void Finish();

private:
    void PrepareSheet();

    QPdfWriter writer_;
    QPainter painter_;
    QRect printable_;
    std::unique_ptr<TCanvasSurface> surface_;
};

}  // namespace KsPlatform
