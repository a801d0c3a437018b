// Operation sequences with hostile values, from fixed seeds: after every operation the
// page numbers and the per-page index hold, an operation that raised changed nothing,
// and the page still paints. Now and then a print job runs twice, alone and with user
// input (keys, clicks, drags, wheel, Cancel) and host calls fired between its placements:
// the second prints exactly the first's sheets (none when cancelled), every host call
// raises "Printing in progress" and every action changes nothing, and the view ends as
// the job alone left it. A failure prints its seed and the shortest sequence found.
//
// Longer runs: KS_FUZZ_SECONDS=600 runs fresh seeds (from KS_FUZZ_FIRST_SEED, default
// 1000) for that long, KS_FUZZ_OPERATIONS sets the length of a sequence (default 120),
// and prints how many operations and seeds ran; KS_FUZZ_TRACE=1 names each operation
// before it runs.
#include "PreviewFuzz.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// "" when the seed's sequence passes; else the report with the shortest sequence.
std::string Fuzz(uint64_t seed, int operations)
{
    const std::vector<PreviewFuzz::Operation> ops = PreviewFuzz::Generate(seed, operations);
    const std::string failure = PreviewFuzz::Run(ops);
    if (failure.empty()) return {};
    const std::vector<PreviewFuzz::Operation> shortest = PreviewFuzz::Shorten(ops);
    std::string report = "seed " + std::to_string(seed) + ": " + failure + "\nshortest sequence (" +
                         std::to_string(shortest.size()) + " of " + std::to_string(ops.size()) + "):\n";
    for (const PreviewFuzz::Operation& op : shortest) report += "  " + op.text + "\n";
    report += "which fails " + PreviewFuzz::Run(shortest) + "\n";
    return report;
}

class FixedSeed : public ::testing::TestWithParam<uint64_t> {};

TEST_P(FixedSeed, EveryOperationLeavesASoundPreview)
{
    const std::string report = Fuzz(GetParam(), 60);
    EXPECT_TRUE(report.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FixedSeed, ::testing::Values(1, 2, 3, 5, 8, 13, 21, 34),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// The long run is registered only when asked for.
void LongRun(int seconds)
{
    const int length = EnvInt("KS_FUZZ_OPERATIONS", 120);
    uint64_t seed = uint64_t(EnvInt("KS_FUZZ_FIRST_SEED", 1000));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long long operations = 0;
    int seeds = 0;
    int findings = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string report = Fuzz(seed, length);
        if (!report.empty()) {
            ++findings;
            ADD_FAILURE() << report;
        }
        operations += length;
        ++seeds;
        ++seed;
    }
    std::cout << "fuzzed " << operations << " operations in " << seeds << " seeds (" << seed - uint64_t(seeds)
              << " .. " << seed - 1 << "), " << findings << " findings" << std::endl;
}

class LongFuzz : public ::testing::Test {
public:
    explicit LongFuzz(int seconds) : seconds_(seconds) {}
    void TestBody() override { LongRun(seconds_); }

private:
    int seconds_;
};

[[maybe_unused]] const bool kLongRunRegistered = [] {
    const int seconds = EnvInt("KS_FUZZ_SECONDS", 0);
    if (seconds > 0)
        ::testing::RegisterTest("LongFuzz", "FreshSeedsForTheGivenTime", nullptr, nullptr, __FILE__, __LINE__,
                                [seconds]() -> ::testing::Test* { return new LongFuzz(seconds); });
    return seconds > 0;
}();

}  // namespace
