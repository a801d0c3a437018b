#pragma once
// A surface that puts what is drawn on paper: it hands each call on to another surface
// with the system colours resolved to their classic values (ClassicSystemColor), so
// that a printed sheet does not depend on the desktop's palette.

#include "graphics/Canvas.h"

namespace KsPlatform {

class TPaperSurface final : public TCanvasSurface {
public:
    // The surface drawn on; none draws nothing.
    void SetTarget(TCanvasSurface* target) { target_ = target; }
    TCanvasSurface* Target() const { return target_; }

    void Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush) override;
    void Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush) override;
    void Line(TPoint from, TPoint to, const TPenData& pen) override;
    void ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end, const TPenData& pen,
                  const TBrushData& brush) override;
    void Text(TPoint origin, const QString& text, const TFontData& font, const TBrushData& brush) override;
    int32_t FormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                          const TBrushData& brush) override;
    void TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush) override;
    void StretchImage(const TRect& dest, const QImage& image) override;
    // A picture goes on as it is: its playback resolves its colours as on paper.
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override;
    bool VisibleBounds(TRect& area) const override;

private:
    TCanvasSurface* target_ = nullptr;
};

}  // namespace KsPlatform
