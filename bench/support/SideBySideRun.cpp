// Running one scale: warm-up, interleaved steps, and memory in child processes.

#include "SideBySide.h"

#include "Measure.h"
#include "PreviewSide.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace SideBySide {
namespace {

// Counts the timed steps, warm-up included, whose event processing reached the cap of
// kMaxEventRounds. Such a step still yields a sample, but its Events part ends at the cap, so a
// count above zero means some readings are cut short.
int unsettled = 0;

// Four clock readings split the step into three adjoining parts, so nothing between t0 and t3 is
// lost. Readings of 0, 5, 7 and 10 give Action 5, Events 2 and Grab 3.
Sample Timed(PreviewSide& side, const std::function<void()>& action)
{
    Sample s;
    const double t0 = Measure::Now();
    action();
    const double t1 = Measure::Now();
    // The events run before the grab, so repaints the action has queued are charged to Events and
    // not to Grab.
    if (Measure::ProcessUntilIdle(kMaxEventRounds) >= kMaxEventRounds) ++unsettled;
    const double t2 = Measure::Now();
    Measure::Grab(side.Widget());
    const double t3 = Measure::Now();
    s.Action = t1 - t0;
    s.Events = t2 - t1;
    s.Grab = t3 - t2;
    return s;
}

// A print: the action and the events after it; there is nothing new to grab.
Sample TimedPrint(const std::function<void()>& action)
{
    Sample s;
    const double t0 = Measure::Now();
    action();
    const double t1 = Measure::Now();
    if (Measure::ProcessUntilIdle(kMaxEventRounds) >= kMaxEventRounds) ++unsettled;
    s.Action = t1 - t0;
    s.Events = Measure::Now() - t1;
    return s;
}

// Any name other than "ours" yields the Qt side, so a misspelt name in the child's arguments is
// not reported.
std::unique_ptr<PreviewSide> MakeSide(const std::string& name)
{
    return name == "ours" ? MakeKsPreviewSide() : MakeQtPreviewSide();
}

// "tag rss0 hwm0 rss1 hwm1 reset [sampled peak]" from the child's output.
bool ReadMemoryLine(const QByteArray& output, const char* tag, MemoryRun& run)
{
    long long rss0 = 0, hwm0 = 0, rss1 = 0, hwm1 = 0, sampled = 0;
    int reset = 0;
    // The newline before the tag and the space after it make only a whole tag at the start of a
    // line match: "memory" is not found inside "print-memory", where a hyphen precedes it.
    const QByteArray key = QByteArray("\n") + tag + ' ';
    // The added newline lets the very first line match too. It also shifts the text by one, so the
    // index of the newline found in this copy is the index of the tag itself in output: a tag at
    // the very start is found at 0.
    const qsizetype at = ('\n' + output).indexOf(key);
    if (at < 0) return false;
    const QByteArray format = QByteArray(tag) + " %lld %lld %lld %lld %d %lld";
    const int read = std::sscanf(output.constData() + at, format.constData(), &rss0, &hwm0, &rss1, &hwm1, &reset,
                                 &sampled);
    // The build line carries five numbers and the print line six, so five is the least that counts
    // as a reading. Up to here run is untouched.
    if (read < 5) return false;
    run.PeakReset = reset == 1;
    run.RssGrowth = double(rss1 - rss0);
    // With the peak reset, the child sends its current size as hwm0: 100 before and a peak of 180
    // after give 80. Without it hwm0 is the earlier peak, and if that was 150 the same run shows
    // only 30.
    run.PeakGrowth = double(hwm1 - hwm0);
    run.SampledPeakGrowth = read == 6 ? double(sampled - rss0) : 0;
    return true;
}

// Starts this same executable again, so each reading begins in a fresh process, and blocks until
// it ends. Pass null for print to ignore the print line, which the child writes in any case. Use
// run and print only when this returns true, as run may be filled before the print line is found
// missing.
bool MeasureInChild(const char* sideName, int pages, int zoom, MemoryRun& run, MemoryRun* print = nullptr)
{
    QProcess child;
    // The child's error messages go straight to this process's stderr, while its stdout stays
    // captured for ReadMemoryLine.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-child"), QString::fromLatin1(sideName), QString::number(pages),
                 QString::number(zoom)});
    // The limit is 30 minutes in milliseconds. A child that never started also ends up here, and
    // one still running is killed when the QProcess is destroyed on return.
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "memory run of %s failed: %s\n", sideName, qPrintable(child.errorString()));
        return false;
    }
    const QByteArray output = child.readAllStandardOutput();
    if (!ReadMemoryLine(output, "memory", run) || (print && !ReadMemoryLine(output, "print-memory", *print))) {
        std::fprintf(stderr, "memory run of %s printed no readings\n", sideName);
        return false;
    }
    return true;
}

void SaveGrab(const Options& o, PreviewSide& side, int pages, const char* what)
{
    if (o.PngDir.isEmpty()) return;
    // The name carries the scale asked for, not the size of the warm-up document on show: at 1000
    // pages the Qt side's first picture is qt_1000_build.png, though it shows a document of 200.
    const QString file = QDir(o.PngDir).filePath(
        QStringLiteral("%1_%2_%3.png")
            .arg(side.Name() == std::string("Qt's") ? "qt" : side.Name())
            .arg(pages)
            .arg(what));
    if (!Measure::GrabToFile(side.Widget(), qPrintable(file)))
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
}

// The sides in the order they run in round i: each round starts one further on, so
// no side always runs right after the same other side's step.
std::vector<PreviewSide*> InTurn(const std::vector<PreviewSide*>& sides, int round)
{
    std::vector<PreviewSide*> out;
    const size_t n = sides.size();
    // With three sides, round 0 runs 0 1 2, round 1 runs 1 2 0, round 2 runs 2 0 1, and round 3
    // starts over.
    for (size_t k = 0; k < n; ++k) out.push_back(sides[(size_t(round) + k) % n]);
    return out;
}

std::vector<Sample>& RunsOf(StepRuns& runs, const PreviewSide* side, const PreviewSide* ours, const PreviewSide* qt)
{
    // Sides are told apart by address; whatever is neither ours nor qt is booked as the floor.
    return side == ours ? runs.Ours : side == qt ? runs.Qt : runs.Floor;
}

// Turns the page on every side, going back to page 1 (untimed) at the end.
void NextPageAll(const std::vector<PreviewSide*>& sides, int round, int pages, StepRuns* runs)
{
    // The first side's page stands for all of them, so the sides must be turned in step. The check
    // comes before the turn: with 100 pages, the call that finds page 100 on show goes back first,
    // and its timed turn is from page 1 to 2.
    if (sides.front()->CurrentPage() >= pages) {
        for (PreviewSide* side : sides) side->FirstPage();
        // Drains the repaints of going back, which would otherwise be charged to the first side
        // timed below.
        Measure::ProcessUntilIdle();
    }
    for (PreviewSide* side : InTurn(sides, round)) {
        const Sample s = Timed(*side, [&] { side->NextPage(); });
        // A null runs still turns the pages but drops the samples. The list must hold ours first
        // and Qt's second for the samples to be booked rightly.
        if (runs) RunsOf(*runs, side, sides[0], sides[1]).push_back(s);
    }
}

}  // namespace

int UnsettledSteps() { return unsettled; }

// The member pointer picks one part of each sample, such as &Sample::Grab; null picks the total.
std::vector<double> Totals(const std::vector<Sample>& samples, double Sample::* part)
{
    std::vector<double> out;
    for (const Sample& s : samples) out.push_back(part ? s.*part : s.Total());
    return out;
}

// In the child: warm up, build, print the four readings on one line.
int RunMemoryChild(const std::string& sideName, int pages, int zoom)
{
    std::unique_ptr<PreviewSide> side = MakeSide(sideName);
    // A small document is built, painted, grabbed and closed first, so that what the first use
    // allocates once and keeps is already in the reading taken before the real build.
    side->Build(2, zoom);
    Measure::ProcessUntilIdle();
    Measure::Grab(side->Widget());
    side->Close();
    Measure::ProcessUntilIdle();

    // The reset must come before the first reading, or the peak after the build could still be
    // that of the warm-up.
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

    // Printing the document: what the job adds over the built preview.
    QTemporaryDir dir;
    const bool printPeakReset = Measure::ResetPeakMemory();
    const Measure::Memory beforePrint = Measure::ReadMemory();
    // The sampler covers the job and the events after it. Its result is the sixth number on the
    // line, a second view of the peak beside the process's own.
    Measure::RssSampler sampler;
    side->PrintToFile(dir.filePath(QStringLiteral("memory.pdf")));
    Measure::ProcessUntilIdle();
    const long long sampledPeak = (long long)sampler.Stop();
    const Measure::Memory afterPrint = Measure::ReadMemory();
    std::printf("print-memory %lld %lld %lld %lld %d %lld\n", (long long)beforePrint.Rss,
                (long long)(printPeakReset ? beforePrint.Rss : beforePrint.PeakRss), (long long)afterPrint.Rss,
                (long long)afterPrint.PeakRss, printPeakReset ? 1 : 0, sampledPeak);
    std::fflush(stdout);
    side->Close();
    return 0;
}

ScaleResult RunScale(const Options& o, int pages, PreviewSide& ours, PreviewSide& qt, PreviewSide& floor)
{
    ScaleResult r;
    r.Pages = pages;
    // NextPageAll relies on this order, with ours at 0 and Qt's at 1.
    const std::vector<PreviewSide*> sides = {&ours, &qt, &floor};

    // Warm-up: every step once on each side, on a document of at most 200 pages.
    const int warmPages = std::min(pages, 200);
    for (PreviewSide* side : sides) {
        Timed(*side, [&] { side->Build(warmPages, o.Zoom); });
        SaveGrab(o, *side, pages, "build");
        // Three turns from page 1 lead to page 4, which names the next picture.
        for (int i = 0; i < 3; ++i) Timed(*side, [&] { side->NextPage(); });
        SaveGrab(o, *side, pages, "page4");
        Timed(*side, [&] { side->SetZoom(200); });
        SaveGrab(o, *side, pages, "zoom200");
        Timed(*side, [&] { side->SetZoom(50); });
        SaveGrab(o, *side, pages, "zoom50");
        side->Close();
    }

    // Steps are picked by position: kStepOrder must list build, next page, zoom in and zoom out in
    // this order.
    StepRuns& build = r.Steps[kStepOrder[0]];
    for (int i = 0; i < o.Repeat; ++i) {
        for (PreviewSide* side : InTurn(sides, i)) {
            const Sample s = Timed(*side, [&] { side->Build(pages, o.Zoom); });
            RunsOf(build, side, &ours, &qt).push_back(s);
            // Closing and its events stay outside the timed call, so one side's teardown is not
            // charged to the next side's build.
            side->Close();
            Measure::ProcessUntilIdle();
        }
    }

    // Page and zoom changes on one document a side, all shown.
    for (PreviewSide* side : sides) Timed(*side, [&] { side->Build(pages, o.Zoom); });
    // Slot 0 holds the sizes at the built zoom, slot 1 those at zoom 200 and slot 2 those at zoom
    // 50.
    r.SheetOurs[0] = ours.SheetWidthOnScreen();
    r.SheetQt[0] = qt.SheetWidthOnScreen();
    for (int i = 0; i < 3; ++i) NextPageAll(sides, i, pages, nullptr);
    r.CornerOurs[0] = ours.SheetCornerOnScreen();
    r.CornerQt[0] = qt.SheetCornerOnScreen();
    StepRuns& page = r.Steps[kStepOrder[1]];
    for (int i = 0; i < o.Steps; ++i) NextPageAll(sides, i, pages, &page);

    StepRuns& zoomIn = r.Steps[kStepOrder[2]];
    StepRuns& zoomOut = r.Steps[kStepOrder[3]];
    for (int i = 0; i < o.Steps; ++i) {
        // Even steps go to 200 and odd ones to 50, so each step is a real change from the other
        // zoom, save the first, which starts from o.Zoom. Ten steps give five samples for each.
        const int zoom = i % 2 == 0 ? 200 : 50;
        StepRuns& runs = zoom == 200 ? zoomIn : zoomOut;
        // Each zoom's rounds alternate the order too.
        for (PreviewSide* side : InTurn(sides, i / 2))
            RunsOf(runs, side, &ours, &qt).push_back(Timed(*side, [&] { side->SetZoom(zoom); }));
        const int slot = zoom == 200 ? 1 : 2;
        r.SheetOurs[slot] = ours.SheetWidthOnScreen();
        r.SheetQt[slot] = qt.SheetWidthOnScreen();
        r.CornerOurs[slot] = ours.SheetCornerOnScreen();
        r.CornerQt[slot] = qt.SheetCornerOnScreen();
    }

    // Every page to a PDF file, the documents as built: ours, Qt's, and the same pages
    // drawn straight with QPainter (the print's floor), in turns; one untimed round first.
    QTemporaryDir dir;
    // Without a PdfDir the files go with the temporary directory when this function returns, so
    // their sizes are read before that.
    const QDir into(o.PdfDir.isEmpty() ? dir.path() : o.PdfDir);
    const QString files[3] = {into.filePath(QStringLiteral("ours_%1.pdf").arg(pages)),
                              into.filePath(QStringLiteral("qt_%1.pdf").arg(pages)),
                              into.filePath(QStringLiteral("straight_%1.pdf").arg(pages))};
    StraightPrinter straight;
    StepRuns& print = r.Steps[kPrintStep];
    const std::function<void()> jobs[3] = {[&] { ours.PrintToFile(files[0]); }, [&] { qt.PrintToFile(files[1]); },
                                           [&] { straight.Print(files[2], pages); }};
    // Runs one round more than PrintRuns: a value of 5 makes six rounds, of which round 0 is
    // dropped.
    for (int i = 0; i <= o.PrintRuns; ++i) {
        Sample samples[3];
        for (int k = 0; k < 3; ++k) {
            // The order rotates as in InTurn, but each sample is stored under its job's number, so
            // index 0 is ours in any round.
            const int job = (i + k) % 3;
            samples[job] = TimedPrint(jobs[job]);
        }
        if (i == 0) continue;
        print.Ours.push_back(samples[0]);
        print.Qt.push_back(samples[1]);
        r.Straight.push_back(samples[2]);
    }
    // Each round writes to the same three paths, so these are the sizes left by the last one.
    for (int i = 0; i < 3; ++i) r.PdfBytes[i] = QFileInfo(files[i]).size();
    for (PreviewSide* side : sides) side->Close();
    Measure::ProcessUntilIdle();

    for (int i = 0; i < o.MemoryRuns; ++i) {
        MemoryRun run, printRun;
        // A failed child adds nothing, so the lists can be shorter than MemoryRuns. The two
        // readings are added together, which keeps Ours and OursPrint matched by index.
        if (MeasureInChild("ours", pages, o.Zoom, run, &printRun)) {
            r.Memory.Ours.push_back(run);
            r.Memory.OursPrint.push_back(printRun);
        }
        if (MeasureInChild("qt", pages, o.Zoom, run, &printRun)) {
            r.Memory.Qt.push_back(run);
            r.Memory.QtPrint.push_back(printRun);
        }
        if (MeasureInChild("ours", 1, o.Zoom, run)) r.Memory.OursOnePage.push_back(run);
        if (MeasureInChild("qt", 1, o.Zoom, run)) r.Memory.QtOnePage.push_back(run);
    }
    return r;
}

}  // namespace SideBySide
