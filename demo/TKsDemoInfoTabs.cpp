// Building the About, History, Page Dimensions, Other Functions and Panning tabs.
#include "TKsDemo.h"

#include "KsPreview.h"
#include "TKsDemoBuild.h"
#include "TKsDemoPictures.h"

#include <QFile>

using namespace KsPlatform;
using namespace KsDemoBuild;

namespace {

// The change history shipped with the program.
QStringList HistoryLines()
{
    // The leading colon names a Qt resource built into the program, so no file on disk is needed.
    // Text mode turns CR LF into LF, which lets the split below work on LF alone.
    QFile file(QStringLiteral(":/TKsDemo/History.txt"));
    // A resource that cannot be opened gives an empty list, and the History tab then shows an
    // empty memo without a message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    // A line end at the very end of the text yields one more, empty entry: "a\nb\n" becomes "a",
    // "b" and "".
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

void TfrmMain::BuildAboutTab()
{
    TabSheet7 = MakeSheet(PageControl1, "TabSheet7", QStringLiteral("About "));
    Image3 = Make<TImage>(TabSheet7, "Image3", 16, 16, 125, 92);
    Image3->Picture()->SetGraphic(KsDemoPictures::DesignPicture());

    Label26 = MakeLabel(TabSheet7, "Label26", 156, 18, QStringLiteral("KsPreview"));
    Label26->Font()->SetName(QStringLiteral("Times New Roman"));
    Label26->Font()->SetHeight(-27);
    Label26->Font()->SetStyle(fsBold | fsItalic);
    Label26->Font()->SetColor(clNavy);
    // KS_DEMO_VERSION must be a macro that expands to a string literal, because QStringLiteral
    // joins its prefix to it at compile time; a variable would not compile.
    Label27 = MakeLabel(TabSheet7, "Label27", 156, 56, QStringLiteral("Version %1").arg(QStringLiteral(KS_DEMO_VERSION)));
    Label27->Font()->SetStyle(fsBold);
    Label28 = MakeLabel(TabSheet7, "Label28", 156, 74, QStringLiteral("Released 22-Dec-2026"));
    Label29 = MakeLabel(TabSheet7, "Label29", 156, 92, QStringLiteral("By the KsPreview developers"));

    Bevel1 = Make<TBevel>(TabSheet7, "Bevel1", 16, 120, 305, 2);
    Bevel1->SetShape(bsTopLine);
    Label30 = Make<TLabel>(TabSheet7, "Label30", 16, 132, 305, 13);
    Label30->SetWordWrap(true);
    Label30->SetCaption(QStringLiteral(
        "A print-preview component for Qt 6 Widgets on Linux. A program draws on the preview's pages in "
        "millimetres, inches or printer pixels; the preview keeps every page, shows it zoomed with its "
        "header and footer, and prints it to a CUPS queue or to PDF with copies, collation, reverse order "
        "and one, two or four pages a sheet."));

    Label9 = Make<TLabel>(TabSheet7, "Label9", 16, 232);
    MakeLink(Label9, QStringLiteral("Documentation: README.md"), &TfrmMain::Label9Click);
    Label33 = Make<TLabel>(TabSheet7, "Label33", 16, 256);
    // Shares Label9Click with the link above instead of having a handler of its own. Label23Click
    // ends in the same OpenDocumentation, so all three links open the same README.
    MakeLink(Label33, QStringLiteral("How to build and use the component"), &TfrmMain::Label9Click);
    Label23 = Make<TLabel>(TabSheet7, "Label23", 16, 280);
    MakeLink(Label23, QStringLiteral("The project's home: its README"), &TfrmMain::Label23Click);
}

void TfrmMain::BuildHistoryTab()
{
    TabSheet8 = MakeSheet(PageControl1, "TabSheet8", QStringLiteral("History"));
    Memo1 = Make<TMemo>(TabSheet8, "Memo1", 8, 8, 321, 361);
    Memo1->SetReadOnly(true);
    Memo1->SetVerticalScrollBar(true);
    Memo1->SetColor(clWhite);
    // The history is read once, while the tab is built.
    Memo1->SetLines(HistoryLines());
}

// Lays out captions and value labels only. Each value starts as "/", and the method computes no
// dimension itself.
void TfrmMain::BuildPageDimensionsTab()
{
    TabSheet9 = MakeSheet(PageControl1, "TabSheet9", QStringLiteral("Page Dimensions"));
    Memo2 = Make<TMemo>(TabSheet9, "Memo2", 8, 8, 321, 45);
    Memo2->SetBorderStyle(bsNone);
    Memo2->SetReadOnly(true);
    Memo2->SetColor(clBtnFace);
    Memo2->SetWordWrap(false);
    Memo2->SetLines({QStringLiteral("The below dimensions are all given in millimeters and "),
                     QStringLiteral("demonstrate the simple functions to obtain printer and page "),
                     QStringLiteral("information.")});

    // One line of a group. It carries the addresses of the form's label members, so that fill can
    // store the new labels in them, next to the object names they are created with.
    struct Row {
        TLabel** caption;
        const char* captionName;
        const char* text;
        TLabel** value;
        const char* valueName;
    };
    // Places the rows from 22 downwards in steps of 20. Four rows stand at 22, 42, 62 and 82 in a
    // box 101 high, two at 22 and 42 in one 61 high; a further row needs a box 20 higher. The
    // texts are read as Latin-1, so other characters would come out wrong.
    auto fill = [&](TGroupBox* group, std::initializer_list<Row> rows) {
        int32_t top = 22;
        for (const Row& r : rows) {
            *r.caption = MakeLabel(group, r.captionName, 16, top, QString::fromLatin1(r.text));
            *r.value = MakeLabel(group, r.valueName, 160, top, QStringLiteral("/"));
            top += 20;
        }
    };
    GroupBox14 = MakeGroup(TabSheet9, "GroupBox14", QStringLiteral("Margins"), 8, 60, 313, 101);
    // The value labels do not run in screen order: the right margin belongs to Label40 and the
    // bottom one to Label39. Code that writes the values has to go by this table, not by the
    // numbers.
    fill(GroupBox14, {{&Label32, "Label32", "Left Margin:", &Label37, "Label37"},
                      {&Label34, "Label34", "Top Margin:", &Label38, "Label38"},
                      {&Label35, "Label35", "Right Margin:", &Label40, "Label40"},
                      {&Label36, "Label36", "Bottom Margin:", &Label39, "Label39"}});
    GroupBox15 = MakeGroup(TabSheet9, "GroupBox15", QStringLiteral("Page"), 8, 168, 313, 101);
    fill(GroupBox15, {{&Label41, "Label41", "Page Width:", &Label45, "Label45"},
                      {&Label42, "Label42", "Page Height:", &Label46, "Label46"},
                      {&Label43, "Label43", "Available Width:", &Label51, "Label51"},
                      {&Label44, "Label44", "Available Height:", &Label52, "Label52"}});
    GroupBox16 = MakeGroup(TabSheet9, "GroupBox16", QStringLiteral("Header/Footer"), 8, 276, 313, 61);
    fill(GroupBox16, {{&Label49, "Label49", "Header Height:", &Label47, "Label47"},
                      {&Label50, "Label50", "Footer Height:", &Label48, "Label48"}});
}

// The memo is left empty here; only its place and its read-only state are settled.
void TfrmMain::BuildOtherFunctionsTab()
{
    TabSheet10 = MakeSheet(PageControl1, "TabSheet10", QStringLiteral("Other Functions..."));
    Memo3 = Make<TMemo>(TabSheet10, "Memo3", 8, 8, 321, 361);
    Memo3->SetReadOnly(true);
    Memo3->SetColor(clWhite);
}

// A picture and an explanation only: no handler is connected, and dragging on this tab itself does
// nothing to the preview.
void TfrmMain::BuildPanningTab()
{
    TabSheet11 = MakeSheet(PageControl1, "TabSheet11", QStringLiteral("Panning"));
    Image4 = Make<TImage>(TabSheet11, "Image4", 16, 16, 120, 100);
    Image4->Picture()->SetGraphic(KsDemoPictures::PanningPicture());
    Label31 = Make<TLabel>(TabSheet11, "Label31", 148, 20, 173, 13);
    Label31->SetWordWrap(true);
    Label31->SetCaption(QStringLiteral("If you are zoomed in enough that the either scroll bar is showing, you can scroll "
                                       "the preview by holding down the right mouse button and dragging the preview."));
}
