// The print progress form: its design, StartProgress, StepProgress, Cancel by click
// and by Esc, and how it looks in the middle of a job.
#include "KsPreview.h"
#include "KsProgress.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QtTest/QTest>

#include <cstdlib>
#include <memory>
#include <utility>

using namespace KsPlatform;

namespace {

// Checks the print progress form on its own and then in a running print job. The fixture gives
// each test a new form. Tests that count pages call StartProgress before StepProgress, because the
// start sets both maxima, zeroes both bars and clears Cancelled. The last test uses the global
// frmProgress instead: callbacks of the preview grab the empty bars before printing and the whole
// form at the second step, and the pictures are judged after Print returns.
class ProgressForm : public ::testing::Test {
protected:
    void SetUp() override { form = new TfrmProgress(nullptr); }
    void TearDown() override { delete form.data(); }

    // Exposure comes first, then activation: with no active window QApplication::focusWidget() is
    // null and a key has no focused control to go to. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void ShowAndActivate()
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Turns null if the form is destroyed during a test, so TearDown deletes either a live form or
    // nullptr.
    QPointer<TfrmProgress> form;
};

// Fraction of a bar's inner row that differs from its empty background.
double FilledFraction(QWidget* bar, const QImage& empty)
{
    const QImage image = bar->grab().toImage();
    const int y = image.height() / 2;
    // The mask drops the alpha byte, so only red, green and blue are compared.
    const QRgb background = empty.pixel(empty.width() / 2, y) & 0xFFFFFF;
    int filled = 0, inner = 0;
    // Three columns at each end are left out, so the bar's edges don't count as filled. A 193
    // pixel wide bar gives 187 inner columns, and two thirds filled is about 125 of them. The bar
    // must be wider than six pixels, or inner stays 0.
    for (int x = 3; x < image.width() - 3; ++x, ++inner) filled += (image.pixel(x, y) & 0xFFFFFF) != background;
    return double(filled) / inner;
}

}  // namespace

TEST_F(ProgressForm, ComponentsInDeclarationOrderWithTheirNamesAndPlaces)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("frmProgress"));
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_EQ(form->FormStyle(), fsStayOnTop);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->ClientWidth(), 327);
    EXPECT_EQ(form->ClientHeight(), 143);
    EXPECT_EQ(form->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->Font()->Height(), -11);
    EXPECT_EQ(QFontInfo(form->lblProgress->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(form->lblProgress->font().pixelSize(), 11);

    struct Expected {
        QWidget* widget;
        const char* name;
        const char* className;
        QRect geometry;  // in the form's client pixels; Image3 inside Panel2's border
    };
    // The three labels' expected sizes are read from the labels themselves, so for them the
    // comparison tests only left and top.
    const std::vector<Expected> components{
        {form->Panel1, "Panel1", "KsPlatform::TPanel", QRect(0, 0, 327, 143)},
        {form->barProgress, "barProgress", "KsPlatform::TProgressBar", QRect(112, 50, 193, 14)},
        {form->Panel2, "Panel2", "KsPlatform::TPanel", QRect(17, 21, 40, 36)},
        {form->Image3, "Image3", "KsPlatform::TImage", QRect(7 + 1, 5 + 1, 24, 24)},
        {form->Bevel1, "Bevel1", "KsPlatform::TBevel", QRect(8, 13, 305, 84)},
        {form->lblProgress, "lblProgress", "KsPlatform::TLabel", QRect(64, 24, form->lblProgress->Width(), form->lblProgress->Height())},
        {form->BitBtn1, "BitBtn1", "KsPlatform::TBitBtn", QRect(120, 104, 83, 25)},
        {form->barTotal, "barTotal", "KsPlatform::TProgressBar", QRect(112, 76, 193, 14)},
        {form->Label1, "Label1", "KsPlatform::TLabel", QRect(72, 50, form->Label1->Width(), form->Label1->Height())},
        {form->Label2, "Label2", "KsPlatform::TLabel", QRect(72, 76, form->Label2->Width(), form->Label2->Height())},
    };
    // Created in declaration order: the form's children, with Image3 on Panel2.
    QStringList order;
    // children() lists direct children only, in the order they were added. Qt moves a widget in
    // this list when it is raised or lowered, so such a call in the form would change the result
    // too.
    for (QObject* child : form->children())
        if (qobject_cast<QWidget*>(child)) order << child->objectName();
    EXPECT_EQ(order, QStringList({"Panel1", "barProgress", "Panel2", "Bevel1", "lblProgress", "BitBtn1", "barTotal", "Label1", "Label2"}));
    for (const Expected& c : components) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.widget, nullptr);
        EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
        // The name comes from the meta object, so it carries the namespace, and a class without
        // its own Q_OBJECT would report its base class here.
        EXPECT_STREQ(c.widget->metaObject()->className(), c.className);
        EXPECT_EQ(c.widget->geometry(), c.geometry);
    }
    EXPECT_EQ(form->Image3->parentWidget(), form->Panel2);

    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page # of #"));
    EXPECT_EQ(form->Label1->Caption(), QStringLiteral("Current:"));
    EXPECT_EQ(form->Label2->Caption(), QStringLiteral("Total:"));
    EXPECT_EQ(form->BitBtn1->Caption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(form->BitBtn1->Cancel());
    EXPECT_EQ(form->barProgress->Max(), 100);
    EXPECT_EQ(form->barTotal->Max(), 100);
    EXPECT_EQ(form->Panel1->BevelInner(), bvRaised);
    EXPECT_EQ(form->Panel1->BevelWidth(), 2);
    EXPECT_EQ(form->Panel1->BorderStyle(), bsSingle);
    EXPECT_FALSE(form->Panel1->Ctl3D());
    EXPECT_EQ(form->Panel2->Color(), clWhite);
    EXPECT_EQ(form->Panel2->BorderStyle(), bsSingle);
    EXPECT_EQ(form->Bevel1->Shape(), bsFrame);
    EXPECT_EQ(form->Image3->Picture()->Width(), 24);
    EXPECT_EQ(form->Image3->Picture()->Height(), 24);
    EXPECT_FALSE(form->Cancelled);
}

TEST_F(ProgressForm, TheBarsCaptionsStandClearOfTheirBars)
{
    form->Show();
    ProcessEvents();
    for (auto [caption, bar] : {std::pair{form->Label1, form->barProgress}, std::pair{form->Label2, form->barTotal}}) {
        SCOPED_TRACE(caption->Caption().toStdString());
        // Measured from the font and not from the label's width, so text cut off by a narrow label
        // is noticed. With the label at 72 and the bar at 112, the text may be at most 37 pixels
        // wide.
        const int textRight = caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->Caption());
        EXPECT_LE(textRight + 3, bar->x());
        EXPECT_LE(caption->x() + caption->width(), bar->x());
        // Still a caption of the form's face, beside its bar.
        EXPECT_EQ(caption->font().family(), form->lblProgress->font().family());
        // pixelSize() is -1 for a font sized in points, so this also requires a size set in
        // pixels.
        EXPECT_GE(caption->font().pixelSize(), 9);
        EXPECT_LT(std::abs(caption->geometry().center().y() - bar->geometry().center().y()), bar->height());
    }
}

TEST_F(ProgressForm, StartAndStepKeepCaptionAndBarsInStep)
{
    // Three pages a copy and six in all, as for a job of two copies.
    form->StartProgress(3, 6);
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 0 of 3"));
    EXPECT_EQ(form->barProgress->Position(), 0);
    EXPECT_EQ(form->barTotal->Position(), 0);
    EXPECT_EQ(form->barProgress->Max(), 3);
    EXPECT_EQ(form->barTotal->Max(), 6);
    EXPECT_EQ(form->PagesPerCopy, 3);
    for (int i = 0; i < 3; ++i) form->StepProgress();
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 3 of 3"));
    EXPECT_EQ(form->barProgress->Position(), 3);
    EXPECT_EQ(form->barTotal->Position(), 3);
    // The job resets the copy bar at the next copy; the label follows at the next step.
    form->barProgress->SetPosition(0);
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 3 of 3"));
    form->StepProgress();
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 1 of 3"));
    // Only the copy bar was reset; the total runs on from 3 to 4.
    EXPECT_EQ(form->barTotal->Position(), 4);
    // Past the maximum the bar clamps, and the label shows the clamped position.
    for (int i = 0; i < 5; ++i) form->StepProgress();
    // Five steps from 1 and 4 would reach 6 and 9; the bars stop at their maxima, 3 and 6.
    EXPECT_EQ(form->barProgress->Position(), 3);
    EXPECT_EQ(form->barTotal->Position(), 6);
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 3 of 3"));

    // A new start clears the flag and both bars.
    form->Cancelled = true;
    form->StartProgress(5, 5);
    EXPECT_FALSE(form->Cancelled);
    EXPECT_EQ(form->barProgress->Position(), 0);
    EXPECT_EQ(form->barTotal->Position(), 0);
    EXPECT_EQ(form->lblProgress->Caption(), QStringLiteral("Printing page 0 of 5"));
}

TEST_F(ProgressForm, CancelByClickOrEscSetsTheFlagAndHidesTheFormAtOnce)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "click");
        // Both rounds share one form. The start has to clear the flag left by the click, or the
        // Esc round would pass without Esc doing anything.
        form->StartProgress(3, 3);
        ShowAndActivate();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(form->geometry().center().x() - screen.center().x(), 0) << "centred on the screen";
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        // No events are processed between the input and these checks, so the handler must set the
        // flag and hide the form directly.
        EXPECT_TRUE(form->Cancelled);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(ProgressForm, StepProgressPaintsTheFormBeforeItReturns)
{
    form->StartProgress(3, 3);
    ShowAndActivate();
    // Lets paints still pending from showing the form happen before the counter is installed.
    ProcessEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            // False passes the event on, so the label still paints itself.
            return false;
        }
    } counter;
    form->lblProgress->installEventFilter(&counter);
    form->StepProgress();  // no event loop runs in between
    EXPECT_GE(counter.paints, 1);
    form->lblProgress->removeEventFilter(&counter);
}

TEST(ProgressFormInUse, MidJobItShowsThePageAndBothBars)
{
    RecordingPrinterScope scope;
    auto preview = std::make_unique<TKsPreview>();
    preview->NewPage();
    preview->NewPage();
    preview->SetCopies(2);
    QImage midJob, emptyCurrent, emptyTotal;
    QString caption;
    double current = 0, total = 0;
    int placed = 0;
    // The bars are still at zero here, which gives FilledFraction its background colour for each
    // of them.
    preview->BeforePrint = [&](QObject*) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmProgress));
        emptyCurrent = frmProgress->barProgress->grab().toImage();
        emptyTotal = frmProgress->barTotal->grab().toImage();
    };
    preview->OnPrintProgress = [&](QObject*) {
        // Only the second call is captured; the job's other steps pass through untouched.
        if (++placed != 2) return;
        // Page 2 of 3 of the first copy: a third of the job.
        midJob = frmProgress->grab().toImage();
        caption = frmProgress->lblProgress->Caption();
        current = FilledFraction(frmProgress->barProgress, emptyCurrent);
        total = FilledFraction(frmProgress->barTotal, emptyTotal);
    };
    preview->Print();
    // Still null if the second progress call never came, in which case the checks below have
    // nothing to look at.
    ASSERT_FALSE(midJob.isNull());
    midJob.save(ArtifactPath(QStringLiteral("progress-mid-job.png")));
    EXPECT_EQ(midJob.size(), QSize(327, 143));
    EXPECT_EQ(caption, QStringLiteral("Printing page 2 of 3"));
    EXPECT_NEAR(current, 2.0 / 3, 0.06);
    // The total bar spans both copies, so two pages are 2 of 6 here but 2 of 3 on the copy bar.
    EXPECT_NEAR(total, 2.0 / 6, 0.06);
    // The label's text is drawn where the label is, in dark ink on the form.
    int ink = 0;
    // Starts at the label's design position, 64, 24, and covers 116 by 14 pixels.
    for (int y = 24; y < 38; ++y)
        for (int x = 64; x < 180; ++x) ink += qGray(midJob.pixel(x, y)) < 100;
    EXPECT_GT(ink, 40);
    // The printer picture on its white box.
    EXPECT_EQ(midJob.pixel(19, 23) & 0xFFFFFF, 0xFFFFFFu) << "white inside Panel2";
    // Image3 on the form: Panel2 at 17, 21 plus 8, 6 gives 25, 27. More than 150 of its 576 pixels
    // must differ from white.
    EXPECT_GT(CountPixelsNot(midJob.copy(25, 27, 24, 24), qRgb(255, 255, 255)), 150) << "the picture";
}
