// Drawing operations: each records one command on the current page.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "graphics/Screen.h"
#include "KsMeasurements.h"

using namespace KsPlatform;

void TKsPreview::SetCanvasFont(const TFont* Font)
{
    d->CheckNotPrinting();
    if (Font && Font != d->canvasFont_.get()) d->canvasFont_->Assign(Font);
}

uint32_t TKsPreviewPrivate::CurrentDrawState() { return store_.InternState(*canvasPen_, *canvasBrush_, *canvasFont_); }

int32_t TKsPreviewPrivate::ConvertCoordinate(double Value, TKsMeasurement Measurement, HDC& Handle) const
{
    const TKsPrinterTurn turn(*this);  // in this preview's orientation
    // The printer's handle is taken once a command, at the first coordinate that needs
    // it; each conversion asks the device for its resolution.
    try {
        switch (Measurement) {
        case ksMillimeters:
            if (!Handle) Handle = printer_->Handle();
            return MmToPixels(Value, Handle);
        case ksInches:
            if (!Handle) Handle = printer_->Handle();
            return InchesToPixels(Value, Handle);
        case ksPixels:
        default:
            return RoundToInt32(static_cast<Extended>(Value));
        }
    } catch (const EInvalidOp&) {
        // A value that gives no 32-bit pixel: the same error, naming the value.
        const QString unit = Measurement == ksMillimeters ? TKsPreview::tr("millimetres")
                             : Measurement == ksInches    ? TKsPreview::tr("inches")
                                                          : TKsPreview::tr("printer pixels");
        throw EInvalidOp(TKsPreview::tr("The coordinate %1 %2 does not fit the printer's pixels (32-bit)")
                             .arg(QString::number(Value, 'g', 10), unit));
    }
}

void TKsPreviewPrivate::CheckPrinterFont() const { CheckPrinterFontSize(canvasFont_->Size()); }

namespace {

// The character height a font of this size takes at a resolution, as the font computes
// it when the size is applied (EInvalidOp when it does not fit 32 bits).
void CheckFontHeight(int32_t Size, int32_t PixelsPerInch)
{
    CheckedInt32(-int64_t(MulDiv(Size, PixelsPerInch, 72)));
}

}  // namespace

void TKsPreviewPrivate::CheckPrinterFontSize(int32_t Size) const
{
    const TKsPrinterTurn turn(*this);  // in this preview's orientation
    // Every record's font size is applied to the render's canvas, at the screen's
    // resolution or, once a text has been scaled on it, at the printer's; a text's font
    // is scaled to the printer's resolution through the neighbouring size. A size that
    // cannot be is refused here rather than at every render.
    int32_t pixelsPerInch = 360;
    try {
        pixelsPerInch = GetDeviceCaps(printer_->Handle(), LOGPIXELSY);
    } catch (const EPrinter&) {
    }
    const int32_t size = Size;
    CheckFontHeight(size, pixelsPerInch);
    CheckFontHeight(size < 144 ? size + 1 : size - 1, pixelsPerInch);
    CheckFontHeight(size, Screen->PixelsPerInch());
}

TKsNewCommand TKsPreviewPrivate::NewCommand(TKsRecordKind Kind, bool WithDrawState)
{
    TKsNewCommand command;
    // A font the render could not apply would fail every render of the page.
    if (WithDrawState) CheckPrinterFont();
    // A record without drawing state has the empty font and zero pen and brush.
    command.State = WithDrawState ? CurrentDrawState() : store_.InternState(TKsDrawState());
    command.Kind = Kind;
    command.Page = currentPage_;
    return command;
}

void TKsPreviewPrivate::AppendCommand(TKsNewCommand&& Command, bool Redraw)
{
    AssertGuiThread("TKsPreview::drawing");
    const int32_t page = Command.Page;
    if (page < 1 || page > q->PageCount()) RaiseListIndexError(int64_t(page) - 1);
    // What the render asks of the printer is asked before the command is appended.
    if (Redraw) CheckRenderable();
    // The store makes room before anything goes in, so a command that cannot be stored
    // changes nothing.
    store_.Append(std::move(Command));
    if (!Redraw) return;
    try {
        // The new command's own failure raises and leaves the page picture as shown;
        // an earlier command that cannot be drawn is reported and does not cost the
        // new one its place.
        DrawPage(true, ptrdiff_t(store_.Size() - 1));
    } catch (...) {
        store_.RemoveLast();
        throw;
    }
    Fire(q->OnPageDraw, q);
}

TKsNewCommand TKsPreviewPrivate::BoxCommand(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2,
                                     TKsMeasurement Measurement)
{
    HDC dc = nullptr;
    TKsNewCommand rec = NewCommand(Kind, true);
    rec.X1 = ConvertCoordinate(X1, Measurement, dc);
    rec.Y1 = ConvertCoordinate(Y1, Measurement, dc);
    rec.X2 = ConvertCoordinate(X2, Measurement, dc);
    rec.Y2 = ConvertCoordinate(Y2, Measurement, dc);
    return rec;
}

void TKsPreview::Rectangle(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->AppendCommand(d->BoxCommand(kKsRectangle, X1, Y1, X2, Y2, Measurement), Redraw);
}

void TKsPreview::Ellipse(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->AppendCommand(d->BoxCommand(kKsEllipse, X1, Y1, X2, Y2, Measurement), Redraw);
}

void TKsPreview::Line(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->AppendCommand(d->BoxCommand(kKsLine, X1, Y1, X2, Y2, Measurement), Redraw);
}

void TKsPreview::TextOut(double X, double Y, const QString& Text, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    HDC dc = nullptr;
    d->CheckPrinterFont();
    TKsNewCommand rec = d->NewCommand(kKsText, true);
    rec.X1 = d->ConvertCoordinate(X, Measurement, dc);
    rec.Y1 = d->ConvertCoordinate(Y, Measurement, dc);
    rec.Text = Text;  // fields are expanded at each render
    d->AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::Table(double X1, double Y1, double X2, double Y2, int32_t Rows, int32_t Cols,
                       TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    TKsNewCommand rec = d->BoxCommand(kKsTable, X1, Y1, X2, Y2, Measurement);
    rec.Rows = Rows;
    rec.Cols = Cols;
    d->AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::Draw(double X, double Y, const TPicture* Picture, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    HDC dc = nullptr;
    TKsNewCommand rec = d->NewCommand(kKsPicture, false);
    rec.Picture = std::make_unique<TPicture>();
    rec.Picture->Assign(Picture);
    rec.X1 = d->ConvertCoordinate(X, Measurement, dc);
    rec.Y1 = d->ConvertCoordinate(Y, Measurement, dc);
    // Printed at about its size on screen, magnified by a whole number.
    const int32_t scale = RoundToInt32(DivideChecked(static_cast<Extended>(PrinterPixelsPerInch()),
                                                     static_cast<Extended>(Screen->PixelsPerInch())));
    const int64_t width = Picture ? Picture->Width() : 0;
    const int64_t height = Picture ? Picture->Height() : 0;
    rec.X2 = CheckedInt32(rec.X1 + width * scale);
    rec.Y2 = CheckedInt32(rec.Y1 + height * scale);
    d->AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::StretchDraw(const TRect& Rect, const TPicture* Picture, TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    HDC dc = nullptr;
    TKsNewCommand rec = d->NewCommand(kKsPicture, false);
    rec.Picture = std::make_unique<TPicture>();
    rec.Picture->Assign(Picture);
    rec.X1 = d->ConvertCoordinate(Rect.Left, Measurement, dc);
    rec.Y1 = d->ConvertCoordinate(Rect.Top, Measurement, dc);
    rec.X2 = d->ConvertCoordinate(Rect.Right, Measurement, dc);
    rec.Y2 = d->ConvertCoordinate(Rect.Bottom, Measurement, dc);
    d->AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::TextBox(double X1, double Y1, double X2, double Y2, const QString& Text, TAlignment Alignment,
                         TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->CheckPrinterFont();
    TKsNewCommand rec = d->BoxCommand(kKsTextBox, X1, Y1, X2, Y2, Measurement);
    rec.Text = Text;
    rec.Alignment = Alignment;
    d->AppendCommand(std::move(rec), Redraw);
}

void TKsPreviewPrivate::RecordArcShape(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                double X4, double Y4, TKsMeasurement Measurement, bool Redraw)
{
    TKsNewCommand rec = BoxCommand(Kind, X1, Y1, X2, Y2, Measurement);
    HDC dc = nullptr;
    rec.X3 = ConvertCoordinate(X3, Measurement, dc);
    rec.Y3 = ConvertCoordinate(Y3, Measurement, dc);
    rec.X4 = ConvertCoordinate(X4, Measurement, dc);
    rec.Y4 = ConvertCoordinate(Y4, Measurement, dc);
    AppendCommand(std::move(rec), Redraw);
}

void TKsPreview::Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                     TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->RecordArcShape(kKsArc, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}

void TKsPreview::Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                     TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->RecordArcShape(kKsPie, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}

void TKsPreview::Chord(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                       TKsMeasurement Measurement, bool Redraw)
{
    d->CheckNotPrinting();
    d->RecordArcShape(kKsChord, X1, Y1, X2, Y2, X3, Y3, X4, Y4, Measurement, Redraw);
}
