// A sample A4 page recorded at 600 pixels per inch, played back as a PNG, as a PDF or
// in a window.
//
//   ks_example --png FILE [--scale PERCENT]   the page at PERCENT of its size (25)
//   ks_example --pdf FILE                     the page on an A4 PDF at 600 dpi
//   ks_example                                the page in a window, scaled to fit

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "graphics/Canvas.h"
#include "graphics/Graphics.h"
#include "graphics/Metafile.h"
#include "graphics/PainterCanvas.h"
#include "graphics/Picture.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace KsPlatform;

namespace {

// 210 mm / 25.4 x 600 is 4960.6 and 297 mm gives 7015.7. The drawing below uses fixed pixel
// positions, so a change of size or resolution means moving those too.
constexpr int32_t kPageWidth = 4960;  // A4 at 600 pixels per inch
constexpr int32_t kPageHeight = 7016;
constexpr int32_t kPpi = 600;

// A point is 1/72 inch, so 12 points at 600 pixels per inch come to 100 pixels. The font stays set
// on the canvas, and TextHeight measures with it.
void SetFont(TCanvas& canvas, const char* name, int32_t points, TColor color = clBlack)
{
    // Resolution first, so that the size gives a printer-sized height.
    canvas.Font()->SetPixelsPerInch(kPpi);
    canvas.Font()->SetName(QString::fromLatin1(name));
    canvas.Font()->SetSize(points);
    canvas.Font()->SetColor(color);
}

void SetPen(TCanvas& canvas, TColor color, int32_t width, TPenStyle style = psSolid)
{
    canvas.Pen()->SetStyle(style);
    canvas.Pen()->SetWidth(width);
    canvas.Pen()->SetColor(color);
}

void SetBrush(TCanvas& canvas, TColor color, TBrushStyle style)
{
    // The style goes last, so the one asked for is what remains in force. With bsClear the colour
    // is not seen.
    canvas.Brush()->SetColor(color);
    canvas.Brush()->SetStyle(style);
}

// Leaves the brush clear and the font small and grey, so each caller sets its own again before the
// next shape or text.
void Caption(TCanvas& canvas, int32_t x, int32_t y, const QString& text)
{
    SetBrush(canvas, clWhite, bsClear);
    SetFont(canvas, "Arial", 9, clGray);
    canvas.TextOut(x, y, text);
}

QImage SampleBitmap()
{
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(220, 60, 40) : qRgb(40, 80, 200));
    return image;
}

// Draws through the general canvas type alone, in page pixels from top to bottom. Pen, brush and
// font carry over from step to step, so each section sets what it needs.
void DrawSamplePage(TCanvas& c)
{
    const int32_t left = 300;
    const int32_t right = kPageWidth - 300;

    SetFont(c, "Times New Roman", 28);
    SetBrush(c, clWhite, bsClear);
    c.TextOut(left, 250, QStringLiteral("KsPreview sample page"));
    SetFont(c, "MS Sans Serif", 10, clGray);
    // The height is that of the 10-point font just set; four such lines come to at least 40
    // points, which clears the 28-point title.
    c.TextOut(left, 250 + c.TextHeight(QStringLiteral("K")) * 4, QStringLiteral("A4 at 600 pixels per inch: 4960 x 7016"));

    // Rectangles: solid, clear and hatched brushes.
    const TBrushStyle brushes[] = {bsSolid, bsClear, bsHorizontal, bsCross, bsFDiagonal, bsDiagCross};
    // Read with the same index as the brushes and colours, so the three lists must stay equally
    // long and match the loop's 6.
    const char* brushNames[] = {"solid", "clear", "horizontal", "cross", "forward diagonal", "diagonal cross"};
    const TColor brushColors[] = {clSilver, clWhite, clBlue, clGreen, clRed, clPurple};
    for (int i = 0; i < 6; ++i) {
        // Boxes 620 wide at steps of 740 leave gaps of 120; the last ends at 300 + 3700 + 620 =
        // 4620, inside the right margin of 4660. The outlines grow from 1 to 21 pixels.
        const int32_t x = left + i * 740;
        SetPen(c, clBlack, 1 + 4 * i);
        SetBrush(c, brushColors[i], brushes[i]);
        c.Rectangle(x, 900, x + 620, 1500);
        Caption(c, x, 1540, QString::fromLatin1(brushNames[i]));
    }

    // Ellipses.
    SetPen(c, clNavy, 12);
    SetBrush(c, clYellow, bsSolid);
    c.Ellipse(left, 1800, left + 1400, 2600);
    SetPen(c, clBlack, 1);
    SetBrush(c, clWhite, bsClear);
    c.Ellipse(left + 1600, 1800, left + 2400, 2600);
    SetPen(c, clMaroon, 6);
    SetBrush(c, clAqua, bsBDiagonal);
    c.Ellipse(left + 2600, 1800, left + 3400, 2600);
    Caption(c, left, 2640, QStringLiteral("ellipses: filled, 1-pixel outline, hatched"));

    // Lines of several widths and a dotted one.
    const int32_t widths[] = {1, 3, 10, 25, 50};
    int32_t y = 2900;
    // y moves on by 120 for each width, so after five lines the dotted one lands at 3500.
    for (int32_t w : widths) {
        SetPen(c, clBlack, w);
        c.MoveTo(left, y);
        c.LineTo(right - 800, y);
        Caption(c, right - 700, y - 40, QStringLiteral("%1 px").arg(w));
        y += 120;
    }
    SetPen(c, clBlue, 1, psDot);
    c.MoveTo(left, y);
    c.LineTo(right - 800, y);
    Caption(c, right - 700, y - 40, QStringLiteral("dotted"));
    SetPen(c, clRed, 2);
    c.MoveTo(left, y + 80);
    c.LineTo(right - 800, y + 200);

    // Arc, pie and chord.
    const int32_t top = 3850;
    SetPen(c, clBlack, 8);
    SetBrush(c, clWhite, bsClear);
    // The first four numbers give the ellipse's box, the last four two points whose directions
    // from its centre mark the ends. Counter-clockwise, as in Windows, the arc runs over the top,
    // the pie is the upper right quarter and the chord cuts off the upper left half.
    c.Arc(left, top, left + 1200, top + 1000, left + 1200, top, left, top);
    SetBrush(c, clLime, bsSolid);
    c.Pie(left + 1500, top, left + 2700, top + 1000, left + 2700, top + 500, left + 2100, top);
    SetBrush(c, clFuchsia, bsSolid);
    c.Chord(left + 3000, top, left + 4200, top + 1000, left + 4200, top, left + 3000, top + 1000);
    Caption(c, left, top + 1040, QStringLiteral("arc, pie, chord"));

    // Text in two faces at a few sizes.
    y = 5000;
    int32_t x = left;
    for (const char* face : {"Times New Roman", "MS Sans Serif"}) {
        int32_t ty = y;
        for (int32_t points : {8, 12, 18}) {
            SetFont(c, face, points);
            SetBrush(c, clWhite, bsClear);
            const QString text = QStringLiteral("%1 %2 pt").arg(QString::fromLatin1(face)).arg(points);
            c.TextOut(x, ty, text);
            // Moves down by the measured height plus 30, so lines of different sizes do not
            // overlap.
            ty += c.TextHeight(text) + 30;
        }
        x += 2200;
    }
    SetFont(c, "Arial", 12);
    // TextOut paints the area behind the letters with the current brush, which is why the other
    // texts set a clear one first.
    SetBrush(c, clYellow, bsSolid);
    c.TextOut(left, 5600, QStringLiteral("Arial 12 pt on a solid brush"));

    // Word-wrapped boxes: left, centre, right.
    const QString paragraph = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs; "
        "&&-signs print once and an &underlined letter follows a single one.");
    const unsigned aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    SetFont(c, "Times New Roman", 11);
    for (int i = 0; i < 3; ++i) {
        TRect box = Rect(left + i * 1480, 5850, left + i * 1480 + 1360, 6550);
        SetPen(c, clSilver, 1);
        SetBrush(c, clWhite, bsClear);
        c.Rectangle(box.Left - 10, box.Top - 10, box.Right + 10, box.Bottom + 10);
        // The ampersands are read as prefixes because DT_NOPREFIX is not given. DT_WORDBREAK wraps
        // the text at the width of the box.
        c.DrawText(paragraph, box, aligns[i] | DT_WORDBREAK);
    }

    // A small bitmap stretched.
    const TBitmap bitmap(SampleBitmap());
    // The proportions are not kept: each 8 x 8 square of the bitmap becomes 200 wide and 62.5
    // high.
    c.StretchDraw(Rect(left, 6650, left + 1600, 6900), &bitmap);
    Caption(c, left + 1700, 6720, QStringLiteral("a 64 x 32 bitmap stretched to 1600 x 250"));

    // The frame of the page.
    SetPen(c, clBlack, 3);
    // The brush must be clear, since this rectangle comes last and a solid one would cover the
    // whole page.
    SetBrush(c, clWhite, bsClear);
    c.Rectangle(100, 100, kPageWidth - 100, kPageHeight - 100);
}

void RecordPage(TMetafile& page)
{
    page.Clear();
    // The size is set before the canvas opens on the page. The canvas is local, so it is gone
    // before anything plays the page back.
    page.SetWidth(kPageWidth);
    page.SetHeight(kPageHeight);
    TMetafileCanvas canvas(&page);
    DrawSamplePage(canvas);
}

int SavePng(const TMetafile& page, const QString& file, int percent)
{
    // At 25 percent the image is 1240 x 1754. The result, 0 or 1, goes into the program's exit
    // code.
    const int32_t w = RoundToInt32(Extended(kPageWidth) * percent / 100);
    const int32_t h = RoundToInt32(Extended(kPageHeight) * percent / 100);
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the recorded page paints no background of its own.
    image.fill(Qt::white);
    {
        // The block ends the canvas before the image is saved. Without a format argument, save
        // picks the format from the file's extension.
        TImageCanvas canvas(&image);
        canvas.StretchDraw(Rect(0, 0, w, h), &page);
    }
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

int SavePdf(const TMetafile& page, const QString& file)
{
    QPdfWriter writer(file);
    // One device unit equals one recorded pixel, so the page is drawn unscaled; zero margins put
    // its origin at the corner of the paper. Both are set before painting begins so that they hold
    // for the first page.
    writer.setResolution(kPpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("ks_example"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    {
        // The canvas works on the painter, so its block closes before painter.end(), which
        // completes the PDF.
        TPainterCanvas canvas(&painter);
        canvas.Draw(0, 0, &page);
    }
    painter.end();
    return 0;
}

// Shows the page scaled to fit, keeping its proportions, on a grey background.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("KsPreview example"));
        // One eighth of the page's pixel size.
        resize(620, 877);
    }
    // Keeps only the pointer, so the page must outlive the view. No repaint is requested, so call
    // it before show.
    void SetPage(const TMetafile* page) { page_ = page; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (!page_ || page_->Width() <= 0 || page_->Height() <= 0) return;
        const int margin = 10;
        // Converted before dividing, as whole numbers would give 0. At 620 x 877 the width
        // decides: 600 / 4960 gives a page of 600 x 849 at (10, 14).
        const Extended sx = Extended(width() - 2 * margin) / page_->Width();
        const Extended sy = Extended(height() - 2 * margin) / page_->Height();
        const Extended s = sx < sy ? sx : sy;
        // A window no more than 20 pixels wide or high has no room inside the margins and stays
        // grey.
        if (s <= 0) return;
        const int32_t w = RoundToInt32(page_->Width() * s);
        const int32_t h = RoundToInt32(page_->Height() * s);
        const int32_t x = (width() - w) / 2;
        const int32_t y = (height() - h) / 2;
        painter.fillRect(x, y, w, h, Qt::white);
        TPainterCanvas canvas(&painter);
        canvas.StretchDraw(Rect(x, y, x + w, y + h), page_);
    }

private:
    const TMetafile* page_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    // Writing a file needs no display.
    bool toFile = false;
    for (int i = 1; i < argc; ++i) toFile |= !std::strcmp(argv[i], "--png") || !std::strcmp(argv[i], "--pdf");
    // Must come before Initialize, as Qt reads the variable when the application starts. A
    // platform already chosen by the user is kept.
    if (toFile && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize(argc, argv);

    QString png, pdf;
    int percent = 25;
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without its value falls through to the usage message and exit
        // code 2.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--png") && hasValue) {
            png = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--pdf") && hasValue) {
            pdf = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--scale") && hasValue) {
            // atoi gives 0 for text that is not a number, which the range check then refuses.
            percent = std::atoi(argv[++i]);
            if (percent <= 0 || percent > 400) {
                std::fprintf(stderr, "--scale takes a percentage from 1 to 400\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--png FILE [--scale PERCENT]] [--pdf FILE]\n", argv[0]);
            return 2;
        }
    }

    TMetafile page;
    RecordPage(page);

    int rc = 0;
    // Both files are tried even if the first fails; the exit code is 1 if either did.
    if (!png.isEmpty()) rc |= SavePng(page, png, percent);
    if (!pdf.isEmpty()) rc |= SavePdf(page, pdf);
    if (!png.isEmpty() || !pdf.isEmpty()) return rc;

    PageView* view = nullptr;
    Application->CreateForm(view);
    // Set before show, so the first paint already has the page, which lives in main until Run
    // returns.
    view->SetPage(&page);
    view->show();
    return Application->Run();
}
