#pragma once
// The side-by-side run: its options, what one scale measures, and the report.

#include <QPoint>
#include <QString>

#include <map>
#include <string>
#include <vector>

class PreviewSide;

namespace SideBySide {

struct Options {
    std::vector<int> Scales{200};
    int Repeat = 11;      // builds a side
    int Steps = 60;       // page changes a side, and as many zoom changes
    int MemoryRuns = 5;   // child processes a side, for each document
    int Zoom = 100;       // for the build and the page changes
    int PrintRuns = 5;    // prints of the whole document a side
    QString PngDir;       // grabs of the warm-up round, when set
    QString PdfDir;       // the printed files of the last round, when set
};

struct Sample {
    double Action = 0, Events = 0, Grab = 0;
    double Total() const { return Action + Events + Grab; }
};

// The samples of one step, each side's in the order they ran; the i-th of each side
// ran next to one another. Floor is empty for the print (its floor is Straight).
struct StepRuns {
    std::vector<Sample> Ours, Qt, Floor;
};

struct MemoryRun {
    double RssGrowth = 0, PeakGrowth = 0;  // bytes
    double SampledPeakGrowth = 0;          // the highest VmRSS read while printing, over the start
    bool PeakReset = false;                // the peak was set back to VmRSS before the build
};

// Runs of the N-page document and of a one-page document (the widget's own share),
// and of printing the N-page document (growth over VmRSS after the build).
struct MemoryRuns {
    std::vector<MemoryRun> Ours, Qt, OursOnePage, QtOnePage, OursPrint, QtPrint;
};

struct ScaleResult {
    int Pages = 0;
    std::map<std::string, StepRuns> Steps;  // by step name
    MemoryRuns Memory;
    // Sheet width on screen, ours and Qt's, at the build zoom, 200 % and 50 %.
    double SheetOurs[3] = {}, SheetQt[3] = {};
    // Where the sheet's corner is in each widget then: the same region on both sides.
    QPoint CornerOurs[3], CornerQt[3];
    // The same pages printed straight with QPainter, no preview; and the sizes of the
    // last PDF files: ours, Qt's, straight.
    std::vector<Sample> Straight;
    long long PdfBytes[3] = {};
};

// The steps in the order of the report.
inline constexpr const char* kPrintStep = "print to PDF";
inline constexpr const char* kStepOrder[] = {"build + show page 1", "page change", "zoom to 200 %", "zoom to 50 %",
                                             kPrintStep};
inline constexpr int kMaxEventRounds = 50;

// Every step of one scale on the three sides, interleaved, then the memory runs.
ScaleResult RunScale(const Options& o, int pages, PreviewSide& ours, PreviewSide& qt, PreviewSide& floor);
// Steps whose events had not settled after kMaxEventRounds, so far.
int UnsettledSteps();
// The body of a --memory-child process: prints the readings for the parent.
int RunMemoryChild(const std::string& sideName, int pages, int zoom);

void PrintSetting(const Options& o, const PreviewSide& ours, const PreviewSide& qt);
// The compiler's optimisation of this build, as the build passed it ("-O2").
const char* BuildOptimisation();
void PrintScale(const Options& o, const ScaleResult& r);
void PrintGrowth(const std::vector<ScaleResult>& results);

// Step totals, or one part of each sample.
std::vector<double> Totals(const std::vector<Sample>& samples, double Sample::* part = nullptr);

}  // namespace SideBySide
