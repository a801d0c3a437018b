// Page pictures: what a metafile canvas records, and how a metafile plays stretched.
#include "graphics/Metafile.h"

#include "graphics/Canvas.h"
#include "graphics/DeviceContext.h"
#include "graphics/Graphics.h"
#include "graphics/PainterCanvas.h"
#include "graphics/Picture.h"
#include "graphics/Screen.h"
#include "testing/TestDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace KsPlatform;

namespace {

constexpr int32_t kPageWidth = 4960;  // A4 at 600 pixels per inch
constexpr int32_t kPageHeight = 7016;
// The two axes shrink by slightly different factors, 198 / 4960 = 0.03992 and 281 / 7016 =
// 0.04005, so a test that predicts a position on the small page must map x and y separately.
constexpr int32_t kSmallWidth = 198;
constexpr int32_t kSmallHeight = 281;

// ---- the sample page ---------------------------------------------------------------------

// One primitive of the sample page with the state it is drawn in.
struct PageItem {
    // Goes into SCOPED_TRACE, so that a failure inside a loop over the items tells which primitive
    // it was.
    const char* name;
    TMetaRecordKind kind;
    TRect box;      // bounding box (shapes), layout box (formatted text), destination (image)
    TPoint p1, p2;  // line ends, arc radials, text origin
    TPenData pen;
    TBrushData brush;
    QString fontName = {};
    int32_t fontSize = 0;
    QString text = {};
    unsigned flags = 0;
    bool thinStroke = false;  // a 1-pixel outline only: must survive scaling down
};

// Builds a checkerboard of 5-pixel squares: pixel (0, 0) is blue, (5, 0) is red, (5, 5) is blue
// again. Neither colour is white, so the whole bitmap counts as ink. Each call gives the same
// pixels, which lets the read-back test build its own copy to compare with.
QImage SampleBitmap()
{
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ((x / 5 + y / 5) % 2) ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    return image;
}

// Too long for one line in the three sample boxes, so their different alignments act on several
// wrapped lines.
const QString kParagraph = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs.");

// The tests pair item i with record i of the page, so each entry has to leave exactly one record
// behind when it is drawn. Boxes must also stay clear of one another, with room for half a pen
// width, because the picture test compares each item alone with the whole page.
std::vector<PageItem> SamplePageItems()
{
    using K = TMetaRecordKind;
    // At the small scale this pen would be 1 * 0.04 pixels wide, which rounds to 0. Playback has
    // to hold it at 1, and that is what the items marked as thin strokes check.
    const TPenData black1{clBlack, 1, psSolid, pmCopy};
    const TBrushData clear{clWhite, bsClear};
    // The fields are given by position. Items that need the last one, thinStroke, therefore spell
    // out an empty font name, size 0, empty text and flags 0 before the true.
    return {
        {"solid rectangle", K::Rectangle, {300, 300, 1300, 1000}, {}, {}, {clBlack, 10, psSolid, pmCopy}, {clSilver, bsSolid}},
        {"clear rectangle", K::Rectangle, {1500, 300, 2500, 1000}, {}, {}, black1, clear, {}, 0, {}, 0, true},
        {"cross-hatched rectangle", K::Rectangle, {2700, 300, 3700, 1000}, {}, {}, {clRed, 5, psSolid, pmCopy}, {clGreen, bsCross}},
        {"diagonal-hatched rectangle", K::Rectangle, {3900, 300, 4660, 1000}, {}, {}, {clNavy, 20, psSolid, pmCopy}, {clNavy, bsFDiagonal}},
        {"filled ellipse", K::Ellipse, {300, 1200, 1800, 2000}, {}, {}, {clPurple, 8, psSolid, pmCopy}, {clYellow, bsSolid}},
        {"thin ellipse", K::Ellipse, {2000, 1200, 3000, 2000}, {}, {}, black1, clear, {}, 0, {}, 0, true},
        {"hairline", K::Line, {}, {300, 2200}, {4660, 2200}, black1, {}, {}, 0, {}, 0, true},
        {"5-pixel line", K::Line, {}, {300, 2300}, {4660, 2300}, {clBlack, 5, psSolid, pmCopy}, {}},
        {"20-pixel line", K::Line, {}, {300, 2450}, {4660, 2450}, {clMaroon, 20, psSolid, pmCopy}, {}},
        {"50-pixel line", K::Line, {}, {300, 2650}, {4660, 2650}, {clTeal, 50, psSolid, pmCopy}, {}},
        {"dotted line", K::Line, {}, {300, 2850}, {4660, 2850}, {clBlack, 1, psDot, pmCopy}, {}, {}, 0, {}, 0, true},
        {"diagonal hairline", K::Line, {}, {300, 3000}, {1500, 3600}, black1, {}, {}, 0, {}, 0, true},
        {"arc", K::Arc, {300, 3800, 1500, 4800}, {1500, 3800}, {300, 3800}, {clBlack, 6, psSolid, pmCopy}, clear},
        {"pie", K::Pie, {1800, 3800, 3000, 4800}, {3000, 4300}, {2400, 3800}, {clBlack, 4, psSolid, pmCopy}, {clAqua, bsSolid}},
        {"chord", K::Chord, {3300, 3800, 4600, 4800}, {4600, 3800}, {3300, 4800}, {clBlack, 4, psSolid, pmCopy}, {clFuchsia, bsSolid}},
        {"Times 24 pt", K::Text, {}, {300, 5000}, {}, {}, clear, QStringLiteral("Times New Roman"), 24, QStringLiteral("Times New Roman 24 pt")},
        {"Times 12 pt", K::Text, {}, {300, 5300}, {}, {}, clear, QStringLiteral("Times New Roman"), 12, QStringLiteral("Times New Roman 12 pt")},
        {"Sans 10 pt", K::Text, {}, {2600, 5000}, {}, {}, clear, QStringLiteral("MS Sans Serif"), 10, QStringLiteral("MS Sans Serif 10 pt")},
        {"Sans 8 pt on solid", K::Text, {}, {2600, 5300}, {}, {}, {clYellow, bsSolid}, QStringLiteral("MS Sans Serif"), 8, QStringLiteral("MS Sans Serif 8 pt")},
        {"left box", K::FormattedText, {300, 5600, 1700, 6400}, {}, {}, {}, clear, QStringLiteral("Times New Roman"), 12, kParagraph, DT_LEFT | DT_WORDBREAK},
        {"centred box", K::FormattedText, {1800, 5600, 3200, 6400}, {}, {}, {}, clear, QStringLiteral("Times New Roman"), 12, kParagraph, DT_CENTER | DT_WORDBREAK},
        {"right box", K::FormattedText, {3300, 5600, 4660, 6400}, {}, {}, {}, clear, QStringLiteral("Times New Roman"), 12, kParagraph, DT_RIGHT | DT_WORDBREAK},
        {"stretched bitmap", K::Image, {300, 6500, 1500, 6900}, {}, {}, {}, {}},
    };
}

// Draws one item through the canvas in the order a page renderer applies state.
void DrawItem(TCanvas& canvas, const PageItem& item)
{
    // Colour goes before style, since setting a colour can make a clear brush solid: the text cell
    // test sets bsClear, then just a colour, and expects a painted cell. With the two swapped, the
    // clear items would be recorded with a solid brush and no longer match their brush data.
    canvas.Brush()->SetColor(item.brush.Color);
    canvas.Brush()->SetStyle(item.brush.Style);
    canvas.Pen()->SetStyle(item.pen.Style);
    canvas.Pen()->SetWidth(item.pen.Width);
    canvas.Pen()->SetColor(item.pen.Color);
    // Shapes leave the font as the previous item set it; the read-back test compares fonts for the
    // two text kinds only.
    if (!item.fontName.isEmpty()) {
        // The resolution is in place before the size, so that points convert at 600 pixels per
        // inch: 12 pt becomes 12 * 600 / 72 = 100 pixels.
        canvas.Font()->SetPixelsPerInch(600);
        canvas.Font()->SetName(item.fontName);
        canvas.Font()->SetSize(item.fontSize);
        canvas.Font()->SetColor(clBlack);
    }
    const TRect& b = item.box;
    switch (item.kind) {
    case TMetaRecordKind::Rectangle: canvas.Rectangle(b); break;
    case TMetaRecordKind::Ellipse: canvas.Ellipse(b); break;
    case TMetaRecordKind::Line:
        // MoveTo adds no record of its own. It sets the position that the next LineTo stores as
        // the record's P1, so a line item still gives one record.
        canvas.MoveTo(item.p1.X, item.p1.Y);
        canvas.LineTo(item.p2.X, item.p2.Y);
        break;
    case TMetaRecordKind::Arc: canvas.Arc(b.Left, b.Top, b.Right, b.Bottom, item.p1.X, item.p1.Y, item.p2.X, item.p2.Y); break;
    case TMetaRecordKind::Pie: canvas.Pie(b.Left, b.Top, b.Right, b.Bottom, item.p1.X, item.p1.Y, item.p2.X, item.p2.Y); break;
    case TMetaRecordKind::Chord: canvas.Chord(b.Left, b.Top, b.Right, b.Bottom, item.p1.X, item.p1.Y, item.p2.X, item.p2.Y); break;
    case TMetaRecordKind::Text: canvas.TextOut(item.p1.X, item.p1.Y, item.text); break;
    case TMetaRecordKind::FormattedText: {
        // DrawText takes the rectangle by reference and may change it, so it gets a copy and the
        // item stays as it was for later comparison.
        TRect r = b;
        canvas.DrawText(item.text, r, item.flags);
        break;
    }
    case TMetaRecordKind::Image: {
        // The bitmap is destroyed when this case ends, long before the record is read, so the
        // record has to hold the pixels itself.
        const TBitmap bitmap(SampleBitmap());
        canvas.StretchDraw(b, &bitmap);
        break;
    }
    // No sample item has this kind; placed metafiles have tests of their own further down.
    case TMetaRecordKind::Metafile: break;
    }
}

// Replaces whatever the metafile held with one record per item, in item order. The records arrive
// when the local canvas is destroyed on return, so the page must not be read before then.
void RecordSamplePage(TMetafile& page, const std::vector<PageItem>& items)
{
    page.Clear();
    page.SetWidth(kPageWidth);
    page.SetHeight(kPageHeight);
    TMetafileCanvas canvas(&page);
    for (const PageItem& item : items) DrawItem(canvas, item);
}

// ---- pictures ------------------------------------------------------------------------------

QImage WhiteImage(int w, int h)
{
    // The fourth byte of this format carries no colour, which is why the pixel tests below mask it
    // off. White is the background that IsInk takes as empty.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Plays the metafile over white. The destination may reach outside the image: a negative left and
// top with the full page size shows just a window of the page at 100 %, as the two-scale test
// does.
QImage PlayInto(const TMetafile& metafile, int w, int h, const TRect& dest)
{
    QImage image = WhiteImage(w, h);
    {
        // The canvas holds the address of the image, so the inner block ends it before the image
        // is returned.
        TImageCanvas canvas(&image);
        metafile.Play(*canvas.Surface(), dest);
    }
    return image;
}

// Anything short of pure white is ink, down to the faintest antialiased fringe. IsDark is much
// stricter: a black line smeared over two pixels at half coverage gives grey of about 128, which
// is ink but not dark.
bool IsInk(QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }
bool IsDark(QRgb p) { return qGray(p) <= 100; }

// The half-open bounding box of the pixels that satisfy a predicate; nullopt if none.
std::optional<TRect> InkBox(const QImage& image, const std::function<bool(QRgb)>& ink = IsInk)
{
    std::optional<TRect> box;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the scan line as QRgb needs 32 bits per pixel, which holds for the RGB32 images
        // that WhiteImage makes and for copies cut from them.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!ink(line[x])) continue;
            // The first hit sets the box to that one pixel, for example (3, 4, 4, 5) for a pixel
            // at x 3, y 4; later hits only widen it. Right and Bottom lie one past the last ink
            // pixel, so the width is Right - Left.
            if (!box) box = TRect{x, y, x + 1, y + 1};
            box->Left = std::min(box->Left, x);
            box->Top = std::min(box->Top, y);
            box->Right = std::max(box->Right, x + 1);
            box->Bottom = std::max(box->Bottom, y + 1);
        }
    }
    return box;
}

std::string Str(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
}

// ---- record comparison -----------------------------------------------------------------

bool SameMetafile(const TMetafile& a, const TMetafile& b);

// Compares every listed field whatever the kind, so two records also differ when a field their
// kind does not draw with differs. Images are compared by content through QImage's equality.
bool SameRecord(const TMetaRecord& a, const TMetaRecord& b)
{
    if (a.Kind != b.Kind || !(a.Box == b.Box) || !(a.P1 == b.P1) || !(a.P2 == b.P2) || a.Text != b.Text ||
        a.Flags != b.Flags || !(a.Pen == b.Pen) || !(a.Brush == b.Brush) || !(a.Font == b.Font) ||
        a.Image != b.Image)
        return false;
    // Either both records hold a nested metafile or neither does. After this check, testing a
    // alone is enough before both pointers are followed.
    if (bool(a.Nested) != bool(b.Nested)) return false;
    // Nested metafiles are compared in depth: SameMetafile calls back into this function for each
    // of their records, hence the declaration above.
    return !a.Nested || SameMetafile(*a.Nested, *b.Nested);
}

bool SameMetafile(const TMetafile& a, const TMetafile& b)
{
    // Equal record counts are settled here, so the loop can index b with a's range.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Records().size() != b.Records().size())
        return false;
    for (size_t i = 0; i < a.Records().size(); ++i)
        if (!SameRecord(a.Records()[i], b.Records()[i])) return false;
    return true;
}

// A surface that keeps records and, unlike the plain recording surface, plays placed
// metafiles record by record (as painting surfaces do), so the stretched geometry of
// the nested records can be read.
class FlatteningSurface : public TRecordingSurface {
public:
    using TRecordingSurface::TRecordingSurface;
    // The metafile plays back onto this same surface, so a placement inside a placement arrives
    // here again and is taken apart too. The destination has already been mapped by the outer
    // playback, so the two scales multiply.
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override { metafile.Play(*this, dest); }
};

// ---- recording ----------------------------------------------------------------------------

class SamplePage : public ::testing::Test {
protected:
    // Runs anew before each test, so a test may change the items or the page without touching the
    // next one. After it, items[i] describes page.Records()[i].
    void SetUp() override
    {
        items = SamplePageItems();
        RecordSamplePage(page, items);
    }
    std::vector<PageItem> items;
    TMetafile page;
};

TEST_F(SamplePage, RecordsReadBackWithKindsCoordinatesAndState)
{
    // Must stop the test on failure, as the loop indexes the records by the items' count.
    ASSERT_EQ(page.Records().size(), items.size());
    EXPECT_EQ(page.Width(), kPageWidth);
    EXPECT_EQ(page.Height(), kPageHeight);
    for (size_t i = 0; i < items.size(); ++i) {
        const PageItem& item = items[i];
        const TMetaRecord& r = page.Records()[i];
        SCOPED_TRACE(item.name);
        // The kind decides which fields are compared below, so with a wrong kind the remaining
        // checks of this item would mean nothing.
        ASSERT_EQ(r.Kind, item.kind);
        switch (item.kind) {
        case TMetaRecordKind::Rectangle:
        case TMetaRecordKind::Ellipse:
            EXPECT_EQ(r.Box, item.box);
            EXPECT_EQ(r.Pen, item.pen);
            EXPECT_EQ(r.Brush, item.brush);
            break;
        case TMetaRecordKind::Line:
            EXPECT_EQ(r.P1, item.p1);
            EXPECT_EQ(r.P2, item.p2);
            EXPECT_EQ(r.Pen, item.pen);
            break;
        case TMetaRecordKind::Arc:
        case TMetaRecordKind::Pie:
        case TMetaRecordKind::Chord:
            EXPECT_EQ(r.Box, item.box);
            EXPECT_EQ(r.P1, item.p1);
            EXPECT_EQ(r.P2, item.p2);
            EXPECT_EQ(r.Pen, item.pen);
            // An arc has no interior to fill, so its brush is left out of the comparison; pie and
            // chord are filled.
            if (item.kind != TMetaRecordKind::Arc) {
                EXPECT_EQ(r.Brush, item.brush);
            }
            break;
        case TMetaRecordKind::Text:
        case TMetaRecordKind::FormattedText: {
            if (item.kind == TMetaRecordKind::Text) {
                EXPECT_EQ(r.P1, item.p1);
            } else {
                EXPECT_EQ(r.Box, item.box);
                EXPECT_EQ(r.Flags, item.flags);
            }
            EXPECT_EQ(r.Text, item.text);
            EXPECT_EQ(r.Font.Name, item.fontName);
            EXPECT_EQ(r.Font.Size, item.fontSize);
            // The heights that follow from this resolution: 24 pt gives -200, 10 pt gives -83
            // (83.33), 8 pt gives -67 (66.67). The negative sign marks a character height as
            // opposed to a cell height.
            EXPECT_EQ(r.Font.PixelsPerInch, 600);
            // Printer-sized: -size * 600 / 72, halves away from zero.
            EXPECT_EQ(r.Font.Height, -int32_t(std::lround(item.fontSize * 600.0 / 72.0)));
            // For text the brush is the background of its cell: clear for most sample texts, solid
            // yellow for the 8 pt one.
            EXPECT_EQ(r.Brush, item.brush);
            break;
        }
        case TMetaRecordKind::Image:
            EXPECT_EQ(r.Box, item.box);
            // QImage equality looks at the format as well as the pixels, so the recorded image is
            // brought to the sample's format first.
            EXPECT_EQ(r.Image.convertToFormat(QImage::Format_RGB32), SampleBitmap());
            break;
        case TMetaRecordKind::Metafile: break;
        }
    }
}

TEST(MetafileCanvas, StateChangesAfterADrawingDoNotReachItsRecord)
{
    TMetafile mf;
    mf.SetWidth(1000);
    mf.SetHeight(1000);
    {
        // The inner block decides when the canvas closes: the metafile is checked as empty just
        // before its end and as filled just after.
        TMetafileCanvas canvas(&mf);
        canvas.Pen()->SetWidth(5);
        canvas.Pen()->SetColor(clBlue);
        canvas.MoveTo(10, 20);
        canvas.LineTo(300, 400);
        canvas.Pen()->SetWidth(9);
        canvas.Pen()->SetColor(clRed);
        canvas.Brush()->SetColor(clLime);
        canvas.Rectangle(1, 2, 3, 4);
        // Comes after the rectangle on purpose: record 1 must still show the solid lime brush it
        // was drawn with. A record that kept a reference to the canvas brush would turn clear
        // here.
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetSize(20);
        canvas.LineTo(500, 600);  // from where the last line ended
        EXPECT_TRUE(mf.Records().empty()) << "records reach the metafile when the canvas closes";
    }
    ASSERT_EQ(mf.Records().size(), 3u);
    const auto& r = mf.Records();
    EXPECT_EQ(r[0].Kind, TMetaRecordKind::Line);
    EXPECT_EQ(r[0].P1, Point(10, 20));
    EXPECT_EQ(r[0].P2, Point(300, 400));
    EXPECT_EQ(r[0].Pen.Width, 5);
    EXPECT_EQ(r[0].Pen.Color, clBlue);
    EXPECT_EQ(r[1].Pen.Width, 9);
    EXPECT_EQ(r[1].Brush, (TBrushData{clLime, bsSolid}));
    // Rectangle, drawn in between, does not move the current position, so this line starts at
    // (300, 400), where the first one stopped.
    EXPECT_EQ(r[2].P1, Point(300, 400));
    EXPECT_EQ(r[2].P2, Point(500, 600));
    EXPECT_EQ(r[2].Pen.Color, clRed);
}

TEST(MetafileCanvas, ClosingAppendsToWhatTheMetafileHeld)
{
    TMetafile mf;
    mf.SetWidth(100);
    mf.SetHeight(100);
    { TMetafileCanvas(&mf).Rectangle(0, 0, 10, 10); }
    { TMetafileCanvas(&mf).Ellipse(0, 0, 20, 20); }
    // Each temporary canvas above is destroyed at the end of its statement and hands over its
    // record then, so the order of the statements is the order of the records.
    ASSERT_EQ(mf.Records().size(), 2u);
    EXPECT_EQ(mf.Records()[0].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(mf.Records()[1].Kind, TMetaRecordKind::Ellipse);
    mf.Clear();
    EXPECT_TRUE(mf.Empty());
    EXPECT_EQ(mf.Width(), 100) << "clearing keeps the frame";
}

TEST(MetafileCanvas, FontResolutionStartsAtTheReferenceDevice)
{
    TMetafile mf;
    {
        TMetafileCanvas screenCanvas(&mf);
        // With no reference device given, the font takes the screen's resolution.
        EXPECT_EQ(screenCanvas.Font()->PixelsPerInch(), Screen->PixelsPerInch());
    }
    TTestDevice printer(600, 600);
    TMetafileCanvas canvas(&mf, &printer);
    EXPECT_EQ(canvas.Font()->PixelsPerInch(), 600);
    canvas.Font()->SetSize(12);
    EXPECT_EQ(canvas.Font()->Height(), -100);
    canvas.TextOut(0, 0, QStringLiteral("x"));
    TTestDevice odd(300, 720);
    // The two resolutions differ so that a font that took the horizontal one would show 300 here.
    EXPECT_EQ(TMetafileCanvas(&mf, &odd).Font()->PixelsPerInch(), 720) << "the vertical resolution";
}

TEST(MetafileCanvas, FormattedTextMeasuresLikeTextWidthAndCalcRectRecordsNothing)
{
    TMetafile mf;
    mf.SetWidth(5000);
    mf.SetHeight(5000);
    TMetafileCanvas canvas(&mf);
    canvas.Font()->SetPixelsPerInch(600);
    canvas.Font()->SetName(QStringLiteral("Times New Roman"));
    canvas.Font()->SetSize(12);
    const QString word = QStringLiteral("abc");
    const QString text = word + " " + word + " " + word;
    // The width at which wrapping changes: two words with the space between them. The cases sit
    // exactly on it and one pixel below.
    const int32_t two = canvas.TextWidth(word + " " + word);
    const int32_t lineHeight = canvas.TextHeight(word);
    // With a line height of 0 every expected height below would be 0, and the cases could not tell
    // one line from three.
    ASSERT_GT(lineHeight, 0);

    struct Case {
        int32_t width;
        int lines;
    } cases[] = {{two - 1, 3}, {two, 2}, {canvas.TextWidth(text), 1}, {1, 3}};
    for (const Case& c : cases) {
        // The bottom starts at 210 and has to be replaced by the measured one: with three lines it
        // becomes 200 + 3 * lineHeight.
        TRect calc = Rect(100, 200, 100 + c.width, 210);
        EXPECT_EQ(canvas.DrawText(text, calc, DT_WORDBREAK | DT_CALCRECT), c.lines * lineHeight) << c.width;
        EXPECT_EQ(calc.Bottom, 200 + c.lines * lineHeight);
        TRect box = Rect(100, 200, 100 + c.width, 2000);
        EXPECT_EQ(canvas.DrawText(text, box, DT_WORDBREAK), c.lines * lineHeight) << c.width;
    }
    // Without word breaks the text stays on one line and the rectangle takes its width.
    TRect single = Rect(0, 0, 10, 10);
    EXPECT_EQ(canvas.DrawText(text, single, DT_CALCRECT), lineHeight);
    EXPECT_EQ(single.Right, canvas.TextWidth(text));
    // "&&" prints one ampersand, "&x" shows x underlined.
    TRect amp = Rect(0, 0, 10, 10);
    canvas.DrawText(QStringLiteral("a&&b&c"), amp, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(amp.Right, canvas.TextWidth(QStringLiteral("a&bc")));

    // From here the surface is called directly with the font and brush data, without a canvas in
    // between, so the sink shows at once whether a call recorded anything.
    canvas.Brush()->SetStyle(bsClear);
    std::vector<TMetaRecord> sink;
    TRecordingSurface surface(&sink);
    TRect r = Rect(1, 2, 3, 4);
    surface.FormattedText(text, r, DT_CALCRECT | DT_WORDBREAK, canvas.Font()->Data(), canvas.Brush()->Data());
    EXPECT_TRUE(sink.empty());
    r = Rect(1, 2, 300, 400);
    surface.FormattedText(text, r, DT_WORDBREAK | DT_CENTER, canvas.Font()->Data(), canvas.Brush()->Data());
    ASSERT_EQ(sink.size(), 1u);
    EXPECT_EQ(sink[0].Kind, TMetaRecordKind::FormattedText);
    EXPECT_EQ(sink[0].Box, Rect(1, 2, 300, 400));
    // The flags are kept as given, since wrapping and centring are worked out again when the
    // record plays.
    EXPECT_EQ(sink[0].Flags, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(sink[0].Font, canvas.Font()->Data());
}

// The recording surface must lay out formatted text exactly as the painting surface
// does, or the heights a page renderer gets back disagree with what is drawn.
TEST(MetafileCanvas, FormattedTextHeightsAgreeWithThePaintingSurface)
{
    TMetafile mf;
    TMetafileCanvas recorder(&mf);
    QImage image = WhiteImage(2000, 2000);
    TImageCanvas painter(&image);
    const QString texts[] = {kParagraph, QStringLiteral("one\ntwo three\n\nfive"), QStringLiteral("&Save && close"),
                             QStringLiteral("Supercalifragilisticexpialidocious word")};
    // The canvases start with different devices behind them, so both get the same resolution, face
    // and size; otherwise differing heights would say nothing about the layout.
    for (TCanvas* canvas : {static_cast<TCanvas*>(&recorder), static_cast<TCanvas*>(&painter)}) {
        canvas->Font()->SetPixelsPerInch(600);
        canvas->Font()->SetName(QStringLiteral("Times New Roman"));
        canvas->Font()->SetSize(10);
    }
    for (const QString& text : texts)
        for (int32_t width : {200, 700, 1400})
            for (unsigned flags : {DT_WORDBREAK, DT_WORDBREAK | DT_CALCRECT, DT_CENTER | DT_WORDBREAK, 0u}) {
                TRect a = Rect(10, 10, 10 + width, 1900);
                // Each canvas gets its own copy, because DrawText may write to the rectangle.
                // Comparing the copies afterwards covers the measured box as well as the returned
                // height.
                TRect b = a;
                EXPECT_EQ(recorder.DrawText(text, a, flags), painter.DrawText(text, b, flags))
                    << text.toStdString() << " width " << width << " flags " << flags;
                EXPECT_EQ(a, b) << text.toStdString() << " width " << width << " flags " << flags;
            }
}

// ---- playback geometry ----------------------------------------------------------------------

TEST_F(SamplePage, PlayingAtItsOwnSizeReproducesTheRecords)
{
    TMetafile copy;
    copy.SetWidth(kPageWidth);
    copy.SetHeight(kPageHeight);
    std::vector<TMetaRecord> sink;
    TRecordingSurface surface(&sink);
    // Destination and frame have the same size, so both factors are 1 and each coordinate, pen
    // width and font height must come back unchanged.
    page.Play(surface, Rect(0, 0, kPageWidth, kPageHeight));
    copy.SetRecords(std::move(sink));
    EXPECT_TRUE(SameMetafile(page, copy));
}

TEST(MetafilePlay, ZeroFramePlaysNothing)
{
    // A frame of zero width or height gives no scale to divide by, and a negative one no
    // meaningful scale. In each case Play is expected to draw nothing at all.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{0, 0}, std::pair{-5, 100}}) {
        TMetafile mf;
        mf.SetWidth(w);
        mf.SetHeight(h);
        { TMetafileCanvas(&mf).Rectangle(0, 0, 10, 10); }
        // Shows that the record is there, so the empty output below comes from the frame and not
        // from an empty metafile.
        ASSERT_EQ(mf.Records().size(), 1u);
        std::vector<TMetaRecord> sink;
        TRecordingSurface surface(&sink);
        mf.Play(surface, Rect(0, 0, 200, 200));
        EXPECT_TRUE(sink.empty()) << w << "x" << h;
    }
}

// The frame 100 x 1000 played into (7, 3, 17, 13): x scales by 1/10, y by 1/100, and
// every half goes to the even neighbour.
TEST(MetafilePlay, MapsCoordinatesPenWidthsAndFontHeightsWithHalvesToEven)
{
    TMetafile mf;
    mf.SetWidth(100);
    mf.SetHeight(1000);
    // Builds records by hand instead of drawing them, which allows exact pen widths here, and
    // below font heights such as -40 or +350 that need not come from a point size.
    auto line = [&](TPoint a, TPoint b, int32_t width) {
        TMetaRecord r;
        r.Kind = TMetaRecordKind::Line;
        r.P1 = a;
        r.P2 = b;
        r.Pen.Width = width;
        mf.Append(r);
    };
    auto text = [&](int32_t height) {
        TMetaRecord r;
        r.Kind = TMetaRecordKind::Text;
        r.P1 = Point(50, 500);
        r.Text = QStringLiteral("x");
        r.Font.Height = height;
        mf.Append(r);
    };
    line({5, 50}, {15, 150}, 1);    // 0.5 -> 0, 1.5 -> 2
    line({25, 250}, {35, 350}, 25); // 2.5 -> 2, 3.5 -> 4; width 2.5 -> 2
    line({100, 1000}, {0, 0}, 35);  // the far corner; width 3.5 -> 4
    line({-5, -50}, {0, 0}, 3);     // outside the frame: -0.5 -> 0; width 0.3 -> 1
    text(-100);                     // -1
    text(-40);                      // -0.4 would vanish: -1
    text(-250);                     // -2.5 -> -2
    text(40);                       // cell height 0.4 -> 1, sign kept
    text(350);                      // 3.5 -> 4

    std::vector<TMetaRecord> out;
    TRecordingSurface surface(&out);
    // The scaled coordinate is rounded before the destination's corner is added. For x = 5 that is
    // 0.5 -> 0, then 7 + 0 = 7; rounding the sum 7.5 would give 8. In y, 50 gives 0.5 -> 0 and
    // then 3, where rounding 3.5 would give 4.
    mf.Play(surface, Rect(7, 3, 17, 13));
    ASSERT_EQ(out.size(), 9u);
    struct Expected {
        TPoint p1, p2;
        int32_t width;
    } lines[] = {{{7, 3}, {9, 5}, 1}, {{9, 5}, {11, 7}, 2}, {{17, 13}, {7, 3}, 4}, {{7, 3}, {7, 3}, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].P1, lines[i].p1) << i;
        EXPECT_EQ(out[i].P2, lines[i].p2) << i;
        // Pen widths follow the horizontal scale: 25 / 10 = 2.5 -> 2. By the vertical scale it
        // would be 0.25, held at 1.
        EXPECT_EQ(out[i].Pen.Width, lines[i].width) << i;
    }
    const int32_t heights[] = {-1, -1, -2, 1, 4};
    for (int i = 0; i < 5; ++i) {
        // The texts follow the four lines, hence 4 + i. Their origin (50, 500) maps to (7 + 5, 3 +
        // 5). Font heights follow the vertical scale, so -100 becomes -1.
        EXPECT_EQ(out[4 + i].P1, Point(12, 8));
        EXPECT_EQ(out[4 + i].Font.Height, heights[i]) << i;
    }
}

TEST_F(SamplePage, ScaledPlaybackMapsEveryBoxAndKeepsStrokesVisible)
{
    std::vector<TMetaRecord> out;
    FlatteningSurface surface(&out);
    page.Play(surface, Rect(0, 0, kSmallWidth, kSmallHeight));
    ASSERT_EQ(out.size(), page.Records().size());
    // nearbyint takes halves to the even neighbour under the default rounding mode, as playback
    // does. Example: x = 300 gives 11.98 -> 12 and x = 4660 gives 186.02 -> 186.
    auto sx = [](int32_t x) { return int32_t(std::nearbyint(x * double(kSmallWidth) / kPageWidth)); };
    auto sy = [](int32_t y) { return int32_t(std::nearbyint(y * double(kSmallHeight) / kPageHeight)); };
    for (size_t i = 0; i < out.size(); ++i) {
        const TMetaRecord& in = page.Records()[i];
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(out[i].Kind, in.Kind);
        EXPECT_EQ(out[i].Box, Rect(sx(in.Box.Left), sy(in.Box.Top), sx(in.Box.Right), sy(in.Box.Bottom)));
        EXPECT_EQ(out[i].P1, Point(sx(in.P1.X), sy(in.P1.Y)));
        EXPECT_EQ(out[i].P2, Point(sx(in.P2.X), sy(in.P2.Y)));
        EXPECT_GE(out[i].Pen.Width, 1);
        // At this scale the 50-pixel pen gives 1.996 -> 2, while the 20-pixel one gives 0.8 -> 1
        // and the 10-pixel one 0.4 -> 0, which is raised to 1.
        EXPECT_EQ(out[i].Pen.Width, std::max(1, int32_t(std::nearbyint(in.Pen.Width * double(kSmallWidth) / kPageWidth))));
        if (in.Kind == TMetaRecordKind::Text || in.Kind == TMetaRecordKind::FormattedText) {
            EXPECT_LT(out[i].Font.Height, 0);
            // Sample heights are negative, so the limit that keeps text at least one pixel high is
            // min with -1: -200 gives -8, -67 gives -2.68 -> -3.
            EXPECT_EQ(out[i].Font.Height, std::min(-1, int32_t(std::nearbyint(in.Font.Height * double(kSmallHeight) / kPageHeight))));
        }
    }
}

// ---- nested metafiles -------------------------------------------------------------------------

TEST(MetafilePlay, PlacedMetafileIsOneRecordAndPlaysScaledIntoItsBox)
{
    // Two scales act on the first placement: the 1000-pixel frame goes into a 500-pixel box, and
    // the outer page is later played at half size, which makes a quarter overall.
    TMetafile inner;
    inner.SetWidth(1000);
    inner.SetHeight(1000);
    {
        TMetafileCanvas canvas(&inner);
        canvas.Pen()->SetWidth(10);
        canvas.Brush()->SetColor(clRed);
        canvas.Rectangle(0, 0, 1000, 1000);
        canvas.MoveTo(0, 500);
        canvas.LineTo(1000, 500);
    }
    TMetafile outer;
    outer.SetWidth(2000);
    outer.SetHeight(2000);
    {
        TMetafileCanvas canvas(&outer);
        canvas.StretchDraw(Rect(100, 200, 600, 700), &inner);
        canvas.Draw(1000, 1000, &inner);
    }
    inner.Clear();  // the placement holds its own copy

    ASSERT_EQ(outer.Records().size(), 2u);
    const TMetaRecord& placed = outer.Records()[0];
    EXPECT_EQ(placed.Kind, TMetaRecordKind::Metafile);
    EXPECT_EQ(placed.Box, Rect(100, 200, 600, 700));
    ASSERT_TRUE(placed.Nested);
    ASSERT_EQ(placed.Nested->Records().size(), 2u);
    EXPECT_EQ(outer.Records()[1].Box, Rect(1000, 1000, 2000, 2000)) << "Draw places it at its own size";

    // Played at half size, the nested records land in the mapped box at a quarter of
    // their size; pen widths shrink with them.
    std::vector<TMetaRecord> flat;
    FlatteningSurface surface(&flat);
    outer.Play(surface, Rect(0, 0, 1000, 1000));
    // Two records from each of the two placements, in drawing order: 0 and 1 belong to the
    // stretched one, 2 and 3 to the one placed at its own size.
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(flat[0].Box, Rect(50, 100, 300, 350));
    EXPECT_EQ(flat[0].Pen.Width, 2);  // 10 * 1/4 = 2.5 -> 2
    // The line at y = 500 lands at 500 / 4 = 125 below the top of the mapped box, 100 + 125 = 225,
    // and runs over the box's width from 50 to 300.
    EXPECT_EQ(flat[1].P1, Point(50, 225));
    EXPECT_EQ(flat[1].P2, Point(300, 225));
    EXPECT_EQ(flat[2].Box, Rect(500, 500, 1000, 1000));

    // A recording surface keeps the placement as it is.
    std::vector<TMetaRecord> kept;
    TRecordingSurface keeper(&kept);
    outer.Play(keeper, Rect(0, 0, 1000, 1000));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Kind, TMetaRecordKind::Metafile);
    EXPECT_EQ(kept[0].Box, Rect(50, 100, 300, 350));

    // In pixels: the red inside fills the mapped box.
    const QImage image = PlayInto(outer, 1000, 1000, Rect(0, 0, 1000, 1000));
    // The crop leaves out the second placement, which starts at (500, 500). The outline and the
    // middle line are not red, so the red begins a little inside the box; the tolerance of 3
    // pixels allows for that.
    const auto red = InkBox(image.copy(0, 0, 500, 500), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; });
    ASSERT_TRUE(red);
    EXPECT_NEAR(red->Left, 50, 3);
    EXPECT_NEAR(red->Top, 100, 3);
    EXPECT_NEAR(red->Right, 300, 3);
    EXPECT_NEAR(red->Bottom, 350, 3);
}

TEST(MetafilePlay, EveryPlayIsCountedNestedOnesToo)
{
    TMetafile inner;
    inner.SetWidth(100);
    inner.SetHeight(100);
    {
        TMetafileCanvas canvas(&inner);
        canvas.Rectangle(0, 0, 50, 50);
    }
    TMetafile outer;
    outer.SetWidth(200);
    outer.SetHeight(200);
    {
        TMetafileCanvas canvas(&outer);
        canvas.StretchDraw(Rect(0, 0, 100, 100), &inner);
    }
    std::vector<TMetaRecord> flat;
    FlatteningSurface surface(&flat);
    // The counter is shared by all metafiles and never reset here, so other tests in the same run
    // may have raised it. Only the difference from this value is checked.
    const uint64_t before = TMetafile::Playbacks();
    inner.Play(surface, Rect(0, 0, 10, 10));
    EXPECT_EQ(TMetafile::Playbacks(), before + 1);
    outer.Play(surface, Rect(0, 0, 10, 10));  // the placement plays the inner one
    EXPECT_EQ(TMetafile::Playbacks(), before + 3);
    // Recording a placement is no play.
    std::vector<TMetaRecord> kept;
    TRecordingSurface keeper(&kept);
    keeper.PlayMetafile(Rect(0, 0, 10, 10), inner);
    EXPECT_EQ(TMetafile::Playbacks(), before + 3);
}

// ---- pictures: the same page at two scales ----------------------------------------------------

// Each primitive alone, played at 100 % and at 198 x 281: the ink of the large picture,
// scaled down, covers the same box as the ink of the small one. The large picture is
// taken as a window around the primitive (the page played at full size, shifted).
TEST_F(SamplePage, SamePictureAtBothScales)
{
    const QImage small = PlayInto(page, kSmallWidth, kSmallHeight, Rect(0, 0, kSmallWidth, kSmallHeight));
    small.save(ArtifactPath(QStringLiteral("Metafile_sample_small.png")));

    // Scale factors from page pixels to the small picture, used to predict where the ink found at
    // 100 % must turn up.
    const double fx = double(kSmallWidth) / kPageWidth;
    const double fy = double(kSmallHeight) / kPageHeight;
    for (size_t i = 0; i < items.size(); ++i) {
        const PageItem& item = items[i];
        SCOPED_TRACE(item.name);
        // Holds a single record but keeps the whole page as its frame, so it plays at the same
        // scale and place as on the full page.
        TMetafile one;
        one.SetWidth(kPageWidth);
        one.SetHeight(kPageHeight);
        one.Append(page.Records()[i]);

        // The window of the large picture around the primitive.
        TRect window = item.box;
        // Line and text items have no box of their own. A line's window spans its two ends; a text
        // gets a generous guess, and the assertions below report when it is too small.
        if (item.kind == TMetaRecordKind::Line) window = Rect(std::min(item.p1.X, item.p2.X), std::min(item.p1.Y, item.p2.Y),
                                                              std::max(item.p1.X, item.p2.X), std::max(item.p1.Y, item.p2.Y));
        if (item.kind == TMetaRecordKind::Text) window = Rect(item.p1.X, item.p1.Y, item.p1.X + 2400, item.p1.Y + 300);
        window = Rect(window.Left - 100, window.Top - 100, window.Right + 100, window.Bottom + 100);
        // The destination keeps the full page size and is only shifted, so nothing is scaled. For
        // the hairline the window is (200, 2100, 4760, 2300), the image 4560 x 200 and the
        // destination (-200, -2100, 4760, 4916).
        const QImage large = PlayInto(one, window.Width(), window.Height(),
                                      Rect(-window.Left, -window.Top, kPageWidth - window.Left, kPageHeight - window.Top));
        const auto largeInk = InkBox(large);
        ASSERT_TRUE(largeInk);
        // Ink touching the edge of the window may go on beyond it, and the box compared below
        // would then be too small.
        ASSERT_GT(largeInk->Left, 0) << "window too small";
        ASSERT_GT(largeInk->Top, 0) << "window too small";
        ASSERT_LT(largeInk->Right, window.Width()) << "window too small";
        ASSERT_LT(largeInk->Bottom, window.Height()) << "window too small";
        // Adding the window's corner turns the ink box back into page coordinates before it is
        // scaled down: a left edge at 300 on the page is expected at 11.98 -> 12.
        const TRect expected{int32_t(std::lround((largeInk->Left + window.Left) * fx)),
                             int32_t(std::lround((largeInk->Top + window.Top) * fy)),
                             int32_t(std::lround((largeInk->Right + window.Left) * fx)),
                             int32_t(std::lround((largeInk->Bottom + window.Top) * fy))};

        const QImage alone = PlayInto(one, kSmallWidth, kSmallHeight, Rect(0, 0, kSmallWidth, kSmallHeight));
        const auto smallInk = InkBox(alone);
        ASSERT_TRUE(smallInk) << "vanished when scaled down";
        // Two pixels of slack. Text grows with its font's height, which plays rounded to
        // whole pixels (a 2.68-pixel font plays 3 high): the far edges get that share
        // more. A dotted line ends within one dot period (six device pixels).
        double farX = 2, farY = 2;
        if (item.kind == TMetaRecordKind::Text || item.kind == TMetaRecordKind::FormattedText) {
            // For 8 pt text the height 67 scales to 2.68 and plays as 3, a growth of 0.118. A text
            // expected to be 20 pixels wide may then end ceil(2.36) = 3 pixels further right.
            const double exact = std::abs(page.Records()[i].Font.Height * fy);
            const double growth = std::abs(std::max(1.0, std::nearbyint(exact)) / exact - 1);
            farX += std::ceil((expected.Right - expected.Left) * growth);
            farY += std::ceil((expected.Bottom - expected.Top) * growth);
        }
        if (item.pen.Style == psDot) farX += 6;
        EXPECT_NEAR(smallInk->Left, expected.Left, 2) << Str(*smallInk) << " vs " << Str(expected);
        EXPECT_NEAR(smallInk->Top, expected.Top, 2) << Str(*smallInk) << " vs " << Str(expected);
        EXPECT_NEAR(smallInk->Right, expected.Right, farX) << Str(*smallInk) << " vs " << Str(expected);
        EXPECT_NEAR(smallInk->Bottom, expected.Bottom, farY) << Str(*smallInk) << " vs " << Str(expected);

        // The primitives do not overlap: the whole page shows each one's ink as it shows alone.
        int missing = 0;
        // Works in one direction only: ink of the primitive alone must also be on the whole page.
        // The page holds more ink than that, from the other items.
        for (int y = 0; y < kSmallHeight; ++y)
            for (int x = 0; x < kSmallWidth; ++x)
                if (IsInk(alone.pixel(x, y)) && !IsInk(small.pixel(x, y))) ++missing;
        EXPECT_EQ(missing, 0);

        if (item.thinStroke) {
            // A 1-printer-pixel stroke is still a dark 1-pixel stroke at 4 %.
            const auto dark = InkBox(alone, IsDark);
            // The dark pixels must reach as far left and right as all the ink, so a stroke that is
            // dark in one stretch and faint in the rest fails too.
            ASSERT_TRUE(dark) << "the stroke faded away";
            EXPECT_NEAR(dark->Left, smallInk->Left, 1);
            EXPECT_NEAR(dark->Right, smallInk->Right, 1);
        }
    }
}

// ---- text cells --------------------------------------------------------------------------------

struct FontCase {
    // Serves as the font name and, with the spaces removed, as part of the test's name.
    const char* name;
    int32_t size;
};

// Carries no state of its own; it only gives the test its FontCase parameter.
class TextCell : public ::testing::TestWithParam<FontCase> {};

// TextWidth x TextHeight is the cell the played text covers at 100 %: the ink lies
// inside it and fills most of its width, and a solid brush paints exactly that cell.
TEST_P(TextCell, MeasuredCellIsWhatPlaysAtFullSize)
{
    const FontCase fc = GetParam();
    const QString text = QStringLiteral("Hamburgevons");
    // Keeps the text away from the image's edges, so that ink spilling out to the left or above
    // the cell stays visible to the checks.
    const TPoint at = Point(150, 120);
    TMetafile mf;
    mf.SetWidth(3000);
    mf.SetHeight(800);
    // Measured through the canvas but needed after it has closed, so they live outside its block.
    int32_t tw = 0, th = 0;
    {
        TTestDevice printer(600, 600);
        TMetafileCanvas canvas(&mf, &printer);
        canvas.Font()->SetName(QString::fromLatin1(fc.name));
        canvas.Font()->SetSize(fc.size);
        canvas.Font()->SetColor(clBlack);
        canvas.Brush()->SetStyle(bsClear);
        tw = canvas.TextWidth(text);
        th = canvas.TextHeight(text);
        EXPECT_EQ(canvas.TextExtent(text), QSize(tw, th));
        canvas.TextOut(at.X, at.Y, text);
        // Setting the colour makes the clear brush solid again, which is what gives the second
        // text a painted background. It goes 400 pixels lower, into the other half of the image.
        canvas.Brush()->SetColor(clYellow);
        canvas.TextOut(at.X, at.Y + 400, text);
    }
    ASSERT_EQ(mf.Records().size(), 2u);
    EXPECT_EQ(mf.Records()[0].Font.Height, -int32_t(std::lround(fc.size * 600.0 / 72.0)));
    ASSERT_GT(tw, 0);
    ASSERT_GT(th, 0);

    const QImage image = PlayInto(mf, 3000, 800, Rect(0, 0, 3000, 800));
    image.save(ArtifactPath(QStringLiteral("Metafile_cell_%1_%2.png").arg(QString::fromLatin1(fc.name)).arg(fc.size)));

    // Glyph ink counts from a quarter coverage: antialiasing may leave a faint fringe of
    // a descender just below the whole-pixel cell.
    const auto ink = InkBox(image.copy(0, 0, 3000, 400), [](QRgb p) { return qGray(p) < 192; });
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->Left, at.X);
    EXPECT_GE(ink->Top, at.Y);
    EXPECT_LE(ink->Right, at.X + tw);
    EXPECT_LE(ink->Bottom, at.Y + th);
    // The lower limits catch a cell measured too large, which the checks for staying inside would
    // let pass. Height gets more room, as letters do not fill a cell from top to bottom.
    EXPECT_GE(ink->Width(), 0.9 * tw) << "ink " << ink->Width() << " of cell " << tw;
    EXPECT_GE(ink->Height(), 0.6 * th) << "ink " << ink->Height() << " of cell " << th;

    // The brush paints exactly the cell, all of it (the yellow and the black text on it
    // both lack blue; white and the grey fringe do not).
    const QImage lower = image.copy(0, 400, 3000, 400);
    auto painted = [](QRgb p) { return qBlue(p) < 100; };
    const auto cell = InkBox(lower, painted);
    ASSERT_TRUE(cell);
    // The crop starts at y = 400, which takes back the offset of the second text, so the same
    // corner is expected as for the first.
    EXPECT_EQ(*cell, Rect(at.X, at.Y, at.X + tw, at.Y + th)) << Str(*cell);
    int count = 0;
    for (int y = 0; y < lower.height(); ++y)
        for (int x = 0; x < lower.width(); ++x) count += painted(lower.pixel(x, y));
    // The box alone would also match a cell with holes in it. As many painted pixels as the cell's
    // area rules them out.
    EXPECT_EQ(count, tw * th) << "the cell is painted whole";
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextCell,
                         ::testing::Values(FontCase{"Times New Roman", 12}, FontCase{"Times New Roman", 24},
                                           FontCase{"MS Sans Serif", 8}, FontCase{"MS Sans Serif", 10},
                                           FontCase{"Arial", 12}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may hold just letters, digits and underscores, so the
                             // spaces have to go: "Times New Roman" at 12 becomes TimesNewRoman12.
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             // The size keeps the names unique, as two of the fonts appear at two
                             // sizes each.
                             return n + std::to_string(info.param.size);
                         });

}  // namespace
