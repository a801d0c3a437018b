// Speed and memory of the preview beside Qt's own QPrintPreviewWidget on the same
// document: N pages of mixed content (text, rectangles, lines, a table).
//
//   build/KsPreview_bench --benchmark_counters_tabular=true
//
// BM_*_Build records the document and shows its first page; BM_*_ShowPage turns to
// one page of an already built document. The Ratio benchmark measures both in one
// run and reports Qt / KsPreview for time and for heap growth.
#include "controls/Forms.h"
#include "graphics/Screen.h"
#include "KsPreview.h"
#include "printing/Printer.h"
#include "testing/RecordingPrinter.h"

#include <benchmark/benchmark.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <chrono>
#include <malloc.h>
#include <memory>

using namespace KsPlatform;

namespace {

// Both page drawers loop over this count, so each side draws the same marks. Rows start at 20 mm
// and step by 6, so the last (i = 39) starts at 254 mm and ends by 259, inside A4's 297 mm height.
constexpr int kItemsPerPage = 40;

// Called before a TKsPreview is constructed, and outside the timed loops. The Qt side uses its own
// QPrinter instead.
void InstallPrinter()
{
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TRecordingPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);
}

// One page of content, in millimetres.
void DrawKsPage(TKsPreview& preview, int page)
{
    for (int i = 0; i < kItemsPerPage; ++i) {
        const double y = 20 + i * 6;
        // The four kinds take turns, ten of each a page: i = 5 gives y = 50 and a rectangle from
        // (120, 50) to (180, 54).
        switch (i % 4) {
        case 0: preview.TextOut(20, y, QStringLiteral("Line %1 of page %2").arg(i).arg(page), ksMillimeters, false); break;
        case 1: preview.Rectangle(120, y, 180, y + 4, ksMillimeters, false); break;
        case 2: preview.Line(20, y + 2, 190, y + 2, ksMillimeters, false); break;
        default: preview.Table(120, y, 190, y + 5, 1, 4, ksMillimeters, false); break;
        }
    }
}

// Expects a new preview, whose first page already exists, so NewPage is called only between pages.
void BuildKs(TKsPreview& preview, int pages)
{
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) preview.NewPage();
        DrawKsPage(preview, p);
    }
    // Recording leaves the last page current; going back first makes RenderPage render page 1.
    preview.FirstPage();
    preview.RenderPage(false);
}

// The same page drawn with QPainter in millimetres on the printer's device.
void DrawQtPage(QPainter& painter, QPrinter& printer, int page)
{
    // Device pixels per millimetre: at 600 dpi this is about 23.62, so 20 mm lands near pixel 472.
    const double px = printer.resolution() / 25.4;
    for (int i = 0; i < kItemsPerPage; ++i) {
        const double y = (20 + i * 6) * px;
        switch (i % 4) {
        case 0: painter.drawText(QPointF(20 * px, y), QStringLiteral("Line %1 of page %2").arg(i).arg(page)); break;
        // QRectF takes a width and height where the preview's calls take two corners, so 120 to
        // 180 becomes 60.
        case 1: painter.drawRect(QRectF(120 * px, y, 60 * px, 4 * px)); break;
        case 2: painter.drawLine(QPointF(20 * px, y + 2 * px), QPointF(190 * px, y + 2 * px)); break;
        default:
            painter.drawRect(QRectF(120 * px, y, 70 * px, 5 * px));
            // A 1 x 4 table by hand: 70 mm / 4 = 17.5 mm a column, giving inner rules at 137.5,
            // 155 and 172.5 mm. The outer edges come from drawRect.
            for (int c = 1; c < 4; ++c) painter.drawLine(QPointF((120 + c * 17.5) * px, y), QPointF((120 + c * 17.5) * px, y + 5 * px));
            break;
        }
    }
}

// The widget keeps a pointer to the printer, so the printer is declared first and destroyed last.
// The paint handler captures this, so the object must stay where it was constructed.
struct QtPreview {
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<QPrintPreviewWidget> widget;
    int pages = 0;
    explicit QtPreview(int n) : pages(n)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(600);
        widget = std::make_unique<QPrintPreviewWidget>(&printer);
        widget->resize(800, 1000);
        QObject::connect(widget.get(), &QPrintPreviewWidget::paintRequested, [this](QPrinter* p) {
            QPainter painter(p);
            for (int page = 1; page <= pages; ++page) {
                if (page > 1) p->newPage();
                DrawQtPage(painter, *p, page);
            }
        });
    }
    // Emits paintRequested, and the handler draws all the pages before this returns.
    void Build() { widget->updatePreview(); }
};

// Bytes in use in malloc's arenas; blocks that malloc maps separately are counted in another
// field, hblkhd.
size_t HeapInUse() { return mallinfo2().uordblks; }

// The preview is constructed and destroyed inside the loop, so both are part of the measured time.
void BM_KsPreview_Build(benchmark::State& state)
{
    InstallPrinter();
    for (auto _ : state) {
        TKsPreview preview;
        BuildKs(preview, int(state.range(0)));
        benchmark::DoNotOptimize(preview.CurrentMetafile());
    }
    // Items are pages, so the reported rate is pages per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QtPreview_Build(benchmark::State& state)
{
    for (auto _ : state) {
        QtPreview qt(int(state.range(0)));
        qt.Build();
        benchmark::DoNotOptimize(qt.widget.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Turning to a page re-renders only that page's records, whatever the document size.
void BM_KsPreview_ShowPage(benchmark::State& state)
{
    InstallPrinter();
    TKsPreview preview;
    BuildKs(preview, int(state.range(0)));
    int target = 1;
    for (auto _ : state) {
        // Alternates between page 1 and the one past the middle (6 of 10, 501 of 1000). BuildKs
        // leaves page 1 current, so the first turn already changes the page.
        target = target == 1 ? int(state.range(0)) / 2 + 1 : 1;
        preview.SetCurrentPage(target);
    }
}

void BM_QtPreview_ShowPage(benchmark::State& state)
{
    QtPreview qt(int(state.range(0)));
    qt.Build();
    int target = 1;
    for (auto _ : state) {
        target = target == 1 ? int(state.range(0)) / 2 + 1 : 1;
        qt.widget->setCurrentPage(target);
        // Handles the events the page turn leaves pending within the measured time.
        Application->ProcessMessages();
    }
}

// Both in one run: time and heap growth of building an N-page document.
void BM_Ratio_QtOverKs(benchmark::State& state)
{
    InstallPrinter();
    const int pages = int(state.range(0));
    double ksSeconds = 0, qtSeconds = 0;
    double ksHeap = 0, qtHeap = 0;
    for (auto _ : state) {
        {
            // Time and heap are read while the preview is still alive, so its destruction is not
            // timed. The block's end frees it before Qt's baseline is taken.
            const size_t before = HeapInUse();
            const auto t0 = std::chrono::steady_clock::now();
            TKsPreview preview;
            BuildKs(preview, pages);
            ksSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Converted before subtracting, because an unsigned difference would wrap if the heap
            // had shrunk.
            ksHeap += double(HeapInUse()) - double(before);
        }
        {
            const size_t before = HeapInUse();
            const auto t0 = std::chrono::steady_clock::now();
            QtPreview qt(pages);
            qt.Build();
            qtSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            qtHeap += double(HeapInUse()) - double(before);
        }
    }
    const double n = double(state.iterations());
    state.counters["ks_ms"] = ksSeconds / n * 1e3;
    state.counters["qt_ms"] = qtSeconds / n * 1e3;
    // Above 1 means Qt took longer: 300 ms against 100 gives 3. The totals suffice, as the
    // iteration count cancels out; 0 stands for no usable denominator.
    state.counters["time_qt_over_ks"] = ksSeconds > 0 ? qtSeconds / ksSeconds : 0;
    state.counters["ks_heap_MiB"] = ksHeap / n / (1024.0 * 1024.0);
    state.counters["qt_heap_MiB"] = qtHeap / n / (1024.0 * 1024.0);
    state.counters["heap_qt_over_ks"] = ksHeap > 0 ? qtHeap / ksHeap : 0;
}

}  // namespace

BENCHMARK(BM_KsPreview_Build)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPreview_Build)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KsPreview_ShowPage)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtPreview_ShowPage)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Fixes the count at two iterations instead of letting the library choose it, so the averages
// divide by 2.
BENCHMARK(BM_Ratio_QtOverKs)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Must be set before the application is initialized, as Qt picks its platform plugin at
    // startup. A value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize(argc, argv);
    Screen->SetPixelsPerInch(96);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the recording device while the application is still up.
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return 0;
}
