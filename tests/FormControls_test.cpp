// Forms and the simple controls on them: form window settings, labels, progress bars,
// bevels, images, bit buttons with the cancel key, and panel bevels and borders, on
// shown widgets with real Qt events.

#include "base/SysUtils.h"
#include "controls/Bevel.h"
#include "controls/Buttons.h"
#include "controls/Forms.h"
#include "controls/Image.h"
#include "controls/Label.h"
#include "controls/Panel.h"
#include "controls/ProgressBar.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QtTest/QTest>

#include <vector>

using namespace KsPlatform;

namespace {

// Drops the alpha byte so that the result compares equal to what PixelOf returns. QColor::rgb()
// carries an alpha of 0xFF, so without the mask pure red would be 0xFFFF0000 here and 0xFF0000
// there.
QRgb Rgb(TColor colour) { return ToQColor(colour).rgb() & 0xFFFFFF; }
// Masks alpha just as Rgb does, so the two can be compared directly. The tests pass widget
// coordinates as x and y, which match image pixels when a grab has a device pixel ratio of 1.
QRgb PixelOf(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// A form shown and active, as the user would have it.
class ShownForm : public ::testing::Test {
protected:
    // The form is left hidden, so a test can still set style, position and child controls before
    // it calls ShowAndActivate.
    void SetUp() override
    {
        form = new TForm(nullptr);
        // Without a frame the client area is the whole window, which lets the centring test
        // calculate with the client size alone.
        form->SetBorderStyle(bsNone);
        form->SetClientWidth(327);
        form->SetClientHeight(143);
    }
    // The QPointer is null if the form has already been destroyed, and deleting null does nothing.
    // Child controls created with the form as parent go with it.
    void TearDown() override { delete form.data(); }

    // Key tests depend on this, because a window that is not active has no focus widget. A failed
    // ASSERT leaves this helper only: the failure is recorded, but the calling test carries on.
    void ShowAndActivate()
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // Activation comes after the wait for exposure, since the window system can give the focus
        // only to a window that it has already put on the screen.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    QPointer<TForm> form;
};

}  // namespace

// ---- forms ---------------------------------------------------------------------------------

TEST_F(ShownForm, BorderlessStaysOnTopCentredWithItsClientSize)
{
    form->SetFormStyle(fsStayOnTop);
    form->SetPosition(poScreenCenter);
    form->SetCaption(QStringLiteral("Progress"));
    ShowAndActivate();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->ClientWidth(), 327);
    EXPECT_EQ(form->ClientHeight(), 143);
    EXPECT_EQ(form->Caption(), QStringLiteral("Progress"));
    // The full screen geometry is used, not the part left free by panels. On a 1920 x 1080 screen
    // at the origin the divisions round down: (1920 - 327) / 2 = 796 and (1080 - 143) / 2 = 468.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->Left(), screen.left() + (screen.width() - 327) / 2);
    EXPECT_EQ(form->Top(), screen.top() + (screen.height() - 143) / 2);
    EXPECT_EQ(form->geometry().center().x() - screen.center().x(), 0);

    // Changing the style of a shown form keeps it shown.
    form->SetFormStyle(fsNormal);
    // Qt hides a widget when setWindowFlags changes its flags, so a style change on a visible form
    // has to end with the form shown again.
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form->Hide();
    EXPECT_FALSE(form->Visible());
}

TEST_F(ShownForm, ADesignedPositionIsKept)
{
    // No SetPosition call is made, so this checks that the default position setting leaves the
    // bounds alone when the form is shown.
    form->SetBounds(40, 50, 200, 100);
    ShowAndActivate();
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 50);
    EXPECT_EQ(form->Width(), 200);
}

TEST(Form, TheOwnerFreesItAndFreeDeletesAtOnce)
{
    QPointer<TForm> owned;
    {
        QWidget owner;
        // The parent gives ownership only. In Qt a child widget is normally embedded in its
        // parent, so the form must carry the window flag itself to stay a separate window.
        owned = new TForm(&owner);
        EXPECT_TRUE(owned->isWindow()) << "an owned form is still a window of its own";
    }
    EXPECT_TRUE(owned.isNull());

    QPointer<TForm> form = new TForm(nullptr);
    // Called outside the form's own events, Free deletes before it returns, so the pointer is
    // already null on the next line. Inside OnClose or OnShow the delete is deferred instead, as a
    // later test checks.
    form->Free();
    EXPECT_TRUE(form.isNull());
}

TEST(Form, FontByClassicNameResolvesForItsControls)
{
    TForm form;
    form.Font()->SetName(QStringLiteral("MS Sans Serif"));
    // A negative height gives the character size in pixels without its sign: -11 becomes a pixel
    // size of 11, and -20 below becomes 20.
    form.Font()->SetHeight(-11);
    auto* label = new TLabel(&form);
    label->SetCaption(QStringLiteral("Current:"));
    // QFontInfo reports the font that is really used, not the one asked for, so this line needs
    // Liberation Sans to be installed on the machine.
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(label->font().pixelSize(), 11);
    // A label that sets its own font stops following the form.
    label->Font()->SetStyle(fsBold);
    // SetStyle on the label's own font has turned ParentFont off, so this new height must not
    // disturb the label's bold.
    form.Font()->SetHeight(-20);
    EXPECT_TRUE(label->font().bold());
    EXPECT_FALSE(label->ParentFont());
    // Going back to the parent font discards the label's own settings as a whole: bold is lost,
    // and the height of 20 set in the meantime is picked up.
    label->SetParentFont(true);
    EXPECT_EQ(label->font().pixelSize(), 20);
    EXPECT_FALSE(label->font().bold());
}

TEST_F(ShownForm, RepaintPaintsTheNewCaptionBeforeItReturns)
{
    auto* label = new TLabel(form);
    label->SetBounds(10, 10, 0, 0);
    label->SetCaption(QStringLiteral("Printing page 0 of 3"));
    ShowAndActivate();
    // Paints still pending from showing the form are used up here. Otherwise one of them could be
    // counted later and taken for the work of Repaint.
    ProcessEvents();

    // Count the label's paints: Repaint must paint it synchronously, with no event loop.
    struct PaintCounter : QObject {
        int paints = 0;
        // Returning false lets the event go on to the label, so counting does not suppress the
        // painting itself.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    label->installEventFilter(&counter);
    label->SetCaption(QStringLiteral("Printing page 1 of 3"));
    EXPECT_EQ(counter.paints, 0) << "a caption change alone only schedules a paint";
    form->Repaint();
    // At least one paint is required and no exact number, because how Qt splits or merges paints
    // is not part of the rule.
    EXPECT_GE(counter.paints, 1);
    label->removeEventFilter(&counter);
}

TEST(Form, RepaintOfAHiddenFormDoesNothing)
{
    TForm form;
    form.Repaint();  // must not show or paint anything
    EXPECT_FALSE(form.Visible());
}

// ---- bit buttons and the cancel key ----------------------------------------------------------

TEST(BitBtn, KindsGiveTheirStandardCaptionAndResult)
{
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        // Expected value of Cancel(), the property that makes Esc press the button. In this table
        // just bkCancel has it, while bkClose has neither a modal result nor the cancel role.
        bool cancel;
    };
    for (const Case c : {Case{bkCancel, "Cancel", mrCancel, true}, Case{bkOK, "OK", mrOk, false},
                         Case{bkYes, "&Yes", mrYes, false}, Case{bkClose, "&Close", mrNone, false}}) {
        SCOPED_TRACE(c.caption);
        TBitBtn button;
        button.SetKind(c.kind);
        EXPECT_EQ(button.Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(button.ModalResult(), c.result);
        EXPECT_EQ(button.Cancel(), c.cancel);
        // The default role belongs to bkOK alone among these kinds; bkYes has a modal result too
        // but does not become the default button.
        EXPECT_EQ(button.Default(), c.kind == bkOK);
    }
    // Custom keeps what was set.
    TBitBtn custom;
    custom.SetCaption(QStringLiteral("Go"));
    custom.SetKind(bkCustom);
    EXPECT_EQ(custom.Caption(), QStringLiteral("Go"));
}

TEST_F(ShownForm, AClickAndEscOnTheActiveFormPressTheCancelButton)
{
    auto* button = new TBitBtn(form);
    button->SetName(QStringLiteral("BitBtn1"));
    button->SetKind(bkCancel);
    // The button is 83 x 25, so the click at (40, 12) further down, given in the button's own
    // coordinates, lands near its middle.
    button->SetBounds(120, 104, 83, 25);
    int clicks = 0;
    button->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    ShowAndActivate();
    EXPECT_EQ(button->geometry(), QRect(120, 104, 83, 25));
    EXPECT_EQ(form->findChild<TBitBtn*>(QStringLiteral("BitBtn1")), button);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(clicks, 1);

    // Esc where the keyboard focus is (the form, or a control on it).
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.data();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(clicks, 2);
    // The first Esc went to whichever widget had the focus; this one goes straight to the form, so
    // the shortcut must work at both places.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(clicks, 3);

    // Another key, Esc with a modifier, and Esc for a hidden or disabled button do not.
    QTest::keyClick(form, Qt::Key_Return);
    QTest::keyClick(form, Qt::Key_Escape, Qt::ShiftModifier);
    button->SetEnabled(false);
    QTest::keyClick(form, Qt::Key_Escape);
    // Enabled again before it is hidden, so that the last key press is refused for being hidden
    // and not for still being disabled.
    button->SetEnabled(true);
    button->Hide();
    QTest::keyClick(form, Qt::Key_Escape);
    // The count is still 3 after four key presses: Return, Shift+Esc, Esc while disabled and Esc
    // while hidden.
    EXPECT_EQ(clicks, 3);
}

TEST_F(ShownForm, EscWithoutACancelButtonPressesNothing)
{
    auto* button = new TBitBtn(form);
    // An OK button is the default button but not the cancel button, so Esc must not fall back to
    // it.
    button->SetKind(bkOK);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    ShowAndActivate();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ShownForm, AnExceptionFromOnClickIsReportedNotThrownThroughQt)
{
    auto* button = new TBitBtn(form);
    button->SetKind(bkCancel);
    bool ran = false;
    // Qt does not support exceptions that pass through its event delivery, so the button has to
    // catch whatever the handler throws before control returns to Qt.
    button->OnClick = [&](QObject*) {
        ran = true;
        throw EPrinter(QStringLiteral("Printer is not currently printing"));
    };
    ShowAndActivate();
    QTest::mouseClick(button, Qt::LeftButton);  // reaches HandleException, not this frame
    // Shows that the handler was really entered; without this check the test would also pass if
    // the click had missed the button.
    EXPECT_TRUE(ran);
}

// ---- progress bars ---------------------------------------------------------------------------

TEST(ProgressBar, PositionIsClampedByTheControl)
{
    struct Step {
        const char* what;
        std::function<void(TProgressBar&)> change;
        // The Qt value is listed apart from the position because the two differ for an empty
        // range: with Min and Max both 9 the position is 9, while the underlying bar shows 0.
        int32_t min, max, position, qtValue;
    };
    TProgressBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    // The steps share one bar and each starts from the state the previous one left, so their order
    // matters: "Max below Min" needs the 9 to 9 range made just before it. In the last step
    // INT32_MAX - 1 plus INT32_MAX does not fit in 32 bits, so the sum must be clamped without
    // wrapping round.
    const std::vector<Step> steps{
        {"Max 3", [](TProgressBar& b) { b.SetMax(3); }, 0, 3, 0, 0},
        {"Position 2", [](TProgressBar& b) { b.SetPosition(2); }, 0, 3, 2, 2},
        {"Position past Max", [](TProgressBar& b) { b.SetPosition(7); }, 0, 3, 3, 3},
        {"Position below Min", [](TProgressBar& b) { b.SetPosition(-4); }, 0, 3, 0, 0},
        {"StepBy 1", [](TProgressBar& b) { b.StepBy(1); }, 0, 3, 1, 1},
        {"Max shrinks under Position", [](TProgressBar& b) { b.SetMax(6); b.SetPosition(5); b.SetMax(4); }, 0, 4, 4, 4},
        {"Min above Max raises Max", [](TProgressBar& b) { b.SetMin(9); }, 9, 9, 9, 0},
        {"Max below Min lowers Min", [](TProgressBar& b) { b.SetMax(2); }, 2, 2, 2, 0},
        {"StepIt from an empty range", [](TProgressBar& b) { b.SetMin(0); b.SetMax(20); b.SetPosition(15); b.StepIt(); }, 0, 20, 20, 20},
        {"a huge step clamps, no wrap", [](TProgressBar& b) { b.SetMax(INT32_MAX); b.SetPosition(INT32_MAX - 1); b.StepBy(INT32_MAX); }, 0, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(bar);
        EXPECT_EQ(bar.Min(), s.min);
        EXPECT_EQ(bar.Max(), s.max);
        EXPECT_EQ(bar.Position(), s.position);
        EXPECT_EQ(bar.value(), s.qtValue) << "what Qt shows";
        // Qt shows a busy animation when minimum and maximum are both 0, so an empty range must
        // not be handed to it unchanged.
        EXPECT_NE(bar.minimum(), bar.maximum()) << "never Qt's busy indicator";
    }
}

TEST(ProgressBar, ShowsItsFillInProportion)
{
    TForm form;
    auto* bar = new TProgressBar(&form);
    bar->SetBounds(0, 0, 193, 14);
    bar->SetMax(4);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage empty = bar->grab().toImage();
    bar->SetPosition(2);
    const QImage half = bar->grab().toImage();
    bar->SetPosition(4);
    const QImage full = bar->grab().toImage();
    // Taken from the middle of the 193 x 14 bar while it is empty, so the test does not depend on
    // the colours of the current style.
    const QRgb background = PixelOf(empty, 96, 7);
    // Counts the pixels of the middle row that differ from the empty background, leaving out three
    // columns at each end for the frame. That is 187 columns at most, so half full should give
    // about 93, and the wide limits allow for how a style draws its fill.
    const auto filled = [&](const QImage& image) {
        int n = 0;
        for (int x = 3; x < image.width() - 3; ++x) n += PixelOf(image, x, 7) != background;
        return n;
    };
    EXPECT_LT(filled(empty), 5);
    EXPECT_GT(filled(half), 70);
    EXPECT_LT(filled(half), 120);
    EXPECT_GT(filled(full), 170);
}

// ---- labels ----------------------------------------------------------------------------------

TEST(Label, AutoSizeFollowsCaptionAndFontAndKeepsTheCorner)
{
    TForm form;
    auto* label = new TLabel(&form);
    label->SetName(QStringLiteral("lblProgress"));
    // The size of 10 x 10 is a throwaway value: auto size replaces it as soon as the caption is
    // set, while the corner at (64, 24) has to stay.
    label->SetBounds(64, 24, 10, 10);
    label->SetCaption(QStringLiteral("Printing page # of #"));
    const QFontMetrics metrics(label->font());
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance(QStringLiteral("Printing page # of #")));
    EXPECT_EQ(label->Height(), metrics.height());
    EXPECT_EQ(label->Left(), 64);
    EXPECT_EQ(label->Top(), 24);
    EXPECT_EQ(label->geometry().topLeft(), QPoint(64, 24));
    EXPECT_EQ(label->objectName(), QStringLiteral("lblProgress"));

    const int32_t before = label->Width();
    label->SetCaption(QStringLiteral("Printing page 12 of 3456"));
    EXPECT_GT(label->Width(), before);
    const int32_t small = label->Height();
    label->Font()->SetHeight(-30);
    EXPECT_GT(label->Height(), small);

    // Must come before SetBounds, since with auto size on the label would take its size from the
    // text again and not keep 40 x 12.
    label->SetAutoSize(false);
    label->SetBounds(64, 24, 40, 12);
    label->SetCaption(QStringLiteral("A much longer caption than fits"));
    EXPECT_EQ(label->Width(), 40);
    EXPECT_EQ(label->Height(), 12);
}

TEST(Label, CaptionIsPlainTextAndAlignedInFixedBounds)
{
    TForm form;
    form.SetColor(clWhite);
    auto* label = new TLabel(&form);
    label->SetCaption(QStringLiteral("<b>&x</b>"));
    EXPECT_EQ(label->text(), QStringLiteral("<b>&x</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    label->SetAutoSize(false);
    label->SetCaption(QStringLiteral("ab"));
    label->SetBounds(0, 0, 200, 20);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Finds the leftmost and rightmost columns of the label's area that hold a pixel darker than
    // mid grey. Both stay -1 when nothing dark is drawn. The white form makes the text the only
    // dark thing there.
    const auto inkColumns = [&] {
        const QImage image = form.grab(QRect(0, 0, 200, 20)).toImage();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair(first, last);
    };
    const auto left = inkColumns();
    label->SetAlignment(taRightJustify);
    const auto right = inkColumns();
    label->SetAlignment(taCenter);
    const auto centre = inkColumns();
    EXPECT_LT(left.first, 3);
    EXPECT_GT(right.second, 195);
    // The middle of the ink is compared with the middle of the 200 pixel bounds; four pixels of
    // play cover the uneven space around the letters.
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 100, 4);
}

// ---- bevels ----------------------------------------------------------------------------------

TEST(Bevel, ShapesAndStylesDrawInShadowAndHighlight)
{
    TForm form;
    form.SetColor(clRed);  // neither shadow nor highlight
    auto* bevel = new TBevel(&form);
    // With 305 x 84 pixels the last column is 304 and the last row 83, which is where the probes
    // for the right and bottom edges lie.
    bevel->SetBounds(8, 13, 305, 84);
    form.SetBounds(0, 0, 327, 143);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(bevel->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRgb dark = Rgb(clBtnShadow);
    const QRgb light = Rgb(clBtnHighlight);
    // Coordinates are relative to the bevel's corner; the loop adds 8 and 13 to reach the pixel in
    // the picture of the form.
    struct Probe {
        int x, y;
        QRgb colour;
    };
    struct Case {
        const char* name;
        TBevelShape shape;
        TBevelStyle style;
        std::vector<Probe> probes;
    };
    const QRgb red = Rgb(clRed);
    // The frame is two one-pixel rectangles, the second shifted by (1, 1). Lowered, the dark one
    // spans columns 0 to 303 and the light one 1 to 304, so the right edge reads dark at 303 and
    // light at 304. Raised swaps the colours. The box has one rectangle, dark at top and left,
    // light at right and bottom, so (1, 1) already shows the red form.
    const std::vector<Case> cases{
        {"lowered frame: a groove", bsFrame, bsLowered,
         {{0, 0, dark}, {1, 1, light}, {303, 40, dark}, {304, 40, light}, {150, 82, dark}, {150, 83, light}, {150, 40, red}}},
        {"raised frame: a ridge", bsFrame, bsRaised, {{0, 0, light}, {1, 1, dark}, {304, 40, dark}, {150, 40, red}}},
        {"lowered box", bsBox, bsLowered, {{0, 40, dark}, {150, 0, dark}, {304, 40, light}, {150, 83, light}, {1, 1, red}}},
        {"top line", bsTopLine, bsLowered, {{150, 0, dark}, {150, 1, light}, {150, 83, red}, {0, 40, red}}},
        {"spacer", bsSpacer, bsLowered, {{0, 0, red}, {150, 83, red}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bevel->SetShape(c.shape);
        bevel->SetStyle(c.style);
        const QImage image = form.grab().toImage();
        for (const Probe& p : c.probes)
            EXPECT_EQ(PixelOf(image, 8 + p.x, 13 + p.y), p.colour) << "at " << p.x << "," << p.y;
    }
}

// ---- images ----------------------------------------------------------------------------------

TEST(Image, AutoSizeTakesThePictureAndOtherwiseShowsItUnscaledAndClipped)
{
    TForm form;
    form.SetColor(clWhite);
    form.SetBounds(0, 0, 100, 100);
    auto* image = new TImage(&form);
    image->SetBounds(10, 10, 50, 50);
    TBitmap bitmap(24, 24);
    bitmap.Canvas()->Brush()->SetColor(clBlue);
    bitmap.Canvas()->FillRect(Rect(0, 0, 24, 24));
    bitmap.Canvas()->Brush()->SetColor(clRed);
    // A red 4 x 4 marker in the bottom right corner, covering pixels 20 to 23 because right and
    // bottom are exclusive. It shows where the picture ends and whether it was scaled or clipped.
    bitmap.Canvas()->FillRect(Rect(20, 20, 24, 24));
    // A clone is handed over, so the bitmap stays with the test and can be used again for the
    // clipping part.
    image->Picture()->SetGraphic(bitmap.Clone());
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Not auto sized: the bounds stay, the picture at its own size from the corner.
    EXPECT_EQ(image->Width(), 50);
    QImage shown = form.grab().toImage();
    EXPECT_EQ(PixelOf(shown, 10, 10), Rgb(clBlue));
    // The picture starts at 10, so its last pixel, 23, is at 33 and must be red; 34 is still
    // inside the 50 pixel bounds but beyond the picture.
    EXPECT_EQ(PixelOf(shown, 33, 33), Rgb(clRed));
    EXPECT_EQ(PixelOf(shown, 34, 34), Rgb(clWhite)) << "not stretched";

    // Auto sized: the bounds take the picture's size, now and at the next picture.
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 24);
    EXPECT_EQ(image->Height(), 24);
    TPicture bigger;
    bigger.SetGraphic(std::make_unique<TBitmap>(30, 12));
    image->SetPicture(&bigger);
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Height(), 12);

    // Clipped to smaller bounds.
    image->SetAutoSize(false);
    image->Picture()->SetGraphic(bitmap.Clone());
    // Auto size is off by now, so these bounds hold although the picture is 24 x 24.
    image->SetBounds(10, 10, 12, 12);
    shown = form.grab().toImage();
    // The bounds end at pixel 21, still blue. Unclipped, the pixel at 30 would be number 20 of the
    // picture and so red, which is why white there proves the clipping.
    EXPECT_EQ(PixelOf(shown, 21, 21), Rgb(clBlue));
    EXPECT_EQ(PixelOf(shown, 30, 30), Rgb(clWhite));
}

// ---- panels: bevels and border ---------------------------------------------------------------

TEST(PanelBevels, ABorderMovesTheClientOriginAndBevelsInsetTheAlignedArea)
{
    struct Case {
        const char* name;
        TBorderStyle border;
        bool ctl3D;
        TBevelCut outer, inner;
        int32_t bevelWidth, borderWidth;
        // The origin is how far the border shifts child controls; the inset is how far the area
        // for aligned children lies inside the panel. The border counts in both, bevels and border
        // width in the inset alone: the last case gives 2 + 5 + 2 = 9 with an origin of 0, the one
        // before it 1 + 2 = 3 with an origin of 1.
        int32_t origin, inset;
    };
    for (const Case c : {Case{"plain", bsNone, true, bvNone, bvNone, 1, 0, 0, 0},
                         Case{"flat single line", bsSingle, false, bvNone, bvNone, 1, 0, 1, 1},
                         Case{"sunken 3-D border", bsSingle, true, bvNone, bvNone, 1, 0, 2, 2},
                         Case{"flat, raised inner bevel of 2", bsSingle, false, bvNone, bvRaised, 2, 0, 1, 3},
                         Case{"both bevels and a border width", bsNone, true, bvRaised, bvLowered, 2, 5, 0, 9}}) {
        SCOPED_TRACE(c.name);
        TForm form;
        auto* panel = new TPanel(&form);
        panel->SetBounds(17, 21, 40, 36);
        auto* image = new TImage(panel);
        image->SetBounds(7, 5, 24, 24);
        // Set after the child: the child follows the new origin.
        panel->SetBorderStyle(c.border);
        panel->SetCtl3D(c.ctl3D);
        panel->SetBevelOuter(c.outer);
        panel->SetBevelInner(c.inner);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderWidth(c.borderWidth);
        EXPECT_EQ(panel->BorderThickness(), c.origin);
        // Left is measured from the client origin and so keeps its value, while the Qt geometry
        // moves with the border. For the sunken border the image sits at (9, 7) in Qt terms but
        // still reports 7.
        EXPECT_EQ(image->Left(), 7);
        EXPECT_EQ(image->geometry().topLeft(), QPoint(7 + c.origin, 5 + c.origin));
        // For the inset of 9 the 40 x 36 panel leaves a 22 x 18 area starting at (9, 9).
        EXPECT_EQ(panel->AlignRect(), QRect(0, 0, 40, 36).adjusted(c.inset, c.inset, -c.inset, -c.inset));
        EXPECT_EQ(panel->contentsRect(), panel->AlignRect());
    }
}

TEST(PanelBevels, FlatBorderAndRaisedInnerBevelArePaintedInPlace)
{
    TForm form;
    form.SetBounds(0, 0, 100, 80);
    auto* panel = new TPanel(&form);
    panel->SetName(QStringLiteral("Panel1"));
    // The panel fills the form from its corner, so pixel positions in the grabbed form are also
    // positions in the panel.
    panel->SetBounds(0, 0, 100, 80);
    panel->SetColor(clRed);
    panel->SetBorderStyle(bsSingle);
    panel->SetCtl3D(false);
    panel->SetBevelInner(bvRaised);
    panel->SetBevelWidth(2);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    const QRgb frame = Rgb(clWindowFrame);
    const QRgb light = Rgb(clBtnHighlight);
    const QRgb dark = Rgb(clBtnShadow);
    // One-pixel flat border on all sides.
    EXPECT_EQ(PixelOf(image, 0, 40), frame);
    EXPECT_EQ(PixelOf(image, 99, 40), frame);
    EXPECT_EQ(PixelOf(image, 50, 0), frame);
    EXPECT_EQ(PixelOf(image, 50, 79), frame);
    // Raised inner bevel two pixels wide just inside it: light top/left, dark bottom/right.
    EXPECT_EQ(PixelOf(image, 1, 40), light);
    EXPECT_EQ(PixelOf(image, 2, 40), light);
    EXPECT_EQ(PixelOf(image, 50, 1), light);
    // Counted from the right edge: column 99 is the border, 98 and 97 are the dark side of the
    // bevel. On the left, 0 is the border, 1 and 2 are light, and 3 is the first column in the
    // panel's colour.
    EXPECT_EQ(PixelOf(image, 98, 40), dark);
    EXPECT_EQ(PixelOf(image, 97, 40), dark);
    EXPECT_EQ(PixelOf(image, 50, 78), dark);
    EXPECT_EQ(PixelOf(image, 98, 1), dark) << "the top-right corner belongs to the dark side";
    EXPECT_EQ(PixelOf(image, 3, 40), Rgb(clRed));
    EXPECT_EQ(panel->objectName(), QStringLiteral("Panel1"));
}

TEST(Form, FreeFromTheFormsOwnHandlersDefersTheDelete)
{
    // OnClose and OnShow run inside the form's events, which go on in the form after
    // the handler: a Free there must leave the form alive until the event is over.
    struct Case {
        const char* name;
        bool fromClose;
    };
    for (const Case c : {Case{"OnClose", true}, Case{"OnShow", false}}) {
        SCOPED_TRACE(c.name);
        QPointer<TForm> form = new TForm(nullptr);
        bool aliveAfterFree = false;
        // Records whether the form survived while its handler is still running; checked after the
        // event, this could not be told apart from a later delete. The closure lives in the test's
        // frame, so it does not depend on the form being alive.
        const auto freeIt = [&] {
            form->Free();
            aliveAfterFree = !form.isNull();
        };
        if (c.fromClose) {
            form->OnClose = [&](QObject*, TCloseAction&) { freeIt(); };
            form->Show();
            form->Close();
        } else {
            form->OnShow = [&](QObject*) { freeIt(); };
            form->Show();
        }
        EXPECT_TRUE(aliveAfterFree) << "deleted inside its own event";
        // Fatal, because the next line dereferences the pointer.
        ASSERT_FALSE(form.isNull());
        EXPECT_FALSE(form->isVisible());
        // Deferred deletes wait for control to return to an event loop, which does not happen
        // inside a test body, so they are delivered by hand. The null receiver means for any
        // object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "deleted once the event was handled";
    }
}

TEST(Form, ReleaseHidesAtOnceAndDeletesLater)
{
    QPointer<TForm> form = new TForm(nullptr);
    form->Show();
    // Unlike Free, Release defers the delete even when it is called outside the form's own events,
    // so the pointer is still valid on the next line although the form is already hidden.
    form->Release();
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}
