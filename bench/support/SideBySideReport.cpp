// The report: the setting, each scale's tables and the growth with N.

#include "SideBySide.h"

#include "BenchDocument.h"
#include "Measure.h"
#include "PreviewSide.h"

#include "graphics/Graphics.h"
#include "graphics/Screen.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace SideBySide {
namespace {

using namespace KsPlatform;
using Measure::Summary;


double Ms(double seconds) { return seconds * 1e3; }
double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

// Divides run i of one side by run i of the other, so a slow spell of the machine that hits both
// neighbours largely cancels out. Runs without a partner and pairs with a zero divisor are
// dropped: {4, 6} against {2, 0} gives just {2}.
std::vector<double> PairRatios(const std::vector<double>& ours, const std::vector<double>& qt)
{
    std::vector<double> out;
    for (size_t i = 0; i < ours.size() && i < qt.size(); ++i)
        if (qt[i] > 0) out.push_back(ours[i] / qt[i]);
    return out;
}

// Ratio of the medians, and the interquartile range of the ratios of neighbouring runs.
struct Ratio {
    double Medians = 0, Q1 = 0, Q3 = 0;
};
// Medians comes from two separate medians, the quartiles from the ratios pair by pair, so Medians
// can fall outside Q1 to Q3. For a = {2, 9, 10} and b = {1, 10, 2} it is 9 / 2 = 4.5, while the
// pair ratios 2, 0.9 and 5 give quartiles of 1.45 and 3.5. A zero median in b yields 0 rather than
// a division by zero.
Ratio RatioOf(const std::vector<double>& a, const std::vector<double>& b)
{
    const Summary sa = Measure::Summarize(a), sb = Measure::Summarize(b);
    const Summary p = Measure::Summarize(PairRatios(a, b));
    return {sb.Median > 0 ? sa.Median / sb.Median : 0, p.Q1, p.Q3};
}

// Prints two tables from the same samples: whole steps with their spread and ratios, then each
// step split into its three parts. The straight print and the file sizes stand between them.
void PrintTimes(const ScaleResult& r)
{
    std::printf("\nTime a step, milliseconds (action + events until idle + grab); the floor is a bare widget\n"
                "that blits one ready image a paint; a print's, the same pages drawn straight with QPainter\n");
    std::printf("%-20s %4s | %8s %15s %15s | %8s %15s %15s | %7s %11s | %6s %11s | %6s %11s | %6s %11s\n", "step",
                "runs", "ours", "IQR", "min - max", "Qt's", "IQR", "min - max", "floor", "IQR", "ours/Qt",
                "pairs IQR", "ours/fl", "pairs IQR", "Qt/fl", "pairs IQR");
    for (const char* name : kStepOrder) {
        // at() throws when a step is absent, so the result must hold an entry for each name in
        // kStepOrder. The print is recognised below through std::string, since comparing two const
        // char* would compare addresses.
        const StepRuns& runs = r.Steps.at(name);
        // A print's floor is the same pages drawn straight onto a PDF QPrinter.
        const std::vector<double> ours = Totals(runs.Ours), qt = Totals(runs.Qt),
                                  floor = Totals(name == std::string(kPrintStep) ? r.Straight : runs.Floor);
        const Summary a = Measure::Summarize(ours), b = Measure::Summarize(qt), f = Measure::Summarize(floor);
        const Ratio oq = RatioOf(ours, qt), of = RatioOf(ours, floor), qf = RatioOf(qt, floor);
        std::printf("%-20s %4d | %8.2f %7.2f-%-7.2f %7.2f-%-7.2f | %8.2f %7.2f-%-7.2f %7.2f-%-7.2f | %7.2f "
                    "%5.2f-%-5.2f | %7.2f %5.2f-%-5.2f | %7.2f %5.2f-%-5.2f | %6.2f %5.2f-%-5.2f\n",
                    name, a.Count, Ms(a.Median), Ms(a.Q1), Ms(a.Q3), Ms(a.Min), Ms(a.Max), Ms(b.Median), Ms(b.Q1),
                    Ms(b.Q3), Ms(b.Min), Ms(b.Max), Ms(f.Median), Ms(f.Q1), Ms(f.Q3), oq.Medians, oq.Q1, oq.Q3,
                    of.Medians, of.Q1, of.Q3, qf.Medians, qf.Q1, qf.Q3);
    }

    // The same pages drawn straight onto a PDF QPrinter: what printing costs with no
    // preview at all, beside both previews' print.
    const StepRuns& print = r.Steps.at(kPrintStep);
    const std::vector<double> straight = Totals(r.Straight), oursPrint = Totals(print.Ours),
                              qtPrint = Totals(print.Qt);
    const Summary s = Measure::Summarize(straight);
    const Summary po = Measure::Summarize(oursPrint), pq = Measure::Summarize(qtPrint);
    const Summary so = Measure::Summarize(PairRatios(oursPrint, straight));
    const Summary sq = Measure::Summarize(PairRatios(qtPrint, straight));
    std::printf("%-20s %4d | %9.2f %9.2f-%-9.2f %9.2f-%-9.2f | ours/straight %5.2f %5.2f-%-5.2f, "
                "Qt's/straight %5.2f %5.2f-%-5.2f\n",
                "print, straight", s.Count, Ms(s.Median), Ms(s.Q1), Ms(s.Q3), Ms(s.Min), Ms(s.Max),
                s.Median > 0 ? po.Median / s.Median : 0, so.Q1, so.Q3, s.Median > 0 ? pq.Median / s.Median : 0,
                sq.Q1, sq.Q3);
    std::printf("PDF files, bytes: ours %lld, Qt's %lld, straight %lld\n", r.PdfBytes[0], r.PdfBytes[1],
                r.PdfBytes[2]);

    std::printf("\nWhere a step's time goes, medians in milliseconds: action / events / grab\n");
    for (const char* name : kStepOrder) {
        const StepRuns& runs = r.Steps.at(name);
        // Each part gets its own median, so the three need not add up to the step's median in the
        // table above: actions 1, 2, 9 with events 9, 1, 2 and no grab have medians 2 and 2, but
        // the totals 10, 3, 11 have median 10.
        auto median = [](const std::vector<Sample>& s, double Sample::* part) {
            return Ms(Measure::Summarize(Totals(s, part)).Median);
        };
        std::printf("%-20s ours %9.2f / %8.2f / %7.2f    Qt's %9.2f / %8.2f / %7.2f", name,
                    median(runs.Ours, &Sample::Action), median(runs.Ours, &Sample::Events),
                    median(runs.Ours, &Sample::Grab), median(runs.Qt, &Sample::Action),
                    median(runs.Qt, &Sample::Events), median(runs.Qt, &Sample::Grab));
        // The print has no Floor samples, and three zeros would read as a measurement.
        if (!runs.Floor.empty())
            std::printf("    floor %6.2f / %6.2f / %6.2f", median(runs.Floor, &Sample::Action),
                        median(runs.Floor, &Sample::Events), median(runs.Floor, &Sample::Grab));
        std::printf("\n");
    }
}

// The member pointer picks which reading of each run is summarised; with no runs the summary stays
// all zero.
Summary MemorySummary(const std::vector<MemoryRun>& runs, double MemoryRun::* part)
{
    std::vector<double> v;
    for (const MemoryRun& m : runs) v.push_back(m.*part);
    return Measure::Summarize(v);
}

void PrintMemory(const ScaleResult& r)
{
    const MemoryRuns& m = r.Memory;
    // One build run without a reset is enough to change the heading for the whole table, as its
    // peak may date from before the build. The one-page and print runs are not looked at here.
    bool peakReset = true;
    for (const auto* runs : {&m.Ours, &m.Qt})
        for (const MemoryRun& run : *runs) peakReset = peakReset && run.PeakReset;
    std::printf("\nMemory growth over the build, MiB (a fresh process a run, %d a side; peak %s)\n",
                int(std::max(m.Ours.size(), m.Qt.size())),
                peakReset ? "over VmRSS before the build" : "over the warm-up's peak: no reset here");
    std::printf("%-26s | %9s %19s %9s | %9s %19s %9s | %8s\n", "reading", "ours", "min - max", "B/call", "Qt's",
                "min - max", "B/call", "ours/Qt");
    // Without spread for a row derived from medians.
    auto row = [](const char* label, const Summary& a, const Summary& b, double primitives, bool spread = true) {
        // Both branches fill at least 19 characters, 9 + 1 + 9, so that a row without a range
        // keeps the columns in line.
        auto range = [spread](const Summary& s) {
            char text[32];
            if (spread)
                std::snprintf(text, sizeof text, "%9.2f-%-9.2f", MiB(s.Min), MiB(s.Max));
            else
                std::snprintf(text, sizeof text, "%19s", "");
            return std::string(text);
        };
        // The medians are divided while still in bytes, which gives B/call directly; the divisor
        // must be above zero, so r.Pages has to be 1 or more.
        std::printf("%-26s | %9.2f %s %9.0f | %9.2f %s %9.0f | %8.2f\n", label, MiB(a.Median), range(a).c_str(),
                    a.Median / primitives, MiB(b.Median), range(b).c_str(), b.Median / primitives,
                    b.Median > 0 ? a.Median / b.Median : 0);
    };
    // Despite its name this counts drawing calls, the table taken as its lines.
    const double primitives = double(r.Pages) * BenchDocument::kCallsPerPage;
    const Summary rssOurs = MemorySummary(m.Ours, &MemoryRun::RssGrowth);
    const Summary rssQt = MemorySummary(m.Qt, &MemoryRun::RssGrowth);
    row("VmRSS", rssOurs, rssQt, primitives);
    row("VmHWM (peak)", MemorySummary(m.Ours, &MemoryRun::PeakGrowth), MemorySummary(m.Qt, &MemoryRun::PeakGrowth),
        primitives);
    const Summary oneOurs = MemorySummary(m.OursOnePage, &MemoryRun::RssGrowth);
    const Summary oneQt = MemorySummary(m.QtOnePage, &MemoryRun::RssGrowth);
    row("VmRSS, a 1-page document", oneOurs, oneQt, BenchDocument::kCallsPerPage);
    // What the other pages add: the medians above less the one-page medians.
    if (r.Pages > 1) {
        // Only Median is filled in, since a difference of medians has no minimum or maximum of its
        // own; the last argument of row hides the zeros left in those fields. With a single page
        // there would be no calls to divide by.
        Summary a, b;
        a.Median = rssOurs.Median - oneOurs.Median;
        b.Median = rssQt.Median - oneQt.Median;
        row("VmRSS, the other pages", a, b, double(r.Pages - 1) * BenchDocument::kCallsPerPage, false);
    }
    // The print job in the same processes, over VmRSS of the built preview: what stays
    // after it, and the peak while it ran.
    row("VmRSS after printing", MemorySummary(m.OursPrint, &MemoryRun::RssGrowth),
        MemorySummary(m.QtPrint, &MemoryRun::RssGrowth), primitives);
    row("VmHWM while printing", MemorySummary(m.OursPrint, &MemoryRun::PeakGrowth),
        MemorySummary(m.QtPrint, &MemoryRun::PeakGrowth), primitives);
    // These peaks come from the sampler's own readings, so they do not depend on the kernel
    // allowing a peak reset.
    row("VmRSS peak, sampled", MemorySummary(m.OursPrint, &MemoryRun::SampledPeakGrowth),
        MemorySummary(m.QtPrint, &MemoryRun::SampledPeakGrowth), primitives);
}

}  // namespace

void PrintScale(const Options& o, const ScaleResult& r)
{
    std::printf("\n=== N = %d pages, %d drawing calls a side (%d a page: %d primitives, the table as its lines) ===\n",
                r.Pages, r.Pages * BenchDocument::kCallsPerPage, BenchDocument::kCallsPerPage,
                BenchDocument::kPrimitivesPerPage);
    std::printf("Sheet width on screen, px (ours / Qt's): at %d %% %.1f / %.1f, at 200 %% %.1f / %.1f, "
                "at 50 %% %.1f / %.1f\n",
                o.Zoom, r.SheetOurs[0], r.SheetQt[0], r.SheetOurs[1], r.SheetQt[1], r.SheetOurs[2], r.SheetQt[2]);
    std::printf("Sheet corner in the widget, px (ours / Qt's): at %d %% (%d, %d) / (%d, %d), at 200 %% (%d, %d) / "
                "(%d, %d), at 50 %% (%d, %d) / (%d, %d)\n",
                o.Zoom, r.CornerOurs[0].x(), r.CornerOurs[0].y(), r.CornerQt[0].x(), r.CornerQt[0].y(),
                r.CornerOurs[1].x(), r.CornerOurs[1].y(), r.CornerQt[1].x(), r.CornerQt[1].y(), r.CornerOurs[2].x(),
                r.CornerOurs[2].y(), r.CornerQt[2].x(), r.CornerQt[2].y());
    PrintTimes(r);
    PrintMemory(r);
}

// The median at every scale, and the change per 1,000 pages from the smallest scale
// to the largest: flat is about 0.
void PrintGrowth(const std::vector<ScaleResult>& results)
{
    // Expects results sorted by page count with at least two different sizes: the first and last
    // are taken as smallest and largest, and equal page counts would put zero under the next
    // division.
    const ScaleResult& lo = results.front();
    const ScaleResult& hi = results.back();
    // Scales a difference between the ends to 1,000 pages: from 200 to 2,200 pages it is 0.5, so a
    // step that went from 4 to 7 ms is printed as +1.500.
    const double per1000 = 1000.0 / double(hi.Pages - lo.Pages);
    std::string scales;
    for (const ScaleResult& r : results) scales += (scales.empty() ? "" : " / ") + std::to_string(r.Pages);
    std::printf("\nGrowth with N: medians at N = %s, and the change per 1,000 pages from %d to %d\n",
                scales.c_str(), lo.Pages, hi.Pages);

    // Prints one reading as two rows, calling value with true for ours and false for Qt's. The
    // change uses just the two ends; scales between them are listed but do not affect it.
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
    // Named, unlike the other readings, because the slope below needs its values again.
    auto rss = [](const ScaleResult& r, bool ours) {
        return MiB(MemorySummary(ours ? r.Memory.Ours : r.Memory.Qt, &MemoryRun::RssGrowth).Median);
    };
    line("VmRSS growth", "MiB", rss);
    line("peak while printing", "MiB", [](const ScaleResult& r, bool ours) {
        return MiB(
            MemorySummary(ours ? r.Memory.OursPrint : r.Memory.QtPrint, &MemoryRun::SampledPeakGrowth).Median);
    });
    // Turns a difference in MiB between the ends into bytes a drawing call. The two 1,000s cancel,
    // leaving bytes / (extra pages * calls a page): 10 MiB more over 1,000 extra pages is about
    // 10,486 bytes a page, then divided by the calls on a page.
    const double toBytesPerPrimitive = 1024.0 * 1024.0 * per1000 / (1000.0 * BenchDocument::kCallsPerPage);
    const double ours = (rss(hi, true) - rss(lo, true)) * toBytesPerPrimitive;
    const double qt = (rss(hi, false) - rss(lo, false)) * toBytesPerPrimitive;
    // When Qt's slope is zero or negative, as noise can make it, the ratio prints as 0.
    std::printf("%-22s ours %.0f B a drawing call, Qt's %.0f B, ours / Qt's %.2f\n", "  the slope of it", ours, qt,
                qt > 0 ? ours / qt : 0);
}

const char* BuildOptimisation()
{
#ifdef KS_BENCH_OPTIMISATION
    return KS_BENCH_OPTIMISATION;
#else
    return "flags not recorded";
#endif
}

void PrintSetting(const Options& o, const PreviewSide& ours, const PreviewSide& qt)
{
    // Without /proc/loadavg the three figures stay 0.00; a line that does not parse puts -1 in the
    // first, so that the two cases can be told apart.
    double load[3] = {};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    // qVersion() gives the version of the Qt library loaded at run time, not that of the headers.
    std::printf("KsPreview beside QPrintPreviewWidget (Qt %s, platform %s)\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("Widgets %d x %d, screen %d dpi; build and page changes at %d %%; builds %d a side, "
                "page and zoom changes %d a side\n",
                kWidth, kHeight, Screen->PixelsPerInch(), o.Zoom, o.Repeat, o.Steps);
    std::printf("Printer, ours: %s\nPrinter, Qt's: %s\n", qPrintable(ours.PrinterSummary()),
                qPrintable(qt.PrinterSummary()));
    for (const BenchDocument::FontStyle* font : BenchDocument::Fonts()) {
        // These two strings hide the parameters of the same names within the loop. Each side looks
        // its font up by a different field, Name for ours and Face for Qt's, so the families they
        // resolve to are compared: with different faces the two sides would not be drawing the
        // same text.
        const QString ours = ResolveFontFamily(QString::fromLatin1(font->Name));
        const QString qt = QFontInfo(QFont(QString::fromLatin1(font->Face))).family();
        std::printf("Font \"%s\" %d pt: ours %s, Qt's %s%s\n", font->Name, font->Points, qPrintable(ours),
                    qPrintable(qt), ours == qt ? "" : "  <-- DIFFERENT FACES");
    }
    std::printf("Built with %s (Qt's libraries: the distribution's -O2)\n", BuildOptimisation());
    std::printf("Load average at start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace SideBySide
