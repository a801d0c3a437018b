// Building the Page, Header/Footer and Zoom tabs.
#include "TKsDemo.h"

#include "KsPreview.h"
#include "TKsDemoBuild.h"
#include "TKsDemoPictures.h"

using namespace KsPlatform;
using namespace KsDemoBuild;

namespace {

// The size is fixed at 23 by 22, which callers count on when they place these buttons 24 pixels
// apart. The caller keeps the bitmap alive for the length of the call.
TSpeedButton* MakeGlyphButton(QWidget* parent, const char* name, int32_t l, int32_t t, const KsPlatform::TBitmap& glyph)
{
    auto* button = Make<TSpeedButton>(parent, name, l, t, 23, 22);
    button->SetGlyph(glyph);
    button->SetFlat(true);
    return button;
}

// The limits are set before the value, so that the value is judged against its final range. No
// OnChange is attached yet, so the starting value does not reach the form's handlers.
TSpinEdit* MakeSpin(QWidget* parent, const char* name, int32_t l, int32_t t, int32_t w, int32_t min, int32_t max, int32_t value)
{
    auto* spin = Make<TSpinEdit>(parent, name, l, t, w, 22);
    spin->SetMinValue(min);
    spin->SetMaxValue(max);
    spin->SetValue(value);
    return spin;
}

// A line sample: a black bar on a white panel.
TShape* MakeLineSample(QWidget* parent, TPanel*& panel, const char* panelName, const char* shapeName, int32_t l, int32_t t)
{
    // The panel is handed back through the reference, because the caller stores it in a form
    // member of its own. It must exist before the bar, which is made as its child. A bar of 57 by
    // 5 at 8, 8 leaves 8 pixels free on each side of the 73 by 21 panel.
    panel = MakeSample(parent, panelName, l, t, 73, 21, QString());
    auto* bar = Make<TShape>(panel, shapeName, 8, 8, 57, 5);
    bar->Brush()->SetColor(clBlack);
    return bar;
}

}  // namespace

// Needs PageControl1, the parent of the new sheet. Each group box is made before the controls
// placed on it, and the handlers are attached at the end, after the starting states are set.
void TfrmMain::BuildPageTab()
{
    TabSheet1 = MakeSheet(PageControl1, "TabSheet1", QStringLiteral("Page"));

    GroupBox1 = MakeGroup(TabSheet1, "GroupBox1", QStringLiteral("Page Setup"), 8, 8, 313, 57);
    RadioButton9 = Make<TRadioButton>(GroupBox1, "RadioButton9", 16, 26, 89, 17);
    RadioButton9->SetCaption(QStringLiteral("Portrait"));
    // Checked before OnClick is attached, so this start state does not call SetOrientation.
    RadioButton9->SetChecked(true);
    RadioButton10 = Make<TRadioButton>(GroupBox1, "RadioButton10", 128, 26, 89, 17);
    RadioButton10->SetCaption(QStringLiteral("Landscape"));

    GroupBox2 = MakeGroup(TabSheet1, "GroupBox2", QStringLiteral("Margins"), 8, 72, 313, 81);
    cbShowMargins = MakeCheck(GroupBox2, "cbShowMargins", 16, 22, 150, QStringLiteral("Show Margins"), true);
    shpMarginColor = Make<TShape>(GroupBox2, "shpMarginColor", 16, 48, 17, 17);
    // The swatch starts from a fixed colour and is not read from KsPreview here. If the preview's
    // initial margin colour changes, this line has to change with it; the same goes for the
    // shadow's swatch and width below.
    shpMarginColor->Brush()->SetColor(clSilver);
    Label1 = MakeLabel(GroupBox2, "Label1", 40, 50, QStringLiteral("Margin Colour"));
    SpeedButton1 = MakeButton(GroupBox2, "SpeedButton1", 216, 44, 81, 25, QStringLiteral("Change..."));

    GroupBox3 = MakeGroup(TabSheet1, "GroupBox3", QStringLiteral("Shadow"), 8, 160, 313, 113);
    cbShowShadow = MakeCheck(GroupBox3, "cbShowShadow", 16, 22, 150, QStringLiteral("Show Shadow"), true);
    shpShadowColor = Make<TShape>(GroupBox3, "shpShadowColor", 16, 48, 17, 17);
    shpShadowColor->Brush()->SetColor(clBlack);
    Label2 = MakeLabel(GroupBox3, "Label2", 40, 50, QStringLiteral("Shadow Colour"));
    SpeedButton2 = MakeButton(GroupBox3, "SpeedButton2", 216, 44, 81, 25, QStringLiteral("Change..."));
    Label3 = MakeLabel(GroupBox3, "Label3", 16, 83, QStringLiteral("Shadow Width"));
    edtShadowWidth = MakeSpin(GroupBox3, "edtShadowWidth", 112, 79, 57, 0, 20, 3);

    // Attaching the handlers last means that the initial checks and the width of 3 are not written
    // to the preview while the tab is being built.
    RadioButton9->OnClick = [this](QObject* s) { RadioButton9Click(s); };
    RadioButton10->OnClick = [this](QObject* s) { RadioButton10Click(s); };
    cbShowMargins->OnClick = [this](QObject* s) { cbShowMarginsClick(s); };
    cbShowShadow->OnClick = [this](QObject* s) { cbShowShadowClick(s); };
    edtShadowWidth->OnChange = [this](QObject* s) { edtShadowWidthChange(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
}

// Both bands are built by one loop over a table that holds, for each control, the address of its
// form member and its component name. The handlers are attached only after the loop has filled
// those members, since the handlers read the controls through them.
void TfrmMain::BuildHeaderFooterTab()
{
    TabSheet5 = MakeSheet(PageControl1, "TabSheet5", QStringLiteral("Header/Footer"));
    GroupBox4 = MakeGroup(TabSheet5, "GroupBox4", QStringLiteral("Header"), 8, 4, 313, 180);
    GroupBox5 = MakeGroup(TabSheet5, "GroupBox5", QStringLiteral("Footer"), 8, 190, 313, 180);

    // The header's controls, then the footer's: the same layout in each group.
    struct Band {
        // Held by value, unlike the other controls, so both group boxes must be made before the
        // table is filled.
        TGroupBox* group;
        // Used for captions and for building component names, so it must be spelled exactly as in
        // the member names.
        const char* word;
        // A pointer to the form's member pointer: the loop writes the new control through it,
        // which is how cbShowHeader and cbShowFooter get their values. The same holds for the
        // other double pointers here.
        TCheckBox** show;
        TEdit** text;
        // The order matters: one index picks the button, its hint and its glyph, and that index
        // plus one becomes the Tag that TokenOf looks up.
        TSpeedButton** tokens[4];  // page number, page count, date, time
        const char* tokenNames[4];
        TPanel** fontPanel;
        const char* fontPanelName;
        TSpeedButton** font;
        const char* fontName;
        TSpeedButton** brush;
        const char* brushName;
        // Left, centre, right, in step with alignGlyphs. The first one is pressed at the start.
        TSpeedButton** align[3];
        const char* alignNames[3];
        TCheckBox** showLine;
        TPanel** linePanel;
        const char* linePanelName;
        TShape** line;
        const char* lineName;
        TSpeedButton** pen;
        const char* penName;
        TLabel** widthLabel;
        const char* widthLabelName;
        TSpinEdit** width;
    };
    // The entries are matched to the fields by position alone. A field added to or moved in Band
    // needs the same change in both rows, and each member address must stay beside its own name.
    const Band bands[] = {
        {GroupBox4, "Header", &cbShowHeader, &edtHeaderText,
         {&SpeedButton28, &SpeedButton29, &SpeedButton27, &SpeedButton26},
         {"SpeedButton28", "SpeedButton29", "SpeedButton27", "SpeedButton26"},
         &pnlHeaderFont, "pnlHeaderFont", &SpeedButton3, "SpeedButton3", &SpeedButton4, "SpeedButton4",
         {&SpeedButton20, &SpeedButton21, &SpeedButton22}, {"SpeedButton20", "SpeedButton21", "SpeedButton22"},
         &cbShowHeaderLine, &Panel1, "Panel1", &shpHeaderLine, "shpHeaderLine", &SpeedButton5, "SpeedButton5",
         &Label4, "Label4", &edtHeaderLineWidth},
        {GroupBox5, "Footer", &cbShowFooter, &edtFooterText,
         {&SpeedButton32, &SpeedButton33, &SpeedButton31, &SpeedButton30},
         {"SpeedButton32", "SpeedButton33", "SpeedButton31", "SpeedButton30"},
         &pnlFooterFont, "pnlFooterFont", &SpeedButton6, "SpeedButton6", &SpeedButton7, "SpeedButton7",
         {&SpeedButton23, &SpeedButton24, &SpeedButton25}, {"SpeedButton23", "SpeedButton24", "SpeedButton25"},
         &cbShowFooterLine, &Panel3, "Panel3", &shpFooterLine, "shpFooterLine", &SpeedButton8, "SpeedButton8",
         &Label5, "Label5", &edtFooterLineWidth},
    };
    // Indexed like the tokens of a band, so a hint moved here would describe the wrong button.
    const QString hints[4] = {QStringLiteral("Insert Page Number"), QStringLiteral("Insert Number of Pages"),
                              QStringLiteral("Insert Date"), QStringLiteral("Insert Time")};
    // Each glyph is made once and given to both the header's and the footer's button.
    const KsDemoPictures::BitmapPtr tokenGlyphs[4] = {KsDemoPictures::PageNumberGlyph(), KsDemoPictures::PageCountGlyph(),
                                                      KsDemoPictures::DateGlyph(), KsDemoPictures::TimeGlyph()};
    const KsDemoPictures::BitmapPtr alignGlyphs[3] = {KsDemoPictures::AlignLeftGlyph(), KsDemoPictures::AlignCenterGlyph(),
                                                      KsDemoPictures::AlignRightGlyph()};
    // The header's alignment buttons get group 1 and the footer's get group 2, so a choice in one
    // band does not release a button in the other. Counting starts at 1 because a speed button
    // with group 0 belongs to no group.
    int32_t alignGroup = 1;
    for (const Band& b : bands) {
        const QString word = QString::fromLatin1(b.word);
        // For "Header" these four lines give cbShowHeader, edtHeaderText, cbShowHeaderLine and
        // edtHeaderLineWidth. The arrays are kept in variables so that the pointers from constData
        // stay valid during the calls; Make turns each name into a QString of its own.
        const QByteArray showName = "cbShow" + QByteArray(b.word);
        const QByteArray textName = "edt" + QByteArray(b.word) + "Text";
        const QByteArray lineCheckName = "cbShow" + QByteArray(b.word) + "Line";
        const QByteArray widthName = "edt" + QByteArray(b.word) + "LineWidth";

        *b.show = MakeCheck(b.group, showName.constData(), 12, 18, 150, QStringLiteral("Show ") + word, true);
        for (int i = 0; i < 4; ++i) {
            // The left edges come out at 12, 36, 60 and 84, one pixel apart for buttons 23 wide.
            TSpeedButton* token = MakeGlyphButton(b.group, b.tokenNames[i], 12 + 24 * i, 38, *tokenGlyphs[i]);
            // Tags run from 1 to 4, which leaves 0 to mean no token in TokenOf.
            token->SetTag(i + 1);
            token->SetHint(hints[i]);
            *b.tokens[i] = token;
        }
        *b.text = Make<TEdit>(b.group, textName.constData(), 12, 62, 185, 21);
        (*b.text)->SetText(QStringLiteral("<%1 text>").arg(word.toLower()));
        // Under the frame's top line, which lies below the title here (it crosses the
        // title on the classic desktop the form was designed on).
        *b.fontPanel = MakeSample(b.group, b.fontPanelName, 208, 22, 93, 36, QStringLiteral("Abc"));
        *b.font = MakeButton(b.group, b.fontName, 208, 62, 45, 22, QStringLiteral("Font..."));
        *b.brush = MakeButton(b.group, b.brushName, 256, 62, 45, 22, QStringLiteral("Brush..."));
        for (int i = 0; i < 3; ++i) {
            TSpeedButton* align = MakeGlyphButton(b.group, b.alignNames[i], 12 + 24 * i, 90, *alignGlyphs[i]);
            // The group has to be set before SetDown below, since a speed button stays down only
            // as a member of a group.
            align->SetGroupIndex(alignGroup);
            *b.align[i] = align;
        }
        (*b.align[0])->SetDown(true);
        // Advanced once per band, not per button, so the three buttons of a band share one group.
        ++alignGroup;
        *b.showLine = MakeCheck(b.group, lineCheckName.constData(), 12, 122, 150, QStringLiteral("Show ") + word + QStringLiteral(" Line"), true);
        *b.line = MakeLineSample(b.group, *b.linePanel, b.linePanelName, b.lineName, 12, 148);
        *b.pen = MakeButton(b.group, b.penName, 92, 147, 45, 22, QStringLiteral("Pen..."));
        *b.widthLabel = MakeLabel(b.group, b.widthLabelName, 160, 152, QStringLiteral("Width"));
        *b.width = MakeSpin(b.group, widthName.constData(), 196, 147, 57, 0, 999, 3);
    }

    // Attached after both bands are complete, so the checks, the sample texts such as "<header
    // text>" and the line widths set above do not reach the preview from here.
    cbShowHeader->OnClick = [this](QObject* s) { cbShowHeaderClick(s); };
    cbShowFooter->OnClick = [this](QObject* s) { cbShowFooterClick(s); };
    cbShowHeaderLine->OnClick = [this](QObject* s) { cbShowHeaderLineClick(s); };
    cbShowFooterLine->OnClick = [this](QObject* s) { cbShowFooterLineClick(s); };
    edtHeaderText->OnChange = [this](QObject* s) { edtHeaderTextChange(s); };
    edtFooterText->OnChange = [this](QObject* s) { edtFooterTextChange(s); };
    edtHeaderLineWidth->OnChange = [this](QObject* s) { edtHeaderLineWidthChange(s); };
    edtFooterLineWidth->OnChange = [this](QObject* s) { edtFooterLineWidthChange(s); };
    // All four buttons share one handler, which tells them apart by Tag, so the order of this list
    // has no effect.
    for (TSpeedButton* token : {SpeedButton28, SpeedButton29, SpeedButton27, SpeedButton26})
        token->OnClick = [this](QObject* s) { SpeedButton28Click(s); };
    for (TSpeedButton* token : {SpeedButton32, SpeedButton33, SpeedButton31, SpeedButton30})
        token->OnClick = [this](QObject* s) { SpeedButton32Click(s); };
    // The alignment buttons carry no Tag and need one handler each. The numbers 20 to 22 belong to
    // the header and 23 to 25 to the footer.
    SpeedButton20->OnClick = [this](QObject* s) { SpeedButton20Click(s); };
    SpeedButton21->OnClick = [this](QObject* s) { SpeedButton21Click(s); };
    SpeedButton22->OnClick = [this](QObject* s) { SpeedButton22Click(s); };
    SpeedButton23->OnClick = [this](QObject* s) { SpeedButton23Click(s); };
    SpeedButton24->OnClick = [this](QObject* s) { SpeedButton24Click(s); };
    SpeedButton25->OnClick = [this](QObject* s) { SpeedButton25Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](QObject* s) { SpeedButton8Click(s); };
}

// Builds the zoom box, the limit boxes and the two zoom buttons, then the illustration and the
// notes. The box sends its text to the preview through cbxZoomChange, while the buttons call the
// preview directly and leave the box to be updated by its OnZoom.
void TfrmMain::BuildZoomTab()
{
    TabSheet2 = MakeSheet(PageControl1, "TabSheet2", QStringLiteral("Zoom"));
    GroupBox6 = MakeGroup(TabSheet2, "GroupBox6", QStringLiteral("Zoom"), 8, 8, 313, 137);
    Label7 = MakeLabel(GroupBox6, "Label7", 16, 26, QStringLiteral("Current Zoom"));
    cbxZoom = Make<TComboBox>(GroupBox6, "cbxZoom", 112, 22, 73, 21);
    // These are only common choices. Other text can reach cbxZoomChange too, which is why that
    // handler copes with input that is not a number.
    cbxZoom->SetItems({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("100"),
                       QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                       QStringLiteral("600")});
    // Set before OnChange is attached, so it only fills the box and does not zoom the preview.
    cbxZoom->SetText(QStringLiteral("25"));
    Label53 = MakeLabel(GroupBox6, "Label53", 16, 54, QStringLiteral("Min Zoom:"));
    // Minimum and maximum are both 0 while the value is 10, so this box depends on TSpinEdit
    // taking equal limits as no limit. The same holds for the 800 and the 10 of the two boxes
    // below.
    SpinEdit2 = MakeSpin(GroupBox6, "SpinEdit2", 112, 50, 73, 0, 0, 10);
    Label54 = MakeLabel(GroupBox6, "Label54", 16, 82, QStringLiteral("Max Zoom:"));
    SpinEdit3 = MakeSpin(GroupBox6, "SpinEdit3", 112, 78, 73, 0, 0, 800);
    Label58 = MakeLabel(GroupBox6, "Label58", 16, 110, QStringLiteral("Zoom Increment:"));
    SpinEdit4 = MakeSpin(GroupBox6, "SpinEdit4", 112, 106, 73, 0, 0, 10);
    SpeedButton9 = MakeButton(GroupBox6, "SpeedButton9", 208, 22, 93, 27, QStringLiteral("Zoom In"));
    SpeedButton9->SetGlyph(*KsDemoPictures::ZoomInGlyph());
    SpeedButton10 = MakeButton(GroupBox6, "SpeedButton10", 208, 54, 93, 27, QStringLiteral("Zoom Out"));
    SpeedButton10->SetGlyph(*KsDemoPictures::ZoomOutGlyph());

    Image1 = Make<TImage>(TabSheet2, "Image1", 8, 156, 120, 100);
    Image1->Picture()->SetGraphic(KsDemoPictures::DragZoomPicture());
    // The width of 181 ends at 321, the right edge of the group boxes above and below (8 + 313),
    // and the text wraps within it.
    Label6 = Make<TLabel>(TabSheet2, "Label6", 140, 160, 181, 13);
    Label6->SetWordWrap(true);
    Label6->SetCaption(QStringLiteral("KsPreview now has support for drag-box zooming.\n\n"
                                      "All you need to do is drag a box with the left button and the preview "
                                      "will zoom in to that area."));
    GroupBox7 = MakeGroup(TabSheet2, "GroupBox7", QStringLiteral("Note"), 8, 268, 313, 89);
    Label8 = Make<TLabel>(GroupBox7, "Label8", 12, 22, 289, 13);
    Label8->SetWordWrap(true);
    Label8->SetCaption(QStringLiteral("KsPreview supports mouse-sensitive zooming which means you can zoom in or out "
                                      "any area of the page by using the left or right mouse buttons respectively."));

    // Attached last, so the starting values 25, 10, 800 and 10 are shown but not written to the
    // preview. They have to be kept equal to its initial settings by hand.
    cbxZoom->OnChange = [this](QObject* s) { cbxZoomChange(s); };
    SpinEdit2->OnChange = [this](QObject* s) { SpinEdit2Change(s); };
    SpinEdit3->OnChange = [this](QObject* s) { SpinEdit3Change(s); };
    SpinEdit4->OnChange = [this](QObject* s) { SpinEdit4Change(s); };
    SpeedButton9->OnClick = [this](QObject* s) { SpeedButton9Click(s); };
    SpeedButton10->OnClick = [this](QObject* s) { SpeedButton10Click(s); };
}
