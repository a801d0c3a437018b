#pragma once
// The body of a Google Benchmark program over the preview: offscreen unless a display
// is asked for, the application started, the built-in PDF printer as the printer, the
// benchmarks run, then BeforeFinalize (what the program still holds goes) and the
// application ended.

#include <functional>

namespace Measure {

int RunBenchmarks(int argc, char** argv, const std::function<void()>& BeforeFinalize = {});

}  // namespace Measure
