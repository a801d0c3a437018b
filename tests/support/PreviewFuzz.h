#pragma once
// A seeded operation-sequence fuzzer for TKsPreview: operations with hostile values
// generated from a seed, run on a shown preview with a recording printer that can be
// made to fail, and the checks after every operation. A failing sequence is cut down
// to the shortest one that still fails.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class TKsPreview;
namespace KsPlatform {
class TRecordingPrinterDevice;
}

namespace PreviewFuzz {

// What an operation works on.
struct Target {
    TKsPreview& preview;
    KsPlatform::TRecordingPrinterDevice& device;
    const std::string& corruptFile;  // a file that is not a picture
    const std::vector<std::string>* reports;  // what Application->HandleException was given
};

struct Operation {
    std::string text;  // what it does, with its values, for a failure report
    std::function<void(Target&)> run;
    bool printerFault = false;  // changes the printer, not the preview
    bool job = false;           // a print job, which fires its events as it goes
};

// Count operations drawn from the seed.
std::vector<Operation> Generate(uint64_t seed, int count);

// Runs the operations on a fresh preview, checking after each. Returns "" when every
// check held, else what failed and at which step.
std::string Run(const std::vector<Operation>& operations);

// The shortest sub-sequence found (by removing operations while it still fails).
std::vector<Operation> Shorten(std::vector<Operation> operations);

}  // namespace PreviewFuzz
