// KsPreview beside Qt's QPrintPreviewWidget, doing the same work on both sides.
//
//   build/side_by_side [--pages 200[,2000[,10000]]] [--repeat 11] [--steps 60]
//                      [--memory-runs 5] [--print-runs 5] [--zoom 100] [--png DIR]
//                      [--pdf DIR]
//
//   --repeat       builds a side        --steps   page changes a side, and as many
//   --memory-runs  processes a side                zoom changes (half each way)
//   --print-runs   prints of the whole document a side
//   --zoom         zoom of the build and the page changes
//   --png DIR      the grabs of the warm-up round as PNG files
//   --pdf DIR      the printed files (ours, Qt's, straight) of the last print round
//
// The document comes from one description in millimetres (support/BenchDocument),
// 58 primitives a page, drawn by each side's adapter with the same 81 calls (the table
// as its rectangle and rules on both sides). Both widgets are shown at 900 x 1100 and
// both print to a PDF printer, A4 at 600 dpi. A third column, the floor, is a bare
// widget of the same size that blits one ready image a paint: what a step costs with
// no work of one's own. Every step is followed by processing events until idle and a
// grab of the widget, so the page is really painted; a step's time covers all three.
//
// Steps, on each side:
//   build      a new preview, the whole document drawn, page 1 shown at --zoom;
//   page       the next page (ours renders it; Qt's rendered every page up front
//              and scrolls to it): what the user sees;
//   zoom       50 % <-> 200 %, the sheet at the same size on the screen on both sides,
//              the current page's top-left corner in view on both;
//   print      every page to a PDF file: ours TKsPreview::Print with the progress box
//              off onto the built-in PDF printer, Qt's QPrintPreviewWidget::print onto
//              its QPrinter (both printers made before any timing); beside them the
//              same pages drawn straight with QPainter onto a PDF QPrinter, the cost of
//              printing with no preview;
//   memory     VmRSS and VmHWM growth over the build, and bytes a primitive; then, in
//              the same process, over the built preview while it prints.
//
// One untimed round of every step warms the sides up first. Then the runs take turns,
// each round starting one side further on (ours, Qt's, floor; Qt's, floor, ours; ...),
// so that no side always follows the same one, and each step reports the median, the
// quartiles and the extremes of each side, and ours / Qt's, ours / floor and
// Qt's / floor as ratios of the medians, with the spread of the ratios of the runs
// made next to each other. The report names the optimisation level of this build:
// Qt's libraries are -O2, so compare a build configured with RelWithDebInfo.
//
// A plain program rather than Google Benchmark's runner: the runner finishes one
// benchmark before it starts the next, so the two sides would never alternate, and
// its iteration counts suit short steps on a fixed state, not a build that needs a new
// widget each time. The clock is steady_clock (the runner's real time); the grabs go
// through the library's DoNotOptimize.
//
// Memory is measured in fresh processes (this program started again with
// --memory-child), one side each, alternating: in one process whatever the first
// side allocated and freed would be reused by the second, and a fork would inherit the
// heap of every run before it; a fresh process starts both from the same state. Each
// child warms up with a two-page document, sets the peak (VmHWM) back to VmRSS, and
// reads /proc/self/status before and after the build. A run with a one-page document
// gives the widget's own share, so that what the other pages add can be told apart.
//
// With several --pages the program runs each scale and then prints how each cost
// grows per 1,000 pages between the smallest and the largest.

#include "PreviewSide.h"
#include "SideBySide.h"

#include "controls/Forms.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace KsPlatform;
using namespace SideBySide;

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v <= 0 || v > 1000000) return false;
    value = int(v);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](int& target) {
            if (!value || !ParseInt(value, target)) return false;
            ++i;
            return true;
        };
        if (arg == "--pages" && value) {
            o.Scales.clear();
            for (const QString& part : QString::fromLatin1(value).split(u',')) {
                int n = 0;
                if (!ParseInt(part.toLatin1().constData(), n)) return false;
                o.Scales.push_back(n);
            }
            std::sort(o.Scales.begin(), o.Scales.end());
            ++i;
        } else if (arg == "--repeat") {
            if (!number(o.Repeat)) return false;
        } else if (arg == "--steps") {
            if (!number(o.Steps)) return false;
        } else if (arg == "--memory-runs") {
            if (!number(o.MemoryRuns)) return false;
        } else if (arg == "--print-runs") {
            if (!number(o.PrintRuns)) return false;
        } else if (arg == "--zoom") {
            if (!number(o.Zoom)) return false;
        } else if (arg == "--png" && value) {
            o.PngDir = QString::fromLocal8Bit(value);
            ++i;
        } else if (arg == "--pdf" && value) {
            o.PdfDir = QString::fromLocal8Bit(value);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// The offscreen platform's notice about size hints says nothing about the benchmark.
QtMessageHandler defaultMessages = nullptr;
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    defaultMessages(type, context, text);
}

}  // namespace

int main(int argc, char** argv)
{
    defaultMessages = qInstallMessageHandler(QuietMessages);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize(argc, argv);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);

    int status = 0;
    if (argc == 5 && std::strcmp(argv[1], "--memory-child") == 0) {
        int pages = 0, zoom = 0;
        status = ParseInt(argv[3], pages) && ParseInt(argv[4], zoom) ? RunMemoryChild(argv[2], pages, zoom) : 2;
    } else {
        Options o;
        if (!ParseOptions(argc, argv, o)) {
            std::fprintf(stderr,
                         "usage: %s [--pages N[,N...]] [--repeat R] [--steps S] [--memory-runs M] [--zoom Z] "
                         "[--print-runs P] [--png DIR] [--pdf DIR]\n",
                         argv[0]);
            status = 2;
        } else {
            if (!o.PngDir.isEmpty()) QDir().mkpath(o.PngDir);
            if (!o.PdfDir.isEmpty()) QDir().mkpath(o.PdfDir);
            std::unique_ptr<PreviewSide> ours = MakeKsPreviewSide();
            std::unique_ptr<PreviewSide> qt = MakeQtPreviewSide();
            std::unique_ptr<PreviewSide> floor = MakeFloorSide();
            PrintSetting(o, *ours, *qt);
            std::vector<ScaleResult> results;
            for (int pages : o.Scales) {
                results.push_back(RunScale(o, pages, *ours, *qt, *floor));
                PrintScale(o, results.back());
                std::fflush(stdout);
            }
            if (results.size() > 1) PrintGrowth(results);
            if (const int unsettled = UnsettledSteps())
                std::printf("\n%d steps did not settle within %d rounds of events\n", unsettled, kMaxEventRounds);
        }
    }
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return status;
}

