#pragma once
// Everything of a preview that an operation can change, captured for comparison: the
// published settings, the document (records, per-page index, page pictures), the
// drawing state, the view (panel bounds, scroll positions) and the printer's
// orientation. Used to check that an operation that raised changed nothing.

#include <QString>
#include <QStringList>

#include <string>

class TKsPreview;

struct PreviewState {
    QStringList lines;  // one line per observed value, "name = value"
    friend bool operator==(const PreviewState&, const PreviewState&) = default;
};

PreviewState CaptureState(const TKsPreview& preview);

// The lines that differ, for a failure message ("" when equal).
std::string DescribeDifference(const PreviewState& before, const PreviewState& after);

// Counts every notification event of a preview while the object lives.
class EventCounter {
public:
    explicit EventCounter(TKsPreview& preview);
    ~EventCounter();
    int Total() const;
    std::string Describe() const;  // "OnPageChange 1, OnZoom 2"
    void Reset();

private:
    TKsPreview& preview_;
    int counts_[9] = {};
};
