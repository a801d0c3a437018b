// The continuous view on long documents, under Google Benchmark:
//
//   build/view_modes [--benchmark_filter=REGEX] [--benchmark_repetitions=N]
//
// The document is the side-by-side benchmark's (support/BenchDocument, 58 primitives a
// page), on a preview shown at 900 x 1100 with the built-in PDF printer, A4 at 600 dpi,
// at zoom 50 (about two pages in sight).
//   ContinuousScroll/N/B  scroll through the first 100 pages of an N-page document in
//                         the continuous view, one page's height a step, each step's
//                         events (the page change, the paint) run until idle; the
//                         page cache (budget B MiB) is emptied before each pass, so
//                         every page is rendered as it comes into sight. Counters:
//                         cache_bytes, what the cache holds after the pass, and
//                         rss_growth, how much the process grew during the passes.
//   SwitchToContinuous/N  the single view to the continuous one and back, until idle.
// Both should be flat in N: only the pages in sight are laid out, rendered or painted.

#include "BenchDocument.h"
#include "Measure.h"
#include "PreviewSide.h"

#include "controls/Forms.h"
#include "KsPreview.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace KsPlatform;

constexpr int kZoom = 50;
constexpr int kScrolledPages = 100;

std::map<int, std::unique_ptr<PreviewSide>>& Sides()
{
    static std::map<int, std::unique_ptr<PreviewSide>> sides;
    return sides;
}

// One shown preview per document size, built once (the build is not measured).
TKsPreview& ShownDocument(int pages)
{
    auto& sides = Sides();
    std::unique_ptr<PreviewSide>& side = sides[pages];
    if (!side) {
        // Only one document at a time: a 10,000 page one holds some 600,000 records.
        for (auto& [n, other] : sides)
            if (other && n != pages) {
                other->Close();
                other.reset();
            }
        side = MakeKsPreviewSide();
        side->Build(pages, kZoom);
        Measure::ProcessUntilIdle();
    }
    return *static_cast<TKsPreview*>(side->Widget());
}

void BM_ContinuousScroll(benchmark::State& state)
{
    const int pages = int(state.range(0));
    TKsPreview& preview = ShownDocument(pages);
    preview.SetViewMode(ksContinuous);
    preview.SetZoom(kZoom);
    preview.SetPageCacheBytes(size_t(state.range(1)) << 20);
    preview.FirstPage();
    Measure::ProcessUntilIdle();
    // One page's height, sheet, shadow and gutter: the distance between page tops.
    const int32_t step = preview.PageRect(2).Top - preview.PageRect(1).Top;
    const Measure::Memory before = Measure::ReadMemory();
    for (auto _ : state) {
        state.PauseTiming();
        const size_t budget = preview.PageCacheBytes();
        preview.SetPageCacheBytes(0);
        preview.SetPageCacheBytes(budget);
        preview.VertScrollBar()->SetPosition(0);
        Measure::ProcessUntilIdle();
        state.ResumeTiming();
        for (int i = 1; i <= kScrolledPages; ++i) {
            preview.VertScrollBar()->SetPosition(i * step);
            Measure::ProcessUntilIdle();
        }
    }
    if (preview.CurrentPage() < kScrolledPages - 2) state.SkipWithError("the scroll did not reach page 100");
    state.counters["cache_bytes"] = double(preview.PageCacheUsed());
    state.counters["rss_growth"] = double(Measure::ReadMemory().Rss - before.Rss);
    state.SetItemsProcessed(state.iterations() * kScrolledPages);
    preview.SetViewMode(ksSinglePage);
    preview.SetPageCacheBytes(TKsPreview::kDefaultPageCacheBytes);
}
BENCHMARK(BM_ContinuousScroll)
    ->Args({100, 32})
    ->Args({1000, 32})
    ->Args({10000, 32})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SwitchToContinuous(benchmark::State& state)
{
    TKsPreview& preview = ShownDocument(int(state.range(0)));
    preview.SetZoom(kZoom);
    Measure::ProcessUntilIdle();
    for (auto _ : state) {
        preview.SetViewMode(ksContinuous);
        Measure::ProcessUntilIdle();
        preview.SetViewMode(ksSinglePage);
        Measure::ProcessUntilIdle();
    }
}
BENCHMARK(BM_SwitchToContinuous)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return Measure::RunBenchmarks(argc, argv, [] {
        for (auto& [n, side] : Sides())
            if (side) side->Close();
        Sides().clear();
    });
}
