/*
 * Settles the Qt event queue, reads this process's resident memory from /proc and boils repeated
 * timings down to a median and quartiles. An event filter on the application object tells
 * ProcessUntilIdle whether a round still delivered anything. RssSampler shares one heap block with
 * its thread, which polls readings into an atomic peak until Stop joins it. The event functions
 * need an existing application object; the /proc readers and the arithmetic do not.
 */
#include "Measure.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace Measure {
namespace {

// Counts every event the application delivers, to any object.
class EventCounter : public QObject {
public:
    explicit EventCounter(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }
    int Delivered = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++Delivered;
        // False lets the event go on to its receiver; true would swallow it.
        return false;
    }
};

EventCounter* Counter()
{
    // Made on the first call, which therefore needs the application object to exist already; that
    // object owns it as parent.
    static EventCounter* counter = new EventCounter(QCoreApplication::instance());
    return counter;
}

// Interpolates between neighbours in a sorted, non-empty list: for 4 values and q = 0.25, at is
// 0.75, so the result lies three quarters of the way from the first value to the second.
double Quantile(const std::vector<double>& sorted, double q)
{
    const double at = q * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

}  // namespace

int ProcessUntilIdle(int maxRounds)
{
    EventCounter* counter = Counter();
    for (int round = 1; round <= maxRounds; ++round) {
        counter->Delivered = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter->Delivered == 0) return round;
    }
    return maxRounds;
}

void Grab(QWidget* widget)
{
    QPixmap picture = widget->grab();
    benchmark::DoNotOptimize(picture);
}

bool GrabToFile(QWidget* widget, const char* path) { return widget->grab().save(QString::fromLocal8Bit(path), "PNG"); }

namespace {

// VmRSS from /proc/self/statm (pages), cheaper to read than the status file.
int64_t ReadRss()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long size = 0, resident = 0;
    const bool ok = std::fscanf(statm, "%lld %lld", &size, &resident) == 2;
    std::fclose(statm);
    return ok ? resident * int64_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

struct RssSampler::Impl {
    std::atomic<bool> running{true};
    std::atomic<int64_t> peak{0};
    std::thread thread;

    void Sample()
    {
        const int64_t now = ReadRss();
        int64_t seen = peak.load();
        // A failed exchange reloads seen, so the loop ends once the stored peak is at least now.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
};

RssSampler::RssSampler() : d_(new Impl)
{
    d_->Sample();
    // The thread holds a copy of the Impl pointer, so the destructor has to join it before
    // deleting.
    d_->thread = std::thread([d = d_] {
        while (d->running.load()) {
            d->Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

RssSampler::~RssSampler()
{
    Stop();
    delete d_;
}

int64_t RssSampler::Stop()
{
    // A second call finds nothing to join and returns the same peak.
    if (d_->thread.joinable()) {
        d_->running = false;
        d_->thread.join();
        d_->Sample();
    }
    return d_->peak.load();
}

Memory ReadMemory()
{
    Memory m;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return m;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long long kb = 0;
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) m.Rss = kb * 1024;
        if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) m.PeakRss = kb * 1024;
    }
    std::fclose(status);
    return m;
}

bool ResetPeakMemory()
{
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return false;
    const bool written = std::fputs("5", refs) >= 0;
    // The write is buffered, so a refusal by the kernel may only show when fclose flushes it.
    return std::fclose(refs) == 0 && written;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Summary Summarize(std::vector<double> values)
{
    Summary s;
    s.Count = int(values.size());
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.Median = Quantile(values, 0.5);
    s.Q1 = Quantile(values, 0.25);
    s.Q3 = Quantile(values, 0.75);
    s.Min = values.front();
    s.Max = values.back();
    return s;
}

}  // namespace Measure
