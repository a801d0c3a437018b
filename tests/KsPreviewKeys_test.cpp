// The keys of a focused preview, pressed through its window: paging, zooming and
// scrolling; the focus that a click on the page gives; the host's OnKeyDown first.
#include "KsPreview.h"

#include "PreviewWindow.h"
#include "TestSupport.h"
#include "WindowInput.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>

using namespace KsPlatform;

namespace {

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_ = std::make_unique<RecordingPrinterScope>();
        // A window with a line edit above the preview, so that the focus has
        // somewhere else to be.
        window_ = std::make_unique<QWidget>();
        window_->resize(460, 400);
        auto* layout = new QVBoxLayout(window_.get());
        edit_ = new QLineEdit(window_.get());
        preview_ = new TKsPreview(window_.get());
        layout->addWidget(edit_);
        layout->addWidget(preview_, 1);
        for (int i = 1; i < 4; ++i) preview_->NewPage();
        preview_->OnPageChange = [this](QObject*) { ++pageChanges_; };
        preview_->OnZoom = [this](QObject*) { ++zooms_; };
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        input_ = std::make_unique<WindowInput>(window_.get());
    }

    void TearDown() override
    {
        input_.reset();
        window_.reset();
        scope_.reset();
    }

    // Page 2 of 4 at 100 %, scrolled to (100, 100), the focus on the preview.
    void Start()
    {
        preview_->SetCurrentPage(2);
        preview_->SetZoom(100);
        preview_->HorzScrollBar()->SetPosition(100);
        preview_->VertScrollBar()->SetPosition(100);
        preview_->setFocus();
        ProcessEvents();
        pageChanges_ = 0;
        zooms_ = 0;
    }

    QPoint Positions() const
    {
        return QPoint(preview_->HorzScrollBar()->Position(), preview_->VertScrollBar()->Position());
    }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<QWidget> window_;
    QLineEdit* edit_ = nullptr;
    TKsPreview* preview_ = nullptr;
    std::unique_ptr<WindowInput> input_;
    int pageChanges_ = 0;
    int zooms_ = 0;
};

TEST_F(KeysTest, AClickOnThePageGivesThePreviewTheFocus)
{
    Start();
    edit_->setFocus();
    ProcessEvents();
    ASSERT_TRUE(edit_->hasFocus());
    // A click zooms; the focus comes with it.
    input_->Click(preview_->viewport(), {100, 100}, Qt::LeftButton);
    ASSERT_EQ(preview_->Zoom(), 110);
    EXPECT_TRUE(preview_->hasFocus());
    // Keys now reach the preview, not the edit.
    input_->Key(Qt::Key_PageDown);
    EXPECT_EQ(preview_->CurrentPage(), 3);
    EXPECT_TRUE(edit_->text().isEmpty());
}

TEST_F(KeysTest, EachKeyDoesItsOneThing)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers keys;
        int32_t page, zoom;
        QPoint positions;
    } cases[] = {
        {"Page Down", Qt::Key_PageDown, {}, 3, 100, {100, 100}},
        {"Page Up", Qt::Key_PageUp, {}, 1, 100, {100, 100}},
        {"Ctrl+End", Qt::Key_End, ctrl, 4, 100, {100, 100}},
        {"Ctrl+Home", Qt::Key_Home, ctrl, 1, 100, {100, 100}},
        {"Home alone", Qt::Key_Home, {}, 2, 100, {100, 100}},
        {"Ctrl+Page Down", Qt::Key_PageDown, ctrl, 2, 100, {100, 100}},
        {"Ctrl+Plus with Shift", Qt::Key_Plus, ctrl | Qt::ShiftModifier, 2, 110, {}},
        {"Ctrl+=", Qt::Key_Equal, ctrl, 2, 110, {}},
        {"Ctrl+keypad Plus", Qt::Key_Plus, ctrl | Qt::KeypadModifier, 2, 110, {}},
        {"Ctrl+Minus", Qt::Key_Minus, ctrl, 2, 90, {}},
        {"Ctrl+keypad Minus", Qt::Key_Minus, ctrl | Qt::KeypadModifier, 2, 90, {}},
        {"Plus alone", Qt::Key_Plus, Qt::ShiftModifier, 2, 100, {100, 100}},
        {"Alt+Ctrl+=", Qt::Key_Equal, ctrl | Qt::AltModifier, 2, 100, {100, 100}},
        {"Right", Qt::Key_Right, {}, 2, 100, {108, 100}},
        {"Left", Qt::Key_Left, {}, 2, 100, {92, 100}},
        {"Down", Qt::Key_Down, {}, 2, 100, {100, 108}},
        {"Up", Qt::Key_Up, {}, 2, 100, {100, 92}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        input_->Key(c.key, c.keys);
        EXPECT_EQ(preview_->CurrentPage(), c.page);
        EXPECT_EQ(pageChanges_, c.page == 2 ? 0 : 1);
        EXPECT_EQ(preview_->Zoom(), c.zoom);
        EXPECT_EQ(zooms_, c.zoom == 100 ? 0 : 1);
        // A zoom restores the relative scroll position; only the other keys are
        // checked for the place.
        if (c.zoom == 100) {
            EXPECT_EQ(Positions(), c.positions);
        }
    }
}

TEST_F(KeysTest, TheArrowsStepByTheBarsIncrement)
{
    Start();
    preview_->HorzScrollBar()->SetIncrement(30);
    preview_->VertScrollBar()->SetIncrement(5);
    input_->Key(Qt::Key_Right);
    input_->Key(Qt::Key_Up);
    EXPECT_EQ(Positions(), QPoint(130, 95));
    // At the start of the range the bar clamps.
    preview_->HorzScrollBar()->SetPosition(10);
    input_->Key(Qt::Key_Left);
    EXPECT_EQ(preview_->HorzScrollBar()->Position(), 0);
}

TEST_F(KeysTest, TheHostSeesTheKeyFirstAndMayTakeIt)
{
    Start();
    std::vector<uint16_t> seen;
    preview_->OnKeyDown = [&](QObject* sender, uint16_t& key, TShiftState shift) {
        EXPECT_EQ(sender, preview_);
        seen.push_back(key);
        if (key == VK_NEXT) key = 0;  // the host pages itself
        (void)shift;
    };
    input_->Key(Qt::Key_PageDown);
    EXPECT_EQ(preview_->CurrentPage(), 2);
    input_->Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview_->CurrentPage(), 4);
    EXPECT_EQ(seen, (std::vector<uint16_t>{VK_NEXT, VK_END}));
}

TEST_F(KeysTest, AFailingPageChangeIsReportedAndTheKeyStaysHandled)
{
    Start();
    scope_->Device()->FailQueries = true;
    {
        ReportedErrors errors;
        input_->Key(Qt::Key_PageDown);  // the page is rendered, which asks the printer
        EXPECT_FALSE(errors.Messages().isEmpty());
    }
    scope_->Device()->FailQueries = false;
    // The key did not fall through to the scroll box, which would scroll a page.
    EXPECT_EQ(preview_->VertScrollBar()->Position(), 100);
}

}  // namespace
