/*
 * Draws a print job through one QPainter on a QPdfWriter. Construction starts the document and
 * readies the first page, each new sheet adds a page and readies it the same way, and finishing
 * ends the painter, which completes the PDF. The surface draws through that painter without owning
 * it, so it is released before the painter ends.
 */
#include "printing/private/PdfSheetWriter.h"

#include "graphics/private/PainterSurface.h"

#include "base/SysUtils.h"

namespace KsPlatform {

TPdfSheetWriter::TPdfSheetWriter(QIODevice* output, const QPageSize& paperSize, int resolution,
                                 TPrinterOrientation orientation, const QRect& printable,
                                 const QString& title)
    : writer_(output), printable_(printable)
{
    writer_.setCreator(QStringLiteral("KsPreview"));
    writer_.setTitle(title);
    writer_.setResolution(resolution);
    // The whole sheet is the PDF page; the printer's unprintable border is the clip.
    writer_.setPageLayout(QPageLayout(paperSize,
                                      orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(&writer_)) throw EPrinter(QStringLiteral("The document \"%1\" cannot be started").arg(title));
    // The sheet's painter is the surface's alone: its origin and clip are set per sheet.
    surface_ = CreatePainterSurface(&painter_, TPainterUse::Exclusive);
    PrepareSheet();
}

TPdfSheetWriter::~TPdfSheetWriter()
{
    // Covers a job dropped before Finish; the result of end() is ignored because a destructor must
    // not throw.
    surface_.reset();
    if (painter_.isActive()) painter_.end();
}

void TPdfSheetWriter::PrepareSheet()
{
    // The reset keeps the offset from adding up sheet after sheet. The clip is set after the
    // translation, so its rectangle starts at 0,0.
    painter_.resetTransform();
    painter_.translate(printable_.topLeft());
    painter_.setClipRect(QRect(QPoint(0, 0), printable_.size()));
}

void TPdfSheetWriter::NewSheet()
{
    if (!writer_.newPage()) throw EPrinter(QStringLiteral("A new page cannot be started"));
    PrepareSheet();
}

void TPdfSheetWriter::Finish()
{
    surface_.reset();
    if (painter_.isActive() && !painter_.end()) throw EPrinter(QStringLiteral("The document cannot be completed"));
}

QRect PrintableArea(const TPrinterDevice& device, TPrinterOrientation orientation)
{
    return QRect(device.DeviceCaps(PHYSICALOFFSETX, orientation), device.DeviceCaps(PHYSICALOFFSETY, orientation),
                 device.DeviceCaps(HORZRES, orientation), device.DeviceCaps(VERTRES, orientation));
}

}  // namespace KsPlatform
