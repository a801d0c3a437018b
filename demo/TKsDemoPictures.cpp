// Glyphs and illustrations, drawn through the platform's canvas on bitmaps.
#include "TKsDemoPictures.h"

#include "graphics/Canvas.h"

#include <QString>

using namespace KsPlatform;

namespace KsDemoPictures {

namespace {

// The buttons take the bottom-left pixel as the transparent colour, so the glyphs start drawing at
// column 1 or further in. A shape that covers that pixel would make its own colour transparent
// instead.
constexpr TColor kGlyphBack = clOlive;  // shown transparent on the buttons
constexpr TColor kPaper = clWhite;
constexpr TColor kInk = RGB(40, 40, 40);
constexpr TColor kAccent = RGB(0, 90, 200);
constexpr TColor kDesk = RGB(212, 220, 232);

// The whole area is filled first, so whatever a picture leaves undrawn shows the back colour. The
// caller owns the bitmap, and the canvas is reached through it.
BitmapPtr NewBitmap(int32_t w, int32_t h, TColor back)
{
    auto bitmap = std::make_unique<TBitmap>(w, h);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(back);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, w, h));
    return bitmap;
}

// Sets all three properties each time, so a dotted or 2-pixel pen from an earlier step does not
// carry over into the next shape.
void Pen(TCanvas* c, TColor color, int32_t width = 1)
{
    c->Pen()->SetColor(color);
    c->Pen()->SetWidth(width);
    c->Pen()->SetStyle(psSolid);
}

// Also puts the style back to solid, because Text leaves the brush clear and a shape drawn after
// it would otherwise stay unfilled.
void Fill(TCanvas* c, TColor color)
{
    c->Brush()->SetColor(color);
    c->Brush()->SetStyle(bsSolid);
}

void Line(TCanvas* c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

void Text(TCanvas* c, int32_t x, int32_t y, const QString& text, int32_t height, TColor color,
          TFontStyles style = TFontStyles(), const QString& face = QStringLiteral("Arial"))
{
    c->Font()->SetName(face);
    c->Font()->SetHeight(height);
    c->Font()->SetColor(color);
    c->Font()->SetStyle(style);
    // A clear brush keeps the text from painting a box over what lies behind it. It stays clear
    // afterwards, so callers use Fill before the next filled shape.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x, y, text);
}

void CenteredText(TCanvas* c, const TRect& box, const QString& text, int32_t height, TColor color,
                  TFontStyles style = TFontStyles())
{
    // The extent is measured with the canvas's current font, so face, height and style must be set
    // before it and match what Text sets again. With a box 12 wide and text 7 wide the offset is
    // (12 - 7) / 2 = 2, the odd pixel going to the right.
    c->Font()->SetName(QStringLiteral("Arial"));
    c->Font()->SetHeight(height);
    c->Font()->SetStyle(style);
    const QSize extent = c->TextExtent(text);
    Text(c, box.Left + (box.Width() - extent.width()) / 2, box.Top + (box.Height() - extent.height()) / 2, text,
         height, color, style);
}

// A sheet of paper with a folded corner and a few lines of "text".
void Sheet(TCanvas* c, const TRect& r, bool withLines = true)
{
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Rectangle(r);
    if (!withLines) return;
    Pen(c, RGB(150, 160, 175));
    // The right ends are ragged by 0, 2 or 4 pixels, depending on y. For a sheet at (10, 6, 80,
    // 94) the rules at y = 10, 13 and 16 end at x = 77, 75 and 73.
    for (int32_t y = r.Top + 4; y < r.Bottom - 3; y += 3) Line(c, r.Left + 3, y, r.Right - 3 - ((y / 3) % 3) * 2, y);
}

// A numbered small page.
void NumberedPage(TCanvas* c, int32_t x, int32_t y, int32_t w, int32_t h, const QString& number)
{
    // Pen and brush are set for each page because CenteredText leaves the brush clear; the solid
    // paper is what hides the page beneath where pages overlap.
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Rectangle(x, y, x + w, y + h);
    CenteredText(c, Rect(x, y, x + w, y + h), number, -10, kAccent, fsBold);
}

// A magnifying glass at (x, y) with a lens of the given diameter.
void Magnifier(TCanvas* c, int32_t x, int32_t y, int32_t lens, TColor glass)
{
    // The handle goes first so that the lens covers its inner end. A lens of 10 at (1, 1) has its
    // handle from (9, 9) to (16, 16).
    Pen(c, kInk, 2);
    Line(c, x + lens - 2, y + lens - 2, x + lens + lens / 2, y + lens + lens / 2);
    Pen(c, kInk);
    Fill(c, glass);
    c->Ellipse(x, y, x + lens, y + lens);
}

}  // namespace

// ---- glyphs ------------------------------------------------------------------------------

BitmapPtr PageNumberGlyph()
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    Sheet(c, Rect(2, 1, 14, 15), false);
    CenteredText(c, Rect(2, 1, 14, 15), QStringLiteral("#"), -10, kAccent, fsBold);
    return b;
}

BitmapPtr PageCountGlyph()
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    // Drawn from back to front, each sheet 2 pixels further left and down, so the last one lies on
    // top and carries the letter.
    Sheet(c, Rect(5, 0, 15, 12), false);
    Sheet(c, Rect(3, 2, 13, 14), false);
    Sheet(c, Rect(1, 4, 11, 16), false);
    CenteredText(c, Rect(1, 4, 11, 16), QStringLiteral("n"), -10, kAccent, fsBold);
    return b;
}

BitmapPtr DateGlyph()
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Rectangle(1, 2, 15, 15);
    Fill(c, clRed);
    c->Rectangle(1, 2, 15, 6);
    Pen(c, kInk);
    // Gives x = 3, 6, 9, 12 and y = 8, 11: eight 2 x 2 dots with a pixel between them, clear of
    // the red band and the border.
    for (int32_t x = 3; x < 14; x += 3)
        for (int32_t y = 8; y < 14; y += 3) {
            Fill(c, kInk);
            c->FillRect(Rect(x, y, x + 2, y + 2));
        }
    return b;
}

BitmapPtr TimeGlyph()
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Ellipse(1, 1, 15, 15);
    Pen(c, kAccent, 1);
    Line(c, 8, 8, 8, 3);
    Line(c, 8, 8, 12, 8);
    return b;
}

namespace {
// Four rules aligned left, centred or right.
BitmapPtr AlignGlyph(int which)
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    Pen(c, kInk);
    const int32_t lengths[] = {12, 8, 12, 6, 10};
    for (int i = 0; i < 5; ++i) {
        const int32_t len = lengths[i];
        // Left rules start at 2, right ones end at 14 and centred ones lie round 8. A length of 8
        // runs 2 to 10, 4 to 12 or 6 to 14. The lengths are even, so halving them loses nothing.
        const int32_t left = which == 0 ? 2 : which == 1 ? 8 - len / 2 : 14 - len;
        Line(c, left, 3 + 2 * i, left + len, 3 + 2 * i);
    }
    return b;
}

BitmapPtr ZoomGlyph(bool in)
{
    BitmapPtr b = NewBitmap(16, 16, kGlyphBack);
    TCanvas* c = b->Canvas();
    Magnifier(c, 1, 1, 10, kPaper);
    Pen(c, kAccent);
    // The lens spans 1 to 11, so both bars cross at its centre, (6, 6); without the upright one
    // the sign is a minus.
    Line(c, 3, 6, 9, 6);
    if (in) Line(c, 6, 3, 6, 9);
    return b;
}
}  // namespace

BitmapPtr AlignLeftGlyph() { return AlignGlyph(0); }
BitmapPtr AlignCenterGlyph() { return AlignGlyph(1); }
BitmapPtr AlignRightGlyph() { return AlignGlyph(2); }
BitmapPtr ZoomInGlyph() { return ZoomGlyph(true); }
BitmapPtr ZoomOutGlyph() { return ZoomGlyph(false); }

// ---- illustrations ---------------------------------------------------------------------------

BitmapPtr DesignPicture()
{
    BitmapPtr b = NewBitmap(125, 92, kDesk);
    TCanvas* c = b->Canvas();
    // A sheet with its shadow, a header rule, a table and a heading.
    Pen(c, RGB(110, 110, 110));
    // Pen and fill share one grey, so the shadow has no outline. It is the sheet's own 56 x 78
    // rectangle moved by 3 pixels each way, and must be drawn before the sheet.
    Fill(c, RGB(110, 110, 110));
    c->Rectangle(13, 9, 69, 87);
    Sheet(c, Rect(10, 6, 66, 84), false);
    Text(c, 14, 9, QStringLiteral("Page 1"), -8, kInk);
    Pen(c, kInk);
    Line(c, 13, 19, 63, 19);
    Fill(c, RGB(255, 236, 150));
    c->Rectangle(14, 23, 62, 35);
    Fill(c, kPaper);
    c->Rectangle(14, 40, 62, 72);
    // Rules at 48, 56 and 64 cut the box from 40 to 72 into four rows of 8.
    for (int32_t y = 48; y < 72; y += 8) Line(c, 14, y, 62, y);
    Line(c, 38, 40, 38, 72);
    Pen(c, kAccent);
    Fill(c, RGB(150, 195, 250));
    c->Ellipse(20, 25, 34, 34);
    // The magnifier over the page, and the name.
    Magnifier(c, 54, 22, 30, RGB(230, 242, 255));
    Text(c, 62, 30, QStringLiteral("Ks"), -13, kAccent, fsBold);
    Text(c, 68, 68, QStringLiteral("Preview"), -14, kInk, fsBold | fsItalic, QStringLiteral("Times New Roman"));
    return b;
}

BitmapPtr CollatePicture(bool collated)
{
    BitmapPtr b = NewBitmap(105, 50, kDesk);
    TCanvas* c = b->Canvas();
    const char* order = collated ? "123123" : "112233";
    for (int i = 0; i < 6; ++i) {
        const int32_t set = i / 3, k = i % 3;
        // Two groups of three pages, 52 apart. Pages are 18 wide but only 14 apart, so each
        // overlaps the one before. For i = 4, set and k are both 1 and x is 4 + 52 + 14 = 70; the
        // page shows 2 when collated and 3 when not.
        const int32_t x = 4 + set * 52 + k * 14;
        NumberedPage(c, x, 8 + k * 3, 18, 24, QString(QLatin1Char(order[i])));
    }
    Text(c, 4, 37, collated ? QStringLiteral("collated") : QStringLiteral("not collated"), -10, kInk);
    return b;
}

BitmapPtr SheetsPicture(int pagesPerSheet)
{
    BitmapPtr b = NewBitmap(80, 76, kDesk);
    TCanvas* c = b->Canvas();
    switch (pagesPerSheet) {
    case 2: {
        // A landscape sheet with two portrait pages side by side.
        Sheet(c, Rect(4, 16, 76, 66), false);
        NumberedPage(c, 10, 20, 28, 42, QStringLiteral("1"));
        NumberedPage(c, 42, 20, 28, 42, QStringLiteral("2"));
        break;
    }
    case 4: {
        Sheet(c, Rect(14, 4, 66, 72), false);
        NumberedPage(c, 18, 8, 21, 28, QStringLiteral("1"));
        NumberedPage(c, 41, 8, 21, 28, QStringLiteral("2"));
        NumberedPage(c, 18, 40, 21, 28, QStringLiteral("3"));
        NumberedPage(c, 41, 40, 21, 28, QStringLiteral("4"));
        break;
    }
    // Any number other than 2 and 4 gets the picture of a single page.
    default: {
        Sheet(c, Rect(14, 4, 66, 72), false);
        NumberedPage(c, 20, 10, 40, 56, QStringLiteral("1"));
        break;
    }
    }
    return b;
}

BitmapPtr DragZoomPicture()
{
    BitmapPtr b = NewBitmap(120, 100, kDesk);
    TCanvas* c = b->Canvas();
    Sheet(c, Rect(10, 6, 80, 94));
    // The box being dragged, and the pointer at its far corner.
    Pen(c, kAccent);
    // Must follow Pen, which sets the style to solid. The clear brush lets the sheet's lines show
    // through the box.
    c->Pen()->SetStyle(psDot);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(24, 30, 62, 60);
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Rectangle(62, 60, 64, 72);
    Line(c, 62, 60, 70, 68);
    // What it zooms to.
    Magnifier(c, 86, 20, 24, RGB(230, 242, 255));
    Pen(c, kAccent, 2);
    Line(c, 64, 40, 84, 30);
    return b;
}

BitmapPtr PanningPicture()
{
    BitmapPtr b = NewBitmap(120, 100, kDesk);
    TCanvas* c = b->Canvas();
    Sheet(c, Rect(20, 8, 100, 92));
    // Arrows in the four directions round a mouse with its right button pressed.
    Pen(c, kInk);
    Fill(c, kPaper);
    c->Rectangle(50, 36, 70, 66);
    Line(c, 60, 36, 60, 48);
    Line(c, 50, 48, 70, 48);
    Fill(c, kAccent);
    // Fills the right button just inside its lines, which stay visible because FillRect uses the
    // brush alone.
    c->FillRect(Rect(61, 37, 69, 48));
    Pen(c, kAccent, 2);
    // The arrows are laid out round (60, 51), the middle of the mouse: four shafts of 16 pixels,
    // each starting 6 from its edge, then two 5-pixel barbs at each tip.
    Line(c, 60, 30, 60, 14);
    Line(c, 60, 72, 60, 88);
    Line(c, 44, 51, 28, 51);
    Line(c, 76, 51, 92, 51);
    Line(c, 60, 14, 55, 19);
    Line(c, 60, 14, 65, 19);
    Line(c, 60, 88, 55, 83);
    Line(c, 60, 88, 65, 83);
    Line(c, 28, 51, 33, 46);
    Line(c, 28, 51, 33, 56);
    Line(c, 92, 51, 87, 46);
    Line(c, 92, 51, 87, 56);
    return b;
}

}  // namespace KsDemoPictures
