// The QPainter surface of the canvas.
//
// Geometry rules (antialiasing off, integer device coordinates):
// - On raster devices (QImage, widget backing stores) thin outlines and lines are
//   rasterised here pixel by pixel (Bresenham, end point excluded), so that the
//   classic half-open rules hold exactly and every pixel is touched once per
//   primitive (pen modes not and xor are reversible). Other devices (PDF, printers)
//   get the same shapes as vector geometry.
// - Rectangle(l, t, r, b) covers l..r-1 x t..b-1 with a one-pixel pen. A pen of width
//   w > 1 is a band w pixels thick centred on that one-pixel outline: (w-1)/2 pixels
//   outside it and the rest inside (psInsideFrame: all inside).
// - Dash styles (dash 18-6, dot 3-3, dash-dot 9-6-3-6, dash-dot-dot 9-3-3-3-3-3 pixels)
//   are one pixel wide; a styled pen wider than one pixel draws solid. The gaps of a
//   styled outline (rectangle, ellipse, arcs) are painted in the brush colour when the
//   brush is solid and left untouched otherwise; the gaps of a line are always left
//   untouched (a line carries no brush).
// - A wide line is a band w pixels across the one-pixel line, from the start pixel
//   through the pixel before the end point (flat caps).
// - Ellipses and arcs are polygons through the pixel centres of the inscribed ellipse
//   (box l..r-1, t..b-1); on vector devices a whole ellipse is that ellipse drawn as
//   curves; arcs run counter-clockwise on screen from the start radial
//   to the end radial, equal radials giving the whole ellipse.
// - Brush fills and pen strokes both honour the pen mode. With not/xor and a one-pixel
//   outline the fill of an ellipse, pie or chord leaves the outline pixels to the pen;
//   with a wider pen the fill and the stroke may overlap there.
// - Text: the cell's top-left at the origin, baseline at origin.y + ascent; a solid
//   brush fills the cell, other brushes leave it transparent; pen mode is ignored.
// - Hatch brushes repeat every 8 pixels; on high-resolution devices they are drawn as
//   lines with the spacing and thickness they have at 96 pixels per inch.
// - Images: nearest pixel when enlarging, smooth when reducing; a reversed destination
//   mirrors the picture.

#include "graphics/private/PainterSurface.h"

#include "graphics/Metafile.h"
#include "graphics/private/PainterGeometry.h"
#include "graphics/private/TextLayout.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace KsPlatform {

using namespace KsPaint;

namespace {

// ---- Painter access -----------------------------------------------------------------------
// Gives a painter prepared for one drawing call: the caller's (state saved and
// restored), a painter the surface has to itself (every call sets what it uses, so
// only a clip of its own is saved and restored), or one opened on the image for the
// duration of the call.
class TPaintScope {
public:
    TPaintScope(QPainter* external, bool exclusive, QImage* image)
    {
        if (external) {
            if (!external->isActive()) return;
            painter_ = external;
            if (!exclusive) {
                painter_->save();
                saved_ = true;
            }
        } else if (image && !image->isNull()) {
            own_.emplace();
            if (!own_->begin(image)) {
                own_.reset();
                return;
            }
            painter_ = &*own_;
        } else {
            return;
        }
        // Only what differs is set: a vector device writes out the state that a
        // setting marks as changed, even when it is the same again.
        const QPainter::RenderHints hints = painter_->renderHints();
        if (hints & (QPainter::Antialiasing | QPainter::SmoothPixmapTransform))
            painter_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        if (!(hints & QPainter::TextAntialiasing)) painter_->setRenderHint(QPainter::TextAntialiasing, true);
        SetPenMode(*painter_, pmCopy);
        if (painter_->backgroundMode() != Qt::TransparentMode) painter_->setBackgroundMode(Qt::TransparentMode);
        if (painter_->brushOrigin() != QPointF(0, 0)) painter_->setBrushOrigin(0, 0);
        // Every call sets the pen and brush it draws with; a painter of the surface's
        // own keeps the last ones, so a run of strokes in one pen sets it once (a
        // vector device writes each change out).
        if (!exclusive || !external) {
            painter_->setPen(Qt::NoPen);
            painter_->setBrush(Qt::NoBrush);
        }

        const QTransform& t = painter_->worldTransform();
        pixelExact_ = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster &&
                      t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                      t.dy() == std::floor(t.dy());
    }
    ~TPaintScope()
    {
        if (saved_)
            painter_->restore();
        else if (own_)
            own_->end();
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

    explicit operator bool() const { return painter_ != nullptr; }
    QPainter* operator->() const { return painter_; }
    QPainter& operator*() const { return *painter_; }
    bool PixelExact() const { return pixelExact_; }
    // Device pixels per pixel at 96 pixels per inch; 1 on raster devices.
    qreal HatchScale() const
    {
        if (pixelExact_ || !painter_->device()) return 1;
        return std::max<qreal>(1, painter_->device()->logicalDpiX() / 96.0);
    }
    // Narrows the clip for the rest of the call; the clip before it comes back at the end.
    void ClipTo(const QRect& box)
    {
        if (!saved_) {
            painter_->save();
            saved_ = true;
        }
        painter_->setClipRect(box, Qt::IntersectClip);
    }
    // Fills a shape with a brush (see FillShape).
    void Fill(const QPainterPath& shape, const TBrushData& brush) const;
    void Fill(const QRect& box, const TBrushData& brush) const;

private:
    QPainter* painter_ = nullptr;
    std::optional<QPainter> own_;
    bool saved_ = false;
    bool pixelExact_ = false;
};

// Hatches drawn as lines where Qt's 8-pixel patterns would be too fine to see.
void TPaintScope::Fill(const QPainterPath& shape, const TBrushData& brush) const
{
    const std::optional<QBrush> qbrush = ToQBrush(brush);
    if (!qbrush) return;
    if (IsHatch(brush) && HatchScale() >= 2)
        DrawHatch(*painter_, shape, brush, HatchScale());
    else
        painter_->fillPath(shape, *qbrush);
}

void TPaintScope::Fill(const QRect& box, const TBrushData& brush) const
{
    const std::optional<QBrush> qbrush = ToQBrush(brush);
    if (!qbrush) return;
    if (IsHatch(brush) && HatchScale() >= 2) {
        QPainterPath shape;
        shape.addRect(box);
        DrawHatch(*painter_, shape, brush, HatchScale());
    } else {
        painter_->fillRect(box, *qbrush);
    }
}

// Text takes only the colour of the pen. On a vector device the pen keeps its width
// and caps, so that text between strokes of one colour changes nothing the device writes.
void SetTextPen(TPaintScope& p, const QColor& colour)
{
    if (p.PixelExact() || p->pen().style() != Qt::SolidLine) {
        p->setPen(colour);
        return;
    }
    if (p->pen().color() == colour && p->pen().brush().style() == Qt::SolidPattern) return;
    QPen pen = p->pen();
    pen.setColor(colour);
    p->setPen(pen);
}

// Whether everything a layout paints lies inside its box: the glyphs' ink (with a pixel
// to spare), the underlines and, with a solid brush, the line cells. A vector device then
// needs no clip of the call's own, which it would write out with the whole drawing state
// twice (to set it and to take it back).
bool InsideBox(const TTextLines& text, const KsText::TTextMetrics& metrics, const TBrushData& brush)
{
    const QRectF box(ToQRect(text.Box));
    if (box.isEmpty()) return false;
    const QFontMetricsF ink(metrics.Font());
    for (const TTextLines::Line& line : text.Lines) {
        if (brush.Style == bsSolid && line.Cell.Width() > 0 && !box.contains(QRectF(ToQRect(line.Cell))))
            return false;
        for (const TRect& u : line.Underlines)
            if (!box.contains(QRectF(ToQRect(u)))) return false;
        for (const TTextLines::Run& run : line.Runs) {
            if (run.Text.isEmpty()) continue;
            const QRectF glyphs = ink.tightBoundingRect(run.Text).translated(run.X, line.Baseline).adjusted(-1, -1, 1, 1);
            if (!box.contains(glyphs)) return false;
        }
    }
    return true;
}

// ---- Curves --------------------------------------------------------------------------------
// Where a curve is drawn as it is: the visible area grown by what a stroke of the pen
// spills past its line (half its width, twice that at a mitred corner) and by a wide
// band beyond. Only a curve reaching past that is cut, at the band's far edge: every
// edge shorter than the band that crosses the visible area is drawn exactly as it
// stands (a cut moves an edge by a rounding error, which can turn a pixel on its edge),
// so a curve's pixels do not depend on the clip it is painted under.
QRectF CurveReach(const QPainter& p, const TPenData& pen)
{
    constexpr int64_t kBand = int64_t(1) << 14;
    const int64_t margin = std::min<int64_t>(2 * int64_t(StrokeWidth(pen)) + kBand, int64_t(1) << 29);
    return QRectF(VisibleArea(p, int(margin)));
}

bool WithinReach(const QPainter& p, const QRectF& bounds, const TPenData& pen)
{
    // Compared edge by edge: a flat shape's bounds are an empty rectangle, which
    // QRectF::contains never holds.
    const QRectF reach = CurveReach(p, pen);
    return !reach.isEmpty() && bounds.left() >= reach.left() && bounds.right() <= reach.right() &&
           bounds.top() >= reach.top() && bounds.bottom() <= reach.bottom();
}

// A curve that reaches past the device, as its polygon (in Qt coordinates) cut to the
// device: the fill clipped to it and the outline in the pieces that lie on it, each
// dashed in the phase it has along the whole outline. What lands on the device is what
// the whole curve puts there; what it costs is bounded by the device, not by the curve
// (a dash stroker walks every dash of the path it is given).
void DrawCutCurve(TPaintScope& p, const QPolygonF& polygon, bool closed, const TPenData& pen, const TBrushData& brush,
                  bool filled)
{
    const QRectF reach = CurveReach(*p, pen);
    if (reach.isEmpty()) return;
    SetPenMode(*p, pen.Mode);
    if (filled) {
        const QPolygonF inside = ClipPolygon(polygon, reach);
        if (inside.size() >= 3) {
            QPainterPath shape;
            shape.addPolygon(inside);
            shape.closeSubpath();
            p.Fill(shape, brush);
        }
    }
    if (LeavesNoInk(pen, brush)) return;
    std::vector<TPolylinePiece> pieces = CutPolyline(polygon, closed, reach);
    const std::vector<int> pattern = DashPattern(pen);
    const bool solid = pattern.empty();
    // A solid outline runs on through its start: the piece that ends there and the one
    // that starts there are one line, with the corner between them.
    if (solid && closed && pieces.size() >= 2 && pieces.front().Start == 0 &&
        pieces.back().Points.back() == polygon.front()) {
        QPolygonF& last = pieces.back().Points;
        for (qsizetype i = 1; i < pieces.front().Points.size(); ++i) last.append(pieces.front().Points[i]);
        pieces.erase(pieces.begin());
    }
    qreal period = 0;
    for (int v : pattern) period += v;
    QPen qpen = ToVectorPen(pen, !closed || solid ? Qt::FlatCap : Qt::SquareCap);
    if (brush.Style == bsSolid && !solid) {
        p->setBackgroundMode(Qt::OpaqueMode);
        p->setBackground(ToQColor(brush.Color));
    }
    for (const TPolylinePiece& piece : pieces) {
        // Dash lengths and offsets are in pen widths; a styled pen is one pixel wide.
        if (!solid) qpen.setDashOffset(std::fmod(piece.Start, period));
        StrokePolygon(*p, piece.Points, false, qpen, StrokeWidth(pen));
    }
}

// Fills and outlines a shape on a vector device: the curve as the device's own curves
// or the polygon, closed or (for arcs) open. A polygon reaching past the device is cut
// to it first.
void DrawVectorCurve(TPaintScope& p, const QPainterPath& shape, const QPolygonF* openLine, const TPenData& pen,
                     const TBrushData& brush, bool filled, const QPolygonF* polygon = nullptr)
{
    if (polygon && !WithinReach(*p, polygon->boundingRect(), pen)) {
        DrawCutCurve(p, *polygon, !openLine, pen, brush, filled);
        return;
    }
    SetPenMode(*p, pen.Mode);
    const bool solid = DashPattern(pen).empty();
    if (HasOutline(pen) && solid && !openLine && StrokeWidth(pen) < kWidestQtPen &&
        (!filled || (brush.Style == bsSolid && pen.Mode == pmCopy))) {
        // One path: a solid brush's fill with the outline stroked on top, the same ink
        // as a fill followed by a stroke, in one operator. Caps show only at the ends
        // of open lines and of dashes, so a closed solid outline takes the lines' flat
        // cap and shares their pen.
        SetSolidPen(*p, ToQColor(pen.Color), qreal(StrokeWidth(pen)), Qt::FlatCap);
        if (filled)
            SetSolidBrush(*p, ToQColor(brush.Color));
        else
            p->setBrush(Qt::NoBrush);
        p->drawPath(shape);
        return;
    }
    if (filled) p.Fill(shape, brush);
    if (LeavesNoInk(pen, brush)) return;
    QPen qpen = ToVectorPen(pen, openLine || solid ? Qt::FlatCap : Qt::SquareCap);
    if (brush.Style == bsSolid && !DashPattern(pen).empty()) {
        p->setBackgroundMode(Qt::OpaqueMode);
        p->setBackground(ToQColor(brush.Color));
    }
    if (openLine)
        StrokePolygon(*p, *openLine, false, qpen, StrokeWidth(pen));
    else
        StrokePath(*p, shape, qpen, StrokeWidth(pen));
}

// Fills and outlines a closed (or, for arcs, open) curve given in pixel-centre coordinates.
void DrawCurve(TPaintScope& p, const std::vector<QPointF>& pts, bool closed, bool fill, const TPenData& pen,
               const TBrushData& brush)
{
    const bool filled = fill && brush.Style != bsClear;
    const bool outline = HasOutline(pen);
    const QPolygonF poly = ToQtPolygon(pts);
    QPainterPath shape;
    shape.addPolygon(poly);
    shape.closeSubpath();

    if (p.PixelExact() && outline && StrokeWidth(pen) == 1) {
        const QRect visible = VisibleArea(*p);
        const TPixelPath path = PolylinePixels(Rounded(pts), closed, visible);
        if (filled) {
            // Fill first; in the reversible modes the outline's pixels are left to the pen.
            p->save();
            SetPenMode(*p, pen.Mode);
            if (pen.Mode != pmCopy) {
                QRegion outlineRegion;
                for (const QRect& r : Runs(path.Pixels)) outlineRegion += r;
                const QRect area = poly.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & visible;
                p->setClipRegion(QRegion(area) - outlineRegion, Qt::IntersectClip);
            }
            p.Fill(shape, brush);
            p->restore();
        }
        if (!LeavesNoInk(pen, brush)) PaintPixelPath(*p, path, pen, brush);
        return;
    }

    DrawVectorCurve(p, shape, closed ? nullptr : &poly, pen, brush, filled, &poly);
}

// ---- Rectangle outlines ------------------------------------------------------------------------
// The pixel path of the closed polyline through the corners (l, t), (r, t), (r, b),
// (l, b), with l < r and t < b, clockwise from the top-left, each side without its end, keeping the pixels inside
// clip with their steps along the whole outline: what PolylinePixels gives for those
// corners, written out side by side (no pixel is met twice, so none is looked for),
// and only over the part of each side that the clip holds.
TPixelPath OutlinePixels(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& clip)
{
    const int64_t cl = clip.left(), ct = clip.top(), cr = clip.right(), cb = clip.bottom();
    TPixelPath path;
    const auto add = [&path](int64_t x, int64_t y, int64_t step) {
        path.Pixels.emplace_back(int(x), int(y));
        path.Steps.push_back(step);
    };
    const int64_t w = r - l, h = b - t;
    if (t >= ct && t <= cb)
        for (int64_t x = std::max(l, cl); x <= std::min(r - 1, cr); ++x) add(x, t, x - l);
    if (r >= cl && r <= cr)
        for (int64_t y = std::max(t, ct); y <= std::min(b - 1, cb); ++y) add(r, y, w + (y - t));
    if (b >= ct && b <= cb)
        for (int64_t x = std::min(r, cr); x >= std::max(l + 1, cl); --x) add(x, b, w + h + (r - x));
    if (l >= cl && l <= cr)
        for (int64_t y = std::min(b, cb); y >= std::max(t + 1, ct); --y) add(l, y, 2 * w + h + (b - y));
    return path;
}

// ---- The surface ----------------------------------------------------------------------------
class TPainterSurface final : public TCanvasSurface {
public:
    TPainterSurface(QPainter* painter, bool exclusive) : external_(painter), exclusive_(exclusive) {}
    explicit TPainterSurface(QImage* image) : image_(image) {}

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
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override;
    // The clip of the caller's painter, when it has one (a paint of part of a widget).
    bool VisibleBounds(TRect& area) const override
    {
        if (!external_ || !external_->isActive() || !external_->hasClipping()) return false;
        const QRect r = external_->clipBoundingRect().toAlignedRect();
        area = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return true;
    }

private:
    // Gives the painter the font; a painter of the surface's own keeps it from the last
    // call (setting a font resolves it for the device anew, and text on it looks its
    // glyphs up again).
    void UseFont(TPaintScope& p, const std::shared_ptr<const KsText::TTextMetrics>& metrics)
    {
        if (exclusive_ && external_) {
            if (fontSet_ == metrics) return;
            fontSet_ = metrics;
        }
        p->setFont(metrics->Font());
    }

    QPainter* external_ = nullptr;
    bool exclusive_ = false;
    QImage* image_ = nullptr;
    std::shared_ptr<const KsText::TTextMetrics> fontSet_;
};

void TPainterSurface::Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    const TRect r = Normalized(box);
    if (int64_t(r.Right) - r.Left <= 0 || int64_t(r.Bottom) - r.Top <= 0) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    SetPenMode(*p, pen.Mode);

    // Bands and fills are axis-aligned: cut to what the device shows, they paint the
    // same pixels whatever the rectangle's size and pen width (sums in 64 bits).
    const QRect visible = VisibleArea(*p);
    const auto cut = [&](int64_t l, int64_t t, int64_t rr, int64_t bb) {
        l = std::max<int64_t>(l, visible.left());
        t = std::max<int64_t>(t, visible.top());
        rr = std::min<int64_t>(rr, int64_t(visible.right()) + 1);
        bb = std::min<int64_t>(bb, int64_t(visible.bottom()) + 1);
        if (rr <= l || bb <= t) return QRect();
        return QRect(int(l), int(t), int(rr - l), int(bb - t));
    };
    if (!HasOutline(pen)) {
        const QRect fill = cut(r.Left, r.Top, r.Right, r.Bottom);
        if (!fill.isEmpty()) p.Fill(fill, brush);
        return;
    }
    const std::vector<int> pattern = DashPattern(pen);
    const int64_t w = StrokeWidth(pen);
    const int64_t out = (pen.Style == psInsideFrame || w == 1) ? 0 : (w - 1) / 2;
    // The outer box (half-open) and the inner one the brush fills.
    const int64_t ol = r.Left - out, ot = r.Top - out, orr = r.Right + out, ob = r.Bottom + out;
    const int64_t il = ol + w, it = ot + w, ir = orr - w, ib = ob - w;
    const bool hasInner = ir > il && ib > it;
    const QColor colour = ToQColor(pen.Color);
    if (pattern.empty() && hasInner && !p.PixelExact() && w < kWidestQtPen &&
        visible.contains(QRect(QPoint(int(ol), int(ot)), QPoint(int(orr - 1), int(ob - 1))))) {
        // The band as one stroke down its middle with mitred corners: one outline for a
        // vector device instead of four fills. A solid brush goes into the same path
        // (filled up to the middle of the band, which the stroke then covers), so the
        // paper gets the inner box in the brush and the band in the pen in one operator.
        const bool oneFill = brush.Style == bsSolid && pen.Mode == pmCopy;
        if (!oneFill) p.Fill(QRect(int(il), int(it), int(ir - il), int(ib - it)), brush);
        // Flat caps as on lines (a closed outline has no ends), so both share one pen.
        SetSolidPen(*p, colour, qreal(w), Qt::FlatCap);
        if (oneFill)
            SetSolidBrush(*p, ToQColor(brush.Color));
        else
            p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(QPointF(qreal(ol), qreal(ot)), QPointF(qreal(orr), qreal(ob)))
                        .adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
        return;
    }
    if (hasInner) {
        const QRect fill = cut(il, it, ir, ib);
        if (!fill.isEmpty()) p.Fill(fill, brush);
    }

    if (!pattern.empty()) {
        // A styled pen is one pixel wide, on the box itself.
        if (int64_t(r.Right) - r.Left >= 2 && int64_t(r.Bottom) - r.Top >= 2) {
            PaintPixelPath(*p, OutlinePixels(r.Left, r.Top, int64_t(r.Right) - 1, int64_t(r.Bottom) - 1, visible), pen,
                           brush);
            return;
        }
        const std::vector<QPoint> corners = {QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Top),
                                             QPoint(r.Right - 1, r.Bottom - 1), QPoint(r.Left, r.Bottom - 1)};
        PaintPixelPath(*p, PolylinePixels(corners, true, visible), pen, brush);
        return;
    }
    const auto band = [&](int64_t l, int64_t t, int64_t rr, int64_t bb) {
        const QRect q = cut(l, t, rr, bb);
        if (!q.isEmpty()) p->fillRect(q, colour);
    };
    if (!hasInner) {
        band(ol, ot, orr, ob);
        return;
    }
    band(ol, ot, orr, it);
    band(ol, ib, orr, ob);
    band(ol, it, il, ib);
    band(ir, it, orr, ib);
}

void TPainterSurface::Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    const TRect r = Normalized(box);
    if (int64_t(r.Right) - r.Left <= 0 || int64_t(r.Bottom) - r.Top <= 0) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    const TEllipse e(r);
    if (!p.PixelExact() && WithinReach(*p, QRectF(ToQRect(r)), pen)) {
        // The same ellipse as the device's own curves: a few segments instead of a
        // polygon of hundreds of points at printer resolutions. One reaching past the
        // device is drawn as its polygon, cut to the device.
        QPainterPath shape;
        shape.addEllipse(QPointF(e.Cx, e.Cy), e.A, e.B);
        DrawVectorCurve(p, shape, nullptr, pen, brush, brush.Style != bsClear);
        return;
    }
    DrawCurve(p, EllipsePoints(e), true, true, pen, brush);
}

void TPainterSurface::Line(TPoint from, TPoint to, const TPenData& pen)
{
    // A line carries no brush: its gaps are left untouched.
    if (LeavesNoInk(pen, TBrushData{clWhite, bsClear}) || from == to) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    const QPoint a(from.X, from.Y), b(to.X, to.Y);
    const int w = StrokeWidth(pen);
    if (w == 1 && p.PixelExact()) {
        TPixelPath path;
        AppendLine(path.Pixels, &path.Steps, 0, a, b, VisibleArea(*p));
        PaintPixelPath(*p, path, pen, TBrushData{clWhite, bsClear});
        return;
    }
    SetPenMode(*p, pen.Mode);
    const QColor colour = ToQColor(pen.Color);
    const std::vector<int> pattern = DashPattern(pen);
    if (pattern.empty()) {
        if (!p.PixelExact() && w < kWidestQtPen) {
            // The same band as one stroke down its middle with flat caps: a line for a
            // vector device instead of a filled polygon.
            SetSolidPen(*p, colour, qreal(w), Qt::FlatCap);
            p->setBrush(Qt::NoBrush);
            p->drawLine(LineAxis(a, b, w));
            return;
        }
        FillBand(*p, LineBand(a, b, w), colour);
        return;
    }
    // Dashes along the major axis steps, each drawn as a piece of the band; only the
    // steps that reach the device are walked.
    const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    const QRect visible = VisibleArea(*p);
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t start = xMajor ? a.x() : a.y(), d = xMajor ? dx : dy;
    const int64_t lo = xMajor ? visible.left() : visible.top(), hi = xMajor ? visible.right() : visible.bottom();
    int64_t first = d > 0 ? lo - start : start - hi;
    int64_t last = d > 0 ? hi - start : start - lo;
    first = std::max<int64_t>(0, first);
    last = std::min<int64_t>(steps, last + 1);
    if (visible.isEmpty() || first >= last) return;
    int64_t total = 0;
    for (int v : pattern) total += v;
    const QPointF step = QPointF(qreal(dx), qreal(dy)) / qreal(steps);
    // Start at the dash the first visible step falls in.
    int64_t i = first - first % total;
    size_t seg = 0;
    while (i < last) {
        const int64_t len = std::min<int64_t>(pattern[seg], steps - i);
        if (seg % 2 == 0 && i + len > first)
            FillBand(*p, LineBand(QPointF(a) + step * qreal(i), QPointF(a) + step * qreal(i + len), 1), colour);
        i += len;
        seg = (seg + 1) % pattern.size();
    }
}

void TPainterSurface::ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end, const TPenData& pen,
                               const TBrushData& brush)
{
    const TRect r = Normalized(box);
    if (int64_t(r.Right) - r.Left <= 0 || int64_t(r.Bottom) - r.Top <= 0) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    const TEllipse e(r);
    const double t0 = e.AngleOf(start);
    double sweep = e.AngleOf(end) - t0;
    constexpr double kTurn = 2 * std::numbers::pi;
    while (sweep <= 1e-12) sweep += kTurn;
    while (sweep > kTurn) sweep -= kTurn;

    std::vector<QPointF> pts = ArcPoints(e, t0, sweep);
    switch (kind) {
    case TArcKind::Arc: DrawCurve(p, pts, false, false, pen, brush); break;
    case TArcKind::Pie:
        pts.insert(pts.begin(), QPointF(e.Cx, e.Cy));
        DrawCurve(p, pts, true, true, pen, brush);
        break;
    case TArcKind::Chord: DrawCurve(p, pts, true, true, pen, brush); break;
    }
}

void TPainterSurface::Text(TPoint origin, const QString& text, const TFontData& font, const TBrushData& brush)
{
    if (text.isEmpty()) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    const std::shared_ptr<const KsText::TTextMetrics> shared = KsText::MetricsOf(font);
    const KsText::TTextMetrics& metrics = *shared;
    const QString line = KsText::SingleLineText(text);
    if (brush.Style == bsSolid)
        p->fillRect(QRect(origin.X, origin.Y, metrics.Advance(line), metrics.CellHeight()), ToQColor(brush.Color));
    UseFont(p, shared);
    SetTextPen(p, ToQColor(font.Color));
    p->drawText(QPoint(origin.X, origin.Y + metrics.Ascent()), line);
}

int32_t TPainterSurface::FormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                                       const TBrushData& brush)
{
    TTextLines layout;
    const int32_t height = KsText::LayoutFormattedText(text, rect, flags, font, &layout);
    if (!(flags & DT_CALCRECT)) TextLines(layout, font, brush);
    return height;
}

void TPainterSurface::TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush)
{
    if (text.Lines.empty()) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    const std::shared_ptr<const KsText::TTextMetrics> shared = KsText::MetricsOf(font);
    // Before a clip of the call's own, whose end would take the font back with it.
    UseFont(p, shared);
    if (!(text.Flags & DT_NOCLIP) && (p.PixelExact() || !InsideBox(text, *shared, brush)))
        p.ClipTo(ToQRect(text.Box));
    const QColor textColour = ToQColor(font.Color);
    for (const TTextLines::Line& line : text.Lines) {
        if (brush.Style == bsSolid && line.Cell.Width() > 0)
            p->fillRect(ToQRect(line.Cell), ToQColor(brush.Color));
        SetTextPen(p, textColour);
        for (const TTextLines::Run& run : line.Runs) p->drawText(QPoint(run.X, line.Baseline), run.Text);
        for (const TRect& u : line.Underlines) p->fillRect(ToQRect(u), textColour);
    }
}

void TPainterSurface::StretchImage(const TRect& dest, const QImage& image)
{
    if (image.isNull() || dest.Width() == 0 || dest.Height() == 0) return;
    TPaintScope p(external_, exclusive_, image_);
    if (!p) return;
    // A reversed rectangle mirrors the picture.
    const bool flipX = dest.Width() < 0, flipY = dest.Height() < 0;
    const QImage source = (flipX || flipY) ? image.mirrored(flipX, flipY) : image;
    const QRect target = ToQRect(Normalized(dest));
    p->setRenderHint(QPainter::SmoothPixmapTransform,
                     target.width() < source.width() || target.height() < source.height());
    p->drawImage(target, source);
}

void TPainterSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile)
{
    if (!image_) {
        // A raster painter shared with the caller is saved once for the whole playback
        // instead of once a record; the records play as on a painter of their own.
        if (external_ && !exclusive_ && external_->isActive() && external_->paintEngine() &&
            external_->paintEngine()->type() == QPaintEngine::Raster) {
            struct Saved {
                QPainter* painter;
                ~Saved() { painter->restore(); }
            } saved{external_};
            external_->save();
            TPainterSurface inner(external_, true);
            metafile.Play(inner, dest);
            return;
        }
        TCanvasSurface::PlayMetafile(dest, metafile);
        return;
    }
    // One painter for the whole playback instead of one per record.
    QPainter painter;
    if (image_->isNull() || !painter.begin(image_)) return;
    TPainterSurface inner(&painter, true);
    metafile.Play(inner, dest);
}

}  // namespace

std::unique_ptr<TCanvasSurface> CreatePainterSurface(QPainter* painter, TPainterUse use)
{
    return std::make_unique<TPainterSurface>(painter, use == TPainterUse::Exclusive);
}

std::unique_ptr<TCanvasSurface> CreateImageSurface(QImage* image)
{
    return std::make_unique<TPainterSurface>(image);
}

}  // namespace KsPlatform
