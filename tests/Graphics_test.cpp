// Colours, pens, brushes, fonts and pictures.
#include "graphics/Graphics.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "graphics/Canvas.h"
#include "graphics/Metafile.h"
#include "graphics/PainterCanvas.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>

using namespace KsPlatform;

namespace {

// Counts OnChange notifications of a graphics object.
struct ChangeCounter {
    // Written by the handler alone; the tests read it as the running total since the counter was
    // attached, so every expected value is cumulative.
    int count = 0;
    // The handler keeps this counter's address and a reference to the object. The counter must
    // therefore stay where it was made, without being copied or moved, and the object must not be
    // changed once the counter is gone.
    explicit ChangeCounter(TGraphicsObject& object)
    {
        // Installing the handler replaces whatever OnChange held before, so an object can feed one
        // counter at a time.
        object.OnChange = [this, &object](QObject* sender) {
            EXPECT_EQ(sender, &object);
            ++count;
        };
    }
};

// ---- Colours --------------------------------------------------------------------------------

TEST(Colors, RedIsTheLowByte)
{
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    // 0x030201 holds blue 3, green 2 and red 1 from the high byte down. QColor counts its parts
    // the other way round, so a conversion that copied the bytes straight across would turn clRed
    // into blue.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(ColorToRGB(clNavy), clNavy);
    // A system colour is a code that needs a lookup before it is drawn, while white is already a
    // plain value. ColorToRGB relies on that distinction to pass clNavy through unchanged.
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clWhite));
}

// Installs a palette for the duration of a test.
class PaletteScope {
public:
    // The present palette is copied in the initialiser, before the body installs the new one;
    // taken afterwards, the copy would be the test palette and nothing would be restored.
    explicit PaletteScope(const QPalette& palette) : saved_(QGuiApplication::palette())
    {
        QGuiApplication::setPalette(palette);
    }
    // Runs on an early return from a failed ASSERT too, so later tests don't inherit the test
    // palette. It puts back the palette from before the scope, even if the test installed further
    // ones in between.
    ~PaletteScope() { QGuiApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Follows a system colour from its lookup through storage in a brush and pen to the pixel, then
// changes the palette under the same canvas.
TEST(Colors, SystemColoursAreStoredAndResolvedWhenDrawn)
{
    QPalette palette = QGuiApplication::palette();
    // The new values go into the Active group alone, so the expectations below are met by a lookup
    // that reads that group.
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 20, 30));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(40, 50, 60));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(70, 80, 90));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(100, 110, 120));
    PaletteScope scope(palette);

    EXPECT_EQ(ColorToRGB(clWindowText), RGB(10, 20, 30));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(40, 50, 60));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(70, 80, 90));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(100, 110, 120));

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    TImageCanvas canvas(&image);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Pen()->SetColor(clWindowText);
    EXPECT_EQ(canvas.Brush()->Color(), clBtnFace);  // stored as the system colour
    // Pixel (5, 5) lies inside the rectangle and shows the brush; pixel (0, 0) lies on its outline
    // and shows the pen.
    canvas.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(40, 50, 60));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(10, 20, 30));

    // The same stored colour follows a later change of the palette.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    // The brush is not touched again. A canvas that cached the resolved colour in its brush would
    // still paint (40, 50, 60) here.
    QGuiApplication::setPalette(palette);
    canvas.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(1, 2, 3));
}

// A dark desktop: light text on dark windows and buttons, a bright highlight.
QPalette DarkPalette()
{
    // Starts from the current palette, so roles not named below keep the value they have on the
    // machine running the test.
    QPalette palette = QGuiApplication::palette();
    // The same values go into the three groups, so a lookup gives the same dark colour whether the
    // widget state is active, inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(53, 53, 53));
        palette.setColor(group, QPalette::Base, QColor(35, 35, 35));
        palette.setColor(group, QPalette::Button, QColor(53, 53, 53));
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
        palette.setColor(group, QPalette::Dark, QColor(32, 32, 32));
        palette.setColor(group, QPalette::ToolTipBase, QColor(53, 53, 53));
    }
    return palette;
}

// One row of the table: a colour as it is stored, and the plain value it must have on paper.
struct ClassicCase {
    TColor color;
    TColor paper;
};

// The classic desktop's values, written out as its users know them.
const ClassicCase kClassicCases[] = {
    {clWindowText, RGB(0, 0, 0)},        {clWindow, RGB(255, 255, 255)},    {clBtnFace, RGB(192, 192, 192)},
    {clBtnText, RGB(0, 0, 0)},           {clBtnShadow, RGB(128, 128, 128)}, {clBtnHighlight, RGB(255, 255, 255)},
    {clHighlight, RGB(0, 0, 128)},       {clHighlightText, RGB(255, 255, 255)}, {clGrayText, RGB(128, 128, 128)},
    {clInfoBk, RGB(255, 255, 225)},      {clInfoText, RGB(0, 0, 0)},        {clMenu, RGB(192, 192, 192)},
    {clActiveCaption, RGB(0, 0, 128)},   {clCaptionText, RGB(255, 255, 255)}, {clWindowFrame, RGB(0, 0, 0)},
    {clScrollBar, RGB(192, 192, 192)},   {clBackground, RGB(0, 128, 128)},
    // Plain colours and "none" are what they are.
    {clRed, clRed},                      {RGB(1, 2, 3), RGB(1, 2, 3)},      {clNone, clNone},
};

// ColorToRGB answers for the screen and ClassicSystemColor for paper. The two ASSERTs first prove
// that the dark palette is in force; on a desktop with classic colours, a paper lookup that
// wrongly read the palette could otherwise pass.
TEST(Colors, OnPaperSystemColoursAreTheClassicDesktopsWhateverThePalette)
{
    PaletteScope scope(DarkPalette());
    ASSERT_EQ(ColorToRGB(clWindowText), clWhite) << "the screen follows the palette";
    ASSERT_EQ(ColorToRGB(clBtnFace), RGB(53, 53, 53));
    for (const ClassicCase& c : kClassicCases) {
        // Names the failing row by its colour in hexadecimal, the form in which the byte order of
        // a TColor can be read.
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        EXPECT_EQ(ClassicSystemColor(c.color), c.paper);
    }
}

// A page recorded in system colours: a button-face box outlined in window text, text in
// the default font colour (window text), and a placed picture filled with the highlight.
TMetafile SystemColourPage()
{
    TMetafile placed;
    placed.SetWidth(100);
    placed.SetHeight(100);
    {
        // The canvas lives in a block of its own, so it is gone before the metafile it records
        // into is placed on the page. The page's canvas below ends the same way before the page is
        // returned.
        TMetafileCanvas canvas(&placed);
        canvas.Brush()->SetColor(clHighlight);
        canvas.Pen()->SetStyle(psClear);
        // The extent of 101 reaches one past the 100 by 100 metafile, so the fill covers it up to
        // the right and bottom edges even though no pen draws there.
        canvas.Rectangle(0, 0, 101, 101);
    }
    TMetafile page;
    page.SetWidth(200);
    page.SetHeight(200);
    {
        TMetafileCanvas canvas(&page);
        canvas.Brush()->SetColor(clBtnFace);
        canvas.Pen()->SetColor(clWindowText);
        canvas.Rectangle(10, 10, 90, 90);
        // The button-face brush is cleared before the text, so no filled box is drawn behind the
        // letters.
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetSize(20);
        canvas.TextOut(10, 110, QStringLiteral("WWW"));
        // The 100 by 100 picture is scaled into an 80 by 80 square whose centre is (150, 50), the
        // point the page test samples.
        canvas.StretchDraw(Rect(110, 10, 190, 90), &placed);
    }
    return page;
}

// The page is recorded before the dark palette is installed and played after it, so a colour
// resolved from the palette at play time would show as dark grey or white instead of the classic
// value.
TEST(Colors, APagePlaysItsSystemColoursAsOnPaper)
{
    const TMetafile page = SystemColourPage();
    PaletteScope scope(DarkPalette());
    // Stored as given; resolved when played.
    ASSERT_FALSE(page.Records().empty());
    // The first record is the button-face box. Its brush must still hold the system code and not
    // the grey it looked like while being recorded.
    EXPECT_EQ(page.Records()[0].Brush.Color, clBtnFace);

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TImageCanvas canvas(&image);
        // The target is as large as the page, 200 by 200, so recorded coordinates are pixel
        // coordinates in the checks below.
        canvas.StretchDraw(Rect(0, 0, 200, 200), &page);
    }
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(192, 192, 192)) << "button face";
    EXPECT_EQ(QColor(image.pixel(10, 50)), QColor(0, 0, 0)) << "window text outline";
    EXPECT_EQ(QColor(image.pixel(150, 50)), QColor(0, 0, 128)) << "highlight of the placed picture";
    // Glyph edges may be smoothed, so no single pixel is certain to be black; the pure black ones
    // in the text's area are counted instead. Text drawn in the dark palette's white would leave
    // the count at 0.
    int black = 0;
    for (int y = 110; y < 140; ++y)
        for (int x = 10; x < 100; ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(black, 30) << "text in window text";
}

// ---- Pen and brush ----------------------------------------------------------------------------

TEST(Pen, ChangesNotifyOnlyWhenSomethingChanges)
{
    // A new pen is already one wide, black, solid and in copy mode, so setting those values again
    // must stay silent.
    TPen pen;
    ChangeCounter changes(pen);
    pen.SetWidth(1);
    pen.SetColor(clBlack);
    pen.SetStyle(psSolid);
    pen.SetMode(pmCopy);
    EXPECT_EQ(changes.count, 0);
    pen.SetWidth(3);
    pen.SetMode(pmNot);
    EXPECT_EQ(changes.count, 2);

    TPen other;
    // The colour, width, style and mode all differ from the first pen's. Assign has to compare and
    // copy them as one block; going through the four setters would notify four times.
    other.SetData({clRed, 7, psDot, pmXor});
    pen.Assign(&other);  // four fields differ: one notification
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(pen.Data(), other.Data());
    pen.Assign(&other);
    EXPECT_EQ(changes.count, 3);
}

// Setting a colour on a clear brush is a request to fill with it, so the style changes even when
// the colour does not. The change test must therefore look at colour and style together.
TEST(Brush, ColourOnAClearBrushMakesItSolid)
{
    TBrush brush;
    ChangeCounter changes(brush);
    brush.SetStyle(bsClear);
    EXPECT_EQ(changes.count, 1);
    brush.SetColor(clWhite);  // same colour, but the brush becomes solid
    EXPECT_EQ(brush.Style(), bsSolid);
    EXPECT_EQ(changes.count, 2);
    brush.SetColor(clWhite);
    EXPECT_EQ(changes.count, 2);

    brush.SetStyle(bsCross);  // a hatch keeps its style
    // The style change brought the count to 3 and this colour change brings it to 4. The hatch
    // survives because the step to solid applies to a clear brush.
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsCross);
    EXPECT_EQ(changes.count, 4);

    TBrush copy;
    copy.Assign(&brush);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(copy.Data(), (TBrushData{clRed, bsCross}));
}

// ---- Font -------------------------------------------------------------------------------------

TEST(Font, DefaultsFollowTheScreen)
{
    TFont font;
    EXPECT_EQ(font.Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.PixelsPerInch(), 96);
    // Rounded to the nearest pixel, 10.67 gives 11. The minus sign marks a character height, as in
    // Windows font heights, and not a cell height.
    EXPECT_EQ(font.Height(), -11);  // 8 * 96 / 72 = 10.67
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
}

// Size is in points and height in pixels, tied by height = -(size * ppi / 72), rounded. Setting
// one recomputes the other at the resolution in force at that moment.
TEST(Font, SizeAndHeightFollowEachOtherThroughPixelsPerInch)
{
    TFont font;
    font.SetPixelsPerInch(600);
    EXPECT_EQ(font.Size(), 8);  // resolution alone changes neither
    EXPECT_EQ(font.Height(), -11);
    // 12 * 600 / 72 is exactly 100. The new resolution takes effect with this call, not with the
    // earlier SetPixelsPerInch.
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -100);

    struct Case {
        // Rounding makes the way back inexact. At 96 ppi a height of -15 is 11.25 points, reads as
        // 11 and returns as -15; at 360 ppi a height of -7 is 1.4 points, reads as 1 and returns
        // as -5.
        int ppi, height, size;
    } cases[] = {{96, -16, 12}, {96, -15, 11}, {600, -50, 6}, {360, -7, 1}, {300, -1000, 240}};
    for (const Case& c : cases) {
        // The resolution has to be set before the height, because SetHeight converts to points
        // with the resolution it finds.
        font.SetPixelsPerInch(c.ppi);
        font.SetHeight(c.height);
        EXPECT_EQ(font.Size(), c.size) << c.ppi << " " << c.height;
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), -MulDiv(c.size, c.ppi, 72)) << c.ppi << " " << c.size;
    }
    font.SetPixelsPerInch(96);
    font.SetSize(9);  // 9 * 96 / 72 = 12 exactly
    EXPECT_EQ(font.Height(), -12);
}

// Moving a font to a printer's resolution takes a step through another size. The height starts at
// -16 for 96 ppi, goes to -108 for 13 points at 600 ppi, and ends at -100 for 12; the step away
// makes the last call a real change.
TEST(Font, ScalingDetourNotifiesTwiceAndLandsOnThePrinterHeight)
{
    TFont font;
    font.SetSize(12);
    ChangeCounter changes(font);
    const int size = font.Size();
    font.SetPixelsPerInch(600);
    font.SetSize(size + 1);
    font.SetSize(size);
    // The resolution and the two sizes together give three notifications.
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(font.Height(), -100);
    // The size, name and data set here equal what the font already holds, so the count must stay
    // at 3.
    font.SetSize(12);
    font.SetName(font.Name());
    font.SetData(font.Data());
    EXPECT_EQ(changes.count, 3);
}

// Between different resolutions Assign keeps the points and recomputes the height. The 14 point
// screen font is 19 pixels high; copying that height to 600 ppi would shrink the text to about 2
// points.
TEST(Font, AssignCarriesTheSizeAcrossResolutions)
{
    TFont screen;  // 96 ppi
    screen.SetName(QStringLiteral("Times New Roman"));
    screen.SetSize(14);
    screen.SetStyle(fsBold | fsItalic);
    screen.SetColor(clBlue);
    screen.SetCharset(SYMBOL_CHARSET);
    screen.SetPitch(fpFixed);

    TFont printer;
    printer.SetPixelsPerInch(600);
    ChangeCounter changes(printer);
    printer.Assign(&screen);
    // Size, name, style, colour, charset and pitch change together and are reported once.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(printer.PixelsPerInch(), 600);  // never copied
    EXPECT_EQ(printer.Size(), 14);
    EXPECT_EQ(printer.Height(), -117);  // 14 * 600 / 72 = 116.67
    EXPECT_EQ(printer.Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(printer.Style(), fsBold | fsItalic);
    EXPECT_EQ(printer.Color(), clBlue);
    EXPECT_EQ(printer.Charset(), SYMBOL_CHARSET);
    EXPECT_EQ(printer.Pitch(), fpFixed);

    // Same resolution: the height itself is copied.
    TFont same;
    screen.SetHeight(-15);
    same.Assign(&screen);
    EXPECT_EQ(same.Height(), -15);
    EXPECT_EQ(same.Size(), 11);

    printer.Assign(&screen);
    // The first Assign brought the printer font from 14 to 11 points and may notify, so the count
    // is taken after it; the second has nothing left to change.
    const int before = changes.count;
    printer.Assign(&screen);  // nothing differs
    EXPECT_EQ(changes.count, before);
}

TEST(Font, CommonFacesResolveToTheirLiberationStandIns)
{
    struct Case {
        const char* name;
        const char* face;
    } cases[] = {{"Times New Roman", "Liberation Serif"}, {"MS Sans Serif", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},            {"helvetica", "Liberation Sans"},
                 {"Tahoma", "Liberation Sans"},           {"Verdana", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},      {"Courier", "Liberation Mono"},
                 {"DejaVu Sans", "DejaVu Sans"}};
    // The list of installed families is passed in, so the result does not depend on the fonts of
    // the machine running the test.
    const QStringList onlyLiberation{QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans"),
                                     QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans")};
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFontFamily(QString::fromLatin1(c.name), onlyLiberation), QString::fromLatin1(c.face))
            << c.name;
}

TEST(Font, AnInstalledRealFaceIsUsedInsteadOfItsStandIn)
{
    // The installed family's own spelling is kept; faces not installed still stand in.
    const QStringList installed{QStringLiteral("Arial"), QStringLiteral("times new roman"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono")};
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Arial"), installed), QStringLiteral("Arial"));
    // Blanks around the name and its case are ignored when it is matched, and the answer is the
    // installed spelling, "Arial".
    EXPECT_EQ(ResolveFontFamily(QStringLiteral(" ARIAL "), installed), QStringLiteral("Arial"));
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Times New Roman"), installed), QStringLiteral("times new roman"));
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Helvetica"), installed), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Courier New"), installed), QStringLiteral("Liberation Mono"));
    // A name off the table is left alone, installed or not.
    EXPECT_EQ(ResolveFontFamily(QStringLiteral("Some Font"), installed), QStringLiteral("Some Font"));
}

TEST(Font, ThisMachinesFontsDecideBetweenRealFaceAndStandIn)
{
    // The machines this runs on carry Liberation and none of the desktop faces; where
    // one of them is installed, it is taken.
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Times New Roman", "Arial", "Courier New"}) {
        const QString real = QString::fromLatin1(name);
        // Without a list, the function goes by the families of this machine, which is why the
        // expectation has two branches.
        const QString resolved = ResolveFontFamily(real);
        if (families.contains(real, Qt::CaseInsensitive)) {
            EXPECT_EQ(resolved.toLower(), real.toLower());
        } else {
            EXPECT_TRUE(resolved.startsWith(QStringLiteral("Liberation "))) << name << " -> " << resolved.toStdString();
        }
        EXPECT_TRUE(families.contains(resolved, Qt::CaseInsensitive)) << resolved.toStdString() << " is not installed";
    }
    // Qt substitutes the stand-in for a face that is not installed (it keeps names in lower case).
    if (!families.contains(QStringLiteral("Times New Roman"), Qt::CaseInsensitive)) {
        EXPECT_EQ(QFont::substitute(QStringLiteral("Times New Roman")).toLower(), QStringLiteral("liberation serif"));
    }
}

TEST(Font, MetricCompatibleFacesMeasureAlike)
{
    // Arial and Helvetica both stand for Liberation Sans: same widths; the serif face differs.
    TCanvas canvas;
    // At 40 pixels the differences between faces are large compared with the rounding of a width
    // to whole pixels.
    canvas.Font()->SetHeight(-40);
    const QString text = QStringLiteral("Metric compatible");
    canvas.Font()->SetName(QStringLiteral("Arial"));
    const int arial = canvas.TextWidth(text);
    canvas.Font()->SetName(QStringLiteral("Helvetica"));
    EXPECT_EQ(canvas.TextWidth(text), arial);
    canvas.Font()->SetName(QStringLiteral("Times New Roman"));
    EXPECT_NE(canvas.TextWidth(text), arial);
    canvas.Font()->SetName(QStringLiteral("Arial"));
    canvas.Font()->SetStyle(fsBold);
    // Wider bold text shows that the style takes part in measuring; a width remembered for the
    // face name alone would be equal.
    EXPECT_GT(canvas.TextWidth(text), arial);
}

// ---- Pictures ---------------------------------------------------------------------------------

QImage Checker(int w, int h)
{
    // Red where x + y is odd and blue where it is even, so (0, 0) is blue and (1, 0) is red. The
    // picture and bitmap tests below rely on those two pixels.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

TEST(Picture, LoadsABitmapFile)
{
    TempDir dir;
    const QString file = dir.File(QStringLiteral("checker.bmp"));
    // The unequal sides reveal a swapped width and height, and the red pixel checked below would
    // read blue if the colour channels were swapped.
    ASSERT_TRUE(Checker(13, 7).save(file, "BMP"));

    TPicture picture;
    EXPECT_EQ(picture.Width(), 0);
    picture.LoadFromFile(file);
    EXPECT_EQ(picture.Width(), 13);
    EXPECT_EQ(picture.Height(), 7);
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Bitmap()->Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.Bitmap()->Image().pixel(1, 0), qRgb(255, 0, 0));
}

TEST(Picture, UnreadableFileRaisesAndLeavesThePictureAsItWas)
{
    TempDir dir;
    const QString good = dir.File(QStringLiteral("good.png"));
    ASSERT_TRUE(Checker(5, 4).save(good, "PNG"));
    const QString bad = dir.File(QStringLiteral("bad.bmp"));
    {
        // The block closes the file, so its bytes are on disk before the picture tries to read
        // them. They begin with the "BM" signature of a bitmap, which lets the file pass a look at
        // its first two bytes but not a real decode.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM this is not a bitmap at all");
    }

    TPicture picture;
    picture.LoadFromFile(good);
    // Undecodable contents and an absent file must fail alike. LoadFromFile has to finish reading
    // before it replaces the graphic, or the 5 by 4 picture would be lost.
    for (const QString& file : {bad, dir.File(QStringLiteral("missing.bmp"))}) {
        EXPECT_THROW(picture.LoadFromFile(file), EInvalidGraphic) << file.toStdString();
        EXPECT_EQ(picture.Width(), 5);
        EXPECT_EQ(picture.Height(), 4);
        EXPECT_EQ(picture.Bitmap()->Image().pixel(0, 0), qRgb(0, 0, 255));
    }

    TBitmap bitmap(3, 3);
    EXPECT_THROW(bitmap.LoadFromFile(bad), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3);
}

TEST(Picture, AssignIsADeepCopy)
{
    TPicture source;
    source.SetGraphic(std::make_unique<TBitmap>(Checker(6, 6)));
    TPicture copy;
    copy.Assign(&source);
    ASSERT_NE(copy.Bitmap(), source.Bitmap());

    // Draw on the source afterwards: the copy keeps the picture it was given.
    TCanvas* canvas = source.Bitmap()->Canvas();
    // Without an outline the rectangle is brush colour up to its edge; with the default pen, pixel
    // (0, 0) would be black and not lime.
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(clLime);
    canvas->Rectangle(0, 0, 6, 6);
    EXPECT_EQ(source.Bitmap()->Image().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(copy.Bitmap()->Image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(copy.Bitmap()->Image().pixel(1, 0), qRgb(255, 0, 0));

    // Assigning null empties the picture, and an empty picture measures 0.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
    EXPECT_EQ(copy.Width(), 0);
}

TEST(Picture, BitmapAccessByKindOfGraphic)
{
    TPicture picture;
    // Asking an empty picture for its bitmap changes it: the new bitmap stays in the picture, so
    // the second call returns the same pointer.
    TBitmap* made = picture.Bitmap();  // empty picture: an empty bitmap is made
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Empty());
    EXPECT_EQ(picture.Bitmap(), made);

    auto metafile = std::make_unique<TMetafile>();
    metafile->SetWidth(10);
    metafile->SetHeight(20);
    picture.SetGraphic(std::move(metafile));
    // A metafile is neither converted nor replaced by this call, so callers must expect null when
    // the picture holds another kind of graphic.
    EXPECT_EQ(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Width(), 10);
    EXPECT_EQ(picture.Height(), 20);
}

TEST(Bitmap, CopiesOfTheImageDoNotFollowLaterDrawing)
{
    TBitmap bitmap(8, 8);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Rectangle(0, 0, 4, 4);
    // QImage shares its pixels until one side writes. The canvas must let go of the shared buffer
    // before it draws on, or the red fill would appear in the snapshot as well.
    const QImage snapshot = bitmap.Image();  // a value copy taken between drawings
    canvas->Brush()->SetColor(clRed);
    canvas->Rectangle(0, 0, 8, 8);
    EXPECT_EQ(snapshot.pixel(6, 6), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.Image().pixel(6, 6), qRgb(255, 0, 0));
}

TEST(Bitmap, SetSizeKeepsWhatFitsAndWhitensTheRest)
{
    TBitmap bitmap(Checker(4, 4));
    // The width grows from 4 to 6 and the height shrinks from 4 to 3: (1, 0) keeps its red, while
    // (5, 0) is beyond the old edge and becomes white.
    bitmap.SetSize(6, 3);
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.Image().pixel(5, 0), qRgb(255, 255, 255));
    // The canvas made before the resize draws into the resized image.
    TCanvas* canvas = bitmap.Canvas();
    bitmap.SetSize(10, 10);
    canvas->Pen()->SetColor(clLime);
    canvas->MoveTo(0, 9);
    canvas->LineTo(10, 9);
    // A line stops before its end point, so drawing to (10, 9) colours (9, 9) last. That row did
    // not exist when the canvas was first asked for.
    EXPECT_EQ(bitmap.Image().pixel(9, 9), qRgb(0, 255, 0));
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.Empty());
    canvas->LineTo(0, 0);  // drawing on an empty bitmap is harmless
}

TEST(Bitmap, TransparentPixelsLandOnWhite)
{
    QImage argb(2, 1, QImage::Format_ARGB32);
    // This pixel is transparent black. Merely dropping the alpha would leave it black, so a white
    // result proves that it was blended onto white.
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
    argb.setPixel(1, 0, qRgba(0, 0, 255, 255));
    TBitmap bitmap(argb);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(0, 0, 255));
}

TEST(Bitmap, SavesAndLoadsBack)
{
    TempDir dir;
    TBitmap bitmap(Checker(9, 5));
    const QString file = dir.File(QStringLiteral("saved.bmp"));
    bitmap.SaveToFile(file);
    TBitmap loaded;
    loaded.LoadFromFile(file);
    // QImage compares format and size as well as pixels, so this also needs the loaded file to be
    // brought to the bitmap's own format.
    EXPECT_EQ(loaded.Image(), bitmap.Image());
    TBitmap empty;
    EXPECT_THROW(empty.SaveToFile(dir.File(QStringLiteral("empty.bmp"))), EInvalidGraphic);
}

}  // namespace
