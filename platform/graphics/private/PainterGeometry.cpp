// Geometry of the QPainter surface: pixel paths on raster devices, vector strokes, ellipses and arcs.

#include "graphics/private/PainterGeometry.h"

#include <QPainterPathStroker>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace KsPlatform {

namespace KsPaint {

// ---- Where drawing can land ------------------------------------------------------------------
QRect VisibleArea(const QPainter& p, int margin)
{
    const QPaintDevice* device = p.device();
    if (!device) return QRect();
    QRectF area(0, 0, device->width(), device->height());
    const QTransform& t = p.worldTransform();
    // The device rectangle is in device pixels, so it goes back through the inverse transform
    // before it meets the clip bounds, which Qt gives in the painter's coordinates.
    if (t.isInvertible()) area = t.inverted().mapRect(area);
    if (p.hasClipping()) area &= p.clipBoundingRect();
    // An empty area returns before the margin is added; otherwise the margin would turn nothing
    // into a small visible rectangle.
    if (area.isEmpty()) return QRect();
    return area.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

// ---- Shapes cut to the device ------------------------------------------------------------
namespace {

// One edge of a rectangle: the side of it a point lies on, and where a segment crosses it.
struct TClipEdge {
    int Axis;      // 0: x, 1: y
    qreal Limit;   // the edge's coordinate
    bool KeepLow;  // inside lies below the limit
    bool Inside(QPointF p) const
    {
        const qreal v = Axis == 0 ? p.x() : p.y();
        // A point on the limit counts as inside for both directions, so a polygon that just
        // touches the box keeps its touching corners.
        return KeepLow ? v <= Limit : v >= Limit;
    }
    QPointF Cross(QPointF a, QPointF b) const
    {
        const qreal da = (Axis == 0 ? a.x() : a.y()) - Limit;
        const qreal db = (Axis == 0 ? b.x() : b.y()) - Limit;
        // Called for end points on different sides of the limit, so da and db differ and the
        // division is defined. With Limit 10, a.x 4 and b.x 14, da is -6, db is 4 and t is 0.6,
        // which lands on x = 10.
        const qreal t = da / (da - db);
        QPointF c = a + (b - a) * t;
        (Axis == 0 ? c.rx() : c.ry()) = Limit;
        return c;
    }
};

}  // namespace

// Cuts by one edge at a time, each pass taking the previous pass's result as its input. The edge
// order does not matter for the area, but all four passes must run on the same list.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box)
{
    const TClipEdge edges[4] = {
        {0, box.left(), false}, {0, box.right(), true}, {1, box.top(), false}, {1, box.bottom(), true}};
    QPolygonF in = polygon;
    QPolygonF out;
    for (const TClipEdge& edge : edges) {
        out.clear();
        out.reserve(in.size() + 4);
        const qsizetype n = in.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Each vertex is handled with the segment that leads to it; for i = 0 that is the
            // closing segment from the last vertex. The crossing goes in before b, which keeps the
            // outline in order.
            const QPointF a = in[(i + n - 1) % n], b = in[i];
            const bool ia = edge.Inside(a), ib = edge.Inside(b);
            if (ia != ib) out.append(edge.Cross(a, b));
            if (ib) out.append(b);
        }
        in.swap(out);
        if (in.isEmpty()) break;
    }
    return in;
}

// Walks the segments once, cutting each to the box and either extending the last piece or starting
// a new one. Fewer than two points in an open polyline give no pieces. In a closed one, a piece
// that ends at the start point is not merged with the piece that began there.
std::vector<TPolylinePiece> CutPolyline(const QPolygonF& polyline, bool closed, const QRectF& box)
{
    std::vector<TPolylinePiece> pieces;
    const qsizetype n = polyline.size();
    const qsizetype segments = closed ? n : n - 1;
    qreal along = 0;
    bool joined = false;  // the last piece ends where this segment starts
    for (qsizetype k = 0; k < segments; ++k) {
        const QPointF a = polyline[k], b = polyline[(k + 1) % n];
        const QPointF d = b - a;
        const qreal length = std::hypot(d.x(), d.y());
        // Liang-Barsky: the part t0..t1 of the segment inside the box.
        qreal t0 = 0, t1 = 1;
        const qreal p[4] = {-d.x(), d.x(), -d.y(), d.y()};
        const qreal q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
        bool inside = true;
        for (int i = 0; i < 4 && inside; ++i) {
            // The segment runs parallel to this edge, so there is no crossing to compute: it is
            // either on the inner side throughout or wholly outside.
            if (p[i] == 0) {
                inside = q[i] >= 0;
                continue;
            }
            // A negative p means the segment is entering through this edge, which raises t0; a
            // positive one means leaving, which lowers t1. From (0,0) to (10,0) with the box's
            // left at 4, t is -4 / -10 = 0.4, so the piece starts at x = 4 with Start 4.
            const qreal t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            inside = t0 <= t1;
        }
        if (inside) {
            // An uncut end takes b itself rather than a computed point, so the next segment
            // continues from exactly the same coordinates. The exact tests against 0 and 1 work
            // because t0 and t1 keep those values unless an edge cuts the segment.
            const QPointF end = t1 == 1 ? b : a + d * t1;
            if (joined && t0 == 0) {
                pieces.back().Points.append(end);
            } else {
                TPolylinePiece piece;
                piece.Points = {t0 == 0 ? a : a + d * t0, end};
                piece.Start = along + length * t0;
                pieces.push_back(std::move(piece));
            }
            joined = t1 == 1;
        } else {
            joined = false;
        }
        // Segments outside the box add their length too, so a later piece keeps the dash phase it
        // would have in the whole polyline.
        along += length;
    }
    return pieces;
}

// ---- Pixel paths (raster devices) ------------------------------------------------------------
namespace {
int64_t stepsVisited = 0;
}  // namespace

int64_t PixelStepsVisited() { return stepsVisited; }

// Step i moves i pixels along the longer axis and a rounded share along the other. From (0,0) to
// (4,2) it gives (0,0), (1,1), (2,1) and (3,2); the end is left for the next segment to draw.
int64_t AppendLine(std::vector<QPoint>& out, std::vector<int64_t>* steps, int64_t firstStep, QPoint a, QPoint b,
                   const QRect& clip)
{
    const int64_t dx = int64_t(b.x()) - a.x();
    const int64_t dy = int64_t(b.y()) - a.y();
    const int64_t length = std::max(std::llabs(dx), std::llabs(dy));
    // The length is returned even when nothing can be drawn, because the caller adds it to the
    // step count of the segments that follow.
    if (length == 0 || clip.isEmpty()) return length;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // The steps whose major coordinate lies within the clip.
    const int64_t start = xMajor ? a.x() : a.y();
    const int64_t d = xMajor ? dx : dy;
    const int64_t lo = xMajor ? clip.left() : clip.top();
    const int64_t hi = xMajor ? clip.right() : clip.bottom();
    int64_t first = 0, last = length - 1;
    // Solves start + i (or start - i when running backwards) for the steps that fall within
    // lo..hi, so the loop skips the part beyond the clip.
    if (d > 0) {
        first = std::max(first, lo - start);
        last = std::min(last, hi - start);
    } else {
        first = std::max(first, start - hi);
        last = std::min(last, start - lo);
    }
    if (last >= first) stepsVisited += last - first + 1;
    for (int64_t i = first; i <= last; ++i) {
        // Offset along the minor axis rounded half away from zero.
        auto minor = [&](int64_t m) {
            const int64_t num = 2 * i * std::llabs(m) + length;
            const int64_t v = num / (2 * length);
            return m < 0 ? -v : v;
        };
        const int64_t x = a.x() + (xMajor ? (dx < 0 ? -i : i) : minor(dx));
        const int64_t y = a.y() + (xMajor ? minor(dy) : (dy < 0 ? -i : i));
        // The range above bounds the major axis alone; the minor coordinate can still fall
        // outside. The skipped step keeps its number, as the steps stored are firstStep + i.
        if (x < clip.left() || x > clip.right() || y < clip.top() || y > clip.bottom()) continue;
        out.emplace_back(int(x), int(y));
        if (steps) steps->push_back(firstStep + i);
    }
    return length;
}

TPixelPath PolylinePixels(const std::vector<QPoint>& points, bool closed, const QRect& clip)
{
    std::vector<QPoint> raw;
    std::vector<int64_t> rawSteps;
    int64_t step = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        step += AppendLine(raw, &rawSteps, step, points[i], points[i + 1], clip);
    if (closed && points.size() > 1) AppendLine(raw, &rawSteps, step, points.back(), points.front(), clip);
    // A closed path of one point has no segment to step along, yet leaves one pixel. An open one
    // leaves none.
    if (points.size() == 1 && closed && clip.contains(points.front())) {
        raw.push_back(points.front());
        rawSteps.push_back(0);
    }
    // Every pixel once: a pixel met again is dropped, and the steps after it close up.
    // Pixels met are marked in a bit map of the path's bounds, or in a hash set where
    // those bounds are too large for one.
    TPixelPath result;
    result.Pixels.reserve(raw.size());
    result.Steps.reserve(raw.size());
    if (raw.empty()) return result;
    int left = raw[0].x(), top = raw[0].y(), right = left, bottom = top;
    for (const QPoint p : raw) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const int64_t width = int64_t(right) - left + 1;
    const int64_t cells = width * (int64_t(bottom) - top + 1);
    std::vector<bool> marked;
    QSet<quint64> seen;
    // The limit is 16,777,216 cells. A long diagonal can have few pixels in huge bounds, and there
    // the hash set costs by pixels instead of by area.
    const bool useMap = cells <= int64_t(16) * 1024 * 1024;
    if (useMap)
        marked.assign(size_t(cells), false);
    else
        seen.reserve(qsizetype(raw.size()));
    int64_t dropped = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const QPoint p = raw[i];
        bool again;
        if (useMap) {
            const size_t cell = size_t((int64_t(p.y()) - top) * width + (int64_t(p.x()) - left));
            again = marked[cell];
            marked[cell] = true;
        } else {
            // Both halves go through quint32 so that a negative y does not spread its sign bits
            // into the half that holds x.
            const quint64 key = (quint64(quint32(p.x())) << 32) | quint32(p.y());
            again = seen.contains(key);
            if (!again) seen.insert(key);
        }
        if (again) {
            ++dropped;
            continue;
        }
        result.Pixels.push_back(p);
        // For (0,0) to (2,0) and back, the raw steps are 0, 1, 2, 3, and step 3 meets (1,0) again,
        // so 0, 1, 2 remain. A repeat in mid-path lowers the steps of later pixels by one, which
        // keeps the dashes even along the visible pixels.
        result.Steps.push_back(rawSteps[i] - dropped);
    }
    return result;
}

// Sorts its own copy by row, then by x, and joins neighbours: x = 3, 4, 5, 8 on one row become a
// run of three and a run of one. The pixels must be distinct, since a repeated x ends a run and
// the rectangles would overlap.
std::vector<QRect> Runs(std::vector<QPoint> pixels)
{
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    std::vector<QRect> runs;
    for (size_t i = 0; i < pixels.size();) {
        size_t j = i + 1;
        while (j < pixels.size() && pixels[j].y() == pixels[i].y() && pixels[j].x() == pixels[j - 1].x() + 1) ++j;
        runs.emplace_back(pixels[i].x(), pixels[i].y(), int(j - i), 1);
        i = j;
    }
    return runs;
}

void SplitByPattern(const TPixelPath& path, const std::vector<int>& pattern, std::vector<QPoint>& on,
                    std::vector<QPoint>& off)
{
    // With no pattern, on is replaced and off is left alone; with one, pixels are appended to both
    // lists.
    if (pattern.empty()) {
        on = path.Pixels;
        return;
    }
    int total = 0;
    for (int v : pattern) total += v;
    for (size_t i = 0; i < path.Pixels.size(); ++i) {
        // With the pattern 3, 1 the total is 4: step 5 has phase 1 and falls in the dash, step 7
        // has phase 3 and falls in the gap. The phase stays below the total, so the search for its
        // entry ends within the pattern, whose sum must not be zero.
        int phase = int(path.Steps[i] % total);
        size_t seg = 0;
        while (phase >= pattern[seg]) phase -= pattern[seg++];
        (seg % 2 == 0 ? on : off).push_back(path.Pixels[i]);
    }
}

void PaintPixels(QPainter& p, std::vector<QPoint> pixels, const QColor& colour, QRegion* covered)
{
    // The pixels come in drawing order, where neighbours on a row (a flat stroke) or
    // on a column (a steep one) follow each other: each stretch of them is one run,
    // found in one pass without sorting. Every run is a whole-pixel rectangle, and all
    // of them are filled in one call with the brush alone: a cosmetic point per pixel
    // went through the stroker for each, and covered the same pixels.
    std::vector<QRect> runs;
    const size_t n = pixels.size();
    for (size_t i = 0; i < n;) {
        const QPoint first = pixels[i];
        size_t j = i + 1;
        if (j < n) {
            const QPoint step = pixels[j] - first;
            // Only a step to a direct neighbour starts a stretch. After a diagonal step or a jump,
            // the first pixel becomes a run of its own.
            if (std::abs(step.x()) + std::abs(step.y()) == 1)
                while (j < n && pixels[j] - pixels[j - 1] == step) ++j;
        }
        const QPoint last = pixels[j - 1];
        // A stroke may run left or up, so the corners are put in order first. Both corners belong
        // to the rectangle, as QRect takes its two points as inclusive.
        const QRect run(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                        QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y())));
        if (covered) *covered += run;
        runs.push_back(run);
        i = j;
    }
    if (runs.empty()) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(runs.data(), int(runs.size()));
    p.restore();
}

// Dashes take the pen's colour. Gaps are painted, and added to covered, when the brush is solid;
// under another brush they keep what was there. The pen mode is set outside the save and restore
// of PaintPixels, so it applies to both calls.
void PaintPixelPath(QPainter& p, const TPixelPath& path, const TPenData& pen, const TBrushData& brush,
                    QRegion* covered)
{
    std::vector<QPoint> on, off;
    SplitByPattern(path, DashPattern(pen), on, off);
    SetPenMode(p, pen.Mode);
    PaintPixels(p, std::move(on), ToQColor(pen.Color), covered);
    if (brush.Style == bsSolid && !off.empty()) PaintPixels(p, std::move(off), ToQColor(brush.Color), covered);
}

// ---- Vector strokes -----------------------------------------------------------------------
QPen ToVectorPen(const TPenData& pen, Qt::PenCapStyle cap)
{
    QPen qpen(ToQColor(pen.Color));
    // The cap, join and dashes are set even when the width is left out, because StrokePath copies
    // them from this pen and takes the width separately.
    if (StrokeWidth(pen) < kWidestQtPen) qpen.setWidth(StrokeWidth(pen));
    qpen.setCapStyle(cap);
    qpen.setJoinStyle(Qt::MiterJoin);
    const std::vector<int> pattern = DashPattern(pen);
    if (!pattern.empty()) {
        QList<qreal> dashes;
        for (int v : pattern) dashes.append(v);
        qpen.setDashPattern(dashes);
    }
    return qpen;
}

namespace {

// The band's middle line (start, end) and its half-width across; false for a point.
bool BandAxis(QPointF a, QPointF b, int w, QPointF& start, QPointF& end, QPointF& across)
{
    const QPointF v = b - a;
    const qreal len = std::hypot(v.x(), v.y());
    if (len == 0) return false;
    const QPointF d = v / len;
    const QPointF n(-d.y(), d.x());
    QPointF shift = QPointF(0.5, 0.5) - 0.5 * d;
    // An even width centred on a pixel centre would cover half rows at both sides. For w = 2 on
    // that line the axis moves to y = 1 and the band spans 0 to 2. The sign of n cancels out, so
    // the direction of drawing makes no difference.
    if (w % 2 == 0) shift += n * QPointF::dotProduct(n, QPointF(0.5, 0.5));
    start = a + shift;
    end = b + shift;
    across = n * (w / 2.0);
    return true;
}

}  // namespace

// The corners go around the band, so the outline does not cross itself. A point gives an empty
// polygon, which FillBand ignores.
QPolygonF LineBand(QPointF a, QPointF b, int w)
{
    QPointF s, e, h;
    if (!BandAxis(a, b, w, s, e, h)) return {};
    return QPolygonF({s + h, e + h, e - h, s - h});
}

QLineF LineAxis(QPointF a, QPointF b, int w)
{
    QPointF s, e, h;
    if (!BandAxis(a, b, w, s, e, h)) return QLineF(a, a);
    return QLineF(s, e);
}

// Leaves its pen and brush set on the painter; a caller that needs the old ones must save them.
void FillBand(QPainter& p, const QPolygonF& band, const QColor& colour)
{
    if (band.isEmpty()) return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(band);
}

void StrokePolygon(QPainter& p, const QPolygonF& poly, bool closed, const QPen& pen, int width)
{
    if (width < kWidestQtPen) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (closed)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
        return;
    }
    QPainterPath path;
    path.addPolygon(poly);
    // Closing the subpath gives the start point a join like the other corners, where an open path
    // would get two caps.
    if (closed) path.closeSubpath();
    StrokePath(p, path, pen, width);
}

// The width argument decides the route, not the pen's own width, which ToVectorPen leaves unset
// for wide pens.
void StrokePath(QPainter& p, const QPainterPath& path, const QPen& pen, int width)
{
    if (width < kWidestQtPen) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return;
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    if (pen.style() == Qt::CustomDashLine) stroker.setDashPattern(pen.dashPattern());
    QPainterPath outline = stroker.createStroke(path);
    // The outline of a wide stroke can overlap itself at bends; winding fill keeps those overlaps
    // filled, where the odd-even rule would leave holes.
    outline.setFillRule(Qt::WindingFill);
    p.fillPath(outline, pen.brush());
}

// ---- Ellipse geometry -----------------------------------------------------------------------
TEllipse::TEllipse(const TRect& r)
    : Cx((double(r.Left) + r.Right - 1) / 2), Cy((double(r.Top) + r.Bottom - 1) / 2),
      A((double(r.Right) - r.Left - 1) / 2), B((double(r.Bottom) - r.Top - 1) / 2)
{
}

// Angles run counter-clockwise on screen, hence the minus for a y that grows downwards. For a
// rectangle from 0 to 10 across, Cx and A are both 4.5, so t = 0 gives x = 9, the last column
// inside.
QPointF TEllipse::At(double t) const { return QPointF(Cx + A * std::cos(t), Cy - B * std::sin(t)); }

int TEllipse::Segments() const
{
    const double r = std::max(A, B);
    if (r < 2) return 8;
    // A chord over the angle s strays about r * s * s / 8 from the curve, so s = sqrt(2 / r) keeps
    // it near a quarter pixel. A radius of 100 gives 45, rounded up to 48: a multiple of four puts
    // points on the ends of both axes.
    const int n = int(std::ceil(2 * std::numbers::pi / std::sqrt(2.0 / r)));
    return std::max(8, (n + 3) / 4 * 4);
}

double TEllipse::AngleOf(TPoint p) const
{
    const double dx = p.X - Cx, dy = Cy - p.Y;
    if (A <= 0 || B <= 0) return std::atan2(dy, dx);
    // Scaling by the axes turns the direction of p into the ellipse's parameter. With A = 20, B =
    // 10 and p 10 right and 10 up, the result is about 63 degrees, and At gives about (8.9, 8.9)
    // from the centre, on the same radial.
    return std::atan2(A * dy, B * dx);
}

// The start point is not repeated at the end, so the caller has to close the shape.
std::vector<QPointF> EllipsePoints(const TEllipse& e)
{
    const int n = e.Segments();
    std::vector<QPointF> pts;
    pts.reserve(size_t(n));
    for (int k = 0; k < n; ++k) pts.push_back(e.At(2 * std::numbers::pi * k / n));
    return pts;
}

// Both ends are included, so m chords give m + 1 points: a quarter turn of an ellipse with 48
// segments has 12 chords and 13 points. The sweep is in radians and should be positive, as a
// negative one gets just the minimum of two chords.
std::vector<QPointF> ArcPoints(const TEllipse& e, double t0, double sweep)
{
    const int m = std::max(2, int(std::ceil(sweep / (2 * std::numbers::pi) * e.Segments())));
    std::vector<QPointF> pts;
    pts.reserve(size_t(m) + 1);
    for (int k = 0; k <= m; ++k) pts.push_back(e.At(t0 + sweep * k / m));
    return pts;
}

std::vector<QPoint> Rounded(const std::vector<QPointF>& pts)
{
    std::vector<QPoint> out;
    out.reserve(pts.size());
    for (QPointF p : pts) {
        // Halves round up for negative values too (-2.5 to -2, 2.5 to 3), so a shape rounds the
        // same way on both sides of zero.
        const QPoint q(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
        // Small curves round several points to one pixel, and such neighbours are merged. The
        // first and last points may still be equal.
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    return out;
}

QPolygonF ToQtPolygon(const std::vector<QPointF>& pts)
{
    QPolygonF poly;
    poly.reserve(qsizetype(pts.size()));
    // Pixel (x, y) has its centre at (x + 0.5, y + 0.5) in Qt's coordinates, so the points move by
    // half a pixel.
    for (QPointF p : pts) poly.append(p + QPointF(0.5, 0.5));
    return poly;
}

}  // namespace KsPaint

}  // namespace KsPlatform
