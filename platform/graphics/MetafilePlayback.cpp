// Playing a metafile: its frame stretched onto a destination rectangle.

#include "graphics/Metafile.h"

#include "base/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace KsPlatform {

namespace {

// Played coordinates are kept within +-2^29 device pixels: far beyond any device (a
// device clips anyway), with room left for the sums a surface forms in 32 bits. A
// record that the picture accepted therefore plays at any scale without an error.
constexpr Extended kDeviceLimit = Extended(int32_t(1) << 29);

int32_t Saturated(Extended v)
{
    if (!(v > -kDeviceLimit)) return -(int32_t(1) << 29);
    if (!(v < kDeviceLimit)) return int32_t(1) << 29;
    return RoundToInt32(v);
}

// The mapping of the frame (0, 0, w, h) onto dest, in extended precision with halves
// going to the even neighbour. The products are exact in 80 bits; only the division
// rounds before the final rounding to whole pixels.
class FrameMap {
public:
    FrameMap(int32_t frameWidth, int32_t frameHeight, const TRect& dest)
        : fw_(frameWidth), fh_(frameHeight), left_(dest.Left), top_(dest.Top),
          width_(Extended(int64_t(dest.Right) - dest.Left)), height_(Extended(int64_t(dest.Bottom) - dest.Top))
    {
    }

    Extended ExactX(int32_t x) const { return left_ + Extended(x) * width_ / fw_; }
    Extended ExactY(int32_t y) const { return top_ + Extended(y) * height_ / fh_; }
    int32_t X(int32_t x) const { return Saturated(left_ + RoundWithin(Extended(x) * width_ / fw_)); }
    int32_t Y(int32_t y) const { return Saturated(top_ + RoundWithin(Extended(y) * height_ / fh_)); }
    TPoint Map(TPoint p) const { return TPoint{X(p.X), Y(p.Y)}; }
    TRect Map(const TRect& r) const { return TRect{X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }

    // A line's end points. Where one would leave the device range, the segment is cut
    // at the range's edge, so the part that can be seen keeps its direction. False when
    // nothing of the line is within the range.
    bool MapLine(TPoint from, TPoint to, TPoint& a, TPoint& b) const
    {
        Extended x0 = ExactX(from.X), y0 = ExactY(from.Y), x1 = ExactX(to.X), y1 = ExactY(to.Y);
        const auto inside = [](Extended v) { return v > -kDeviceLimit && v < kDeviceLimit; };
        if (inside(x0) && inside(y0) && inside(x1) && inside(y1)) {
            a = Map(from);
            b = Map(to);
            return true;
        }
        {
            // Liang-Barsky against the square of the device range.
            const Extended dx = x1 - x0, dy = y1 - y0;
            Extended t0 = 0, t1 = 1;
            const Extended p[4] = {-dx, dx, -dy, dy};
            const Extended q[4] = {x0 + kDeviceLimit, kDeviceLimit - x0, y0 + kDeviceLimit, kDeviceLimit - y0};
            for (int i = 0; i < 4; ++i) {
                if (p[i] == 0) {
                    if (q[i] < 0) return false;
                    continue;
                }
                const Extended t = q[i] / p[i];
                if (p[i] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
            }
            if (t0 > t1) return false;
            const Extended nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
            x1 = x0 + t1 * dx;
            y1 = y0 + t1 * dy;
            x0 = nx0;
            y0 = ny0;
        }
        a = TPoint{Saturated(x0), Saturated(y0)};
        b = TPoint{Saturated(x1), Saturated(y1)};
        return true;
    }

    // A radial point of an arc: only its direction from the box's centre counts, so a
    // point beyond the device range is moved towards the centre along its radial.
    TPoint MapRadial(TPoint p, const TRect& box) const
    {
        const Extended cx = (ExactX(box.Left) + ExactX(box.Right)) / 2;
        const Extended cy = (ExactY(box.Top) + ExactY(box.Bottom)) / 2;
        const Extended x = ExactX(p.X), y = ExactY(p.Y);
        const Extended reach = std::max(std::abs(x - cx), std::abs(y - cy));
        const Extended room = kDeviceLimit / 2;
        if (!(reach > room && std::abs(cx) < room && std::abs(cy) < room)) return Map(p);
        return TPoint{Saturated(cx + (x - cx) * (room / reach)), Saturated(cy + (y - cy) * (room / reach))};
    }

    // Pen widths follow the horizontal factor; a stroke never gets thinner than one
    // pixel, however far the picture is scaled down.
    TPenData Map(const TPenData& pen) const
    {
        TPenData out = pen;
        const int32_t w = Saturated(Extended(pen.Width) * std::abs(width_) / fw_);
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
        const int32_t h = Saturated(Extended(font.Height) * std::abs(height_) / fh_);
        if (font.Height < 0)
            out.Height = h > -1 ? -1 : h;
        else
            out.Height = h < 1 ? 1 : h;
        return out;
    }

    // Laid-out text: every line, piece and underline moved and scaled; an underline
    // stays at least one pixel thick.
    TTextLines Map(const TTextLines& text) const
    {
        TTextLines out;
        out.Box = Map(text.Box);
        out.Flags = text.Flags;
        out.Source = text.Source;
        out.Lines.reserve(text.Lines.size());
        for (const TTextLines::Line& line : text.Lines) {
            TTextLines::Line& mapped = out.Lines.emplace_back();
            mapped.Cell = Map(line.Cell);
            mapped.Baseline = Y(line.Baseline);
            mapped.Runs.reserve(line.Runs.size());
            for (const TTextLines::Run& run : line.Runs) mapped.Runs.push_back({X(run.X), run.Text});
            for (const TRect& u : line.Underlines) {
                TRect r = Map(u);
                if (r.Bottom <= r.Top) r.Bottom = r.Top + 1;
                mapped.Underlines.push_back(r);
            }
        }
        return out;
    }

private:
    // Rounds an offset, saturating it first so that the sum with the corner cannot
    // leave 64 bits of meaning.
    static Extended RoundWithin(Extended v)
    {
        if (!(v > -2 * kDeviceLimit)) return -2 * kDeviceLimit;
        if (!(v < 2 * kDeviceLimit)) return 2 * kDeviceLimit;
        return Extended(RoundToInt32(v));
    }

    int32_t fw_;
    int32_t fh_;
    Extended left_;
    Extended top_;
    Extended width_;
    Extended height_;
};

// Whether a played record can reach the visible area: the record's bounds on the
// surface, grown by what its drawing may spill (pen bands, glyph overhangs).
class Reach {
public:
    explicit Reach(const TCanvasSurface& surface) : bounded_(surface.VisibleBounds(area_)) {}

    bool Box(const TRect& r, int64_t spill) const
    {
        return Span(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom), spill);
    }
    bool Shape(const TRect& r, const TPenData& pen) const { return Box(r, int64_t(pen.Width) + 2); }
    // A line of text from its cell's top-left: no glyph is wider than a few ems, none
    // reaches further above or below the cell than an em.
    bool Text(TPoint origin, const QString& text, const TFontData& font) const
    {
        if (!bounded_) return true;
        const int64_t em = std::abs(int64_t(font.Height));
        if (em == 0) return true;  // the default size: not known here
        const int64_t wide = (int64_t(text.size()) + 2) * 16 * em;
        return Span(int64_t(origin.X) - 4 * em, int64_t(origin.Y) - 2 * em, int64_t(origin.X) + wide,
                    int64_t(origin.Y) + 4 * em, 2);
    }
    bool Lines(const TTextLines& text, const TFontData& font) const
    {
        if (!bounded_) return true;
        const int64_t em = std::abs(int64_t(font.Height));
        if (!(text.Flags & DT_NOCLIP)) return Box(text.Box, 2);
        if (em == 0) return true;
        for (const TTextLines::Line& line : text.Lines)
            if (Box(line.Cell, 4 * em + 2)) return true;
        return false;
    }

private:
    bool Span(int64_t l, int64_t t, int64_t r, int64_t b, int64_t spill) const
    {
        if (!bounded_) return true;
        return r + spill >= area_.Left && l - spill < area_.Right && b + spill >= area_.Top && t - spill < area_.Bottom;
    }

    TRect area_;
    bool bounded_;
};

// Plays run, for tests that must see that nothing was played.
std::atomic<uint64_t> playbacks{0};

}  // namespace

uint64_t TMetafile::Playbacks() { return playbacks.load(); }

// Surfaces that paint play a placed metafile record by record.
void TCanvasSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile) { metafile.Play(*this, dest); }

bool TCanvasSurface::VisibleBounds(TRect&) const { return false; }

void TMetafile::DrawOn(TCanvasSurface& surface, const TRect& dest) const { surface.PlayMetafile(dest, *this); }

void TMetafile::Play(TCanvasSurface& surface, const TRect& dest) const
{
    ++playbacks;
    if (width_ <= 0 || height_ <= 0) return;
    const FrameMap map(width_, height_, dest);
    // A picture is a page: its system colours are played as on paper, whatever the
    // surface and the desktop's palette. Records are independent of each other (each
    // carries its state), so one that cannot reach the visible area is skipped whole.
    const Reach reach(surface);

    for (const TMetaRecord& r : records_) {
        switch (r.Kind) {
        case TMetaRecordKind::Rectangle:
        case TMetaRecordKind::Ellipse: {
            const TRect box = map.Map(r.Box);
            const TPenData pen = OnPaper(map.Map(r.Pen));
            if (!reach.Shape(box, pen)) break;
            if (r.Kind == TMetaRecordKind::Rectangle)
                surface.Rectangle(box, pen, OnPaper(r.Brush));
            else
                surface.Ellipse(box, pen, OnPaper(r.Brush));
            break;
        }
        case TMetaRecordKind::Line: {
            TPoint a, b;
            if (!map.MapLine(r.P1, r.P2, a, b)) break;
            const TPenData pen = OnPaper(map.Map(r.Pen));
            if (reach.Shape(TRect{a.X, a.Y, b.X, b.Y}, pen)) surface.Line(a, b, pen);
            break;
        }
        case TMetaRecordKind::Arc:
        case TMetaRecordKind::Pie:
        case TMetaRecordKind::Chord: {
            const TArcKind kind = r.Kind == TMetaRecordKind::Arc ? TArcKind::Arc
                                  : r.Kind == TMetaRecordKind::Pie ? TArcKind::Pie
                                                                   : TArcKind::Chord;
            const TRect box = map.Map(r.Box);
            const TPenData pen = OnPaper(map.Map(r.Pen));
            if (!reach.Shape(box, pen)) break;
            surface.ArcShape(kind, box, map.MapRadial(r.P1, r.Box), map.MapRadial(r.P2, r.Box), pen, OnPaper(r.Brush));
            break;
        }
        case TMetaRecordKind::Text: {
            const TPoint origin = map.Map(r.P1);
            const TFontData font = OnPaper(map.Map(r.Font));
            if (reach.Text(origin, r.Text, font)) surface.Text(origin, r.Text, font, OnPaper(r.Brush));
            break;
        }
        case TMetaRecordKind::FormattedText: {
            const TFontData font = OnPaper(map.Map(r.Font));
            if (r.Lines) {
                if (!(r.Lines->Flags & DT_NOCLIP) && !reach.Box(map.Map(r.Lines->Box), 2)) break;
                const TTextLines lines = map.Map(*r.Lines);
                if (reach.Lines(lines, font)) surface.TextLines(lines, font, OnPaper(r.Brush));
                break;
            }
            TRect box = map.Map(r.Box);
            if ((r.Flags & DT_NOCLIP) || reach.Box(box, 2))
                surface.FormattedText(r.Text, box, r.Flags & ~DT_CALCRECT, font, OnPaper(r.Brush));
            break;
        }
        case TMetaRecordKind::Image: {
            const TRect box = map.Map(r.Box);
            if (reach.Box(box, 2)) surface.StretchImage(box, r.Image);
            break;
        }
        case TMetaRecordKind::Metafile:
            if (r.Nested) surface.PlayMetafile(map.Map(r.Box), *r.Nested);
            break;
        }
    }
}

}  // namespace KsPlatform
