// KsPreview beside Qt's QPrintPreviewWidget, doing the same work on both sides.
//
//   build/side_by_side [--pages 200[,2000[,10000]]] [--repeat 11] [--steps 60]
//                      [--memory-runs 5] [--zoom 100] [--png DIR]
//
//   --repeat       builds a side        --steps   page changes a side, and as many
//   --memory-runs  processes a side                zoom changes (half each way)
//   --zoom         zoom of the build and the page changes
//   --png DIR      the grabs of the warm-up round as PNG files
//
// The document comes from one description in millimetres (support/BenchDocument),
// 58 primitives a page, drawn by each side's adapter. Both widgets are shown at
// 900 x 1100 and both print to a PDF printer, A4 at 600 dpi. Every step is followed by
// processing events until idle and a grab of the widget, so the page is really
// painted; a step's time covers all three.
//
// Steps, on each side:
//   build      a new preview, the whole document drawn, page 1 shown at --zoom;
//   page       the next page (ours renders it; Qt's rendered every page up front
//              and scrolls to it): what the user sees;
//   zoom       50 % <-> 200 %, the sheet at the same size on the screen on both sides;
//   memory     VmRSS and VmHWM growth over the build, and bytes a primitive.
// (Printing every page to PDF joins them as the next step: see PreviewSide.h.)
//
// One untimed round of every step warms both sides up first. Then the runs alternate,
// ours, Qt's, ours, Qt's ..., and each step reports the median, the quartiles and the
// extremes of each side and ours / Qt's as the ratio of the medians, with the spread
// of the ratios of the pairs run next to each other.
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

#include "BenchDocument.h"
#include "Measure.h"
#include "PreviewSide.h"

#include "controls/Forms.h"
#include "graphics/Graphics.h"
#include "graphics/Screen.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace KsPlatform;
using Measure::Summary;

struct Options {
    std::vector<int> Scales{200};
    int Repeat = 11;      // builds a side
    int Steps = 60;       // page changes a side, and as many zoom changes
    int MemoryRuns = 5;   // child processes a side, for each document
    int Zoom = 100;       // for the build and the page changes
    QString PngDir;       // grabs of the warm-up round, when set
};

// ---- timing -------------------------------------------------------------------------

struct Sample {
    double Action = 0, Events = 0, Grab = 0;
    double Total() const { return Action + Events + Grab; }
};

int unsettled = 0;  // steps whose events did not settle within the rounds allowed

Sample Timed(PreviewSide& side, const std::function<void()>& action)
{
    Sample s;
    const double t0 = Measure::Now();
    action();
    const double t1 = Measure::Now();
    if (Measure::ProcessUntilIdle() >= 50) ++unsettled;
    const double t2 = Measure::Now();
    Measure::Grab(side.Widget());
    const double t3 = Measure::Now();
    s.Action = t1 - t0;
    s.Events = t2 - t1;
    s.Grab = t3 - t2;
    return s;
}

// The samples of one step, ours and Qt's in the order they ran.
struct StepRuns {
    std::vector<Sample> Ours, Qt;
};

std::vector<double> Totals(const std::vector<Sample>& samples, double Sample::* part = nullptr)
{
    std::vector<double> out;
    for (const Sample& s : samples) out.push_back(part ? s.*part : s.Total());
    return out;
}

// ---- memory ---------------------------------------------------------------------------

struct MemoryRun {
    double RssGrowth = 0, PeakGrowth = 0;  // bytes
    bool PeakReset = false;                // the peak was set back to VmRSS before the build
};

// Runs of the N-page document and of a one-page document (the widget's own share).
struct MemoryRuns {
    std::vector<MemoryRun> Ours, Qt, OursOnePage, QtOnePage;
};

std::unique_ptr<PreviewSide> MakeSide(const std::string& name)
{
    return name == "ours" ? MakeKsPreviewSide() : MakeQtPreviewSide();
}

// In the child: warm up, build, print the four readings on one line.
int RunMemoryChild(const std::string& sideName, int pages, int zoom)
{
    std::unique_ptr<PreviewSide> side = MakeSide(sideName);
    side->Build(2, zoom);
    Measure::ProcessUntilIdle();
    Measure::Grab(side->Widget());
    side->Close();
    Measure::ProcessUntilIdle();

    const bool peakReset = Measure::ResetPeakMemory();
    const Measure::Memory before = Measure::ReadMemory();
    side->Build(pages, zoom);
    Measure::ProcessUntilIdle();
    Measure::Grab(side->Widget());
    const Measure::Memory after = Measure::ReadMemory();
    // Without the reset the peak before is the highest of the warm-up.
    std::printf("memory %lld %lld %lld %lld %d\n", (long long)before.Rss,
                (long long)(peakReset ? before.Rss : before.PeakRss), (long long)after.Rss, (long long)after.PeakRss,
                peakReset ? 1 : 0);
    std::fflush(stdout);
    side->Close();
    return 0;
}

bool MeasureInChild(const char* sideName, int pages, int zoom, MemoryRun& run)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-child"), QString::fromLatin1(sideName), QString::number(pages),
                 QString::number(zoom)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "memory run of %s failed: %s\n", sideName, qPrintable(child.errorString()));
        return false;
    }
    const QByteArray output = child.readAllStandardOutput();
    long long rss0 = 0, hwm0 = 0, rss1 = 0, hwm1 = 0;
    int reset = 0;
    const qsizetype at = output.indexOf("memory ");
    if (at < 0 || std::sscanf(output.constData() + at, "memory %lld %lld %lld %lld %d", &rss0, &hwm0, &rss1, &hwm1,
                              &reset) != 5)
        return false;
    run.PeakReset = reset == 1;
    run.RssGrowth = double(rss1 - rss0);
    run.PeakGrowth = double(hwm1 - hwm0);
    return true;
}

// ---- one scale ----------------------------------------------------------------------------

struct ScaleResult {
    int Pages = 0;
    std::map<std::string, StepRuns> Steps;  // by step name
    MemoryRuns Memory;
    // Sheet width on screen, ours and Qt's, at the build zoom, 200 % and 50 %.
    double SheetOurs[3] = {}, SheetQt[3] = {};
};

const char* const kStepOrder[] = {"build + show page 1", "page change", "zoom to 200 %", "zoom to 50 %"};

void SaveGrab(const Options& o, PreviewSide& side, int pages, const char* what)
{
    if (o.PngDir.isEmpty()) return;
    const QString file = QDir(o.PngDir).filePath(
        QStringLiteral("%1_%2_%3.png").arg(side.Name() == std::string("ours") ? "ours" : "qt").arg(pages).arg(what));
    if (!Measure::GrabToFile(side.Widget(), qPrintable(file)))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

// Turns the page on both sides, going back to page 1 (untimed) at the end.
void NextPageBoth(PreviewSide& ours, PreviewSide& qt, int pages, StepRuns* runs)
{
    if (ours.CurrentPage() >= pages) {
        ours.FirstPage();
        qt.FirstPage();
        Measure::ProcessUntilIdle();
    }
    const Sample a = Timed(ours, [&] { ours.NextPage(); });
    const Sample b = Timed(qt, [&] { qt.NextPage(); });
    if (runs) {
        runs->Ours.push_back(a);
        runs->Qt.push_back(b);
    }
}

ScaleResult RunScale(const Options& o, int pages, PreviewSide& ours, PreviewSide& qt)
{
    ScaleResult r;
    r.Pages = pages;
    PreviewSide* sides[] = {&ours, &qt};

    // Warm-up: every step once on each side, on a document of at most 200 pages.
    const int warmPages = std::min(pages, 200);
    for (PreviewSide* side : sides) {
        Timed(*side, [&] { side->Build(warmPages, o.Zoom); });
        SaveGrab(o, *side, pages, "build");
        for (int i = 0; i < 3; ++i) Timed(*side, [&] { side->NextPage(); });
        SaveGrab(o, *side, pages, "page4");
        Timed(*side, [&] { side->SetZoom(200); });
        SaveGrab(o, *side, pages, "zoom200");
        Timed(*side, [&] { side->SetZoom(50); });
        SaveGrab(o, *side, pages, "zoom50");
        side->Close();
    }

    StepRuns& build = r.Steps[kStepOrder[0]];
    for (int i = 0; i < o.Repeat; ++i) {
        for (PreviewSide* side : sides) {
            const Sample s = Timed(*side, [&] { side->Build(pages, o.Zoom); });
            (side == &ours ? build.Ours : build.Qt).push_back(s);
            side->Close();
            Measure::ProcessUntilIdle();
        }
    }

    // Page and zoom changes on one document a side, both shown.
    for (PreviewSide* side : sides) Timed(*side, [&] { side->Build(pages, o.Zoom); });
    r.SheetOurs[0] = ours.SheetWidthOnScreen();
    r.SheetQt[0] = qt.SheetWidthOnScreen();
    for (int i = 0; i < 3; ++i) NextPageBoth(ours, qt, pages, nullptr);
    StepRuns& page = r.Steps[kStepOrder[1]];
    for (int i = 0; i < o.Steps; ++i) NextPageBoth(ours, qt, pages, &page);

    StepRuns& zoomIn = r.Steps[kStepOrder[2]];
    StepRuns& zoomOut = r.Steps[kStepOrder[3]];
    for (int i = 0; i < o.Steps; ++i) {
        const int zoom = i % 2 == 0 ? 200 : 50;
        StepRuns& runs = zoom == 200 ? zoomIn : zoomOut;
        runs.Ours.push_back(Timed(ours, [&] { ours.SetZoom(zoom); }));
        runs.Qt.push_back(Timed(qt, [&] { qt.SetZoom(zoom); }));
        const int slot = zoom == 200 ? 1 : 2;
        r.SheetOurs[slot] = ours.SheetWidthOnScreen();
        r.SheetQt[slot] = qt.SheetWidthOnScreen();
    }
    ours.Close();
    qt.Close();
    Measure::ProcessUntilIdle();

    for (int i = 0; i < o.MemoryRuns; ++i) {
        MemoryRun run;
        if (MeasureInChild("ours", pages, o.Zoom, run)) r.Memory.Ours.push_back(run);
        if (MeasureInChild("qt", pages, o.Zoom, run)) r.Memory.Qt.push_back(run);
        if (MeasureInChild("ours", 1, o.Zoom, run)) r.Memory.OursOnePage.push_back(run);
        if (MeasureInChild("qt", 1, o.Zoom, run)) r.Memory.QtOnePage.push_back(run);
    }
    return r;
}

// ---- report ---------------------------------------------------------------------------------

double Ms(double seconds) { return seconds * 1e3; }
double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

std::vector<double> PairRatios(const std::vector<double>& ours, const std::vector<double>& qt)
{
    std::vector<double> out;
    for (size_t i = 0; i < ours.size() && i < qt.size(); ++i)
        if (qt[i] > 0) out.push_back(ours[i] / qt[i]);
    return out;
}

void PrintTimes(const ScaleResult& r)
{
    std::printf("\nTime a step, milliseconds (action + events until idle + grab)\n");
    std::printf("%-20s %4s | %9s %19s %19s | %9s %19s %19s | %8s %13s\n", "step", "runs", "ours", "IQR", "min - max",
                "Qt's", "IQR", "min - max", "ours/Qt", "pairs IQR");
    for (const char* name : kStepOrder) {
        const StepRuns& runs = r.Steps.at(name);
        const std::vector<double> ours = Totals(runs.Ours), qt = Totals(runs.Qt);
        const Summary a = Measure::Summarize(ours), b = Measure::Summarize(qt);
        const Summary p = Measure::Summarize(PairRatios(ours, qt));
        std::printf("%-20s %4d | %9.2f %9.2f-%-9.2f %9.2f-%-9.2f | %9.2f %9.2f-%-9.2f %9.2f-%-9.2f | %8.2f %6.2f-%-6.2f\n",
                    name, a.Count, Ms(a.Median), Ms(a.Q1), Ms(a.Q3), Ms(a.Min), Ms(a.Max), Ms(b.Median), Ms(b.Q1),
                    Ms(b.Q3), Ms(b.Min), Ms(b.Max), b.Median > 0 ? a.Median / b.Median : 0, p.Q1, p.Q3);
    }

    std::printf("\nWhere a step's time goes, medians in milliseconds: action / events / grab\n");
    for (const char* name : kStepOrder) {
        const StepRuns& runs = r.Steps.at(name);
        auto median = [](const std::vector<Sample>& s, double Sample::* part) {
            return Ms(Measure::Summarize(Totals(s, part)).Median);
        };
        std::printf("%-20s ours %9.2f / %8.2f / %7.2f    Qt's %9.2f / %8.2f / %7.2f\n", name,
                    median(runs.Ours, &Sample::Action), median(runs.Ours, &Sample::Events),
                    median(runs.Ours, &Sample::Grab), median(runs.Qt, &Sample::Action),
                    median(runs.Qt, &Sample::Events), median(runs.Qt, &Sample::Grab));
    }
}

Summary MemorySummary(const std::vector<MemoryRun>& runs, double MemoryRun::* part)
{
    std::vector<double> v;
    for (const MemoryRun& m : runs) v.push_back(m.*part);
    return Measure::Summarize(v);
}

void PrintMemory(const ScaleResult& r)
{
    const MemoryRuns& m = r.Memory;
    bool peakReset = true;
    for (const auto* runs : {&m.Ours, &m.Qt})
        for (const MemoryRun& run : *runs) peakReset = peakReset && run.PeakReset;
    std::printf("\nMemory growth over the build, MiB (a fresh process a run, %d a side; peak %s)\n",
                int(std::max(m.Ours.size(), m.Qt.size())),
                peakReset ? "over VmRSS before the build" : "over the warm-up's peak: no reset here");
    std::printf("%-26s | %9s %19s %9s | %9s %19s %9s | %8s\n", "reading", "ours", "min - max", "B/prim", "Qt's",
                "min - max", "B/prim", "ours/Qt");
    auto row = [](const char* label, const Summary& a, const Summary& b, double primitives) {
        std::printf("%-26s | %9.2f %9.2f-%-9.2f %9.0f | %9.2f %9.2f-%-9.2f %9.0f | %8.2f\n", label, MiB(a.Median),
                    MiB(a.Min), MiB(a.Max), a.Median / primitives, MiB(b.Median), MiB(b.Min), MiB(b.Max),
                    b.Median / primitives, b.Median > 0 ? a.Median / b.Median : 0);
    };
    const double primitives = double(r.Pages) * BenchDocument::kPrimitivesPerPage;
    const Summary rssOurs = MemorySummary(m.Ours, &MemoryRun::RssGrowth);
    const Summary rssQt = MemorySummary(m.Qt, &MemoryRun::RssGrowth);
    row("VmRSS", rssOurs, rssQt, primitives);
    row("VmHWM (peak)", MemorySummary(m.Ours, &MemoryRun::PeakGrowth), MemorySummary(m.Qt, &MemoryRun::PeakGrowth),
        primitives);
    const Summary oneOurs = MemorySummary(m.OursOnePage, &MemoryRun::RssGrowth);
    const Summary oneQt = MemorySummary(m.QtOnePage, &MemoryRun::RssGrowth);
    row("VmRSS, a 1-page document", oneOurs, oneQt, BenchDocument::kPrimitivesPerPage);
    // What the other pages add, medians less medians (the spread is that of the rows above).
    if (r.Pages > 1) {
        Summary a, b;
        a.Median = a.Min = a.Max = rssOurs.Median - oneOurs.Median;
        b.Median = b.Min = b.Max = rssQt.Median - oneQt.Median;
        row("VmRSS, the other pages", a, b, double(r.Pages - 1) * BenchDocument::kPrimitivesPerPage);
    }
}

void PrintScale(const Options& o, const ScaleResult& r)
{
    std::printf("\n=== N = %d pages, %d primitives (%d a page) ===\n", r.Pages,
                r.Pages * BenchDocument::kPrimitivesPerPage, BenchDocument::kPrimitivesPerPage);
    std::printf("Sheet width on screen, px (ours / Qt's): at %d %% %.1f / %.1f, at 200 %% %.1f / %.1f, "
                "at 50 %% %.1f / %.1f\n",
                o.Zoom, r.SheetOurs[0], r.SheetQt[0], r.SheetOurs[1], r.SheetQt[1], r.SheetOurs[2], r.SheetQt[2]);
    PrintTimes(r);
    PrintMemory(r);
}

// The median at every scale, and the change per 1,000 pages from the smallest scale
// to the largest: flat is about 0.
void PrintGrowth(const std::vector<ScaleResult>& results)
{
    const ScaleResult& lo = results.front();
    const ScaleResult& hi = results.back();
    const double per1000 = 1000.0 / double(hi.Pages - lo.Pages);
    std::string scales;
    for (const ScaleResult& r : results) scales += (scales.empty() ? "" : " / ") + std::to_string(r.Pages);
    std::printf("\nGrowth with N: medians at N = %s, and the change per 1,000 pages from %d to %d\n",
                scales.c_str(), lo.Pages, hi.Pages);

    auto line = [&](const char* label, const char* unit, const std::function<double(const ScaleResult&, bool)>& value) {
        for (const bool ours : {true, false}) {
            std::string medians;
            for (const ScaleResult& r : results) {
                char text[32];
                std::snprintf(text, sizeof text, "%s%.2f", medians.empty() ? "" : " / ", value(r, ours));
                medians += text;
            }
            std::printf("%-22s %-5s %-40s %s  %+.3f %s a 1,000 pages\n", ours ? label : "", ours ? "ours" : "Qt's",
                        medians.c_str(), unit, (value(hi, ours) - value(lo, ours)) * per1000, unit);
        }
    };
    for (const char* name : kStepOrder)
        line(name, "ms", [name](const ScaleResult& r, bool ours) {
            const StepRuns& runs = r.Steps.at(name);
            return Ms(Measure::Summarize(Totals(ours ? runs.Ours : runs.Qt)).Median);
        });
    auto rss = [](const ScaleResult& r, bool ours) {
        return MiB(MemorySummary(ours ? r.Memory.Ours : r.Memory.Qt, &MemoryRun::RssGrowth).Median);
    };
    line("VmRSS growth", "MiB", rss);
    const double toBytesPerPrimitive = 1024.0 * 1024.0 * per1000 / (1000.0 * BenchDocument::kPrimitivesPerPage);
    const double ours = (rss(hi, true) - rss(lo, true)) * toBytesPerPrimitive;
    const double qt = (rss(hi, false) - rss(lo, false)) * toBytesPerPrimitive;
    std::printf("%-22s ours %.0f B a primitive, Qt's %.0f B, ours / Qt's %.2f\n", "  the slope of it", ours, qt,
                qt > 0 ? ours / qt : 0);
}

void PrintSetting(const Options& o)
{
    double load[3] = {};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("KsPreview beside QPrintPreviewWidget (Qt %s, platform %s)\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("Widgets %d x %d, screen %d dpi; build and page changes at %d %%; builds %d a side, "
                "page and zoom changes %d a side\n",
                kWidth, kHeight, Screen->PixelsPerInch(), o.Zoom, o.Repeat, o.Steps);
    std::printf("Printers: ours \"%s\" (%d dpi, sheet %d x %d px); Qt's QPrinter PDF, %d dpi, A4, full page\n",
                qPrintable(Printer()->Device()->Name()), Printer()->DeviceCaps(LOGPIXELSX),
                Printer()->DeviceCaps(PHYSICALWIDTH), Printer()->DeviceCaps(PHYSICALHEIGHT), 600);
    for (const BenchDocument::FontStyle* font : BenchDocument::Fonts()) {
        const QString ours = ResolveFontFamily(QString::fromLatin1(font->Name));
        const QString qt = QFontInfo(QFont(QString::fromLatin1(font->Face))).family();
        std::printf("Font \"%s\" %d pt: ours %s, Qt's %s%s\n", font->Name, font->Points, qPrintable(ours),
                    qPrintable(qt), ours == qt ? "" : "  <-- DIFFERENT FACES");
    }
    std::printf("Load average at start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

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
        } else if (arg == "--zoom") {
            if (!number(o.Zoom)) return false;
        } else if (arg == "--png" && value) {
            o.PngDir = QString::fromLocal8Bit(value);
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// The offscreen platform's notice about size hints says nothing about the benchmark.
QtMessageHandler defaultMessages = nullptr;
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    defaultMessages(type, context, text);
}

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
                         "[--png DIR]\n",
                         argv[0]);
            status = 2;
        } else {
            if (!o.PngDir.isEmpty()) QDir().mkpath(o.PngDir);
            PrintSetting(o);
            std::unique_ptr<PreviewSide> ours = MakeKsPreviewSide();
            std::unique_ptr<PreviewSide> qt = MakeQtPreviewSide();
            std::vector<ScaleResult> results;
            for (int pages : o.Scales) {
                results.push_back(RunScale(o, pages, *ours, *qt));
                PrintScale(o, results.back());
                std::fflush(stdout);
            }
            if (results.size() > 1) PrintGrowth(results);
            if (unsettled) std::printf("\n%d steps did not settle within 50 rounds of events\n", unsettled);
        }
    }
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return status;
}
