// Scroll box, panel and paint box on Qt widgets; message boxes, file filters and
// opening an address.

#include "base/SysUtils.h"
#include "controls/Dialogs.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/ScrollBox.h"
#include "controls/ScrollBoxBar.h"
#include "ModalAnswers.h"
#include "PreviewWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {


// ---- scroll box geometry ------------------------------------------------------------

class ScrollBoxTest : public ::testing::Test {
protected:
    // Shows the box and measures its client area with no bars, which the tests use as the base for
    // sizes at the edge of fitting.
    void SetUp() override
    {
        box.SetBounds(0, 0, 300, 200);
        panel = new TPanel(&box);
        panel->SetBounds(0, 0, 50, 50);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // A hidden panel adds nothing to the ranges, so neither bar shows while the full client
        // size is read.
        panel->Hide();
        full = QSize(box.ClientWidth(), box.ClientHeight());
        panel->Show();
    }

    // What must hold after every change: the client size is the viewport Qt lays
    // out, a bar shows exactly where the range exceeds the client size, positions lie
    // in 0 .. range - client, and the panel sits at its bounds less the positions.
    void ExpectConsistent(const char* step)
    {
        SCOPED_TRACE(step);
        // Lets Qt finish its own layout before the box's figures are compared with the viewport
        // and the real scroll bars.
        ProcessEvents();
        TControlScrollBar* h = box.HorzScrollBar();
        TControlScrollBar* v = box.VertScrollBar();
        EXPECT_EQ(box.ClientWidth(), box.viewport()->width());
        EXPECT_EQ(box.ClientHeight(), box.viewport()->height());
        EXPECT_EQ(h->IsScrollBarVisible(), h->Range() > box.ClientWidth());
        EXPECT_EQ(v->IsScrollBarVisible(), v->Range() > box.ClientHeight());
        EXPECT_EQ(box.horizontalScrollBar()->isVisible(), h->IsScrollBarVisible());
        EXPECT_EQ(box.verticalScrollBar()->isVisible(), v->IsScrollBarVisible());
        EXPECT_GE(h->Position(), 0);
        EXPECT_GE(v->Position(), 0);
        // The range may be smaller than the client size. The limit is then 0 and not a negative
        // number, so the position must be exactly 0.
        EXPECT_LE(h->Position(), std::max(0, h->Range() - box.ClientWidth()));
        EXPECT_LE(v->Position(), std::max(0, v->Range() - box.ClientHeight()));
        // A hidden panel is left out of this check, as its widget geometry is not required to
        // follow the bounds until it shows again.
        if (panel->IsVisible()) {
            EXPECT_EQ(panel->geometry(), QRect(panel->Left() - h->Position(), panel->Top() - v->Position(),
                                               panel->Width(), panel->Height()));
        }
    }

    // The size hint gives the bar's thickness even while the bar is hidden, when its actual size
    // says nothing reliable.
    int VertBarExtent() const { return box.verticalScrollBar()->sizeHint().width(); }
    int HorzBarExtent() const { return box.horizontalScrollBar()->sizeHint().height(); }

    TScrollBox box;
    TPanel* panel = nullptr;
    QSize full;  // client size without bars
};

TEST_F(ScrollBoxTest, RangeIsTheFarEdgeAndBarsShowOnlyWhereTheContentDoesNotFit)
{
    // The table works with margins of a few pixels. Its W - 2 row, for instance, forces the second
    // bar only if a bar is thicker than 2 pixels.
    ASSERT_GT(VertBarExtent(), 4);
    ASSERT_GT(HorzBarExtent(), 4);
    // Taken from the live box, so the rows stay on the edge whatever frame and bar widths the
    // style uses.
    const int W = full.width(), H = full.height();
    struct Case {
        const char* name;
        int left, top, width, height;
        // Two examples: left 10 and width W - 5 give a range of W + 5, so a horizontal bar shows.
        // Top 30 and height H - 20 give H + 10, so a vertical one does. Position counts as much as
        // size.
        bool horz, vert;
    } cases[] = {
        {"fits", 0, 0, 100, 100, false, false},
        {"exactly the client size", 0, 0, W, H, false, false},
        {"one pixel wider", 0, 0, W + 1, H - HorzBarExtent(), true, false},
        {"wider by its left edge", 10, 0, W - 5, 50, true, false},
        {"taller", 0, 0, 100, H + 40, false, true},
        {"taller by its top edge", 0, 30, 100, H - 20, false, true},
        // Fits across without a vertical bar, not beside one.
        {"vertical bar forces horizontal", 0, 0, W - 2, H + 40, true, true},
        // Fits down without a horizontal bar, not above one.
        {"horizontal bar forces vertical", 0, 0, W + 40, H - 2, true, true},
        {"fits beside both", 0, 0, W - VertBarExtent(), H - HorzBarExtent(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SetBounds(c.left, c.top, c.width, c.height);
        // Read straight after SetBounds, with no events processed in between: the ranges, the bars
        // and the client size must be right at once. ExpectConsistent then runs the event loop and
        // checks Qt's own state.
        EXPECT_EQ(box.HorzScrollBar()->Range(), c.left + c.width);
        EXPECT_EQ(box.VertScrollBar()->Range(), c.top + c.height);
        EXPECT_EQ(box.HorzScrollBar()->IsScrollBarVisible(), c.horz);
        EXPECT_EQ(box.VertScrollBar()->IsScrollBarVisible(), c.vert);
        // A vertical bar takes from the width and a horizontal bar from the height, hence the
        // crossed flags here and in the next check.
        EXPECT_EQ(box.ClientWidth(), W - (c.vert ? VertBarExtent() : 0));
        EXPECT_EQ(box.ClientHeight(), H - (c.horz ? HorzBarExtent() : 0));
        ExpectConsistent(c.name);
    }
}

// Hiding the panel must reset ranges and positions to 0 and give the client area back in full,
// while bounds set during that time wait for the next Show.
TEST_F(ScrollBoxTest, HiddenContentHasNoRangeAndTheClientAreaHasNoBars)
{
    panel->SetBounds(20, 10, 900, 700);
    // The range is 20 + 900 = 920 across, so 400 lies well inside what a box about 300 wide can
    // scroll and must be kept unclamped.
    box.HorzScrollBar()->SetPosition(400);
    box.VertScrollBar()->SetPosition(300);
    EXPECT_EQ(box.HorzScrollBar()->Position(), 400);
    ExpectConsistent("large");

    panel->Hide();
    EXPECT_EQ(box.HorzScrollBar()->Range(), 0);
    EXPECT_EQ(box.VertScrollBar()->Range(), 0);
    EXPECT_EQ(box.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(box.VertScrollBar()->Position(), 0);
    EXPECT_FALSE(box.HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box.VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(QSize(box.ClientWidth(), box.ClientHeight()), full);
    // The bounds set while hidden count once the panel shows again.
    panel->SetBounds(5, 5, 1000, 100);
    // New bounds on a hidden panel do not reach the range; it stays 0 until Show.
    EXPECT_EQ(box.HorzScrollBar()->Range(), 0);
    ExpectConsistent("hidden");

    panel->Show();
    // Left 5 plus width 1000 gives 1005, and top 5 plus height 100 gives 105, so the ranges come
    // from the bounds set while hidden and not from the earlier 900 x 700.
    EXPECT_EQ(box.HorzScrollBar()->Range(), 1005);
    EXPECT_EQ(box.VertScrollBar()->Range(), 105);
    ExpectConsistent("shown");
}

TEST_F(ScrollBoxTest, PositionsClampIntoRangeLessClientSize)
{
    // With a 1000 x 800 panel in a 300 x 200 box, the far positions are the range less the client
    // size that remains beside the bars.
    panel->SetBounds(0, 0, 1000, 800);
    TControlScrollBar* h = box.HorzScrollBar();
    TControlScrollBar* v = box.VertScrollBar();
    h->SetPosition(5000);
    v->SetPosition(5000);
    EXPECT_EQ(h->Position(), 1000 - box.ClientWidth());
    EXPECT_EQ(v->Position(), 800 - box.ClientHeight());
    ExpectConsistent("far end");
    // The lower end clamps as well: a negative position becomes 0.
    h->SetPosition(-7);
    EXPECT_EQ(h->Position(), 0);

    // A larger box or smaller content pulls the position back into the range.
    h->SetPosition(600);
    v->SetPosition(600);
    // In a 300 pixel box 600 is valid. At 700 wide about 300 pixels of travel remain, so the
    // position has to come down without anyone setting it.
    box.SetWidth(700);
    EXPECT_EQ(h->Position(), 1000 - box.ClientWidth());
    ExpectConsistent("wider box");
    // Here the content shrinks and the box stays: the range drops to 500, which also leaves less
    // than 600 to scroll.
    panel->SetHeight(500);
    EXPECT_EQ(v->Position(), 500 - box.ClientHeight());
    ExpectConsistent("lower panel");
    // Now the content fits across, so nothing is left to scroll: the position returns to 0 and the
    // bar goes.
    panel->SetWidth(100);
    EXPECT_EQ(h->Position(), 0);
    EXPECT_FALSE(h->IsScrollBarVisible());
    ExpectConsistent("narrow panel");
}

// Sets the two bars to opposite values and then swaps them, so a flag shared between the axes
// would be caught.
TEST_F(ScrollBoxTest, TrackingIsTheScrollBarsOwn)
{
    box.VertScrollBar()->SetTracking(true);
    EXPECT_TRUE(box.verticalScrollBar()->hasTracking());
    // A plain QScrollBar tracks by default, so this also pins that the box's bars start with
    // tracking off.
    EXPECT_FALSE(box.horizontalScrollBar()->hasTracking());
    box.HorzScrollBar()->SetTracking(true);
    box.VertScrollBar()->SetTracking(false);
    EXPECT_TRUE(box.HorzScrollBar()->Tracking());
    EXPECT_FALSE(box.VertScrollBar()->Tracking());
}

TEST(ScrollBoxUnshown, KnowsItsClientAreaBeforeItIsShown)
{
    // A layout may run before the control is ever shown (reading a form does).
    TScrollBox box;
    // Nothing is shown yet, so the client size has to be worked out by the box itself; Qt has not
    // laid out the viewport.
    box.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&box);
    panel->SetBounds(0, 0, 100, 100);
    // Measured while the 100 x 100 panel fits, so it is the width without a vertical bar.
    const int fullWidth = box.ClientWidth();
    panel->SetBounds(0, 0, 100, 400);
    EXPECT_TRUE(box.VertScrollBar()->IsScrollBarVisible());
    EXPECT_LT(box.ClientWidth(), fullWidth);
    box.VertScrollBar()->SetPosition(50);
    EXPECT_EQ(box.VertScrollBar()->Position(), 50);
    // Scrolling moves the panel's widget even before the first show: top 0 less position 50 gives
    // -50.
    EXPECT_EQ(panel->geometry().top(), -50);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ProcessEvents();
    // Once shown, Qt's real layout must confirm what the box had worked out beforehand, and the
    // position set earlier must survive.
    EXPECT_EQ(box.ClientWidth(), box.viewport()->width());
    EXPECT_EQ(box.ClientHeight(), box.viewport()->height());
    EXPECT_EQ(box.VertScrollBar()->Position(), 50);
}

// ---- scroll bars that keep the style's drawing ---------------------------------------

// After each change of what a bar shows, the box's bar paints what a plain QScrollBar
// in the same state paints, pixel for pixel, the first time (drawn by the style) and
// the second (copied from what it kept); the second paint does not draw again.
TEST(ScrollBoxBar, PaintsAsAPlainBarAfterEveryChange)
{
    TScrollBox box;
    // The box attaches a picture to both of its own bars. The rest of the test uses a standalone
    // bar, so this is what ties the result to the real box.
    ASSERT_NE(TScrollBarPicture::Of(box.horizontalScrollBar()), nullptr);
    ASSERT_NE(TScrollBarPicture::Of(box.verticalScrollBar()), nullptr);
    // A bar watched as the box's are, on its own beside a plain one, so that both sit
    // on the same background.
    auto keepOurs = std::make_unique<QScrollBar>(Qt::Vertical);
    QScrollBar* ours = keepOurs.get();
    // StyleDraws() on this object counts how often the style really drew, which is how the test
    // tells a fresh drawing from a copied one.
    const TScrollBarPicture* picture = new TScrollBarPicture(ours);
    QScrollBar plain(Qt::Vertical);
    // Applies one change to both bars, so that they cannot drift apart over the run of cases.
    const auto both = [&](const std::function<void(QScrollBar&)>& change) {
        change(*ours);
        change(plain);
    };
    both([](QScrollBar& b) {
        b.resize(16, 600);
        b.setRange(0, 400);
        b.setPageStep(600);
        b.setValue(0);
    });
    struct Case {
        const char* name;
        // The cases build on each other, since neither bar is reset between them. Order matters:
        // the property case has an effect only because the style sheet that reads it was set just
        // before.
        std::function<void(QScrollBar&)> change;
    } cases[] = {
        {"first paint", [](QScrollBar&) {}},
        {"value", [](QScrollBar& b) { b.setValue(150); }},
        {"range", [](QScrollBar& b) { b.setRange(0, 4000); }},
        {"page step", [](QScrollBar& b) { b.setPageStep(60); }},
        {"value at the end", [](QScrollBar& b) { b.setValue(b.maximum()); }},
        {"size", [](QScrollBar& b) { b.resize(16, 300); }},
        {"disabled", [](QScrollBar& b) { b.setEnabled(false); }},
        {"enabled", [](QScrollBar& b) { b.setEnabled(true); }},
        {"palette", [](QScrollBar& b) {
             // Starts from the bar's current palette, so just the two colours named here differ.
             QPalette p = b.palette();
             p.setColor(QPalette::Button, QColor(200, 40, 40));
             p.setColor(QPalette::Window, QColor(20, 90, 200));
             b.setPalette(p);
         }},
        {"inverted", [](QScrollBar& b) { b.setInvertedAppearance(true); }},
        {"right to left", [](QScrollBar& b) { b.setLayoutDirection(Qt::RightToLeft); }},
        {"style sheet", [](QScrollBar& b) {
             // The last rule matches nothing yet, as the tone property is unset. It becomes active
             // in the next case.
             b.setStyleSheet(QStringLiteral("QScrollBar { background: rgb(40, 160, 60); }"
                                            "QScrollBar::handle { background: rgb(90, 90, 90); min-height: 20px; }"
                                            "QScrollBar[tone=\"red\"]::handle { background: rgb(200, 0, 0); }"));
         }},
        {"property the style sheet reads", [](QScrollBar& b) {
             b.setProperty("tone", QStringLiteral("red"));
             // Qt does not evaluate style sheet selectors again when a dynamic property changes;
             // unpolish and polish force it. Without them the plain bar would keep its grey handle
             // and the case would prove nothing.
             b.style()->unpolish(&b);
             b.style()->polish(&b);
         }},
        {"horizontal", [](QScrollBar& b) {
             b.setOrientation(Qt::Horizontal);
             // The size is turned along with the orientation, so the bar is again long in the
             // direction it scrolls.
             b.resize(300, 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        both(c.change);
        const QImage expected = plain.grab().toImage();
        // Counted just before the first grab, so draws from earlier cases do not matter. The count
        // must rise by exactly one here: no rise would mean a stale picture, more than one a
        // wasted drawing.
        const int drawsBefore = picture->StyleDraws();
        EXPECT_EQ(ours->grab().toImage(), expected);
        EXPECT_EQ(picture->StyleDraws(), drawsBefore + 1);
        // Nothing changed since the last grab, so the same pixels must come back while the draw
        // count stays where it was.
        EXPECT_EQ(ours->grab().toImage(), expected);
        EXPECT_EQ(picture->StyleDraws(), drawsBefore + 1);
    }
}

// ---- panel ---------------------------------------------------------------------------

TEST(Panel, BorderInsetsAPaintBoxAlignedToTheClientArea)
{
    // Also while the panel is hidden and the box was never shown: the zoom layout
    // resizes a hidden panel and reads the paint box at once.
    TScrollBox box;
    // The box is not shown in this test, so no layout pass by Qt can correct the geometry later.
    box.SetBounds(0, 0, 400, 300);
    auto* panel = new TPanel(&box);
    auto* paintBox = new TPaintBox(panel);
    paintBox->SetAlign(alClient);
    struct Step {
        int width, height, border;
        // The inner size is the panel's less the border on both sides: 250 - 40 = 210 and 338 - 40
        // = 298. At 30 x 50 the width would be -10 and becomes 0, while the height is still 10.
        QRect expected;
    } steps[] = {
        {250, 338, 20, QRect(20, 20, 210, 298)},
        {241, 324, 20, QRect(20, 20, 201, 284)},
        {241, 324, 0, QRect(0, 0, 241, 324)},
        {30, 50, 20, QRect(20, 20, 0, 10)},  // never negative
        {10, 10, 20, QRect(20, 20, 0, 0)},
    };
    for (const Step& s : steps) {
        // Height, width and border change one after another while the panel is hidden; the result
        // must not depend on the states in between.
        panel->Hide();
        panel->SetHeight(s.height);
        panel->SetWidth(s.width);
        panel->SetBorderWidth(s.border);
        panel->Show();
        // No events run between Show and this line, so the alignment has to be applied directly
        // and not by a posted layout.
        EXPECT_EQ(paintBox->geometry(), s.expected) << s.width << "x" << s.height << " border " << s.border;
        EXPECT_EQ(paintBox->Width(), s.expected.width());
        EXPECT_EQ(paintBox->Height(), s.expected.height());
    }
}

// Under a dark desktop (white window text): a caption in the palette's text colour on a
// panel of a fixed light colour is drawn as on the classic desktop (black); on a panel
// in a system colour, and in a plain colour of the font's own, it is what it says.
TEST(Panel, ACaptionStaysReadableOnAFixedColourUnderADarkPalette)
{
    // Starts from the application's palette and changes three roles, so the rest of the desktop
    // look stays as it was.
    QPalette dark = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::WindowText, Qt::white);
        dark.setColor(group, QPalette::Button, QColor(53, 53, 53));
        dark.setColor(group, QPalette::Window, QColor(53, 53, 53));
    }
    const QPalette saved = QApplication::palette();
    // This palette applies to the whole application. The checks in the loop are EXPECT and not
    // ASSERT, so a failing case still reaches the line at the end that restores the old one.
    QApplication::setPalette(dark);
    struct Case {
        const char* name;
        TColor panel;
        // True leaves the panel's font untouched, so its colour is inherited. False gives the
        // panel a font of its own, and the same clWindowText has to come out the same way on both
        // paths.
        bool parentFont;
        TColor font;
        QRgb ink;  // the caption's colour
    } cases[] = {
        {"inherited text on white", clWhite, true, clWindowText, qRgb(0, 0, 0)},
        {"window text on white", clWhite, false, clWindowText, qRgb(0, 0, 0)},
        {"inherited text on the button face", clBtnFace, true, clWindowText, qRgb(255, 255, 255)},
        {"window text on the button face", clBtnFace, false, clWindowText, qRgb(255, 255, 255)},
        {"a plain colour of its own", clWhite, false, clRed, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPanel panel;
        panel.SetBounds(0, 0, 120, 40);
        panel.SetColor(c.panel);
        if (!c.parentFont) {
            panel.Font()->SetSize(20);
            panel.Font()->SetColor(c.font);
        }
        panel.SetCaption(QStringLiteral("WWWW"));
        // In RGB32 the alpha reads as opaque, so a pixel can be compared directly with a qRgb
        // value.
        const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counts exact matches only. Smoothed glyph edges blend with the background and are not
        // counted, so the caption uses wide letters and the test asks for just a few solid pixels.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) == c.ink;
        EXPECT_GT(ink, 10);
    }
    QApplication::setPalette(saved);
}

TEST(Panel, ScaleSizeRoundsHalvesAwayFromZeroAndKeepsThePosition)
{
    // The new size is size * m / d, with halves rounded up. 250 * 25 / 100 = 62.5 becomes 63 and
    // 338 * 25 / 100 = 84.5 becomes 85, where rounding halves to even would give 62 and 84.
    struct Case {
        int width, height, m, d, width2, height2;
    } cases[] = {
        {4960, 7016, 25, 100, 1240, 1754},
        {250, 338, 25, 100, 63, 85},  // 62.5 and 84.5 go up
        {3, 5, 1, 2, 2, 3},
        {7, 9, 100, 100, 7, 9},
        {200, 100, 3, 1, 600, 300},
    };
    for (const Case& c : cases) {
        TPanel panel;
        panel.SetBounds(12, 34, c.width, c.height);
        // Scales width and height only. The panel starts at (12, 34) so that a scaled position
        // would be noticed.
        panel.ScaleSize(c.m, c.d);
        EXPECT_EQ(panel.Width(), c.width2) << c.width << "*" << c.m << "/" << c.d;
        EXPECT_EQ(panel.Height(), c.height2);
        EXPECT_EQ(panel.Left(), 12);
        EXPECT_EQ(panel.Top(), 34);
    }
    TPanel panel;
    // A zero divisor raises an exception of its own type before any size can come from it.
    EXPECT_THROW(panel.ScaleSize(1, 0), EZeroDivide);
}

TEST(Panel, CursorsMapToQtShapes)
{
    TPanel panel;
    // Declared after the panel, so it is destroyed first and leaves the panel's children before
    // the panel goes.
    TPaintBox paintBox(&panel);
    paintBox.SetCursor(crHandPoint);
    EXPECT_EQ(paintBox.cursor().shape(), Qt::PointingHandCursor);
    // Going back to the default must replace the hand shape set just before, not leave it in
    // place.
    paintBox.SetCursor(crDefault);
    EXPECT_EQ(paintBox.cursor().shape(), Qt::ArrowCursor);
    panel.SetCursor(crHandPoint);
    EXPECT_EQ(panel.Cursor(), crHandPoint);
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
}

// ---- paint box ----------------------------------------------------------------------------

class PaintBoxTest : public ::testing::Test {
protected:
    // Builds a small page view: a coloured box, a panel with a border in the box's colour, and a
    // paint box that draws a sheet with a shadow. It returns after the first paint is done, so
    // tests can take counts from a settled state.
    void SetUp() override
    {
        box.SetBounds(0, 0, 400, 300);
        box.SetColor(RGB(0x40, 0x80, 0xC0));
        panel = new TPanel(&box);
        panel->SetParentColor(true);
        // With its 20 pixel border the panel leaves the paint box 210 x 160, and at this place it
        // fits into the box without scroll bars.
        panel->SetBounds(30, 20, 250, 200);
        panel->SetBorderWidth(20);
        paintBox = new TPaintBox(panel);
        paintBox->SetAlign(alClient);
        paintBox->OnPaint = [this](QObject*) {
            TCanvas* c = paintBox->Canvas();
            // The handler sets the pen's colour, style and mode itself, because a test may have
            // left the pen dotted after drawing a band.
            c->Pen()->SetColor(clBlack);
            c->Pen()->SetStyle(psSolid);
            c->Pen()->SetMode(pmCopy);
            c->Brush()->SetColor(clWhite);
            // The sheet stops 5 pixels short of the right and bottom edges, which makes room for
            // the shadow.
            c->Rectangle(0, 0, paintBox->Width() - 5, paintBox->Height() - 5);
            c->Brush()->SetColor(RGB(0xE0, 0x30, 0x30));
            c->Ellipse(20, 20, 120, 90);
            c->Brush()->SetColor(clBlack);
            c->Pen()->SetColor(clBlack);
            // The shadow starts 5 pixels down, and its other strip 5 pixels in. The top right and
            // bottom left corners are therefore never drawn, and a test uses one of them to see
            // the background.
            c->Rectangle(paintBox->Width() - 5, 5, paintBox->Width(), paintBox->Height());
            c->Rectangle(5, paintBox->Height() - 5, paintBox->Width(), paintBox->Height());
        };
        countPaintEvents = std::make_unique<PaintEventCounter>();
        // Counts the widget's paint events, which differ from PaintCount(): a repaint that merely
        // shows the backing image raises this count and does not run OnPaint. Installed before the
        // box is shown, so the first event is counted as well.
        paintBox->installEventFilter(countPaintEvents.get());
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(WaitUntil([&] { return paintBox->PaintCount() > 0; }));
        ProcessEvents();
    }

    struct PaintEventCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++count;
            // Returning false lets the event go on to the paint box; true would swallow the
            // painting.
            return false;
        }
    };

    // What the window shows of the paint box (the offscreen platform grabs the
    // window's flushed pixels).
    QImage OnScreen() const
    {
        const QPoint at = paintBox->mapTo(&box, QPoint(0, 0));
        // Reads the pixels the window currently shows. QWidget::grab() would render the widgets
        // afresh and so could hide a missing repaint.
        const QPixmap window = box.screen()->grabWindow(box.winId());
        // Converted to the backing image's format and cut to the paint box, so it can be compared
        // with that image directly.
        return window.toImage().convertToFormat(QImage::Format_RGB32).copy(QRect(at, paintBox->size()));
    }

    // Draws a rubber band as a dotted outline that inverts what lies under it. A second call with
    // the same corners inverts the same pixels back.
    void DrawBand(int x1, int y1, int x2, int y2)
    {
        TCanvas* c = paintBox->Canvas();
        // Without the clear brush, the rectangle would also paint its inside.
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetStyle(psDot);
        // The mode is saved and put back, as a pen left on pmNot would invert whatever is drawn
        // next. Pen style and brush stay changed.
        const TPenMode mode = c->Pen()->Mode();
        c->Pen()->SetMode(pmNot);
        c->Rectangle(x1, y1, x2, y2);
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetMode(mode);
    }

    TScrollBox box;
    TPanel* panel = nullptr;
    TPaintBox* paintBox = nullptr;
    std::unique_ptr<PaintEventCounter> countPaintEvents;
};

TEST_F(PaintBoxTest, PaintDrawsIntoTheBackingImageTheWidgetShows)
{
    const QImage& image = paintBox->BackingImage();
    // 250 x 200 less the 20 pixel border on both sides gives 210 x 160.
    ASSERT_EQ(image.size(), QSize(210, 160));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // The mask drops the unused top byte, so that only red, green and blue are compared.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u);                     // border
    EXPECT_EQ(image.pixel(150, 120) & 0xFFFFFF, 0xFFFFFFu);                 // sheet
    EXPECT_EQ(image.pixel(70, 55) & 0xFFFFFF, 0xE03030u);                   // ellipse
    // The sheet ends at x = 205 and the shadow begins at y = 5, so the pixel at (207, 2) lies in a
    // corner that neither covers and must show the box's colour.
    const QRgb boxColour = ToQColor(box.Color()).rgb() & 0xFFFFFF;
    EXPECT_EQ(image.pixel(207, 2) & 0xFFFFFF, boxColour);  // not drawn: the parent shows
    const QImage shown = paintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The widget must show the backing image unchanged, pixel for pixel, with no drawing of its
    // own on top.
    EXPECT_EQ(shown, image);

    // The panel's border is the box's colour (ParentColor); the whole picture is
    // left for a person to look at.
    const QImage whole = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint gutter = panel->mapTo(&box, QPoint(5, 5));
    EXPECT_EQ(whole.pixel(gutter) & 0xFFFFFF, boxColour);
    whole.save(ArtifactPath("controls_scrollbox_panel_paintbox.png"));
}

TEST_F(PaintBoxTest, InvertingBandDrawnTwiceRestoresThePixelsWithoutAPaint)
{
    // A copy with its own pixels, because the backing image is drawn on again below.
    const QImage before = paintBox->BackingImage().copy();
    const int paints = paintBox->PaintCount();
    const int shown = countPaintEvents->count;

    // Window and image have to agree at the start, or the comparisons after the band would prove
    // nothing.
    ASSERT_EQ(OnScreen(), before);
    DrawBand(10, 15, 150, 100);
    const QImage banded = paintBox->BackingImage().copy();
    // The band shows at once: the window repainted without waiting for the loop.
    EXPECT_GT(countPaintEvents->count, shown);
    // No events have been processed since the band was drawn, so the window must have been updated
    // within the drawing call itself.
    EXPECT_EQ(OnScreen(), banded);
    // OnPaint has not run: running it would redraw the page and wipe out the band.
    EXPECT_EQ(paintBox->PaintCount(), paints);
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            if (banded.pixel(x, y) == before.pixel(x, y)) continue;
            ++changed;
            // Only the outline changes, each pixel inverted; gaps and inside stay.
            const bool onOutline = ((x == 10 || x == 149) && y >= 15 && y < 100) || ((y == 15 || y == 99) && x >= 10 && x < 150);
            // The right and bottom edges of the rectangle are exclusive: corners (10, 15) and
            // (150, 100) put the last column at x = 149 and the last row at y = 99.
            EXPECT_TRUE(onOutline) << x << "," << y;
            // An ellipse pixel of 0xE03030, for example, must turn into 0x1FCFCF. The mask keeps
            // the inverted top byte out of the comparison.
            EXPECT_EQ(banded.pixel(x, y) & 0xFFFFFF, ~before.pixel(x, y) & 0xFFFFFF) << x << "," << y;
        }
    EXPECT_GT(changed, 100);
    EXPECT_LT(changed, 2 * (140 + 85));  // dotted: not every outline pixel
    EXPECT_EQ(paintBox->grab().toImage().convertToFormat(QImage::Format_RGB32), banded);
    box.grab().save(ArtifactPath("controls_rubber_band.png"));

    // Restoring works only if the dots fall on the same pixels as before, so the corners and the
    // pen have to match the first call.
    DrawBand(10, 15, 150, 100);
    EXPECT_EQ(paintBox->BackingImage(), before);
    EXPECT_EQ(OnScreen(), before);
    // Gives a repaint that was merely posted the chance to run, so the count below would show it.
    ProcessEvents();
    EXPECT_EQ(paintBox->PaintCount(), paints);
}

TEST_F(PaintBoxTest, InvalidateRunsOnPaintAndOverwritesTheBand)
{
    const QImage painted = paintBox->BackingImage().copy();
    DrawBand(10, 15, 150, 100);
    // Makes sure the band is really there; otherwise the later match would hold without any
    // repaint.
    ASSERT_NE(paintBox->BackingImage(), painted);
    const int paints = paintBox->PaintCount();
    paintBox->Invalidate();
    // Invalidate may paint later from the event loop, so the test waits for the count to move.
    ASSERT_TRUE(WaitUntil([&] { return paintBox->PaintCount() > paints; }));
    EXPECT_EQ(paintBox->BackingImage(), painted);

    paintBox->PaintNow();
    // PaintNow runs OnPaint before it returns. The exact total of two also shows that Invalidate
    // led to a single paint.
    EXPECT_EQ(paintBox->PaintCount(), paints + 2);
}

TEST_F(PaintBoxTest, AResizeRepaintsAtTheNewSize)
{
    const int paints = paintBox->PaintCount();
    // Only the panel is resized. The paint box follows through its alignment, to 300 - 40 = 260
    // wide, and needs a new image of that size.
    panel->SetWidth(300);
    ASSERT_TRUE(WaitUntil([&] { return paintBox->PaintCount() > paints; }));
    EXPECT_EQ(paintBox->BackingImage().size(), QSize(260, 160));
    EXPECT_EQ(paintBox->BackingImage().pixel(0, 0) & 0xFFFFFF, 0u);
}

// A box far larger than its view backs only what the view shows, so it paints at any
// size. Not shown, a paint backs the whole box: an image that cannot be allocated
// says so once, however often it is tried, and the box still paints once shown. A
// size that can be had again brings the backing back; the next failure is a new one
// and is reported again.
TEST_F(PaintBoxTest, ABackingThatCannotBeAllocatedIsReportedOnceAndTheBoxStillPaints)
{
    ReportedErrors errors;
    auto reports = [&] {
        // Filters by the exact size of the failed image, so other reports cannot disturb the
        // count. 16777215 is the value of QWIDGETSIZE_MAX.
        return errors.Messages().filter(QStringLiteral("Not enough memory for a 16777215 x 16777215 image")).size();
    };
    // The ellipse changes colour from step to step, so pixels left from an earlier paint cannot
    // pass as the current one.
    QColor ellipse = Qt::green;
    paintBox->OnPaint = [&](QObject*) {
        TCanvas* c = paintBox->Canvas();
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetColor(clWhite);
        c->Rectangle(0, 0, paintBox->Width() - 5, paintBox->Height() - 5);
        c->Brush()->SetColor(FromQColor(ellipse));
        c->Ellipse(20, 20, 120, 90);
    };
    // Reads a pixel from the window and not from the backing image, since there is no image while
    // the allocation fails.
    auto shownAt = [&](int x, int y) {
        const QImage window = box.screen()->grabWindow(box.winId()).toImage();
        return window.pixel(paintBox->mapTo(&box, QPoint(x, y))) & 0xFFFFFF;
    };
    auto showsThePage = [&] {
        EXPECT_EQ(shownAt(0, 0), 0x000000u);                            // border
        EXPECT_EQ(shownAt(150, 120), 0xFFFFFFu);                        // sheet
        EXPECT_EQ(shownAt(70, 55), QColor(ellipse).rgb() & 0xFFFFFF);  // this paint's ellipse
    };

    // The second round repeats the first after a good paint in between, which shows that the same
    // failure is reported afresh then.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // With alClient still set, the alignment would pull the box back to the panel's size.
        paintBox->SetAlign(alNone);
        paintBox->setGeometry(20, 20, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);  // a petabyte of pixels
        ASSERT_EQ(paintBox->size(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        ellipse = round == 1 ? Qt::green : Qt::blue;
        int paints = paintBox->PaintCount();
        paintBox->Invalidate();
        // Paints at once and does not wait for the event loop.
        paintBox->repaint();
        ProcessEvents();
        EXPECT_GT(paintBox->PaintCount(), paints);
        // The backed area is limited by what the panel lets through, which is why the huge box can
        // paint while it is shown.
        EXPECT_LE(paintBox->BackedRect().width(), panel->width());
        EXPECT_LE(paintBox->BackedRect().height(), panel->height());
        // A shown paint must not add a report: none so far in round one, and just the earlier one
        // in round two.
        EXPECT_EQ(reports(), round - 1);
        showsThePage();

        // Hidden, the box has no visible part to limit the backing to, so the next paint asks for
        // the whole image and fails.
        box.hide();
        // Three failed attempts may add only one report to the total.
        for (int i = 0; i < 3; ++i) CallGuarded([&] { paintBox->PaintNow(); });
        EXPECT_EQ(reports(), round);
        EXPECT_TRUE(paintBox->Backing().isNull());
        EXPECT_TRUE(paintBox->BackingImage().isNull());
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        paints = paintBox->PaintCount();
        // The paint after showing the box again must succeed with the visible part alone, with no
        // image left from before and no further report.
        paintBox->Invalidate();
        ProcessEvents();
        EXPECT_GT(paintBox->PaintCount(), paints);
        EXPECT_EQ(reports(), round);
        showsThePage();
        if (round == 1)
            box.screen()->grabWindow(box.winId()).save(ArtifactPath("controls_paintbox_without_backing.png"));

        // Back to a size that fits: the backing holds the picture again.
        paintBox->SetAlign(alClient);
        ellipse = Qt::red;
        // At 210 x 160 the allocation works again. This success is what makes the failure in the
        // next round count as new.
        paintBox->PaintNow();
        ProcessEvents();
        ASSERT_EQ(paintBox->BackingImage().size(), QSize(210, 160));
        EXPECT_EQ(paintBox->BackingImage().pixel(70, 55) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(shownAt(70, 55), 0xFF0000u);
        EXPECT_EQ(reports(), round);
    }
}

// ---- mouse ------------------------------------------------------------------------------

struct MouseRecord {
    char kind;  // 'd'own, 'm'ove, 'u'p
    TMouseButton button;
    TShiftState shift;
    int x, y;
    // Lets whole vectors of records be compared in one step, so order, number and content of the
    // events are checked together.
    friend bool operator==(const MouseRecord&, const MouseRecord&) = default;
};

// Makes gtest print a record in readable form when two sequences differ.
std::ostream& operator<<(std::ostream& out, const MouseRecord& r)
{
    return out << r.kind << " button " << int(r.button) << " shift " << int(r.shift.toInt()) << " at " << r.x << ","
               << r.y;
}

class MouseTest : public PaintBoxTest {
protected:
    void SetUp() override
    {
        // The base builds and shows the widgets first; the handlers need them, and the window
        // handle below exists only once the box has a native window.
        PaintBoxTest::SetUp();
        Record(paintBox, boxEvents);
        box.OnMouseDown = [this](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            scrollEvents.push_back({'d', b, s, x, y});
        };
        box.OnMouseMove = [this](QObject*, TShiftState s, int x, int y) {
            // A move has no button of its own, so the records carry mbLeft as a filler whatever is
            // held. The held buttons are in the shift state.
            scrollEvents.push_back({'m', mbLeft, s, x, y});
        };
        box.OnMouseUp = [this](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            scrollEvents.push_back({'u', b, s, x, y});
        };
        box.OnClick = [this](QObject*) { ++clicks; };
        timestamp += 5000;  // no double click with a press of an earlier test
        window = box.windowHandle();
        ASSERT_NE(window, nullptr);
    }

    // The handlers keep a reference to the vector, so it must live as long as they can be called.
    void Record(TPaintBox* target, std::vector<MouseRecord>& into)
    {
        target->OnMouseDown = [&into](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            into.push_back({'d', b, s, x, y});
        };
        target->OnMouseMove = [&into](QObject*, TShiftState s, int x, int y) { into.push_back({'m', mbLeft, s, x, y}); };
        target->OnMouseUp = [&into](QObject*, TMouseButton b, TShiftState s, int x, int y) {
            into.push_back({'u', b, s, x, y});
        };
    }

    // Mouse input through the window, as the window system delivers it: Qt picks
    // the receiver (and keeps the one under a held button).
    void Send(QEvent::Type type, QPoint inPaintBox, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        // The set of held buttons is updated before the event goes out, following Qt's rule: a
        // press already includes its button, and a release no longer does.
        if (type == QEvent::MouseButtonPress) held |= button;
        if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
        // Points are given relative to the paint box and may be negative or beyond its size, which
        // is how the tests reach the border and the scroll box.
        const QPoint local = paintBox->mapTo(&box, inPaintBox);
        // Each event is 20 ms after the last, close enough for two presses at one point to form a
        // double click.
        timestamp += 20;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held,
                            type == QEvent::MouseMove ? Qt::NoButton : button, type, modifiers, timestamp);
        // Delivers the event before Send returns, so the records can be checked right after it.
        QApplication::processEvents();
    }
    // The pointer moves to a point before it presses there (Qt sends that move
    // itself when a press comes elsewhere); the records start after it.
    void Hover(QPoint p, Qt::KeyboardModifiers m = {})
    {
        // Sends the move and then drops what it recorded, so the expected lists can begin with the
        // press.
        Move(p, m);
        boxEvents.clear();
        scrollEvents.clear();
    }
    void Press(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = {}) { Send(QEvent::MouseButtonPress, p, b, m); }
    void Move(QPoint p, Qt::KeyboardModifiers m = {}) { Send(QEvent::MouseMove, p, Qt::NoButton, m); }
    void Release(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = {}) { Send(QEvent::MouseButtonRelease, p, b, m); }

    QWindow* window = nullptr;
    Qt::MouseButtons held;
    // Shared by the tests of this class, so that time keeps rising from one test to the next and
    // does not start over.
    static inline ulong timestamp = 1000000;
    std::vector<MouseRecord> boxEvents;     // the paint box's handlers
    std::vector<MouseRecord> scrollEvents;  // the scroll box's handlers
    int clicks = 0;
};

TEST_F(MouseTest, ButtonsAndModifiersArriveWithPaintBoxCoordinates)
{
    struct Case {
        const char* name;
        Qt::MouseButton qtButton;
        Qt::KeyboardModifiers modifiers;
        TMouseButton button;
        TShiftState held;     // the button as a shift flag
        TShiftState keys;
    } cases[] = {
        {"left", Qt::LeftButton, {}, mbLeft, ssLeft, {}},
        {"right with shift", Qt::RightButton, Qt::ShiftModifier, mbRight, ssRight, ssShift},
        {"middle with ctrl", Qt::MiddleButton, Qt::ControlModifier, mbMiddle, ssMiddle, ssCtrl},
        {"left with ctrl and alt", Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, mbLeft, ssLeft, ssCtrl | ssAlt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hovers with the same modifiers that the press will carry, before the records of this
        // case begin.
        Hover({40, 50}, c.modifiers);
        Press({40, 50}, c.qtButton, c.modifiers);
        Move({47, 58}, c.modifiers);
        Release({47, 58}, c.qtButton, c.modifiers);
        // The right and middle cases also expect mbLeft on the move, as it is just the filler used
        // by the recorder.
        const std::vector<MouseRecord> expected = {
            {'d', c.button, c.held | c.keys, 40, 50},
            {'m', mbLeft, c.held | c.keys, 47, 58},
            {'u', c.button, c.keys, 47, 58},  // the released button is no longer held
        };
        EXPECT_EQ(boxEvents, expected);
    }
    // The scroll box must hear nothing of clicks on its content, neither as mouse events nor as a
    // click.
    EXPECT_TRUE(scrollEvents.empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(MouseTest, TwoButtonsHeldShowInTheShiftState)
{
    Hover({10, 10});
    Press({10, 10}, Qt::LeftButton);
    // The second press reports both buttons. After the left one is released, that record still
    // shows the right one, and the last record shows none.
    Press({10, 10}, Qt::RightButton);
    Move({12, 12});
    Release({12, 12}, Qt::LeftButton);
    Release({12, 12}, Qt::RightButton);
    const std::vector<MouseRecord> expected = {
        {'d', mbLeft, ssLeft, 10, 10},           {'d', mbRight, ssLeft | ssRight, 10, 10},
        {'m', mbLeft, ssLeft | ssRight, 12, 12}, {'u', mbLeft, ssRight, 12, 12},
        {'u', mbRight, {}, 12, 12},
    };
    EXPECT_EQ(boxEvents, expected);
}

TEST_F(MouseTest, TheMouseStaysCapturedWhileAButtonIsHeld)
{
    // Out of the paint box, over the panel's border and over the scroll box, and
    // back: every move and the release go to the paint box.
    Hover({100, 80});
    // The paint box sits at (50, 40) in the box, so (-45, -30) is (5, 10) there, left of and above
    // the panel, and (300, 250) is (350, 290), past the panel's corner at (280, 220).
    Press({100, 80}, Qt::LeftButton);
    Move({-10, 80});   // the panel's border
    Move({-45, -30});  // the scroll box outside the panel
    Move({300, 250});  // beyond the panel's far corner
    Move({-45, -30});
    // The release arrives at the paint box although the pointer is far outside it, with
    // coordinates still relative to the paint box and therefore negative.
    Release({-45, -30}, Qt::LeftButton);
    const std::vector<MouseRecord> expected = {
        {'d', mbLeft, ssLeft, 100, 80},  {'m', mbLeft, ssLeft, -10, 80},   {'m', mbLeft, ssLeft, -45, -30},
        {'m', mbLeft, ssLeft, 300, 250}, {'m', mbLeft, ssLeft, -45, -30}, {'u', mbLeft, {}, -45, -30},
    };
    EXPECT_EQ(boxEvents, expected);
    EXPECT_TRUE(scrollEvents.empty());

    // With no button held, a move over the scroll box is the scroll box's again.
    boxEvents.clear();
    Move({-40, -28});
    EXPECT_TRUE(boxEvents.empty());
    ASSERT_EQ(scrollEvents.size(), 1u);
    // The scroll box reports positions in its viewport's coordinates, so the point has to be
    // mapped there and not to the box itself.
    const QPoint inViewport = paintBox->mapTo(box.viewport(), QPoint(-40, -28));
    EXPECT_EQ(scrollEvents[0], (MouseRecord{'m', mbLeft, {}, inViewport.x(), inViewport.y()}));
}

TEST_F(MouseTest, ADoubleClickIsASecondClickMarkedDouble)
{
    Hover({30, 30});
    Press({30, 30}, Qt::LeftButton);
    Release({30, 30}, Qt::LeftButton);
    // Comes 40 ms after the first press at the same point, so Qt delivers it as a double click
    // event. The paint box must still report it as a press, now with ssDouble added.
    Press({30, 30}, Qt::LeftButton);
    Release({30, 30}, Qt::LeftButton);
    // Exactly four records: the double click replaces the second press and does not come in
    // addition to it.
    const std::vector<MouseRecord> expected = {
        {'d', mbLeft, ssLeft, 30, 30},
        {'u', mbLeft, {}, 30, 30},
        {'d', mbLeft, ssLeft | ssDouble, 30, 30},
        {'u', mbLeft, {}, 30, 30},
    };
    EXPECT_EQ(boxEvents, expected);
}

TEST_F(MouseTest, TheScrollBoxHearsOnlyTheMouseOutsideItsContent)
{
    Hover({50, 50});
    Press({50, 50}, Qt::LeftButton);
    Release({50, 50}, Qt::LeftButton);
    // Five pixels outside the paint box is still within the panel's 20 pixel border, so neither
    // recorder may hear it.
    Hover({-5, -5});
    Press({-5, -5}, Qt::LeftButton);  // the panel's border is the panel's
    Release({-5, -5}, Qt::LeftButton);
    EXPECT_TRUE(scrollEvents.empty());
    EXPECT_EQ(clicks, 0);

    const QPoint outside(-45, -35);
    const QPoint inViewport = paintBox->mapTo(box.viewport(), outside);
    // Checks the test's own geometry: if the point lay on the panel, the scroll box would rightly
    // stay silent.
    ASSERT_FALSE(panel->geometry().contains(inViewport));
    Hover(outside, Qt::ShiftModifier);
    Press(outside, Qt::RightButton, Qt::ShiftModifier);
    Release(outside, Qt::RightButton, Qt::ShiftModifier);
    // This press follows the right one closely, but a different button does not make a double
    // click, so ssDouble is absent below.
    Press(outside, Qt::LeftButton);
    Release(outside, Qt::LeftButton);
    const std::vector<MouseRecord> expected = {
        {'d', mbRight, ssRight | ssShift, inViewport.x(), inViewport.y()},
        {'u', mbRight, ssShift, inViewport.x(), inViewport.y()},
        {'d', mbLeft, ssLeft, inViewport.x(), inViewport.y()},
        {'u', mbLeft, {}, inViewport.x(), inViewport.y()},
    };
    EXPECT_EQ(scrollEvents, expected);
    EXPECT_EQ(clicks, 1);  // the left click only
    EXPECT_TRUE(boxEvents.empty());

    int doubleClicks = 0;
    box.OnDblClick = [&](QObject*) { ++doubleClicks; };
    scrollEvents.clear();
    timestamp += 5000;  // not a double click with the click before
    Press(outside, Qt::LeftButton);
    Release(outside, Qt::LeftButton);
    Press(outside, Qt::LeftButton);
    Release(outside, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);
    // One click from before plus two from the double click: both halves count as clicks, while
    // OnDblClick fires once.
    EXPECT_EQ(clicks, 3);
    ASSERT_EQ(scrollEvents.size(), 4u);
    // Index 2 is the second press of the pair, after the first press and its release.
    EXPECT_EQ(scrollEvents[2].shift, ssLeft | ssDouble);
}

TEST_F(MouseTest, AnExceptionFromAHandlerDoesNotLeaveTheEventLoop)
{
    // Replaces just the release recorder; presses and moves are still recorded, which the check
    // after the exception needs.
    paintBox->OnMouseUp = [](QObject*, TMouseButton, TShiftState, int, int) { throw EZeroDivide("Division by zero"); };
    Press({50, 50}, Qt::LeftButton);
    Release({50, 50}, Qt::LeftButton);  // reported by the application, not thrown here
    // A new press must arrive as usual after the exception. It is 10 pixels away in both
    // directions, so it does not count as a double click.
    Press({60, 60}, Qt::LeftButton);
    ASSERT_FALSE(boxEvents.empty());
    EXPECT_EQ(boxEvents.back(), (MouseRecord{'d', mbLeft, ssLeft, 60, 60}));
    Release({60, 60}, Qt::LeftButton);
}

// ---- message boxes and other services ------------------------------------------------------

TEST(MessageDlg, TheHookAnswersInsteadOfABox)
{
    struct Call {
        QString message;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    std::vector<Call> calls;
    SetMessageDlgHook([&](const QString& m, TMsgDlgType t, TMsgDlgButtons b) {
        calls.push_back({m, t, b});
        // The call has been stored already at this point, so the size is 1 during the first call,
        // which answers mrNo; the next answers mrYes. Different answers show that the hook's
        // result is what MessageDlg returns.
        return int32_t(calls.size() == 1 ? mrNo : mrYes);
    });
    EXPECT_EQ(MessageDlg("Clear all pages?", mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(MessageDlg("Again?", mtWarning, mbOK | mbCancel), mrYes);
    // The hook refers to the local vector, so it must be removed before the test ends. It would
    // also keep later tests from seeing a real box.
    SetMessageDlgHook(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, "Clear all pages?");
    EXPECT_EQ(calls[0].type, mtConfirmation);
    EXPECT_EQ(calls[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(calls[1].type, mtWarning);
    EXPECT_EQ(calls[1].buttons, TMsgDlgButtons(mbOK | mbCancel));
}

TEST(MessageDlg, WithoutAHookAModalBoxReturnsTheButtonChosen)
{
    using QB = QMessageBox;
    struct Case {
        TMsgDlgButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;
        int32_t result;
    } cases[] = {
        {mbYes | mbNo, QB::Yes | QB::No, QB::No, mrNo},
        {mbYes | mbNo, QB::Yes | QB::No, QB::Yes, mrYes},
        {mbOK | mbCancel, QB::Ok | QB::Cancel, QB::Cancel, mrCancel},
        {mbOK, QB::Ok, QB::Ok, mrOk},
        {mbAbort | mbRetry | mbIgnore, QB::Abort | QB::Retry | QB::Ignore, QB::Retry, mrRetry},
        {mbYes | mbNo | mbAll, QB::Yes | QB::No | QB::YesToAll, QB::YesToAll, mrAll},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButtons seen;
        QString text;
        // MessageDlg blocks in its own event loop, so the answer has to be queued beforehand. The
        // timer fires inside that loop and presses the button from there.
        QTimer::singleShot(0, [&] {
            WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = box->standardButtons();
            text = box->text();
            // If the expected button is absent, the box is rejected instead, so the test fails on
            // the result and does not hang.
            if (QAbstractButton* b = box->button(c.press))
                b->click();
            else
                box->reject();
        });
        // The lambda writes to locals of this loop by reference. They are still alive, because the
        // call returns only after the box has closed.
        EXPECT_EQ(MessageDlg("Question", mtConfirmation, c.buttons), c.result);
        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(text, "Question");
    }
}

TEST(MessageDlg, TheBoxIsParentedToTheWindowGivenOrElseTheActiveOne)
{
    QWidget owner;
    QWidget active;
    owner.show();
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    // The cast gives both list elements the same type; a bare nullptr beside &owner would not let
    // the list's type be deduced.
    for (QWidget* given : {&owner, static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(given ? "given" : "none given");
        QPointer<QWidget> parent;
        QTimer::singleShot(0, [&] {
            WaitUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            parent = box->parentWidget();
            box->accept();
        });
        MessageDlg("Failed", mtError, mbOK, 0, given);
        // The given owner is not the active window, so a box that simply took the active one would
        // fail in the first round.
        EXPECT_EQ(parent, given ? given : &active);
        // The first round's box belonged to the other window, so activation may have moved. The
        // second round relies on this window being active again.
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    }
}

TEST(Dialogs, ColorDialogStartsFromAndReturnsATColor)
{
    TColor color = RGB(0x10, 0x20, 0x30);
    QColor initial;
    // Set up before the dialog opens, since ExecuteColorDialog does not return until the dialog is
    // answered.
    AnswerModal<QColorDialog>([&](QColorDialog* d) {
        initial = d->currentColor();
        d->setCurrentColor(QColor(255, 128, 0));
        d->accept();
    });
    EXPECT_TRUE(ExecuteColorDialog(color));
    EXPECT_EQ(initial, QColor(0x10, 0x20, 0x30));
    // Red 255 is 0xFF in the low byte, green 128 is 0x80 in the middle and blue is 0, which gives
    // 0x0080FF.
    EXPECT_EQ(color, 0x0080FF);  // red in the low byte

    // A cancelled dialog returns false and must leave the caller's colour as the accepted one set
    // it.
    AnswerModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    EXPECT_FALSE(ExecuteColorDialog(color));
    EXPECT_EQ(color, 0x0080FF);
}

TEST(Dialogs, FontDialogCarriesNameSizeAndStyleAndKeepsTheColour)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(11);
    font.SetStyle(fsItalic);
    font.SetColor(clRed);
    QFont initial;
    AnswerModal<QFontDialog>([&](QFontDialog* d) {
        initial = d->currentFont();
        // Differs from the starting font in name, size and style, and drops the italic, so the
        // result must be replaced and not merged: fsItalic may not remain.
        QFont chosen("Liberation Serif");
        chosen.setPointSize(14);
        chosen.setBold(true);
        chosen.setUnderline(true);
        d->setCurrentFont(chosen);
        d->accept();
    });
    ASSERT_TRUE(ExecuteFontDialog(&font));
    EXPECT_EQ(initial.pointSize(), 11);
    EXPECT_TRUE(initial.italic());
    EXPECT_EQ(font.Name(), "Liberation Serif");
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Style(), fsBold | fsUnderline);
    // A QFont carries no colour, so the red set before has to survive the way through the dialog.
    EXPECT_EQ(font.Color(), clRed);
}

TEST(Dialogs, PrintDialogSelectsOneOfThePrinters)
{
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TRecordingPrinterDevice>(TRecordingPrinterCaps{}, "First"));
    devices.push_back(std::make_unique<TRecordingPrinterDevice>(TRecordingPrinterCaps{}, "Second"));
    // Hands the two devices to the shared printer object with the first one selected, so choosing
    // the second is a visible change.
    Printer()->SetDevices(std::move(devices), 0);
    QStringList listed;
    AnswerModal<QDialog>([&](QDialog* d) {
        auto* names = d->findChild<QComboBox*>();
        // The null test on the combo box is part of the loop condition, so a dialog without one
        // gives an empty list and a failed comparison.
        for (int i = 0; names && i < names->count(); ++i) listed << names->itemText(i);
        if (names) names->setCurrentIndex(1);
        // Accepts through the real OK button, which also covers the button's connection to the
        // dialog.
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(ExecutePrintDialog(Printer()));
    EXPECT_EQ(listed, QStringList({"First", "Second"}));
    EXPECT_EQ(Printer()->PrinterIndex(), 1);

    AnswerModal<QDialog>([&](QDialog* d) {
        // Changes the choice before cancelling, so the index checked below stays 1 only if the
        // selection is applied on accept alone.
        d->findChild<QComboBox*>()->setCurrentIndex(0);
        d->reject();
    });
    EXPECT_FALSE(ExecutePrintDialog(Printer()));
    EXPECT_EQ(Printer()->PrinterIndex(), 1);
    // The printer object is shared by the whole program, so the test devices are taken out again.
    Printer()->SetDevices({}, -1);
}

TEST(Dialogs, FileFiltersBecomeQtFilters)
{
    // The classic form is pairs of description and pattern split by bars. Qt wants the patterns in
    // brackets, spaces for semicolons and ";;" between filters. A bracketed list already in the
    // description is replaced and not doubled.
    struct Case {
        const char* classic;
        const char* qt;
    } cases[] = {
        {"Bitmaps (*.bmp)|*.bmp", "Bitmaps (*.bmp)"},
        {"Bitmaps|*.bmp", "Bitmaps (*.bmp)"},
        {"Pictures (*.bmp;*.png)|*.bmp;*.png|All files (*.*)|*.*", "Pictures (*.bmp *.png);;All files (*.*)"},
        {"Bitmaps (*.dib)|*.bmp", "Bitmaps (*.bmp)"},  // the pattern part is what filters
    };
    for (const Case& c : cases) EXPECT_EQ(ToQtFileFilter(c.classic), QString(c.qt)) << c.classic;
}

// Qt calls the URL handler by the name of a slot, so this class needs Q_OBJECT and the generated
// .moc file included at the end.
class UrlReceiver : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

TEST(ShellOpen, HandsTheAddressToTheDesktopHandler)
{
    UrlReceiver receiver;
    // Takes over the https scheme for this process, so the address ends up in the receiver and no
    // browser is started.
    QDesktopServices::setUrlHandler("https", &receiver, "Open");
    EXPECT_TRUE(ShellOpen("https://www.example.com/kspreview?a=1&b=2"));
    // Removed before the receiver goes out of scope, as Qt would otherwise still have it
    // registered.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(receiver.urls.size(), 1);
    // The query, with its ampersand, has to arrive whole and unescaped.
    EXPECT_EQ(receiver.urls[0], QUrl("https://www.example.com/kspreview?a=1&b=2"));
}

}  // namespace

#include "Controls_test.moc"
