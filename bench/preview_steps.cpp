// The preview's own steps, one at a time, under Google Benchmark: for measuring a
// change to one stage before and after, and for profiling (callgrind, perf) a stage
// without the rest of the side-by-side run around it.
//
//   build/preview_steps [--benchmark_filter=REGEX] [--benchmark_repetitions=N]
//
// The document is the side-by-side benchmark's (support/BenchDocument), drawn on a
// preview shown at 900 x 1100 with the built-in PDF printer, A4 at 600 dpi:
//   Record      one page of 58 primitives recorded in the drawing state as it stands
//               (the document is cleared every 500 pages, outside the timing);
//   Render      RenderPage of the current page (its metafile rebuilt);
//   ListCommands/C  a walk through Commands, after a change (C = 1) or again (C = 0);
//   Paint/Z     one paint of the current page at zoom Z: OnPaint into the backing
//               image, nothing else;
//   PageChange  the next page, events until idle, and a grab (the side-by-side step);
//   PageChangeEvents  the same without the grab (the page change as the screen sees it);
//   Grab        a grab of the shown preview when nothing changed since the last one;
//   GrabBlank   a grab of a plain shown widget of the same size that paints only its
//               background: the floor under a grab that fills every pixel;
//   GrabPart/P  one part of the shown preview grabbed alone (see BM_GrabPart);
//   IdleEvents  events until idle when nothing is pending: the floor under a step;
//   ZoomChange  50 % <-> 200 %, events until idle, and a grab;
//   RoundToInt32, MmToPixels  the conversions every coordinate goes through.

#include "BenchDocument.h"
#include "Measure.h"
#include "PreviewSide.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "KsMeasurements.h"
#include "KsPreview.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QWidget>
#include <QScrollBar>
#include <QString>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace KsPlatform;

constexpr int kPages = 200;

// A shown preview with the document drawn, shared by the benchmarks that only look.
std::unique_ptr<PreviewSide>& Shown()
{
    static std::unique_ptr<PreviewSide> side;
    if (!side) {
        side = MakeKsPreviewSide();
        side->Build(kPages, 100);
        Measure::ProcessUntilIdle();
    }
    return side;
}

TKsPreview& ShownPreview() { return *static_cast<TKsPreview*>(Shown()->Widget()); }

void BM_Record(benchmark::State& state)
{
    auto side = MakeKsPreviewSide();
    side->Build(1, 100);
    TKsPreview& preview = *static_cast<TKsPreview*>(side->Widget());
    std::vector<BenchDocument::Primitive> page;
    BenchDocument::DescribePage(1, page);
    int pages = 1;
    for (auto _ : state) {
        if (pages == 500) {
            state.PauseTiming();
            preview.Clear();
            pages = 1;
            state.ResumeTiming();
        }
        preview.NewPage();
        ++pages;
        for (const BenchDocument::Primitive& p : page) {
            switch (p.Shape) {
            case BenchDocument::Kind::Text: preview.TextOut(p.X1, p.Y1, p.Text, ksMillimeters, false); break;
            case BenchDocument::Kind::Rectangle: preview.Rectangle(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
            case BenchDocument::Kind::Ellipse: preview.Ellipse(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
            case BenchDocument::Kind::Line: preview.Line(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
            case BenchDocument::Kind::Table:
                preview.Table(p.X1, p.Y1, p.X2, p.Y2, p.Rows, p.Cols, ksMillimeters, false);
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * BenchDocument::kPrimitivesPerPage);
    side->Close();
}
BENCHMARK(BM_Record)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state)
{
    TKsPreview& preview = ShownPreview();
    preview.SetZoom(100);
    Measure::ProcessUntilIdle();
    for (auto _ : state) preview.RenderPage(false);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond);

// A walk through Commands reading each record's position and text: Arg 1 right after a
// command was recorded (every record listed afresh), Arg 0 again with nothing changed.
void BM_ListCommands(benchmark::State& state)
{
    auto side = MakeKsPreviewSide();
    side->Build(kPages, 100);
    TKsPreview& preview = *static_cast<TKsPreview*>(side->Widget());
    const bool afterAChange = state.range(0) != 0;
    int64_t sum = 0;
    for (auto _ : state) {
        if (afterAChange) {
            state.PauseTiming();
            preview.Rectangle(1, 1, 2, 2, ksPixels, false);
            state.ResumeTiming();
        }
        for (const auto& rec : preview.Commands()) sum += rec->X1 + rec->Text.size();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(preview.Commands().size()));
    side->Close();
}
BENCHMARK(BM_ListCommands)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State& state)
{
    TKsPreview& preview = ShownPreview();
    preview.SetZoom(int(state.range(0)));
    Measure::ProcessUntilIdle();
    for (auto _ : state) preview.PagePaintBox()->PaintNow();
    Measure::ProcessUntilIdle();
}
BENCHMARK(BM_Paint)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PageChange(benchmark::State& state)
{
    PreviewSide& side = *Shown();
    side.SetZoom(100);
    Measure::ProcessUntilIdle();
    for (auto _ : state) {
        if (side.CurrentPage() == kPages) side.FirstPage();
        side.NextPage();
        Measure::ProcessUntilIdle();
        Measure::Grab(side.Widget());
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMicrosecond);

void BM_PageChangeEvents(benchmark::State& state)
{
    PreviewSide& side = *Shown();
    side.SetZoom(100);
    Measure::ProcessUntilIdle();
    for (auto _ : state) {
        if (side.CurrentPage() == kPages) side.FirstPage();
        side.NextPage();
        Measure::ProcessUntilIdle();
    }
}
BENCHMARK(BM_PageChangeEvents)->Unit(benchmark::kMicrosecond);

void BM_Grab(benchmark::State& state)
{
    PreviewSide& side = *Shown();
    side.SetZoom(100);
    Measure::ProcessUntilIdle();
    for (auto _ : state) Measure::Grab(side.Widget());
}
BENCHMARK(BM_Grab)->Unit(benchmark::kMicrosecond);

void BM_GrabBlank(benchmark::State& state)
{
    QWidget blank;
    blank.setAutoFillBackground(true);
    blank.resize(kWidth, kHeight);
    blank.show();
    Measure::ProcessUntilIdle();
    for (auto _ : state) Measure::Grab(&blank);
}
BENCHMARK(BM_GrabBlank)->Unit(benchmark::kMicrosecond);

void BM_IdleEvents(benchmark::State& state)
{
    Shown();
    Measure::ProcessUntilIdle();
    for (auto _ : state) Measure::ProcessUntilIdle();
}
BENCHMARK(BM_IdleEvents)->Unit(benchmark::kMicrosecond);

// One part of the shown preview grabbed on its own (it and its children): 0 the paint
// box, 1 the page panel around it, 2 the view (viewport) holding the panel, 3 the
// vertical scroll bar.
void BM_GrabPart(benchmark::State& state)
{
    TKsPreview& preview = ShownPreview();
    preview.SetZoom(100);
    Measure::ProcessUntilIdle();
    QWidget* parts[] = {preview.PagePaintBox(), preview.PagePaintBox()->parentWidget(), preview.viewport(),
                        preview.verticalScrollBar()};
    QWidget* part = parts[state.range(0)];
    state.SetLabel(QStringLiteral("%1 %2 x %3")
                       .arg(QString::fromLatin1(part->metaObject()->className()))
                       .arg(part->width())
                       .arg(part->height())
                       .toStdString());
    for (auto _ : state) Measure::Grab(part);
}
BENCHMARK(BM_GrabPart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_ZoomChange(benchmark::State& state)
{
    PreviewSide& side = *Shown();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        side.SetZoom(large ? 200 : 50);
        Measure::ProcessUntilIdle();
        Measure::Grab(side.Widget());
    }
}
BENCHMARK(BM_ZoomChange)->Unit(benchmark::kMicrosecond);

void BM_RoundToInt32(benchmark::State& state)
{
    Extended value = 0.25L;
    int64_t sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        sum += RoundToInt32(value);
        value += 0.5L;
        if (value > 1e9L) value = 0.25L;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RoundToInt32);

void BM_MmToPixels(benchmark::State& state)
{
    const HDC printer = Printer()->Handle();
    double mm = 0.5;
    int64_t sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mm);
        sum += MmToPixels(mm, printer);
        mm += 0.25;
        if (mm > 290) mm = 0.5;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MmToPixels);

}  // namespace

int main(int argc, char** argv)
{
    return Measure::RunBenchmarks(argc, argv, [] {
        Shown().reset();
    });
}
