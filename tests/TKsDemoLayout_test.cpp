// How the demonstration's form looks: every caption fits where it was placed, on every
// tab and in the navigation strip at a three-digit page count; what a group box holds
// stays off its frame; the tab frame is whole on every tab. Each tab is also saved as
// a picture (build/artifacts/demo-tab-*.png) for a person to look at.

#include "KsPreview.h"
#include "TKsDemo.h"

#include "TestSupport.h"
#include "controls/Dialogs.h"
#include "controls/Forms.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>

#include <set>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

class DemoLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageDlgHook([this](const QString& text, TMsgDlgType, TMsgDlgButtons) {
            messages << text;
            return int32_t(mrOk);
        });
        form = new TfrmMain(nullptr);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ProcessEvents();
    }

    void TearDown() override
    {
        form->OnClose = nullptr;
        delete form;
        SetMessageDlgHook(nullptr);
    }

    std::vector<TTabSheet*> Sheets() const
    {
        std::vector<TTabSheet*> sheets;
        for (int i = 0; i < form->PageControl1->PageCount(); ++i) sheets.push_back(form->PageControl1->Pages(i));
        return sheets;
    }

    void Activate(TTabSheet* sheet)
    {
        form->PageControl1->SetActivePage(sheet);
        ProcessEvents();
    }

    RecordingPrinterScope printer;
    QStringList messages;
    TfrmMain* form = nullptr;
};

std::string NameOf(const QWidget* w)
{
    return (w->objectName() + " \"" +
            (qobject_cast<const QLabel*>(w)            ? qobject_cast<const QLabel*>(w)->text()
             : qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                                       : QString()) +
            "\"")
        .toStdString();
}

// Where a caption's text is clipped: the widest line of a label (or the text beside a
// check box's or radio button's indicator) against the room the widget gives it, and a
// word-wrapped label's lines against its height. Empty when it fits.
std::string Clipping(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), label->text());
            if (needed.width() > room.width())
                return "needs " + std::to_string(needed.width()) + " pixels, has " + std::to_string(room.width());
            if (needed.height() > room.height())
                return "needs " + std::to_string(needed.height()) + " pixels of height, has " +
                       std::to_string(room.height());
            return {};
        }
        int widest = 0;
        for (const QString& line : label->text().split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest > room.width())
            return "needs " + std::to_string(widest) + " pixels, has " + std::to_string(room.width());
        return {};
    }
    if (auto* box = qobject_cast<const QAbstractButton*>(w); box && (qobject_cast<const QCheckBox*>(w) ||
                                                                     qobject_cast<const QRadioButton*>(w))) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QStyle::SubElement element =
            qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        const QRect room = box->style()->subElementRect(element, &option, box);
        const int needed = fm.horizontalAdvance(box->text().remove('&'));
        if (needed > room.width())
            return "needs " + std::to_string(needed) + " pixels, has " + std::to_string(room.width());
    }
    return {};
}

// The captions a person sees on the form as it stands.
std::vector<QWidget*> VisibleCaptions(QWidget* root)
{
    std::vector<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
            found.push_back(w);
    return found;
}

}  // namespace

TEST_F(DemoLayout, EveryCaptionOfEveryTabFitsItsBounds)
{
    // The navigation strip at its widest caption.
    for (int i = 1; i < 200; ++i) form->KsPreview->NewPage();
    ProcessEvents();
    ASSERT_EQ(form->lblPage->Caption(), "Page 200 of 200");
    // And the Print Options tab's line after a print to the built-in PDF printer.
    form->lblPrintedTo->SetCaption(QStringLiteral("Printed to /home/a-longer-user-name/KsPreview (12).pdf"));
    std::set<QWidget*> checked;
    for (TTabSheet* sheet : Sheets()) {
        Activate(sheet);
        const QString picture = ArtifactPath(QString("demo-tab-%1.png").arg(sheet->objectName()));
        form->grab().save(picture);
        for (QWidget* w : VisibleCaptions(form)) {
            if (!checked.insert(w).second) continue;  // the strip's, seen on the first tab
            const std::string clipped = Clipping(w);
            EXPECT_TRUE(clipped.empty()) << sheet->Caption().toStdString() << " tab: " << NameOf(w) << " " << clipped;
        }
    }
    EXPECT_TRUE(checked.count(form->lblPage));
}


namespace {

// Where a group box draws its frame's lines, found in what it paints by itself (no
// children): from each edge inwards, along the box's middle, the first pixel that is
// not the box's face. Its title is at the left of the top, clear of the middle.
QRect DrawnFrameOf(QGroupBox* box)
{
    QImage image(box->size(), QImage::Format_RGB32);
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRgb face = box->palette().color(box->backgroundRole()).rgb();
    const int midX = box->width() / 2, midY = box->height() / 2;
    int left = 0, top = 0, right = box->width() - 1, bottom = box->height() - 1;
    while (left < midX && image.pixel(left, midY) == face) ++left;
    while (right > midX && image.pixel(right, midY) == face) --right;
    while (top < midY && image.pixel(midX, top) == face) ++top;
    while (bottom > midY && image.pixel(midX, bottom) == face) --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TEST_F(DemoLayout, WhatAGroupBoxHoldsStaysOffItsFrame)
{
    for (TTabSheet* sheet : Sheets()) {
        Activate(sheet);
        for (QGroupBox* box : sheet->findChildren<QGroupBox*>()) {
            if (!box->isVisible()) continue;
            // Inside the frame's lines (a line and its highlight on every side), with a
            // pixel of the box's face between.
            const QRect inside = DrawnFrameOf(box).adjusted(3, 3, -3, -3);
            for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Captions, check boxes and radio buttons paint only their text and
                // indicator, not the rest of their bounds.
                if (!child->isVisible() || qobject_cast<QLabel*>(child) || qobject_cast<QCheckBox*>(child) ||
                    qobject_cast<QRadioButton*>(child))
                    continue;
                EXPECT_TRUE(inside.contains(child->geometry()))
                        << sheet->Caption().toStdString() << " tab, " << box->objectName().toStdString() << ": "
                        << NameOf(child) << " at (" << child->x() << ", " << child->y() << ") " << child->width()
                        << " x " << child->height() << " meets the frame inside (" << inside.left() << ", "
                        << inside.top() << ") - (" << inside.right() << ", " << inside.bottom() << ")";
            }
        }
    }
}

TEST_F(DemoLayout, TheTabFrameIsWholeWhicheverTabIsActive)
{
    // The frame's colour, where no tab stands over it: half-way down its right side
    // with the first tab active.
    TPageControl* pages = form->PageControl1;
    Activate(Sheets().front());
    const QImage first = pages->grab().toImage();
    const int right = pages->width() - 1;
    const QRgb frame = first.pixel(right, pages->height() / 2);
    const QRect display = pages->DisplayRect();
    for (TTabSheet* sheet : Sheets()) {
        Activate(sheet);
        const QImage image = pages->grab().toImage();
        // Both sides from just under the active tab's foot down to the bottom corner.
        int missingLeft = 0, missingRight = 0;
        for (int y = display.top() + 3; y < display.bottom() - 2; ++y) {
            missingRight += image.pixel(right, y) != frame;
            missingLeft += image.pixel(0, y) != image.pixel(0, display.bottom() - 3);
        }
        EXPECT_EQ(missingRight, 0) << sheet->Caption().toStdString() << " tab: the right border has gaps";
        EXPECT_EQ(missingLeft, 0) << sheet->Caption().toStdString() << " tab: the left border has gaps";
    }
}
