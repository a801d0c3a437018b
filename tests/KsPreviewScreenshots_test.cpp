// Pictures for a person to look at, left in build/artifacts: a three-page document
// with every kind of record and both bands, each page played at 25 % and 100 %, and
// the control itself at 25 %, at 100 %, scrolled and in landscape. Each picture is
// also checked for what must be on it.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <memory>
#include "graphics/PainterCanvas.h"

using namespace KsPlatform;

namespace {

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QRgb Rgb(TColor color) { return ToQColor(ColorToRGB(color)).rgb() & 0xFFFFFF; }

int CountColour(const QImage& image, const QRect& box, QRgb colour)
{
    int n = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

// Pixels in a box that satisfy a test (smoothed edges and text are not one colour).
template <class Test>
int CountWhere(const QImage& image, const QRect& box, Test test)
{
    int n = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y));
    return n;
}

// Dark pixels: text, rules, outlines.
int CountDark(const QImage& image, const QRect& box)
{
    return CountWhere(image, box, [](QRgb c) { return qGray(c) < 100; });
}

// Clearly blue pixels: the picture's blue squares, the navy text.
int CountBlue(const QImage& image, const QRect& box)
{
    return CountWhere(image, box, [](QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; });
}

std::unique_ptr<TPicture> Checkerboard()
{
    QImage image(80, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ((x / 10 + y / 10) % 2) ? qRgb(220, 40, 40) : qRgb(40, 40, 220));
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::make_unique<TBitmap>(image));
    return picture;
}

// One page of every record kind, positions in millimetres.
void DrawSamplePage(TKsPreview& p, const TPicture& picture, int page)
{
    p.CanvasPen()->SetColor(clBlack);
    p.CanvasPen()->SetWidth(5);
    p.CanvasBrush()->SetColor(clYellow);
    p.Rectangle(20, 30, 80, 60, ksMillimeters, false);
    p.CanvasBrush()->SetColor(clAqua);
    p.Ellipse(100, 30, 180, 70, ksMillimeters, false);

    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(16);
    font.SetColor(clNavy);
    p.SetCanvasFont(&font);
    p.CanvasBrush()->SetStyle(bsClear);
    p.TextOut(20, 78, QStringLiteral("Text record on page %1 of {NUMPAGES}").arg(page), ksMillimeters, false);

    p.Draw(20, 95, &picture, ksMillimeters, false);
    p.StretchDraw(Rect(100, 95, 180, 135), &picture, ksMillimeters, false);

    p.CanvasPen()->SetColor(clRed);
    p.CanvasPen()->SetWidth(10);
    p.Line(20, 145, 190, 145, ksMillimeters, false);

    p.CanvasPen()->SetColor(clBlack);
    p.CanvasPen()->SetWidth(3);
    p.Table(20, 155, 190, 195, 4, 5, ksMillimeters, false);

    font.SetName(QStringLiteral("Times New Roman"));
    font.SetSize(12);
    font.SetColor(clBlack);
    p.SetCanvasFont(&font);
    p.TextBox(20, 205, 95, 260,
              QStringLiteral("A text box wraps its words inside the rectangle it is given and is aligned "
                             "to the left; this one is on page %1.")
                  .arg(page),
              taLeftJustify, ksMillimeters, false);

    p.CanvasPen()->SetColor(clGreen);
    p.CanvasPen()->SetWidth(8);
    p.Arc(105, 205, 145, 245, 145, 225, 125, 205, ksMillimeters, false);
    p.CanvasBrush()->SetColor(clFuchsia);
    p.Pie(150, 205, 190, 245, 190, 225, 170, 205, ksMillimeters, false);
    p.CanvasBrush()->SetColor(clLime);
    p.Chord(105, 250, 190, 280, 190, 265, 105, 265, ksMillimeters, true);
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override { preview_ = MakeDocument(QStringLiteral("{DATE} {TIME}")); }

    // The three sample pages on a new control, page 1 current.
    static std::unique_ptr<TKsPreview> MakeDocument(const QString& footer)
    {
        auto preview = std::make_unique<TKsPreview>();
        TKsPreview& p = *preview;
        p.Header()->SetText(QStringLiteral("{PAGE} / {NUMPAGES}"));
        p.Footer()->SetText(footer);
        const std::unique_ptr<TPicture> picture = Checkerboard();
        DrawSamplePage(p, *picture, 1);
        p.NewPage();
        DrawSamplePage(p, *picture, 2);
        p.NewPage();
        DrawSamplePage(p, *picture, 3);
        p.FirstPage();
        return preview;
    }
    void TearDown() override { preview_.reset(); }

    // The control shown with a client area of about 520 x 640 pixels.
    void ShowControl() { Show(*preview_); }
    static void Show(TKsPreview& preview)
    {
        preview.SetBounds(0, 0, 524, 644);
        preview.show();
        ProcessEvents();
    }

    QImage Grab() { return Grab(*preview_); }
    static QImage Grab(TKsPreview& preview)
    {
        ProcessEvents();
        return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Where the paint box's top-left corner is on a grab of the control.
    QPoint PageOrigin() const { return preview_->PagePaintBox()->mapTo(preview_.get(), QPoint(0, 0)); }

    RecordingPrinterScope scope_;
    std::unique_ptr<TKsPreview> preview_;
};

TEST_F(Screenshots, EachPagePlayedAt25And100Percent)
{
    TKsPreview& p = *preview_;
    struct Size {
        int zoom, width, height;
    };
    for (int page = 1; page <= 3; ++page) {
        p.SetCurrentPage(page);
        const TMetafile& metafile = *p.CurrentMetafile();
        ASSERT_EQ(&metafile, p.Pages()[page - 1]);
        for (const Size s : {Size{25, 198, 281}, Size{100, 794, 1123}}) {
            SCOPED_TRACE(testing::Message() << "page " << page << " at " << s.zoom << " %");
            QImage image(s.width, s.height, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                TImageCanvas canvas(&image);
                canvas.StretchDraw(Rect(0, 0, s.width, s.height), &metafile);
            }
            ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("page%1_zoom%2.png").arg(page).arg(s.zoom))));

            const double k = s.width / 210.0;  // screen pixels per millimetre, about
            auto box = [&](double l, double t, double r, double b) {
                return QRect(QPoint(int(l * k), int(t * k)), QPoint(int(r * k), int(b * k)));
            };
            // The filled shapes at their places: yellow rectangle, aqua ellipse, the
            // picture's blue squares, the red line, the fuchsia pie, the lime chord.
            EXPECT_GT(CountColour(image, box(22, 32, 78, 58), Rgb(clYellow)), 0);
            EXPECT_GT(CountColour(image, box(110, 40, 170, 60), Rgb(clAqua)), 0);
            EXPECT_GT(CountBlue(image, box(100, 95, 180, 135)), 0);
            EXPECT_GT(CountColour(image, box(20, 143, 190, 147), Rgb(clRed)), 0);
            EXPECT_GT(CountColour(image, box(150, 205, 190, 245), Rgb(clFuchsia)), 0);
            EXPECT_GT(CountColour(image, box(105, 250, 190, 280), Rgb(clLime)), 0);
            // Nothing of the shapes outside their area.
            EXPECT_EQ(CountColour(image, box(0, 0, 210, 28), Rgb(clYellow)), 0);
            // The header at the top and the footer at the bottom, inside the margins.
            EXPECT_GT(CountDark(image, box(3, 3, 100, 14)), 0);
            EXPECT_GT(CountDark(image, box(3, 280, 100, 294)), 0);
            // The table's rules and the text.
            EXPECT_GT(CountDark(image, box(20, 155, 190, 195)), 0);
            EXPECT_GT(CountBlue(image, box(20, 78, 150, 90)), 0);
        }
    }
}

TEST_F(Screenshots, TheControlAtZoom25And100ScrolledAndInLandscape)
{
    TKsPreview& p = *preview_;
    ShowControl();
    const QRgb black = Rgb(clBlack), white = Rgb(clWhite), yellow = Rgb(clYellow);

    // 25 %: the whole page, centred, no scroll bars.
    p.SetZoom(25);
    QImage image = Grab();
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("control_zoom25.png"))));
    QPoint o = PageOrigin();
    EXPECT_FALSE(p.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ((image.pixel(o) & 0xFFFFFF), black);                                 // sheet border
    EXPECT_EQ((image.pixel(o + QPoint(100, 140)) & 0xFFFFFF), white);              // sheet
    EXPECT_EQ((image.pixel(o + QPoint(199, 140)) & 0xFFFFFF), black);              // shadow
    EXPECT_NE((image.pixel(o + QPoint(199, 1)) & 0xFFFFFF), black);                // its corner gap
    EXPECT_GT(CountColour(image, QRect(o, QSize(198, 281)), yellow), 0);           // content
    EXPECT_EQ(CountColour(image, QRect(4, o.y(), o.x() - 24, 281), white), 0);  // gutter and beyond

    // 100 %: larger than the view, both bars.
    p.SetZoom(100);
    image = Grab();
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("control_zoom100.png"))));
    EXPECT_TRUE(p.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(p.VertScrollBar()->IsScrollBarVisible());
    o = PageOrigin();
    EXPECT_EQ((image.pixel(o) & 0xFFFFFF), black);
    EXPECT_GT(CountColour(image, QRect(o, QSize(400, 400)), yellow), 1000);

    // Scrolled to the middle of the page.
    p.HorzScrollBar()->SetPosition(300);
    p.VertScrollBar()->SetPosition(500);
    image = Grab();
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("control_zoom100_scrolled.png"))));
    const QPoint scrolled = PageOrigin();
    EXPECT_EQ(scrolled, o - QPoint(300, 500));
    // The table (155..195 mm down, 3.78 pixels per mm at 100 %) is in view now.
    const int tableTop = scrolled.y() + int(155 * 794 / 210.0);
    EXPECT_GT(CountDark(image, QRect(scrolled.x() + 80, tableTop, 400, 140)), 200);
    EXPECT_EQ(CountColour(image, image.rect(), yellow), 0);  // the rectangle is above the view

    // Landscape at 25 %: the sheet turns.
    p.SetOrientation(ksLandscape);
    p.SetZoom(25);
    image = Grab();
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("control_landscape.png"))));
    EXPECT_EQ(p.PagePaintBox()->Width(), 284);
    EXPECT_EQ(p.PagePaintBox()->Height(), 201);
    o = PageOrigin();
    EXPECT_EQ((image.pixel(o) & 0xFFFFFF), black);
    EXPECT_EQ((image.pixel(o + QPoint(280, 100)) & 0xFFFFFF), black);  // right edge of the sheet
    EXPECT_EQ((image.pixel(o + QPoint(270, 60)) & 0xFFFFFF), white);   // right of the content
    EXPECT_GT(CountColour(image, QRect(o, QSize(281, 198)), yellow), 0);
}

// What the shown control paints after each step (its page and scroll-bar pictures
// kept, moved or painted again) is what a new control paints when it takes the same
// zooms (a zoom keeps the page's place where it does not fit) and then shows the page
// at once, pixel for pixel; a second grab with nothing changed is the same. Each step
// runs the page's paint once.
TEST_F(Screenshots, AfterEachPageOrZoomChangeTheControlShowsWhatANewOneShows)
{
    const QString footer = QStringLiteral("footer");
    std::unique_ptr<TKsPreview> shown = MakeDocument(footer);
    TKsPreview& p = *shown;
    Show(p);
    struct Step {
        const char* name;
        int zoom;  // 0: a page change
        std::function<void(TKsPreview&)> page;
    } steps[] = {
        {"shown", 0, [](TKsPreview&) {}},
        {"next page", 0, [](TKsPreview& q) { q.NextPage(); }},
        {"last page", 0, [](TKsPreview& q) { q.LastPage(); }},
        {"zoom 200", 200, nullptr},
        {"previous page at 200", 0, [](TKsPreview& q) { q.PrevPage(); }},
        {"scrolled at 200", 0, [](TKsPreview& q) { q.VertScrollBar()->SetPosition(300); }},
        {"first page scrolled", 0, [](TKsPreview& q) { q.FirstPage(); }},
        {"zoom 50", 50, nullptr},
        {"last page at 50", 0, [](TKsPreview& q) { q.LastPage(); }},
        {"zoom 100", 100, nullptr},
        {"previous page at 100", 0, [](TKsPreview& q) { q.PrevPage(); }},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        if (steps[i].zoom)
            p.SetZoom(steps[i].zoom);
        else
            steps[i].page(p);
        const int paints = p.PagePaintBox()->PaintCount();
        const QImage after = Grab(p);
        // The step paints the page once; the grabs copy what was painted.
        EXPECT_EQ(p.PagePaintBox()->PaintCount(), paints + (i == 0 ? 0 : 1));
        EXPECT_EQ(Grab(p), after);
        EXPECT_EQ(p.PagePaintBox()->PaintCount(), paints + (i == 0 ? 0 : 1));

        std::unique_ptr<TKsPreview> fresh = MakeDocument(footer);
        Show(*fresh);
        for (size_t j = 0; j <= i; ++j)
            if (steps[j].zoom) fresh->SetZoom(steps[j].zoom);
        fresh->VertScrollBar()->SetPosition(p.VertScrollBar()->Position());
        fresh->HorzScrollBar()->SetPosition(p.HorzScrollBar()->Position());
        fresh->SetCurrentPage(p.CurrentPage());
        const QImage expected = Grab(*fresh);
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_EQ(after, expected);
    }
}

// A page played by a paint box's paint (on the painter the paint shares with it) is
// the page played on an image by a canvas of its own, pixel for pixel, at each size.
TEST_F(Screenshots, APagePaintedOnAPaintBoxIsThePagePlayedOnAnImage)
{
    TKsPreview& p = *preview_;
    for (int page = 1; page <= 3; ++page) {
        p.SetCurrentPage(page);
        const TMetafile& metafile = *p.CurrentMetafile();
        for (const QSize size : {QSize(198, 281), QSize(794, 1123), QSize(1588, 2246)}) {
            SCOPED_TRACE(testing::Message() << "page " << page << " at " << size.width() << " x " << size.height());
            TPaintBox box;
            box.resize(size);
            box.PaintNow();
            QImage expected = box.BackingImage().convertToFormat(QImage::Format_RGB32);  // the background
            {
                TImageCanvas canvas(&expected);
                canvas.StretchDraw(Rect(0, 0, size.width(), size.height()), &metafile);
            }
            box.OnPaint = [&](QObject*) { box.Canvas()->StretchDraw(Rect(0, 0, size.width(), size.height()), &metafile); };
            box.PaintNow();
            EXPECT_EQ(box.BackingImage().convertToFormat(QImage::Format_RGB32), expected);
        }
    }
}

}  // namespace
