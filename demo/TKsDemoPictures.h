#pragma once
// The demonstration's glyphs and illustrations, drawn by its own code on bitmaps.
// Glyphs are 16 x 16 on an olive background, which the speed buttons show as
// transparent (their bottom-left pixel).

#include "graphics/Picture.h"

#include <memory>

namespace KsDemoPictures {

using BitmapPtr = std::unique_ptr<KsPlatform::TBitmap>;

// Token buttons of the bands.
BitmapPtr PageNumberGlyph();
BitmapPtr PageCountGlyph();
BitmapPtr DateGlyph();
BitmapPtr TimeGlyph();
// Alignment buttons.
BitmapPtr AlignLeftGlyph();
BitmapPtr AlignCenterGlyph();
BitmapPtr AlignRightGlyph();
// Zoom buttons.
BitmapPtr ZoomInGlyph();
BitmapPtr ZoomOutGlyph();

// The 125 x 92 design picture of the Pictures and About tabs.
BitmapPtr DesignPicture();
// Print options: collated and uncollated copies, and one, two or four pages a sheet.
BitmapPtr CollatePicture(bool collated);
BitmapPtr SheetsPicture(int pagesPerSheet);
// The drag-box zoom and the right-button panning.
BitmapPtr DragZoomPicture();
BitmapPtr PanningPicture();

}  // namespace KsDemoPictures
