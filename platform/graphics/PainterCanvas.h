#pragma once
// Canvases over Qt paint devices: an image, or a painter the caller owns.

#include "KsPlatformExport.h"
#include "graphics/Canvas.h"

#include <memory>

class QImage;
class QPainter;

namespace KsPlatform {

// A canvas that draws into a QImage (not owned). It opens a painter on the image for
// each drawing call only, so the image may be read, copied or resized between calls.
// Pen modes not and xor need a 32-bit RGB image.
class KS_PLATFORM_EXPORT TImageCanvas : public TCanvas {
public:
    explicit TImageCanvas(QImage* image);
    ~TImageCanvas() override;

private:
    std::unique_ptr<TCanvasSurface> surface_;
};

// A canvas that draws through an open QPainter the caller owns (a widget, a PDF
// writer, a printer), in the painter's device pixels.
class KS_PLATFORM_EXPORT TPainterCanvas : public TCanvas {
public:
    explicit TPainterCanvas(QPainter* painter);
    ~TPainterCanvas() override;

private:
    std::unique_ptr<TCanvasSurface> surface_;
};

}  // namespace KsPlatform
