// Load: a document of many pages built, paged through and cleared, and a picture drawn
// on many pages. Prints what each step took in time and resident memory; it asserts
// nothing and is not part of the test suite.
//
//   build/load [pages] [picture pages]        (defaults 100000 and 1000)
//
// Pages are the benchmark document's (support/BenchDocument, 58 primitives a page, in
// millimetres) on the built-in PDF printer, A4 at 600 dpi, bands off. Each page is
// rendered once when its last primitive is drawn, as a host drawing with a redraw at
// the end of the page would. The picture is 2,000 x 2,000 pixels (16 MB of pixels),
// drawn with StretchDraw on every page, each page rendered.

#include "BenchDocument.h"
#include "Measure.h"

#include "controls/Forms.h"
#include "graphics/Picture.h"
#include "KsPreview.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <QImage>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace BenchDocument;
using namespace KsPlatform;

TColor ToColor(Rgb c) { return TColor(c.R) | TColor(c.G) << 8 | TColor(c.B) << 16; }

// Draws a described page onto the preview with a host's drawing state changes.
void DrawPage(TKsPreview& preview, const std::vector<Primitive>& page, int ppi)
{
    for (const Primitive& p : page) {
        preview.CanvasPen()->SetWidth(PenPixels(*p.Pen, ppi));
        preview.CanvasPen()->SetColor(ToColor(p.Pen->Color));
        preview.CanvasBrush()->SetColor(ToColor(p.Brush->Color));
        preview.CanvasBrush()->SetStyle(p.Brush->Solid ? bsSolid : bsClear);
        switch (p.Shape) {
        case Kind::Text:
            preview.CanvasFont()->SetName(QString::fromLatin1(p.Font->Name));
            preview.CanvasFont()->SetSize(p.Font->Points);
            preview.CanvasFont()->SetColor(ToColor(p.Font->Color));
            preview.TextOut(p.X1, p.Y1, p.Text, ksMillimeters, false);
            break;
        case Kind::Rectangle: preview.Rectangle(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Ellipse: preview.Ellipse(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Line: preview.Line(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Table: preview.Table(p.X1, p.Y1, p.X2, p.Y2, p.Rows, p.Cols, ksMillimeters, false); break;
        }
    }
    preview.RenderPage(false);
}

double Mb(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

void PrintMemory(const char* what, int64_t base)
{
    const Measure::Memory m = Measure::ReadMemory();
    std::printf("  %-44s RSS %9.1f MB (%+9.1f MB from the start)\n", what, Mb(m.Rss), Mb(m.Rss - base));
}

// Median seconds of a step run a number of times.
template <class F>
double MedianOf(int times, F&& step)
{
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        const double start = Measure::Now();
        step(i);
        seconds.push_back(Measure::Now() - start);
    }
    return Measure::Summarize(seconds).Median;
}

void LargeDocument(int pages, int64_t base)
{
    std::printf("%d pages of %d primitives\n", pages, kPrimitivesPerPage);
    auto preview = std::make_unique<TKsPreview>();
    preview->Header()->SetVisible(false);
    preview->Footer()->SetVisible(false);
    const int ppi = preview->PrinterPixelsPerInch();

    std::vector<Primitive> page;
    double start = Measure::Now();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) preview->NewPage();
        DescribePage(p, page);
        DrawPage(*preview, page, ppi);
    }
    const double built = Measure::Now() - start;
    const size_t commands = preview->Commands().size();
    const Measure::Memory afterBuild = Measure::ReadMemory();
    std::printf("  build: %.1f s, %zu commands, %.1f us a command\n", built, commands, built * 1e6 / double(commands));
    PrintMemory("after the build", base);
    std::printf("  %-44s %.0f bytes a command, %.1f KB a page\n", "", double(afterBuild.Rss - base) / double(commands),
                double(afterBuild.Rss - base) / 1024.0 / pages);

    preview->FirstPage();
    const double toLast = MedianOf(1, [&](int) { preview->LastPage(); });
    std::printf("  first page -> last page: %.2f ms\n", toLast * 1e3);
    const double anywhere = MedianOf(50, [&](int i) { preview->SetCurrentPage(1 + (i * 7919) % pages); });
    std::printf("  page change to pages spread over the document: median %.2f ms (50 changes)\n", anywhere * 1e3);

    start = Measure::Now();
    preview->Clear();
    std::printf("  clear: %.1f ms\n", (Measure::Now() - start) * 1e3);
    PrintMemory("after Clear", base);
    preview.reset();
    PrintMemory("after the preview is destroyed", base);
    malloc_trim(0);
    PrintMemory("after malloc_trim", base);
}

void PictureOnEveryPage(int pages, int64_t base)
{
    std::printf("a 2000 x 2000 picture drawn on each of %d pages\n", pages);
    auto preview = std::make_unique<TKsPreview>();
    preview->Header()->SetVisible(false);
    preview->Footer()->SetVisible(false);
    auto picture = std::make_unique<TPicture>();
    {
        QImage image(2000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
        picture->SetGraphic(std::make_unique<TBitmap>(image));
    }
    PrintMemory("with the caller's picture", base);
    const double start = Measure::Now();
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) preview->NewPage();
        preview->StretchDraw(Rect(100, 100, 4900, 4900), picture.get(), ksPixels, true);
    }
    std::printf("  build: %.2f s\n", Measure::Now() - start);
    PrintMemory("after the build", base);
    std::set<const uchar*> pixels;
    for (const auto& rec : preview->Commands())
        if (const auto* bitmap = dynamic_cast<const TBitmap*>(rec->Picture->Graphic()))
            pixels.insert(bitmap->Image().constBits());
    std::printf("  %zu picture records hold %zu set(s) of pixels\n", preview->Commands().size(), pixels.size());
    picture.reset();
    PrintMemory("the caller's picture freed", base);
    preview->Clear();
    preview.reset();
    malloc_trim(0);
    PrintMemory("after Clear and malloc_trim", base);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
    const int picturePages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1'000;
    Application->Initialize(argc, argv);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);
    {
        // Fonts, printer and first allocations settled before the start is read.
        TKsPreview warmUp;
        std::vector<Primitive> page;
        DescribePage(1, page);
        DrawPage(warmUp, page, warmUp.PrinterPixelsPerInch());
    }
    malloc_trim(0);
    const int64_t base = Measure::ReadMemory().Rss;
    std::printf("start: RSS %.1f MB\n", Mb(base));

    LargeDocument(pages, base);
    PictureOnEveryPage(picturePages, base);

    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return 0;
}
