// Running out of memory part way through an operation: the operation raises and the
// preview is as it was, or it goes through; a failure it absorbs is reported. Every
// allocation made outside Qt during an operation is failed in turn, one run each,
// through this program's own operator new.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "PreviewState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <new>
#include <string>

using namespace KsPlatform;

namespace {

// The main thread's allocation countdown: 0 is off, n fails the nth allocation from
// the arming on, once. Allocations made inside Qt do not count: Qt is not written to
// survive a failed allocation inside it (it may crash later), so none is failed there.
// Everything else does: the preview's libraries, the templates they instantiate
// (wherever the linker placed them) and the standard library.
thread_local long tCountdown = 0;
thread_local bool tFired = false;

bool InsideQt(const void* caller)
{
    Dl_info info{};
    return dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libQt6");
}

void Arm(long n)
{
    tFired = false;
    tCountdown = n;
}

// Returns whether the armed allocation was reached.
bool Disarm()
{
    tCountdown = 0;
    return tFired;
}

void* Allocate(std::size_t size, const void* caller)
{
    if (tCountdown > 0 && !InsideQt(caller) && --tCountdown == 0) {
        tFired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Operation {
    const char* name;
    std::function<void(TKsPreview&)> run;
};

const Operation kOperations[] = {
    {"HeaderText", [](TKsPreview& p) { p.Header()->SetText(QStringLiteral("changed {PAGE}")); }},
    {"FooterFontSize", [](TKsPreview& p) { p.Footer()->Font()->SetSize(20); }},
    {"HeaderHidden", [](TKsPreview& p) { p.Header()->SetVisible(false); }},
    {"FooterLineWidth", [](TKsPreview& p) { p.Footer()->Line()->SetWidth(3); }},
    {"RectangleWithRedraw", [](TKsPreview& p) { p.Rectangle(10, 10, 50, 50, ksMillimeters, true); }},
    {"TextOutWithRedraw", [](TKsPreview& p) { p.TextOut(10, 10, QStringLiteral("text"), ksPixels, true); }},
    {"TableWithRedraw", [](TKsPreview& p) { p.Table(100, 100, 2000, 1500, 5, 4, ksPixels, true); }},
    {"NewPage", [](TKsPreview& p) { p.NewPage(); }},
    {"Clear", [](TKsPreview& p) { p.Clear(); }},
    {"PrevPage", [](TKsPreview& p) { p.PrevPage(); }},
    {"SetOrientation", [](TKsPreview& p) { p.SetOrientation(ksLandscape); }},
};

class OutOfMemory : public ::testing::TestWithParam<size_t> {
protected:
    RecordingPrinterScope scope_;
};

// Two pages with a few commands each, page 2 shown.
void Build(TKsPreview& p)
{
    p.SetBounds(0, 0, 400, 400);
    p.show();
    p.Rectangle(100, 100, 900, 900, ksPixels, true);
    p.TextOut(200, 200, QStringLiteral("page {PAGE} of {NUMPAGES}"), ksPixels, true);
    p.NewPage();
    p.Ellipse(100, 100, 900, 900, ksPixels, false);
    p.Line(0, 0, 500, 500, ksPixels, true);
    ProcessEvents();
}

TEST_P(OutOfMemory, AnOperationRaisesAndChangesNothingOrGoesThrough)
{
    const Operation& op = kOperations[GetParam()];
    // What the operation leaves when memory does not run out.
    PreviewState done;
    {
        TKsPreview p;
        Build(p);
        op.run(p);
        done = CaptureState(p);
    }
    // The sweep ends at the first run whose armed allocation is never reached.
    constexpr long kMostAllocations = 20'000;
    long n = 1;
    for (; n <= kMostAllocations; ++n) {
        TKsPreview p;
        Build(p);
        const PreviewState before = CaptureState(p);
        int reports = 0;
        Application->OnException = [&](const std::exception&) { ++reports; };
        bool raised = false;
        Arm(n);
        try {
            op.run(p);
        } catch (const std::exception&) {
            raised = true;
        }
        const bool fired = Disarm();
        Application->OnException = nullptr;
        if (!fired) {
            EXPECT_FALSE(raised);
            break;
        }
        const PreviewState after = CaptureState(p);
        if (raised) {
            ASSERT_EQ(before, after) << "allocation " << n << " failed and the operation raised, but it changed:\n"
                                     << DescribeDifference(before, after);
        } else if (after != done) {
            ASSERT_GT(reports, 0) << "allocation " << n << " failed, nothing raised or was reported, and the "
                                  << "preview differs from a run with memory:\n" << DescribeDifference(done, after);
        }
        // Either way the page is on screen and paints.
        EXPECT_TRUE(p.PagePanel()->IsVisible()) << "allocation " << n;
        p.PagePaintBox()->PaintNow();
    }
    EXPECT_LT(n, kMostAllocations) << "the sweep did not reach the end of the operation";
    EXPECT_GT(n, 1) << "the operation allocates nothing: the sweep tested nothing";
}

INSTANTIATE_TEST_SUITE_P(Operations, OutOfMemory, ::testing::Range<size_t>(0, std::size(kOperations)),
                         [](const auto& info) { return std::string(kOperations[info.param].name); });

}  // namespace
