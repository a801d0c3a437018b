// The mouse on a shown preview, through real Qt events on its window: the click zoom
// and its shift, the rubber band on the paint box's pixels, the box zoom, panning,
// modified drags, the zero band, a failing zoom, and the wheel.
#include "KsMargins.h"
#include "KsPreview.h"

#include "PreviewWindow.h"
#include "TestSupport.h"
#include "WindowInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QtTest/QTest>

#include <cstdlib>
#include <memory>

using namespace KsPlatform;

namespace {

// The half-open outline of the rectangle between two corners, as the canvas draws it.
bool OnOutline(QPoint a, QPoint b, int x, int y)
{
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    if (x < left || x >= right || y < top || y >= bottom) return false;
    return x == left || x == right - 1 || y == top || y == bottom - 1;
}

// Compares a banded image with the page: every pixel that differs lies on the band's
// outline and is the page's pixel inverted. Returns how many differ.
int CheckBand(const QImage& banded, const QImage& page, QPoint a, QPoint b)
{
    int changed = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb was = page.pixel(x, y) & 0xFFFFFF;
            const QRgb now = banded.pixel(x, y) & 0xFFFFFF;
            if (now == was) continue;
            ++changed;
            EXPECT_TRUE(OnOutline(a, b, x, y)) << "pixel " << x << "," << y << " changed off the outline";
            EXPECT_EQ(now, ~was & 0xFFFFFF) << "pixel " << x << "," << y << " is not inverted";
        }
    return changed;
}

int OutlineLength(QPoint a, QPoint b)
{
    const int w = std::abs(a.x() - b.x()), h = std::abs(a.y() - b.y());
    return 2 * (w + h) - 4;
}

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_ = std::make_unique<RecordingPrinterScope>();
        preview_ = std::make_unique<TKsPreview>();
        TKsPreview& p = *preview_;
        // Something on the page besides the bands, so that the band inverts more than
        // white paper.
        p.CanvasBrush()->SetColor(clNavy);
        p.Rectangle(20, 40, 120, 120, ksMillimeters, false);
        p.CanvasBrush()->SetColor(clYellow);
        p.Ellipse(60, 140, 190, 250, ksMillimeters, true);
        p.OnZoom = [this](QObject* sender) {
            EXPECT_EQ(sender, preview_.get());
            ++zooms_;
            afterLayout_ = QPoint(preview_->HorzScrollBar()->Position(), preview_->VertScrollBar()->Position());
        };
        p.SetBounds(0, 0, 420, 320);
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        p.SetZoom(25);
        // The view of the worked example: a 201 x 284 page box in a 400 x 300 client
        // area, narrowed by the vertical bar that the 324 pixels high panel needs.
        ASSERT_TRUE(SetClientArea(p, 400, 300));
        ASSERT_TRUE(p.VertScrollBar()->IsScrollBarVisible());
        ASSERT_EQ(Box()->Width(), 201);
        ASSERT_EQ(Box()->Height(), 284);
        input_ = std::make_unique<WindowInput>(&p);
        Settle();
        zooms_ = 0;
    }

    void TearDown() override
    {
        input_.reset();
        preview_.reset();
        scope_.reset();
    }

    TPaintBox* Box() const { return preview_->PagePaintBox(); }
    QPoint Positions() const
    {
        return QPoint(preview_->HorzScrollBar()->Position(), preview_->VertScrollBar()->Position());
    }

    // Paints that are due have run; the backing image is the page as painted.
    void Settle() { SettlePaints(Box()); }

    // A view at a zoom and scroll positions, with the OnZoom count back at 0.
    void View(int32_t zoom, QPoint positions = {})
    {
        preview_->SetZoom(zoom);
        preview_->HorzScrollBar()->SetPosition(positions.x());
        preview_->VertScrollBar()->SetPosition(positions.y());
        Settle();
        ASSERT_EQ(Positions(), positions);
        zooms_ = 0;
    }

    // A point or a rectangle of the client area in paint-box coordinates.
    QPoint BoxPointAt(QPoint inClient) const { return Box()->mapFrom(preview_->viewport(), inClient); }
    QRect BoxRectOf(const QRect& inClient) const { return inClient.translated(BoxPointAt({0, 0})); }

    void Drag(QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers keys = {})
    {
        input_->Press(Box(), from, button, keys);
        input_->Move(Box(), to, keys);
        input_->Release(Box(), to, button, keys);
    }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
    std::unique_ptr<WindowInput> input_;
    int zooms_ = 0;
    QPoint afterLayout_;  // the scroll positions when the layout pass ended
};

// ---- click or drag ----------------------------------------------------------------------

struct ThresholdCase {
    const char* name;
    int dx, dy;
    bool drag;
};

const ThresholdCase kThresholdCases[] = {
    {"7 right", 7, 0, false},        {"8 right", 8, 0, true},  {"7 left", -7, 0, false},
    {"8 left", -8, 0, true},         {"7 down", 0, 7, false},  {"8 down", 0, 8, true},
    {"7 up", 0, -7, false},          {"8 up", 0, -8, true},    {"7 on both axes", 7, -7, false},
    {"8 down, 7 across", 7, 8, true}, {"8 across, 7 up", -8, -7, true},
};

TEST_F(MouseTest, EightPixelsOnEitherAxisMakeADragSevenAClick)
{
    const QPoint press(100, 140);
    for (const ThresholdCase& c : kThresholdCases) {
        SCOPED_TRACE(c.name);
        const QPoint to = press + QPoint(c.dx, c.dy);

        // Right button: a click zooms out; a drag pans (this page fits across and
        // scrolls 24 pixels down at most) and its release zooms nothing.
        View(25);
        Drag(press, to, Qt::RightButton);
        EXPECT_EQ(preview_->Zoom(), c.drag ? 25 : 15);
        EXPECT_EQ(zooms_, c.drag ? 0 : 1);

        // Left button: a click zooms in; a drag zooms to its band on release (to
        // MaxZoom for a band this thin).
        View(25);
        Drag(press, to, Qt::LeftButton);
        EXPECT_EQ(preview_->Zoom(), c.drag ? 800 : 35);
        EXPECT_EQ(zooms_, 1);
    }
}

// ---- click zoom --------------------------------------------------------------------------

TEST_F(MouseTest, LeftClickZoomsInOtherButtonsOutAndTheViewShiftsByTheClickOffset)
{
    const struct {
        const char* name;
        Qt::MouseButton button;
        int32_t zoom;
    } cases[] = {
        {"left", Qt::LeftButton, 210},
        {"right", Qt::RightButton, 190},
        {"middle", Qt::MiddleButton, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(200, {300, 400});
        const QPoint click = BoxPointAt({250, 100});
        // Offset from the centre of the view (less both bars now), before the zoom.
        const int dx = click.x() - 300 - preview_->ClientWidth() / 2;
        const int dy = click.y() - 400 - preview_->ClientHeight() / 2;
        input_->Click(Box(), click, c.button);
        EXPECT_EQ(preview_->Zoom(), c.zoom);
        ASSERT_EQ(zooms_, 1);
        // With the default increment of 10, k is 1: the shift is the offset itself,
        // added to what the layout restored.
        EXPECT_EQ(Positions(), afterLayout_ + QPoint(dx, dy));
        EXPECT_NE(dx, 0);
        EXPECT_NE(dy, 0);
    }
}

TEST_F(MouseTest, TheShiftIsScaledByTheWholeHundredsOfTheIncrementPlusOne)
{
    const struct {
        int32_t increment, k;
    } cases[] = {{10, 1}, {99, 1}, {100, 2}, {150, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "increment " << c.increment);
        preview_->SetZoomIncrement(c.increment);
        View(200, {300, 400});
        const QPoint click = BoxPointAt({260, 120});
        const int dx = click.x() - 300 - preview_->ClientWidth() / 2;
        const int dy = click.y() - 400 - preview_->ClientHeight() / 2;
        input_->Click(Box(), click, Qt::LeftButton);
        EXPECT_EQ(preview_->Zoom(), 200 + c.increment);
        EXPECT_EQ(Positions(), afterLayout_ + c.k * QPoint(dx, dy));
    }
}

TEST_F(MouseTest, AtMaxZoomAClickStillLaysOutFiresOnZoomAndShifts)
{
    preview_->SetMaxZoom(200);
    View(200, {300, 400});
    const QPoint click = BoxPointAt({300, 200});
    const int dx = click.x() - 300 - preview_->ClientWidth() / 2;
    const int dy = click.y() - 400 - preview_->ClientHeight() / 2;
    input_->Click(Box(), click, Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 200);
    EXPECT_EQ(zooms_, 1);
    EXPECT_EQ(Positions(), afterLayout_ + QPoint(dx, dy));
}

TEST_F(MouseTest, ADoubleClickIsTwoZoomSteps)
{
    input_->DoubleClick(Box(), {100, 100}, Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 45);
    EXPECT_EQ(zooms_, 2);
}

TEST_F(MouseTest, TheMouseZoomsWhateverAllowMouseZoomSays)
{
    preview_->SetAllowMouseZoom(false);
    input_->Click(Box(), {100, 100}, Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 35);
    View(25);
    Drag({50, 60}, {150, 110}, Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 100);
}

TEST_F(MouseTest, HugeIncrementsSaturateInsteadOfWrapping)
{
    // Zoom + increment and k x dx would overflow 32 bits; the setter clamps to the
    // limits and the bars clamp the positions.
    preview_->SetZoomIncrement(std::numeric_limits<int32_t>::max());
    View(200, {300, 400});
    input_->Click(Box(), BoxPointAt({380, 250}), Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 800);
    preview_->SetZoom(100);
    input_->Click(Box(), BoxPointAt({10, 10}), Qt::RightButton);
    EXPECT_EQ(preview_->Zoom(), 10);
    EXPECT_EQ(Positions(), QPoint(0, 0));
}

// ---- rubber band -------------------------------------------------------------------------

TEST_F(MouseTest, TheBandInvertsOnlyItsDottedOutlineAndEachMoveErasesTheLastOne)
{
    // A band of an earlier drag leaves its corner behind; the first move of the next
    // drag must not erase it again.
    Drag({180, 20}, {150, 60}, Qt::LeftButton);
    View(25);
    const QImage page = Box()->BackingImage().copy();
    const int paints = Box()->PaintCount();
    const uint64_t plays = TMetafile::Playbacks();

    const QPoint a(40, 50), b(120, 150), c(150, 100);
    input_->Press(Box(), a, Qt::LeftButton);
    input_->Move(Box(), b);
    const QImage first = Box()->BackingImage().copy();
    const int changed = CheckBand(first, page, a, b);
    // Dotted: some of the outline's pixels, not all.
    EXPECT_GT(changed, OutlineLength(a, b) / 4);
    EXPECT_LT(changed, OutlineLength(a, b));
    // The window shows it at once, as far as the view shows the page box.
    const QImage window =
        preview_->screen()->grabWindow(preview_->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect visible = QRect(QPoint(0, 0), Box()->size()).intersected(BoxRectOf(preview_->viewport()->rect()));
    ASSERT_GT(visible.height(), 250);
    EXPECT_EQ(window.copy(visible.translated(Box()->mapTo(preview_.get(), QPoint(0, 0)))), first.copy(visible));
    preview_->grab().save(ArtifactPath("mouse_band.png"));

    input_->Move(Box(), c);
    const QImage second = Box()->BackingImage().copy();
    // The first outline is gone: outside the new outline every pixel is the page's.
    EXPECT_GT(CheckBand(second, page, a, c), OutlineLength(a, c) / 4);

    // Neither a paint nor a playback while the band moved.
    EXPECT_EQ(Box()->PaintCount(), paints);
    EXPECT_EQ(TMetafile::Playbacks(), plays);

    input_->Release(Box(), c, Qt::LeftButton);
    Settle();
    EXPECT_GT(Box()->PaintCount(), paints);
    // No trace after the release: what is shown is a fresh paint of the zoomed page.
    const QImage shown = Box()->BackingImage().copy();
    Box()->PaintNow();
    EXPECT_EQ(Box()->BackingImage(), shown);
    preview_->grab().save(ArtifactPath("mouse_after_box_zoom.png"));
}

// ---- box zoom ----------------------------------------------------------------------------

TEST_F(MouseTest, ABoxZoomThatKeepsTheSizeStillRepaintsTheBandAway)
{
    // At MaxZoom the box zoom lays out at the same size again; the band must not stay.
    preview_->SetMaxZoom(100);
    View(100, {200, 300});
    const QImage page = Box()->BackingImage().copy();
    const QRect seen = Box()->BackedRect();
    Drag(BoxPointAt({100, 100}), BoxPointAt({180, 150}), Qt::LeftButton);
    Settle();
    EXPECT_EQ(preview_->Zoom(), 100);
    // The zoom scrolls: where the old and the new view overlap the pixels are the
    // page's, and what is shown is a fresh paint.
    const QRect both = seen & Box()->BackedRect();
    ASSERT_GT(both.width() * both.height(), 100 * 100);
    EXPECT_EQ(Box()->BackingImage().copy(both), page.copy(both));
    const QImage shown = Box()->BackingImage();
    Box()->PaintNow();
    EXPECT_EQ(Box()->BackingImage(), shown);
}

TEST_F(MouseTest, TheWorkedBoxZoomInEitherDirection)
{
    const struct {
        const char* name;
        QPoint from, to;
    } cases[] = {
        {"down and right", {50, 60}, {150, 110}},
        {"up and left", {150, 110}, {50, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(25);
        ASSERT_EQ(preview_->ClientWidth(), 400);
        ASSERT_EQ(preview_->ClientHeight(), 300);
        Drag(c.from, c.to, Qt::LeftButton);
        // The band is wider than high on the page (100 / 201 against 50 / 284): its
        // width fills the 400 pixels of the view, four times 25 %.
        EXPECT_EQ(preview_->Zoom(), 100);
        EXPECT_EQ(zooms_, 1);
        EXPECT_EQ(Box()->Width(), 797);
        EXPECT_EQ(Box()->Height(), 1126);
        // 797 x 0.01 x 24.8756... = 198.26 -> 198 + 16; 1126 x 0.01 x 21.1267... = 237.89 -> 238 + 4.
        EXPECT_EQ(Positions(), QPoint(214, 242));
        EXPECT_EQ(Box()->Cursor(), crDefault);
    }
}

TEST_F(MouseTest, ATallBandFitsItsHeight)
{
    // 30 x 90 on the page box: 90 / 284 > 30 / 201, so 300 / 90 x 25 = 83.3 -> 83.
    Drag({100, 110}, {130, 200}, Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 83);
    // At 83 % the box is 662 x 935: 662 x 0.01 x 49.75... = 329.35 -> 329 + 16;
    // 935 x 0.01 x 38.73... = 362.15 -> 362 + 4.
    EXPECT_EQ(Box()->Width(), 662);
    EXPECT_EQ(Box()->Height(), 935);
    EXPECT_EQ(Positions(), QPoint(345, 366));
}

TEST_F(MouseTest, TheBoxZoomRoundsHalvesToEven)
{
    const struct {
        const char* name;
        QPoint from, to;
        int32_t zoom;
    } cases[] = {
        {"300 / 120 x 25 = 62.5", {50, 50}, {60, 170}, 62},
        {"400 / 160 x 25 = 62.5", {20, 100}, {180, 110}, 62},
        {"300 / 200 x 25 = 37.5", {50, 40}, {60, 240}, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(25);
        Drag(c.from, c.to, Qt::LeftButton);
        EXPECT_EQ(preview_->Zoom(), c.zoom);
    }
}

// ---- panning and modified drags --------------------------------------------------------------

TEST_F(MouseTest, ARightDragPansThePageWithThePointerUnderAHandCursor)
{
    View(200, {300, 400});
    const QPoint start = input_->InWindow(Box(), BoxPointAt({200, 150}));
    input_->PressAt(start, Qt::RightButton);
    // The pointer moves on the window; the page follows it.
    const QPoint moves[] = {{20, 10}, {30, 25}, {-40, -30}, {-41, -30}};
    for (const QPoint& m : moves) {
        SCOPED_TRACE(testing::Message() << "moved by " << m.x() << "," << m.y());
        input_->MoveAt(start + m);
        EXPECT_EQ(Positions(), QPoint(300, 400) - m);
        EXPECT_EQ(Box()->Cursor(), crHandPoint);
        EXPECT_EQ(Box()->cursor().shape(), Qt::PointingHandCursor);
    }
    input_->ReleaseAt(start + moves[3], Qt::RightButton);
    EXPECT_EQ(Box()->Cursor(), crDefault);
    EXPECT_EQ(Box()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(preview_->Zoom(), 200);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(Positions(), QPoint(341, 430));
}

TEST_F(MouseTest, APageThatFitsTheViewDoesNotMoveAndItsPanDoesNotZoom)
{
    View(10);  // 122 x 155: fits both ways
    ASSERT_FALSE(preview_->HorzScrollBar()->IsScrollBarVisible());
    ASSERT_FALSE(preview_->VertScrollBar()->IsScrollBarVisible());
    input_->Press(Box(), {60, 60}, Qt::RightButton);
    input_->Move(Box(), {90, 100});
    EXPECT_EQ(Box()->Cursor(), crHandPoint);
    EXPECT_EQ(Positions(), QPoint(0, 0));
    input_->Release(Box(), {90, 100}, Qt::RightButton);
    EXPECT_EQ(preview_->Zoom(), 10);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(Box()->Cursor(), crDefault);
}

TEST_F(MouseTest, ACtrlRightDragNeitherPansNorDrawsNorZooms)
{
    View(200, {300, 400});
    const QImage page = Box()->BackingImage().copy();
    const QPoint from = BoxPointAt({200, 150});
    input_->Press(Box(), from, Qt::RightButton, Qt::ControlModifier);
    input_->Move(Box(), from + QPoint(30, 20), Qt::ControlModifier);
    EXPECT_EQ(Positions(), QPoint(300, 400));
    EXPECT_EQ(Box()->Cursor(), crDefault);
    EXPECT_EQ(Box()->BackingImage(), page);
    input_->Release(Box(), from + QPoint(30, 20), Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(preview_->Zoom(), 200);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(Positions(), QPoint(300, 400));
}

TEST_F(MouseTest, AShiftLeftDragDrawsNoBandAndZoomsToTheStaleCorner)
{
    Drag({20, 20}, {130, 200}, Qt::LeftButton);  // leaves the band corner at (130, 200)
    View(25);
    const QImage page = Box()->BackingImage().copy();
    const int paints = Box()->PaintCount();
    input_->Press(Box(), {100, 110}, Qt::LeftButton, Qt::ShiftModifier);
    input_->Move(Box(), {30, 40}, Qt::ShiftModifier);
    input_->Move(Box(), {20, 30}, Qt::ShiftModifier);
    EXPECT_EQ(Box()->BackingImage(), page);
    EXPECT_EQ(Box()->PaintCount(), paints);
    input_->Release(Box(), {20, 30}, Qt::LeftButton, Qt::ShiftModifier);
    // The box between the press point (100, 110) and the old corner (130, 200): the
    // tall band of ATallBandFitsItsHeight.
    EXPECT_EQ(preview_->Zoom(), 83);
    EXPECT_EQ(Positions(), QPoint(345, 366));
}

// ---- the zero band and failures -------------------------------------------------------------

TEST_F(MouseTest, AReleaseOnAZeroBandIsIgnored)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        QPoint press, away;
    } cases[] = {
        // No band drawn, and with no band drawn before the corner is (0, 0).
        {"shift drag from the stale corner", Qt::ShiftModifier, {0, 0}, {30, 30}},
        // Away and back: the last band is the press point itself.
        {"dragged back to the press point", {}, {60, 80}, {90, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(25, {0, 12});
        const QImage page = Box()->BackingImage().copy();
        ReportedErrors errors;
        input_->Press(Box(), c.press, Qt::LeftButton, c.keys);
        input_->Move(Box(), c.away, c.keys);
        input_->Move(Box(), c.press, c.keys);
        input_->Release(Box(), c.press, Qt::LeftButton, c.keys);
        Settle();
        EXPECT_EQ(preview_->Zoom(), 25);
        EXPECT_EQ(zooms_, 0);
        EXPECT_EQ(Positions(), QPoint(0, 12));
        EXPECT_EQ(Box()->Cursor(), crDefault);
        EXPECT_TRUE(errors.Messages().isEmpty()) << errors.Messages().join("\n").toStdString();
        EXPECT_EQ(Box()->BackingImage(), page);
    }
}

TEST_F(MouseTest, AFailingZoomIsReportedAndLeavesTheView)
{
    // Without the margin outline a paint asks the printer nothing, so only the zooms
    // fail.
    preview_->Margins()->SetShowMargins(false);
    View(200, {300, 400});
    const QImage page = Box()->BackingImage().copy();
    scope_->Device()->FailQueries = true;
    {
        ReportedErrors errors;
        input_->Click(Box(), BoxPointAt({250, 100}), Qt::LeftButton);
        EXPECT_EQ(errors.Messages().size(), 1) << errors.Messages().join("\n").toStdString();
        Drag(BoxPointAt({100, 100}), BoxPointAt({200, 160}), Qt::LeftButton);
        Settle();
        EXPECT_EQ(errors.Messages().size(), 2) << errors.Messages().join("\n").toStdString();
        EXPECT_TRUE(errors.Messages().value(1).contains("does not answer"));
    }
    scope_->Device()->FailQueries = false;
    EXPECT_EQ(preview_->Zoom(), 200);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(Positions(), QPoint(300, 400));
    EXPECT_TRUE(preview_->PagePanel()->IsVisible());
    EXPECT_EQ(Box()->Cursor(), crDefault);
    // The band of the failed box zoom was painted away.
    EXPECT_EQ(Box()->BackingImage(), page);
    // The state was reset: the next press is a click again.
    input_->Click(Box(), BoxPointAt({250, 100}), Qt::LeftButton);
    EXPECT_EQ(preview_->Zoom(), 210);
}

// ---- wheel -------------------------------------------------------------------------------------

TEST_F(MouseTest, CtrlWheelZoomsAroundThePointUnderThePointer)
{
    const struct {
        const char* name;
        QPoint inClient;
        int delta;
        int32_t zoom;
    } cases[] = {
        {"in, near the top left", {40, 30}, 120, 110},
        {"in, near the bottom right", {370, 280}, 120, 110},
        {"out, centre", {200, 150}, -120, 90},
        {"two notches in", {120, 200}, 240, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View(100, {200, 300});
        const QPoint inWindow = input_->InWindow(preview_->viewport(), c.inClient);
        const QPoint before = Box()->mapFrom(preview_.get(), inWindow);
        const double shareX = double(before.x()) / (Box()->Width() - preview_->ShadowWidth());
        const double shareY = double(before.y()) / (Box()->Height() - preview_->ShadowWidth());
        input_->Wheel(preview_->viewport(), c.inClient, c.delta, Qt::ControlModifier);
        EXPECT_EQ(preview_->Zoom(), c.zoom);
        EXPECT_EQ(zooms_, 1);
        // The same share of the page is under the pointer, within a pixel.
        const QPoint after = Box()->mapFrom(preview_.get(), inWindow);
        EXPECT_NEAR(after.x(), shareX * (Box()->Width() - preview_->ShadowWidth()), 1.0);
        EXPECT_NEAR(after.y(), shareY * (Box()->Height() - preview_->ShadowWidth()), 1.0);
    }
}

TEST_F(MouseTest, PartsOfANotchAddUpAndAPlainWheelScrolls)
{
    View(100, {200, 300});
    input_->Wheel(Box(), BoxPointAt({200, 150}), 60, Qt::ControlModifier);
    EXPECT_EQ(zooms_, 0);
    input_->Wheel(Box(), BoxPointAt({200, 150}), 60, Qt::ControlModifier);
    EXPECT_EQ(zooms_, 1);
    EXPECT_EQ(preview_->Zoom(), 110);

    // Without Ctrl the scroll box scrolls: lines of the bar's increment per notch.
    View(100, {200, 300});
    input_->Wheel(Box(), BoxPointAt({200, 150}), -120);
    EXPECT_EQ(preview_->Zoom(), 100);
    EXPECT_EQ(zooms_, 0);
    EXPECT_EQ(Positions(), QPoint(200, 300 + QApplication::wheelScrollLines() * preview_->VertScrollBar()->Increment()));
}

}  // namespace
