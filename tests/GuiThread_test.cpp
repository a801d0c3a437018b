// The GUI-thread rule: calls from another thread into the preview and into the text
// caches under it are reported, calls from the GUI thread are not.
#include "KsPreview.h"

#include "base/GuiThread.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace KsPlatform;

namespace {

// The reports of the installed handler; the handler throws, so the call reported never
// reaches the unsynchronised state it would touch.
std::vector<std::string> reports;
// Carries no data: the name of the reported call is already in reports when this is thrown.
struct TThreadViolation {};
void ThrowingHandler(const char* where)
{
    reports.emplace_back(where);
    throw TThreadViolation{};
}

class GuiThread : public ::testing::Test {
protected:
    // The list is shared by the whole file, so it is emptied before each test. The handler in
    // force before is kept for TearDown, which would otherwise leave later tests with one that
    // throws.
    void SetUp() override
    {
        reports.clear();
        previous = SetThreadViolationHandler(&ThrowingHandler);
    }
    void TearDown() override { SetThreadViolationHandler(previous); }

    // Runs call on a worker thread; true when the check stopped it.
    static bool StoppedOnWorker(const std::function<void()>& call)
    {
        // The worker writes this flag and the list of reports without a lock; join orders those
        // writes before the reads that follow. The exception must be caught on the worker, because
        // one that leaves a thread's function ends the process.
        bool stopped = false;
        std::thread worker([&] {
            try {
                call();
            } catch (const TThreadViolation&) {
                stopped = true;
            }
        });
        worker.join();
        return stopped;
    }

    TThreadViolationHandler previous = nullptr;
};

TEST_F(GuiThread, TheThreadTestItselfTellsTheThreads)
{
    EXPECT_TRUE(IsGuiThread());
    bool onWorker = true;
    std::thread worker([&] { onWorker = IsGuiThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

TEST_F(GuiThread, TextMeasuredFromAWorkerIsCaughtBeforeTheCache)
{
    TBitmap bitmap(10, 10);
    const int32_t width = bitmap.Canvas()->TextWidth(QStringLiteral("Wide"));
    EXPECT_GT(width, 0);
    EXPECT_TRUE(reports.empty()) << "the GUI thread measures freely";

    // The width of "Wide" was measured above on the GUI thread, so this different text would need
    // a new measurement.
    EXPECT_TRUE(StoppedOnWorker([&] { bitmap.Canvas()->TextWidth(QStringLiteral("Other")); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "MetricsOf");
}

TEST_F(GuiThread, PreviewOperationsFromAWorkerAreCaughtAndChangeNothing)
{
    RecordingPrinterScope printer;
    TKsPreview preview;
    // A new preview already has one page, so this makes page 2 current. The final checks depend on
    // both that and the zoom of 40.
    preview.NewPage();
    preview.SetZoom(40);
    ASSERT_TRUE(reports.empty()) << "the GUI thread works as usual";

    struct Case {
        const char* where;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"TKsPreview::NewPage", [&] { preview.NewPage(); }},
        {"TKsPreview::Clear", [&] { preview.Clear(); }},
        {"TKsPreview::SetCurrentPage", [&] { preview.SetCurrentPage(1); }},
        {"TKsPreview::drawing", [&] { preview.Rectangle(0, 0, 10, 10, ksMillimeters, false); }},
        {"TKsPreview::RenderPage", [&] { preview.RenderPage(false); }},
        {"TKsPreview::SetZoom", [&] { preview.SetZoom(60); }},
        {"TKsPreview::Print", [&] { preview.Print(); }},
        {"TKsPreview::PageImage", [&] { preview.PageImage(1, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Emptied for each case, so the first entry is the entry point just called and not one
        // left by an earlier case.
        reports.clear();
        EXPECT_TRUE(StoppedOnWorker(c.call));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0], c.where);
    }
    // Had a call got through, there would be a third page or none, page 1 current, a zoom of 60 or
    // a recorded rectangle.
    EXPECT_EQ(preview.PageCount(), 2);
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(preview.Zoom(), 40);
    EXPECT_EQ(preview.Commands().size(), 0u);
}

}  // namespace
