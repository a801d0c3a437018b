// Drawing operations: each records one command on the current page.

#include "KsPreview.h"

#include "base/SysUtils.h"
#include "graphics/Screen.h"
#include "KsMeasurements.h"

using namespace KsPlatform;

// The font is taken over by content into the preview's own canvasFont_. Null, or canvasFont_
// itself, changes nothing. Commands already recorded keep the font they were stored with.
void TKsPreview::SetCanvasFont(const TFont* Font)
{
    if (Font && Font != canvasFont_.get()) canvasFont_->Assign(Font);
}

// Font, brush and pen are written into the record value by value, so a later change to the canvas
// tools touches only commands recorded after it.
void TKsPreview::StoreDrawState(TKsMetaFileRec& Rec) const
{
    Rec.Font.Name = canvasFont_->Name();
    Rec.Font.Size = canvasFont_->Size();
    Rec.Font.Color = canvasFont_->Color();
    Rec.Font.Style = canvasFont_->Style();
    Rec.BrushColor = canvasBrush_->Color();
    Rec.BrushStyle = canvasBrush_->Style();
    Rec.PenStyle = canvasPen_->Style();
    Rec.PenWidth = canvasPen_->Width();
    Rec.PenColor = canvasPen_->Color();
}

// Records hold printer pixels whatever unit the caller used. Millimetres and inches need the
// printer's handle, pixels are only rounded, and an unknown unit counts as pixels.
int32_t TKsPreview::ConvertCoordinate(double Value, TKsMeasurement Measurement) const
{
    switch (Measurement) {
    case ksMillimeters:
        return MmToPixels(Value, printer_->Handle());
    case ksInches:
        return InchesToPixels(Value, printer_->Handle());
    case ksPixels:
    default:
        return RoundToInt32(static_cast<Extended>(Value));
    }
}

void TKsPreview::CheckPrinterFont() const { CheckPrinterFontSize(canvasFont_->Size()); }

void TKsPreview::CheckPrinterFontSize(int32_t Size) const
{
    // A text's font is scaled to the printer's resolution when the page is rendered
    // (through the neighbouring size); a size that cannot be is refused here rather
    // than at every render.
    int32_t pixelsPerInch = 360;
    // A printer that cannot be queried does not block recording: the size is then checked against
    // the 360 set above.
    try {
        pixelsPerInch = GetDeviceCaps(printer_->Handle(), LOGPIXELSY);
    } catch (const EPrinter&) {
    }
    const int32_t size = Size;
    // Both products are dropped; the calls are made for their range check alone. Size 12 at 360
    // gives 60 here.
    MulDiv(size, pixelsPerInch, 72);
    // The neighbour is one up below 144 and one down from 144 on: 12 tries 13, giving 65, and 144
    // tries 143, giving 715.
    MulDiv(size < 144 ? size + 1 : size - 1, pixelsPerInch, 72);
}

namespace {

// Grows a vector the way push_back would, ahead of the push, so the push cannot fail.
template <class Vector>
void RoomForOneMore(Vector& v)
{
    // Capacity goes from 0 to 8, then 16, 32 and so on. If reserve throws, the vector is
    // unchanged.
    if (v.size() == v.capacity()) v.reserve(std::max<size_t>(8, v.capacity() * 2));
}

}  // namespace

// The record is tied to the page current at this moment, not at the time it is drawn. Without the
// draw state, its font, brush and pen fields keep their defaults.
std::unique_ptr<TKsMetaFileRec> TKsPreview::NewRecord(TKsRecordKind Kind, bool WithDrawState) const
{
    auto rec = std::make_unique<TKsMetaFileRec>();
    if (WithDrawState) StoreDrawState(*rec);
    rec->Kind = Kind;
    rec->Page = currentPage_;
    return rec;
}

// Takes ownership of the record and either stores it completely or leaves both lists as they were.
// With Redraw false it is stored without drawing or OnPageDraw, and shows at a later render.
void TKsPreview::AppendCommand(std::unique_ptr<TKsMetaFileRec> Rec, bool Redraw)
{
    const int32_t page = Rec->Page;
    if (page < 1 || page > static_cast<int32_t>(pageCommands_.size()))
        RaiseListIndexError(int64_t(page) - 1);
    // What the render asks of the printer is asked before the command is appended.
    if (Redraw) CheckRenderable();
    // Room first, so that the command and its place in the page index go in together.
    std::vector<size_t>& index = pageCommands_[page - 1];
    // Both reservations come before either push. If the second one fails, nothing has been added
    // to the first list yet.
    RoomForOneMore(index);
    RoomForOneMore(commands_);
    commands_.push_back(std::move(Rec));
    // The index holds zero-based positions in commands_, not pointers, so it stays valid when that
    // vector grows. The very first command is entered as 0.
    index.push_back(commands_.size() - 1);
    if (!Redraw) return;
    try {
        // The new command's own failure raises and leaves the page picture as shown;
        // an earlier command that cannot be drawn is reported and does not cost the
        // new one its place.
        DrawPage(true, ptrdiff_t(commands_.size() - 1));
    } catch (...) {
        // Both entries just pushed are still the last ones, so two pops undo them, and the second
        // frees the record.
        index.pop_back();
        commands_.pop_back();
        throw;
    }
    // Fired outside the try block, so an exception from a handler would not take the drawn command
    // back.
    Fire(OnPageDraw, this);
}

// Converts both corners in the order given, without sorting them. Callers add their own fields
// before handing the record to AppendCommand, so a failed conversion leaves the page's list
// untouched.
std::unique_ptr<TKsMetaFileRec> TKsPreview::BoxRecord(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2,
                                                      TKsMeasurement Measurement) const
{
    auto rec = NewRecord(Kind, true);
    rec->X1 = ConvertCoordinate(X1, Measurement);
    rec->Y1 = ConvertCoordinate(Y1, Measurement);
    rec->X2 = ConvertCoordinate(X2, Measurement);
    rec->Y2 = ConvertCoordinate(Y2, Measurement);
    return rec;
}

void TKsPreview::Rectangle(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    AppendCommand(BoxRecord(kKsRectangle, X1, Y1, X2, Y2, Measurement), Redraw);
}

void TKsPreview::Ellipse(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    AppendCommand(BoxRecord(kKsEllipse, X1, Y1, X2, Y2, Measurement), Redraw);
}

void TKsPreview::Line(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    AppendCommand(BoxRecord(kKsLine, X1, Y1, X2, Y2, Measurement), Redraw);
}

// The font size is checked before the record is built. Only the anchor point is stored; X2 and Y2
// keep their defaults.
void TKsPreview::TextOut(double X, double Y, const QString& Text, TKsMeasurement Measurement, bool Redraw)
{
    CheckPrinterFont();
    auto rec = NewRecord(kKsText, true);
    rec->X1 = ConvertCoordinate(X, Measurement);
    rec->Y1 = ConvertCoordinate(Y, Measurement);
    rec->Text = Text;  // fields are expanded at each render
    AppendCommand(std::move(rec), Redraw);
}

// The grid travels as one command: the outer box plus the row and column counts as given, with
// cell positions left to the render.
void TKsPreview::Table(double X1, double Y1, double X2, double Y2, int32_t Rows, int32_t Cols,
                       TKsMeasurement Measurement, bool Redraw)
{
    auto rec = BoxRecord(kKsTable, X1, Y1, X2, Y2, Measurement);
    rec->Rows = Rows;
    rec->Cols = Cols;
    AppendCommand(std::move(rec), Redraw);
}

// The record gets a TPicture of its own, so the command does not depend on the caller keeping
// Picture alive. No draw state is stored. The target corner is worked out here, once, from the
// picture's size and the two resolutions: at 600 dots per inch against 96 on screen, 6.25 rounds
// to 6, and a picture 100 wide covers 600 printer pixels.
void TKsPreview::Draw(double X, double Y, const TPicture* Picture, TKsMeasurement Measurement, bool Redraw)
{
    auto rec = NewRecord(kKsPicture, false);
    rec->Picture = std::make_unique<TPicture>();
    rec->Picture->Assign(Picture);
    rec->X1 = ConvertCoordinate(X, Measurement);
    rec->Y1 = ConvertCoordinate(Y, Measurement);
    // Printed at about its size on screen, magnified by a whole number.
    const int32_t scale = RoundToInt32(DivideChecked(static_cast<Extended>(PrinterPixelsPerInch()),
                                                     static_cast<Extended>(Screen->PixelsPerInch())));
    // A null picture counts as 0 by 0, so the second corner equals the first. The 64-bit type
    // keeps the multiplication from overflowing before CheckedInt32 narrows the sum.
    const int64_t width = Picture ? Picture->Width() : 0;
    const int64_t height = Picture ? Picture->Height() : 0;
    rec->X2 = CheckedInt32(rec->X1 + width * scale);
    rec->Y2 = CheckedInt32(rec->Y1 + height * scale);
    AppendCommand(std::move(rec), Redraw);
}

// Unlike Draw, the target size comes from Rect alone, converted edge by edge; the picture's own
// size and the screen resolution play no part.
void TKsPreview::StretchDraw(const TRect& Rect, const TPicture* Picture, TKsMeasurement Measurement, bool Redraw)
{
    auto rec = NewRecord(kKsPicture, false);
    rec->Picture = std::make_unique<TPicture>();
    rec->Picture->Assign(Picture);
    rec->X1 = ConvertCoordinate(Rect.Left, Measurement);
    rec->Y1 = ConvertCoordinate(Rect.Top, Measurement);
    rec->X2 = ConvertCoordinate(Rect.Right, Measurement);
    rec->Y2 = ConvertCoordinate(Rect.Bottom, Measurement);
    AppendCommand(std::move(rec), Redraw);
}

// Combines TextOut's font check with a box record; the text and its alignment are stored as given,
// and no line is laid out here.
void TKsPreview::TextBox(double X1, double Y1, double X2, double Y2, const QString& Text, TAlignment Alignment,
                         TKsMeasurement Measurement, bool Redraw)
{
    CheckPrinterFont();
    auto rec = BoxRecord(kKsTextBox, X1, Y1, X2, Y2, Measurement);
    rec->Text = Text;
    rec->Alignment = Alignment;
    AppendCommand(std::move(rec), Redraw);
}

// Arc, Pie and Chord share this record of four points and differ only in Kind. The points keep the
// caller's order, and all are converted before anything is appended.
void TKsPreview::RecordArcShape(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                double X4, double Y4, TKsMeasurement Measurement, bool Redraw)
{
    auto rec = NewRecord(Kind, true);
    rec->X1 = ConvertCoordinate(X1, Measurement);
    rec->Y1 = ConvertCoordinate(Y1, Measurement);
    rec->X2 = ConvertCoordinate(X2, Measurement);
    rec->Y2 = ConvertCoordinate(Y2, Measurement);
    rec->X3 = ConvertCoordinate(X3, Measurement);
    rec->Y3 = ConvertCoordinate(Y3, Measurement);
    rec->X4 = ConvertCoordinate(X4, Measurement);
    rec->Y4 = ConvertCoordinate(Y4, Measurement);
    AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                     TKsMeasurement Measurement, bool Redraw)
{
    RecordArcShape(kKsArc, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}

void TKsPreview::Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                     TKsMeasurement Measurement, bool Redraw)
{
    RecordArcShape(kKsPie, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}

void TKsPreview::Chord(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                       TKsMeasurement Measurement, bool Redraw)
{
    RecordArcShape(kKsChord, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}
