#pragma once
// What the benchmark measures with: settling the event queue, grabbing a widget, the
// process's resident memory, and summaries of repeated timings.

#include <cstdint>
#include <vector>

class QWidget;

namespace Measure {

// Delivers events until a round of processing delivers none (painting included), at
// most maxRounds rounds; returns the rounds used, maxRounds when it did not settle.
int ProcessUntilIdle(int maxRounds = 50);

// Renders the widget and its children into a picture, as a screenshot would, and
// keeps the result from being optimised away.
void Grab(QWidget* widget);
// The same, written to a PNG file (for looking at what the benchmark shows).
bool GrabToFile(QWidget* widget, const char* path);

// VmRSS and VmHWM of this process, in bytes (0 when /proc cannot be read).
struct Memory {
    int64_t Rss = 0;
    int64_t PeakRss = 0;
};
Memory ReadMemory();
// Sets VmHWM back to the current VmRSS, so that a later peak belongs to what ran
// since; false where the kernel does not allow it.
bool ResetPeakMemory();

// The highest VmRSS seen while the object lives, read every millisecond on a thread of
// its own: the peak of a job as it runs, where VmHWM is only brought up to date now
// and then by the kernel.
class RssSampler {
public:
    RssSampler();
    ~RssSampler();
    RssSampler(const RssSampler&) = delete;
    RssSampler& operator=(const RssSampler&) = delete;
    // Stops the sampling; the peak in bytes, including a last reading.
    int64_t Stop();

private:
    struct Impl;
    Impl* d_;
};

// Seconds on the monotonic clock.
double Now();

struct Summary {
    int Count = 0;
    double Median = 0;
    double Q1 = 0, Q3 = 0;  // quartiles, interpolated
    double Min = 0, Max = 0;
};
Summary Summarize(std::vector<double> values);

}  // namespace Measure
