/*
 * Builds repeatable random sequences of operations on a preview, runs them against a recording
 * printer and cuts a failing sequence down. Generate draws makers by weight; a maker picks its
 * arguments at once and returns a text and a closure that holds them, so an operation can be run
 * again unchanged. Run gives the closures a Target made of a new preview, the printer device, a
 * corrupt file and the list of reported errors, and checks state, invariants and painting after a
 * step. It returns an empty string on success, else the first failure, and Shorten relies on that
 * to decide what it may drop.
 */
#include "PreviewFuzz.h"

#include "KsHeader.h"
#include "KsMargins.h"
#include "KsPreview.h"
#include "PreviewState.h"
#include "TestSupport.h"
#include "WindowInput.h"
#include "KsProgress.h"
#include "controls/Forms.h"
#include "graphics/Picture.h"
#include "streaming/Streaming.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <cmath>
#include <exception>
#include <limits>
#include <set>

using namespace KsPlatform;

namespace PreviewFuzz {

namespace {

using Rng = std::mt19937_64;

// Both ends of the distribution are inclusive, so the result is 0 to n - 1, and n must be at least
// 1 for the range to be valid.
int Pick(Rng& rng, int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
// With percent 25 the draws 0 to 24 out of 0 to 99 give true; 0 gives false for certain and 100
// true.
bool Chance(Rng& rng, int percent) { return Pick(rng, 100) < percent; }

// Mostly ordinary values, so that documents grow; now and then the extremes.
double HostileDouble(Rng& rng)
{
    // 2147483647.0 is the largest 32-bit integer and 2.2e9 lies just beyond it, so a coordinate
    // converted to an integer is tried at the limit and past it, next to values such as NaN that
    // have no integer form.
    static const double kExtremes[] = {std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       1e300,
                                       -1e300,
                                       0.0,
                                       -1.0,
                                       1e9,
                                       -1e9,
                                       2.2e9,
                                       -2.2e9,
                                       2147483647.0,
                                       0.5};
    if (Chance(rng, 25)) return kExtremes[Pick(rng, int(std::size(kExtremes)))];
    return std::uniform_real_distribution<double>(-200.0, 6000.0)(rng);
}

// About three draws in ten come from the table. The others run from -50 to ordinaryMax inclusive,
// so small negative values also turn up among the ordinary ones, and ordinaryMax must not be below
// -50.
int32_t HostileInt(Rng& rng, int32_t ordinaryMax = 1000)
{
    // INT32_MIN has no positive counterpart, so negating it overflows, and 1 << 30 overflows as
    // soon as it is doubled. The neighbours of the limits catch an off-by-one in a range check.
    static const int32_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 0, -1, 1, 2,
                                        1 << 30,   -(1 << 30),    10'000'000, 32768, 100'000};
    if (Chance(rng, 30)) return kExtremes[Pick(rng, int(std::size(kExtremes)))];
    return std::uniform_int_distribution<int32_t>(-50, ordinaryMax)(rng);
}

QString HostileText(Rng& rng)
{
    // Draws 7 and 8 both reach the default, so the plain sentence comes twice as often as one of
    // the special texts.
    switch (Pick(rng, 9)) {
    case 0: return QString();
    case 1: return QStringLiteral("jumps over ").repeated(9091);  // about 100,000 characters
    // Sixteen characters taken 400 times make 6400 characters with 800 brace fields in them.
    case 2: return QStringLiteral("{PAGE}{NUMPAGES}").repeated(400);
    // The high surrogate is followed by a plain letter and the low one follows a plain letter, so
    // neither is half of a pair and the string is not valid UTF-16.
    case 3: return QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    case 4: return QStringLiteral("line one\nline two\ttab");
    case 5: return QStringLiteral("Page {PAGE} of {NUMPAGES}");
    case 6: return QString(100'000, QLatin1Char('W'));
    default: return QStringLiteral("The quick brown fox jumps over the lazy dog");
    }
}

TKsMeasurement AnyMeasurement(Rng& rng) { return TKsMeasurement(Pick(rng, 3)); }

// Seventeen significant digits identify a double exactly, so the text of a failing step gives the
// very argument that was used, not a rounded one.
QString Num(double v) { return QString::number(v, 'g', 17); }

// A picture for one drawing call.
enum class PictureKind { Empty, OnePixel, Large, Corrupt };
// The caller owns the result, which is built anew for the call. An Exception from loading ends
// here, as it would otherwise leave the closure and be counted by Run as raised by the drawing
// call.
std::unique_ptr<TPicture> MakePicture(PictureKind kind, const std::string& corruptFile)
{
    auto picture = std::make_unique<TPicture>();
    switch (kind) {
    case PictureKind::Empty: break;
    case PictureKind::OnePixel: picture->SetGraphic(std::make_unique<TBitmap>(1, 1)); break;
    case PictureKind::Large: picture->SetGraphic(std::make_unique<TBitmap>(2000, 2000)); break;
    case PictureKind::Corrupt:
        try {
            picture->LoadFromFile(QString::fromStdString(corruptFile));
        } catch (const Exception&) {
            // Refused: the picture stays empty, and is drawn so.
        }
        break;
    }
    return picture;
}
const char* NameOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Empty: return "empty";
    case PictureKind::OnePixel: return "1x1";
    case PictureKind::Large: return "2000x2000";
    case PictureKind::Corrupt: return "corrupt file";
    }
    // Reached just for a value outside the enumerators; it gives the function a result on that
    // path too.
    return "";
}

// Texts of up to 40 characters are shown whole. A longer one is cut to its first 20 with its
// length added, so 100,000 times W becomes twenty W, dots and "(100000 characters)" instead of
// flooding the report.
std::string Describe(const QString& text)
{
    if (text.size() <= 40) return "'" + text.toStdString() + "'";
    return "'" + text.left(20).toStdString() + "...' (" + std::to_string(text.size()) + " characters)";
}

using Maker = Operation (*)(Rng&);

// The closure copies the drawn values, so running it twice makes the same call twice. Rows and
// columns are drawn for the other kinds as well, but used and named just for the table.
Operation Shape(Rng& rng)
{
    const int kind = Pick(rng, 4);
    // Initialisers in one declaration run from left to right, so the draws have a fixed order.
    // Written as arguments of a single call, their order would be unspecified and a seed could
    // yield other values.
    const double a = HostileDouble(rng), b = HostileDouble(rng), c = HostileDouble(rng), d = HostileDouble(rng);
    const TKsMeasurement m = AnyMeasurement(rng);
    const bool redraw = Chance(rng, 60);
    static const char* kNames[] = {"Rectangle", "Ellipse", "Line", "Table"};
    const int32_t rows = HostileInt(rng, 40), cols = HostileInt(rng, 40);
    std::string text = std::string(kNames[kind]) + "(" + Num(a).toStdString() + ", " + Num(b).toStdString() + ", " +
                       Num(c).toStdString() + ", " + Num(d).toStdString();
    if (kind == 3) text += ", rows " + std::to_string(rows) + ", cols " + std::to_string(cols);
    text += ", measurement " + std::to_string(int(m)) + (redraw ? ", redraw)" : ")");
    return {text, [=](Target& t) {
                switch (kind) {
                case 0: t.preview.Rectangle(a, b, c, d, m, redraw); break;
                case 1: t.preview.Ellipse(a, b, c, d, m, redraw); break;
                case 2: t.preview.Line(a, b, c, d, m, redraw); break;
                default: t.preview.Table(a, b, c, d, rows, cols, m, redraw); break;
                }
            }};
}

Operation ArcShape(Rng& rng)
{
    const int kind = Pick(rng, 3);
    double v[8];
    for (double& x : v) x = HostileDouble(rng);
    const TKsMeasurement m = AnyMeasurement(rng);
    const bool redraw = Chance(rng, 60);
    static const char* kNames[] = {"Arc", "Pie", "Chord"};
    std::string text = std::string(kNames[kind]) + "(";
    for (double x : v) text += Num(x).toStdString() + ", ";
    text += "measurement " + std::to_string(int(m)) + (redraw ? ", redraw)" : ")");
    // Capturing by value copies the whole array v, so the closure does not refer to the maker's
    // local after it has returned.
    return {text, [=](Target& t) {
                using TArcOperation = void (TKsPreview::*)(double, double, double, double, double, double, double,
                                                           double, TKsMeasurement, bool);
                // A call through a member pointer gets no default arguments, which is why the
                // measurement and redraw flag are passed along with the eight coordinates.
                const TArcOperation f = kind == 0   ? TArcOperation(&TKsPreview::Arc)
                                        : kind == 1 ? TArcOperation(&TKsPreview::Pie)
                                                    : TArcOperation(&TKsPreview::Chord);
                (t.preview.*f)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], m, redraw);
            }};
}

Operation Text(Rng& rng)
{
    // One flag chooses the method for both the text and the closure. The second pair of
    // coordinates and the alignment are drawn either way, but TextOut leaves them out.
    const bool box = Chance(rng, 50);
    const double a = HostileDouble(rng), b = HostileDouble(rng), c = HostileDouble(rng), d = HostileDouble(rng);
    const QString s = HostileText(rng);
    const TKsMeasurement m = AnyMeasurement(rng);
    const bool redraw = Chance(rng, 60);
    const TAlignment align = TAlignment(Pick(rng, 3));
    std::string text = box ? "TextBox(" + Num(a).toStdString() + ", " + Num(b).toStdString() + ", " +
                                 Num(c).toStdString() + ", " + Num(d).toStdString() + ", " + Describe(s) +
                                 ", alignment " + std::to_string(int(align))
                           : "TextOut(" + Num(a).toStdString() + ", " + Num(b).toStdString() + ", " + Describe(s);
    text += ", measurement " + std::to_string(int(m)) + (redraw ? ", redraw)" : ")");
    return {text, [=](Target& t) {
                if (box)
                    t.preview.TextBox(a, b, c, d, s, align, m, redraw);
                else
                    t.preview.TextOut(a, b, s, m, redraw);
            }};
}

Operation Picture(Rng& rng)
{
    const PictureKind kind = PictureKind(Pick(rng, 4));
    const bool stretch = Chance(rng, 60);
    const double x = HostileDouble(rng), y = HostileDouble(rng);
    // A braced list is evaluated from left to right, so the four draws keep their order. Nothing
    // sorts them, so Right may be less than Left and Bottom less than Top.
    const TRect r{HostileInt(rng, 5000), HostileInt(rng, 5000), HostileInt(rng, 5000), HostileInt(rng, 5000)};
    const TKsMeasurement m = AnyMeasurement(rng);
    const bool redraw = Chance(rng, 60);
    std::string text = stretch ? "StretchDraw(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
                                     std::to_string(r.Right) + ", " + std::to_string(r.Bottom)
                               : "Draw(" + Num(x).toStdString() + ", " + Num(y).toStdString();
    text += std::string(", ") + NameOf(kind) + " picture, measurement " + std::to_string(int(m)) +
            (redraw ? ", redraw)" : ")");
    return {text, [=](Target& t) {
                // Made at run time because the path of the corrupt file belongs to the current
                // Run, and because a closure holding a unique_ptr could not be copied, which
                // Shorten does with operations. The picture is destroyed when the closure ends;
                // the drawing call just borrows it.
                const std::unique_ptr<TPicture> picture = MakePicture(kind, t.corruptFile);
                if (stretch)
                    t.preview.StretchDraw(r, picture.get(), m, redraw);
                else
                    t.preview.Draw(x, y, picture.get(), m, redraw);
            }};
}

// NewPage takes two of the eight draws and Clear one, so page requests outnumber clears and
// documents can grow beyond a page or two.
Operation Pages(Rng& rng)
{
    switch (Pick(rng, 8)) {
    case 0:
    case 1: return {"NewPage()", [](Target& t) { t.preview.NewPage(); }};
    case 2: return {"Clear()", [](Target& t) { t.preview.Clear(); }};
    case 3: {
        // Half the draws are 0 to 4, near the pages a short document has. The other half may be
        // negative or huge, so both valid and invalid page numbers are asked for.
        const int32_t page = Chance(rng, 50) ? Pick(rng, 5) : HostileInt(rng, 6);
        return {"SetCurrentPage(" + std::to_string(page) + ")", [=](Target& t) { t.preview.SetCurrentPage(page); }};
    }
    case 4: return {"NextPage()", [](Target& t) { t.preview.NextPage(); }};
    case 5: return {"PrevPage()", [](Target& t) { t.preview.PrevPage(); }};
    case 6: return {"FirstPage()", [](Target& t) { t.preview.FirstPage(); }};
    default: return {"LastPage()", [](Target& t) { t.preview.LastPage(); }};
    }
}

Operation Zoom(Rng& rng)
{
    // The ordinary half runs from 0 to 899 and so passes both default limits, 10 and 800. The
    // value is drawn even for the cases that take no argument.
    const int32_t v = Chance(rng, 50) ? Pick(rng, 900) : HostileInt(rng, 900);
    switch (Pick(rng, 8)) {
    case 0: return {"SetZoom(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetZoom(v); }};
    case 1: return {"ZoomIn()", [](Target& t) { t.preview.ZoomIn(); }};
    case 2: return {"ZoomOut()", [](Target& t) { t.preview.ZoomOut(); }};
    case 3: return {"SetMinZoom(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetMinZoom(v); }};
    case 4: return {"SetMaxZoom(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetMaxZoom(v); }};
    case 5: {
        const int32_t step = HostileInt(rng, 200);
        return {"SetZoomIncrement(" + std::to_string(step) + ")",
                [=](Target& t) { t.preview.SetZoomIncrement(step); }};
    }
    case 6: return {"ZoomToPageWidth()", [](Target& t) { t.preview.ZoomToPageWidth(); }};
    default: return {"ZoomToWholePage()", [](Target& t) { t.preview.ZoomToWholePage(); }};
    }
}

Operation Layout(Rng& rng)
{
    const int32_t v = HostileInt(rng, 100);
    switch (Pick(rng, 6)) {
    case 0: return {"SetGutterWidth(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetGutterWidth(v); }};
    case 1: return {"SetShadowWidth(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetShadowWidth(v); }};
    case 2: {
        const TKsOrientation o = Chance(rng, 50) ? ksLandscape : ksPortrait;
        return {std::string("SetOrientation(") + (o == ksLandscape ? "landscape" : "portrait") + ")",
                [=](Target& t) { t.preview.SetOrientation(o); }};
    }
    case 3: {
        const bool on = Chance(rng, 50);
        return {std::string("SetShowShadow(") + (on ? "true" : "false") + ")",
                [=](Target& t) { t.preview.SetShowShadow(on); }};
    }
    case 4: {
        const bool on = Chance(rng, 50);
        return {std::string("Margins()->SetShowMargins(") + (on ? "true" : "false") + ")",
                [=](Target& t) { t.preview.Margins()->SetShowMargins(on); }};
    }
    default: {
        const int32_t w = Pick(rng, 1200), h = Pick(rng, 900);
        // PrintTimeHostCall recognises this operation by its text starting with "resize", so the
        // wording must stay in step with the test there. Events are processed inside the closure
        // so that the effects of the new size belong to this step. Width and height may be 0.
        return {"resize the preview to " + std::to_string(w) + " x " + std::to_string(h), [=](Target& t) {
                    t.preview.SetBounds(0, 0, w, h);
                    ProcessEvents();
                }};
    }
    }
}

Operation Band(Rng& rng)
{
    const bool header = Chance(rng, 50);
    // RunPrintTimeAction looks for "()->Font()->" and "()->Brush()->" in the text to recognise
    // calls on a band's own objects. The name must therefore keep this form, ending in "()->"
    // before the rest is added.
    const std::string name = header ? "Header()->" : "Footer()->";
    // The band is looked up when the closure runs, not when it is made, because a Run has a
    // preview of its own that does not exist yet here.
    const auto band = [header](Target& t) { return header ? t.preview.Header() : t.preview.Footer(); };
    switch (Pick(rng, 6)) {
    case 0: {
        const QString s = HostileText(rng);
        return {name + "SetText(" + Describe(s) + ")", [=](Target& t) { band(t)->SetText(s); }};
    }
    case 1: {
        const int32_t size = HostileInt(rng, 80);
        return {name + "Font()->SetSize(" + std::to_string(size) + ")",
                [=](Target& t) { band(t)->Font()->SetSize(size); }};
    }
    case 2: {
        const TAlignment a = TAlignment(Pick(rng, 3));
        return {name + "SetAlignment(" + std::to_string(int(a)) + ")", [=](Target& t) { band(t)->SetAlignment(a); }};
    }
    case 3: {
        const bool on = Chance(rng, 50);
        return {name + "SetVisible(" + (on ? "true" : "false") + ")", [=](Target& t) { band(t)->SetVisible(on); }};
    }
    case 4: {
        const bool on = Chance(rng, 50);
        return {name + "SetShowLine(" + (on ? "true" : "false") + ")",
                [=](Target& t) { band(t)->SetShowLine(on); }};
    }
    default: {
        const TBrushStyle s = Chance(rng, 50) ? bsSolid : bsClear;
        return {name + "Brush()->SetStyle(" + (s == bsSolid ? "solid" : "clear") + ")",
                [=](Target& t) { band(t)->Brush()->SetStyle(s); }};
    }
    }
}

Operation Canvas(Rng& rng)
{
    // One draw serves as pen width or font size and is left unused by the two style cases.
    // HostileInt makes it zero, negative or huge at times.
    const int32_t v = HostileInt(rng, 60);
    switch (Pick(rng, 4)) {
    case 0: return {"CanvasPen()->SetWidth(" + std::to_string(v) + ")", [=](Target& t) { t.preview.CanvasPen()->SetWidth(v); }};
    case 1: {
        const TPenStyle s = TPenStyle(Pick(rng, 5));
        return {"CanvasPen()->SetStyle(" + std::to_string(int(s)) + ")",
                [=](Target& t) { t.preview.CanvasPen()->SetStyle(s); }};
    }
    case 2: {
        const TBrushStyle s = Chance(rng, 50) ? bsSolid : bsClear;
        return {std::string("CanvasBrush()->SetStyle(") + (s == bsSolid ? "solid" : "clear") + ")",
                [=](Target& t) { t.preview.CanvasBrush()->SetStyle(s); }};
    }
    default: return {"CanvasFont()->SetSize(" + std::to_string(v) + ")", [=](Target& t) { t.preview.CanvasFont()->SetSize(v); }};
    }
}

Operation View(Rng& rng)
{
    switch (Pick(rng, 5)) {
    case 0: return {"RenderPage(true)", [](Target& t) { t.preview.RenderPage(true); }};
    case 1: {
        const int x = Pick(rng, 400), y = Pick(rng, 400);
        const bool left = Chance(rng, 60);
        return {std::string(left ? "left" : "right") + " click on the page at " + std::to_string(x) + ", " +
                    std::to_string(y),
                [=](Target& t) {
                    QTest::mouseClick(t.preview.PagePaintBox(), left ? Qt::LeftButton : Qt::RightButton, {},
                                      QPoint(x, y));
                }};
    }
    case 2: {
        // The offset runs from -150 to 149, so from the start at 50, 50 a drag may end at negative
        // coordinates, outside the box.
        const int dx = Pick(rng, 300) - 150, dy = Pick(rng, 300) - 150;
        return {"left drag on the page by " + std::to_string(dx) + ", " + std::to_string(dy), [=](Target& t) {
                    QWidget* box = t.preview.PagePaintBox();
                    const QPoint from(50, 50);
                    // Press, move and release must come in this order to form a drag, and the
                    // release ends where the move did. Without it the button would still be down
                    // for the steps that follow.
                    QTest::mousePress(box, Qt::LeftButton, {}, from);
                    QTest::mouseMove(box, from + QPoint(dx, dy));
                    QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(dx, dy));
                }};
    }
    case 3: {
        const bool print = Chance(rng, 30);
        // The last flag marks a print job: Run then accepts that events were fired even though the
        // operation raised.
        if (print)
            return {"Print()", [](Target& t) { t.preview.Print(); }, false, true};
        return {"paint the page box now", [](Target& t) { t.preview.PagePaintBox()->PaintNow(); }};
    }
    default: {
        // The texts hold one to three properties. In the fourth, MinZoom 900 is read before
        // MaxZoom 1000 and so lies above the default maximum of 800 at that moment. If reading
        // raises at one property, Run still demands that the whole preview is as it was before.
        static const char* kTexts[] = {
            "  GutterWidth = 7\n  Header.Text = 'streamed'\n  Zoom = 60\n",
            "  Orientation = 7\n",
            "  Header.Font.Size = 2000000000\n  GutterWidth = 5\n",
            "  MinZoom = 900\n  MaxZoom = 1000\n",
            "  ShadowWidth = 2147483647\n",
        };
        const int i = Pick(rng, int(std::size(kTexts)));
        return {"ReadComponent of text " + std::to_string(i), [=](Target& t) {
                    // The closure keeps just the index, as the table is static. A text must end
                    // with a newline, or the closing "end" would join its last property line.
                    ReadComponent(QStringLiteral("object Preview: TKsPreview\n") + QLatin1String(kTexts[i]) +
                                      QStringLiteral("end\n"),
                                  &t.preview);
                }};
    }
    }
}

// A fault stays in the device after its step, so the steps that follow run with it, and several
// faults can add up until the last case clears the failure flag and restores the default
// capabilities. The closures just set fields of the device, and Run treats a raise from one as a
// failure.
Operation PrinterFault(Rng& rng)
{
    Operation op;
    op.printerFault = true;
    switch (Pick(rng, 5)) {
    case 0: op = {"the printer stops answering", [](Target& t) { t.device.FailQueries = true; }, true}; break;
    case 1:
        op = {"the printer reports no resolution", [](Target& t) {
                  t.device.Caps().PixelsPerInchX = 0;
                  t.device.Caps().PixelsPerInchY = 0;
              }, true};
        break;
    case 2:
        op = {"the printer reports a huge sheet", [](Target& t) {
                  t.device.Caps().PhysicalWidth = 1'000'000'000;
                  t.device.Caps().PhysicalHeight = 1'000'000'000;
              }, true};
        break;
    case 3:
        op = {"the printer reports a 2400 pixels per inch", [](Target& t) {
                  t.device.Caps().PixelsPerInchX = 2400;
                  t.device.Caps().PixelsPerInchY = 2400;
              }, true};
        break;
    default:
        op = {"the printer is well again", [](Target& t) {
                  t.device.FailQueries = false;
                  t.device.Caps() = TRecordingPrinterCaps{};
              }, true};
        break;
    }
    return op;
}

// The weight is relative, not a percentage: Generate adds the weights up and draws below the sum.
struct Weighted {
    Maker make;
    int weight;
};
// The weights add up to 95, so Shape gets 14 draws in 95. Changing a weight, or the order or
// number of entries, changes which operations a given seed produces.
const Weighted kMakers[] = {{Shape, 14}, {ArcShape, 4}, {Text, 8},   {Picture, 4}, {Pages, 14}, {Zoom, 12},
                            {Layout, 8}, {Band, 8},     {Canvas, 8}, {View, 10},   {PrinterFault, 5}};

// Catches whatever an operation or a paint throws: "" when nothing, else its text.
template <class F>
bool Raises(F&& f, std::string& what)
{
    // The argument is written just when something was caught, so the caller must go by the return
    // value; an exception may well carry an empty text.
    try {
        f();
    } catch (const std::exception& e) {
        what = e.what();
        return true;
    } catch (...) {
        what = "an exception that is not a std::exception";
        return true;
    }
    return false;
}

// ---- print-time actions: what a user and a host do while a job runs ----------------------------

// A check of a print-time operation that failed; not an exception of the preview.
struct CheckFailed {
    // The type does not derive from std::exception, so inside Raises it would end in the catch-all
    // and lose this text. Run therefore catches it within the callable it hands to Raises.
    std::string what;
};

// A digest of a picture's records, nested pictures included.
void AddDigest(QCryptographicHash& hash, const TMetafile& picture)
{
    // The record count goes in ahead of the records, so the digest also depends on where a nested
    // picture ends and its parent goes on.
    const int32_t size[] = {picture.Width(), picture.Height(), int32_t(picture.Records().size())};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(size), sizeof size));
    for (const TMetaRecord& r : picture.Records()) {
        // The fields are copied into a plain array, since the bytes of the record itself would
        // bring in padding and pointers that differ between equal pictures. Two sheets that differ
        // just in a field left out here get the same digest.
        const int32_t numbers[] = {int32_t(r.Kind), r.Box.Left, r.Box.Top, r.Box.Right, r.Box.Bottom, r.P1.X, r.P1.Y,
                                   r.P2.X, r.P2.Y, int32_t(r.Flags), r.Pen.Width, r.Pen.Color, r.Brush.Color, r.Font.Height};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(numbers), sizeof numbers));
        hash.addData(r.Text.toUtf8());
        if (r.Nested) AddDigest(hash, *r.Nested);
    }
}

// The sheets the printer kept from the last job, one digest each.
std::vector<QByteArray> SheetDigests(const TRecordingPrinterDevice& device)
{
    // Digests are kept instead of pictures so that the result of one job can still be compared
    // after the device has recorded the next. Comparing two such vectors checks the number of
    // sheets and their order as well.
    std::vector<QByteArray> sheets;
    for (const TMetafile& sheet : device.Sheets()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        AddDigest(hash, sheet);
        sheets.push_back(hash.result());
    }
    return sheets;
}

// Couples an operation with what RunPrintTimeAction expects of it. With both flags left false it
// is user input, which must neither raise nor change a thing.
struct PrintTimeAction {
    Operation op;
    bool hostCall = false;  // must raise "Printing in progress"; else user input, which does nothing
    bool cancels = false;   // Cancel on the job's progress form
};

// Whether input at a point of the paint box reaches the paint box itself: the scroll bars
// are the window's and stay live during a job (a right press on one opens its menu).
bool OnThePage(TKsPreview& preview, QPoint at)
{
    QWidget* box = preview.PagePaintBox();
    // childAt takes window coordinates, hence the mapping, and returns the innermost visible child
    // at the point. It is the box just where no other widget covers it, and null outside the
    // window.
    return preview.window()->childAt(box->mapTo(preview.window(), at)) == box;
}

PrintTimeAction PrintTimeInput(Rng& rng)
{
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    static const Key kKeys[] = {{"Page Down", Qt::Key_PageDown, {}},
                                {"Page Up", Qt::Key_PageUp, {}},
                                {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
                                {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
                                {"Ctrl+Plus", Qt::Key_Plus, Qt::ControlModifier},
                                {"Ctrl+Minus", Qt::Key_Minus, Qt::ControlModifier},
                                {"Up", Qt::Key_Up, {}},
                                {"Down", Qt::Key_Down, {}},
                                {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier},
                                {"Right", Qt::Key_Right, {}},
                                {"Home", Qt::Key_Home, {}},
                                {"Esc", Qt::Key_Escape, {}}};
    // The start lies within 0 to 299 on both axes and the end up to 100 away, so the end may be
    // negative.
    const QPoint at(Pick(rng, 300), Pick(rng, 300));
    const QPoint to = at + QPoint(Pick(rng, 200) - 100, Pick(rng, 200) - 100);
    const std::string where = std::to_string(at.x()) + ", " + std::to_string(at.y());
    switch (Pick(rng, 6)) {
    case 0:
    case 1: {
        const Key k = kKeys[Pick(rng, int(std::size(kKeys)))];
        return {{std::string("the key ") + k.name, [k](Target& t) { WindowInput(&t.preview).Key(k.key, k.modifiers); }}};
    }
    case 2: {
        const Qt::MouseButton button = Chance(rng, 60) ? Qt::LeftButton : Qt::RightButton;
        return {{std::string(button == Qt::LeftButton ? "left" : "right") + " click on the page at " + where,
                 [=](Target& t) {
                     // Tested when the action runs, because what lies at the point depends on the
                     // size, zoom and scroll bars of that moment. Elsewhere the action does
                     // nothing.
                     if (OnThePage(t.preview, at)) WindowInput(&t.preview).Click(t.preview.PagePaintBox(), at, button);
                 }}};
    }
    case 3: {
        const Qt::MouseButton button = Chance(rng, 60) ? Qt::LeftButton : Qt::RightButton;
        return {{std::string(button == Qt::LeftButton ? "left" : "right") + " drag on the page from " + where,
                 [=](Target& t) {
                     WindowInput in(&t.preview);
                     // Just the start of the drag has to be on the page. The move and the release
                     // are sent to the box even when their point lies outside it.
                     if (!OnThePage(t.preview, at)) return;
                     in.Press(t.preview.PagePaintBox(), at, button);
                     in.Move(t.preview.PagePaintBox(), to);
                     in.Release(t.preview.PagePaintBox(), to, button);
                 }}};
    }
    case 4: {
        // Qt counts 120 for one notch of a wheel, so this gives -2 to 2 notches, zero included,
        // and in one case of five a quarter notch more. A draw of 3 with the extra gives 120 + 30
        // = 150.
        const int delta = (Pick(rng, 5) - 2) * 120 + (Chance(rng, 20) ? 30 : 0);
        const bool ctrl = Chance(rng, 60);
        return {{std::string(ctrl ? "Ctrl+wheel " : "wheel ") + std::to_string(delta) + " at " + where,
                 [=](Target& t) {
                     if (!OnThePage(t.preview, at)) return;
                     WindowInput(&t.preview).Wheel(t.preview.PagePaintBox(), at, delta,
                                                   ctrl ? Qt::ControlModifier : Qt::NoModifier);
                 }}};
    }
    default:
        return {{"Cancel on the progress form",
                 [](Target&) {
                     // Without a visible progress form there is nothing to click. PrintDuring
                     // tests the same condition just before it runs the action to decide whether
                     // the job counts as cancelled, so the two tests must agree.
                     if (frmProgress && frmProgress->isVisible())
                         QTest::mouseClick(frmProgress->BitBtn1, Qt::LeftButton);
                 }},
                false, true};
    }
}

Operation Shape(Rng& rng);
Operation ArcShape(Rng& rng);
Operation Text(Rng& rng);
Operation Picture(Rng& rng);
Operation Pages(Rng& rng);
Operation Zoom(Rng& rng);
Operation Layout(Rng& rng);
Operation Band(Rng& rng);

PrintTimeAction PrintTimeHostCall(Rng& rng)
{
    // What these makers return has to be refused during a job, since RunPrintTimeAction reports a
    // host call that does not raise. Adding a maker with a permitted operation would make
    // PrintDuring fail, unless it is filtered out as the resize is.
    static const Maker kHost[] = {Shape, ArcShape, Text, Picture, Pages, Zoom, Layout, Band};
    if (Chance(rng, 75)) {
        Operation op = kHost[Pick(rng, int(std::size(kHost)))](rng);
        // Resizing the window is the window system's, not the preview's: it stays allowed.
        if (op.text.rfind("resize", 0) != 0) return {op, true};
    }
    const int32_t v = HostileInt(rng, 4);
    switch (Pick(rng, 9)) {
    case 0: return {{"SetCopies(" + std::to_string(v) + ")", [=](Target& t) { t.preview.SetCopies(v); }}, true};
    // The current value is read when the action runs, so the call asks for a real change and
    // cannot pass as setting what is already set.
    case 1: return {{"SetCollate(toggled)", [](Target& t) { t.preview.SetCollate(!t.preview.Collate()); }}, true};
    case 2:
        return {{"SetReversePrintOrder(toggled)",
                 [](Target& t) { t.preview.SetReversePrintOrder(!t.preview.ReversePrintOrder()); }},
                true};
    case 3:
        // The mask brings any integer, negative ones too, into 0 to 3: -1 gives 3 and -50 gives 2.
        // The value 3 is one more than PrintDuring uses for its own jobs.
        return {{"SetPagesPerSheet(" + std::to_string(v & 3) + ")",
                 [=](Target& t) { t.preview.SetPagesPerSheet(TKsPagesPerSheet(v & 3)); }},
                true};
    case 4: return {{"SetPrintProgressBox(true)", [](Target& t) { t.preview.SetPrintProgressBox(true); }}, true};
    case 5: {
        const int32_t size = HostileInt(rng, 60);
        return {{"SetCanvasFont(size " + std::to_string(size) + ")", [=](Target& t) {
                     // The font lives just for this call. An Exception from SetSize must not get
                     // out, as its text would be compared with "Printing in progress" and blamed
                     // on SetCanvasFont.
                     TFont font;
                     try {
                         font.SetSize(size);
                     } catch (const Exception&) {
                         // A size the font refuses: the font as it is.
                     }
                     t.preview.SetCanvasFont(&font);
                 }},
                true};
    }
    case 6:
        return {{"PageImage(" + std::to_string(v) + ", 20)", [=](Target& t) { t.preview.PageImage(v, 20); }}, true};
    case 7: return {{"Print()", [](Target& t) { t.preview.Print(); }}, true};
    default:
        // The directory is one not expected to exist, so a call that got past the refusal would
        // have nowhere to write, and an error about the file would not match the expected text.
        return {{"ExportPdf", [](Target& t) { t.preview.ExportPdf(QStringLiteral("/nonexistent/fuzz.pdf")); }}, true};
    }
}

// One print-time action, checked: a host call raises "Printing in progress", user input
// does nothing; either way nothing of the preview and nothing on the printer changes.
// "" when it held.
std::string RunPrintTimeAction(const PrintTimeAction& a, Target& t, const std::vector<std::string>& reports)
{
    // State, log and number of reports are noted before the action, because the job has already
    // placed pages and written log entries by now; what counts is the difference the action makes.
    const PreviewState before = CaptureState(t.preview);
    const QStringList log = t.device.Log();
    const size_t reported = reports.size();
    std::string error;
    const bool raised = Raises([&] { a.op.run(t); }, error);
    // A band's font, brush or line is a platform object: setting the value it has is no
    // change, and tells nothing to refuse.
    const bool bandObject = a.op.text.find("()->Font()->") != std::string::npos ||
                            a.op.text.find("()->Brush()->") != std::string::npos ||
                            a.op.text.find("()->Line()->") != std::string::npos;
    if (a.hostCall && !raised && !bandObject) return a.op.text + " did not raise";
    // (which may refuse a value of its own before it tells anything)
    if (a.hostCall && raised && error != "Printing in progress" && !bandObject) return a.op.text + " raised " + error;
    // Host calls have been judged by now. Calls on a band's font, brush or line may raise or not,
    // but they are still held to the checks below.
    if (!a.hostCall && raised) return a.op.text + " raised " + error;
    // An error handed to Application->OnException does not unwind to Raises; Run's handler stores
    // its text in this list. Entries from before the action are skipped.
    for (size_t i = reported; i < reports.size(); ++i)
        if (reports[i] == "Printing in progress") return a.op.text + " reported Printing in progress";
    // Cancelling is meant to affect the job, so state and log are not compared here; PrintDuring
    // judges the outcome once the job has ended.
    if (a.cancels) return {};
    const PreviewState after = CaptureState(t.preview);
    if (!(before == after)) return a.op.text + " changed\n" + DescribeDifference(before, after);
    if (t.device.Log() != log) return a.op.text + " reached the printer";
    return {};
}

// A job with the given settings run twice: alone, and with the actions fired between its
// placements by a timer. The second must print exactly the sheets of the first (none when
// it was cancelled), raise what the first raised, and leave the preview as the first left it.
Operation PrintDuring(Rng& rng)
{
    const int32_t copies = 1 + Pick(rng, 3);
    const bool collate = Chance(rng, 50);
    const bool reverse = Chance(rng, 50);
    const TKsPagesPerSheet perSheet = TKsPagesPerSheet(Pick(rng, 3));
    const bool box = Chance(rng, 25);
    std::vector<PrintTimeAction> actions;
    const int n = 1 + Pick(rng, 8);
    // The actions are drawn here and not during the job, so running the operation again fires the
    // same list in the same order.
    for (int i = 0; i < n; ++i) actions.push_back(Chance(rng, 50) ? PrintTimeInput(rng) : PrintTimeHostCall(rng));
    // The number of pages on a sheet is shown as a power of two: the values 0, 1 and 2 give 1, 2
    // and 4.
    std::string text = "Print(copies " + std::to_string(copies) + (collate ? ", collated" : "") +
                       (reverse ? ", reversed" : "") + ", " + std::to_string(1 << int(perSheet)) + " a sheet" +
                       (box ? ", progress box" : "") + ") while:";
    for (const PrintTimeAction& a : actions) text += " [" + a.op.text.substr(0, 80) + "]";
    Operation op{text, [=](Target& t) {
                     TKsPreview& p = t.preview;
                     // These four settings are not put back at the end, so later steps of the
                     // sequence go on with them.
                     p.SetCopies(copies);
                     p.SetCollate(collate);
                     p.SetReversePrintOrder(reverse);
                     p.SetPagesPerSheet(perSheet);
                     t.device.ClearLog();
                     std::string expectedError;
                     // The first job runs without the timer and sets the standard. It may raise,
                     // for example after an earlier printer fault, and the second job must then
                     // raise the same text.
                     const bool expectedRaise = Raises([&] { p.Print(); }, expectedError);
                     const std::vector<QByteArray> expected = SheetDigests(t.device);
                     const QStringList expectedLog = t.device.Log();
                     // Taken after the first job, since printing may itself change the view. The
                     // second job starts from this state and must end in it.
                     const PreviewState expectedState = CaptureState(p);

                     p.SetPrintProgressBox(box);
                     t.device.ClearLog();
                     std::string failure;
                     bool cancelled = false;
                     size_t next = 0;
                     QTimer timer;
                     // A timer with interval 0 fires whenever the event loop has dealt with its
                     // pending events, so the actions get their turn when the job lets events
                     // through.
                     timer.setInterval(0);
                     QObject::connect(&timer, &QTimer::timeout, [&] {
                         // The timer stops for good once the list is used up, a check has failed
                         // or no job is running. Actions not reached by then are dropped, which is
                         // not a failure.
                         if (next >= actions.size() || !p.PrintingJob() || !failure.empty()) return timer.stop();
                         // The index moves on before the action runs, so an event loop entered
                         // from within the action cannot start the same one again.
                         const PrintTimeAction& a = actions[next++];
                         // Decided before the click, because the form may be hidden once it has
                         // been handled. After one cancel the flag stays set.
                         cancelled = cancelled || (a.cancels && frmProgress && frmProgress->isVisible());
                         failure = RunPrintTimeAction(a, t, *t.reports);
                     });
                     timer.start();
                     std::string error;
                     const bool raised = Raises([&] { p.Print(); }, error);
                     // The timer's closure refers to locals of this function, so it must not fire
                     // after the job.
                     timer.stop();
                     p.SetPrintProgressBox(false);
                     // A failed action comes first, since whatever went wrong with the job
                     // afterwards may just follow from it.
                     if (!failure.empty()) throw CheckFailed{"during the job, " + failure};
                     if (p.PrintingJob()) throw CheckFailed{"the job did not end"};
                     if (raised != expectedRaise || error != expectedError)
                         throw CheckFailed{"the job raised '" + error + "', alone '" + expectedError + "'"};
                     if (cancelled) {
                         // For an empty log the index is -1, and value() then returns an empty
                         // string, which differs from "Abort" and is reported like any other wrong
                         // ending.
                         if (!t.device.Sheets().empty() || t.device.Log().value(t.device.Log().size() - 1) != "Abort")
                             throw CheckFailed{"the cancelled job printed: " + t.device.Log().join(' ').toStdString()};
                     } else if (SheetDigests(t.device) != expected || t.device.Log() != expectedLog) {
                         throw CheckFailed{"the job printed " + std::to_string(t.device.Sheets().size()) +
                                           " sheets other than its " + std::to_string(expected.size()) + " alone (" +
                                           t.device.Log().join(' ').toStdString() + ")"};
                     }
                     const PreviewState after = CaptureState(p);
                     if (!(after == expectedState))
                         throw CheckFailed{"the view after the job is not the one the job alone left\n" +
                                           DescribeDifference(expectedState, after)};
                 }};
    op.job = true;
    return op;
}

// The invariants of a preview at rest.
std::string CheckInvariants(const TKsPreview& p)
{
    if (p.PageCount() < 1) return "no page";
    if (p.CurrentPage() < 1 || p.CurrentPage() > p.PageCount())
        return "CurrentPage " + std::to_string(p.CurrentPage()) + " outside 1.." + std::to_string(p.PageCount());
    // Pages are counted from 1 but stored from 0, so page 3 is entry 2. The range check above must
    // come first, as it keeps this index within the list.
    if (p.CurrentMetafile() != p.Pages()[size_t(p.CurrentPage() - 1)]) return "the current metafile is not the current page's";
    // Shared by the pages: no command may be listed twice, and the size at the end must equal the
    // number of commands. Together this proves that a command belongs to exactly one page.
    std::set<size_t> seen;
    for (int32_t page = 1; page <= p.PageCount(); ++page) {
        const auto list = p.PageCommands(page);
        size_t listed = 0;
        size_t previous = 0;
        for (const size_t i : list) {
            // Must come before the next check, which uses the index to reach the command.
            if (i >= p.Commands().size()) return "page " + std::to_string(page) + " lists command " + std::to_string(i) + " of " + std::to_string(p.Commands().size());
            if (p.Commands()[i]->Page != page) return "command " + std::to_string(i) + " of page " + std::to_string(p.Commands()[i]->Page) + " is listed under page " + std::to_string(page);
            if (!seen.insert(i).second) return "command " + std::to_string(i) + " is listed twice";
            // The first entry has no predecessor. Without the test of listed, command 0 would be
            // compared with the initial previous of 0 and reported as out of order.
            if (listed && i <= previous)
                return "page " + std::to_string(page) + " lists command " + std::to_string(i) + " out of recording order";
            previous = i;
            ++listed;
        }
        // The entries were counted while walking the list, so a size() that disagrees with the
        // walk is caught.
        if (listed != list.size())
            return "page " + std::to_string(page) + " counts " + std::to_string(list.size()) + " commands and lists " + std::to_string(listed);
    }
    if (seen.size() != p.Commands().size()) return "a command is listed under no page";
    if (!p.PagePanel()->IsVisible()) return "the page is hidden";
    return {};
}

}  // namespace

std::vector<Operation> Generate(uint64_t seed, int count)
{
    Rng rng(seed);
    int total = 0;
    for (const Weighted& w : kMakers) total += w.weight;
    std::vector<Operation> ops;
    // The count must not be negative: converted to size_t it would be enormous, and reserve would
    // throw.
    ops.reserve(size_t(count));
    // Print jobs with actions during them come from a stream of their own, so that the
    // other operations of a seed stay what they were.
    Rng during(seed ^ 0x9E3779B97F4A7C15ull);
    for (int i = 0; i < count; ++i) {
        // A print job takes the place of an ordinary operation, so the result still has count
        // entries. The main stream is not advanced for it; the ordinary operations keep their
        // order and arguments, and the last ones fall off the end.
        if (Chance(during, 7)) {
            ops.push_back(PrintDuring(during));
            continue;
        }
        // The draw is reduced by the weights passed over until it fits. A draw of 20 becomes 6
        // after Shape and 2 after ArcShape, which is below 8, so Text is made. As r is below the
        // total, some entry fits.
        int r = Pick(rng, total);
        for (const Weighted& w : kMakers) {
            if (r < w.weight) {
                ops.push_back(w.make(rng));
                break;
            }
            r -= w.weight;
        }
    }
    return ops;
}

// A run depends on nothing from an earlier one: directory, printer scope and preview are new.
// Shorten needs this to compare one sequence with another.
std::string Run(const std::vector<Operation>& operations)
{
    // Declared first and so destroyed last, after the preview and the printer scope.
    TempDir dir;
    const std::string corrupt = dir.File(QStringLiteral("corrupt.png")).toStdString();
    {
        // The inner block closes the file, so its content is written out before an operation loads
        // it. It starts with the PNG signature but has no PNG chunks after it, so a reader that
        // recognises the format still fails on the content.
        QFile file(QString::fromStdString(corrupt));
        if (file.open(QIODevice::WriteOnly)) file.write("\x89PNG\r\n\x1a\nnot really a picture");
    }
    RecordingPrinterScope scope;
    // Reports other than a backing image that could not be had (which a paint may
    // report once and then paints without).
    const auto reports = std::make_shared<std::vector<std::string>>();
    // The handler holds a share in the vector, so the list exists for as long as the handler does.
    // An EOutOfResources is left out and does not fail a step.
    Application->OnException = [reports](const std::exception& e) {
        if (!dynamic_cast<const EOutOfResources*>(&e)) reports->push_back(e.what());
    };
    // The function has many early returns, and the destructor takes the handler away on each of
    // them. Being declared before the preview, it runs after the preview is gone, so errors during
    // its destruction still meet the handler.
    struct ResetHandler {
        ~ResetHandler() { Application->OnException = nullptr; }
    } resetHandler;

    TKsPreview preview;
    preview.SetPrintProgressBox(false);  // no modal form in the way
    preview.SetBounds(0, 0, 400, 300);
    preview.show();
    // Showing and laying out the window is finished before the first step, so that its events are
    // not counted as the effects of an operation.
    ProcessEvents();
    Target target{preview, *scope.Device(), corrupt, reports.get()};
    // KS_FUZZ_TRACE=1 names each operation before it runs, for a run that aborts or is
    // killed before it can report.
    const bool trace = std::getenv("KS_FUZZ_TRACE") != nullptr;

    for (size_t step = 0; step < operations.size(); ++step) {
        const Operation& op = operations[step];
        // The stream is flushed with endl, so the line is out before an operation that may end the
        // process.
        if (trace) std::cerr << "step " << step + 1 << ": " << op.text << std::endl;
        const std::string at = "after step " + std::to_string(step + 1) + " (" + op.text + "): ";
        const PreviewState before = CaptureState(preview);
        std::string error;
        bool raised = false;
        {
            // The counter lives in this inner block, so events fired later by the painting check
            // are not held against the operation.
            EventCounter events(preview);
            std::string checkFailure;
            raised = Raises([&] {
                // A failed check is taken out here, before Raises sees it; raised then stays false
                // and the text comes back unchanged.
                try {
                    op.run(target);
                } catch (const CheckFailed& f) {
                    checkFailure = f.what;
                }
            }, error);
            if (!checkFailure.empty()) return at + checkFailure;
            if (raised && op.printerFault) return at + "a printer fault raised " + error;
            // An operation that raises must have had no effect: the state is as before and no
            // event was fired. For a job just the second half is waived, so a failed print must
            // still leave the state alone.
            if (raised) {
                const PreviewState after = CaptureState(preview);
                if (!(before == after))
                    return at + "it raised (" + error + ") and changed\n" + DescribeDifference(before, after);
                // A print job tells its events as it goes, and its abort when it fails.
                if (!op.job && events.Total() != 0) return at + "it raised (" + error + ") and fired " + events.Describe();
            }
        }
        if (const std::string broken = CheckInvariants(preview); !broken.empty()) return at + broken;
        std::string paintError;
        // Reports made while the operation ran are dropped, so that what is found below comes from
        // the painting alone.
        reports->clear();
        if (Raises([&] {
                // Pending events are handled first, then a paint is forced, so the page is drawn
                // even if the operation asked for no repaint.
                ProcessEvents();
                preview.PagePaintBox()->PaintNow();
            }, paintError))
            return at + "painting raised " + paintError;
        if (!reports->empty()) return at + "painting reported " + reports->front();
    }
    return {};
}

// The sequence passed in should be a failing one. It is replaced just by shorter ones that fail
// too, so the result still fails, though perhaps for another reason than the original.
std::vector<Operation> Shorten(std::vector<Operation> operations)
{
    // Drop chunks, halving their size, while the sequence still fails; a bounded
    // number of runs.
    int runs = 0;
    // The limit bounds the time, at the price that the result may still hold operations that could
    // be dropped.
    constexpr int kMaxRuns = 300;
    // With 10 operations the chunks are 5, 2 and 1 long. An empty or single sequence starts at 1
    // because of the max.
    for (size_t chunk = std::max<size_t>(1, operations.size() / 2); chunk >= 1 && runs < kMaxRuns; chunk /= 2) {
        // There is no step in the loop header: after a successful cut the next chunk has moved up
        // to start, so the position stays, and it advances just when the chunk was needed.
        for (size_t start = 0; start < operations.size() && runs < kMaxRuns;) {
            std::vector<Operation> shorter;
            for (size_t i = 0; i < operations.size(); ++i)
                if (i < start || i >= start + chunk) shorter.push_back(operations[i]);
            ++runs;
            // An empty sequence is not tried, so at least one operation remains, though the
            // attempt still counts towards the limit.
            if (!shorter.empty() && !Run(shorter).empty())
                operations = std::move(shorter);
            else
                start += chunk;
        }
        if (chunk == 1) break;
    }
    return operations;
}

}  // namespace PreviewFuzz
