// The drawing operations in Qt's geometry, and the drawing state from Qt's pen, brush
// and font: each forwards to the operation of the same name, so recording, checking
// and errors are the same.

#include "KsPreview.h"
#include "KsPreview_p.h"

#include <QBrush>
#include <QFont>
#include <QPen>

using namespace KsPlatform;

// The check runs first, so a refusal leaves the font as it was. The existing font object is
// assigned to, not replaced, and it is the one TextWidth, TextHeight and the box measurements
// read.
void TKsPreview::SetCanvasFont(const QFont& Font)
{
    d->CheckNotPrinting();
    d->canvasFont_->Assign(Font);
}

void TKsPreview::SetCanvasPen(const QPen& Pen)
{
    d->CheckNotPrinting();
    d->canvasPen_->Assign(Pen);
}

void TKsPreview::SetCanvasBrush(const QBrush& Brush)
{
    d->CheckNotPrinting();
    d->canvasBrush_->Assign(Brush);
}

TKsMeasurement TKsPreview::DefaultMeasurement() const { return d->defaultMeasurement_; }

// Read at the moment of each call that names no unit, so a change affects later calls only. Unlike
// the pen, brush and font setters, this one makes no printing check.
void TKsPreview::SetDefaultMeasurement(TKsMeasurement Value) { d->defaultMeasurement_ = Value; }

// QRectF gives its right edge as left plus width, without the one less of QRect: left 10 and width
// 30 pass on 10 and 40. The box is not normalized, so a negative width passes a right edge smaller
// than the left.
void TKsPreview::Rectangle(const QRectF& Box, TKsMeasurement Measurement, bool Redraw)
{
    Rectangle(Box.left(), Box.top(), Box.right(), Box.bottom(), Measurement, Redraw);
}

// The argument after Box picks the overload: a measurement selects the one above, a bool or
// nothing this one. The call goes on to the measurement overload and from there to the one taking
// four coordinates; the other shapes follow the same path.
void TKsPreview::Rectangle(const QRectF& Box, bool Redraw) { Rectangle(Box, d->defaultMeasurement_, Redraw); }

void TKsPreview::Ellipse(const QRectF& Box, TKsMeasurement Measurement, bool Redraw)
{
    Ellipse(Box.left(), Box.top(), Box.right(), Box.bottom(), Measurement, Redraw);
}

void TKsPreview::Ellipse(const QRectF& Box, bool Redraw) { Ellipse(Box, d->defaultMeasurement_, Redraw); }

// To is the end point itself, not an offset from From.
void TKsPreview::Line(const QPointF& From, const QPointF& To, TKsMeasurement Measurement, bool Redraw)
{
    Line(From.x(), From.y(), To.x(), To.y(), Measurement, Redraw);
}

void TKsPreview::Line(const QPointF& From, const QPointF& To, bool Redraw)
{
    Line(From, To, d->defaultMeasurement_, Redraw);
}

// At becomes the top left corner of the text; when a page is read back, the text's cell extends
// right and down from it.
void TKsPreview::TextOut(const QPointF& At, const QString& Text, TKsMeasurement Measurement, bool Redraw)
{
    TextOut(At.x(), At.y(), Text, Measurement, Redraw);
}

void TKsPreview::TextOut(const QPointF& At, const QString& Text, bool Redraw)
{
    TextOut(At, Text, d->defaultMeasurement_, Redraw);
}

// Only a position is passed on, no size. When the page is rendered, a graphic that is not a bitmap
// draws nothing.
void TKsPreview::Draw(const QPointF& At, const TPicture* Picture, TKsMeasurement Measurement, bool Redraw)
{
    Draw(At.x(), At.y(), Picture, Measurement, Redraw);
}

void TKsPreview::Draw(const QPointF& At, const TPicture* Picture, bool Redraw)
{
    Draw(At, Picture, d->defaultMeasurement_, Redraw);
}

// Rows come before Cols, and both are plain integers, so swapping them still compiles. With 2 rows
// and 3 columns the render draws the border, one horizontal rule and two vertical ones; with
// either below 1, the border alone.
void TKsPreview::Table(const QRectF& Box, int32_t Rows, int32_t Cols, TKsMeasurement Measurement, bool Redraw)
{
    Table(Box.left(), Box.top(), Box.right(), Box.bottom(), Rows, Cols, Measurement, Redraw);
}

void TKsPreview::Table(const QRectF& Box, int32_t Rows, int32_t Cols, bool Redraw)
{
    Table(Box, Rows, Cols, d->defaultMeasurement_, Redraw);
}

// Alignment is turned into layout flags by TextBoxFlags when the box is drawn.
void TKsPreview::TextBox(const QRectF& Box, const QString& Text, TAlignment Alignment, TKsMeasurement Measurement,
                         bool Redraw)
{
    TextBox(Box.left(), Box.top(), Box.right(), Box.bottom(), Text, Alignment, Measurement, Redraw);
}

void TKsPreview::TextBox(const QRectF& Box, const QString& Text, TAlignment Alignment, bool Redraw)
{
    TextBox(Box, Text, Alignment, d->defaultMeasurement_, Redraw);
}

// The box edges go first, then Start, then End. All eight are plain numbers, so a pair out of
// order would compile and draw a different arc; Pie and Chord depend on the same order.
void TKsPreview::Arc(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement,
                     bool Redraw)
{
    Arc(Box.left(), Box.top(), Box.right(), Box.bottom(), Start.x(), Start.y(), End.x(), End.y(), Measurement, Redraw);
}

void TKsPreview::Arc(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw)
{
    Arc(Box, Start, End, d->defaultMeasurement_, Redraw);
}

void TKsPreview::Pie(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement,
                     bool Redraw)
{
    Pie(Box.left(), Box.top(), Box.right(), Box.bottom(), Start.x(), Start.y(), End.x(), End.y(), Measurement, Redraw);
}

void TKsPreview::Pie(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw)
{
    Pie(Box, Start, End, d->defaultMeasurement_, Redraw);
}

void TKsPreview::Chord(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement,
                       bool Redraw)
{
    Chord(Box.left(), Box.top(), Box.right(), Box.bottom(), Start.x(), Start.y(), End.x(), End.y(), Measurement,
          Redraw);
}

void TKsPreview::Chord(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw)
{
    Chord(Box, Start, End, d->defaultMeasurement_, Redraw);
}
