/*
 * Runs the registered benchmarks inside a started application with a PDF device as its printer,
 * then takes both down again.
 */
#include "BenchMain.h"

#include "controls/Forms.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace Measure {

int RunBenchmarks(int argc, char** argv, const std::function<void()>& BeforeFinalize)
{
    // Qt reads the platform when the application starts, so this must come first; a value already
    // set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize(argc, argv);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // An empty std::function would throw if called, hence the test.
    if (BeforeFinalize) BeforeFinalize();
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return 0;
}

}  // namespace Measure
