// Handlers of the Drawing, Pictures and Print Options tabs, and of the links. Every
// position is in millimetres on the current page of the preview.
#include "TKsDemo.h"

#include "KsPreview.h"
#include "printing/PdfPrinter.h"

#include <QDir>

using namespace KsPlatform;

// ---- Drawing tab -----------------------------------------------------------------------------

void TfrmMain::SpeedButton11Click(QObject*)
{
    FontDialog->Font()->Assign(KsPreview->CanvasFont());
    if (!FontDialog->Execute()) return;
    pnlCanvasFont->Font()->Assign(FontDialog->Font());
    KsPreview->SetCanvasFont(FontDialog->Font());
}

void TfrmMain::SpeedButton12Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->CanvasBrush()->Color());
    if (!ColorDialog->Execute()) return;
    pnlCanvasBrush->SetColor(ColorDialog->Color());
    KsPreview->CanvasBrush()->SetColor(ColorDialog->Color());
}

void TfrmMain::SpeedButton13Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->CanvasPen()->Color());
    if (!ColorDialog->Execute()) return;
    shpCanvasLine->Brush()->SetColor(ColorDialog->Color());
    KsPreview->CanvasPen()->SetColor(ColorDialog->Color());
}

void TfrmMain::SpinEdit1Change(QObject*) { KsPreview->CanvasPen()->SetWidth(SpinEdit1->Value()); }

void TfrmMain::cbClearClick(QObject*) { KsPreview->CanvasBrush()->SetStyle(cbClear->Checked() ? bsClear : bsSolid); }

void TfrmMain::RadioButton1Click(QObject*)
{
    for (TCustomSpinEdit* e : {edtLeft, edtTop, edtRight, edtBottom}) e->SetEnabled(true);
    edtRows->SetEnabled(false);
    edtCols->SetEnabled(false);
    edtText->SetEnabled(false);
    UpdateEditColours();
}

void TfrmMain::RadioButton2Click(QObject* Sender) { RadioButton1Click(Sender); }
void TfrmMain::RadioButton4Click(QObject* Sender) { RadioButton1Click(Sender); }

void TfrmMain::RadioButton3Click(QObject*)
{
    for (TCustomSpinEdit* e : {edtLeft, edtTop, edtRight, edtBottom, edtRows, edtCols}) e->SetEnabled(true);
    edtText->SetEnabled(false);
    UpdateEditColours();
}

void TfrmMain::RadioButton5Click(QObject*)
{
    edtLeft->SetEnabled(true);
    edtTop->SetEnabled(true);
    edtText->SetEnabled(true);
    for (TCustomSpinEdit* e : {edtRight, edtBottom, edtRows, edtCols}) e->SetEnabled(false);
    UpdateEditColours();
}

// Enabled edits white, disabled ones button-face. The Rows and Cols captions stay grey.
void TfrmMain::UpdateEditColours()
{
    for (TCustomSpinEdit* e : {edtLeft, edtRight, edtTop, edtBottom, edtRows, edtCols})
        e->SetColor(e->Enabled() ? clWhite : clBtnFace);
    edtText->SetColor(edtText->Enabled() ? clWhite : clBtnFace);
}

// The rectangle is recorded without a redraw: it shows at the page's next rendering.
void TfrmMain::SpeedButton14Click(QObject*)
{
    const double left = double(edtLeft->Value());
    const double top = double(edtTop->Value());
    const double right = double(edtRight->Value());
    const double bottom = double(edtBottom->Value());
    if (RadioButton1->Checked())
        KsPreview->Rectangle(left, top, right, bottom, ksMillimeters, false);
    else if (RadioButton2->Checked())
        KsPreview->Ellipse(left, top, right, bottom, ksMillimeters, true);
    else if (RadioButton3->Checked())
        KsPreview->Table(left, top, right, bottom, edtRows->AsInteger(), edtCols->AsInteger(), ksMillimeters, true);
    else if (RadioButton4->Checked())
        KsPreview->Line(left, top, right, bottom, ksMillimeters, true);
    else
        KsPreview->TextOut(left, top, edtText->Text(), ksMillimeters, true);
}

// ---- Pictures tab ------------------------------------------------------------------------------

// A file that cannot be read raises the platform's picture error, which the button
// reports through the application; Image2 keeps its picture.
void TfrmMain::BitBtn2Click(QObject*)
{
    if (!PictureDialog->Execute()) return;
    Image2->Picture()->LoadFromFile(PictureDialog->FileName);
}

void TfrmMain::cbStretchDrawClick(QObject*)
{
    const bool stretch = cbStretchDraw->Checked();
    for (TRxSpinEdit* e : {imgRight, imgBottom}) {
        e->SetEnabled(stretch);
        e->SetColor(stretch ? clWhite : clBtnFace);
    }
}

// Whole millimetres: the picture edits' values with the fraction cut off.
void TfrmMain::SpeedButton19Click(QObject*)
{
    const int32_t left = imgLeft->AsInteger();
    const int32_t top = imgTop->AsInteger();
    if (cbStretchDraw->Checked()) {
        const int32_t right = imgRight->AsInteger();
        const int32_t bottom = imgBottom->AsInteger();
        KsPreview->StretchDraw(Rect(left, top, right, bottom), Image2->Picture(), ksMillimeters, true);
    } else {
        KsPreview->Draw(double(left), double(top), Image2->Picture(), ksMillimeters, true);
    }
}

// ---- Print Options tab -----------------------------------------------------------------------

void TfrmMain::edtCopiesChange(QObject*) { KsPreview->SetCopies(edtCopies->AsInteger()); }

void TfrmMain::cbCollateClick(QObject*)
{
    imgCollate->SetVisible(cbCollate->Checked());
    imgNoCollate->SetVisible(!cbCollate->Checked());
    KsPreview->SetCollate(cbCollate->Checked());
}

void TfrmMain::cbReverseClick(QObject*) { KsPreview->SetReversePrintOrder(cbReverse->Checked()); }
void TfrmMain::cbProgressClick(QObject*) { KsPreview->SetPrintProgressBox(cbProgress->Checked()); }

void TfrmMain::RadioButton6Click(QObject*)
{
    KsPreview->SetPagesPerSheet(ksOnePage);
    imgOneSheet->SetVisible(true);
    imgTwoSheets->SetVisible(false);
    imgFourSheets->SetVisible(false);
}

void TfrmMain::RadioButton7Click(QObject*)
{
    KsPreview->SetPagesPerSheet(ksTwoPages);
    imgOneSheet->SetVisible(false);
    imgTwoSheets->SetVisible(true);
    imgFourSheets->SetVisible(false);
}

void TfrmMain::RadioButton8Click(QObject*)
{
    KsPreview->SetPagesPerSheet(ksFourPages);
    imgOneSheet->SetVisible(false);
    imgTwoSheets->SetVisible(false);
    imgFourSheets->SetVisible(true);
}

void TfrmMain::BitBtn4Click(QObject*) { KsPreview->Print(); }

void TfrmMain::KsPreviewPrintFinished(bool Completed)
{
    const TPrinter* printer = KsPreview->PrinterObject();
    const TPdfPrinterDevice* pdf = FindPdfPrinter(*printer);
    if (!Completed || !pdf || printer->Device() != pdf || pdf->LastOutputFile().isEmpty()) return;
    lblPrintedTo->SetCaption(QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(pdf->LastOutputFile())));
}

// The printer chosen becomes the application's printer; copies and collation set in
// the dialog are not taken over.
void TfrmMain::BitBtn5Click(QObject*) { PrinterSetup->Execute(); }

// ---- links ---------------------------------------------------------------------------------------

namespace {

// The README through the desktop's handler for it; a machine without one (no
// xdg-open) says so instead of doing nothing.
void OpenDocumentation()
{
    const QString address = KsDemoDocumentationAddress();
    if (ShellOpen(address)) return;
    MessageDlg(QStringLiteral("No program on this computer opens the documentation.\n\nIt is the file %1.")
                   .arg(QDir::toNativeSeparators(address)),
               mtWarning, mbOK);
}

}  // namespace

void TfrmMain::Label9Click(QObject*) { OpenDocumentation(); }
void TfrmMain::Label23Click(QObject*) { OpenDocumentation(); }
