#pragma once
// Internal to the platform layer: the drawing helpers of the QPainter surface (drawing
// state in PainterState.cpp; pixel paths, vector strokes and ellipse geometry in
// PainterGeometry.cpp). Coordinates are device pixels; the rules they serve are listed at
// the top of PainterSurface.cpp.

#include "base/Classes.h"
#include "graphics/Graphics.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

namespace KsPlatform {

namespace KsPaint {

// ---- Drawing state -------------------------------------------------------------------------
void SetPenMode(QPainter& p, TPenMode mode);
// Set a solid brush, or a solid pen of a width and cap with mitred joins, unless the
// painter has it already: a new brush or pen counts as a change to the painter, which
// a vector device writes out.
void SetSolidBrush(QPainter& p, const QColor& colour);
void SetSolidPen(QPainter& p, const QColor& colour, qreal width, Qt::PenCapStyle cap);
std::optional<QBrush> ToQBrush(const TBrushData& brush);
bool IsHatch(const TBrushData& brush);
// Hatch lines over a shape for devices of high resolution (PDF, printers): Qt's hatch
// patterns repeat every 8 device pixels, which would print as a grey tint, so the lines
// are drawn here with the spacing and thickness of 8 and 1 pixels at 96 pixels per inch.
void DrawHatch(QPainter& p, const QPainterPath& shape, const TBrushData& brush, qreal scale);
// The dash pattern of a thin styled pen (on, off, on, off, ...), or empty for solid.
std::vector<int> DashPattern(const TPenData& pen);
int StrokeWidth(const TPenData& pen);
bool HasOutline(const TPenData& pen);
// Whether an outline in this pen leaves no ink: no outline at all, or one in no colour
// that paints over what is there and leaves its gaps (if it has any) untouched.
bool LeavesNoInk(const TPenData& pen, const TBrushData& brush);
TRect Normalized(const TRect& r);
QRect ToQRect(const TRect& r);

// ---- Where drawing can land ------------------------------------------------------------------
// The part of the painter's device (and of its clip) in the painter's coordinates, grown
// by a margin; strokes are cut to it before they become pixels.
QRect VisibleArea(const QPainter& p, int margin = 2);

// ---- Shapes cut to the device ------------------------------------------------------------
// The part of a polygon inside a rectangle (Sutherland-Hodgman): where the polygon
// leaves the rectangle it runs along the rectangle's edge.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box);
// The pieces of a polyline (closed: back to its start) inside a rectangle, each with its
// distance along the whole polyline at its start, which sets a dash pattern's phase.
struct TPolylinePiece {
    QPolygonF Points;
    qreal Start = 0;
};
std::vector<TPolylinePiece> CutPolyline(const QPolygonF& polyline, bool closed, const QRectF& box);

// ---- Pixel paths (raster devices) ------------------------------------------------------------
// A path of distinct pixels in drawing order, each with its step along the whole path
// (which sets the phase of a dash pattern). Only the pixels inside the clip are kept; a
// path that lies inside it keeps every pixel, its steps counting 0, 1, 2, ...
struct TPixelPath {
    std::vector<QPoint> Pixels;
    std::vector<int64_t> Steps;
};
// Steps of pixel paths visited so far (for tests of what a stroke costs).
int64_t PixelStepsVisited();
// Pixels from a to b, b excluded, stepping along the major axis: the steps from 0 to
// the segment's length whose pixel lies inside clip, visited in order. Returns the
// segment's length in steps; the work is bounded by the clip, not by the segment.
int64_t AppendLine(std::vector<QPoint>& out, std::vector<int64_t>* steps, int64_t firstStep, QPoint a, QPoint b,
                   const QRect& clip);
// The pixels of a polyline within clip (each segment without its end; closed: back to
// the start), every pixel once.
TPixelPath PolylinePixels(const std::vector<QPoint>& points, bool closed, const QRect& clip);
// Horizontal runs covering a set of distinct pixels.
std::vector<QRect> Runs(std::vector<QPoint> pixels);
// Splits a pixel path into dash pixels and gap pixels by the pattern.
void SplitByPattern(const TPixelPath& path, const std::vector<int>& pattern, std::vector<QPoint>& on,
                    std::vector<QPoint>& off);
// Paints distinct pixels, given in drawing order, in a colour: stretches of row or
// column neighbours that follow each other are runs, each a rectangle, all filled in
// one call with the brush alone.
void PaintPixels(QPainter& p, std::vector<QPoint> pixels, const QColor& colour, QRegion* covered);
// Paints a one-pixel pixel path in the pen (and the gaps of a styled pen in a solid
// brush). Returns the region covered when asked, for fills that must leave it alone.
void PaintPixelPath(QPainter& p, const TPixelPath& path, const TPenData& pen, const TBrushData& brush,
                    QRegion* covered = nullptr);

// ---- Vector strokes -----------------------------------------------------------------------
// The pen's width is left at 1 where Qt cannot take it (see StrokePolygon).
QPen ToVectorPen(const TPenData& pen, Qt::PenCapStyle cap);
// The band of a line segment in Qt coordinates: w across, from half a pixel before the
// start pixel's centre to half a pixel before the end pixel's centre.
QPolygonF LineBand(QPointF a, QPointF b, int w);
// The middle line of that band, from the middle of its start edge to the middle of its end edge.
QLineF LineAxis(QPointF a, QPointF b, int w);
void FillBand(QPainter& p, const QPolygonF& band, const QColor& colour);
// Pens from this width on are ignored by Qt's stroker: such outlines are filled shapes.
inline constexpr int kWidestQtPen = 32768;
// Strokes a polygon (closed or open) with a vector pen of the given width; a pen of
// kWidestQtPen or more is turned into its outline shape and filled.
void StrokePolygon(QPainter& p, const QPolygonF& poly, bool closed, const QPen& pen, int width);
// The same for any path (a curve drawn as the device's own curves).
void StrokePath(QPainter& p, const QPainterPath& path, const QPen& pen, int width);

// ---- Ellipse geometry -----------------------------------------------------------------------
// The inscribed ellipse in pixel-centre coordinates (pixel (x, y) is the point (x, y)).
struct TEllipse {
    double Cx, Cy, A, B;
    explicit TEllipse(const TRect& r);
    QPointF At(double t) const;
    // Segments for a whole turn: chords stay within about a quarter pixel of the curve.
    int Segments() const;
    // Parametric angle of the point where the radial through p meets the ellipse.
    double AngleOf(TPoint p) const;
};

std::vector<QPointF> EllipsePoints(const TEllipse& e);
std::vector<QPointF> ArcPoints(const TEllipse& e, double t0, double sweep);
std::vector<QPoint> Rounded(const std::vector<QPointF>& pts);
QPolygonF ToQtPolygon(const std::vector<QPointF>& pts);

}  // namespace KsPaint

}  // namespace KsPlatform
