// Building the Drawing, Pictures and Print Options tabs.
#include "TKsDemo.h"

#include "KsPreview.h"
#include "TKsDemoBuild.h"
#include "TKsDemoPictures.h"

using namespace KsPlatform;
using namespace KsDemoBuild;

namespace {

// Gives the radio buttons of these tabs one size, 89 by 17, so a call states only place and
// caption. The check mark is set while OnClick is still empty, because the Build methods connect
// their handlers last.
TRadioButton* MakeRadio(QWidget* parent, const char* name, int32_t l, int32_t t, const QString& caption, bool checked = false)
{
    auto* radio = Make<TRadioButton>(parent, name, l, t, 89, 17);
    radio->SetCaption(caption);
    // Only true is passed on; a button made with the default keeps the state it was created in, so
    // each group names just one starting choice.
    if (checked) radio->SetChecked(true);
    return radio;
}

// A spin edit for a number of millimetres or a count; disabled ones are button-face.
TRxSpinEdit* MakeNumber(QWidget* parent, const char* name, int32_t l, int32_t t, int32_t w, TValueType type, Extended value,
                        bool enabled = true)
{
    // Colour and enabled state come from the same flag because SetEnabled is not relied on to
    // recolour the edit. The handlers that switch edits later, by way of UpdateEditColours or in
    // cbStretchDrawClick, set the same two colours by hand, so a change of colour here has to be
    // made there too.
    auto* spin = Make<TRxSpinEdit>(parent, name, l, t, w, 22);
    spin->SetValueType(type);
    spin->SetValue(value);
    spin->SetColor(enabled ? clWhite : clBtnFace);
    spin->SetEnabled(enabled);
    return spin;
}

// The enabled flag settles only how the caption starts. The handlers that switch the edits on and
// off leave the captions alone.
TLabel* MakeCaption(QWidget* parent, const char* name, int32_t l, int32_t t, const QString& caption, bool enabled = true)
{
    TLabel* label = MakeLabel(parent, name, l, t, caption);
    label->SetEnabled(enabled);
    return label;
}

// Takes over the bitmap and makes the image control exactly as large as it, so callers give only
// the top left corner. The bitmap must not be null, since its size is read straight away.
TImage* MakePicture(QWidget* parent, const char* name, int32_t l, int32_t t, KsDemoPictures::BitmapPtr bitmap, bool visible)
{
    auto* image = Make<TImage>(parent, name, l, t, bitmap->Width(), bitmap->Height());
    // The size has to be read before this line: the move hands the bitmap to the picture, and the
    // parameter must not be used afterwards.
    image->Picture()->SetGraphic(std::move(bitmap));
    image->SetVisible(visible);
    return image;
}

}  // namespace

// Makes all controls first and connects the handlers at the end. RadioButton1Click reaches edits
// that are created well after RadioButton1 itself, so a handler connected earlier could run
// against edits that do not exist yet. It also means that the starting values set here, such as
// line width 1, are not sent to the preview by the handlers.
void TfrmMain::BuildDrawingTab()
{
    TabSheet3 = MakeSheet(PageControl1, "TabSheet3", QStringLiteral("Drawing"));

    GroupBox8 = MakeGroup(TabSheet3, "GroupBox8", QStringLiteral("Current Drawing Properties"), 8, 4, 313, 125);
    // The samples, the picture and the first edits stand clear of their boxes' frames,
    // whose top line lies below the title here.
    pnlCanvasFont = MakeSample(GroupBox8, "pnlCanvasFont", 12, 22, 93, 40, QStringLiteral("Abc"));
    SpeedButton11 = MakeButton(GroupBox8, "SpeedButton11", 12, 66, 93, 22, QStringLiteral("Font..."));
    pnlCanvasBrush = MakeSample(GroupBox8, "pnlCanvasBrush", 112, 22, 93, 40, QString());
    SpeedButton12 = MakeButton(GroupBox8, "SpeedButton12", 112, 66, 93, 22, QStringLiteral("Brush..."));
    cbClear = MakeCheck(GroupBox8, "cbClear", 112, 96, 89, QStringLiteral("Clear"), false);
    Panel4 = MakeSample(GroupBox8, "Panel4", 212, 22, 89, 40, QString());
    // The parent is Panel4, so the position counts from the panel's corner: 16 + 57 = 73 of 89
    // leaves 16 on the right, which centres the bar. The line colour is shown by the shape's
    // brush, which is why SpeedButton13Click sets a brush here but the pen on the preview.
    shpCanvasLine = Make<TShape>(Panel4, "shpCanvasLine", 16, 18, 57, 5);
    shpCanvasLine->Brush()->SetColor(clBlack);
    SpeedButton13 = MakeButton(GroupBox8, "SpeedButton13", 212, 66, 89, 22, QStringLiteral("Line..."));
    Label11 = MakeLabel(GroupBox8, "Label11", 212, 98, QStringLiteral("Width"));
    SpinEdit1 = Make<TSpinEdit>(GroupBox8, "SpinEdit1", 248, 94, 53, 22);
    SpinEdit1->SetMinValue(0);
    SpinEdit1->SetMaxValue(999);
    SpinEdit1->SetValue(1);

    GroupBox9 = MakeGroup(TabSheet3, "GroupBox9", QStringLiteral("Draw"), 8, 134, 313, 236);
    // The starting choice decides which edits below start enabled. They repeat by hand what
    // RadioButton1Click would do: the four positions on, Rows, Cols and the text off. Another
    // starting choice needs those flags changed with it.
    RadioButton1 = MakeRadio(GroupBox9, "RadioButton1", 12, 20, QStringLiteral("Rectangle"), true);
    RadioButton2 = MakeRadio(GroupBox9, "RadioButton2", 12, 40, QStringLiteral("Ellipse"));
    // Line stands above Table on screen although its number is higher. SpeedButton14Click asks the
    // buttons by name, so the order here is free; it does not ask for RadioButton5 but treats it
    // as the remaining case, so a further shape needs its own test before that last branch.
    RadioButton4 = MakeRadio(GroupBox9, "RadioButton4", 12, 60, QStringLiteral("Line"));
    RadioButton3 = MakeRadio(GroupBox9, "RadioButton3", 12, 80, QStringLiteral("Table"));
    RadioButton5 = MakeRadio(GroupBox9, "RadioButton5", 12, 100, QStringLiteral("Text"));
    Label16 = MakeCaption(GroupBox9, "Label16", 136, 26, QStringLiteral("Rows"), false);
    edtRows = MakeNumber(GroupBox9, "edtRows", 176, 22, 57, vtInteger, 4, false);
    Label17 = MakeCaption(GroupBox9, "Label17", 136, 52, QStringLiteral("Cols"), false);
    edtCols = MakeNumber(GroupBox9, "edtCols", 176, 48, 57, vtInteger, 4, false);
    // A plain edit, not a number, so MakeNumber cannot build it; the disabled look is set by hand
    // to match. UpdateEditColours also treats it apart from the spin edits.
    edtText = Make<TEdit>(GroupBox9, "edtText", 12, 124, 289, 21);
    edtText->SetText(QStringLiteral("<text to output>"));
    edtText->SetEnabled(false);
    edtText->SetColor(clBtnFace);
    Label12 = MakeCaption(GroupBox9, "Label12", 12, 154, QStringLiteral("Left (mm)"));
    // Right and Bottom are positions on the page, not a width and height: the starting values 10,
    // 10, 50, 50 give a shape 40 mm wide and 40 mm high. These edits take fractions, and
    // SpeedButton14Click passes them on as doubles.
    edtLeft = MakeNumber(GroupBox9, "edtLeft", 12, 170, 67, vtFloat, 10.0L);
    Label13 = MakeCaption(GroupBox9, "Label13", 86, 154, QStringLiteral("Top (mm)"));
    edtTop = MakeNumber(GroupBox9, "edtTop", 86, 170, 67, vtFloat, 10.0L);
    Label14 = MakeCaption(GroupBox9, "Label14", 160, 154, QStringLiteral("Right (mm)"));
    edtRight = MakeNumber(GroupBox9, "edtRight", 160, 170, 67, vtFloat, 50.0L);
    Label15 = MakeCaption(GroupBox9, "Label15", 234, 154, QStringLiteral("Bottom (mm)"));
    edtBottom = MakeNumber(GroupBox9, "edtBottom", 234, 170, 67, vtFloat, 50.0L);
    SpeedButton14 = MakeButton(GroupBox9, "SpeedButton14", 12, 200, 289, 27, QStringLiteral("Draw on page"));

    // From here on user input reaches the preview. Each closure holds the form's pointer, so the
    // controls must not call it after the form is gone.
    SpeedButton11->OnClick = [this](QObject* s) { SpeedButton11Click(s); };
    SpeedButton12->OnClick = [this](QObject* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](QObject* s) { SpeedButton13Click(s); };
    SpinEdit1->OnChange = [this](QObject* s) { SpinEdit1Change(s); };
    cbClear->OnClick = [this](QObject* s) { cbClearClick(s); };
    RadioButton1->OnClick = [this](QObject* s) { RadioButton1Click(s); };
    RadioButton2->OnClick = [this](QObject* s) { RadioButton2Click(s); };
    RadioButton4->OnClick = [this](QObject* s) { RadioButton4Click(s); };
    RadioButton3->OnClick = [this](QObject* s) { RadioButton3Click(s); };
    RadioButton5->OnClick = [this](QObject* s) { RadioButton5Click(s); };
    SpeedButton14->OnClick = [this](QObject* s) { SpeedButton14Click(s); };
}

// Starts with a built-in picture in Image2, so the draw button has something to draw before a file
// is loaded. BitBtn2Click replaces that picture, and SpeedButton19Click draws whatever Image2
// holds at the time.
void TfrmMain::BuildPicturesTab()
{
    TabSheet4 = MakeSheet(PageControl1, "TabSheet4", QStringLiteral("Pictures"));

    GroupBox10 = MakeGroup(TabSheet4, "GroupBox10", QStringLiteral("Draw Image on Page"), 8, 8, 313, 200);
    Bevel6 = Make<TBevel>(GroupBox10, "Bevel6", 12, 22, 109, 109);
    // Two pixels inside the bevel on every side: 14 to 119 within 12 to 121. Resize both together.
    Image2 = Make<TImage>(GroupBox10, "Image2", 14, 24, 105, 105);
    Image2->Picture()->SetGraphic(KsDemoPictures::DesignPicture());
    BitBtn2 = Make<TBitBtn>(GroupBox10, "BitBtn2", 12, 138, 109, 25);
    BitBtn2->SetCaption(QStringLiteral("Load Image"));

    Label18 = MakeCaption(GroupBox10, "Label18", 136, 20, QStringLiteral("Left (mm)"));
    // Integer edits, unlike those of the Drawing tab, because the handler reads them with
    // AsInteger for a whole-number Rect.
    imgLeft = MakeNumber(GroupBox10, "imgLeft", 136, 36, 77, vtInteger, 10);
    Label19 = MakeCaption(GroupBox10, "Label19", 224, 20, QStringLiteral("Top (mm)"));
    imgTop = MakeNumber(GroupBox10, "imgTop", 224, 36, 77, vtInteger, 10);
    Label20 = MakeCaption(GroupBox10, "Label20", 136, 66, QStringLiteral("Right (mm)"), false);
    // Right and Bottom matter only for a stretched picture, so they start disabled to agree with
    // cbStretchDraw, which starts unchecked. Once it is checked, the values 10, 10, 50, 50 fit the
    // picture into 40 by 40 mm.
    imgRight = MakeNumber(GroupBox10, "imgRight", 136, 82, 77, vtInteger, 50, false);
    Label21 = MakeCaption(GroupBox10, "Label21", 224, 66, QStringLiteral("Bottom (mm)"), false);
    imgBottom = MakeNumber(GroupBox10, "imgBottom", 224, 82, 77, vtInteger, 50, false);
    cbStretchDraw = MakeCheck(GroupBox10, "cbStretchDraw", 136, 114, 97, QStringLiteral("StretchDraw"), false);
    SpeedButton19 = MakeButton(GroupBox10, "SpeedButton19", 136, 138, 165, 25, QStringLiteral("Draw Picture on page"));

    BitBtn2->OnClick = [this](QObject* s) { BitBtn2Click(s); };
    cbStretchDraw->OnClick = [this](QObject* s) { cbStretchDrawClick(s); };
    SpeedButton19->OnClick = [this](QObject* s) { SpeedButton19Click(s); };
}

void TfrmMain::BuildPrintOptionsTab()
{
    TabSheet6 = MakeSheet(PageControl1, "TabSheet6", QStringLiteral("Print Options"));

    GroupBox11 = MakeGroup(TabSheet6, "GroupBox11", QStringLiteral("Print Options"), 8, 4, 313, 268);
    Label24 = MakeLabel(GroupBox11, "Label24", 12, 26, QStringLiteral("Copies:"));
    edtCopies = MakeNumber(GroupBox11, "edtCopies", 60, 22, 57, vtInteger, 1);
    // The range and the text length belong together: three characters are just enough for 999, so
    // a higher limit needs a longer text as well.
    edtCopies->SetMinValue(1);
    edtCopies->SetMaxValue(999);
    edtCopies->SetMaxLength(3);
    cbReverse = MakeCheck(GroupBox11, "cbReverse", 12, 52, 140, QStringLiteral("Reverse Print Order"), false);
    cbCollate = MakeCheck(GroupBox11, "cbCollate", 12, 74, 140, QStringLiteral("Collate Pages"), true);
    // The pictures stand clear of their boxes' frames, whose top line lies below the
    // title here; the pages-per-sheet box is a little taller for its picture.
    imgCollate = MakePicture(GroupBox11, "imgCollate", 196, 22, KsDemoPictures::CollatePicture(true), true);
    // Lies exactly on top of imgCollate, and one of the two is visible at a time. The flags here
    // must agree with the check box's starting state, since cbCollateClick swaps them only at a
    // click.
    imgNoCollate = MakePicture(GroupBox11, "imgNoCollate", 196, 22, KsDemoPictures::CollatePicture(false), false);

    GroupBox12 = MakeGroup(GroupBox11, "GroupBox12", QStringLiteral("Pages per sheet"), 12, 100, 289, 100);
    RadioButton6 = MakeRadio(GroupBox12, "RadioButton6", 12, 22, QStringLiteral("One"), true);
    RadioButton7 = MakeRadio(GroupBox12, "RadioButton7", 12, 44, QStringLiteral("Two"));
    RadioButton8 = MakeRadio(GroupBox12, "RadioButton8", 12, 66, QStringLiteral("Four"));
    // The three pictures share one place, and each radio button's handler shows its own and hides
    // the other two. The visible one must match the button checked at the start.
    imgOneSheet = MakePicture(GroupBox12, "imgOneSheet", 160, 21, KsDemoPictures::SheetsPicture(1), true);
    imgTwoSheets = MakePicture(GroupBox12, "imgTwoSheets", 160, 21, KsDemoPictures::SheetsPicture(2), false);
    imgFourSheets = MakePicture(GroupBox12, "imgFourSheets", 160, 21, KsDemoPictures::SheetsPicture(4), false);

    cbProgress = MakeCheck(GroupBox11, "cbProgress", 12, 206, 160, QStringLiteral("Show Print Progress"), true);
    BitBtn4 = Make<TBitBtn>(GroupBox11, "BitBtn4", 12, 232, 89, 25);
    BitBtn4->SetCaption(QStringLiteral("Print"));
    BitBtn5 = Make<TBitBtn>(GroupBox11, "BitBtn5", 108, 232, 89, 25);
    BitBtn5->SetCaption(QStringLiteral("Setup"));

    GroupBox13 = MakeGroup(TabSheet6, "GroupBox13", QStringLiteral("Note"), 8, 278, 313, 81);
    Label25 = Make<TLabel>(GroupBox13, "Label25", 12, 20, 289, 13);
    Label25->SetWordWrap(true);
    Label25->SetCaption(QStringLiteral("If you are having problems with the Reverse printing option, click on setup and check "
                                       "that your printer driver doesn't have this option set aswell because they will "
                                       "cancel each other out."));

    // Where the built-in PDF printer put the last job: its file name is its own choice.
    lblPrintedTo = Make<TLabel>(TabSheet6, "lblPrintedTo", 8, 366, 313, 26);
    lblPrintedTo->SetWordWrap(true);
    lblPrintedTo->SetCaption(QString());
    // Clearing at the start of a job matters because KsPreviewPrintFinished returns without
    // touching the caption when the job was not completed or did not go to the PDF printer; the
    // path of an earlier job would otherwise stay on show. KsPreview has to exist before this tab
    // is built.
    connect(KsPreview, &TKsPreview::printStarted, this, [this] { lblPrintedTo->SetCaption(QString()); });
    connect(KsPreview, &TKsPreview::printFinished, this, [this](bool completed) { KsPreviewPrintFinished(completed); });

    edtCopies->OnChange = [this](QObject* s) { edtCopiesChange(s); };
    cbCollate->OnClick = [this](QObject* s) { cbCollateClick(s); };
    cbReverse->OnClick = [this](QObject* s) { cbReverseClick(s); };
    cbProgress->OnClick = [this](QObject* s) { cbProgressClick(s); };
    RadioButton6->OnClick = [this](QObject* s) { RadioButton6Click(s); };
    RadioButton7->OnClick = [this](QObject* s) { RadioButton7Click(s); };
    RadioButton8->OnClick = [this](QObject* s) { RadioButton8Click(s); };
    BitBtn4->OnClick = [this](QObject* s) { BitBtn4Click(s); };
    BitBtn5->OnClick = [this](QObject* s) { BitBtn5Click(s); };
}
