// The demonstration's main form, shown offscreen with the recording printer and the
// message-box hook, driven with real mouse clicks and key strokes on its widgets.

#include "KsMargins.h"
#include "KsPreview.h"
#include "TKsDemo.h"

#include "ModalAnswers.h"
#include "PdfReadback.h"
#include "TestSupport.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"
#include "printing/PdfPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest/QTest>

#include <functional>
#include <vector>

using namespace KsPlatform;

namespace {

// One call of the message-box hook as the form made it. The fixture appends these in call order,
// so a test can check how many boxes appeared and then read their text, type and buttons by index.
struct ShownMessage {
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

// A printer whose four unprintable borders all differ: 48, 120, 72 and 96 pixels at
// 600 pixels per inch (left, top, right, bottom).
TRecordingPrinterCaps UnequalBorders()
{
    // Only the left and top borders are stored as offsets. The right and bottom ones are what the
    // paper leaves over: 4960 - 48 - 72 = 4840 printable pixels across and 7016 - 120 - 96 = 6800
    // down. With four different borders, a test that mixes up two sides gets a wrong number
    // instead of passing by chance.
    TRecordingPrinterCaps caps;
    caps.OffsetX = 48;
    caps.OffsetY = 120;
    caps.PrintableWidth = 4960 - 48 - 72;
    caps.PrintableHeight = 7016 - 120 - 96;
    return caps;
}

// Millimetres to the recording printer's pixels, worked out by hand: 600 / 25.403.
constexpr int32_t k10mm = 236;   // 236.19
// The pair tells rounding from truncation: 10 mm lies just above a whole pixel and goes down to
// 236, while 50 mm lies just below one and must go up to 1181. Cutting off the fraction would give
// 1180.
constexpr int32_t k50mm = 1181;  // 1180.96

// Builds a fresh, visible form for each test and collects its message boxes instead of showing
// them. The helpers act through mouse and key events, so a check covers the path from the widget
// through the form's handler to the preview. A widget on a tab sheet can be clicked only after
// ShowTab has brought that sheet to the front.
class DemoForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook must be in place before the form is created, because the constructor already
        // puts up a box. Confirmations get confirmAnswer, which a test may change between clicks;
        // other types are answered with mrOk. The lambda holds this, so TearDown has to remove it
        // before the fixture goes.
        SetMessageDlgHook([this](const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
            messages.push_back({text, type, buttons});
            return type == mtConfirmation ? confirmAnswer : int32_t(mrOk);
        });
        form = new TfrmMain(nullptr);
        // Counted between construction and Show, so a box raised by showing the form would not be
        // taken for one raised by creating it.
        messagesWhileCreating = messages.size();
        form->Show();
        // A fatal failure here makes googletest skip the test body but still run TearDown, so the
        // form is deleted and the hook removed in that case too.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ProcessEvents();
    }

    void TearDown() override
    {
        form->OnClose = nullptr;  // no farewell box when the fixture closes the form
        // The form goes before the hook does, so a box raised during destruction would still be
        // collected and not open for real with nobody to answer it.
        delete form;
        SetMessageDlgHook(nullptr);
    }

    // Looks a component up by its object name and type. The check is an EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one; after a
    // failed lookup the caller receives null.
    template <class T>
    T* Find(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void Click(QWidget* widget)
    {
        // ASSERT leaves only this helper, not the test that called it: the failure is recorded,
        // the click is not sent, and the test goes on with its next line. A widget on a sheet that
        // is not in front counts as not visible.
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        ProcessEvents();
    }

    // Clicks the sheet's own tab instead of setting the active page, so the tab rectangles and the
    // mouse handling are part of what is tested. The sheet's name is not its position: TabSheet5
    // is the second tab, so the index is taken from PageIndex.
    void ShowTab(const char* sheetName)
    {
        auto* sheet = Find<TTabSheet>(sheetName);
        const QRect tab = form->PageControl1->TabRect(sheet->PageIndex());
        QTest::mouseClick(form->PageControl1, Qt::LeftButton, {}, tab.center());
        ProcessEvents();
        ASSERT_EQ(form->PageControl1->ActivePage(), sheet);
    }

    // Replaces the text of an edit as the user does: select all, then type.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // keyClicks sends one key per character and so none for an empty string; Delete is what
        // removes the selected text. For longer text the edit changes with each character: "300"
        // passes through "3" and "30", and handlers run on those values too.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        ProcessEvents();
    }

    TKsPreview* Preview() const { return form->KsPreview; }

    // As a member it is constructed before SetUp creates the form and destroyed after TearDown has
    // deleted it, so the form never lives without the recording printer.
    RecordingPrinterScope printer{UnequalBorders()};
    std::vector<ShownMessage> messages;
    size_t messagesWhileCreating = 0;
    // No is the default, so a confirmation that a test did not prepare for is declined.
    int32_t confirmAnswer = mrNo;
    TfrmMain* form = nullptr;
};

}  // namespace

// ---- the form and its parts ------------------------------------------------------------------

TEST_F(DemoForm, WelcomesWhileBeingCreatedAndBuildsTheDesign)
{
    // Fatal, because the next lines read messages[0] and would run past the end of an empty
    // vector.
    ASSERT_EQ(messagesWhileCreating, 1u);
    EXPECT_EQ(messages[0].type, mtInformation);
    EXPECT_EQ(messages[0].buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(messages[0].text.contains("KsPreview"));

    EXPECT_EQ(form->width(), 681);
    EXPECT_EQ(form->height(), 514);
    EXPECT_TRUE(form->windowTitle().contains("KsPreview"));
    EXPECT_EQ(Preview()->objectName(), "KsPreview");
    // The pieces line up: the page control ends at 8 + 473 = 481, and so does the bevel at 410 +
    // 71. Both buttons lie within the bevel, which spans 16 to 305 across. Moving one of these
    // values breaks the alignment with the others.
    EXPECT_EQ(Preview()->geometry(), QRect(16, 8, 289, 393));
    EXPECT_EQ(form->PageControl1->geometry(), QRect(320, 8, 345, 473));
    EXPECT_EQ(form->Bevel5->geometry(), QRect(16, 410, 289, 71));
    EXPECT_EQ(form->BitBtn1->geometry(), QRect(208, 416, 89, 25));
    EXPECT_EQ(form->BitBtn3->geometry(), QRect(208, 448, 89, 25));
    EXPECT_EQ(form->lblPage->geometry(), QRect(72, 422, 73, 13));

    struct Nav {
        const char* name;
        int left;
        const char* caption;
    };
    // Two buttons stand on either side of the page label. "<" starts at 48 and is 25 wide, so it
    // ends where the label begins, at about 72; the label is 73 wide and reaches to about 144,
    // where ">" starts.
    for (const Nav& n : {Nav{"SpeedButton15", 24, "|<"}, Nav{"SpeedButton16", 48, "<"}, Nav{"SpeedButton17", 144, ">"},
                         Nav{"SpeedButton18", 168, ">|"}}) {
        auto* b = Find<TSpeedButton>(n.name);
        EXPECT_EQ(b->geometry(), QRect(n.left, 416, 25, 25)) << n.name;
        EXPECT_EQ(b->Caption(), n.caption);
        EXPECT_TRUE(b->font().bold());
    }
    EXPECT_EQ(Find<TBitBtn>("BitBtn1")->Caption(), "Clear");
    EXPECT_EQ(Find<TBitBtn>("BitBtn3")->Caption(), "New Page");
}

TEST_F(DemoForm, ThePreviewCarriesItsStoredDesign)
{
    TKsPreview* p = Preview();
    EXPECT_FALSE(p->AllowMouseZoom());
    EXPECT_TRUE(p->HorzScrollBar()->Tracking());
    EXPECT_TRUE(p->VertScrollBar()->Tracking());
    // Header and footer are stored with the same font, brush and alignment and differ only in
    // their text, so one loop checks both.
    for (TKsHeaderFooter* band : {p->Header(), p->Footer()}) {
        EXPECT_EQ(band->Alignment(), taLeftJustify);
        EXPECT_EQ(band->Font()->Name(), "Times New Roman");
        // In the VCL convention a negative font height gives the height of the characters without
        // the internal leading, so the sign matters as much as the number.
        EXPECT_EQ(band->Font()->Height(), -19);
        EXPECT_EQ(band->Font()->Color(), clBlack);
        EXPECT_EQ(band->Brush()->Style(), bsClear);
    }
    EXPECT_EQ(p->Header()->Text(), "<header>");
    EXPECT_EQ(p->Footer()->Text(), "<footer>");
    // The first layout ran when the design was read: the zoom box shows its result.
    EXPECT_EQ(p->Zoom(), 25);
    EXPECT_EQ(form->cbxZoom->Text(), "25");
    EXPECT_TRUE(p->PagePanel()->IsVisible());
    // The design values of the tabs differ from the preview's and are not pushed.
    EXPECT_EQ(form->edtHeaderText->Text(), "<header text>");
}

TEST_F(DemoForm, ElevenTabsInSeveralRowsWithTheZoomTabActive)
{
    TPageControl* pages = form->PageControl1;
    // Listed in tab order, which is not the order of the sheet numbers. The blank at the end of
    // "About " belongs to the caption and is compared with it.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"TabSheet1", "Page"},          {"TabSheet5", "Header/Footer"}, {"TabSheet2", "Zoom"},
        {"TabSheet3", "Drawing"},       {"TabSheet4", "Pictures"},      {"TabSheet6", "Print Options"},
        {"TabSheet7", "About "},        {"TabSheet8", "History"},       {"TabSheet9", "Page Dimensions"},
        {"TabSheet10", "Other Functions..."}, {"TabSheet11", "Panning"}};
    ASSERT_EQ(pages->PageCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(pages->Pages(i)->objectName(), expected[size_t(i)].first);
        EXPECT_EQ(pages->Pages(i)->Caption(), expected[size_t(i)].second);
    }
    EXPECT_EQ(pages->ActivePage(), form->TabSheet2);
    EXPECT_GT(pages->TabRows(), 1);
    EXPECT_TRUE(pages->HotTrack());
    EXPECT_EQ(pages->TabFont()->Name(), "Times New Roman");
    // Every tab visible at once, none over another.
    for (int i = 0; i < 11; ++i) {
        const QRect r = pages->TabRect(i);
        EXPECT_TRUE(pages->rect().contains(r)) << i;
        // Compares each pair once: with eleven tabs that is 11 * 10 / 2 = 55 pairs. Together with
        // the check above, this rules out tabs that are cut off by the control or hidden behind
        // another row.
        for (int j = i + 1; j < 11; ++j) EXPECT_FALSE(r.intersects(pages->TabRect(j))) << i << " " << j;
    }
    // Hot tracking follows the mouse.
    QTest::mouseMove(pages, pages->TabRect(7).center());
    ProcessEvents();
    // Position 7 counts from zero, so this is the eighth tab, "History". It is not the active one,
    // which shows that hot tracking and selection are separate.
    EXPECT_EQ(pages->HotTab(), 7);
}

TEST_F(DemoForm, EveryComponentIsFoundByItsName)
{
    const char* names[] = {
        "lblPage", "cbxZoom", "Label37", "Label38", "Label39", "Label40", "Label45", "Label46", "Label47", "Label48",
        "Label51", "Label52", "Label57", "Label9", "Label23", "Label33", "edtHeaderText", "edtFooterText",
        "cbShowMargins", "shpMarginColor", "cbShowShadow", "shpShadowColor", "edtShadowWidth", "pnlHeaderFont",
        "pnlFooterFont", "shpHeaderLine", "shpFooterLine", "Panel1", "Panel3", "Panel4", "edtHeaderLineWidth",
        "edtFooterLineWidth", "SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4", "pnlCanvasFont", "pnlCanvasBrush",
        "cbClear", "shpCanvasLine", "edtText", "edtLeft", "edtTop", "edtRight", "edtBottom", "edtRows", "edtCols",
        "Image2", "Bevel6", "imgLeft", "imgTop", "imgRight", "imgBottom", "cbStretchDraw", "edtCopies", "cbReverse",
        "cbCollate", "imgCollate", "imgNoCollate", "imgOneSheet", "imgTwoSheets", "imgFourSheets", "cbProgress",
        "BitBtn2", "BitBtn4", "BitBtn5", "Label7", "Label53", "Label54", "Label58", "Label24", "Label11", "Label1",
        "Label2", "Label3", "ColorDialog", "FontDialog", "PictureDialog", "PrinterSetup"};
    // Searched as plain QObject because the list mixes widgets with dialogs. The two loops below
    // ask for the exact kind as well, so there a component of the right name but another class
    // would fail.
    for (const char* name : names) EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    for (int i = 1; i <= 33; ++i)
        EXPECT_NE(form->findChild<TSpeedButton*>(QStringLiteral("SpeedButton%1").arg(i)), nullptr) << i;
    for (int i = 1; i <= 10; ++i)
        EXPECT_NE(form->findChild<TRadioButton*>(QStringLiteral("RadioButton%1").arg(i)), nullptr) << i;
}

// ---- page label, navigation, Clear and New Page --------------------------------------------------

TEST_F(DemoForm, NewPageAndTheNavigationStripKeepThePageLabel)
{
    // A new document has one page. Each click on New Page adds a page at the end and makes it the
    // current one, so both numbers in the label move together.
    EXPECT_EQ(form->lblPage->Caption(), "Page 1 of 1");
    Click(form->BitBtn3);
    EXPECT_EQ(form->lblPage->Caption(), "Page 2 of 2");
    Click(form->BitBtn3);
    EXPECT_EQ(form->lblPage->Caption(), "Page 3 of 3");
    struct Step {
        TSpeedButton* button;
        const char* label;
    };
    // The steps begin on page 3 and walk 1, 2, 3, 2, 1, using first, next, last, previous,
    // previous. Each step changes the page, so a button that did nothing would leave the wrong
    // label.
    for (const Step& s : {Step{form->SpeedButton15, "Page 1 of 3"}, Step{form->SpeedButton17, "Page 2 of 3"},
                          Step{form->SpeedButton18, "Page 3 of 3"}, Step{form->SpeedButton16, "Page 2 of 3"},
                          Step{form->SpeedButton16, "Page 1 of 3"}}) {
        Click(s.button);
        EXPECT_EQ(form->lblPage->Caption(), s.label) << s.button->objectName().toStdString();
        // The expected page is read out of the label text: section(' ', 1, 1) takes the second
        // word, so "Page 2 of 3" gives 2. The label and the preview are thereby held to the same
        // number.
        EXPECT_EQ(Preview()->CurrentPage(), QString::fromLatin1(s.label).section(' ', 1, 1).toInt());
    }
}

TEST_F(DemoForm, ClearAsksAndOnlyYesClears)
{
    Click(form->BitBtn3);
    Click(form->BitBtn3);
    // Drops the welcome box, so that messages[0] below is the question asked by Clear.
    messages.clear();

    confirmAnswer = mrNo;
    Click(form->BitBtn1);
    ASSERT_EQ(messages.size(), 1u);
    // The text is compared exactly, with its two carriage returns; a line feed in their place
    // would fail.
    EXPECT_EQ(messages[0].text, QString("Clear all pages...\r\rAre you sure?"));
    EXPECT_EQ(messages[0].type, mtConfirmation);
    EXPECT_EQ(messages[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(Preview()->PageCount(), 3);

    confirmAnswer = mrCancel;  // the box closed without an answer
    Click(form->BitBtn1);
    EXPECT_EQ(Preview()->PageCount(), 3);

    confirmAnswer = mrYes;
    Click(form->BitBtn1);
    // Clearing does not leave an empty document: one page remains, numbered 1, with no commands on
    // it.
    EXPECT_EQ(Preview()->PageCount(), 1);
    EXPECT_TRUE(Preview()->PageCommands(1).empty());
    EXPECT_EQ(form->lblPage->Caption(), "Page 1 of 1");
}

// ---- page dimensions ------------------------------------------------------------------------

TEST_F(DemoForm, PageDimensionsShowTwoDecimalsInTheirRows)
{
    // Worked out by hand from the printer: pixels / 600 * 25.403.
    struct Row {
        TLabel* value;
        const char* expected;
    };
    // Traced for the first value: 48 / 600 * 25.403 = 2.032, shown as 2.03. The last two are the
    // printable size: 4840 pixels give 204.92 and 6800 give 287.90. Label40 holds the right margin
    // and Label39 the bottom one, so the label numbers do not follow the order of the sides.
    const Row rows[] = {
        {form->Label37, "2.03"},   {form->Label38, "5.08"},   {form->Label40, "3.05"},   {form->Label39, "4.06"},
        {form->Label45, "210.00"}, {form->Label46, "297.05"}, {form->Label51, "204.92"}, {form->Label52, "287.90"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value->Caption(), r.expected) << r.value->objectName().toStdString();
    // Anchored at both ends, so "5.1", "5.100" and "5,10" all fail. The two band positions are
    // checked by this pattern and a lower bound, not by an exact value.
    const QRegularExpression twoDecimals(QStringLiteral("^[0-9]+\\.[0-9]{2}$"));
    for (TLabel* band : {form->Label47, form->Label48}) {
        EXPECT_TRUE(twoDecimals.match(band->Caption()).hasMatch()) << band->Caption().toStdString();
        EXPECT_GT(band->Caption().toDouble(), 5.0);  // the rule lies below the margin and the text
    }
    // The captions read in the order left, top, right, bottom, and each value label sits
    // on its caption's row.
    const std::pair<const char*, TLabel*> captions[] = {{"Left Margin:", form->Label37}, {"Top Margin:", form->Label38},
                                                        {"Right Margin:", form->Label40}, {"Bottom Margin:", form->Label39}};
    // Starts below zero so that a first row at the very top of the group box would still pass;
    // from then on each row must lie strictly lower than the one before.
    int previousTop = -1;
    for (const auto& [caption, value] : captions) {
        TLabel* label = nullptr;
        // The caption labels are found by their text among the children of GroupBox14. If two had
        // the same caption, the last one found would be used.
        for (TLabel* l : form->GroupBox14->findChildren<TLabel*>())
            if (l->Caption() == caption) label = l;
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_EQ(label->Top(), value->Top()) << caption;
        EXPECT_GT(label->Top(), previousTop);
        previousTop = label->Top();
    }
}

TEST_F(DemoForm, PageDimensionsStayAsTheyWereWhenShown)
{
    // Kept as text before the printer is turned. The landscape click reaches both the preview and
    // the global printer, yet the page width shown must not change: the values are a snapshot, not
    // a live display.
    const QString width = form->Label45->Caption();
    ShowTab("TabSheet1");
    Click(form->RadioButton10);  // landscape
    EXPECT_EQ(Preview()->Orientation(), ksLandscape);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_EQ(form->Label45->Caption(), width);
    Click(form->RadioButton9);
    EXPECT_EQ(Preview()->Orientation(), ksPortrait);
}

// ---- the zoom box ----------------------------------------------------------------------------

TEST_F(DemoForm, ZoomBoxTakesTypedTextAndWritesTheClampedZoomBack)
{
    ShowTab("TabSheet2");
    int zooms = 0;
    // The counting handler wraps the form's own and calls it, since that handler is what writes
    // the zoom back into the box. Replacing it outright would leave the box unchanged and make the
    // checks below fail.
    const TNotifyEvent formHandler = Preview()->OnZoom;
    Preview()->OnZoom = [&](QObject* s) {
        ++zooms;
        formHandler(s);
    };
    QLineEdit* edit = form->cbxZoom->lineEdit();

    TypeInto(edit, "abc");
    // Text that is not a number reads as a zoom of 30, not as the lower limit, and the box then
    // shows the number in place of the letters.
    EXPECT_EQ(Preview()->Zoom(), 30);
    EXPECT_EQ(form->cbxZoom->Text(), "30");

    // The letters typed above have already raised OnZoom, so the count starts again for the single
    // keystroke that follows.
    zooms = 0;
    TypeInto(edit, "5");  // below MinZoom 10: clamped, shown at once
    EXPECT_EQ(Preview()->Zoom(), 10);
    EXPECT_EQ(form->cbxZoom->Text(), "10");
    EXPECT_EQ(zooms, 1);  // one zoom for one keystroke: no loop between box and preview

    // Each keystroke applies the zoom typed so far, and the clamped zoom replaces the
    // text at once: typing on after "1" goes on from "10". (An emptied box reads 30 at once.)
    edit->selectAll();
    struct Key {
        char key;
        int32_t zoom;
        const char* text;
    };
    // Trace: "1" replaces the selected text and is clamped to 10; "5" after that makes 105, which
    // is within the limits; "0" makes 1050, which is clamped to the upper limit of 800.
    for (const Key& k : {Key{'1', 10, "10"}, Key{'5', 105, "105"}, Key{'0', 800, "800"}}) {
        QTest::keyClick(edit, k.key);
        ProcessEvents();
        EXPECT_EQ(Preview()->Zoom(), k.zoom) << k.key;
        EXPECT_EQ(form->cbxZoom->Text(), k.text) << k.key;
    }

    // Choosing an item from the list.
    form->cbxZoom->showPopup();
    QAbstractItemView* list = form->cbxZoom->view();
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    const QModelIndex item = list->model()->index(4, 0);
    // Checked before the click, so a changed list fails here with a clear message and does not
    // select some other zoom.
    ASSERT_EQ(item.data().toString(), "200");
    // An item view takes its mouse events on the viewport, and visualRect is given in viewport
    // coordinates, so the click goes there and not to the view itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    ProcessEvents();
    EXPECT_EQ(Preview()->Zoom(), 200);
    EXPECT_EQ(form->cbxZoom->Text(), "200");

    // Zoom In and Zoom Out write the box through OnZoom too.
    Click(form->SpeedButton10);
    // One step down from the 200 chosen above, with the increment of 10 still in force: 200 - 10 =
    // 190.
    EXPECT_EQ(Preview()->Zoom(), 190);
    EXPECT_EQ(form->cbxZoom->Text(), "190");
    // The counting lambda refers to locals of this test. The form outlives the test body and is
    // deleted only in TearDown, so the original handler is put back before those locals are gone.
    Preview()->OnZoom = formHandler;
}

TEST_F(DemoForm, ZoomLimitSpinsWriteThePreviewAndEmptyTextReadsAsTheMinimum)
{
    ShowTab("TabSheet2");
    // The keys go to the line edit inside the spin control, which is the widget that receives them
    // when a user types.
    TypeInto(form->SpinEdit2->findChild<QLineEdit*>(), "40");
    EXPECT_EQ(Preview()->MinZoom(), 40);
    TypeInto(form->SpinEdit3->findChild<QLineEdit*>(), "300");
    EXPECT_EQ(Preview()->MaxZoom(), 300);
    TypeInto(form->SpinEdit4->findChild<QLineEdit*>(), "25");
    EXPECT_EQ(Preview()->ZoomIncrement(), 25);
    // An emptied spin edit reads as its own minimum, which is 0 here, and that value is passed on
    // to the preview. The copies edit on the Print Options tab has a minimum of 1 and so reads 1
    // when empty.
    TypeInto(form->SpinEdit2->findChild<QLineEdit*>(), "");
    EXPECT_EQ(Preview()->MinZoom(), 0);

    ShowTab("TabSheet1");
    TypeInto(form->edtShadowWidth->findChild<QLineEdit*>(), "");
    EXPECT_EQ(Preview()->ShadowWidth(), 0);
    TypeInto(form->edtShadowWidth->findChild<QLineEdit*>(), "7");
    EXPECT_EQ(Preview()->ShadowWidth(), 7);
}

// ---- Page and Header/Footer tabs -----------------------------------------------------------------

TEST_F(DemoForm, PageTabChecksWriteThePreview)
{
    // The boxes start checked, so the first click turns each property off. The shadow is clicked
    // twice to show that the property follows the box in both directions.
    ShowTab("TabSheet1");
    Click(form->cbShowMargins);
    EXPECT_FALSE(Preview()->Margins()->ShowMargins());
    Click(form->cbShowShadow);
    EXPECT_FALSE(Preview()->ShowShadow());
    Click(form->cbShowShadow);
    EXPECT_TRUE(Preview()->ShowShadow());
}

TEST_F(DemoForm, TokenButtonsAppendAtTheEndAndTheEditPassesTheTextToTheBand)
{
    ShowTab("TabSheet5");
    form->edtHeaderText->setFocus();
    form->edtHeaderText->setCursorPosition(0);  // the caret at the start changes nothing
    Click(form->SpeedButton27);
    Click(form->SpeedButton27);
    EXPECT_EQ(form->edtHeaderText->Text(), "<header text>{DATE}{DATE}");
    // The preview still held its stored "<header>" before the first click. The edit passes on its
    // whole text, not just the token, so the band now equals the edit.
    EXPECT_EQ(Preview()->Header()->Text(), "<header text>{DATE}{DATE}");

    struct Token {
        TSpeedButton* button;
        int tag;
        const char* token;
        const char* hint;
    };
    for (const Token& t : {Token{form->SpeedButton32, 1, "{PAGE}", "Insert Page Number"},
                           Token{form->SpeedButton33, 2, "{NUMPAGES}", "Insert Number of Pages"},
                           Token{form->SpeedButton31, 3, "{DATE}", "Insert Date"},
                           Token{form->SpeedButton30, 4, "{TIME}", "Insert Time"}}) {
        EXPECT_EQ(t.button->Tag(), t.tag);
        EXPECT_EQ(t.button->Hint(), t.hint);
        EXPECT_TRUE(t.button->Flat());
        // The edit keeps growing from pass to pass, so the expected text is built from what it
        // held just before this click. After the four passes the tokens stand in list order behind
        // the design text.
        const QString before = form->edtFooterText->Text();
        Click(t.button);
        EXPECT_EQ(form->edtFooterText->Text(), before + t.token);
    }
    EXPECT_EQ(Preview()->Footer()->Text(), "<footer text>{PAGE}{NUMPAGES}{DATE}{TIME}");
    // Typing goes to the band as well.
    TypeInto(form->edtHeaderText, "Title");
    EXPECT_EQ(Preview()->Header()->Text(), "Title");
}

TEST_F(DemoForm, AlignmentButtonsAreOneGroupPerBand)
{
    ShowTab("TabSheet5");
    EXPECT_TRUE(form->SpeedButton20->Down());
    EXPECT_TRUE(form->SpeedButton23->Down());
    Click(form->SpeedButton24);
    EXPECT_EQ(Preview()->Footer()->Alignment(), taCenter);
    // The numeric value is checked besides the name because the order is easy to get wrong: as in
    // the VCL, right is 1 and centre is 2.
    EXPECT_EQ(int(Preview()->Footer()->Alignment()), 2);
    EXPECT_TRUE(form->SpeedButton24->Down());
    // Pressing one button of a group releases the one that was down. The header's left button
    // stays down, which shows that the two bands do not share a group.
    EXPECT_FALSE(form->SpeedButton23->Down());
    EXPECT_TRUE(form->SpeedButton20->Down());  // the header's group is another
    Click(form->SpeedButton25);
    EXPECT_EQ(int(Preview()->Footer()->Alignment()), 1);
    EXPECT_FALSE(form->SpeedButton24->Down());
    Click(form->SpeedButton25);  // the down one stays down
    EXPECT_TRUE(form->SpeedButton25->Down());
    Click(form->SpeedButton22);
    EXPECT_EQ(Preview()->Header()->Alignment(), taRightJustify);
    EXPECT_EQ(Preview()->Footer()->Alignment(), taRightJustify);
}

TEST_F(DemoForm, BandChecksAndLineWidthsWriteTheBands)
{
    ShowTab("TabSheet5");
    Click(form->cbShowHeader);
    EXPECT_FALSE(Preview()->Header()->Visible());
    Click(form->cbShowFooterLine);
    EXPECT_FALSE(Preview()->Footer()->ShowLine());
    TypeInto(form->edtHeaderLineWidth->findChild<QLineEdit*>(), "12");
    // Typing "12" sets 1 first and then 12; the check sees the final value. Emptying the footer's
    // edit gives its minimum, so the line width becomes 0.
    EXPECT_EQ(Preview()->Header()->Line()->Width(), 12);
    TypeInto(form->edtFooterLineWidth->findChild<QLineEdit*>(), "");
    EXPECT_EQ(Preview()->Footer()->Line()->Width(), 0);
}

// ---- dialogs: seed, run, on confirm the sample first and then the preview -------------------------

TEST_F(DemoForm, ShadowColourDialogCancelledChangesNothingConfirmedChangesBoth)
{
    ShowTab("TabSheet1");
    // The preview is given a colour that its sample on the form does not have. The dialog opening
    // with grey therefore proves that it is seeded from the preview and not from the black sample.
    Preview()->SetShadowColor(clGray);
    QColor seeded;
    // The answer is prepared before the click, because the click runs the modal dialog and does
    // not return until that has been closed. A new colour is chosen before rejecting, so code that
    // took the dialog's colour without looking at the result would be caught.
    AnswerModal<QColorDialog>([&](QColorDialog* d) {
        seeded = d->currentColor();
        d->setCurrentColor(Qt::red);
        d->reject();
    });
    Click(form->SpeedButton2);
    EXPECT_EQ(seeded, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(Preview()->ShadowColor(), clGray);
    EXPECT_EQ(form->shpShadowColor->Brush()->Color(), clBlack);

    AnswerModal<QColorDialog>([&](QColorDialog* d) {
        d->setCurrentColor(QColor(0, 0, 255));
        d->accept();
    });
    Click(form->SpeedButton2);
    EXPECT_EQ(Preview()->ShadowColor(), clBlue);
    EXPECT_EQ(form->shpShadowColor->Brush()->Color(), clBlue);
}

TEST_F(DemoForm, ColourDialogsReachTheirSampleAndProperty)
{
    // One way from a button to its colour: the tab it stands on, the sample beside it and the
    // preview property behind it. The last two are functions, not values, so they can be read both
    // before and after the dialog.
    struct Case {
        const char* tab;
        TSpeedButton* button;
        std::function<TColor()> sample;
        std::function<TColor()> property;
    };
    // The lambdas below capture these local pointers by copy; the fixture's form is a member and
    // cannot be named in a capture list as it stands.
    TfrmMain* f = form;
    TKsPreview* p = Preview();
    const Case cases[] = {
        {"TabSheet1", f->SpeedButton1, [f] { return f->shpMarginColor->Brush()->Color(); }, [p] { return p->Margins()->MarginColor(); }},
        {"TabSheet5", f->SpeedButton4, [f] { return f->pnlHeaderFont->Color(); }, [p] { return p->Header()->Brush()->Color(); }},
        {"TabSheet5", f->SpeedButton5, [f] { return f->shpHeaderLine->Brush()->Color(); }, [p] { return p->Header()->Line()->Color(); }},
        {"TabSheet5", f->SpeedButton7, [f] { return f->pnlFooterFont->Color(); }, [p] { return p->Footer()->Brush()->Color(); }},
        {"TabSheet5", f->SpeedButton8, [f] { return f->shpFooterLine->Brush()->Color(); }, [p] { return p->Footer()->Line()->Color(); }},
        {"TabSheet3", f->SpeedButton12, [f] { return f->pnlCanvasBrush->Color(); }, [p] { return p->CanvasBrush()->Color(); }},
        {"TabSheet3", f->SpeedButton13, [f] { return f->shpCanvasLine->Brush()->Color(); }, [p] { return p->CanvasPen()->Color(); }},
    };
    for (const Case& c : cases) {
        ShowTab(c.tab);
        const TColor before = c.property();
        QColor seeded;
        AnswerModal<QColorDialog>([&](QColorDialog* d) {
            seeded = d->currentColor();
            // Three different components, so a mix-up of red and blue would show. TColor keeps red
            // in the lowest byte, which makes this colour 0x563412 there, while QColor takes red
            // first.
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        });
        Click(c.button);
        // A stored colour may be a system colour, which is a code and not an RGB value. ColorToRGB
        // resolves it before it is compared with what the dialog showed.
        EXPECT_EQ(FromQColor(seeded), ColorToRGB(before)) << c.button->objectName().toStdString();
        EXPECT_EQ(c.sample(), RGB(0x12, 0x34, 0x56)) << c.button->objectName().toStdString();
        EXPECT_EQ(c.property(), RGB(0x12, 0x34, 0x56)) << c.button->objectName().toStdString();
    }
    // A band brush made solid by its colour: the header now paints its band.
    EXPECT_EQ(Preview()->Header()->Brush()->Style(), bsSolid);
}

// ---- Drawing tab -------------------------------------------------------------------------------

TEST_F(DemoForm, RectangleWithTheDesignValuesIsRecordedAndShownAtTheNextRendering)
{
    ShowTab("TabSheet3");
    // The page's metafile may already hold rectangles that nobody drew from this tab, so the
    // checks below compare with this count and not with zero.
    const size_t rectanglesBefore = RecordsOf(*Preview()->CurrentMetafile(), TMetaRecordKind::Rectangle).size();
    Click(form->SpeedButton14);
    // Drawing adds a command to the current page at once. The command holds printer pixels,
    // converted from the millimetres in the edits: 10 gives 236 and 50 gives 1181.
    ASSERT_EQ(Preview()->Commands().size(), 1u);
    const TKsMetaFileRec& rec = *Preview()->Commands()[0];
    EXPECT_EQ(rec.Kind, kKsRectangle);
    EXPECT_EQ(rec.Page, 1);
    EXPECT_EQ(rec.X1, k10mm);
    EXPECT_EQ(rec.Y1, k10mm);
    EXPECT_EQ(rec.X2, k50mm);
    EXPECT_EQ(rec.Y2, k50mm);
    // Not rendered yet.
    EXPECT_EQ(RecordsOf(*Preview()->CurrentMetafile(), TMetaRecordKind::Rectangle).size(), rectanglesBefore);

    Click(form->RadioButton2);
    Click(form->SpeedButton14);
    ASSERT_EQ(Preview()->Commands().size(), 2u);
    EXPECT_EQ(Preview()->Commands()[1]->Kind, kKsEllipse);
    const auto rectangles = RecordsOf(*Preview()->CurrentMetafile(), TMetaRecordKind::Rectangle);
    ASSERT_EQ(rectangles.size(), rectanglesBefore + 1);
    bool found = false;
    // Searches for the box because its place among the other rectangles is not fixed. The metafile
    // uses the same printer pixels as the command: the preview's zoom does not enter into these
    // coordinates.
    for (const TMetaRecord* r : rectangles) found = found || r->Box == Rect(k10mm, k10mm, k50mm, k50mm);
    EXPECT_TRUE(found);
    ASSERT_EQ(RecordsOf(*Preview()->CurrentMetafile(), TMetaRecordKind::Ellipse).size(), 1u);
    EXPECT_EQ(RecordsOf(*Preview()->CurrentMetafile(), TMetaRecordKind::Ellipse)[0]->Box, Rect(k10mm, k10mm, k50mm, k50mm));
}

TEST_F(DemoForm, ShapeChoicesEnableTheirEditsWithTheEditColours)
{
    ShowTab("TabSheet3");
    struct Case {
        TRadioButton* radio;
        bool coords2, rowsCols, text;
    };
    // Text needs only a left and top position and its string; a table needs two corners and its
    // rows and columns; the other shapes need two corners. The order matters as well: each case
    // picks another button than the one before, so each click is a change of choice.
    const Case cases[] = {{form->RadioButton5, false, false, true},
                          {form->RadioButton3, true, true, false},
                          {form->RadioButton4, true, false, false},
                          {form->RadioButton2, true, false, false},
                          {form->RadioButton1, true, false, false}};
    for (const Case& c : cases) {
        Click(c.radio);
        const std::string at = c.radio->Caption().toStdString();
        EXPECT_TRUE(form->edtLeft->Enabled()) << at;
        EXPECT_TRUE(form->edtTop->Enabled()) << at;
        EXPECT_EQ(form->edtRight->Enabled(), c.coords2) << at;
        EXPECT_EQ(form->edtBottom->Enabled(), c.coords2) << at;
        EXPECT_EQ(form->edtRows->Enabled(), c.rowsCols) << at;
        EXPECT_EQ(form->edtCols->Enabled(), c.rowsCols) << at;
        EXPECT_EQ(form->edtText->Enabled(), c.text) << at;
        // The colour has to follow the enabled state: white for an edit that can be typed in, the
        // button face colour for one that cannot. It is checked against the state the edit really
        // has.
        for (TCustomSpinEdit* e : {form->edtLeft, form->edtTop, form->edtRight, form->edtBottom, form->edtRows, form->edtCols})
            EXPECT_EQ(e->Color(), e->Enabled() ? clWhite : clBtnFace) << at << " " << e->objectName().toStdString();
        EXPECT_EQ(form->edtText->Color(), c.text ? clWhite : clBtnFace) << at;
        EXPECT_FALSE(form->Label16->Enabled());  // the Rows and Cols captions stay grey
        EXPECT_FALSE(form->Label17->Enabled());
    }
}

TEST_F(DemoForm, DrawOnPageRecordsEachShapeInMillimetres)
{
    ShowTab("TabSheet3");
    Click(form->RadioButton3);
    TypeInto(form->edtRows->findChild<QLineEdit*>(), "3");
    // The edits on this tab take fractions of a millimetre, unlike those on the Pictures tab. The
    // value stays when another shape is chosen, which is why the text further down also starts at
    // pixel 484.
    TypeInto(form->edtLeft->findChild<QLineEdit*>(), "20.5");
    Click(form->SpeedButton14);
    Click(form->RadioButton4);
    Click(form->SpeedButton14);
    Click(form->RadioButton5);
    TypeInto(form->edtText, "Hello {PAGE}");
    Click(form->SpeedButton14);
    ASSERT_EQ(Preview()->Commands().size(), 3u);
    const TKsMetaFileRec& table = *Preview()->Commands()[0];
    EXPECT_EQ(table.Kind, kKsTable);
    EXPECT_EQ(table.Rows, 3);
    EXPECT_EQ(table.Cols, 4);
    EXPECT_EQ(table.X1, 484);  // 20.5 mm: 484.19
    EXPECT_EQ(table.Y2, k50mm);
    EXPECT_EQ(Preview()->Commands()[1]->Kind, kKsLine);
    const TKsMetaFileRec& text = *Preview()->Commands()[2];
    EXPECT_EQ(text.Kind, kKsText);
    // The command keeps the token as typed. It is not replaced by a page number when the text is
    // recorded.
    EXPECT_EQ(text.Text, "Hello {PAGE}");
    EXPECT_EQ(text.X1, 484);
    EXPECT_EQ(text.Y1, k10mm);
}

TEST_F(DemoForm, PenWidthAndClearBrushReachTheDrawingState)
{
    ShowTab("TabSheet3");
    TypeInto(form->SpinEdit1->findChild<QLineEdit*>(), "5");
    EXPECT_EQ(Preview()->CanvasPen()->Width(), 5);
    // The box starts unchecked: the first click makes the brush clear and the second makes it
    // solid again.
    Click(form->cbClear);
    EXPECT_EQ(Preview()->CanvasBrush()->Style(), bsClear);
    Click(form->cbClear);
    EXPECT_EQ(Preview()->CanvasBrush()->Style(), bsSolid);
}

// ---- Pictures tab ------------------------------------------------------------------------------

TEST_F(DemoForm, DrawPictureUsesTheDesignBitmapNaturalOrStretchedInWholeMillimetres)
{
    ShowTab("TabSheet4");
    EXPECT_EQ(form->Image2->Picture()->Width(), 125);
    EXPECT_EQ(form->Image2->Picture()->Height(), 92);
    // Without stretching only the left and top position count, so the right and bottom edits are
    // disabled until cbStretchDraw is checked.
    EXPECT_FALSE(form->imgRight->Enabled());
    EXPECT_EQ(form->imgRight->Color(), clBtnFace);

    Click(form->SpeedButton19);
    ASSERT_EQ(Preview()->Commands().size(), 1u);
    const TKsMetaFileRec& natural = *Preview()->Commands()[0];
    EXPECT_EQ(natural.Kind, kKsPicture);
    EXPECT_EQ(natural.X1, k10mm);
    EXPECT_EQ(natural.Y1, k10mm);
    ASSERT_NE(natural.Picture, nullptr);
    // The command's picture has the width of the design bitmap, 125 pixels; no scaling has been
    // applied to the bitmap itself.
    EXPECT_EQ(natural.Picture->Width(), 125);

    Click(form->cbStretchDraw);
    EXPECT_TRUE(form->imgRight->Enabled());
    EXPECT_TRUE(form->imgBottom->Enabled());
    EXPECT_EQ(form->imgBottom->Color(), clWhite);
    TypeInto(form->imgRight->findChild<QLineEdit*>(), "90");
    Click(form->SpeedButton19);
    ASSERT_EQ(Preview()->Commands().size(), 2u);
    const TKsMetaFileRec& stretched = *Preview()->Commands()[1];
    EXPECT_EQ(stretched.X1, k10mm);
    EXPECT_EQ(stretched.X2, 2126);  // 90 mm: 2125.73
    EXPECT_EQ(stretched.Y2, k50mm);
    // The picture edits hold whole numbers: a point cannot be typed.
    TypeInto(form->imgLeft->findChild<QLineEdit*>(), "12.7");
    // The point is refused and the digits around it are kept, so "12.7" ends up as 127, not as 12
    // or 13.
    EXPECT_EQ(form->imgLeft->Text(), "127");
}

TEST_F(DemoForm, LoadImageReplacesThePictureAndAFaultyFileKeepsIt)
{
    ShowTab("TabSheet4");
    TempDir dir;
    // The size differs from the 125 by 92 design bitmap, so the width alone tells which picture
    // the form holds.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(dir.File("green.bmp")));
    QFile faulty(dir.File("faulty.bmp"));
    ASSERT_TRUE(faulty.open(QIODevice::WriteOnly));
    faulty.write("not a bitmap");
    // Closing writes the buffered bytes out, so the file has its content before the form tries to
    // load it.
    faulty.close();

    QString title, filter;
    AnswerModal<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filter = d->nameFilters().value(0);
        d->selectFile(dir.File("green.bmp"));
        // QFileDialog overrides accept as a protected member. Calling it through QDialog, where it
        // is public, still runs the override.
        static_cast<QDialog*>(d)->accept();
    });
    Click(form->BitBtn2);
    EXPECT_EQ(title, "Select Bitmap");
    EXPECT_EQ(filter, "Bitmaps (*.bmp)");
    EXPECT_EQ(form->Image2->Picture()->Width(), 30);

    // The error is reported through the application; no exception leaves the click.
    static QStringList warnings;
    warnings.clear();
    // Qt takes a plain function pointer here, and only a lambda without captures converts to one.
    // That is why the list it fills is static, and why it is cleared first in case the test runs
    // more than once in a process.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
    AnswerModal<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(dir.File("faulty.bmp"));
        static_cast<QDialog*>(d)->accept();
    });
    Click(form->BitBtn2);
    // Put back before the checks, so that messages from the rest of the run are no longer
    // collected here.
    qInstallMessageHandler(previous);
    EXPECT_EQ(form->Image2->Picture()->Width(), 30);
    EXPECT_FALSE(warnings.isEmpty());

    // Cancelled: nothing changes.
    AnswerModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    Click(form->BitBtn2);
    EXPECT_EQ(form->Image2->Picture()->Width(), 30);
}

// ---- Print Options tab --------------------------------------------------------------------------

TEST_F(DemoForm, PrintOptionsWriteThePreviewAndSwapThePictures)
{
    ShowTab("TabSheet6");
    // The two collate pictures share one purpose: exactly one is visible, and it changes with the
    // box.
    EXPECT_TRUE(form->imgCollate->isVisible());
    EXPECT_FALSE(form->imgNoCollate->isVisible());
    Click(form->cbCollate);
    EXPECT_FALSE(Preview()->Collate());
    EXPECT_FALSE(form->imgCollate->isVisible());
    EXPECT_TRUE(form->imgNoCollate->isVisible());
    Click(form->cbReverse);
    EXPECT_TRUE(Preview()->ReversePrintOrder());
    Click(form->cbProgress);
    EXPECT_FALSE(Preview()->PrintProgressBox());

    TypeInto(form->edtCopies->findChild<QLineEdit*>(), "1234");  // at most three characters
    EXPECT_EQ(form->edtCopies->Text(), "123");
    EXPECT_EQ(Preview()->Copies(), 123);
    TypeInto(form->edtCopies->findChild<QLineEdit*>(), "");
    EXPECT_EQ(Preview()->Copies(), 1);  // the design minimum

    struct Sheets {
        TRadioButton* radio;
        TKsPagesPerSheet value;
        TImage* shown;
    };
    // One page a sheet comes last, so each click changes the choice. After each one just the
    // picture that belongs to it may be visible; the other two must have been hidden.
    for (const Sheets& s : {Sheets{form->RadioButton7, ksTwoPages, form->imgTwoSheets},
                            Sheets{form->RadioButton8, ksFourPages, form->imgFourSheets},
                            Sheets{form->RadioButton6, ksOnePage, form->imgOneSheet}}) {
        Click(s.radio);
        EXPECT_EQ(Preview()->PagesPerSheet(), s.value);
        for (TImage* image : {form->imgOneSheet, form->imgTwoSheets, form->imgFourSheets})
            EXPECT_EQ(image->isVisible(), image == s.shown) << image->objectName().toStdString();
    }
}

TEST_F(DemoForm, PrintToPdfPutsBothPagesSideBySideOnOneLandscapeSheet)
{
    // The built-in PDF printer, as chosen with Setup.
    TempDir dir;
    const QString pdf = dir.File(QStringLiteral("demo.pdf"));
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>(pdf));
    // The printer takes over the list and selects the device at index 0, which writes to the file
    // given above. From here on the job no longer goes to the recording printer.
    Printer()->SetDevices(std::move(devices), 0);

    // No bands (their rules span the page). Page 1: a ruled table; page 2: an ellipse
    // and a line.
    ShowTab("TabSheet5");
    Click(form->cbShowHeader);
    Click(form->cbShowFooter);
    ShowTab("TabSheet3");
    Click(form->RadioButton3);
    TypeInto(form->edtRight->findChild<QLineEdit*>(), "150");
    TypeInto(form->edtBottom->findChild<QLineEdit*>(), "120");
    Click(form->SpeedButton14);
    // New Page makes page 2 current, so the shapes drawn after it land there and the table stays
    // alone on page 1.
    Click(form->BitBtn3);
    Click(form->RadioButton2);
    Click(form->SpeedButton14);
    Click(form->RadioButton4);
    Click(form->SpeedButton14);

    ShowTab("TabSheet6");
    // The progress box is on by default and is switched off so that no extra window appears during
    // the job.
    Click(form->cbProgress);
    Click(form->RadioButton7);  // two pages a sheet
    Click(form->BitBtn4);

    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 1);
    // A4 is 297 by 210 mm. In points that is 297 / 25.4 * 72 = 841.9 by 595.3, and the longer side
    // comes first because the sheet is landscape.
    EXPECT_NEAR(info.WidthPoints, 841.9, 0.5) << "landscape A4";
    EXPECT_NEAR(info.HeightPoints, 595.3, 0.5);
    QString why;
    const QImage sheet = RenderPdfPage(pdf, 1, 60, &why);
    ASSERT_FALSE(sheet.isNull()) << why.toStdString();
    // Saved before the measurements, so the picture is there to look at when one of them fails.
    sheet.save(ArtifactPath(QStringLiteral("demo_print_two_up.png")));
    // Each half of the sheet holds one page: the table (10..150 mm wide) on the left,
    // the ellipse and the line (10..50 mm) on the right, both scaled into their half.
    const int half = sheet.width() / 2;
    const QRect left = DarkBounds(sheet.copy(0, 0, half, sheet.height()));
    // The right half takes the remaining width, not half again, so with an odd width the last
    // column of pixels is still measured.
    const QRect right = DarkBounds(sheet.copy(half, 0, sheet.width() - half, sheet.height()));
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    EXPECT_GT(left.width(), 2 * right.width()) << "the wide table on the left, the small shapes on the right";
    // The job turned the printer to landscape to fit two pages side by side; afterwards the
    // orientation must be back as it was.
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
}

TEST_F(DemoForm, SetupCancelledLeavesThePrinter)
{
    ShowTab("TabSheet6");
    // The selected printer is noted first, because cancelling must leave whatever was selected and
    // not fall back to some default.
    const int index = Printer()->PrinterIndex();
    AnswerModal<QDialog>([](QDialog* d) { d->reject(); });
    Click(form->BitBtn5);
    EXPECT_EQ(Printer()->PrinterIndex(), index);
    EXPECT_EQ(Preview()->Copies(), 1);
}

namespace {
// The header text of every page placed on each printed sheet, in placement order.
std::vector<QStringList> PrintedHeaders(const TRecordingPrinterDevice& device)
{
    std::vector<QStringList> sheets;
    // A printed sheet is a metafile that contains one nested metafile for each page placed on it.
    // The walk goes from sheet to page to text record and keeps what follows the mark of 11
    // characters, so "Sheet mark 3" gives "3". A sheet without marks still adds an empty list,
    // which keeps the lists in step with the sheets.
    for (const TMetafile& sheet : device.Sheets()) {
        QStringList pages;
        for (const TMetaRecord* placed : RecordsOf(sheet, TMetaRecordKind::Metafile))
            for (const TMetaRecord* t : RecordsOf(*placed->Nested, TMetaRecordKind::Text))
                if (t->Text.startsWith(QStringLiteral("Sheet mark "))) pages << t->Text.mid(11);
        sheets.push_back(pages);
    }
    return sheets;
}
}  // namespace

TEST_F(DemoForm, PrintSendsThePagesWithTheOptionsChosenOnTheTab)
{
    // Three pages whose header names the page.
    ShowTab("TabSheet5");
    // The blank at the end separates the mark from the page number and is counted in the 11
    // characters that PrintedHeaders cuts off.
    TypeInto(form->edtHeaderText, "Sheet mark ");
    Click(form->SpeedButton28);  // {PAGE}
    ASSERT_EQ(Preview()->Header()->Text(), "Sheet mark {PAGE}");
    Click(form->BitBtn3);
    Click(form->BitBtn3);
    ASSERT_EQ(Preview()->PageCount(), 3);

    struct Case {
        const char* name;
        bool collate, reverse;
        // A pointer to a member of the form, resolved at the click with form->*. The table can
        // thus name the button without holding a widget.
        TRadioButton* TfrmMain::*sheets;
        TPrinterOrientation during;
        std::vector<QStringList> expected;
    };
    // Three pages in two copies make six placements. Collated and reversed they run 3, 2, 1, 3, 2,
    // 1; at four a sheet the first sheet takes 3, 2, 1, 3 and the second 2, 1. At two a sheet
    // there are three sheets, at one a sheet six.
    const Case cases[] = {
        {"collated, reversed, four a sheet", true, true, &TfrmMain::RadioButton8, poPortrait,
         {{"3", "2", "1", "3"}, {"2", "1"}}},
        {"uncollated, forward, two a sheet", false, false, &TfrmMain::RadioButton7, poLandscape,
         {{"3", "3"}, {"2", "2"}, {"1", "1"}}},
        {"uncollated, reversed, one a sheet", false, true, &TfrmMain::RadioButton6, poPortrait,
         {{"1"}, {"1"}, {"2"}, {"2"}, {"3"}, {"3"}}},
    };
    ShowTab("TabSheet6");
    Click(form->cbProgress);
    TypeInto(form->edtCopies->findChild<QLineEdit*>(), "2");
    for (const Case& c : cases) {
        // A click toggles the box, so it is sent only when the state differs from what the case
        // wants. This keeps each case independent of what the one before left behind.
        if (form->cbCollate->Checked() != c.collate) Click(form->cbCollate);
        if (form->cbReverse->Checked() != c.reverse) Click(form->cbReverse);
        Click(form->*c.sheets);
        TPrinterOrientation orientation = poPortrait;
        // The orientation has to be read during the job, since the printer is back in portrait by
        // the time the click returns. Only two pages a sheet turns it to landscape.
        Preview()->BeforePrint = [&](QObject*) { orientation = Printer()->Orientation(); };
        Click(form->BitBtn4);
        // The expected number belongs to this case alone, so the device must hold just the sheets
        // of the latest job and not add them to those before.
        EXPECT_EQ(printer.Device()->Sheets().size(), c.expected.size()) << c.name;
        EXPECT_EQ(PrintedHeaders(*printer.Device()), c.expected) << c.name;
        EXPECT_EQ(orientation, c.during) << c.name;
        EXPECT_EQ(Printer()->Orientation(), poPortrait) << c.name;
    }
}

// ---- links and the end ---------------------------------------------------------------------------

namespace {
// Receives the addresses that would otherwise be opened by the desktop. Qt finds the slot by its
// name at run time, so the class needs Q_OBJECT, and since it is defined in a .cpp file the
// generated .moc has to be included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};
}  // namespace

TEST_F(DemoForm, LinksOpenTheProjectsReadme)
{
    UrlCatcher catcher;
    // Registered for the whole process and for the file scheme only. The name must match the slot
    // exactly, as it is looked up as a string.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    Click(form->Label57);
    ShowTab("TabSheet7");
    Click(form->Label9);
    Click(form->Label33);
    Click(form->Label23);
    // Removed before the first check: a failing ASSERT leaves the test at once, and the handler
    // would then still point to a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Four labels were clicked, one on the form itself and three on the About tab, and each must
    // have opened exactly one address.
    ASSERT_EQ(catcher.opened.size(), 4);
    for (const QUrl& url : catcher.opened) {
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.toLocalFile().endsWith("/README.md"));
        EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    }
    EXPECT_EQ(form->Label57->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form->Label57->font().underline());
    EXPECT_EQ(form->Label57->Font()->Color(), clBlue);
}

TEST_F(DemoForm, ALinkNoProgramOpensSaysSoAndNamesTheFile)
{
    // Offscreen, no handler is registered for files and the platform opens none.
    const size_t before = messages.size();
    Click(form->Label57);
    ShowTab("TabSheet7");
    Click(form->Label23);
    // Two links, two warnings. The count starts from what was there before the clicks, because the
    // welcome box is already in the list.
    ASSERT_EQ(messages.size(), before + 2);
    for (size_t i = before; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].type, mtWarning);
        EXPECT_EQ(messages[i].buttons, TMsgDlgButtons(mbOK));
        // The message shows the path with the platform's own separators, so the address is
        // converted the same way before it is searched for.
        EXPECT_TRUE(messages[i].text.contains(QDir::toNativeSeparators(KsDemoDocumentationAddress())))
            << messages[i].text.toStdString();
    }
}

TEST_F(DemoForm, APrintToTheBuiltInPdfPrinterSaysWhichFileItWrote)
{
    // The built-in PDF printer with its own choice of file, in a home folder of the test's.
    TempDir home;
    // The home folder is process-wide, so the old value is kept and put back at the end. The
    // checks in this test's own body are EXPECTs, which do not leave it, so a failed one does not
    // prevent that.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.Path().toLocal8Bit());
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    // A second device at index 1, so the test can later switch to a printer that writes no file
    // and see the label emptied.
    devices.push_back(std::make_unique<TRecordingPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);

    ShowTab("TabSheet6");
    Click(form->cbProgress);
    // The label is empty until a job has written a file, so text found there after the click comes
    // from that job.
    EXPECT_EQ(form->lblPrintedTo->Caption(), QString());
    Click(form->BitBtn4);
    const QString first = home.File(QStringLiteral("KsPreview.pdf"));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(form->lblPrintedTo->Caption(), "Printed to " + first);
    EXPECT_TRUE(form->lblPrintedTo->isVisible());
    Click(form->BitBtn4);  // the first file stays; the second job takes the next name
    const QString second = home.File(QStringLiteral("KsPreview (2).pdf"));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(form->lblPrintedTo->Caption(), "Printed to " + second);
    // A print to another printer says nothing of a file.
    Printer()->SetPrinterIndex(1);
    Click(form->BitBtn4);
    EXPECT_EQ(form->lblPrintedTo->Caption(), QString());
    qputenv("HOME", savedHome);
}

TEST_F(DemoForm, HistoryShowsTheChangeLog)
{
    ShowTab("TabSheet8");
    EXPECT_TRUE(form->Memo1->ReadOnly());
    EXPECT_TRUE(form->Memo1->Text().contains("Version 0.1"));
    ShowTab("TabSheet10");
    EXPECT_TRUE(form->Memo3->Lines().isEmpty());
    EXPECT_TRUE(form->Memo3->ReadOnly());
    ShowTab("TabSheet9");
    EXPECT_EQ(form->Memo2->Lines().size(), 3);
    // Index 1 is the second of three lines. The blank at its end is part of the stored text and is
    // compared with it.
    EXPECT_EQ(form->Memo2->Lines()[1], "demonstrate the simple functions to obtain printer and page ");
}

TEST_F(DemoForm, ClosingSaysFarewellAndTerminates)
{
    // Connects the close event to the form's own handler explicitly, so the farewell and the end
    // of the program are what Close runs into here. TearDown takes the handler off again before it
    // deletes the form.
    form->OnClose = [this](QObject* s, TCloseAction& a) { form->FormClose(s, a); };
    // Only the farewell may be counted below, so the welcome box is dropped first.
    messages.clear();
    form->Close();
    ProcessEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, mtInformation);
    EXPECT_EQ(messages[0].buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(messages[0].text.contains("KsPreview"));
    // Closing the main form ends the application, not just the window; this flag is how the rest
    // of the program learns of it.
    EXPECT_TRUE(Application->Terminated());
}

#include "TKsDemo_test.moc"
