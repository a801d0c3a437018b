// Browse: a long document opened with and without the thumbnail strip, and a word
// found on its last page, at several lengths. Prints the medians and how each grows
// per 1,000 pages (the least-squares slope); it asserts nothing and is not part of the
// test suite.
//
//   build/browse [pages,...] [--repeat 7]        (default 1000,2500,5000,10000)
//
// Each page has a heading, two lines of body text, a word-wrapped text box and a
// rule, drawn in millimetres on the built-in PDF printer (A4 at 600 dpi) with the
// bands on ("Page {PAGE} of {NUMPAGES}" in the header); only the last page holds the
// word "zebra". The document is built once per length, before any timing.
//
// Steps, each timed from its start until the event queue is idle:
//   open         a window with the built preview at 700 x 900 shown, painted and
//                grabbed;
//   open+strip   the same window with a TKsThumbnailStrip beside the preview, painted,
//                and the thumbnails in view drawn (they follow the first paint);
//   find         TKsPreview::Find("zebra") from page 1: every page is looked at, only the
//                last one drawn.

#include "Measure.h"

#include "controls/Forms.h"
#include "KsPreview.h"
#include "KsThumbnailStrip.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

void Build(TKsPreview& preview, int pages)
{
    preview.Header()->SetText("Page {PAGE} of {NUMPAGES}");
    preview.Footer()->SetText("Quarterly report");
    for (int i = 1; i <= pages; ++i) {
        if (i > 1) preview.NewPage();
        preview.CanvasFont()->SetSize(18);
        preview.TextOut(20, 30, QStringLiteral("Section %1").arg(i), ksMillimeters, false);
        preview.CanvasFont()->SetSize(11);
        preview.TextOut(20, 45, "Revenue grew in every region but one; costs held.", ksMillimeters, false);
        preview.TextOut(20, 52, "The figures below are provisional until audited.", ksMillimeters, false);
        preview.TextBox(20, 60, 120, 120,
                        i == pages ? QStringLiteral("The last page names the zebra once, deep in a wrapped box of text.")
                                   : QStringLiteral("A wrapped box of text that says nothing in particular, at length."),
                        taLeftJustify, ksMillimeters, false);
        preview.Line(20, 130, 190, 130, ksMillimeters, i == pages);
    }
    preview.SetCurrentPage(1);
}

struct Window {
    std::unique_ptr<QWidget> widget;
    TKsThumbnailStrip* strip = nullptr;
};

// Shows the preview in a new window, with or without the strip, and waits until idle.
Window Open(TKsPreview& preview, bool withStrip)
{
    Window w;
    w.widget = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(w.widget.get());
    if (withStrip) {
        w.strip = new TKsThumbnailStrip(&preview, w.widget.get());
        layout->addWidget(w.strip);
    }
    preview.setParent(w.widget.get());
    layout->addWidget(&preview, 1);
    w.widget->resize(700, 900);
    w.widget->show();
    Measure::ProcessUntilIdle();
    // The window as a screenshot would take it, so the painting is surely done.
    Measure::Grab(w.widget.get());
    return w;
}

void Close(TKsPreview& preview, Window& w)
{
    preview.hide();
    preview.setParent(nullptr);
    w.widget.reset();
    Measure::ProcessUntilIdle();
}

struct Row {
    int pages;
    double open, strip, find;
    uint64_t drawn;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<int> lengths = {1000, 2500, 5000, 10000};
    int repeat = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            lengths.clear();
            std::string list = argv[i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                lengths.push_back(std::max(1, std::atoi(list.substr(at, comma - at).c_str())));
                at = comma + 1;
            }
        }
    }
    Application->Initialize(argc, argv);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);

    std::vector<Row> rows;
    for (const int pages : lengths) {
        auto preview = std::make_unique<TKsPreview>();
        const double built = Measure::Now();
        Build(*preview, pages);
        std::printf("%6d pages built in %.2f s\n", pages, Measure::Now() - built);
        {
            // Warm-up: fonts, the window system, the first thumbnails.
            Window w = Open(*preview, true);
            Close(*preview, w);
            preview->Find("zebra", {});
        }
        std::vector<double> open, strip, find;
        uint64_t drawn = 0;
        for (int r = 0; r < repeat; ++r) {
            for (const bool withStrip : {false, true}) {
                const double start = Measure::Now();
                Window w = Open(*preview, withStrip);
                (withStrip ? strip : open).push_back(Measure::Now() - start);
                if (w.strip) drawn = w.strip->ThumbnailsDrawn();
                Close(*preview, w);
            }
            const double start = Measure::Now();
            const auto hits = preview->Find("zebra", {});
            find.push_back(Measure::Now() - start);
            if (hits.size() != 1 || hits[0].Page != pages) std::printf("  unexpected hits: %zu\n", hits.size());
        }
        rows.push_back({pages, Measure::Summarize(open).Median, Measure::Summarize(strip).Median,
                        Measure::Summarize(find).Median, drawn});
    }

    std::printf("\n%8s %12s %14s %12s %10s\n", "pages", "open ms", "open+strip ms", "find ms", "thumbs");
    for (const Row& r : rows)
        std::printf("%8d %12.2f %14.2f %12.2f %10llu\n", r.pages, r.open * 1e3, r.strip * 1e3, r.find * 1e3,
                    static_cast<unsigned long long>(r.drawn));
    if (rows.size() >= 2) {
        // The least-squares line through the medians: one slow length moves it less
        // than it moves the difference of the two ends.
        const auto slope = [&](double Row::*field) {
            double mx = 0, my = 0;
            for (const Row& r : rows) mx += r.pages, my += r.*field;
            mx /= double(rows.size());
            my /= double(rows.size());
            double sxy = 0, sxx = 0;
            for (const Row& r : rows) sxy += (r.pages - mx) * (r.*field - my), sxx += (r.pages - mx) * (r.pages - mx);
            return sxx > 0 ? sxy / sxx * 1000 * 1e3 : 0.0;
        };
        std::printf("\ngrowth per 1,000 pages (least squares, %d to %d): open %+.3f ms, open+strip %+.3f ms, "
                    "find %+.3f ms\n",
                    rows.front().pages, rows.back().pages, slope(&Row::open), slope(&Row::strip), slope(&Row::find));
    }
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return 0;
}
