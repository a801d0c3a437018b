// Operations that raise change nothing and fire nothing: navigation, page store,
// layout, orientation, drawing and a stream read, each against a printer that fails
// in one of several ways. And a page part that cannot be drawn is reported without
// undoing anything else.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "PreviewState.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KsPlatform;

namespace {

// How the printer goes wrong after the document was built.
enum class Fault { StopsAnswering, NoResolution, HugeSheet };

const char* NameOf(Fault f)
{
    switch (f) {
    case Fault::StopsAnswering: return "PrinterStopsAnswering";
    case Fault::NoResolution: return "PrinterReportsNoResolution";
    case Fault::HugeSheet: return "PrinterReportsAHugeSheet";
    }
    return "";
}

void Inject(TRecordingPrinterDevice* device, Fault f)
{
    switch (f) {
    case Fault::StopsAnswering: device->FailQueries = true; break;
    case Fault::NoResolution:
        device->Caps().PixelsPerInchX = 0;
        device->Caps().PixelsPerInchY = 0;
        break;
    case Fault::HugeSheet:  // at zoom 400 the zoomed sheet leaves 32 bits
        device->Caps().PhysicalWidth = 1'000'000'000;
        device->Caps().PhysicalHeight = 1'000'000'000;
        break;
    }
}

struct Operation {
    const char* name;
    std::function<void(TKsPreview&)> run;
};

const Operation kOperations[] = {
    {"NextPage", [](TKsPreview& p) { p.NextPage(); }},
    {"PrevPage", [](TKsPreview& p) { p.PrevPage(); }},
    {"FirstPage", [](TKsPreview& p) { p.FirstPage(); }},
    {"LastPage", [](TKsPreview& p) { p.LastPage(); }},
    {"SetCurrentPage3", [](TKsPreview& p) { p.SetCurrentPage(3); }},
    {"NewPage", [](TKsPreview& p) { p.NewPage(); }},
    {"Clear", [](TKsPreview& p) { p.Clear(); }},
    {"SetOrientationLandscape", [](TKsPreview& p) { p.SetOrientation(ksLandscape); }},
    {"SetOrientationPortrait", [](TKsPreview& p) { p.SetOrientation(ksPortrait); }},
    {"SetGutterWidth", [](TKsPreview& p) { p.SetGutterWidth(1000); }},
    {"SetShadowWidth", [](TKsPreview& p) { p.SetShadowWidth(50); }},
    {"SetZoom", [](TKsPreview& p) { p.SetZoom(100); }},
    {"ZoomIn", [](TKsPreview& p) { p.ZoomIn(); }},
    {"ZoomOut", [](TKsPreview& p) { p.ZoomOut(); }},
    {"RectangleWithRedraw", [](TKsPreview& p) { p.Rectangle(10, 10, 50, 50, ksMillimeters, true); }},
    {"TextOutWithRedraw", [](TKsPreview& p) { p.TextOut(10, 10, QStringLiteral("x"), ksPixels, true); }},
    {"HeaderText", [](TKsPreview& p) { p.Header()->SetText(QStringLiteral("changed")); }},
    {"FooterFontSize", [](TKsPreview& p) { p.Footer()->Font()->SetSize(20); }},
    {"ReadComponent",
     [](TKsPreview& p) {
         ReadComponent(QStringLiteral("object Preview: TKsPreview\n  GutterWidth = 30\n  Header.Text = 'read'\n"
                                      "  ShadowWidth = 9\nend\n"),
                       &p);
     }},
};

struct Case {
    Fault fault;
    size_t operation;
};

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (Fault f : {Fault::StopsAnswering, Fault::NoResolution, Fault::HugeSheet})
        for (size_t i = 0; i < std::size(kOperations); ++i) cases.push_back({f, i});
    return cases;
}

class FailedOperation : public ::testing::TestWithParam<Case> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(FailedOperation, ChangesNothingAndFiresNothing)
{
    const Case& c = GetParam();
    TKsPreview p;
    p.SetBounds(0, 0, 500, 500);
    p.show();
    p.NewPage();
    p.NewPage();
    p.Rectangle(100, 100, 900, 900, ksPixels, true);
    p.SetCurrentPage(2);
    p.Line(0, 0, 500, 500, ksPixels, true);
    p.SetZoom(400);
    p.HorzScrollBar()->SetPosition(300);
    ProcessEvents();

    Inject(scope_.Device(), c.fault);
    const PreviewState before = CaptureState(p);
    EventCounter events(p);
    bool raised = false;
    try {
        kOperations[c.operation].run(p);
    } catch (const Exception&) {
        raised = true;
    }
    if (raised) {
        const PreviewState after = CaptureState(p);
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
        EXPECT_EQ(events.Total(), 0) << events.Describe();
    }
    // Whatever happened, the page is on screen and paints.
    EXPECT_TRUE(p.PagePanel()->IsVisible());
    // A paint box too large for its backing image reports that once and paints straight
    // onto the screen; nothing else may be reported.
    int reports = 0;
    Application->OnException = [&](const std::exception& e) {
        if (!dynamic_cast<const EOutOfResources*>(&e)) ++reports;
    };
    p.PagePaintBox()->PaintNow();
    Application->OnException = nullptr;
    EXPECT_EQ(reports, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedOperation, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(NameOf(info.param.fault)) + "_" + kOperations[info.param.operation].name;
});

// A printer that stops answering must make navigation raise (it cannot render the
// page): the document stays on the page whose picture it shows.
TEST(FailedNavigation, RaisesBeforeThePageChanges)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    p.NewPage();
    p.NewPage();
    p.SetCurrentPage(2);
    int changes = 0;
    p.OnPageChange = [&](QObject*) { ++changes; };
    scope.Device()->FailQueries = true;
    for (const auto& step : {std::function<void()>([&] { p.NextPage(); }), std::function<void()>([&] { p.PrevPage(); }),
                             std::function<void()>([&] { p.FirstPage(); }), std::function<void()>([&] { p.LastPage(); }),
                             std::function<void()>([&] { p.SetCurrentPage(3); })}) {
        EXPECT_THROW(step(), EPrinter);
        EXPECT_EQ(p.CurrentPage(), 2);
        EXPECT_EQ(p.CurrentMetafile(), p.Pages()[1]);
    }
    EXPECT_EQ(changes, 0);
}

// Recorded parts that cannot be drawn any more (here: the printer's resolution went up
// after a huge font was chosen) are reported; the operations that render go through
// and keep what they did.
class UndrawablePart : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->OnException = [this](const std::exception& e) { reports_ << QString::fromUtf8(e.what()); };
    }
    void TearDown() override { Application->OnException = nullptr; }
    // A size that fits at 600 pixels per inch but not at 2400.
    static constexpr int32_t kHugeSize = 100'000'000;
    void RaiseResolution() { scope_.Device()->Caps().PixelsPerInchY = 2400; }
    RecordingPrinterScope scope_;
    QStringList reports_;
};

TEST_F(UndrawablePart, ALaterCommandKeepsItsPlaceAndTheRestIsDrawn)
{
    TKsPreview p;
    p.NewPage();
    p.CanvasFont()->SetSize(kHugeSize);
    p.TextOut(10, 10, QStringLiteral("huge"), ksPixels, false);
    p.CanvasFont()->SetSize(12);
    RaiseResolution();

    p.Rectangle(100, 100, 200, 200, ksPixels, true);
    EXPECT_EQ(p.Commands().size(), 2u);
    EXPECT_EQ(RecordsOf(*p.CurrentMetafile(), TMetaRecordKind::Rectangle).size(), 1u);
    EXPECT_EQ(reports_.size(), 1);

    // Navigation renders the page again: it reports again and still moves.
    p.FirstPage();
    EXPECT_EQ(p.CurrentPage(), 1);
    p.LastPage();
    EXPECT_EQ(p.CurrentPage(), 2);
    EXPECT_EQ(reports_.size(), 2);
}

TEST_F(UndrawablePart, ABandFontTheNewResolutionCannotTakeLeavesNewPageAndClearWhole)
{
    TKsPreview p;
    p.Header()->Font()->SetSize(kHugeSize);
    RaiseResolution();
    reports_.clear();

    EXPECT_EQ(p.NewPage(), 2);
    EXPECT_EQ(p.PageCount(), 2);
    EXPECT_EQ(p.CurrentPage(), 2);
    int clears = 0;
    p.OnClear = [&](QObject*) { ++clears; };
    p.Clear();
    EXPECT_EQ(p.PageCount(), 1);
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(reports_.isEmpty());
}

TEST_F(UndrawablePart, ATableFarDownWithAWidePenIsDrawnClipped)
{
    TKsPreview p;
    p.CanvasPen()->SetWidth(1000);
    p.Table(0, 2'147'483'000, 1000, 2'147'483'600, 3, 3, ksPixels, false);
    p.CanvasPen()->SetWidth(1);
    p.Rectangle(100, 100, 200, 200, ksPixels, true);
    EXPECT_EQ(p.Commands().size(), 2u);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
    // The table's border and its two column rules are on the page (besides the band
    // rules); a rule's end past the 32-bit range stops at its edge. Its two row rules,
    // two billion pixels below the sheet, would draw nothing and are left out.
    EXPECT_EQ(RecordsOf(*p.CurrentMetafile(), TMetaRecordKind::Rectangle).size(), 2u);
    int rules = 0;
    int clipped = 0;
    for (const TMetaRecord* r : RecordsOf(*p.CurrentMetafile(), TMetaRecordKind::Line)) {
        if (r->P1.Y > 2'000'000'000 || r->P2.Y > 2'000'000'000) ++rules;
        if (r->P1.Y == INT32_MAX) ++clipped;  // the vertical rules start at 2147484000
    }
    EXPECT_EQ(rules, 2);
    EXPECT_EQ(clipped, 2);
}

TEST_F(UndrawablePart, ANewTextThePrinterCannotScaleIsRefusedBeforeItIsRecorded)
{
    TKsPreview p;
    p.CanvasFont()->SetSize(kHugeSize);
    RaiseResolution();
    const PreviewState before = CaptureState(p);
    EXPECT_THROW(p.TextOut(10, 10, QStringLiteral("x"), ksPixels, true), EInvalidOp);
    EXPECT_THROW(p.TextBox(10, 10, 900, 900, QStringLiteral("x"), taLeftJustify, ksPixels, false), EInvalidOp);
    EXPECT_EQ(before, CaptureState(p));
    EXPECT_TRUE(reports_.isEmpty());
}

TEST_F(UndrawablePart, ABandSettingThePageCannotBeDrawnWithIsTakenBack)
{
    TKsPreview p;
    const PreviewState before = CaptureState(p);
    // Fits the font at the screen's 96 pixels per inch, not at the printer's 600.
    EXPECT_THROW(p.Header()->Font()->SetSize(1'000'000'000), EInvalidOp);
    EXPECT_EQ(p.Header()->Font()->Size(), 14);
    const PreviewState after = CaptureState(p);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
    EXPECT_EQ(p.NewPage(), 2);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(QLatin1Char('\n')).toStdString();
}

// Found by the operation fuzzer: a new command whose own drawing fails part way (its
// recorded font cannot be scaled to the printer) is taken back, and the page picture
// drawn again without it, not left with the part that reached it.
TEST_F(UndrawablePart, ANewCommandThatFailsPartWayLeavesThePagePictureAsItWas)
{
    TKsPreview p;
    p.TextOut(4745, 4556, QStringLiteral("jumps over ").repeated(50), ksPixels, false);
    p.CanvasFont()->SetSize(1 << 30);
    const PreviewState before = CaptureState(p);
    EXPECT_THROW(p.Rectangle(-1e9, 2826.9, 5110.6, 680.5, ksPixels, true), EInvalidOp);
    const PreviewState after = CaptureState(p);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// Found by the operation fuzzer: a band setting the page cannot be drawn with is taken
// back without drawing a command recorded since the last render.
TEST_F(UndrawablePart, ARefusedBandSettingLeavesThePagePictureAsItWas)
{
    TKsPreview p;
    p.Rectangle(1283, -151, 2530, 5564, ksInches, false);
    const PreviewState before = CaptureState(p);
    EXPECT_THROW(p.Footer()->Font()->SetSize(-1073741824), EInvalidOp);
    const PreviewState after = CaptureState(p);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// Found by the operation fuzzer: the sheet given back keeps the frame it was drawn on,
// even when the printer now reports another sheet.
TEST_F(UndrawablePart, ARefusedBandSettingLeavesThePageFrameAsItWas)
{
    TKsPreview p;
    const PreviewState before = CaptureState(p);
    scope_.Device()->Caps().PhysicalWidth = 1'000'000'000;
    scope_.Device()->Caps().PhysicalHeight = 1'000'000'000;
    EXPECT_THROW(p.Footer()->Font()->SetSize(-1073741824), EInvalidOp);
    const PreviewState after = CaptureState(p);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

}  // namespace
