#pragma once
// The canvas: one drawing model over several surfaces.
//
// Conventions (those of the classic desktop graphics interface):
// - Rectangle/Ellipse take two opposite corners in any order and cover the half-open
//   box left..right-1, top..bottom-1; outline in the pen, inside in the brush.
// - LineTo draws from the current position, its end point not painted.
// - TextOut(x, y) puts the top-left of the text cell (ascent + descent) at (x, y);
//   a solid brush paints the cell, any other brush style leaves it transparent.
// - Arc/Pie/Chord run counter-clockwise (as seen on screen) from the start radial to
//   the end radial; equal radials give the whole ellipse.
// - A stroke is never thinner than one device pixel.

#include "KsPlatformExport.h"
#include "base/Classes.h"
#include "graphics/Graphics.h"
#include "graphics/TextFormat.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace KsPlatform {

class TGraphic;
class TMetafile;
class TCanvas;

enum class TArcKind : uint8_t { Arc, Pie, Chord };

// The narrow interface of a drawing surface. Coordinates are device pixels of the
// surface; every call carries the state it needs, so a surface keeps no state.
class KS_PLATFORM_EXPORT TCanvasSurface {
public:
    virtual ~TCanvasSurface() = default;

    virtual void Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush) = 0;
    virtual void Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush) = 0;
    virtual void Line(TPoint from, TPoint to, const TPenData& pen) = 0;
    virtual void ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end,
                          const TPenData& pen, const TBrushData& brush) = 0;
    virtual void Text(TPoint origin, const QString& text, const TFontData& font,
                      const TBrushData& brush) = 0;
    // Returns the height of the laid-out text; with DT_CALCRECT draws nothing and
    // widens/lowers rect to what the text needs.
    virtual int32_t FormattedText(const QString& text, TRect& rect, unsigned flags,
                                  const TFontData& font, const TBrushData& brush) = 0;
    // Formatted text already laid out (a picture's text played at some scale): each
    // line drawn where it lies, with its pieces and underlines, clipped to the box
    // unless DT_NOCLIP. The font is the one to draw with at this scale.
    virtual void TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush) = 0;
    virtual void StretchImage(const TRect& dest, const QImage& image) = 0;
    // Plays a metafile's records stretched from its frame onto dest. Surfaces that
    // paint play it record by record; the recording surface keeps the placement.
    virtual void PlayMetafile(const TRect& dest, const TMetafile& metafile);
    // The part of the surface that drawing can still change (a clipped paint), in the
    // surface's coordinates: a picture played here skips records that lie outside it.
    // False when no such bound is known.
    virtual bool VisibleBounds(TRect& area) const;
};

// A canvas owns its pen, brush and font and a current position and draws on a surface.
class KS_PLATFORM_EXPORT TCanvas {
public:
    TCanvas();  // no surface: measures but draws nothing
    explicit TCanvas(TCanvasSurface* surface);  // surface not owned
    virtual ~TCanvas();

    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen* Pen() const { return pen_.get(); }
    TBrush* Brush() const { return brush_.get(); }
    TFont* Font() const { return font_.get(); }
    void SetPen(const TPen* pen);      // copies
    void SetBrush(const TBrush* brush);
    void SetFont(const TFont* font);

    TPoint PenPos() const;
    void SetPenPos(TPoint p);

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);  // brush only, no outline
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);

    void TextOut(int32_t x, int32_t y, const QString& text);
    int32_t TextWidth(const QString& text) const;
    int32_t TextHeight(const QString& text) const;
    QSize TextExtent(const QString& text) const;
    int32_t DrawText(const QString& text, TRect& rect, unsigned flags);
    // The lines DrawText lays out for rect and flags in the canvas font, exactly as a
    // surface would draw them (DT_CALCRECT is ignored); nothing is drawn.
    TTextLines LayoutText(const QString& text, const TRect& rect, unsigned flags) const;

    // Bitmaps at their own size / stretched; metafiles at their frame size / stretched.
    // Other graphics (and empty ones) draw nothing.
    void Draw(int32_t x, int32_t y, const TGraphic* graphic);
    void StretchDraw(const TRect& rect, const TGraphic* graphic);

    TCanvasSurface* Surface() const { return surface_; }

protected:
    void SetSurface(TCanvasSurface* surface) { surface_ = surface; }

private:
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    // After TextOut the pen stands past the text; the text is measured when the
    // position is next needed, since most callers never ask and measuring costs a
    // text layout.
    struct TPendingAdvance {
        QString Text;
        TFontData Font;
    };
    mutable TPoint penPos_;
    mutable std::optional<TPendingAdvance> pendingAdvance_;
    TCanvasSurface* surface_ = nullptr;
};

}  // namespace KsPlatform
