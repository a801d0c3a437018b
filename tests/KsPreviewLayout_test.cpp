// The zoom layout of TKsPreview: the size and place of the page panel, the zoom
// limits, the kept scroll position and the orientation.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

using namespace KsPlatform;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    // A recording printer with the given sheet and a preview on it, created in code.
    void Make(TRecordingPrinterCaps caps = {})
    {
        preview_.reset();
        scope_.reset();  // the old scope empties the printer when it goes
        zooms_ = 0;
        scope_ = std::make_unique<RecordingPrinterScope>(caps);
        preview_ = std::make_unique<TKsPreview>();
        preview_->OnZoom = [this](QObject* sender) {
            EXPECT_EQ(sender, preview_.get());
            ++zooms_;
        };
    }

    // Shows the preview at the size whose client area, without scroll bars, is the
    // given one. It never passes through another size, so a resize does not centre
    // the page anywhere else first.
    void ShowWithClient(int32_t width, int32_t height)
    {
        TKsPreview& p = *preview_;
        const QSize client = p.ClientSizeWith(false, false);
        p.SetBounds(0, 0, width + p.Width() - client.width(), height + p.Height() - client.height());
        p.show();
        ProcessEvents();
    }

    // Widens the preview until its client width (with the bars shown now) is exact.
    void AdjustClientWidth(int32_t width)
    {
        TKsPreview& p = *preview_;
        p.SetWidth(p.Width() + width - p.ClientWidth());
        ProcessEvents();
    }

    TRecordingPrinterDevice* Device() const { return scope_->Device(); }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
    int zooms_ = 0;

    void TearDown() override
    {
        preview_.reset();
        scope_.reset();
    }
};

// ---- size of the page on screen ----------------------------------------------------------

struct LayoutCase {
    const char* name;
    int32_t pageWidth, pageHeight;  // printer pixels at 600 ppi
    int32_t zoom, gutter, shadow;
    int32_t boxWidth, boxHeight;      // the paint box: page on screen + shadow
    int32_t panelWidth, panelHeight;  // + 2 x gutter
};

const LayoutCase kLayoutCases[] = {
    // 4960 x 7016 at 25 %: 1240 x 1754 printer pixels, 198 x 281 on screen.
    {"worked example", 4960, 7016, 25, 20, 3, 201, 284, 241, 324},
    // At 100 % the page is its physical size on screen: 4960 / 600 x 96 = 793.6.
    {"zoom 100", 4960, 7016, 100, 20, 3, 797, 1126, 837, 1166},
    {"zoom 50, gutter 10, shadow 5", 4960, 7016, 50, 10, 5, 402, 566, 422, 586},
    {"no gutter, no shadow", 4960, 7016, 25, 0, 0, 198, 281, 198, 281},
    // The scaled page rounds halves away from zero: 4965 x 10 % = 496.5 -> 497,
    // 80 on screen (496 would give 79); 7015 x 10 % = 701.5 -> 702 -> 112.32.
    {"scaled halves away from zero", 4965, 7015, 10, 0, 0, 80, 112, 80, 112},
};

class LayoutSize : public LayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutSize, SizesThePanelAndThePaintBox)
{
    const LayoutCase& c = GetParam();
    TRecordingPrinterCaps caps;
    caps.PhysicalWidth = c.pageWidth;
    caps.PhysicalHeight = c.pageHeight;
    Make(caps);
    TKsPreview& p = *preview_;
    // The gutter and shadow setters run a pass of their own; the last one counts.
    p.SetGutterWidth(c.gutter);
    p.SetShadowWidth(c.shadow);
    p.SetZoom(c.zoom);
    ProcessEvents();

    EXPECT_EQ(p.Zoom(), c.zoom);
    EXPECT_EQ(p.PagePanel()->Width(), c.panelWidth);
    EXPECT_EQ(p.PagePanel()->Height(), c.panelHeight);
    EXPECT_EQ(p.PagePanel()->BorderWidth(), c.gutter);
    EXPECT_EQ(p.PagePaintBox()->Width(), c.boxWidth);
    EXPECT_EQ(p.PagePaintBox()->Height(), c.boxHeight);
    EXPECT_EQ(p.PagePaintBox()->x(), c.gutter);
    EXPECT_EQ(p.PagePaintBox()->y(), c.gutter);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutSize, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(LayoutTest, GutterAndShadowWidthRunALayoutPassWhenTheyChange)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetGutterWidth(30);
    EXPECT_EQ(zooms_, 1);
    EXPECT_EQ(p.PagePanel()->Width(), 198 + 60 + 3);
    EXPECT_EQ(p.PagePaintBox()->x(), 30);
    p.SetShadowWidth(0);
    EXPECT_EQ(zooms_, 2);
    EXPECT_EQ(p.PagePaintBox()->Width(), 198);
    EXPECT_EQ(p.PagePanel()->Height(), 281 + 60);
    EXPECT_EQ(p.Zoom(), 25);
}

// ---- the Zoom setter, ZoomIn, ZoomOut and the limits ---------------------------------------

struct ClampCase {
    int32_t minZoom, maxZoom, request, expected;
};

TEST_F(LayoutTest, ZoomIsClampedToTheLimitsAndFiresOnZoomAnyway)
{
    const ClampCase cases[] = {
        {10, 800, 5, 10}, {10, 800, 1000, 800}, {10, 800, 10, 10}, {10, 800, 800, 800},
        {10, 800, 137, 137}, {0, 800, -20, 0}, {50, 60, 55, 55},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minZoom << ".." << c.maxZoom << " request " << c.request);
        Make();
        preview_->SetMinZoom(c.minZoom);
        preview_->SetMaxZoom(c.maxZoom);
        preview_->SetZoom(c.request);
        EXPECT_EQ(preview_->Zoom(), c.expected);
        EXPECT_EQ(zooms_, 1);
        // The panel is laid out at the clamped zoom.
        const int32_t scaled = (4960 * c.expected + 50) / 100;
        EXPECT_EQ(preview_->PagePaintBox()->Width(), RoundToInt32(scaled * 96.0L / 600) + 3);
    }
}

TEST_F(LayoutTest, TheSameZoomRunsTheWholePassAgain)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetZoom(25);
    ASSERT_EQ(zooms_, 1);
    ASSERT_EQ(p.PagePaintBox()->Width(), 201);
    // The printer's sheet changes behind the preview; the unchanged zoom re-reads it.
    Device()->Caps().PhysicalWidth = 6250;  // 1562.5 -> 1563 at 25 %, 250 on screen
    p.SetZoom(25);
    EXPECT_EQ(zooms_, 2);
    EXPECT_EQ(p.PagePaintBox()->Width(), 250 + 3);
    EXPECT_EQ(p.PagePanel()->Width(), 250 + 43);
}

TEST_F(LayoutTest, ZoomInAndOutStepByTheIncrement)
{
    Make();
    TKsPreview& p = *preview_;
    p.ZoomIn();
    EXPECT_EQ(p.Zoom(), 35);
    p.ZoomOut();
    p.ZoomOut();
    EXPECT_EQ(p.Zoom(), 15);
    p.ZoomOut();  // 5 is below MinZoom
    EXPECT_EQ(p.Zoom(), 10);
    EXPECT_EQ(zooms_, 4);
    // An unvalidated negative increment reverses the two.
    p.SetZoomIncrement(-20);
    p.ZoomOut();
    EXPECT_EQ(p.Zoom(), 30);
    p.ZoomIn();
    EXPECT_EQ(p.Zoom(), 10);
    p.SetZoomIncrement(500);
    p.SetZoom(700);
    p.ZoomIn();
    EXPECT_EQ(p.Zoom(), 800);
}

TEST_F(LayoutTest, MinAndMaxZoomKeepEachOtherInOrderWithoutALayoutPass)
{
    struct Case {
        bool setMin;
        int32_t value;
        int32_t minZoom, maxZoom;
    };
    const Case cases[] = {
        {true, -5, 0, 800},   {true, 900, 800, 800}, {true, 800, 800, 800}, {true, 30, 30, 800},
        {false, 5, 10, 10},   {false, 1000, 10, 1000}, {false, -1, 10, 10},  {false, 40, 10, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setMin ? "MinZoom " : "MaxZoom ") << c.value);
        Make();
        const int32_t panelWidth = preview_->PagePanel()->Width();
        if (c.setMin)
            preview_->SetMinZoom(c.value);
        else
            preview_->SetMaxZoom(c.value);
        EXPECT_EQ(preview_->MinZoom(), c.minZoom);
        EXPECT_EQ(preview_->MaxZoom(), c.maxZoom);
        EXPECT_EQ(preview_->Zoom(), 25);
        EXPECT_EQ(zooms_, 0);
        EXPECT_EQ(preview_->PagePanel()->Width(), panelWidth);
    }
}

TEST_F(LayoutTest, RaisingMinZoomAboveZoomTakesEffectAtTheNextZoom)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetMinZoom(50);
    EXPECT_EQ(p.Zoom(), 25);
    p.ZoomIn();  // 35 is below the new limit
    EXPECT_EQ(p.Zoom(), 50);
    p.SetMaxZoom(40);  // below MinZoom: raised to it
    EXPECT_EQ(p.MaxZoom(), 50);
}

// ---- place in the scroll area ------------------------------------------------------------------

TEST_F(LayoutTest, CentresThePanelWhereItFitsAndKeepsItsPlaceWhereItDoesNot)
{
    Make();
    ShowWithClient(500, 400);
    TKsPreview& p = *preview_;
    ASSERT_EQ(p.ClientWidth(), 500);
    ASSERT_EQ(p.ClientHeight(), 400);

    p.SetZoom(25);  // panel 241 x 324
    EXPECT_EQ(p.PagePanel()->Left(), 129);
    EXPECT_EQ(p.PagePanel()->Top(), 38);
    EXPECT_FALSE(p.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(p.HorzScrollBar()->Range(), 129 + 241);

    p.SetZoom(100);  // panel 837 x 1166: larger than the view on both axes
    EXPECT_EQ(p.PagePanel()->Left(), 129);
    EXPECT_EQ(p.PagePanel()->Top(), 38);
    EXPECT_EQ(p.HorzScrollBar()->Range(), 129 + 837);
    EXPECT_EQ(p.VertScrollBar()->Range(), 38 + 1166);
    EXPECT_TRUE(p.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(p.VertScrollBar()->IsScrollBarVisible());

    p.SetZoom(50);  // panel 440 x 604: fits across again (client measured without bars)
    EXPECT_EQ(p.PagePanel()->Left(), 30);
    EXPECT_EQ(p.PagePanel()->Top(), 38);
    EXPECT_FALSE(p.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(p.VertScrollBar()->IsScrollBarVisible());
}

// A page 6250 printer pixels wide at 100 % is 1000 screen pixels; without gutter and
// shadow the horizontal range is the page width. A page 10000 high keeps the
// vertical bar shown throughout, so the client width does not change.
struct RestoreCase {
    const char* name;
    int32_t pageWidth, pageHeight;
    int32_t position;          // horizontal, before
    int32_t rangeBefore, rangeAfter;
    int32_t expected;          // horizontal, after
};

const RestoreCase kRestoreCases[] = {
    // 301 / 601 x 100 = 50.08 -> 50 %; 1600 x 0.01 x 50 = 800.
    {"worked restore", 6250, 10000, 300, 1000, 2000, 800},
    // 25 / 200 x 100 = 12.5 -> 12 % (half to even); 798 x 0.01 x 12 = 95.76 -> 96.
    {"half to even", 3744, 10000, 24, 599, 1198, 96},
    // Scrolled fully right stays fully right.
    {"at the far end", 3744, 10000, 199, 599, 1198, 798},
    // Scrolled fully left stays at 0, also where the view scrolls by one pixel
    // only ((0 + 1) / (1 + 1) would be 50 %). A low page: no vertical bar, so the
    // client width is the same with the panel hidden and the page is not centred.
    {"at the start", 6250, 10000, 0, 1000, 2000, 0},
    {"at the start of a one pixel scroll", 2506, 500, 0, 401, 802, 0},
};

class ScrollRestore : public LayoutTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(ScrollRestore, KeepsTheRelativeScrollPosition)
{
    const RestoreCase& c = GetParam();
    TRecordingPrinterCaps caps;
    caps.PhysicalWidth = c.pageWidth;
    caps.PhysicalHeight = c.pageHeight;
    Make(caps);
    TKsPreview& p = *preview_;
    // Laid out while the preview is still small, so the panel is never centred and
    // stays at the left edge: the range is the page width.
    p.SetZoom(100);
    p.SetGutterWidth(0);
    p.SetShadowWidth(0);
    ShowWithClient(400, 300);
    AdjustClientWidth(400);
    p.SetZoom(100);  // again at the final size, from position 0
    ASSERT_EQ(p.ClientWidth(), 400);
    ASSERT_EQ(p.HorzScrollBar()->Range(), c.rangeBefore);

    p.HorzScrollBar()->SetPosition(c.position);
    ASSERT_EQ(p.HorzScrollBar()->Position(), c.position);
    ASSERT_EQ(p.VertScrollBar()->Position(), 0);
    p.SetZoom(200);

    EXPECT_EQ(p.HorzScrollBar()->Range(), c.rangeAfter);
    EXPECT_EQ(p.ClientWidth(), 400);
    EXPECT_EQ(p.HorzScrollBar()->Position(), c.expected);
    EXPECT_EQ(p.VertScrollBar()->Position(), 0);  // the top stays the top
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollRestore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(LayoutTest, KeepsTheVerticalPositionToo)
{
    TRecordingPrinterCaps caps;
    caps.PhysicalWidth = 6250;
    caps.PhysicalHeight = 6250;
    Make(caps);
    TKsPreview& p = *preview_;
    p.SetZoom(100);  // laid out while small: never centred
    p.SetGutterWidth(0);
    p.SetShadowWidth(0);
    ShowWithClient(400, 400);
    p.SetHeight(p.Height() + 400 - p.ClientHeight());
    ProcessEvents();
    p.SetZoom(100);
    ASSERT_EQ(p.ClientHeight(), 400);
    ASSERT_EQ(p.VertScrollBar()->Range(), 1000);
    // 301 / 601 -> 50 %; at 50 % zoom the range is 500: 100 x 0.01 x 50 = 50.
    p.VertScrollBar()->SetPosition(300);
    p.SetZoom(50);
    ASSERT_EQ(p.VertScrollBar()->Range(), 500);
    ASSERT_EQ(p.ClientHeight(), 400);
    EXPECT_EQ(p.VertScrollBar()->Position(), 50);
    EXPECT_EQ(p.HorzScrollBar()->Position(), 0);
}

// ---- orientation -------------------------------------------------------------------------------

int CountRectanglesAt(const TMetafile& page, const TRect& box)
{
    int n = 0;
    for (const TMetaRecord* r : RecordsOf(page, TMetaRecordKind::Rectangle))
        if (r->Box == box) ++n;
    return n;
}

TEST_F(LayoutTest, ReapplyingTheOrientationLaysOutAndRendersAgain)
{
    Make();
    TKsPreview& p = *preview_;
    // Recorded without a render: the page picture does not show it yet.
    p.Rectangle(100, 200, 300, 400, ksPixels, false);
    ASSERT_EQ(CountRectanglesAt(*p.Pages()[0], Rect(100, 200, 300, 400)), 0);
    Device()->Caps().PhysicalWidth = 5000;  // 1250 at 25 %, 200 on screen

    p.SetOrientation(ksPortrait);

    EXPECT_EQ(p.Orientation(), ksPortrait);
    EXPECT_EQ(zooms_, 1);
    EXPECT_EQ(p.PagePaintBox()->Width(), 203);
    EXPECT_EQ(p.CurrentMetafile(), p.Pages()[0]);
    EXPECT_EQ(p.Pages()[0]->Width(), 5000);
    EXPECT_EQ(CountRectanglesAt(*p.Pages()[0], Rect(100, 200, 300, 400)), 1);
}

TEST_F(LayoutTest, LandscapeTurnsThePrinterAndThePageOnScreen)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetZoom(25);
    ASSERT_EQ(p.PagePaintBox()->Width(), 201);
    ASSERT_EQ(p.PagePaintBox()->Height(), 284);

    p.SetOrientation(ksLandscape);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_EQ(p.Orientation(), ksLandscape);
    EXPECT_EQ(p.PagePaintBox()->Width(), 284);
    EXPECT_EQ(p.PagePaintBox()->Height(), 201);
    EXPECT_EQ(p.PagePanel()->Width(), 324);
    EXPECT_EQ(p.Pages()[0]->Width(), 7016);
    EXPECT_EQ(p.Pages()[0]->Height(), 4960);

    p.SetOrientation(ksPortrait);
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(p.PagePaintBox()->Width(), 201);
    EXPECT_EQ(p.Pages()[0]->Width(), 4960);
    EXPECT_EQ(zooms_, 3);
}

TEST_F(LayoutTest, AnOrientationThePrinterRefusesChangesNothing)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetZoom(25);
    zooms_ = 0;
    Printer()->BeginDoc();  // the printer cannot turn during a job
    EXPECT_THROW(p.SetOrientation(ksLandscape), EPrinter);
    Printer()->Abort();
    EXPECT_EQ(p.Orientation(), ksPortrait);
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(p.PagePaintBox()->Width(), 201);
    EXPECT_EQ(p.Pages()[0]->Width(), 4960);
}

TEST_F(LayoutTest, WithoutAPrinterTheZoomFailsAndKeepsItsValue)
{
    Make();
    TKsPreview& p = *preview_;
    p.SetZoom(25);
    zooms_ = 0;
    const int left = p.PagePanel()->Left(), width = p.PagePanel()->Width();
    Device()->FailQueries = true;
    EXPECT_THROW(p.SetZoom(50), EPrinter);
    EXPECT_EQ(p.Zoom(), 25);
    EXPECT_EQ(zooms_, 0);
    // The page stays on screen as it was.
    EXPECT_TRUE(p.PagePanel()->IsVisible());
    EXPECT_EQ(p.PagePanel()->Left(), left);
    EXPECT_EQ(p.PagePanel()->Width(), width);
    Device()->FailQueries = false;
}

}  // namespace
