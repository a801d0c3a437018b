#pragma once
// The QPainter surface of the canvas, for the platform's own canvases (image, paint
// box, PDF sheets).

#include "graphics/Canvas.h"

#include <memory>

class QImage;
class QPainter;

namespace KsPlatform {

// Draws through a painter that the caller owns and keeps open.
std::unique_ptr<TCanvasSurface> CreatePainterSurface(QPainter* painter);
// Draws into an image (not owned), opening a painter for each drawing call only, so
// the image may be read, copied or resized between calls.
std::unique_ptr<TCanvasSurface> CreateImageSurface(QImage* image);

}  // namespace KsPlatform
