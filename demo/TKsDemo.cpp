// The main form: construction, its own events, the page label and the zoom box, the
// navigation strip, Clear and New Page, and the page dimensions.
#include "TKsDemo.h"

#include "KsPreview.h"
#include "TKsDemoBuild.h"
#include "base/SysUtils.h"
#include "graphics/Canvas.h"
#include "graphics/Picture.h"
#include "streaming/Streaming.h"

using namespace KsPlatform;
using namespace KsDemoBuild;

// The destructor sets this back to null, but only when it points to the form being destroyed.
TfrmMain* frmMain = nullptr;

namespace {

// The preview's stored design: what differs from a freshly constructed preview.
// Reading it applies the values in published order and then runs Loaded, the first
// layout pass, as when a form is loaded.
const char* const kPreviewDesign = R"(object KsPreview: TKsPreview
  AllowMouseZoom = false
  Footer.Text = '<footer>'
  Footer.Font.Color = 0
  Footer.Font.Height = -19
  Footer.Font.Name = 'Times New Roman'
  Footer.Brush.Style = bsClear
  Header.Text = '<header>'
  Header.Font.Color = 0
  Header.Font.Height = -19
  Header.Font.Name = 'Times New Roman'
  Header.Brush.Style = bsClear
end
)";

QString ProductVersion() { return QStringLiteral(KS_DEMO_VERSION); }

// The form is designed for MS Sans Serif at 11 pixels. Where that face is not
// installed its stand-in is wider, and the captions overrun the boxes designed for
// them. The form's font takes the largest height, up to the designed one, at which the
// widest caption of the tightest box (the navigation strip's label at a three-digit
// page count) fits that box; the real face keeps the designed height.
constexpr int32_t kDesignFontHeight = 11;
// Used both for the label's bounds and for the measuring in FormFontHeight, so the font always is
// fitted to the width the label really has.
constexpr int32_t kPageLabelWidth = 73;

// Tries heights 11, 10 and 9 and takes the first at which the caption fits; if none does, 8 is
// used without measuring. Widths of 80, 74 and 67 would give -9. The result is negative, like the
// other font heights set in this form.
int32_t FormFontHeight(const QString& face)
{
    // Nothing is drawn: the one-pixel bitmap only supplies a canvas on which text can be measured
    // before the form has any controls.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->SetName(face);
    int32_t height = kDesignFontHeight;
    for (; height > 8; --height) {
        canvas->Font()->SetHeight(-height);
        if (canvas->TextWidth(QStringLiteral("Page 200 of 200")) <= kPageLabelWidth) break;
    }
    return -height;
}

}  // namespace

QString KsDemoDocumentationAddress() { return QStringLiteral(KS_DEMO_README); }

TfrmMain::TfrmMain(QWidget* Owner) : TForm(Owner)
{
    SetName(QStringLiteral("frmMain"));
    SetCaption(QStringLiteral("KsPreview %1 - demonstration of the print-preview component").arg(ProductVersion()));
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    // The name is set first and read back, so the measuring uses the face the form's font reports.
    // The size of the form stays fixed whatever height comes out.
    Font()->SetHeight(FormFontHeight(Font()->Name()));
    SetClientWidth(681);
    SetClientHeight(514);
    setFixedSize(681, 514);

    ColorDialog = new TColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    FontDialog = new TFontDialog(this);
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    PictureDialog = new TOpenPictureDialog(this);
    PictureDialog->setObjectName(QStringLiteral("PictureDialog"));
    PictureDialog->Title = QStringLiteral("Select Bitmap");
    // Descriptions and patterns alternate, separated by bars, which makes three entries here;
    // semicolons separate the patterns within one entry.
    PictureDialog->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|Pictures Qt reads|*.png;*.jpg;*.jpeg;*.gif;*.ppm;*.xpm|All files|*");
    PictureDialog->DefaultExt = QStringLiteral("*.bmp");
    PrinterSetup = new TPrintDialog(this);
    PrinterSetup->setObjectName(QStringLiteral("PrinterSetup"));

    // Comes before the tabs, so KsPreview already exists when their build methods run.
    BuildPreviewAndStrip();
    PageControl1 = Make<TPageControl>(this, "PageControl1", 320, 8, 345, 473);
    PageControl1->SetMultiLine(true);
    PageControl1->SetHotTrack(true);
    PageControl1->TabFont()->SetName(QStringLiteral("Times New Roman"));
    PageControl1->TabFont()->SetHeight(-13);
    BuildPageTab();
    BuildHeaderFooterTab();
    BuildZoomTab();
    BuildDrawingTab();
    BuildPicturesTab();
    BuildPrintOptionsTab();
    BuildAboutTab();
    BuildHistoryTab();
    BuildPageDimensionsTab();
    BuildOtherFunctionsTab();
    BuildPanningTab();
    PageControl1->SetActivePage(TabSheet2);

    // The preview's handlers are in place before its design is read, so that the first
    // layout's OnZoom reaches the zoom box.
    KsPreview->OnPageChange = [this](QObject* s) { KsPreviewPageChange(s); };
    // KsPreviewZoom writes to cbxZoom and KsPreviewPageChange to lblPage. Both controls must exist
    // before the design is read below, which is why the strip and the tabs are built first.
    KsPreview->OnZoom = [this](QObject* s) { KsPreviewZoom(s); };
    ReadComponent(QString::fromLatin1(kPreviewDesign), KsPreview);

    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    // Called directly and last, because it opens a message box: anything that happens while the
    // box is up finds the form complete. The constructor does not return until the box is
    // answered.
    FormCreate(this);
}

TfrmMain::~TfrmMain()
{
    // The handlers reach the form's controls: none may run while they go.
    OnShow = nullptr;
    OnClose = nullptr;
    // This body runs before the base classes delete the form's child widgets, so the preview can
    // still be reached here. Its handlers capture this form, and an event raised during that
    // deletion would otherwise call into a form already partly gone.
    if (KsPreview) {
        KsPreview->OnPageChange = nullptr;
        KsPreview->OnZoom = nullptr;
    }
    // Another form that has taken over the global pointer keeps it.
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildPreviewAndStrip()
{
    KsPreview = new TKsPreview(this);
    KsPreview->SetBounds(16, 8, 289, 393);
    // With tracking on, the view follows the thumb while it is dragged instead of jumping when it
    // is released.
    KsPreview->HorzScrollBar()->SetTracking(true);
    KsPreview->VertScrollBar()->SetTracking(true);

    Bevel5 = Make<TBevel>(this, "Bevel5", 16, 410, 289, 71);
    Bevel5->SetShape(bsFrame);
    // One row describes one button: the address of the form's member to fill in, the control's
    // name, its left edge, its caption and the method a click runs. A further button needs only
    // another row.
    struct Nav {
        TSpeedButton** button;
        const char* name;
        int32_t left;
        const char* caption;
        void (TfrmMain::*handler)(QObject*);
    };
    // The left edges leave the middle free for the page label: the second button covers 48 to 73,
    // the label 72 to 145, and the third button starts at 144. Moving a button means checking
    // kPageLabelWidth as well.
    const Nav nav[] = {
        {&SpeedButton15, "SpeedButton15", 24, "|<", &TfrmMain::SpeedButton15Click},
        {&SpeedButton16, "SpeedButton16", 48, "<", &TfrmMain::SpeedButton16Click},
        {&SpeedButton17, "SpeedButton17", 144, ">", &TfrmMain::SpeedButton17Click},
        {&SpeedButton18, "SpeedButton18", 168, ">|", &TfrmMain::SpeedButton18Click},
    };
    for (const Nav& n : nav) {
        TSpeedButton* b = Make<TSpeedButton>(this, n.name, n.left, 416, 25, 25);
        b->SetCaption(QString::fromLatin1(n.caption));
        b->Font()->SetStyle(fsBold);
        // Copied out of the row and captured by value, since the table is local and is gone by the
        // time a button is clicked.
        const auto handler = n.handler;
        b->OnClick = [this, handler](QObject* s) { (this->*handler)(s); };
        *n.button = b;
    }
    lblPage = Make<TLabel>(this, "lblPage", 72, 422);
    // Automatic sizing goes off before the bounds are set; otherwise the label would shrink to its
    // caption and centring would have no effect.
    lblPage->SetAutoSize(false);
    lblPage->SetBounds(72, 422, kPageLabelWidth, 13);
    lblPage->SetAlignment(taCenter);
    // Stands until the preview first reports a page change.
    lblPage->SetCaption(QStringLiteral("Page 1 of 1"));

    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 208, 416, 89, 25);
    BitBtn1->SetCaption(QStringLiteral("Clear"));
    BitBtn1->OnClick = [this](QObject* s) { BitBtn1Click(s); };
    BitBtn3 = Make<TBitBtn>(this, "BitBtn3", 208, 448, 89, 25);
    BitBtn3->SetCaption(QStringLiteral("New Page"));
    BitBtn3->OnClick = [this](QObject* s) { BitBtn3Click(s); };

    Label57 = Make<TLabel>(this, "Label57", 32, 454);
    // The link runs Label9Click, so a change to that method changes this label too.
    MakeLink(Label57, QStringLiteral("Read about KsPreview"), &TfrmMain::Label9Click);
}

// Gives a label the look of a link and binds its click to a method of the form. The method pointer
// is captured by value, so a caller may pass a temporary.
void TfrmMain::MakeLink(TLabel* label, const QString& caption, void (TfrmMain::*handler)(QObject*))
{
    label->Font()->SetName(QStringLiteral("Arial"));
    label->Font()->SetHeight(-11);
    label->Font()->SetColor(clBlue);
    label->Font()->SetStyle(fsUnderline);
    label->SetCaption(caption);
    label->setCursor(ToQtCursor(crHandPoint));
    label->OnClick = [this, handler](QObject* s) { (this->*handler)(s); };
}

// ---- the form's own events ----------------------------------------------------------------

void TfrmMain::FormCreate(QObject*)
{
    MessageDlg(QStringLiteral("Welcome to the KsPreview %1 demonstration.\n\n"
                              "The preview on the left shows the document; the tabs on the right change "
                              "how it looks, draw on its pages and print it.")
                   .arg(ProductVersion()),
               mtInformation, mbOK);
}

// By the time the form is shown the constructor has read the preview's design, so the header and
// footer heights listed include the fonts set there.
void TfrmMain::FormShow(QObject*) { FillDimensions(); }

void TfrmMain::FormClose(QObject*, TCloseAction&)
{
    MessageDlg(QStringLiteral("Thank you for trying KsPreview."), mtInformation, mbOK);
    // Runs once the message has been answered. The close action is left as it was passed in, since
    // the whole application ends here.
    Application->Terminate();
}

void TfrmMain::KsPreviewPageChange(QObject*)
{
    // The text has to fit the label's fixed width; FormFontHeight measures the same wording with
    // three-digit numbers.
    lblPage->SetCaption(QStringLiteral("Page %1 of %2").arg(KsPreview->CurrentPage()).arg(KsPreview->PageCount()));
}

// Carries the zoom from the preview to the box, whatever changed it, including the first layout
// during construction.
void TfrmMain::KsPreviewZoom(QObject*) { cbxZoom->SetText(QString::number(KsPreview->Zoom())); }

// This and the next three only move the preview. The page label is not touched here: it follows
// through OnPageChange.
void TfrmMain::SpeedButton15Click(QObject*) { KsPreview->FirstPage(); }
void TfrmMain::SpeedButton16Click(QObject*) { KsPreview->PrevPage(); }
void TfrmMain::SpeedButton17Click(QObject*) { KsPreview->NextPage(); }
void TfrmMain::SpeedButton18Click(QObject*) { KsPreview->LastPage(); }

void TfrmMain::BitBtn1Click(QObject*)
{
    // Only an explicit Yes clears the pages; any other result leaves the document as it is.
    if (MessageDlg(QStringLiteral("Clear all pages...\r\rAre you sure?"), mtConfirmation, mbYes | mbNo) == mrYes)
        KsPreview->Clear();
}

void TfrmMain::BitBtn3Click(QObject*) { KsPreview->NewPage(); }

// Reads everything from the preview in millimetres and shows two decimals, so 210 appears as
// 210.00. The captions are a snapshot: a later change to the page shows only after another call.
void TfrmMain::FillDimensions()
{
    const QString pattern = QStringLiteral("0.00");
    TKsMarginRect margins;
    // MarginRect hands its result back through the second argument, which the four captions below
    // then read side by side.
    KsPreview->MarginRect(ksMillimeters, margins);
    Label37->SetCaption(FormatFloat(pattern, double(margins.Left)));
    KsPreview->MarginRect(ksMillimeters, margins);
    Label38->SetCaption(FormatFloat(pattern, double(margins.Top)));
    KsPreview->MarginRect(ksMillimeters, margins);
    // The label numbers do not follow the order of the sides: Label40 shows the right margin and
    // Label39 the bottom one.
    Label40->SetCaption(FormatFloat(pattern, double(margins.Right)));
    KsPreview->MarginRect(ksMillimeters, margins);
    Label39->SetCaption(FormatFloat(pattern, double(margins.Bottom)));
    // These measures are returned directly as numbers, unlike the margins, which come as one
    // record.
    Label45->SetCaption(FormatFloat(pattern, KsPreview->PhysicalPageWidth(ksMillimeters)));
    Label46->SetCaption(FormatFloat(pattern, KsPreview->PhysicalPageHeight(ksMillimeters)));
    Label47->SetCaption(FormatFloat(pattern, KsPreview->HeaderHeight(ksMillimeters)));
    Label48->SetCaption(FormatFloat(pattern, KsPreview->FooterHeight(ksMillimeters)));
    Label51->SetCaption(FormatFloat(pattern, KsPreview->PrintableWidth(ksMillimeters)));
    Label52->SetCaption(FormatFloat(pattern, KsPreview->PrintableHeight(ksMillimeters)));
}
