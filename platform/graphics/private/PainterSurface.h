#pragma once
// The QPainter surface of the canvas, for the platform's own canvases (image, paint
// box, PDF sheets).

#include "graphics/Canvas.h"

#include <memory>

class QImage;
class QPainter;

namespace KsPlatform {

enum class TPainterUse {
    Shared,     // the caller paints with it too: each drawing call leaves its state as it was
    Exclusive,  // only the surface paints with it between the caller's own setups: each
                // call sets the state it uses and leaves it set (no save and restore a
                // call, which vector devices such as PDF would write out every time)
};

// Draws through a painter that the caller owns and keeps open.
std::unique_ptr<TCanvasSurface> CreatePainterSurface(QPainter* painter, TPainterUse use = TPainterUse::Shared);
// Draws into an image (not owned), opening a painter for each drawing call only, so
// the image may be read, copied or resized between calls.
std::unique_ptr<TCanvasSurface> CreateImageSurface(QImage* image);

}  // namespace KsPlatform
