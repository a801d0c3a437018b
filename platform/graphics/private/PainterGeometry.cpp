// Geometry of the QPainter surface: pixel paths on raster devices, vector strokes, ellipses and arcs.

#include "graphics/private/PainterGeometry.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace KsPlatform {

namespace KsPaint {

// ---- Pixel paths (raster devices) ------------------------------------------------------------
void AppendLine(std::vector<QPoint>& out, QPoint a, QPoint b)
{
    const int64_t dx = int64_t(b.x()) - a.x();
    const int64_t dy = int64_t(b.y()) - a.y();
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    for (int64_t i = 0; i < steps; ++i) {
        // Offset along the minor axis rounded half away from zero.
        auto minor = [&](int64_t d) {
            const int64_t num = 2 * i * std::llabs(d) + steps;
            const int64_t v = num / (2 * steps);
            return d < 0 ? -v : v;
        };
        const int64_t x = std::llabs(dx) >= std::llabs(dy) ? (dx < 0 ? -i : i) : minor(dx);
        const int64_t y = std::llabs(dx) >= std::llabs(dy) ? minor(dy) : (dy < 0 ? -i : i);
        out.emplace_back(int(a.x() + x), int(a.y() + y));
    }
}

std::vector<QPoint> PolylinePixels(const std::vector<QPoint>& points, bool closed)
{
    std::vector<QPoint> raw;
    for (size_t i = 0; i + 1 < points.size(); ++i) AppendLine(raw, points[i], points[i + 1]);
    if (closed && points.size() > 1) AppendLine(raw, points.back(), points.front());
    if (points.size() == 1 && closed) raw.push_back(points.front());
    std::vector<QPoint> result;
    result.reserve(raw.size());
    QSet<quint64> seen;
    seen.reserve(qsizetype(raw.size()));
    for (QPoint p : raw) {
        const quint64 key = (quint64(quint32(p.x())) << 32) | quint32(p.y());
        if (seen.contains(key)) continue;
        seen.insert(key);
        result.push_back(p);
    }
    return result;
}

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

void SplitByPattern(const std::vector<QPoint>& path, const std::vector<int>& pattern, std::vector<QPoint>& on,
                    std::vector<QPoint>& off)
{
    if (pattern.empty()) {
        on = path;
        return;
    }
    int total = 0;
    for (int v : pattern) total += v;
    for (size_t i = 0; i < path.size(); ++i) {
        int phase = int(i % size_t(total));
        size_t seg = 0;
        while (phase >= pattern[seg]) phase -= pattern[seg++];
        (seg % 2 == 0 ? on : off).push_back(path[i]);
    }
}

void PaintPixels(QPainter& p, std::vector<QPoint> pixels, const QColor& colour, QRegion* covered)
{
    std::vector<QPoint> points;
    for (const QRect& r : Runs(std::move(pixels))) {
        if (covered) *covered += r;
        if (r.width() >= 4) {
            p.fillRect(r, colour);
            continue;
        }
        for (int x = r.left(); x <= r.right(); ++x) points.emplace_back(x, r.top());
    }
    if (points.empty()) return;
    p.save();
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPoints(points.data(), int(points.size()));
    p.restore();
}

void PaintPixelPath(QPainter& p, const std::vector<QPoint>& path, const TPenData& pen, const TBrushData& brush,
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
    qpen.setWidth(StrokeWidth(pen));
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

QPolygonF LineBand(QPointF a, QPointF b, int w)
{
    const QPointF v = b - a;
    const qreal len = std::hypot(v.x(), v.y());
    if (len == 0) return {};
    const QPointF d = v / len;
    const QPointF n(-d.y(), d.x());
    QPointF shift = QPointF(0.5, 0.5) - 0.5 * d;
    if (w % 2 == 0) shift += n * QPointF::dotProduct(n, QPointF(0.5, 0.5));
    const QPointF s = a + shift, e = b + shift, h = n * (w / 2.0);
    return QPolygonF({s + h, e + h, e - h, s - h});
}

void FillBand(QPainter& p, const QPolygonF& band, const QColor& colour)
{
    if (band.isEmpty()) return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(band);
}

// ---- Ellipse geometry -----------------------------------------------------------------------
TEllipse::TEllipse(const TRect& r)
    : Cx((r.Left + r.Right - 1) / 2.0), Cy((r.Top + r.Bottom - 1) / 2.0), A((r.Width() - 1) / 2.0),
      B((r.Height() - 1) / 2.0)
{
}

QPointF TEllipse::At(double t) const { return QPointF(Cx + A * std::cos(t), Cy - B * std::sin(t)); }

int TEllipse::Segments() const
{
    const double r = std::max(A, B);
    if (r < 2) return 8;
    const int n = int(std::ceil(2 * std::numbers::pi / std::sqrt(2.0 / r)));
    return std::max(8, (n + 3) / 4 * 4);
}

double TEllipse::AngleOf(TPoint p) const
{
    const double dx = p.X - Cx, dy = Cy - p.Y;
    if (A <= 0 || B <= 0) return std::atan2(dy, dx);
    return std::atan2(A * dy, B * dx);
}

std::vector<QPointF> EllipsePoints(const TEllipse& e)
{
    const int n = e.Segments();
    std::vector<QPointF> pts;
    pts.reserve(size_t(n));
    for (int k = 0; k < n; ++k) pts.push_back(e.At(2 * std::numbers::pi * k / n));
    return pts;
}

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
        const QPoint q(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    return out;
}

QPolygonF ToQtPolygon(const std::vector<QPointF>& pts)
{
    QPolygonF poly;
    poly.reserve(qsizetype(pts.size()));
    for (QPointF p : pts) poly.append(p + QPointF(0.5, 0.5));
    return poly;
}

}  // namespace KsPaint

}  // namespace KsPlatform
