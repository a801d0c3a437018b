/*
 * Gives each canvas a surface of its own over the caller's image or painter and hands TCanvas a
 * bare pointer to it.
 */
#include "graphics/PainterCanvas.h"

#include "graphics/private/PainterSurface.h"

namespace KsPlatform {

TImageCanvas::TImageCanvas(QImage* image) : surface_(CreateImageSurface(image)) { SetSurface(surface_.get()); }

TImageCanvas::~TImageCanvas() = default;

TPainterCanvas::TPainterCanvas(QPainter* painter) : surface_(CreatePainterSurface(painter))
{
    SetSurface(surface_.get());
}

TPainterCanvas::~TPainterCanvas() = default;

}  // namespace KsPlatform
