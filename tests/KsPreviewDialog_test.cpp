// TKsPreviewDialog on a three-page document: each tool through real clicks and keys,
// the page field, the zoom box, the printer choice, printing, the PDF export read
// back with pdfinfo, and the kept size and zoom.
#include "KsPreviewDialog.h"
#include "KsFindBar.h"
#include "KsThumbnailStrip.h"

#include "base/SysUtils.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "ModalAnswers.h"
#include "printing/PdfPrinter.h"
#include "printing/PrintDialog.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTranslator>
#include <QWheelEvent>
#include <QLocale>
#include <QDir>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// Runs each test on a dialog over a three-page document with a recording printer, its own settings
// folder and a print dialog answered by a hook. The members are destroyed from the last up, so the
// dialog goes before the printer and the folder it uses.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings in a folder of the test's own.
        QCoreApplication::setOrganizationName(QStringLiteral("KsPreviewDialogTest"));
        // Both lines come before Make, since the dialog reads its kept size and zoom from
        // QSettings when it opens. The default format matters for the tests that build a plain
        // QSettings object: it then reads the same ini file.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.Path());
        // The print dialog answered OK with the printer as it is.
        SetPrintDialogHook([](TPrintDialogChoice&) { return true; });
        Make();
    }
    void TearDown() override
    {
        // The dialog goes while the hooks are still set; the hooks are global and may hold
        // references to the finished test's locals, so they are cleared before the next test.
        dialog.reset();
        SetPrintDialogHook(nullptr);
        SetMessageDlgHook(nullptr);
        Application->OnException = nullptr;
    }

    // A dialog with three pages, page 1 current, shown at 700 x 800.
    void Make()
    {
        // The new dialog is built before the old one is deleted by the assignment. A test about
        // kept settings therefore closes and resets the dialog before it calls Make, or the new
        // window would open before the old one had saved.
        dialog = std::make_unique<TKsPreviewDialog>();
        TKsPreview* p = dialog->Preview();
        // Without the progress box a job runs with no extra window; the tests on closing during a
        // job turn it on again.
        p->SetPrintProgressBox(false);
        for (int page = 1; page <= 3; ++page) {
            // The document starts with one page, so NewPage is called for pages 2 and 3 only. It
            // makes the new page current, which is why FirstPage follows the loop.
            if (page > 1) p->NewPage();
            p->CanvasFont()->SetSize(36);
            p->TextOut(30, 40, QStringLiteral("Page %1").arg(page), ksMillimeters, false);
            p->Rectangle(30, 70, 180, 150, ksMillimeters, true);
        }
        p->FirstPage();
        dialog->show();
        ProcessEvents();
    }

    TKsPreview& Preview() const { return *dialog->Preview(); }

    // A left click on the tool's button in the toolbar.
    void Click(const char* name)
    {
        QAction* action = dialog->Action(QString::fromLatin1(name));
        // A failed ASSERT leaves this helper only; the calling test goes on, and its next checks
        // may fail as well.
        ASSERT_NE(action, nullptr) << name;
        QWidget* button = dialog->ToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        ProcessEvents();
    }

    void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        ProcessEvents();
    }

    TempDir settingsDir;
    RecordingPrinterScope scope;
    std::unique_ptr<TKsPreviewDialog> dialog;
};

// ---- the tools -------------------------------------------------------------------------------

TEST_F(DialogTest, EachPageToolMovesThroughTheDocumentAndTheFieldFollows)
{
    // The rows build on each other: each starts on the page the row before left. firstEnabled
    // stands for both tools towards the front and lastEnabled for both towards the end.
    const struct {
        const char* tool;
        int page;
        bool firstEnabled, lastEnabled;
    } steps[] = {
        {"nextPage", 2, true, true},
        {"nextPage", 3, true, false},
        {"previousPage", 2, true, true},
        {"firstPage", 1, false, true},
        {"lastPage", 3, true, false},
    };
    EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(dialog->Action(QStringLiteral("previousPage"))->isEnabled());
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tool);
        Click(s.tool);
        EXPECT_EQ(Preview().CurrentPage(), s.page);
        EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("%1 / 3").arg(s.page));
        EXPECT_EQ(dialog->Action(QStringLiteral("firstPage"))->isEnabled(), s.firstEnabled);
        EXPECT_EQ(dialog->Action(QStringLiteral("previousPage"))->isEnabled(), s.firstEnabled);
        EXPECT_EQ(dialog->Action(QStringLiteral("nextPage"))->isEnabled(), s.lastEnabled);
        EXPECT_EQ(dialog->Action(QStringLiteral("lastPage"))->isEnabled(), s.lastEnabled);
    }
    // A page added by the host shows in the field.
    Preview().NewPage();
    // The loop ended on page 3, so the new page is the fourth and becomes the current one.
    EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("4 / 4"));
}

TEST_F(DialogTest, ThePageFieldTakesANumber)
{
    // Spaces and the field's own form "2 / 3" are accepted. Numbers outside 1 to 3, text, and
    // 99999999999, which is beyond a 32-bit integer, leave the page as it was.
    const struct {
        const char* typed;
        int page;  // from page 1
    } cases[] = {
        {"3", 3}, {" 2 ", 2}, {"2 / 3", 2}, {"0", 1}, {"4", 1}, {"abc", 1}, {"", 1}, {"-2", 1}, {"99999999999", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Back to page 1 before each entry, so a refused one can be told by the page staying
        // there.
        Preview().FirstPage();
        Type(dialog->PageField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Preview().CurrentPage(), c.page);
        EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("%1 / 3").arg(c.page)) << "a refused entry gives way";
    }
}

TEST_F(DialogTest, ZoomToolsAndTheZoomBox)
{
    // A step is the default ZoomIncrement of 10: 50 to 60 with one click, then 50 and 40 with two.
    Preview().SetZoom(50);
    EXPECT_EQ(dialog->ZoomBox()->currentText(), QStringLiteral("50%"));
    Click("zoomIn");
    EXPECT_EQ(Preview().Zoom(), 60);
    EXPECT_EQ(dialog->ZoomBox()->currentText(), QStringLiteral("60%"));
    Click("zoomOut");
    Click("zoomOut");
    EXPECT_EQ(Preview().Zoom(), 40);

    // Entries are cut to the limits rather than refused: 5 becomes the minimum of 10 and 5000 the
    // maximum of 800. The percent sign and spaces are optional, and text without a number leaves
    // the 40.
    const struct {
        const char* typed;
        int zoom;  // from 40
    } cases[] = {{"120", 120}, {"75%", 75}, {" 33 % ", 33}, {"5", 10}, {"5000", 800}, {"big", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Preview().SetZoom(40);
        Type(dialog->ZoomBox()->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Preview().Zoom(), c.zoom);
        EXPECT_EQ(dialog->ZoomBox()->currentText(), QStringLiteral("%1%").arg(c.zoom));
    }
    // A choice from the list.
    const int index = dialog->ZoomBox()->findData(200);
    ASSERT_GE(index, 0);
    dialog->ZoomBox()->setCurrentIndex(index);
    // setCurrentIndex from code does not emit activated, which QComboBox keeps for a user's
    // choice, so the test emits it itself.
    emit dialog->ZoomBox()->activated(index);
    EXPECT_EQ(Preview().Zoom(), 200);

    Preview().SetZoom(Preview().MaxZoom());
    EXPECT_FALSE(dialog->Action(QStringLiteral("zoomIn"))->isEnabled());
    Preview().SetZoom(Preview().MinZoom());
    EXPECT_FALSE(dialog->Action(QStringLiteral("zoomOut"))->isEnabled());
}

TEST_F(DialogTest, FitWidthAndWholePageAreTheLargestZoomsThatFit)
{
    const struct {
        const char* tool;
        bool bothAxes;
    } cases[] = {{"fitWidth", false}, {"wholePage", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // 300 is far above a fit for this window, so the tool has to change the zoom to pass.
        Preview().SetZoom(300);
        Click(c.tool);
        const int zoom = Preview().Zoom();
        EXPECT_FALSE(Preview().HorzScrollBar()->IsScrollBarVisible());
        if (c.bothAxes) {
            EXPECT_FALSE(Preview().VertScrollBar()->IsScrollBarVisible());
        }
        // One more percent would not fit.
        Preview().SetZoom(zoom + 1);
        ProcessEvents();
        // For the whole page one bar is enough, as either the width or the height may be the
        // limit; fitting the width looks at the horizontal bar alone.
        EXPECT_TRUE(Preview().HorzScrollBar()->IsScrollBarVisible() ||
                    (c.bothAxes && Preview().VertScrollBar()->IsScrollBarVisible()));
    }
    // The same window and start for both, so the difference lies in the fit: the width alone
    // allows a larger zoom than width and height together.
    Preview().SetZoom(300);
    Click("fitWidth");
    const int width = Preview().Zoom();
    Click("wholePage");
    EXPECT_LT(Preview().Zoom(), width) << "a portrait page is taller than the window is wide";
}

TEST_F(DialogTest, TheViewToolsChooseTheViewModeAndShowWhichIsOn)
{
    EXPECT_TRUE(dialog->Action(QStringLiteral("singlePage"))->isChecked());
    // The fixture starts in the single page mode, so that mode comes last and its click is a real
    // change like the others.
    const struct {
        const char* tool;
        TKsViewMode mode;
    } steps[] = {{"continuous", ksContinuous}, {"facing", ksFacing}, {"singlePage", ksSinglePage}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tool);
        Click(s.tool);
        EXPECT_EQ(Preview().ViewMode(), s.mode);
        // Checks the tools as a group: the one clicked is on and the other two are off.
        for (const char* other : {"singlePage", "continuous", "facing"})
            EXPECT_EQ(dialog->Action(QString::fromLatin1(other))->isChecked(), std::string(other) == s.tool) << other;
    }
    // A mode the host sets shows on the tools once the zoom box follows the preview.
    Preview().SetViewMode(ksFacing);
    dialog->UpdateZoomBox();
    EXPECT_TRUE(dialog->Action(QStringLiteral("facing"))->isChecked());
}

TEST_F(DialogTest, PortraitAndLandscapeTurnThePageAndThePrinter)
{
    EXPECT_TRUE(dialog->Action(QStringLiteral("portrait"))->isChecked());
    Click("landscape");
    EXPECT_EQ(Preview().Orientation(), ksLandscape);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_TRUE(dialog->Action(QStringLiteral("landscape"))->isChecked());
    EXPECT_FALSE(dialog->Action(QStringLiteral("portrait"))->isChecked());
    // The page drawn before the turn gets the new sheet's size: 7016 is the long side of A4 at 600
    // pixels per inch, 4960 the short one.
    EXPECT_EQ(Preview().CurrentMetafile()->Width(), 7016);
    Click("portrait");
    EXPECT_EQ(Preview().Orientation(), ksPortrait);
    EXPECT_EQ(Preview().CurrentMetafile()->Width(), 4960);
}

TEST_F(DialogTest, ShortcutsRunTheToolsAndTheTooltipsNameThem)
{
    for (QAction* action : dialog->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        ASSERT_FALSE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)))
            << action->toolTip().toStdString();
    }
    // Shortcuts belong to the active window, so the dialog is made active before the keys are
    // sent.
    dialog->activateWindow();
    Preview().setFocus();
    QTest::keyClick(dialog.get(), Qt::Key_End, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Preview().CurrentPage(), 3);
    QTest::keyClick(dialog.get(), Qt::Key_PageUp);
    ProcessEvents();
    EXPECT_EQ(Preview().CurrentPage(), 2);
    // Read rather than fixed, since the dialog opened at a fit whose zoom depends on the window;
    // Ctrl+Minus takes 10 off.
    const int zoom = Preview().Zoom();
    QTest::keyClick(dialog.get(), Qt::Key_Minus, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Preview().Zoom(), zoom - 10);
}

// ---- printing, the printer, the export ----------------------------------------------------------

TEST_F(DialogTest, PrintSendsEveryPageToThePrinter)
{
    // Page 2 is current so that the test shows two things: the job takes in all pages whatever is
    // shown, and it comes back to the page it started from.
    Preview().SetCurrentPage(2);
    Click("print");
    // BeginDoc opens the first sheet, so three sheets need two NewPage calls.
    EXPECT_EQ(scope.Device()->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
    EXPECT_EQ(scope.Device()->Sheets().size(), 3u);
    EXPECT_EQ(Preview().CurrentPage(), 2);
    EXPECT_TRUE(dialog->ToolBar()->isEnabled()) << "enabled again after the job";
}

TEST_F(DialogTest, ThePrinterChosenInPrintsDialogBecomesTheApplicationsPrinterAndPrints)
{
    // The raw pointer is taken before AddDevice becomes the owner, as pdf is empty after the move.
    auto pdf = std::make_unique<TPdfPrinterDevice>();
    TPdfPrinterDevice* pdfDevice = pdf.get();
    Printer()->AddDevice(std::move(pdf));
    TempDir out;
    const QString file = out.File(QStringLiteral("chosen.pdf"));

    QString offered;
    // The hook stands for the print dialog: choice comes in filled with the current settings, is
    // changed as a user would, and true means OK. The steps that follow go on from the printer and
    // paper chosen in the one before.
    SetPrintDialogHook([&](TPrintDialogChoice& choice) {
        offered = choice.PrinterName;
        choice.ToFile = true;
        choice.FileName = file;
        choice.PageSize = QPageSize(QPageSize::Letter);
        return true;
    });
    Click("print");
    EXPECT_EQ(offered, QStringLiteral("Recording printer")) << "the dialog starts on the selected printer";
    EXPECT_EQ(Printer()->Device(), pdfDevice);
    EXPECT_EQ(pdfDevice->OutputFile(), file);
    EXPECT_EQ(pdfDevice->Paper(), TPdfPaper::Letter);
    // The page is laid out and rendered for the new sheet, and the document printed there.
    EXPECT_EQ(Preview().CurrentMetafile()->Width(), 5100);
    // Letter is 8.5 inches wide: 5100 pixels at 600 to the inch for the page above, and 8.5 x 72 =
    // 612 points in the file.
    const PdfInfo printed = ReadPdfInfo(file);
    ASSERT_TRUE(printed.Ok) << printed.Error.toStdString();
    EXPECT_EQ(printed.Pages, 3);
    EXPECT_NEAR(printed.WidthPoints, 612, 0.5);
    EXPECT_TRUE(scope.Device()->Log().isEmpty()) << "nothing went to the printer left";

    // Back to the recording printer by its name; Cancel changes and prints nothing.
    SetPrintDialogHook([&](TPrintDialogChoice& choice) {
        EXPECT_TRUE(choice.ToFile) << "the dialog starts on the PDF printer now";
        EXPECT_EQ(choice.FileName, file);
        EXPECT_EQ(choice.PageSize.id(), QPageSize::Letter);
        choice.ToFile = false;
        choice.PrinterName = QStringLiteral("Recording printer");
        return true;
    });
    Click("print");
    EXPECT_EQ(Printer()->PrinterIndex(), 0);
    // Going back to the recording printer lays the page out for its sheet again, so the width
    // returns from 5100 to 4960.
    EXPECT_EQ(Preview().CurrentMetafile()->Width(), 4960);
    EXPECT_EQ(scope.Device()->Sheets().size(), 3u);
    // Cleared, so that an empty log after the cancelled print means that nothing was sent.
    scope.Device()->ClearLog();
    SetPrintDialogHook([](TPrintDialogChoice& choice) {
        // The choice is changed before false is returned, to show that a cancelled dialog's
        // changes are dropped.
        choice.ToFile = true;
        return false;
    });
    Click("print");
    EXPECT_EQ(Printer()->PrinterIndex(), 0);
    EXPECT_TRUE(scope.Device()->Log().isEmpty());

    // A printer the list does not hold is reported, not thrown through the event loop.
    SetPrintDialogHook([](TPrintDialogChoice& choice) {
        choice.ToFile = false;
        choice.PrinterName = QStringLiteral("Gone");
        return true;
    });
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    Click("print");
    Application->OnException = nullptr;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Gone")));
    EXPECT_EQ(Printer()->PrinterIndex(), 0);
    EXPECT_TRUE(scope.Device()->Log().isEmpty());
    // The printer alone, without a print, through the slot that is left for hosts.
    SetPrintDialogHook([&](TPrintDialogChoice& choice) {
        choice.ToFile = true;
        choice.FileName = file;
        return true;
    });
    dialog->ChoosePrinter();
    EXPECT_EQ(Printer()->Device(), pdfDevice);
    EXPECT_EQ(dialog->Action(QStringLiteral("choosePrinter")), nullptr) << "no tool of its own";
}

TEST_F(DialogTest, ExportPdfWritesTheFileChosen)
{
    TempDir out;
    QString suggested;
    // Takes the place of the file dialog: it gets the suggested path and returns the chosen one,
    // or an empty string for a cancelled choice.
    dialog->ChooseExportFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return out.File(QStringLiteral("document"));  // the extension is added
    };
    Click("exportPdf");
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf")));
    const QString file = out.File(QStringLiteral("document.pdf"));
    const PdfInfo info = ReadPdfInfo(file);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 3);
    EXPECT_EQ(info.PageSizeName, QStringLiteral("A4"));
    QString error;
    const QImage page = RenderPdfPage(file, 3, 50, &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    page.save(ArtifactPath(QStringLiteral("dialog-export-page3.png")));
    EXPECT_FALSE(DarkBounds(page).isEmpty());

    // The next export offers the last file; a cancelled choice writes nothing.
    dialog->ChooseExportFile = [&](QWidget*, const QString& s) {
        suggested = s;
        return QString();
    };
    Click("exportPdf");
    EXPECT_EQ(suggested, file);
    // One file in the folder: the name without extension was not written beside the one with it,
    // and the cancelled export left nothing.
    EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files), QStringList{"document.pdf"});
}

// ---- failures the user sees ---------------------------------------------------------------------

TEST_F(DialogTest, AFailedPrintOrExportIsShownInABoxOnTheDialog)
{
    const QString missing = QStringLiteral("/nonexistent/dir/x.pdf");
    dialog->ChooseExportFile = [&](QWidget*, const QString&) { return missing; };
    const struct {
        const char* tool;
        // Run just before the click, so the printer is made to fail only once the export row is
        // done.
        std::function<void()> arrange;
        QString error;  // a part of the text shown
    } cases[] = {
        {"exportPdf", [] {}, missing},
        {"print", [this] { scope.Device()->FailJobCallsAfter = 0; }, QStringLiteral("has failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        c.arrange();
        bool shown = false;
        QPointer<QWidget> parent;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Set up before the click, because the click does not return while the modal box is open.
        // The values are copied out of the box here, since it is gone when the checks run.
        AnswerModal<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            parent = box->parentWidget();
            text = box->text();
            icon = box->icon();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) QTest::mouseClick(ok, Qt::LeftButton);
        });
        Click(c.tool);
        ASSERT_TRUE(shown) << "no box: the user would see nothing";
        EXPECT_EQ(parent, dialog.get());
        EXPECT_TRUE(text.contains(c.error)) << text.toStdString();
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone once answered";
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->ToolBar()->isEnabled());
    }
    // Neither failure leaves anything behind: no file, and no job still open on the printer.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(scope.Device()->InJob());
}

TEST_F(DialogTest, AHostsOwnReportHandlerGetsTheFailureAndNoBoxAppears)
{
    const QString missing = QStringLiteral("/nonexistent/dir/x.pdf");
    dialog->ChooseExportFile = [&](QWidget*, const QString&) { return missing; };
    scope.Device()->FailJobCallsAfter = 0;
    // The tools' slots, called by the host, report the same way as the tools.
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    int boxes = 0;
    // Counts the boxes that would have been shown; with a handler in OnException the report goes
    // there and this stays at 0.
    SetMessageDlgHook([&](const QString&, TMsgDlgType, TMsgDlgButtons) {
        ++boxes;
        return int32_t(mrOk);
    });
    Click("exportPdf");
    Click("print");
    // The slots report the error and return; an exception would escape into the host's code.
    EXPECT_NO_THROW(dialog->ExportDocument());
    EXPECT_NO_THROW(dialog->PrintDocument());
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(reports.size(), 4) << reports.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(reports[0].contains(missing));
    EXPECT_TRUE(reports[1].contains(QStringLiteral("has failed")));
    EXPECT_TRUE(reports[2].contains(missing));
    EXPECT_TRUE(reports[3].contains(QStringLiteral("has failed")));
}

// ---- during a print job ----------------------------------------------------------------------------

// The page number each sheet of the last job shows ("Page n" drawn on it), in order.
std::vector<int> PrintedPages(const TRecordingPrinterDevice& device)
{
    // A sheet holds its pages as nested metafiles, so the text is looked for one level down. Text
    // that starts with "Page " gives its number from the sixth character on, and a sheet with two
    // pages would add two numbers.
    std::vector<int> pages;
    for (const TMetafile& sheet : device.Sheets())
        for (const TMetaRecord* placed : RecordsOf(sheet, TMetaRecordKind::Metafile))
            for (const TMetaRecord* text : RecordsOf(*placed->Nested, TMetaRecordKind::Text))
                if (text->Text.startsWith(QStringLiteral("Page "))) pages.push_back(text->Text.mid(5).toInt());
    return pages;
}

TEST_F(DialogTest, DuringAJobEveryToolItsShortcutThePageFieldAndTheZoomBoxAreDisabled)
{
    // Settings that differ from the defaults make the order of the sheets tell whether the job ran
    // undisturbed.
    Preview().SetCopies(2);
    Preview().SetCollate(false);
    Preview().SetReversePrintOrder(true);
    const int zoom = Preview().Zoom();
    QStringList enabledDuring;
    bool exportAsked = false;
    dialog->ChooseExportFile = [&](QWidget*, const QString&) {
        exportAsked = true;
        return QString();
    };
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    int placed = 0;
    Preview().OnPrintProgress = [&](QObject*) {
        // Progress is reported again for later pages; the keys are pressed once, in the middle of
        // the job.
        if (++placed != 1) return;
        for (QAction* a : dialog->actions())
            if (a->isEnabled()) enabledDuring << a->objectName();
        if (dialog->PageField()->isEnabled()) enabledDuring << QStringLiteral("pageField");
        if (dialog->ZoomBox()->isEnabled()) enabledDuring << QStringLiteral("zoomBox");
        // Every shortcut the window has, pressed as a user would.
        for (QAction* a : dialog->actions()) QTest::keySequence(dialog.get(), a->shortcut());
    };
    dialog->activateWindow();
    Preview().setFocus();
    // The whole job runs inside this click, and the progress handler within it.
    Click("print");
    Application->OnException = nullptr;
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(exportAsked);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    // Without reversing, the last page is printed first, as the print dialog test shows with 3, 3,
    // 2, 2; reversing gives 1 to 3. Uncollated copies of a page come one after the other.
    EXPECT_EQ(PrintedPages(*scope.Device()), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    // The page, the zoom and the orientation are what the pressed shortcuts would have changed.
    EXPECT_EQ(Preview().CurrentPage(), 1);
    EXPECT_EQ(Preview().Zoom(), zoom);
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    // Afterwards the tools are as the page and the zoom allow.
    EXPECT_FALSE(dialog->Action(QStringLiteral("firstPage"))->isEnabled());
    EXPECT_FALSE(dialog->Action(QStringLiteral("previousPage"))->isEnabled());
    EXPECT_TRUE(dialog->Action(QStringLiteral("nextPage"))->isEnabled());
    EXPECT_TRUE(dialog->Action(QStringLiteral("lastPage"))->isEnabled());
    for (const char* name : {"zoomIn", "zoomOut", "fitWidth", "wholePage", "portrait", "landscape", "print",
                             "exportPdf"})
        EXPECT_TRUE(dialog->Action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(dialog->PageField()->isEnabled());
    EXPECT_TRUE(dialog->ZoomBox()->isEnabled());
    EXPECT_TRUE(dialog->ToolBar()->isEnabled());
    // A shortcut pressed after the job works again, so the tools' keys were held back for the job
    // alone.
    QTest::keyClick(dialog.get(), Qt::Key_PageDown);
    EXPECT_EQ(Preview().CurrentPage(), 2);
}

struct CloseCase {
    const char* name;
    std::function<void(TKsPreviewDialog*)> close;
    bool cancels;  // as Cancel does; a deleted window's preview fires nothing
};

TEST_F(DialogTest, ClosingTheWindowDuringAJobCancelsItAndTheWindowGoesAfterPrintReturns)
{
    const std::vector<CloseCase> cases{
        {"Esc", [](TKsPreviewDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
        {"the window system's close", [](TKsPreviewDialog* d) { d->windowHandle()->close(); }, true},
        {"close()", [](TKsPreviewDialog* d) { d->close(); }, true},
        {"accept()", [](TKsPreviewDialog* d) { d->accept(); }, true},
        {"deleted by the host", [](TKsPreviewDialog* d) { delete d; }, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        // The window frees itself on closing or is deleted by the row, so the smart pointer has to
        // give it up or it would be deleted twice. watched turns null when the window is gone.
        TKsPreviewDialog* d = dialog.release();
        QPointer<TKsPreviewDialog> watched(d);
        d->setAttribute(Qt::WA_DeleteOnClose);
        TKsPreview* p = d->Preview();
        p->SetPagesPerSheet(ksTwoPages);  // the job turns the printer
        p->SetPrintProgressBox(true);
        p->SetCurrentPage(2);
        scope.Device()->ClearLog();
        bool aborted = false;
        bool shownAtTheEnd = false;
        int pageAtTheEnd = 0;
        p->OnAbortPrint = [&](QObject*) { aborted = true; };
        // p is the context object, so the connection ends with the preview and the lambda does not
        // run on a deleted window.
        QObject::connect(p, &TKsPreview::printFinished, p, [&, d] {
            shownAtTheEnd = d->isVisible();
            pageAtTheEnd = d->Preview()->CurrentPage();
        });
        int placed = 0;
        p->OnPrintProgress = [&, d](QObject*) {
            // Closes the window from within the job, at its first page; deleting it here means the
            // preview goes while its own print call is still on the stack.
            if (++placed == 1) c.close(d);
        };
        // Click cannot be used, as it works through dialog, which is empty since the release.
        QTest::mouseClick(d->ToolBar()->widgetForAction(d->Action(QStringLiteral("print"))), Qt::LeftButton);
        ProcessEvents();
        EXPECT_EQ(aborted, c.cancels);
        if (c.cancels) {
            EXPECT_TRUE(shownAtTheEnd) << "the window stays until the job is over";
            EXPECT_EQ(pageAtTheEnd, 2);
        }
        // With two pages to a sheet the job ends before a NewPage; with one page to a sheet, as in
        // the modal test below, it gets one sheet further.
        EXPECT_EQ(scope.Device()->Log(), QStringList({"BeginDoc", "Abort"}));
        EXPECT_TRUE(scope.Device()->Sheets().empty()) << "nothing reaches the printer";
        EXPECT_FALSE(Printer()->Printing());
        // The job turned the printer for two pages to a sheet; it has to be turned back when the
        // job is aborted as well.
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
        EXPECT_TRUE(watched.isNull()) << "closed, and freed as asked";
        // Does nothing once the window is gone; it frees the window when the check above has
        // failed.
        delete watched.data();
    }
}

TEST_F(DialogTest, EscDuringAJobInAModalDialogCancelsItAndEndsTheDialogAfterIt)
{
    Preview().SetPrintProgressBox(true);
    bool aborted = false;
    // Starts as true, so a finished signal that never comes fails the test as well.
    bool runningAtTheEnd = true;
    Preview().OnAbortPrint = [&](QObject*) { aborted = true; };
    int placed = 0;
    Preview().OnPrintProgress = [&](QObject*) {
        if (++placed == 1) QTest::keyClick(dialog.get(), Qt::Key_Escape);
    };
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(), [&] { runningAtTheEnd = Preview().PrintingJob(); });
    // exec blocks until the dialog ends, so the click is queued beforehand and runs inside its
    // event loop, with the job nested in that.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(dialog->ToolBar()->widgetForAction(dialog->Action(QStringLiteral("print"))), Qt::LeftButton);
    });
    const int result = dialog->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(runningAtTheEnd);
    // Noticed at the job's next check, after page 2, as a Cancel is.
    EXPECT_EQ(scope.Device()->Log(), QStringList({"BeginDoc", "NewPage", "Abort"}));
    EXPECT_FALSE(dialog->isVisible());
}

// ---- kept settings ------------------------------------------------------------------------------

TEST_F(DialogTest, SizeAndZoomAreKeptForTheNextDialog)
{
    dialog->resize(640, 560);
    Preview().SetZoom(70);
    ProcessEvents();
    // This close and the Esc further down are two ways out, and both have to save. The dialog is
    // reset before Make so that the next one reads what was saved.
    dialog->close();
    dialog.reset();

    Make();
    EXPECT_EQ(dialog->size(), QSize(640, 560));
    EXPECT_EQ(Preview().Zoom(), 70);
    EXPECT_EQ(dialog->ZoomBox()->currentText(), QStringLiteral("70%"));
    // Closed through done (Esc) it keeps them too.
    Preview().SetZoom(90);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    ProcessEvents();
    dialog.reset();
    Make();
    EXPECT_EQ(Preview().Zoom(), 90);
}

TEST_F(DialogTest, GrabForALook)
{
    dialog->resize(900, 700);
    Preview().SetZoom(50);
    Preview().SetCurrentPage(2);
    ProcessEvents();
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(ArtifactPath(QStringLiteral("preview-dialog.png")));
    // The toolbar is above the page: its strip is not the page's white.
    EXPECT_GT(CountPixelsNot(image.copy(0, dialog->ToolBar()->height() + 5, image.width(), image.height() / 2),
                             qRgb(255, 255, 255)),
              0);
}

// ---- printing through the print dialog's answer ---------------------------------------------------

TEST_F(DialogTest, PrintPrintsThePagesCopiesAndCollationThePrintDialogAnswers)
{
    Preview().SetCurrentPage(2);
    std::vector<TPrintJobChoice> offered;
    std::function<void(TPrintJobChoice&)> answer;
    bool ok = true;
    // Installed once for the whole test: answer and ok are held by reference, so assigning to them
    // sets what the next print is told. offered gets a copy of the job before it is changed, which
    // shows what the dialog started with.
    dialog->SetPrintChooser([&](QWidget* parent, TPrintJobChoice& job) {
        EXPECT_EQ(parent, dialog.get());
        offered.push_back(job);
        answer(job);
        return ok;
    });
    const auto expectJob = [](const TPrintJobChoice& job, TPrintPages pages, int from, int to, int copies, bool collate) {
        EXPECT_EQ(job.Pages, pages);
        EXPECT_EQ(job.FromPage, from);
        EXPECT_EQ(job.ToPage, to);
        EXPECT_EQ(job.PageCount, 3);
        EXPECT_EQ(job.Copies, copies);
        EXPECT_EQ(job.Collate, collate);
    };

    // Pages 2 to 3, two copies, not collated.
    answer = [](TPrintJobChoice& job) {
        job.Pages = TPrintPages::Range;
        job.FromPage = 2;
        job.ToPage = 3;
        job.Copies = 2;
        job.Collate = false;
    };
    int zooms = 0;
    QObject::connect(&Preview(), &TKsPreview::zoomChanged, dialog.get(), [&] { ++zooms; });
    Click("print");
    EXPECT_EQ(zooms, 0) << "the printer and its sheet as they were: no new layout";
    ASSERT_EQ(offered.size(), 1u);
    expectJob(offered[0], TPrintPages::All, 1, 3, 1, true);  // the preview's defaults
    // Pages go out from the last of the range to the first, and uncollated copies stay together.
    EXPECT_EQ(PrintedPages(*scope.Device()), (std::vector<int>{3, 3, 2, 2}));
    EXPECT_EQ(Preview().PrintRange(), ksPageRange);
    EXPECT_EQ(Preview().PrintFromPage(), 2);
    EXPECT_EQ(Preview().PrintToPage(), 3);
    EXPECT_EQ(Preview().Copies(), 2);
    EXPECT_FALSE(Preview().Collate());
    EXPECT_EQ(Preview().CurrentPage(), 2);

    // The next print starts from that choice; the current page alone, collated.
    answer = [](TPrintJobChoice& job) {
        job.Pages = TPrintPages::Current;
        job.Copies = 1;
        job.Collate = true;
    };
    Click("print");
    ASSERT_EQ(offered.size(), 2u);
    // The second dialog starts from the range, copies and collation the first print used, not from
    // the defaults.
    expectJob(offered[1], TPrintPages::Range, 2, 3, 2, false);
    EXPECT_EQ(PrintedPages(*scope.Device()), (std::vector<int>{2}));

    // Cancel prints nothing and keeps the settings.
    scope.Device()->ClearLog();
    ok = false;
    answer = [](TPrintJobChoice& job) { job.Copies = 9; };
    Click("print");
    EXPECT_TRUE(scope.Device()->Log().isEmpty());
    // The 9 was written into the job, but without OK it does not reach the preview.
    EXPECT_EQ(Preview().Copies(), 1);
    EXPECT_EQ(Preview().PrintRange(), ksCurrentPage);

    // A range that is none is reported, naming it, and nothing is printed or changed.
    ok = true;
    answer = [](TPrintJobChoice& job) {
        job.Pages = TPrintPages::Range;
        job.FromPage = 3;
        job.ToPage = 2;
        // Changed along with the bad range, to show that the range is checked before anything is
        // taken over: Copies stays at 1.
        job.Copies = 4;
    };
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    Click("print");
    Application->OnException = nullptr;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("3 to 2"))) << reports[0].toStdString();
    EXPECT_TRUE(scope.Device()->Log().isEmpty());
    EXPECT_EQ(Preview().Copies(), 1);
    EXPECT_EQ(Preview().PrintRange(), ksCurrentPage);
}

// ---- opening at a fit, and the kept choice ----------------------------------------------------------

TEST_F(DialogTest, ItOpensAtAFitAndAtAKeptZoomOnlyWhenTheUserChoseOne)
{
    // A fresh window: the whole page, as the tool fits it for the window's size.
    const int opened = Preview().Zoom();
    // The tool is run in the same window, so equal zooms mean that the dialog had already opened
    // at that fit.
    Click("wholePage");
    EXPECT_EQ(opened, Preview().Zoom()) << "the fit takes the size the view has";
    EXPECT_FALSE(Preview().VertScrollBar()->IsScrollBarVisible());

    // fitTool decides how the row is checked: with a tool, its fit in the new window is the
    // expected zoom; without one, the number in zoom is.
    struct Choice {
        const char* name;
        std::function<void()> choose;
        const char* fitTool;  // the tool whose zoom the next window opens at, or none
        int zoom;             // when no tool: the zoom it opens at
    };
    // The settings carry over from row to row, so a row also shows that its choice replaces the
    // one before; the last goes back from a kept number to a fit. The rows with a number take one
    // step of 10, as 50 to 60 and 40 to 50, or the 135 typed.
    const Choice choices[] = {
        {"fit width", [this] { Click("fitWidth"); }, "fitWidth", 0},
        {"zoom in", [this] {
             Preview().SetZoom(50);
             Click("zoomIn");
         }, nullptr, 60},
        {"a zoom typed", [this] { Type(dialog->ZoomBox()->lineEdit(), QStringLiteral("135")); }, nullptr, 135},
        {"the preview's own key", [this] {
             Preview().SetZoom(40);
             Preview().setFocus();
             // Sent to the preview itself, so the zoom changes without a toolbar button being
             // clicked and still has to count as the user's choice.
             QTest::keyClick(&Preview(), Qt::Key_Equal, Qt::ControlModifier);
         }, nullptr, 50},
        {"whole page again", [this] {
             Preview().SetZoom(300);
             Click("wholePage");
         }, "wholePage", 0},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        c.choose();
        // Turning the page and printing are no zoom choice.
        Click("landscape");
        Click("portrait");
        dialog->close();
        dialog.reset();
        Make();
        // Read before the tool is clicked below, as that overwrites the zoom the window opened at.
        const int zoom = Preview().Zoom();
        if (c.fitTool) {
            Preview().SetZoom(300);
            Click(c.fitTool);
            EXPECT_EQ(zoom, Preview().Zoom());
        } else {
            EXPECT_EQ(zoom, c.zoom);
        }
    }
}

// The fit tools set a fit that holds: the zoom follows the window's size until a zoom
// is chosen by hand, and a window resized under a fit still opens the next one at it.
TEST_F(DialogTest, TheFitToolsHoldWhileTheWindowIsResized)
{
    for (const char* tool : {"fitWidth", "wholePage"}) {
        SCOPED_TRACE(tool);
        Click(tool);
        const int fitted = Preview().Zoom();
        dialog->resize(dialog->width() + 300, dialog->height() + 300);
        ProcessEvents();
        EXPECT_GT(Preview().Zoom(), fitted) << "the fit follows the larger window";
        EXPECT_FALSE(Preview().HorzScrollBar()->IsScrollBarVisible());
        const int larger = Preview().Zoom();
        dialog->close();
        dialog.reset();
        Make();
        const int opened = Preview().Zoom();
        Click(tool);
        EXPECT_EQ(opened, Preview().Zoom()) << "the next window opens at the fit, not at " << larger;
        // A zoom by hand ends the fit: a resize then leaves it.
        Click("zoomIn");
        const int chosen = Preview().Zoom();
        dialog->resize(dialog->width() - 200, dialog->height() - 200);
        ProcessEvents();
        EXPECT_EQ(Preview().Zoom(), chosen);
        // Back to the size before the shrink, so the second tool starts from the same room.
        dialog->resize(dialog->width() + 200, dialog->height() + 200);
        ProcessEvents();
    }
}

TEST_F(DialogTest, SettingsGoUnderTheHostsNamesInAGroupItChoosesAndSavingCanBeTurnedOff)
{
    // Set after the dialog was built and in time for its close, when the settings are written. The
    // name is global to the application, so the end of the test clears it.
    QCoreApplication::setApplicationName(QStringLiteral("ReportHost"));
    EXPECT_EQ(dialog->CurrentSettingsGroup(), TKsPreviewDialog::SettingsGroup());
    dialog->SetSettingsGroup(QStringLiteral("Invoices/Preview"));
    dialog->resize(610, 530);
    Preview().SetZoom(70);
    dialog->close();
    dialog.reset();
    {
        QSettings settings;  // the organisation and application names, as QSettings' default
        EXPECT_TRUE(settings.fileName().contains(QStringLiteral("KsPreviewDialogTest"))) << settings.fileName().toStdString();
        EXPECT_TRUE(settings.fileName().contains(QStringLiteral("ReportHost"))) << settings.fileName().toStdString();
        EXPECT_EQ(settings.value(QStringLiteral("Invoices/Preview/zoom")).toInt(), 70);
        EXPECT_EQ(settings.value(QStringLiteral("Invoices/Preview/size")).toSize(), QSize(610, 530));
        EXPECT_FALSE(settings.contains(QStringLiteral("KsPreviewDialog/zoom")));
    }
    // The default group knows nothing of it; the host's group gives it back at once.
    Make();
    EXPECT_NE(dialog->size(), QSize(610, 530));
    // Changing the group on an open dialog loads from it at once: size, zoom and zoom box follow
    // without a new window.
    dialog->SetSettingsGroup(QStringLiteral("Invoices/Preview"));
    EXPECT_EQ(dialog->size(), QSize(610, 530));
    EXPECT_EQ(Preview().Zoom(), 70);
    EXPECT_EQ(dialog->ZoomBox()->currentText(), QStringLiteral("70%"));

    // Saving turned off: the window closes and leaves the settings as they were.
    EXPECT_TRUE(dialog->SettingsSaved());
    dialog->SetSettingsSaved(false);
    dialog->resize(500, 450);
    Preview().SetZoom(90);
    // Closed by Esc with saving off; the new size of 500 x 450 and the zoom of 90 are dropped, and
    // the 70 and 610 x 530 saved earlier remain.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog.reset();
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("Invoices/Preview/zoom")).toInt(), 70);
    EXPECT_EQ(settings.value(QStringLiteral("Invoices/Preview/size")).toSize(), QSize(610, 530));
    QCoreApplication::setApplicationName(QString());
}

// ---- icons, names, languages, the keyboard -------------------------------------------------------------

TEST_F(DialogTest, AtItsDefaultSizeEveryToolHasAnIconAndPrintAndExportShowTheirNames)
{
    // The settings folder is new for each test, so no kept size gets in the way of the default.
    EXPECT_EQ(dialog->size(), QSize(800, 900));
    // This is the name Qt gives the toolbar's overflow button. It may not exist, which counts as
    // no overflow.
    QWidget* extension = dialog->ToolBar()->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(extension == nullptr || !extension->isVisible()) << "no tool behind the toolbar's overflow";
    for (QAction* action : dialog->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->icon().isNull());
        auto* button = qobject_cast<QToolButton*>(dialog->ToolBar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        // A button can be visible and still be cut off, so its right edge is checked against the
        // toolbar's inside too.
        EXPECT_LE(button->geometry().right(), dialog->ToolBar()->contentsRect().right());
        const bool named = action->objectName() == QLatin1String("print") || action->objectName() == QLatin1String("exportPdf");
        EXPECT_EQ(button->toolButtonStyle(), named ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
    // The ellipsis belongs to the text alone; the tooltip has the plain name and the shortcut.
    EXPECT_EQ(dialog->Action(QStringLiteral("print"))->text(), QStringLiteral("Print\u2026"));
    EXPECT_EQ(dialog->Action(QStringLiteral("print"))->toolTip(),
              QStringLiteral("Print (%1)").arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    dialog->grab().toImage().save(ArtifactPath(QStringLiteral("preview-dialog-default-size.png")));
}

TEST_F(DialogTest, TheShippedTranslationChangesTheTextsAndRemovingItBringsThemBack)
{
    QTranslator none;
    // A locale without a translation makes the loader return false.
    EXPECT_FALSE(LoadKsPreviewTranslation(none, QLocale(QLocale::Japanese, QLocale::Japan)));
    QTranslator german;
    ASSERT_TRUE(LoadKsPreviewTranslation(german, QLocale(QLocale::German, QLocale::Germany)));
    // Installing a translator sends language change events to the open windows, so the texts
    // change without a new dialog.
    QCoreApplication::installTranslator(&german);
    ProcessEvents();
    const struct {
        const char* tool;
        QString text;
    } texts[] = {{"print", QStringLiteral("Drucken\u2026")},
                 {"exportPdf", QStringLiteral("PDF exportieren\u2026")},
                 {"firstPage", QStringLiteral("Erste Seite")},
                 {"wholePage", QStringLiteral("Ganze Seite")}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.tool);
        QAction* action = dialog->Action(QString::fromLatin1(t.tool));
        EXPECT_EQ(action->text(), t.text);
        // The text is copied first because remove works in place; without the ellipsis it starts
        // the tooltip and is the accessible name.
        EXPECT_TRUE(action->toolTip().startsWith(QString(t.text).remove(QChar(0x2026)) + QStringLiteral(" ("))) << action->toolTip().toStdString();
        EXPECT_EQ(dialog->ToolBar()->widgetForAction(action)->accessibleName(), QString(t.text).remove(QChar(0x2026)));
    }
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Druckvorschau"));
    QWidget* extension = dialog->ToolBar()->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(extension == nullptr || !extension->isVisible()) << "the longer texts fit too";
    EXPECT_EQ(Preview().accessibleDescription(), QStringLiteral("Seite 1 von 3"));
    EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("1 / 3"));
    dialog->grab().toImage().save(ArtifactPath(QStringLiteral("preview-dialog-german.png")));
    // The errors of the preview's own calls are translated too.
    try {
        // Pages count from 1, so 0 has to raise the error. Reaching the next line means none came
        // and is a failure of its own.
        Preview().PageImage(0, 96);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Es gibt keine Seite 0"))) << e.what();
    }

    QCoreApplication::removeTranslator(&german);
    ProcessEvents();
    EXPECT_EQ(dialog->Action(QStringLiteral("print"))->text(), QStringLiteral("Print\u2026"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print preview"));
    EXPECT_EQ(Preview().accessibleDescription(), QStringLiteral("Page 1 of 3"));
}

TEST_F(DialogTest, EveryToolThePageFieldTheZoomBoxAndThePreviewHaveAccessibleNames)
{
    std::vector<QWidget*> widgets{dialog->PageField(), dialog->ZoomBox(), &Preview(), dialog->ThumbnailStrip(),
                                  dialog->FindBar()};
    for (QAction* action : dialog->actions()) widgets.push_back(dialog->ToolBar()->widgetForAction(action));
    QStringList names;
    for (QWidget* w : widgets) {
        SCOPED_TRACE(w->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr);
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
        EXPECT_FALSE(names.contains(name)) << "two widgets answer to " << name.toStdString();
        names << name;
    }
    // The preview tells the page it shows.
    Click("lastPage");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Preview())->text(QAccessible::Description), QStringLiteral("Page 3 of 3"));
}

TEST_F(DialogTest, TabReachesEveryToolThePageFieldTheZoomBoxAndThePreview)
{
    QSet<QWidget*> expected{dialog->PageField(), dialog->ZoomBox(), &Preview()};
    for (QAction* action : dialog->actions()) expected.insert(dialog->ToolBar()->widgetForAction(action));
    Preview().SetCurrentPage(2);  // every tool enabled: a disabled one takes no focus
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Preview().setFocus();
    QSet<QWidget*> reached;
    // Three times as many steps as expected widgets leave room for other stops in the Tab chain.
    // The order is not checked, only that each was reached.
    for (int i = 0; i < 3 * expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // An editable box's line edit stands for the box.
        if (focus == dialog->ZoomBox()->lineEdit()) focus = dialog->ZoomBox();
        reached.insert(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : expected) EXPECT_TRUE(reached.contains(w)) << w->accessibleName().toStdString() << " never had the focus";
    // A tool with the focus runs on Space.
    QWidget* next = dialog->ToolBar()->widgetForAction(dialog->Action(QStringLiteral("nextPage")));
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Space);
    ProcessEvents();
    EXPECT_EQ(Preview().CurrentPage(), 3);
}

TEST_F(DialogTest, ExportSuggestsTheDocumentsTitle)
{
    TempDir out;
    QStringList suggested;
    dialog->ChooseExportFile = [&](QWidget*, const QString& s) {
        suggested << s;
        // The first and third choices are cancelled and only look at the suggestion; the second
        // exports, which gives the third its folder.
        return suggested.size() == 2 ? out.File(QStringLiteral("elsewhere.pdf")) : QString();
    };
    Preview().SetTitle(QStringLiteral("Invoice 2026/12"));
    Click("exportPdf");
    Click("exportPdf");  // exported to another folder
    Click("exportPdf");
    ASSERT_EQ(suggested.size(), 3);
    // The slash of the title would split the path, so it becomes a dash in the file name. With no
    // export yet the folder is the user's home.
    EXPECT_EQ(suggested[0], QDir::home().filePath(QStringLiteral("Invoice 2026-12.pdf")));
    EXPECT_EQ(suggested[2], out.File(QStringLiteral("Invoice 2026-12.pdf"))) << "the title in the last export's folder";
    // The title inside the PDF keeps its slash.
    EXPECT_EQ(ReadPdfInfo(out.File(QStringLiteral("elsewhere.pdf"))).Title, QStringLiteral("Invoice 2026/12"));
}

TEST_F(DialogTest, UnderADarkPaletteTheIconsAreDrawnLight)
{
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(45, 45, 48), QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    QApplication::setPalette(dark);
    // Built after the palette is set, so the icons are made for it. The dialog from SetUp is
    // replaced.
    Make();
    const QImage image = dialog->grab().toImage();
    image.save(ArtifactPath(QStringLiteral("preview-dialog-dark.png")));
    QWidget* button = dialog->ToolBar()->widgetForAction(dialog->Action(QStringLiteral("zoomIn")));
    const QImage tool = button->grab().toImage();
    // The pictures are taken by now, so the palette is put back before the checks.
    QApplication::setPalette(saved);
    int light = 0, darkPixels = 0;
    for (int y = 0; y < tool.height(); ++y)
        for (int x = 0; x < tool.width(); ++x) {
            const int grey = qGray(tool.pixel(x, y));
            // The text colour is 230 and the button colour about 45, so the limits of 170 and 90
            // leave blended edge pixels in between uncounted.
            light += grey > 170;
            darkPixels += grey < 90;
        }
    EXPECT_GT(light, 20) << "the icon's lines show";
    EXPECT_GT(darkPixels, tool.width() * tool.height() / 2) << "on the dark toolbar";
}

// ---- the thumbnail strip and the find bar -------------------------------------------------------

TEST_F(DialogTest, TheStripStandsBesideThePageAndTheFindBarOpensWithCtrlF)
{
    TKsThumbnailStrip* strip = dialog->ThumbnailStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible()) << "on by default";
    EXPECT_EQ(strip->Preview(), &Preview());
    EXPECT_LE(strip->geometry().right(), Preview().geometry().left());
    EXPECT_TRUE(dialog->Action(QStringLiteral("thumbnails"))->isChecked());
    // A click on page 3's picture shows page 3.
    ASSERT_TRUE(WaitUntil([&] { return !strip->PageRect(3).isEmpty() && strip->LastVisiblePage() >= 3; }));
    // Where the window system would deliver it: on the child under the point.
    const QPoint at = strip->PageRect(3).center();
    // A click sent to the strip itself would not be handed down to the child that lies under the
    // point, so the child is looked up and the point mapped into its coordinates.
    QWidget* target = strip->childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(strip, at));
    ProcessEvents();
    EXPECT_EQ(Preview().CurrentPage(), 3);
    EXPECT_EQ(dialog->PageField()->text(), QStringLiteral("3 / 3"));
    // The tool hides it, and the page takes the room.
    const int width = Preview().width();
    // Clicked twice, as the tool is a switch: the first hides the strip and gives its width to the
    // page.
    Click("thumbnails");
    EXPECT_FALSE(strip->isVisible());
    EXPECT_GT(Preview().width(), width);
    Click("thumbnails");
    EXPECT_TRUE(strip->isVisible());

    // Ctrl+F opens the bar under the page; a text found goes to its page; Esc closes it.
    TKsFindBar* bar = dialog->FindBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Preview().setFocus();
    QTest::keyClick(&Preview(), Qt::Key_F, Qt::ControlModifier);
    ProcessEvents();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GE(bar->geometry().top(), Preview().geometry().bottom());
    // The search field is taken as the widget with the focus, and checked to lie inside the bar
    // before text is typed into it.
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(field)) << "the field has the focus";
    // The search runs while typing, with no Return: only page 2 carries the text, so the status is
    // one hit of one.
    QTest::keyClicks(field, QStringLiteral("Page 2"));
    ProcessEvents();
    EXPECT_EQ(Preview().CurrentPage(), 2);
    EXPECT_EQ(bar->Status(), QStringLiteral("1 of 1"));
    QTest::keyClick(field, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(dialog->isVisible()) << "Esc in the bar closes the bar, not the window";
    dialog->grab().toImage().save(ArtifactPath(QStringLiteral("preview-dialog-strip.png")));
}

}  // namespace
