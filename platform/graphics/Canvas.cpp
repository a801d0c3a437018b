/*
 * Turns drawing calls into calls on a surface, passing the canvas's own pen, brush and font data
 * as each one needs. The position is kept here, not by the surface; TextOut leaves the advance
 * unmeasured, and PenPos settles it when LineTo or a caller needs it. Without a surface shapes
 * draw nothing, while positions and text measurement still work.
 */
#include "graphics/Canvas.h"

#include "graphics/Picture.h"
#include "graphics/private/TextLayout.h"

namespace KsPlatform {

// ---- TCanvas ----------------------------------------------------------------------------------
TCanvas::TCanvas() : pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()), font_(std::make_unique<TFont>())
{
}

TCanvas::TCanvas(TCanvasSurface* surface) : TCanvas() { surface_ = surface; }

TCanvas::~TCanvas() = default;

void TCanvas::SetPen(const TPen* pen)
{
    // The values are copied into the canvas's own pen, so pointers from Pen() stay valid. Null and
    // the canvas's own pen are ignored.
    if (pen && pen != pen_.get()) pen_->Assign(pen);
}

void TCanvas::SetBrush(const TBrush* brush)
{
    if (brush && brush != brush_.get()) brush_->Assign(brush);
}

void TCanvas::SetFont(const TFont* font)
{
    if (font && font != font_.get()) font_->Assign(font);
}

TPoint TCanvas::PenPos() const
{
    if (pendingAdvance_) {
        // Clearing the advance makes sure it is added once. After TextOut at (10, 20) with a text
        // 35 wide, the position is (45, 20) on this and later calls.
        penPos_.X += KsText::MeasureText(pendingAdvance_->Text, pendingAdvance_->Font).width();
        pendingAdvance_.reset();
    }
    return penPos_;
}

void TCanvas::SetPenPos(TPoint p)
{
    // A leftover advance would otherwise shift the new position by the width of the old text.
    pendingAdvance_.reset();
    penPos_ = p;
}

void TCanvas::MoveTo(int32_t x, int32_t y) { SetPenPos(Point(x, y)); }

void TCanvas::LineTo(int32_t x, int32_t y)
{
    const TPoint from = PenPos();
    if (surface_) surface_->Line(from, Point(x, y), pen_->Data());
    penPos_ = Point(x, y);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (surface_) surface_->Rectangle(Rect(x1, y1, x2, y2), pen_->Data(), brush_->Data());
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (surface_) surface_->Ellipse(Rect(x1, y1, x2, y2), pen_->Data(), brush_->Data());
}

void TCanvas::FillRect(const TRect& r)
{
    // The rectangle as given: an inverted one fills nothing.
    if (!surface_ || r.Width() <= 0 || r.Height() <= 0 || brush_->Style() == bsClear) return;
    // The change is made to a copy, so the canvas pen keeps its style and mode for later outlines.
    TPenData noPen = pen_->Data();
    noPen.Style = psClear;
    noPen.Mode = pmCopy;
    surface_->Rectangle(r, noPen, brush_->Data());
}

// The first two points are corners of the ellipse's box, the third sets the start radial and the
// fourth the end radial. Pie and Chord read theirs alike.
void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    if (surface_)
        surface_->ArcShape(TArcKind::Arc, Rect(x1, y1, x2, y2), Point(x3, y3), Point(x4, y4), pen_->Data(),
                           brush_->Data());
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    if (surface_)
        surface_->ArcShape(TArcKind::Pie, Rect(x1, y1, x2, y2), Point(x3, y3), Point(x4, y4), pen_->Data(),
                           brush_->Data());
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    if (surface_)
        surface_->ArcShape(TArcKind::Chord, Rect(x1, y1, x2, y2), Point(x3, y3), Point(x4, y4), pen_->Data(),
                           brush_->Data());
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString& text)
{
    if (surface_) surface_->Text(Point(x, y), text, font_->Data(), brush_->Data());
    // The pen moves to the end of the text, as the classic canvas does (measured with
    // this font when the position is asked for).
    penPos_ = Point(x, y);
    // The font data is stored by value, so a font change before PenPos does not alter the advance.
    pendingAdvance_ = TPendingAdvance{text, font_->Data()};
}

QSize TCanvas::TextExtent(const QString& text) const
{
    // Every surface draws text as the text layout measures it.
    return KsText::MeasureText(text, font_->Data());
}

int32_t TCanvas::TextWidth(const QString& text) const { return TextExtent(text).width(); }

int32_t TCanvas::TextHeight(const QString& text) const { return TextExtent(text).height(); }

int32_t TCanvas::DrawText(const QString& text, TRect& rect, unsigned flags)
{
    if (surface_) return surface_->FormattedText(text, rect, flags, font_->Data(), brush_->Data());
    return KsText::LayoutFormattedText(text, rect, flags, font_->Data());
}

TTextLines TCanvas::LayoutText(const QString& text, const TRect& rect, unsigned flags) const
{
    TTextLines lines;
    TRect box = rect;
    KsText::LayoutFormattedText(text, box, flags & ~DT_CALCRECT, font_->Data(), &lines);
    return lines;
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty()) return;
    // A 30 x 40 graphic drawn at (10, 20) gets the box (10, 20, 40, 60).
    StretchDraw(Rect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic)
{
    if (!surface_ || !graphic || graphic->Empty()) return;
    // The graphic draws itself on the surface, so the canvas needs no knowledge of its type.
    graphic->DrawOn(*surface_, rect);
}

}  // namespace KsPlatform
