// The input controls of forms driven with real clicks and key strokes on a shown
// parent: check boxes and radio buttons, the editable combo box, the spin edits.

#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/RadioButton.h"
#include "controls/SpinEdit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>

using namespace KsPlatform;

namespace {

class ShownParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        parent->resize(400, 200);
    }
    void Show()
    {
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
        ProcessEvents();
    }
    std::unique_ptr<QWidget> parent;
};

}  // namespace

// A short caption leaves most of the control empty: a click there still counts, as
// on the classic desktop, where the whole control is the button.
TEST_F(ShownParent, AClickAnywhereOnACheckBoxOrRadioButtonCounts)
{
    auto* check = new TCheckBox(parent.get());
    check->SetBounds(8, 8, 150, 17);
    check->SetCaption(QStringLiteral("On"));
    auto* first = new TRadioButton(parent.get());
    first->SetBounds(8, 40, 150, 17);
    first->SetCaption(QStringLiteral("A"));
    first->SetChecked(true);
    auto* second = new TRadioButton(parent.get());
    second->SetBounds(8, 64, 150, 17);
    second->SetCaption(QStringLiteral("B"));
    int clicks = 0;
    second->OnClick = [&](QObject*) { ++clicks; };
    Show();

    const QPoint farRight(140, 8);
    QTest::mouseClick(check, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(check->Checked());
    QTest::mouseClick(second, Qt::LeftButton, {}, farRight);
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(first->Checked()) << "exclusive within the parent";
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(second, Qt::LeftButton, {}, farRight);  // already checked: nothing
    EXPECT_EQ(clicks, 1);
    // Outside the control nothing happens.
    QTest::mouseClick(parent.get(), Qt::LeftButton, {}, QPoint(300, 16));
    EXPECT_TRUE(check->Checked());
}

TEST_F(ShownParent, ComboBoxTextFromCodeIsSilentAndTypingIsNotCompleted)
{
    auto* box = new TComboBox(parent.get());
    box->SetBounds(8, 8, 100, 21);
    box->SetItems({QStringLiteral("25"), QStringLiteral("300")});
    std::vector<QString> seen;
    // A handler that writes the box as the zoom box does: "3" becomes "30".
    box->OnChange = [&](QObject*) {
        seen.push_back(box->Text());
        if (box->Text() == "3") box->SetText(QStringLiteral("30"));
    };
    Show();

    box->SetText(QStringLiteral("25"));
    EXPECT_TRUE(seen.empty()) << "text written from code raises no change";
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("3"));
    ProcessEvents();
    // With the item "300" in the list, the "30" written back is not completed to it,
    // and writing it raised no second change.
    EXPECT_EQ(box->Text(), "30");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "3");
}

TEST_F(ShownParent, SpinEditTextThatIsNotANumberReadsAsItsMinimum)
{
    auto* spin = new TSpinEdit(parent.get());
    spin->SetBounds(8, 8, 80, 22);
    spin->SetMinValue(1);
    spin->SetMaxValue(999);
    spin->SetValue(5);
    Show();
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        int32_t value;
    };
    for (const Case& c : {Case{"42", 42}, Case{"", 1}, Case{"-", 1}, Case{"5000", 999}}) {
        edit->setFocus();
        edit->selectAll();
        if (*c.typed)
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(edit, Qt::Key_Delete);
        ProcessEvents();
        EXPECT_EQ(spin->Value(), c.value) << '"' << c.typed << '"';
    }
}
