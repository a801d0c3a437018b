// TKsPreview: measuring text in the canvas font as the recorded pages draw it.
#include "KsPreview.h"
#include "KsPreview_p.h"

#include "base/GuiThread.h"
#include "base/SysUtils.h"
#include "graphics/Canvas.h"

#include <cstdint>

using namespace KsPlatform;

namespace {

// A canvas without a surface, carrying the canvas font as the render applies it to a
// record: the four attributes a record keeps, then the printer's resolution.
class TMeasuringCanvas {
public:
    explicit TMeasuringCanvas(const TFont* Font)
    {
        TFont* font = canvas_.Font();
        font->SetName(Font->Name());
        font->SetSize(Font->Size());
        font->SetColor(Font->Color());
        font->SetStyle(Font->Style());
        // Must come last: it reads the size set above and sets it again through a neighbouring one
        // (10, 11, 10), which recomputes the font height at the printer's resolution.
        ScalePrinterFont(&canvas_);
    }
    // The pointer is into this object, so it must not outlive it.
    TCanvas* operator->() { return &canvas_; }

private:
    TCanvas canvas_;
};

}  // namespace

// DrawTextBox draws with these same flags, so a change here moves measured and drawn line breaks
// together. Every alignment wraps at words, and a value other than right or centre is laid out to
// the left.
unsigned TKsPreview::TextBoxFlags(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return DT_RIGHT | DT_WORDBREAK;
    case taCenter:
        return DT_CENTER | DT_WORDBREAK;
    default:
        return DT_LEFT | DT_WORDBREAK;
    }
}

// The text is measured as given. A text record is drawn after ExpandTokens, so text with fields
// can come out wider or narrower on the page.
double TKsPreview::TextWidth(const QString& Text, TKsMeasurement Measurement) const
{
    AssertGuiThread("TKsPreview::TextWidth");
    d->CheckPrinterFont();
    TMeasuringCanvas canvas(d->canvasFont_.get());
    return d->ConvertPixels(canvas->TextWidth(Text), Measurement);
}

double TKsPreview::TextHeight(const QString& Text, TKsMeasurement Measurement) const
{
    AssertGuiThread("TKsPreview::TextHeight");
    d->CheckPrinterFont();
    TMeasuringCanvas canvas(d->canvasFont_.get());
    return d->ConvertPixels(canvas->TextHeight(Text), Measurement);
}

double TKsPreview::TextBoxHeight(const QString& Text, double Width, TAlignment Alignment,
                                 TKsMeasurement Measurement) const
{
    return FormattedTextHeight(Text, Width, TextBoxFlags(Alignment), Measurement);
}

// Lays the text out in a box of no height, since only the width decides the breaks, then
// multiplies the first line's height by the number of lines: three lines of 50 pixels give 150,
// converted to Measurement. It relies on the lines being equally high; a layout without lines
// gives 0.
double TKsPreview::FormattedTextHeight(const QString& Text, double Width, unsigned Flags,
                                       TKsMeasurement Measurement) const
{
    AssertGuiThread("TKsPreview::FormattedTextHeight");
    d->CheckPrinterFont();
    HDC dc = nullptr;
    // Zero is converted as well, so a shift the conversion might apply falls on both edges and
    // leaves the width between them intact.
    const int32_t left = d->ConvertCoordinate(0, Measurement, dc);
    const int32_t right = d->ConvertCoordinate(Width, Measurement, dc);
    TMeasuringCanvas canvas(d->canvasFont_.get());
    const TTextLines lines = canvas->LayoutText(Text, KsPlatform::Rect(left, 0, right, 0), Flags);
    if (lines.Lines.empty()) return 0;
    // Widened to 64 bits so that the product with the line count cannot wrap before CheckedInt32
    // tests it.
    const int64_t lineHeight = int64_t(lines.Lines.front().Cell.Bottom) - lines.Lines.front().Cell.Top;
    return d->ConvertPixels(CheckedInt32(lineHeight * int64_t(lines.Lines.size())), Measurement);
}

// The width is already in printer pixels and is not converted. The box starts at 0, 0, so line
// positions are relative to the text box, not to the page.
TTextLines TKsPreview::TextBoxLayout(const QString& Text, int32_t WidthPixels, TAlignment Alignment) const
{
    AssertGuiThread("TKsPreview::TextBoxLayout");
    d->CheckPrinterFont();
    TMeasuringCanvas canvas(d->canvasFont_.get());
    return canvas->LayoutText(Text, KsPlatform::Rect(0, 0, WidthPixels, 0), TextBoxFlags(Alignment));
}
