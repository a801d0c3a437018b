// Drawing state of the QPainter surface: pen modes, brushes and hatches, dash patterns, rectangles.

#include "graphics/private/PainterGeometry.h"

#include <algorithm>
#include <cmath>

namespace KsPlatform {

namespace KsPaint {

// Modes other than pmNot and pmXor draw as plain source-over. Both raster operations undo
// themselves when the same pixels are drawn twice.
void SetPenMode(QPainter& p, TPenMode mode)
{
    const QPainter::CompositionMode target = mode == pmNot   ? QPainter::RasterOp_NotDestination
                                             : mode == pmXor ? QPainter::RasterOp_SourceXorDestination
                                                             : QPainter::CompositionMode_SourceOver;
    if (p.compositionMode() != target) p.setCompositionMode(target);
}

void SetSolidBrush(QPainter& p, const QColor& colour)
{
    const QBrush& current = p.brush();
    // The transform is compared too, since a brush of the same colour may still carry one from
    // earlier use.
    if (current.style() == Qt::SolidPattern && current.color() == colour && current.transform().isIdentity()) return;
    p.setBrush(colour);
}

void SetSolidPen(QPainter& p, const QColor& colour, qreal width, Qt::PenCapStyle cap)
{
    const QPen& current = p.pen();
    // These are the properties of the pen built below, including QPen's default miter limit of 2;
    // a different limit here would never match, and the pen would be set on each call.
    if (current.style() == Qt::SolidLine && current.widthF() == width && current.capStyle() == cap &&
        current.joinStyle() == Qt::MiterJoin && current.miterLimit() == 2 && !current.isCosmetic() &&
        current.brush().style() == Qt::SolidPattern && current.color() == colour)
        return;
    p.setPen(QPen(colour, width, Qt::SolidLine, cap, Qt::MiterJoin));
}

std::optional<QBrush> ToQBrush(const TBrushData& brush)
{
    const QColor c = ToQColor(brush.Color);
    switch (brush.Style) {
    case bsSolid: return QBrush(c);
    case bsClear: return std::nullopt;
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    }
    // A style outside the cases paints nothing, like bsClear, although IsHatch counts it as a
    // hatch.
    return std::nullopt;
}

bool IsHatch(const TBrushData& brush) { return brush.Style != bsSolid && brush.Style != bsClear; }

void DrawHatch(QPainter& p, const QPainterPath& shape, const TBrushData& brush, qreal scale)
{
    // At 600 dots per inch the scale is 6.25, so lines lie 50 device pixels apart.
    const qreal step = 8 * scale;
    // Only the lines that can land on the device: the hatch keeps its phase, which is
    // fixed to the device's origin, and costs what the visible part of the shape holds.
    const QRectF b = shape.boundingRect() & QRectF(VisibleArea(p, 1 + int(std::ceil(scale))));
    if (b.isEmpty()) return;
    p.save();
    // The lines below span the whole bounding box; this clip trims them to the shape.
    p.setClipPath(shape, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    QPen pen(ToQColor(brush.Color));
    pen.setWidthF(scale);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const bool horizontal = brush.Style == bsHorizontal || brush.Style == bsCross;
    const bool vertical = brush.Style == bsVertical || brush.Style == bsCross;
    const bool forward = brush.Style == bsFDiagonal || brush.Style == bsDiagCross;   // top-left to bottom-right
    const bool backward = brush.Style == bsBDiagonal || brush.Style == bsDiagCross;  // bottom-left to top-right
    // Rounding down to a multiple of step keeps hatches of neighbouring shapes aligned: with top
    // 130 and step 50 the first line is at 100.
    if (horizontal)
        for (qreal y = std::floor(b.top() / step) * step; y <= b.bottom(); y += step)
            p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
    if (vertical)
        for (qreal x = std::floor(b.left() / step) * step; x <= b.right(); x += step)
            p.drawLine(QPointF(x, b.top()), QPointF(x, b.bottom()));
    // c is smallest at the bottom-left corner and largest at the top-right. For a box 0..100 by
    // 0..60 and step 50 it runs from -100 to 100; c = -50 goes from (-50, 0) to (10, 60).
    if (forward)  // lines x - y = c
        for (qreal c = std::floor((b.left() - b.bottom()) / step) * step; c <= b.right() - b.top(); c += step)
            p.drawLine(QPointF(b.top() + c, b.top()), QPointF(b.bottom() + c, b.bottom()));
    if (backward)  // lines x + y = c
        for (qreal c = std::floor((b.left() + b.top()) / step) * step; c <= b.right() + b.bottom(); c += step)
            p.drawLine(QPointF(c - b.top(), b.top()), QPointF(c - b.bottom(), b.bottom()));
    p.restore();
}

// Lengths alternate between dash and gap, starting with a dash. Empty means no dashes, which
// includes psClear, so HasOutline must be asked separately.
std::vector<int> DashPattern(const TPenData& pen)
{
    if (pen.Width > 1) return {};
    switch (pen.Style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Widths of zero or less count as 1.
int StrokeWidth(const TPenData& pen) { return pen.Width > 1 && DashPattern(pen).empty() ? pen.Width : 1; }

bool HasOutline(const TPenData& pen) { return pen.Style != psClear; }

bool LeavesNoInk(const TPenData& pen, const TBrushData& brush)
{
    if (!HasOutline(pen)) return true;
    // The gaps of a styled outline take a solid brush's colour.
    const bool gapsPainted = !DashPattern(pen).empty() && brush.Style == bsSolid;
    // clNone counts as inkless only in copy mode; with not or xor the stroke is still drawn.
    return pen.Color == clNone && pen.Mode == pmCopy && !gapsPainted;
}

TRect Normalized(const TRect& r)
{
    return Rect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                std::max(r.Top, r.Bottom));
}

// QRect takes a size, so its right() is Left + Width() - 1. A reversed rectangle gives a negative
// size; normalize it first.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace KsPaint

}  // namespace KsPlatform
