// Playing a metafile: its frame stretched onto a destination rectangle.

#include "graphics/Metafile.h"

#include "base/SysUtils.h"

#include <atomic>
#include <cstdlib>

namespace KsPlatform {

namespace {

// The mapping of the frame (0, 0, w, h) onto dest, in extended precision with halves
// going to the even neighbour. The products are exact in 80 bits; only the division
// rounds before the final rounding to whole pixels.
class FrameMap {
public:
    FrameMap(int32_t frameWidth, int32_t frameHeight, const TRect& dest)
        : fw_(frameWidth), fh_(frameHeight), dest_(dest)
    {
    }

    int32_t X(int32_t x) const { return dest_.Left + RoundToInt32(Extended(x) * dest_.Width() / fw_); }
    int32_t Y(int32_t y) const { return dest_.Top + RoundToInt32(Extended(y) * dest_.Height() / fh_); }
    TPoint Map(TPoint p) const { return TPoint{X(p.X), Y(p.Y)}; }
    TRect Map(const TRect& r) const { return TRect{X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }

    // Pen widths follow the horizontal factor; a stroke never gets thinner than one
    // pixel, however far the picture is scaled down.
    TPenData Map(const TPenData& pen) const
    {
        TPenData out = pen;
        const int32_t w = RoundToInt32(Extended(pen.Width) * std::abs(int64_t(dest_.Width())) / fw_);
        out.Width = w < 1 ? 1 : w;
        return out;
    }

    // Font heights follow the vertical factor and keep their sign (character height or
    // cell height); a scaled height never collapses to zero, which would mean "the
    // default size" to a surface.
    TFontData Map(const TFontData& font) const
    {
        TFontData out = font;
        if (font.Height == 0) return out;
        const int32_t h = RoundToInt32(Extended(font.Height) * std::abs(int64_t(dest_.Height())) / fh_);
        if (font.Height < 0)
            out.Height = h > -1 ? -1 : h;
        else
            out.Height = h < 1 ? 1 : h;
        return out;
    }

private:
    int32_t fw_;
    int32_t fh_;
    TRect dest_;
};

// Plays run, for tests that must see that nothing was played.
std::atomic<uint64_t> playbacks{0};

}  // namespace

uint64_t TMetafile::Playbacks() { return playbacks.load(); }

// Surfaces that paint play a placed metafile record by record.
void TCanvasSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile) { metafile.Play(*this, dest); }

void TMetafile::DrawOn(TCanvasSurface& surface, const TRect& dest) const { surface.PlayMetafile(dest, *this); }

void TMetafile::Play(TCanvasSurface& surface, const TRect& dest) const
{
    ++playbacks;
    if (width_ <= 0 || height_ <= 0) return;
    const FrameMap map(width_, height_, dest);

    for (const TMetaRecord& r : records_) {
        switch (r.Kind) {
        case TMetaRecordKind::Rectangle:
            surface.Rectangle(map.Map(r.Box), map.Map(r.Pen), r.Brush);
            break;
        case TMetaRecordKind::Ellipse:
            surface.Ellipse(map.Map(r.Box), map.Map(r.Pen), r.Brush);
            break;
        case TMetaRecordKind::Line:
            surface.Line(map.Map(r.P1), map.Map(r.P2), map.Map(r.Pen));
            break;
        case TMetaRecordKind::Arc:
            surface.ArcShape(TArcKind::Arc, map.Map(r.Box), map.Map(r.P1), map.Map(r.P2), map.Map(r.Pen), r.Brush);
            break;
        case TMetaRecordKind::Pie:
            surface.ArcShape(TArcKind::Pie, map.Map(r.Box), map.Map(r.P1), map.Map(r.P2), map.Map(r.Pen), r.Brush);
            break;
        case TMetaRecordKind::Chord:
            surface.ArcShape(TArcKind::Chord, map.Map(r.Box), map.Map(r.P1), map.Map(r.P2), map.Map(r.Pen), r.Brush);
            break;
        case TMetaRecordKind::Text:
            surface.Text(map.Map(r.P1), r.Text, map.Map(r.Font), r.Brush);
            break;
        case TMetaRecordKind::FormattedText: {
            TRect box = map.Map(r.Box);
            surface.FormattedText(r.Text, box, r.Flags & ~DT_CALCRECT, map.Map(r.Font), r.Brush);
            break;
        }
        case TMetaRecordKind::Image:
            surface.StretchImage(map.Map(r.Box), r.Image);
            break;
        case TMetaRecordKind::Metafile:
            if (r.Nested) surface.PlayMetafile(map.Map(r.Box), *r.Nested);
            break;
        }
    }
}

}  // namespace KsPlatform
