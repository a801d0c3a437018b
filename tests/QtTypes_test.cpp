// Qt's own types where the API takes a colour, a pen, a brush or a font: a
// Qt::GlobalColor or a QColor gives the colour it names (not the integer a Qt
// enumeration promotes to), and QPen, QBrush and QFont carry over what the platform's
// settings objects can hold.
#include "KsMargins.h"
#include "KsPreview.h"

#include "graphics/Canvas.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

// One row of the colour table: the colour handed to a setter and the TColor its getter must return
// afterwards. Label goes into the failure message, since the rows run in a loop and a bare
// mismatch would not say which colour failed.
struct NamedColour {
    const char* Label;
    QColor Qt;          // as a QColor
    TColor Expected;
};

// Qt's named colours against the platform's constants of the same RGB (red in the low
// byte), one arbitrary RGB, and the transparent ones, which draw nothing.
const std::vector<NamedColour>& NamedColours()
{
    // For "#123456" red is 0x12 and lands in the low byte, so the expected value reads backwards
    // as 0x563412. Alpha has no place in an RGB value: 128 is dropped and plain clLime remains,
    // while alpha 0 turns the colour into clNone even when red, green and blue are 10, 20, 30. The
    // boundary is therefore alpha 0, not partial transparency.
    static const std::vector<NamedColour> colours = {
        {"red", QColor(Qt::red), clRed},
        {"darkBlue", QColor(Qt::darkBlue), clNavy},
        {"darkYellow", QColor(Qt::darkYellow), clOlive},
        {"white", QColor(Qt::white), clWhite},
        {"black", QColor(Qt::black), clBlack},
        {"#123456", QColor(0x12, 0x34, 0x56), 0x563412},
        {"half-transparent lime", QColor(0, 255, 0, 128), clLime},
        {"transparent", QColor(Qt::transparent), clNone},
        {"fully transparent rgb", QColor(10, 20, 30, 0), clNone},
    };
    return colours;
}

// The two setters stay apart because their parameter types decide which overload of SetColor is
// compiled. Converting a Qt::GlobalColor to QColor first would hide the case where the enumerator
// slips into an integer parameter.
struct ColourSetter {
    const char* Label;
    std::function<void(TKsPreview&, Qt::GlobalColor)> SetNamed;
    std::function<void(TKsPreview&, const QColor&)> SetQColor;
    std::function<TColor(const TKsPreview&)> Get;
};

// Every object of the preview that takes a colour: the canvas pen, brush and font, the
// bands' font, brush and rule, the margin outline.
const std::vector<ColourSetter>& ColourSetters()
{
    // The lambdas capture nothing and receive the preview as an argument, so one static table
    // serves the fresh preview of each test. The getters take it const, which also requires the
    // accessors to work on a const preview. A new object that takes a colour needs one row here,
    // and both setter tests then cover it.
    static const std::vector<ColourSetter> setters = {
        {"canvas pen", [](TKsPreview& p, Qt::GlobalColor c) { p.CanvasPen()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.CanvasPen()->SetColor(c); },
         [](const TKsPreview& p) { return p.CanvasPen()->Color(); }},
        {"canvas brush", [](TKsPreview& p, Qt::GlobalColor c) { p.CanvasBrush()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.CanvasBrush()->SetColor(c); },
         [](const TKsPreview& p) { return p.CanvasBrush()->Color(); }},
        {"canvas font", [](TKsPreview& p, Qt::GlobalColor c) { p.CanvasFont()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.CanvasFont()->SetColor(c); },
         [](const TKsPreview& p) { return p.CanvasFont()->Color(); }},
        {"header font", [](TKsPreview& p, Qt::GlobalColor c) { p.Header()->Font()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.Header()->Font()->SetColor(c); },
         [](const TKsPreview& p) { return p.Header()->Font()->Color(); }},
        {"footer brush", [](TKsPreview& p, Qt::GlobalColor c) { p.Footer()->Brush()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.Footer()->Brush()->SetColor(c); },
         [](const TKsPreview& p) { return p.Footer()->Brush()->Color(); }},
        {"header rule", [](TKsPreview& p, Qt::GlobalColor c) { p.Header()->Line()->SetColor(c); },
         [](TKsPreview& p, const QColor& c) { p.Header()->Line()->SetColor(c); },
         [](const TKsPreview& p) { return p.Header()->Line()->Color(); }},
        {"margin outline", [](TKsPreview& p, Qt::GlobalColor c) { p.Margins()->SetMarginColor(c); },
         [](TKsPreview& p, const QColor& c) { p.Margins()->SetMarginColor(c); },
         [](const TKsPreview& p) { return p.Margins()->MarginColor(); }},
    };
    return setters;
}

// Members are constructed in declaration order and destroyed in reverse, so the printer scope is
// in place before the preview is built and is still there while the preview is torn down. Swapping
// the two members would break that.
class QtColours : public ::testing::Test {
protected:
    RecordingPrinterScope printer;
    TKsPreview preview;
};

}  // namespace

TEST_F(QtColours, EverySetterTakesTheColourAQColorNames)
{
    for (const ColourSetter& setter : ColourSetters())
        for (const NamedColour& colour : NamedColours()) {
            // The value is read back straight after it is set, so what earlier rows left in the
            // shared preview does not matter.
            setter.SetQColor(preview, colour.Qt);
            EXPECT_EQ(setter.Get(preview), colour.Expected) << setter.Label << ", " << colour.Label;
        }
}

TEST_F(QtColours, EverySetterTakesTheColourAGlobalColorNames)
{
    // Qt::red is 7 and Qt::darkBlue 15 as integers; as colours they are rgb(255, 0, 0)
    // and rgb(0, 0, 128).
    const struct {
        // Qt::gray is given as RGB(160, 160, 164) because Qt's gray is slightly blue and matches
        // no neutral gray with three equal channels.
        Qt::GlobalColor Named;
        TColor Expected;
    } cases[] = {{Qt::red, clRed}, {Qt::darkBlue, clNavy}, {Qt::gray, RGB(160, 160, 164)},
                 {Qt::black, clBlack}, {Qt::cyan, clAqua}, {Qt::transparent, clNone}};
    for (const ColourSetter& setter : ColourSetters())
        for (const auto& c : cases) {
            // An enumerator taken as a number would store 7 for Qt::red, a nearly black colour
            // with red 7 and no green or blue, where clRed has red 255. The comparison catches
            // that, and int(c.Named) prints the enumerator's number in the message.
            setter.SetNamed(preview, c.Named);
            EXPECT_EQ(setter.Get(preview), c.Expected) << setter.Label << ", Qt::GlobalColor " << int(c.Named);
        }
}

TEST_F(QtColours, APageIsPaintedInTheColoursQtNames)
{
    // Brush and pen are set before Rectangle because a drawing command takes the canvas state in
    // force when it is issued. The font colour and size likewise have to come before TextOut.
    preview.CanvasBrush()->SetColor(Qt::red);
    preview.CanvasPen()->SetColor(QColor(0, 0, 255));
    // The pixel count below accepts pure blue alone, so the outline must be wide enough to keep
    // unblended pixels once the page is reduced to 72 pixels an inch.
    preview.CanvasPen()->SetWidth(40);
    preview.Rectangle(20, 20, 120, 120, ksMillimeters, false);
    preview.CanvasFont()->SetColor(Qt::darkGreen);
    preview.CanvasFont()->SetSize(48);
    preview.TextOut(20, 150, "MMMM", ksMillimeters, true);
    // The conversion to RGB32 gives the pixels full opacity, so they can be compared directly with
    // qRgb values, whatever format the page image came in.
    const QImage page = preview.PageImage(1, 72).convertToFormat(QImage::Format_RGB32);
    // The rectangle runs from 20 to 120 mm both ways, so its centre is at 70 mm. At 72 pixels an
    // inch that is 70 / 25.4 * 72 = 198.4, cut to pixel 198, far from the blue outline.
    const QPoint inside(int(70 / 25.4 * 72), int(70 / 25.4 * 72));
    EXPECT_EQ(page.pixel(inside), qRgb(255, 0, 0));
    const int width = page.width(), height = page.height();
    int blue = 0, green = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = page.pixel(x, y);
            // The comparison adds 1 for an exact match and 0 otherwise, so pixels blended at an
            // edge are not counted.
            blue += p == qRgb(0, 0, 255);
            green += p == qRgb(0, 128, 0);
        }
    // Both limits are low floors rather than exact counts, so small differences in rasterising do
    // not matter. One side of the outline is 100 mm, about 283 pixels, well above the 100 asked
    // for here; the text gets an even lower floor because its strokes depend on the font.
    EXPECT_GT(blue, 100) << "the outline is not blue";
    EXPECT_GT(green, 50) << "the text is not dark green";
}

TEST(QtPens, AssignTakesColourWidthAndStyleAndKeepsTheMode)
{
    // These rows fix what happens where the two pens do not match. Width 0, Qt's cosmetic pen,
    // becomes 1; a custom dash has no counterpart and becomes psSolid; Qt::NoPen becomes psClear
    // but still brings black and width 1. A transparent colour changes the colour to clNone and
    // leaves the style solid.
    const struct {
        const char* Label;
        QPen Pen;
        TPenData Expected;  // the mode of each is pmXor, set before the assignment
    } cases[] = {
        {"default", QPen(), {clBlack, 1, psSolid, pmXor}},
        {"red, 5 wide", QPen(QColor(Qt::red), 5), {clRed, 5, psSolid, pmXor}},
        {"cosmetic 0", QPen(QColor(Qt::blue), 0), {clBlue, 1, psSolid, pmXor}},
        {"no pen", QPen(Qt::NoPen), {clBlack, 1, psClear, pmXor}},
        {"dash", QPen(QBrush(Qt::darkBlue), 2, Qt::DashLine), {clNavy, 2, psDash, pmXor}},
        {"dot", QPen(QBrush(Qt::green), 1, Qt::DotLine), {clLime, 1, psDot, pmXor}},
        {"dash dot", QPen(QBrush(Qt::white), 1, Qt::DashDotLine), {clWhite, 1, psDashDot, pmXor}},
        {"dash dot dot", QPen(QBrush(Qt::black), 3, Qt::DashDotDotLine), {clBlack, 3, psDashDotDot, pmXor}},
        {"custom dash", QPen(QBrush(Qt::red), 1, Qt::CustomDashLine), {clRed, 1, psSolid, pmXor}},
        {"transparent", QPen(QColor(Qt::transparent)), {clNone, 1, psSolid, pmXor}},
    };
    for (const auto& c : cases) {
        TPen pen;
        pen.SetMode(pmXor);
        // Neither psInsideFrame nor width 9 occurs among the expected values, so a field that
        // Assign fails to overwrite shows up in every row. The mode is set to pmXor for the
        // opposite reason: a QPen carries no such mode, so it must survive.
        pen.SetStyle(psInsideFrame);
        pen.SetWidth(9);
        int changes = 0;
        // The handler is attached after the pen is prepared, so the three setters above are not
        // counted. Assign may change colour, width and style together, yet listeners must hear of
        // it once, not once for each field.
        pen.OnChange = [&](QObject*) { ++changes; };
        pen.Assign(c.Pen);
        EXPECT_EQ(pen.Data(), c.Expected) << c.Label;
        EXPECT_EQ(changes, 1) << c.Label;
        TPenData constructed = c.Expected;
        // A pen built from a QPen has no earlier mode to keep, so it starts in pmCopy; the other
        // fields must match those of the assigned pen.
        constructed.Mode = pmCopy;
        EXPECT_EQ(TPen(c.Pen).Data(), constructed) << c.Label;
    }
}

TEST(QtBrushes, AssignTakesColourAndStyle)
{
    // A dense pattern has no counterpart and falls back to bsSolid in the brush's colour.
    // Transparency is carried by the colour, not the style: a transparent QBrush gives clNone with
    // bsSolid, while Qt::NoBrush gives bsClear with black.
    const struct {
        const char* Label;
        QBrush Brush;
        TBrushData Expected;
    } cases[] = {
        {"solid red", QBrush(Qt::red), {clRed, bsSolid}},
        {"no brush", QBrush(Qt::NoBrush), {clBlack, bsClear}},
        {"horizontal", QBrush(Qt::blue, Qt::HorPattern), {clBlue, bsHorizontal}},
        {"vertical", QBrush(Qt::blue, Qt::VerPattern), {clBlue, bsVertical}},
        {"forward diagonal", QBrush(Qt::darkBlue, Qt::FDiagPattern), {clNavy, bsFDiagonal}},
        {"backward diagonal", QBrush(Qt::darkBlue, Qt::BDiagPattern), {clNavy, bsBDiagonal}},
        {"cross", QBrush(Qt::green, Qt::CrossPattern), {clLime, bsCross}},
        {"diagonal cross", QBrush(Qt::green, Qt::DiagCrossPattern), {clLime, bsDiagCross}},
        {"dense pattern", QBrush(Qt::darkYellow, Qt::Dense4Pattern), {clOlive, bsSolid}},
        {"transparent", QBrush(Qt::transparent), {clNone, bsSolid}},
    };
    for (const auto& c : cases) {
        TBrush brush;
        // No row expects clAqua, so a colour left over from before the assignment is noticed even
        // where the new style is bsClear.
        brush.SetColor(clAqua);
        brush.SetStyle(bsCross);
        brush.Assign(c.Brush);
        EXPECT_EQ(brush.Data(), c.Expected) << c.Label;
        // A brush has no field that assignment leaves alone, so construction and assignment share
        // one expected value, unlike the pen, whose mode differs between the two.
        EXPECT_EQ(TBrush(c.Brush).Data(), c.Expected) << c.Label;
    }
}

TEST(QtFonts, AssignTakesFamilySizeStyleAndPitchAndKeepsTheColour)
{
    // These helpers take the font by value and return the changed copy, so a row of the table can
    // be written as one expression.
    const auto withWeight = [](QFont f, QFont::Weight w) {
        f.setWeight(w);
        return f;
    };
    // QFont's constructor takes whole points, so fractional sizes have to go through
    // setPointSizeF.
    const auto withPoints = [](QFont f, qreal points) {
        f.setPointSizeF(points);
        return f;
    };
    // A font sized in pixels reports no point size (Qt returns -1), so Assign has to work the size
    // out from the pixels.
    const auto withPixels = [](QFont f, int pixels) {
        f.setPixelSize(pixels);
        return f;
    };
    QFont decorated("Liberation Serif", 11);
    decorated.setItalic(true);
    decorated.setUnderline(true);
    decorated.setStrikeOut(true);
    QFont fixed("Liberation Mono", 9);
    fixed.setFixedPitch(true);
    // Height is the negative of Size * 96 / 72, rounded: 12 points give -16, 10 give -13 (from
    // 13.33) and 8 give -11 (from 10.67). Points are rounded first, halves going to the even
    // number, so 10.5 becomes 10 and 11.5 becomes 12. A pixel size runs the other way: 20 * 72 /
    // 96 = 15 points. Among the weights, DemiBold counts as bold and Medium does not.
    const struct {
        const char* Label;
        QFont Font;
        QString Name;
        int32_t Size, Height;  // at 96 pixels an inch
        TFontStyles Style;
        TFontPitch Pitch;
    } cases[] = {
        {"Arial 12", QFont("Arial", 12), "Arial", 12, -16, {}, fpDefault},
        {"a fraction below the half rounds down", withPoints(QFont("Arial"), 12.49), "Arial", 12, -16, {}, fpDefault},
        {"half point rounds to even, down", withPoints(QFont("Arial"), 10.5), "Arial", 10, -13, {}, fpDefault},
        {"half point rounds to even, up", withPoints(QFont("Arial"), 11.5), "Arial", 12, -16, {}, fpDefault},
        {"bold", QFont("Arial", 8, QFont::Bold), "Arial", 8, -11, fsBold, fpDefault},
        {"demibold is bold", withWeight(QFont("Arial", 8), QFont::DemiBold), "Arial", 8, -11, fsBold, fpDefault},
        {"medium is not", withWeight(QFont("Arial", 8), QFont::Medium), "Arial", 8, -11, {}, fpDefault},
        {"italic, underline, strike-out", decorated, "Liberation Serif", 11, -15,
         fsItalic | fsUnderline | fsStrikeOut, fpDefault},
        {"pixel size", withPixels(QFont("Arial"), 20), "Arial", 15, -20, {}, fpDefault},
        {"fixed pitch", fixed, "Liberation Mono", 9, -12, {}, fpFixed},
    };
    for (const auto& c : cases) {
        TFont font;
        // The expected heights hold for 96 pixels an inch, so the resolution is fixed before the
        // assignment instead of being left to the machine running the test.
        font.SetPixelsPerInch(96);
        font.SetColor(clMaroon);
        // Bold, italic and fpVariable must all be replaced: a plain QFont has to clear the styles
        // and return the pitch to fpDefault, not merely add what it has set itself.
        font.SetStyle(fsBold | fsItalic);
        font.SetPitch(fpVariable);
        int changes = 0;
        font.OnChange = [&](QObject*) { ++changes; };
        font.Assign(c.Font);
        EXPECT_EQ(font.Name(), c.Name) << c.Label;
        EXPECT_EQ(font.Size(), c.Size) << c.Label;
        EXPECT_EQ(font.Height(), c.Height) << c.Label;
        EXPECT_EQ(font.Style(), c.Style) << c.Label;
        EXPECT_EQ(font.Pitch(), c.Pitch) << c.Label;
        // A QFont has no colour, so the maroon set beforehand must still be there.
        EXPECT_EQ(font.Color(), clMaroon) << c.Label;
        EXPECT_EQ(changes, 1) << c.Label;
    }
}

TEST(QtCanvas, PenBrushAndFontSetFromQtDraw)
{
    TBitmap bitmap;
    bitmap.SetSize(60, 60);
    TCanvas* canvas = bitmap.Canvas();
    canvas->SetBrush(QBrush(Qt::yellow));
    // A pen 5 wide is centred on the rectangle's edge, so on the left it reaches about two pixels
    // into the bitmap and its outer half is cut off. That is why x = 1 is sampled for the pen, and
    // the centre for the brush.
    canvas->SetPen(QPen(QColor(Qt::darkMagenta), 5));
    canvas->Rectangle(0, 0, 60, 60);
    EXPECT_EQ(bitmap.Image().pixel(30, 30), qRgb(255, 255, 0));
    EXPECT_EQ(bitmap.Image().pixel(1, 30), qRgb(128, 0, 128));
    // Both Qt objects bring black along with their empty style. If the style were lost, this
    // second rectangle would paint over the yellow centre and the magenta edge, and the unchanged
    // pixels below rule that out.
    canvas->SetPen(QPen(Qt::NoPen));
    canvas->SetBrush(QBrush(Qt::NoBrush));
    canvas->Rectangle(0, 0, 60, 60);  // draws nothing
    EXPECT_EQ(bitmap.Image().pixel(30, 30), qRgb(255, 255, 0));
    EXPECT_EQ(bitmap.Image().pixel(1, 30), qRgb(128, 0, 128));
    QFont font("Liberation Sans");
    font.setPixelSize(30);
    canvas->SetFont(font);
    // The pixel size has to arrive without a detour through whole points: at 96 pixels an inch 30
    // pixels are 22.5 points, which would round to 22 and come back as 29.
    EXPECT_EQ(canvas->Font()->Height(), -30);
    EXPECT_EQ(canvas->Font()->Name(), "Liberation Sans");
    // Four letters are compared with three times the width of one rather than exactly four times,
    // which leaves room for rounding of single advances.
    EXPECT_GT(canvas->TextWidth("MMMM"), canvas->TextWidth("M") * 3);
}

namespace {

// Both calls must record the same command. QtForm passes no measurement, so the comparison is
// meaningful only while the preview's default equals the measurement given to GeometryCases.
struct GeometryCase {
    const char* Label;
    std::function<void(TKsPreview&)> QtForm;    // in the preview's default measurement
    std::function<void(TKsPreview&)> PlainForm; // the same with the corners spelt out
};

// Every operation in QPointF/QRectF beside the coordinate form it stands for. The boxes
// are not squares and not at the origin, so a width taken for a right edge shows.
std::vector<GeometryCase> GeometryCases(TKsMeasurement m)
{
    // QRectF takes a width and a height after the corner, while the coordinate forms take the
    // right and bottom edges, hence 20.5 + 100 = 120.5 and 30 + 50 = 80.
    const QRectF box(20.5, 30, 100, 50);  // right 120.5, bottom 80
    const QPointF a(25, 35), b(110.25, 70);
    // The lambdas copy the box, the points and the measurement, because they run after this
    // function has returned. Pie gets its two points in the opposite order to Arc and Chord, so a
    // form that ignored or sorted them would differ.
    return {
        {"Rectangle", [=](TKsPreview& p) { p.Rectangle(box, false); },
         [=](TKsPreview& p) { p.Rectangle(20.5, 30, 120.5, 80, m, false); }},
        {"Ellipse", [=](TKsPreview& p) { p.Ellipse(box, false); },
         [=](TKsPreview& p) { p.Ellipse(20.5, 30, 120.5, 80, m, false); }},
        {"Line", [=](TKsPreview& p) { p.Line(a, b, false); },
         [=](TKsPreview& p) { p.Line(25, 35, 110.25, 70, m, false); }},
        {"TextOut", [=](TKsPreview& p) { p.TextOut(b, "at b", false); },
         [=](TKsPreview& p) { p.TextOut(110.25, 70, "at b", m, false); }},
        {"Table", [=](TKsPreview& p) { p.Table(box, 3, 4, false); },
         [=](TKsPreview& p) { p.Table(20.5, 30, 120.5, 80, 3, 4, m, false); }},
        {"TextBox", [=](TKsPreview& p) { p.TextBox(box, "wrapped", taCenter, false); },
         [=](TKsPreview& p) { p.TextBox(20.5, 30, 120.5, 80, "wrapped", taCenter, m, false); }},
        {"Arc", [=](TKsPreview& p) { p.Arc(box, a, b, false); },
         [=](TKsPreview& p) { p.Arc(20.5, 30, 120.5, 80, 25, 35, 110.25, 70, m, false); }},
        {"Pie", [=](TKsPreview& p) { p.Pie(box, b, a, false); },
         [=](TKsPreview& p) { p.Pie(20.5, 30, 120.5, 80, 110.25, 70, 25, 35, m, false); }},
        {"Chord", [=](TKsPreview& p) { p.Chord(box, a, b, false); },
         [=](TKsPreview& p) { p.Chord(20.5, 30, 120.5, 80, 25, 35, 110.25, 70, m, false); }},
    };
}

void ExpectSameGeometry(const TKsMetaFileRec& qt, const TKsMetaFileRec& plain, const std::string& label)
{
    EXPECT_EQ(qt.Kind, plain.Kind) << label;
    // The eight coordinates are compared as one array so that a failure prints them together. The
    // extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::array{qt.X1, qt.Y1, qt.X2, qt.Y2, qt.X3, qt.Y3, qt.X4, qt.Y4}),
              (std::array{plain.X1, plain.Y1, plain.X2, plain.Y2, plain.X3, plain.Y3, plain.X4, plain.Y4}))
        << label;
    EXPECT_EQ(qt.Rows, plain.Rows) << label;
    EXPECT_EQ(qt.Cols, plain.Cols) << label;
    EXPECT_EQ(qt.Text, plain.Text) << label;
    EXPECT_EQ(qt.Alignment, plain.Alignment) << label;
}

}  // namespace

TEST(QtGeometry, EveryOperationRecordsAsItsCoordinateFormInTheDefaultMeasurement)
{
    RecordingPrinterScope printer;
    TKsPreview preview;
    EXPECT_EQ(preview.DefaultMeasurement(), ksMillimeters);
    for (TKsMeasurement m : {ksMillimeters, ksInches, ksPixels}) {
        // Millimetres come first and are not set explicitly, so the first round runs on the
        // default a new preview starts with. The later rounds show that the short forms follow a
        // changed default.
        if (m != ksMillimeters) preview.SetDefaultMeasurement(m);
        EXPECT_EQ(preview.DefaultMeasurement(), m);
        for (const GeometryCase& c : GeometryCases(m)) {
            // Emptying the preview leaves exactly the two commands recorded below, the Qt form at
            // index 0 and the coordinate form at index 1.
            preview.Clear();
            c.QtForm(preview);
            c.PlainForm(preview);
            const auto commands = preview.Commands();
            // This has to stop the test on failure, since the next line indexes both commands.
            ASSERT_EQ(commands.size(), 2u) << c.Label;
            ExpectSameGeometry(*commands[0], *commands[1], std::string(c.Label) + " in measurement " + std::to_string(m));
        }
    }
    // The explicit measurement wins over the default, and the picture form.
    preview.SetDefaultMeasurement(ksPixels);
    TPicture picture;
    preview.Clear();
    // With pixels as the default, ignoring ksInches would record 1 instead of a full inch. The
    // width of 2 from x = 1 puts the right edge at 3 inches, and the height of 1 puts the bottom
    // at 2.
    preview.Rectangle(QRectF(1, 1, 2, 1), ksInches, false);
    preview.Draw(QPointF(1, 1.5), &picture, ksInches, false);
    preview.Draw(QPointF(300, 450), &picture, false);
    const auto commands = preview.Commands();
    ASSERT_EQ(commands.size(), 3u);
    // Positions are recorded in printer pixels, so the expected values are built from the
    // preview's own resolution instead of a fixed number. In inch * 3 / 2 the multiplication comes
    // first, because 3 / 2 alone would be cut to 1. The last command was given in pixels and keeps
    // 300 and 450 unchanged.
    const int32_t inch = preview.PrinterPixelsPerInch();
    EXPECT_EQ((std::array{commands[0]->X1, commands[0]->Y1, commands[0]->X2, commands[0]->Y2}),
              (std::array{inch, inch, 3 * inch, 2 * inch}));
    EXPECT_EQ((std::array{commands[1]->X1, commands[1]->Y1}), (std::array{inch, inch * 3 / 2}));
    EXPECT_EQ((std::array{commands[2]->X1, commands[2]->Y1}), (std::array{300, 450}));
}

TEST(QtGeometry, ThePreviewsCanvasStateAndShadowTakeQtsTypes)
{
    RecordingPrinterScope printer;
    TKsPreview preview;
    // Pen, brush and font are all set before the rectangle, whose record must then carry their
    // values; a rectangle uses no font, yet the font is recorded with it.
    preview.SetCanvasPen(QPen(QBrush(Qt::darkRed), 4, Qt::DashLine));
    preview.SetCanvasBrush(QBrush(Qt::cyan, Qt::CrossPattern));
    QFont font("Liberation Serif", 15);
    font.setItalic(true);
    preview.SetCanvasFont(font);
    preview.Rectangle(QRectF(10, 10, 20, 20), false);
    const auto commands = preview.Commands();
    ASSERT_EQ(commands.size(), 1u);
    const TKsMetaFileRec& rec = *commands[0];
    EXPECT_EQ(rec.PenColor, clMaroon);
    EXPECT_EQ(rec.PenWidth, 4);
    EXPECT_EQ(rec.PenStyle, psDash);
    EXPECT_EQ(rec.BrushColor, clAqua);
    EXPECT_EQ(rec.BrushStyle, bsCross);
    EXPECT_EQ(rec.Font.Name, "Liberation Serif");
    EXPECT_EQ(rec.Font.Size, 15);
    EXPECT_EQ(rec.Font.Style, TFontStyles(fsItalic));
    preview.SetShadowColor(Qt::darkGreen);
    EXPECT_EQ(preview.ShadowColor(), RGB(0, 128, 0));
    // Three different channel values make a swap of red and blue visible, which a pure green
    // cannot show.
    preview.SetShadowColor(QColor(1, 2, 3));
    EXPECT_EQ(preview.ShadowColor(), RGB(1, 2, 3));
}
