// The wheel, the keys and the focus of the scroll box, through real Qt events on its
// window; the virtual key codes; the bars the box shows for a content extent.
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/ScrollBox.h"

#include "TestSupport.h"
#include "WindowInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <vector>

using namespace KsPlatform;

namespace {

TEST(VirtualKeys, QtKeysBecomeTheirCodes)
{
    // The keypad flag decides between codes for the same Qt key: Key_7 gives '7' without it and
    // VK_NUMPAD0 + 7 with it. Minus, plus and slash split in the same way.
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // A code of 0 means that the key has no virtual code here. The table expects it for the
        // slash off the keypad and for Shift pressed alone.
        uint16_t code;
    } cases[] = {
        {Qt::Key_A, {}, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_7, {}, '7'},
        {Qt::Key_7, keypad, VK_NUMPAD0 + 7},
        {Qt::Key_F5, {}, VK_F1 + 4},
        {Qt::Key_PageUp, {}, VK_PRIOR},
        {Qt::Key_PageDown, {}, VK_NEXT},
        {Qt::Key_Home, {}, VK_HOME},
        {Qt::Key_End, {}, VK_END},
        {Qt::Key_Left, {}, VK_LEFT},
        {Qt::Key_Up, {}, VK_UP},
        {Qt::Key_Right, {}, VK_RIGHT},
        {Qt::Key_Down, {}, VK_DOWN},
        {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS},
        {Qt::Key_Equal, {}, VK_OEM_PLUS},
        {Qt::Key_Plus, keypad, VK_ADD},
        {Qt::Key_Minus, {}, VK_OEM_MINUS},
        {Qt::Key_Underscore, Qt::ShiftModifier, VK_OEM_MINUS},
        {Qt::Key_Minus, keypad, VK_SUBTRACT},
        {Qt::Key_Return, {}, VK_RETURN},
        {Qt::Key_Enter, keypad, VK_RETURN},
        {Qt::Key_Escape, {}, VK_ESCAPE},
        {Qt::Key_Delete, {}, VK_DELETE},
        {Qt::Key_Slash, {}, 0},
        {Qt::Key_Slash, keypad, VK_DIVIDE},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
    };
    // Several rows share a code on purpose: Key_Plus with Shift and Key_Equal both give
    // VK_OEM_PLUS, because the shift state must not change which key is reported.
    for (const auto& c : cases) {
        // Prints the Qt key in hex when a row fails, since the two compared codes alone would not
        // tell which row it was.
        SCOPED_TRACE(testing::Message() << "Qt key " << std::hex << c.key);
        EXPECT_EQ(VirtualKeyOf(c.key, c.modifiers), c.code);
    }
}

// A box with a panel larger than its client area and a paint box on the panel, in a
// window with a line edit beside it.
class InputTest : public ::testing::Test {
protected:
    // Builds the window, hooks the handlers, then waits for exposure and activation before any
    // input is sent, because focus and key delivery depend on the window being active.
    void SetUp() override
    {
        window.resize(500, 400);
        edit = new QLineEdit(&window);
        // The edit starts at x = 410, right of the 400 pixel wide box, so clicks on the content
        // cannot land on it.
        edit->setGeometry(410, 10, 80, 24);
        box = new TScrollBox(&window);
        box->SetBounds(0, 0, 400, 300);
        panel = new TPanel(box);
        // At 900 x 1000 in a 400 x 300 box the panel overflows both ways, so both bars have room
        // to move.
        panel->SetBounds(0, 0, 900, 1000);
        // The border leaves a 20 pixel strip of bare panel around the paint box, which lets a test
        // send the wheel to the panel itself.
        panel->SetBorderWidth(20);
        paintBox = new TPaintBox(panel);
        paintBox->SetAlign(alClient);
        box->OnMouseWheel = [this](QObject* sender, TShiftState shift, int32_t delta, TPoint at, bool& handled) {
            EXPECT_EQ(sender, box);
            wheels.push_back({shift, delta, at});
            // The test chooses through takeWheel whether the handler claims the event; left false,
            // the box goes on to scroll by itself.
            handled = takeWheel;
        };
        box->OnKeyDown = [this](QObject* sender, uint16_t& key, TShiftState shift) {
            EXPECT_EQ(sender, box);
            keys.push_back({key, shift});
            // Setting the key to 0 is how a handler tells the box that it has taken the key. The
            // record is made first, so it keeps the original code.
            if (takeKey) key = 0;
        };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        input = std::make_unique<WindowInput>(&window);
        // Two different, non-zero starting positions, so that swapped axes or an unwanted scroll
        // show up in Positions().
        box->HorzScrollBar()->SetPosition(5);
        box->VertScrollBar()->SetPosition(12);
        ProcessEvents();
    }

    // Packs both positions into one point, horizontal as x and vertical as y, so one comparison
    // covers both axes.
    QPoint Positions() const { return QPoint(box->HorzScrollBar()->Position(), box->VertScrollBar()->Position()); }

    struct Wheel {
        TShiftState shift;
        int32_t delta;
        TPoint at;
    };
    struct Key {
        uint16_t key;
        TShiftState shift;
    };

    // The window is a plain member and owns the edit as its Qt child. The input helper is declared
    // later, so it is destroyed before the window it points to.
    QWidget window;
    QLineEdit* edit = nullptr;
    TScrollBox* box = nullptr;
    TPanel* panel = nullptr;
    TPaintBox* paintBox = nullptr;
    std::unique_ptr<WindowInput> input;
    std::vector<Wheel> wheels;
    std::vector<Key> keys;
    bool takeWheel = false;
    bool takeKey = false;
};

TEST_F(InputTest, TheWheelOverTheContentReachesTheBoxInClientCoordinates)
{
    // Over the paint box, over the panel's border: both in the box's client area.
    takeWheel = true;
    input->Wheel(paintBox, {50, 60}, 120, Qt::ControlModifier);
    input->Wheel(panel, {10, 15}, -240);
    ASSERT_EQ(wheels.size(), 2u);
    // The expected point is mapped after the events, which works only because the handled wheels
    // left the content in place. With the panel scrolled by (5, 12) and the paint box inset by 20,
    // (50, 60) becomes (65, 68).
    const QPoint first = paintBox->mapTo(box->viewport(), QPoint(50, 60));
    EXPECT_EQ(wheels[0].at, Point(first.x(), first.y()));
    EXPECT_EQ(wheels[0].delta, 120);
    EXPECT_EQ(wheels[0].shift, TShiftState(ssCtrl));
    // The panel has no inset of its own, so (10, 15) less the scroll position gives (5, 3).
    const QPoint second = panel->mapTo(box->viewport(), QPoint(10, 15));
    EXPECT_EQ(wheels[1].at, Point(second.x(), second.y()));
    EXPECT_EQ(wheels[1].delta, -240);
    // Handled: the box did not scroll.
    EXPECT_EQ(Positions(), QPoint(5, 12));
}

TEST_F(InputTest, AnUnhandledWheelScrollsTheBox)
{
    input->Wheel(paintBox, {50, 60}, -120);
    ASSERT_EQ(wheels.size(), 1u);
    // One notch of -120 moves down by the desktop's wheel lines times the bar's increment, so the
    // line count is read from Qt and not assumed. With 3 lines and an increment of 8, position 12
    // becomes 36.
    EXPECT_EQ(Positions(), QPoint(5, 12 + QApplication::wheelScrollLines() * box->VertScrollBar()->Increment()));
}

TEST_F(InputTest, AClickOnTheContentFocusesTheBoxAndItsKeysArriveAsCodes)
{
    // Focus starts on the edit, so it is the click that must bring it to the box.
    edit->setFocus();
    ProcessEvents();
    ASSERT_TRUE(edit->hasFocus());
    input->Click(paintBox, {30, 30}, Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus());

    takeKey = true;
    input->Key(Qt::Key_PageDown, Qt::ShiftModifier);
    // The keypad flag picks VK_ADD over VK_OEM_PLUS but leaves no trace in the shift state, which
    // holds just ssCtrl.
    input->Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, VK_NEXT);
    EXPECT_EQ(keys[0].shift, TShiftState(ssShift));
    EXPECT_EQ(keys[1].key, VK_ADD);
    EXPECT_EQ(keys[1].shift, TShiftState(ssCtrl));
    // Taken keys do not scroll.
    EXPECT_EQ(Positions(), QPoint(5, 12));
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(InputTest, KeysLeftUnhandledScrollTheBoxByItsIncrement)
{
    box->setFocus();
    // Only the vertical increment changes; the horizontal bar keeps its 8, so the two arrows move
    // by different steps: 12 + 13 = 25 down and 5 + 8 = 13 across.
    box->VertScrollBar()->SetIncrement(13);
    EXPECT_EQ(box->HorzScrollBar()->Increment(), 8);
    input->Key(Qt::Key_Down);
    input->Key(Qt::Key_Right);
    EXPECT_EQ(Positions(), QPoint(13, 25));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, VK_DOWN);
}

TEST_F(InputTest, BarsForAnExtentAreTheBarsTheBoxShowsForIt)
{
    // Around the edges: fitting exactly, one pixel over, and one axis over only
    // because the other axis's bar narrows the client area.
    const QSize full = box->ClientSizeWith(false, false);
    const QSize withV = box->ClientSizeWith(false, true);
    const QSize withH = box->ClientSizeWith(true, false);
    // The edge cases below need bars that take room. With bars of no thickness, the client sizes
    // would coincide and the rows would test nothing.
    ASSERT_LT(withV.width(), full.width());
    ASSERT_LT(withH.height(), full.height());
    // Suppose a 400 x 300 client area and 16 pixel bars. Then 385 x 301 needs the vertical bar,
    // which leaves 384 across and so forces the horizontal one, while 384 x 301 needs the vertical
    // bar alone.
    const QSize extents[] = {
        full,
        full + QSize(1, 0),
        full + QSize(0, 1),
        QSize(withV.width() + 1, full.height() + 1),
        QSize(withV.width(), full.height() + 1),
        QSize(full.width() + 1, withH.height()),
        QSize(full.width() + 1, withH.height() + 1),
        QSize(10, 10),
    };
    for (const QSize& e : extents) {
        SCOPED_TRACE(testing::Message() << e.width() << " x " << e.height());
        bool h = false, v = false;
        // The answer is asked for while the panel still has its previous size, so BarsFor must
        // work from the extent passed in. The panel then takes that size and the real bars are the
        // reference.
        box->BarsFor(e.width(), e.height(), h, v);
        panel->SetBounds(0, 0, e.width(), e.height());
        ProcessEvents();
        EXPECT_EQ(h, box->HorzScrollBar()->IsScrollBarVisible());
        EXPECT_EQ(v, box->VertScrollBar()->IsScrollBarVisible());
        EXPECT_EQ(box->ClientWidth(), box->ClientSizeWith(h, v).width());
    }
}

}  // namespace
