// The continuous and facing views and the fit modes on a shown preview, through real
// Qt events on its window: where the pages lie, what is painted where, the current page
// following the scroll, the steps bringing pages into sight, pages rendered only when
// they come into sight and a cache that keeps to its budget and never shows a stale
// page, the mouse, the wheel and the keys on the page under the pointer, fit modes that
// follow resizes and the orientation until a zoom set by hand ends them, and the job
// that leaves all of it alone.
#include "KsMargins.h"
#include "KsPreview.h"

#include "PreviewWindow.h"
#include "TestSupport.h"
#include "WindowInput.h"

#include "controls/Forms.h"
#include "printing/Printer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// The colour of page p's block (distinct for the first 60 pages).
TColor PageColour(int p) { return RGB(40 + (p * 53) % 200, 30 + (p * 97) % 200, 60 + (p * 29) % 180); }
QRgb PageRgb(int p)
{
    const TColor c = PageColour(p);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class ViewModesTest : public ::testing::Test {
public:  // the tables of steps below reach in
    void SetUp() override
    {
        scope_ = std::make_unique<RecordingPrinterScope>();
        Fresh();
    }

    // A new preview of one empty page, not shown.
    void Fresh()
    {
        input_.reset();
        preview_.reset();
        changes_.clear();
        preview_ = std::make_unique<TKsPreview>();
        QObject::connect(preview_.get(), &TKsPreview::pageChanged, [this](int page) { changes_.push_back(page); });
    }

    void TearDown() override
    {
        input_.reset();
        preview_.reset();
        scope_.reset();
    }

    // Pages 1..n, each with a block of its own colour over the middle of the sheet
    // (millimetres 30..180 across, 60..240 down).
    void Document(int n)
    {
        TKsPreview& p = *preview_;
        for (int page = 1; page <= n; ++page) {
            if (page > 1) p.NewPage();
            p.CanvasBrush()->SetColor(PageColour(page));
            p.Rectangle(30, 60, 180, 240, ksMillimeters, true);
        }
        p.SetCurrentPage(1);
    }

    void Show(int32_t width, int32_t height, TKsViewMode mode)
    {
        TKsPreview& p = *preview_;
        p.SetBounds(0, 0, width, height);
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        p.SetViewMode(mode);
        p.SetZoom(25);
        input_ = std::make_unique<WindowInput>(&p);
        Settle();
        changes_.clear();
    }

    TPaintBox* Box() const { return preview_->PagePaintBox(); }

    // Paints that are due have run.
    void Settle() { SettlePaints(Box()); }

    // A paint box point in the viewport's coordinates, and back.
    QPoint InView(QPoint boxPoint) const { return Box()->mapTo(preview_->viewport(), boxPoint); }
    QPoint InBox(QPoint viewPoint) const { return Box()->mapFrom(preview_->viewport(), viewPoint); }
    QPoint Centre(const TRect& r) const { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

    // The painted pixel at a paint box point (which must be in sight).
    QRgb Painted(QPoint boxPoint) const
    {
        const QRect backed = Box()->BackedRect();
        EXPECT_TRUE(backed.contains(boxPoint)) << boxPoint.x() << "," << boxPoint.y() << " is not in sight";
        const QImage& image = Box()->Backing();
        const qreal ratio = image.devicePixelRatio();
        const QPoint at((boxPoint - backed.topLeft()) * ratio);
        return image.pixel(at) & 0xFFFFFF;
    }

    // Whether a paint box rectangle lies wholly inside the viewport.
    bool WhollyInView(const TRect& r) const
    {
        const QRect view = preview_->viewport()->rect();
        return view.contains(InView(QPoint(r.Left, r.Top))) && view.contains(InView(QPoint(r.Right - 1, r.Bottom - 1)));
    }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
    std::unique_ptr<WindowInput> input_;
    std::vector<int> changes_;
};

// ---- layout and painting ----------------------------------------------------------------

// At zoom 25 a page is 198 x 281 on screen with a 3 pixel shadow, 20 pixels of gutter
// between pages and around the strip.
TEST_F(ViewModesTest, EachViewLaysThePagesOutAndPaintsEachInItsPlace)
{
    struct Case {
        TKsViewMode mode;
        int boxWidth, boxHeight;
        std::vector<TRect> sheets;  // pages 1..5
    };
    const std::vector<Case> cases = {
        {ksContinuous, 201, 5 * 284 + 4 * 20,
         {Rect(0, 0, 198, 281), Rect(0, 304, 198, 585), Rect(0, 608, 198, 889), Rect(0, 912, 198, 1193),
          Rect(0, 1216, 198, 1497)}},
        {ksFacing, 2 * 201 + 20, 3 * 284 + 2 * 20,
         {Rect(221, 0, 419, 281), Rect(0, 304, 198, 585), Rect(221, 304, 419, 585), Rect(0, 608, 198, 889),
          Rect(221, 608, 419, 889)}},
    };
    Document(5);
    Show(700, 1800, ksSinglePage);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        preview_->SetViewMode(c.mode);
        Settle();
        EXPECT_EQ(Box()->Width(), c.boxWidth);
        EXPECT_EQ(Box()->Height(), c.boxHeight);
        for (int page = 1; page <= 5; ++page) {
            SCOPED_TRACE(page);
            const TRect sheet = preview_->PageRect(page);
            EXPECT_EQ(sheet, c.sheets[size_t(page) - 1]);
            // The page's own block at its centre, the black border and the shadow at its edges.
            EXPECT_EQ(Painted(Centre(sheet)), PageRgb(page) & 0xFFFFFF);
            EXPECT_EQ(Painted(QPoint(sheet.Left, sheet.Top + 40)), 0u);
            EXPECT_EQ(Painted(QPoint(sheet.Right + 1, sheet.Top + 40)), 0u);
            EXPECT_EQ(preview_->PageAt(Centre(sheet).x(), Centre(sheet).y()), page);
        }
        // The gap between rows is no page.
        EXPECT_EQ(preview_->PageAt(c.sheets[1].Left + 5, c.sheets[1].Top - 10), 0);
    }
    // Facing: the left of the first row is empty, and no page.
    EXPECT_EQ(preview_->PageAt(50, 100), 0);
    EXPECT_NE(Painted(QPoint(100, 140)), PageRgb(1) & 0xFFFFFF);
    // Back to the single view: the classic layout of the current page.
    preview_->SetViewMode(ksSinglePage);
    EXPECT_EQ(Box()->Width(), 201);
    EXPECT_EQ(Box()->Height(), 284);
    EXPECT_EQ(preview_->PagePanel()->Width(), 241);
    EXPECT_EQ(preview_->PageRect(2), Rect(0, 0, 0, 0));
    EXPECT_EQ(preview_->PageRect(1), Rect(0, 0, 198, 281));
}

TEST_F(ViewModesTest, PicturesOfTheContinuousViewAcrossAPageBoundaryAndOfFacingPages)
{
    Document(5);
    preview_->Header()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    preview_->Margins()->SetShowMargins(true);
    Show(460, 520, ksContinuous);
    preview_->SetZoom(40);
    // The boundary between pages 1 and 2 in the middle of the view.
    const TRect second = preview_->PageRect(2);
    const QPoint gap = InView(QPoint(0, second.Top - 10));
    preview_->VertScrollBar()->SetPosition(preview_->VertScrollBar()->Position() + gap.y() - 260);
    Settle();
    EXPECT_TRUE(preview_->grab().save(ArtifactPath(QStringLiteral("continuous-page-boundary.png"))));
    preview_->SetViewMode(ksFacing);
    preview_->SetCurrentPage(2);
    preview_->SetBounds(0, 0, 760, 520);
    preview_->SetZoom(40);
    Settle();
    EXPECT_TRUE(preview_->grab().save(ArtifactPath(QStringLiteral("facing-pages.png"))));
    EXPECT_TRUE(WhollyInView(preview_->PageRect(2)) || preview_->PageRect(2).Bottom - preview_->PageRect(2).Top > 500);
}

// ---- the current page -----------------------------------------------------------------------

TEST_F(ViewModesTest, ScrollingOntoAnotherPageMakesItCurrentOnceAndBackAgain)
{
    Document(6);
    Show(300, 320, ksContinuous);
    int fired = 0;
    preview_->OnPageChange = [&](QObject*) { ++fired; };
    // Wheel notches (no modifier: the box scrolls) until page 3 is at the centre.
    for (int i = 0; i < 200 && preview_->CurrentPage() < 3; ++i) {
        input_->Wheel(preview_->viewport(), QPoint(150, 150), -120);
        ProcessEvents();
    }
    EXPECT_EQ(preview_->CurrentPage(), 3);
    EXPECT_EQ(changes_, (std::vector<int>{2, 3}));
    EXPECT_EQ(fired, 2);
    // The page at the centre of the view is the current page.
    const QPoint centre = InBox(preview_->viewport()->rect().center());
    EXPECT_EQ(preview_->PageAt(Centre(preview_->PageRect(3)).x(), centre.y()), 3);
    // And back up with the arrow keys.
    preview_->setFocus();
    changes_.clear();
    for (int i = 0; i < 400 && preview_->CurrentPage() > 1; ++i) input_->Key(Qt::Key_Up);
    EXPECT_EQ(changes_, (std::vector<int>{2, 1}));
}

// A zoom keeps the page point that picks the current page where it is in the view, so
// at either end of the strip the first or last page stays current; a resize that brings
// another page to the centre makes it current.
TEST_F(ViewModesTest, ZoomsAtTheEndsKeepTheirPageAndAResizeFollowsTheCentre)
{
    Document(10);
    Show(300, 320, ksContinuous);
    preview_->setFocus();
    for (int i = 0; i < 3; ++i) input_->Key(Qt::Key_Plus, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(preview_->Zoom(), 55);
    EXPECT_EQ(preview_->VertScrollBar()->Position(), 0);
    EXPECT_EQ(preview_->CurrentPage(), 1);
    input_->Key(Qt::Key_End, Qt::ControlModifier);
    TControlScrollBar* bar = preview_->VertScrollBar();
    bar->SetPosition(bar->Range());  // to the very end
    ASSERT_EQ(preview_->CurrentPage(), 10);
    changes_.clear();
    for (int i = 0; i < 3; ++i) {
        input_->Key(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(bar->Position(), bar->Range() - preview_->ClientHeight()) << "at " << preview_->Zoom();
    }
    EXPECT_EQ(preview_->Zoom(), 25);
    EXPECT_EQ(preview_->CurrentPage(), 10);
    EXPECT_TRUE(changes_.empty());

    // The centre 20 pixels above the end of page 4; a view 200 pixels higher has it on page 5.
    const TRect fourth = preview_->PageRect(4);
    bar->SetPosition(int32_t(InView(QPoint(0, fourth.Bottom - 20)).y() + bar->Position() - preview_->ClientHeight() / 2));
    Settle();
    ASSERT_EQ(preview_->CurrentPage(), 4);
    changes_.clear();
    preview_->SetBounds(0, 0, preview_->Width(), preview_->Height() + 200);
    Settle();
    EXPECT_EQ(preview_->CurrentPage(), 5);
    EXPECT_EQ(changes_, std::vector<int>{5});
}

TEST_F(ViewModesTest, TheStepsAndTheKeysBringThePageTheyMakeCurrentIntoSight)
{
    struct Step {
        const char* name;
        std::function<void(ViewModesTest&)> run;
        int page;
    };
    const std::vector<Step> steps = {
        {"NextPage", [](ViewModesTest& t) { t.preview_->NextPage(); }, 2},
        {"Page Down", [](ViewModesTest& t) { t.input_->Key(Qt::Key_PageDown); }, 3},
        {"Ctrl+End", [](ViewModesTest& t) { t.input_->Key(Qt::Key_End, Qt::ControlModifier); }, 40},
        {"PrevPage", [](ViewModesTest& t) { t.preview_->PrevPage(); }, 39},
        {"SetCurrentPage", [](ViewModesTest& t) { t.preview_->SetCurrentPage(17); }, 17},
        {"Ctrl+Home", [](ViewModesTest& t) { t.input_->Key(Qt::Key_Home, Qt::ControlModifier); }, 1},
    };
    for (TKsViewMode mode : {ksContinuous, ksFacing}) {
        SCOPED_TRACE(int(mode));
        Fresh();
        Document(40);
        Show(520, 400, mode);
        preview_->setFocus();
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            changes_.clear();
            s.run(*this);
            Settle();
            EXPECT_EQ(preview_->CurrentPage(), s.page);
            EXPECT_EQ(changes_, std::vector<int>{s.page});  // once, and the scroll it made adds none
            EXPECT_TRUE(WhollyInView(preview_->PageRect(s.page)));
            EXPECT_EQ(Painted(Centre(preview_->PageRect(s.page))), PageRgb(s.page) & 0xFFFFFF);
        }
    }
}

TEST_F(ViewModesTest, NewPageAndClearTakeTheStripAlong)
{
    Document(3);
    Show(400, 400, ksContinuous);
    preview_->NewPage();
    EXPECT_EQ(Box()->Height(), 4 * 284 + 3 * 20);
    EXPECT_EQ(preview_->CurrentPage(), 4);
    EXPECT_TRUE(WhollyInView(preview_->PageRect(4)));
    preview_->Clear();
    EXPECT_EQ(Box()->Height(), 284);
    EXPECT_EQ(preview_->CurrentPage(), 1);
    EXPECT_TRUE(WhollyInView(preview_->PageRect(1)));
}

// ---- rendering on demand and the cache ------------------------------------------------------------

TEST_F(ViewModesTest, OnlyThePagesShownAreRendered)
{
    // Every page holds a table; a render of a page visits its rules.
    constexpr int kPages = 200;
    preview_->Table(20, 20, 190, 270, 40, 6, ksMillimeters, false);
    for (int page = 2; page <= kPages; ++page) {
        preview_->NewPage();
        preview_->Table(20, 20, 190, 270, 40, 6, ksMillimeters, false);
    }
    preview_->SetCurrentPage(1);
    uint64_t before = TKsPreview::TableRulesVisited();
    preview_->RenderPage(false);
    const uint64_t perPage = TKsPreview::TableRulesVisited() - before;
    ASSERT_GT(perPage, 0u);

    before = TKsPreview::TableRulesVisited();
    Show(300, 400, ksContinuous);  // pages 1 and 2 in sight at 25 %
    const uint64_t atTop = TKsPreview::TableRulesVisited() - before;
    // The current page (rendered by the layout's page change, if any) and page 2 at most.
    EXPECT_GE(atTop, perPage);
    EXPECT_LE(atTop, 3 * perPage);
    EXPECT_GT(preview_->PageCacheUsed(), 0u);
    // To the last page and back: the pages between are never rendered.
    before = TKsPreview::TableRulesVisited();
    preview_->setFocus();
    input_->Key(Qt::Key_End, Qt::ControlModifier);
    Settle();
    input_->Key(Qt::Key_Home, Qt::ControlModifier);
    Settle();
    EXPECT_LE(TKsPreview::TableRulesVisited() - before, 8 * perPage);
    EXPECT_EQ(preview_->CurrentPage(), 1);
}

TEST_F(ViewModesTest, TheCacheKeepsToItsBudgetWhileScrollingThroughTheDocument)
{
    Document(30);
    EXPECT_EQ(preview_->PageCacheBytes(), TKsPreview::kDefaultPageCacheBytes);
    Show(300, 700, ksContinuous);
    const size_t twoPages = preview_->PageCacheUsed();
    ASSERT_GT(twoPages, 0u);
    // Room for about two pictures.
    const size_t budget = twoPages + twoPages / 4;
    preview_->SetPageCacheBytes(budget);
    EXPECT_LE(preview_->PageCacheUsed(), budget);
    for (int i = 0; i < 60; ++i) {
        preview_->VertScrollBar()->SetPosition(preview_->VertScrollBar()->Position() + 140);
        Settle();
        EXPECT_LE(preview_->PageCacheUsed(), budget) << "step " << i;
    }
    EXPECT_EQ(preview_->CurrentPage(), 30);
    // Every page in sight still shows its own picture.
    for (int page = 28; page <= 30; ++page) {
        const TRect sheet = preview_->PageRect(page);
        if (WhollyInView(sheet)) {
            EXPECT_EQ(Painted(Centre(sheet)), PageRgb(page) & 0xFFFFFF) << page;
        }
    }
    // A budget of nothing keeps nothing once the pages are out of sight.
    preview_->SetPageCacheBytes(0);
    EXPECT_EQ(preview_->PageCacheUsed(), 0u);
}

TEST_F(ViewModesTest, APageInSightNeverShowsAStalePicture)
{
    Document(3);
    Show(300, 720, ksContinuous);  // pages 1 and 2 in sight
    const TRect second = preview_->PageRect(2);
    // Whether a colour is painted anywhere in the top left of page 2 (above its block).
    const auto shows = [&](QRgb colour) {
        for (int y = second.Top + 1; y < second.Top + 24; ++y)
            for (int x = second.Left + 1; x < second.Right - 1; ++x)
                if (Painted(QPoint(x, y)) == colour) return true;
        return false;
    };
    struct Change {
        const char* name;
        std::function<void(TKsPreview&)> apply;
        QRgb colour;
    };
    // Each changes what page 2 shows while page 1 ends up current.
    const std::vector<Change> changes = {
        // Drawn on page 2 without a render, then page 1 made current: page 2 is in sight.
        {"drawing without a render",
         [](TKsPreview& p) {
             p.SetCurrentPage(2);
             p.CanvasBrush()->SetColor(clRed);
             p.Rectangle(0, 0, 20, 20, ksMillimeters, false);
             p.SetCurrentPage(1);
         },
         0xFF0000u},
        // A band setting renders the current page 1 only; page 2 follows too.
        {"a band",
         [](TKsPreview& p) {
             p.Header()->Brush()->SetColor(clLime);
             p.Header()->Brush()->SetStyle(bsSolid);
             p.Header()->SetText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
         },
         0x00FF00u},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(shows(c.colour));
        c.apply(*preview_);
        Settle();
        ASSERT_EQ(preview_->CurrentPage(), 1);
        EXPECT_TRUE(WhollyInView(second));
        EXPECT_TRUE(shows(c.colour));
    }
}

// A page in sight beside the current one whose text can no longer be drawn (the
// printer's resolution went up under a huge font) is painted without it and without a
// report from inside the paint; the report comes when the page itself is rendered.
TEST_F(ViewModesTest, APageInSightThatCannotBeDrawnWholeIsToldAboutOnlyWhenItIsCurrent)
{
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    Document(3);
    preview_->SetCurrentPage(2);
    preview_->CanvasFont()->SetSize(100'000'000);
    preview_->TextOut(10, 10, QStringLiteral("huge"), ksPixels, false);
    preview_->CanvasFont()->SetSize(12);
    preview_->SetCurrentPage(1);
    scope_->Device()->Caps().PixelsPerInchY = 2400;
    reports.clear();
    Show(300, 720, ksContinuous);  // pages 1 and 2 in sight
    const TRect second = preview_->PageRect(2);
    ASSERT_TRUE(WhollyInView(second));
    EXPECT_EQ(Painted(Centre(second)), PageRgb(2) & 0xFFFFFF);  // the rest of the page is drawn
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_EQ(preview_->CurrentPage(), 1);
    preview_->SetCurrentPage(2);
    EXPECT_EQ(reports.size(), 1);
    Application->OnException = nullptr;
}

// ---- the mouse, the wheel and the keys -----------------------------------------------------------

TEST_F(ViewModesTest, TheWheelZoomsAroundThePagePointUnderThePointer)
{
    for (TKsViewMode mode : {ksContinuous, ksFacing}) {
        SCOPED_TRACE(int(mode));
        Fresh();
        Document(60);
        Show(300, 500, mode);  // narrower than the zoomed strip: it scrolls both ways
        preview_->SetCurrentPage(41);
        Settle();
        const TRect sheet = preview_->PageRect(41);
        // A point a third across and a quarter down page 41, and where it is in the view.
        const QPoint onPage(sheet.Left + (sheet.Right - sheet.Left) / 3, sheet.Top + (sheet.Bottom - sheet.Top) / 4);
        const QPoint inView = InView(onPage);
        input_->Wheel(Box(), onPage, 2 * 120, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(preview_->Zoom(), 45);
        const TRect zoomed = preview_->PageRect(41);
        const QPoint now = InBox(inView);
        EXPECT_EQ(preview_->PageAt(now.x(), now.y()), 41);
        EXPECT_NEAR(double(now.x() - zoomed.Left) / (zoomed.Right - zoomed.Left), 1.0 / 3, 0.01);
        EXPECT_NEAR(double(now.y() - zoomed.Top) / (zoomed.Bottom - zoomed.Top), 1.0 / 4, 0.01);
    }
}

TEST_F(ViewModesTest, ABoxZoomFitsTheBandOnItsPageAndAClickZoomKeepsThePage)
{
    Document(50);
    Show(500, 400, ksContinuous);
    preview_->SetCurrentPage(30);
    Settle();
    const TRect sheet = preview_->PageRect(30);
    // A band over the page's left half, 40 pixels high: its width (99 of 198) is the
    // larger share, so it is fitted to the client width.
    const QPoint from(sheet.Left + 10, sheet.Top + 60);
    const QPoint to(sheet.Left + 109, sheet.Top + 100);
    input_->Press(Box(), from, Qt::LeftButton);
    input_->Move(Box(), from + QPoint(20, 10), {});
    input_->Move(Box(), to, {});
    input_->Release(Box(), to, Qt::LeftButton);
    Settle();
    const int32_t expected = int32_t(std::lround(25.0 * preview_->ClientWidth() / 99.0));
    EXPECT_NEAR(preview_->Zoom(), expected, 1);
    // The band's corner, on page 30, lies near the view's top-left corner.
    const TRect zoomed = preview_->PageRect(30);
    const QPoint corner = InView(QPoint(zoomed.Left + int(10.0 * (zoomed.Right - zoomed.Left) / 198),
                                        zoomed.Top + int(60.0 * (zoomed.Bottom - zoomed.Top) / 281)));
    EXPECT_NEAR(corner.x(), 4, 6);
    EXPECT_NEAR(corner.y(), 16, 6);
    EXPECT_EQ(preview_->CurrentPage(), 30);
    // A right click zooms out around the centre: the page at the centre stays current.
    const int32_t before = preview_->Zoom();
    const QPoint centre = InBox(preview_->viewport()->rect().center());
    input_->Click(Box(), centre, Qt::RightButton);
    Settle();
    EXPECT_EQ(preview_->Zoom(), before - 10);
    EXPECT_EQ(preview_->CurrentPage(), 30);
}

TEST_F(ViewModesTest, ARightDragPansAcrossPagesAndTheCurrentPageFollows)
{
    Document(10);
    Show(300, 320, ksContinuous);
    const QPoint start = InView(QPoint(100, 200));
    const int32_t position = preview_->VertScrollBar()->Position();
    input_->PressAt(input_->InWindow(preview_->viewport(), start), Qt::RightButton);
    // Upwards in steps: the page follows the pointer down the strip, past the end of
    // page 1 at the view's centre.
    for (int step = 1; step <= 10; ++step)
        input_->MoveAt(input_->InWindow(preview_->viewport(), start - QPoint(0, 20 * step)));
    input_->ReleaseAt(input_->InWindow(preview_->viewport(), start - QPoint(0, 200)), Qt::RightButton);
    Settle();
    EXPECT_EQ(preview_->VertScrollBar()->Position(), position + 200);
    EXPECT_EQ(preview_->Zoom(), 25);  // a pan, no zoom
    EXPECT_EQ(preview_->CurrentPage(), 2);
    EXPECT_EQ(changes_, std::vector<int>{2});
}

// ---- fit modes ------------------------------------------------------------------------------------

// One percent of zoom makes an A4 page about 8 pixels wider (7.94) and 11 higher (11.2)
// at 96 dpi: a fitted view leaves less than that free on the axis that counts.
struct FitCase {
    TKsViewMode mode;
    TKsFitMode fit;
};

class FitModesTest : public ViewModesTest, public ::testing::WithParamInterface<FitCase> {
protected:
    // What a fit must give: nothing sticks out, and one percent more would.
    void ExpectFitted(const char* when)
    {
        SCOPED_TRACE(when);
        const FitCase c = GetParam();
        EXPECT_EQ(preview_->FitMode(), c.fit);
        EXPECT_FALSE(preview_->HorzScrollBar()->IsScrollBarVisible());
        // Free to the right of the panel (which the layout may keep off the left edge).
        const int32_t freeWidth =
            preview_->ClientWidth() - (preview_->PagePanel()->Left() + preview_->PagePanel()->Width());
        EXPECT_GE(freeWidth, 0);
        const TRect sheet = preview_->PageRect(preview_->CurrentPage());
        const int32_t columns = c.mode == ksFacing ? 2 : 1;
        if (c.fit == ksFitPageWidth) {
            EXPECT_LT(freeWidth, 12 * columns);
        } else {
            const int32_t freeHeight = preview_->ClientHeight() - (sheet.Bottom - sheet.Top + 3 + 40);
            EXPECT_GE(freeHeight, 0);
            EXPECT_TRUE(freeHeight < 12 || freeWidth < 12 * columns)
                << freeHeight << " " << freeWidth << " at " << preview_->Zoom();
        }
    }
};

TEST_P(FitModesTest, TheZoomFollowsEveryResizeAndTheOrientationUntilAZoomIsSetByHand)
{
    const FitCase c = GetParam();
    Document(6);
    std::vector<TKsFitMode> told;
    QObject::connect(preview_.get(), &TKsPreview::fitModeChanged, [&](TKsFitMode m) { told.push_back(m); });
    // Set before the view is first shown, at the size it is given.
    preview_->SetViewMode(c.mode);
    preview_->SetBounds(0, 0, 640, 560);
    preview_->SetFitMode(c.fit);
    EXPECT_EQ(told, std::vector<TKsFitMode>{c.fit});
    preview_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview_.get()));
    input_ = std::make_unique<WindowInput>(preview_.get());
    Settle();
    ExpectFitted("shown");
    const int32_t shown = preview_->Zoom();
    preview_->SetBounds(0, 0, 900, 800);
    Settle();
    ExpectFitted("larger");
    EXPECT_GT(preview_->Zoom(), shown);
    preview_->SetBounds(0, 0, 420, 380);
    Settle();
    ExpectFitted("smaller");
    EXPECT_LT(preview_->Zoom(), shown);
    preview_->SetOrientation(ksLandscape);
    Settle();
    ExpectFitted("landscape");
    preview_->SetOrientation(ksPortrait);
    // A zoom set by hand (Ctrl + plus on the focused view) ends the fit mode.
    preview_->setFocus();
    const int32_t fitted = preview_->Zoom();
    input_->Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(preview_->Zoom(), fitted + 10);
    EXPECT_EQ(preview_->FitMode(), ksFitNone);
    EXPECT_EQ(told, (std::vector<TKsFitMode>{c.fit, ksFitNone}));
    preview_->SetBounds(0, 0, 900, 800);
    Settle();
    EXPECT_EQ(preview_->Zoom(), fitted + 10);
}

INSTANTIATE_TEST_SUITE_P(EveryView, FitModesTest,
                         ::testing::Values(FitCase{ksSinglePage, ksFitPageWidth}, FitCase{ksSinglePage, ksFitWholePage},
                                           FitCase{ksContinuous, ksFitPageWidth},
                                           FitCase{ksContinuous, ksFitWholePage}, FitCase{ksFacing, ksFitPageWidth},
                                           FitCase{ksFacing, ksFitWholePage}));

// A preview in a window's layout has its construction size until the window is shown:
// a fit asked before then is made for the size it is shown at, and a fit mode holds.
TEST_F(ViewModesTest, AFitAskedBeforeTheFirstShowUsesTheSizeTheViewIsShownAt)
{
    struct Ask {
        const char* name;
        std::function<void(TKsPreview&)> fit;
        bool holds;  // the fit follows later resizes too
    };
    const std::vector<Ask> asks = {
        {"ZoomToPageWidth", [](TKsPreview& p) { p.ZoomToPageWidth(); }, false},
        {"fitToWidth", [](TKsPreview& p) { p.fitToWidth(); }, false},
        {"SetFitMode", [](TKsPreview& p) { p.SetFitMode(ksFitPageWidth); }, true},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.name);
        input_.reset();
        preview_.reset();
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        preview_ = std::make_unique<TKsPreview>();
        layout->addWidget(preview_.get());
        window->resize(700, 900);
        a.fit(*preview_);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Settle();
        ASSERT_GT(preview_->Width(), 600);
        const auto freeWidth = [&] {
            return preview_->ClientWidth() - (preview_->PagePanel()->Left() + preview_->PagePanel()->Width());
        };
        EXPECT_FALSE(preview_->HorzScrollBar()->IsScrollBarVisible());
        EXPECT_GE(freeWidth(), 0);
        EXPECT_LT(freeWidth(), 12) << "at " << preview_->Zoom();
        const int32_t shown = preview_->Zoom();
        window->resize(500, 900);
        Settle();
        if (a.holds) {
            EXPECT_LT(preview_->Zoom(), shown);
            EXPECT_LT(freeWidth(), 12);
        } else {
            EXPECT_EQ(preview_->Zoom(), shown);
        }
        preview_->setParent(nullptr);  // the fixture destroys it
    }
}

TEST_F(ViewModesTest, EveryZoomSetByHandEndsTheFitMode)
{
    struct Hand {
        const char* name;
        std::function<void(ViewModesTest&)> zoom;
    };
    const std::vector<Hand> hands = {
        {"SetZoom", [](ViewModesTest& t) { t.preview_->SetZoom(60); }},
        {"ZoomOut", [](ViewModesTest& t) { t.preview_->ZoomOut(); }},
        {"a click", [](ViewModesTest& t) { t.input_->Click(t.preview_->viewport(), QPoint(250, 250), Qt::LeftButton); }},
        {"Ctrl + wheel",
         [](ViewModesTest& t) {
             t.input_->Wheel(t.preview_->viewport(), QPoint(250, 250), -120, Qt::ControlModifier);
         }},
        {"the zoom slot", [](ViewModesTest& t) { t.preview_->setZoom(70); }},
    };
    Document(3);
    Show(500, 500, ksContinuous);
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        preview_->SetFitMode(ksFitWholePage);
        ASSERT_EQ(preview_->FitMode(), ksFitWholePage);
        const int32_t fitted = preview_->Zoom();
        h.zoom(*this);
        Settle();
        EXPECT_EQ(preview_->FitMode(), ksFitNone);
        EXPECT_NE(preview_->Zoom(), fitted);
    }
    // A view mode change keeps a fit mode and fits the new view.
    preview_->SetFitMode(ksFitPageWidth);
    const int32_t oneColumn = preview_->Zoom();
    preview_->SetViewMode(ksFacing);
    EXPECT_EQ(preview_->FitMode(), ksFitPageWidth);
    EXPECT_LT(preview_->Zoom(), oneColumn);
}

// ---- during a job ------------------------------------------------------------------------------------

TEST_F(ViewModesTest, DuringAJobTheViewsAndFitsChangeNothingAndTheFitComesAfterIt)
{
    Document(8);
    Show(500, 500, ksContinuous);
    preview_->SetFitMode(ksFitPageWidth);
    const int32_t fitted = preview_->Zoom();
    const int32_t position = preview_->VertScrollBar()->Position();
    bool inside = false;
    QStringList refused;
    int checks = 0;
    preview_->OnPrintProgress = [&](QObject*) {
        if (checks++ > 0) return;
        inside = preview_->PrintingJob();
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { preview_->SetViewMode(ksFacing); }, [&] { preview_->SetFitMode(ksFitWholePage); },
                 [&] { preview_->SetViewMode(ksSinglePage); }}) {
            try {
                call();
            } catch (const EPrinter& e) {
                refused << QString::fromUtf8(e.what());
            }
        }
        // The view scrolled far down and resized: no page change, no zoom.
        preview_->VertScrollBar()->SetPosition(position + 1500);
        preview_->SetBounds(0, 0, 800, 500);
        ProcessEvents();
        input_->Wheel(Box(), QPoint(40, 40), -120);
        ProcessEvents();
    };
    changes_.clear();
    std::vector<int32_t> zooms;
    preview_->OnZoom = [&](QObject*) { zooms.push_back(preview_->Zoom()); };
    const int32_t current = preview_->CurrentPage();
    ReportedErrors reported;
    preview_->Print();
    // Nothing the view did was refused on the way (the scroll tried no page change).
    EXPECT_TRUE(reported.Messages().isEmpty()) << reported.Messages().join('\n').toStdString();
    ASSERT_TRUE(inside);
    EXPECT_EQ(refused.size(), 3);
    for (const QString& m : refused) EXPECT_TRUE(m.contains(QStringLiteral("Printing in progress"))) << m.toStdString();
    EXPECT_EQ(preview_->ViewMode(), ksContinuous);
    EXPECT_EQ(preview_->FitMode(), ksFitPageWidth);
    EXPECT_EQ(preview_->CurrentPage(), current);
    // The only page changes are the job's own restoring ones, if any: never to the page
    // the scroll brought to the centre.
    for (int page : changes_) EXPECT_EQ(page, current);
    // The fit held back by the job is made once it is over, for the new width.
    ASSERT_FALSE(zooms.empty());
    EXPECT_GT(zooms.back(), fitted);
    EXPECT_EQ(preview_->Zoom(), zooms.back());
}

}  // namespace
