// Handlers of the Page, Header/Footer and Zoom tabs: each control writes one property
// of the preview as soon as it changes.
#include "TKsDemo.h"

#include "KsMargins.h"
#include "KsPreview.h"
#include "base/SysUtils.h"

using namespace KsPlatform;

namespace {

// The field tokens the band buttons insert, by the buttons' Tag (1..4).
const char* const kTokens[5] = {"", "{PAGE}", "{NUMPAGES}", "{DATE}", "{TIME}"};

// The sender is identified by its Tag alone, so one handler can serve all four buttons of a band.
// BuildHeaderFooterTab sets the tags; a button with Tag 2, for example, yields {NUMPAGES}.
QString TokenOf(QObject* sender)
{
    const auto* button = qobject_cast<TSpeedButton*>(sender);
    // A null sender or one that is not a speed button gives a null cast and so tag 0, which yields
    // an empty string: the click then adds no token.
    const int32_t tag = button ? button->Tag() : 0;
    // The range test also keeps the index inside the table of five entries, where entry 0 stands
    // for no token.
    return tag >= 1 && tag <= 4 ? QString::fromLatin1(kTokens[tag]) : QString();
}

}  // namespace

// ---- Page tab -----------------------------------------------------------------------------

void TfrmMain::RadioButton9Click(QObject*) { KsPreview->SetOrientation(ksPortrait); }
void TfrmMain::RadioButton10Click(QObject*) { KsPreview->SetOrientation(ksLandscape); }
void TfrmMain::cbShowMarginsClick(QObject*) { KsPreview->Margins()->SetShowMargins(cbShowMargins->Checked()); }
void TfrmMain::cbShowShadowClick(QObject*) { KsPreview->SetShowShadow(cbShowShadow->Checked()); }
void TfrmMain::edtShadowWidthChange(QObject*) { KsPreview->SetShadowWidth(edtShadowWidth->Value()); }

// ColorDialog is shared by every colour button on these tabs, so it is loaded with the current
// margin colour before it opens; otherwise it would start with the last colour picked elsewhere.
// Cancel returns before anything is written. On OK the swatch and the preview get the same colour,
// which keeps the two in step.
void TfrmMain::SpeedButton1Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->Margins()->MarginColor());
    if (!ColorDialog->Execute()) return;
    shpMarginColor->Brush()->SetColor(ColorDialog->Color());
    KsPreview->Margins()->SetMarginColor(ColorDialog->Color());
}

// Works as for the margin colour, with the shadow's own swatch and property.
void TfrmMain::SpeedButton2Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->ShadowColor());
    if (!ColorDialog->Execute()) return;
    shpShadowColor->Brush()->SetColor(ColorDialog->Color());
    KsPreview->SetShadowColor(ColorDialog->Color());
}

// ---- Header/Footer tab -----------------------------------------------------------------------

void TfrmMain::cbShowHeaderClick(QObject*) { KsPreview->Header()->SetVisible(cbShowHeader->Checked()); }
void TfrmMain::cbShowFooterClick(QObject*) { KsPreview->Footer()->SetVisible(cbShowFooter->Checked()); }
void TfrmMain::cbShowHeaderLineClick(QObject*) { KsPreview->Header()->SetShowLine(cbShowHeaderLine->Checked()); }
void TfrmMain::cbShowFooterLineClick(QObject*) { KsPreview->Footer()->SetShowLine(cbShowFooterLine->Checked()); }
void TfrmMain::edtHeaderTextChange(QObject*) { KsPreview->Header()->SetText(edtHeaderText->Text()); }
void TfrmMain::edtFooterTextChange(QObject*) { KsPreview->Footer()->SetText(edtFooterText->Text()); }
void TfrmMain::edtHeaderLineWidthChange(QObject*) { KsPreview->Header()->Line()->SetWidth(edtHeaderLineWidth->Value()); }
void TfrmMain::edtFooterLineWidthChange(QObject*) { KsPreview->Footer()->Line()->SetWidth(edtFooterLineWidth->Value()); }

// The handler only writes the property. Which button looks pressed is left to the group index
// given in BuildHeaderFooterTab.
void TfrmMain::SpeedButton20Click(QObject*) { KsPreview->Header()->SetAlignment(taLeftJustify); }
void TfrmMain::SpeedButton21Click(QObject*) { KsPreview->Header()->SetAlignment(taCenter); }
void TfrmMain::SpeedButton22Click(QObject*) { KsPreview->Header()->SetAlignment(taRightJustify); }
void TfrmMain::SpeedButton23Click(QObject*) { KsPreview->Footer()->SetAlignment(taLeftJustify); }
void TfrmMain::SpeedButton24Click(QObject*) { KsPreview->Footer()->SetAlignment(taCenter); }
void TfrmMain::SpeedButton25Click(QObject*) { KsPreview->Footer()->SetAlignment(taRightJustify); }

// The token goes at the end of the text, wherever the caret is; the edit's own change
// handler then passes the whole text to the band.
void TfrmMain::SpeedButton28Click(QObject* Sender) { edtHeaderText->SetText(edtHeaderText->Text() + TokenOf(Sender)); }
// Serves all four token buttons of the footer. With the text "Page " and a click on the button
// with Tag 1, the edit becomes "Page {PAGE}".
void TfrmMain::SpeedButton32Click(QObject* Sender) { edtFooterText->SetText(edtFooterText->Text() + TokenOf(Sender)); }

// FontDialog is shared with the footer and loaded with the header's font first, so the user starts
// from the font in use and Cancel leaves both sample and header alone.
void TfrmMain::SpeedButton3Click(QObject*)
{
    FontDialog->Font()->Assign(KsPreview->Header()->Font());
    if (!FontDialog->Execute()) return;
    pnlHeaderFont->Font()->Assign(FontDialog->Font());
    KsPreview->Header()->SetFont(FontDialog->Font());
}

// The brush colour is shown as the background of pnlHeaderFont, the same panel that shows the
// font, so one sample previews both settings.
void TfrmMain::SpeedButton4Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->Header()->Brush()->Color());
    if (!ColorDialog->Execute()) return;
    pnlHeaderFont->SetColor(ColorDialog->Color());
    KsPreview->Header()->Brush()->SetColor(ColorDialog->Color());
}

// The sample line is a filled bar, so its colour goes to the shape's Brush, while the header takes
// the colour on its Line.
void TfrmMain::SpeedButton5Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->Header()->Line()->Color());
    if (!ColorDialog->Execute()) return;
    shpHeaderLine->Brush()->SetColor(ColorDialog->Color());
    KsPreview->Header()->Line()->SetColor(ColorDialog->Color());
}

void TfrmMain::SpeedButton6Click(QObject*)
{
    FontDialog->Font()->Assign(KsPreview->Footer()->Font());
    if (!FontDialog->Execute()) return;
    pnlFooterFont->Font()->Assign(FontDialog->Font());
    KsPreview->Footer()->SetFont(FontDialog->Font());
}

void TfrmMain::SpeedButton7Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->Footer()->Brush()->Color());
    if (!ColorDialog->Execute()) return;
    pnlFooterFont->SetColor(ColorDialog->Color());
    KsPreview->Footer()->Brush()->SetColor(ColorDialog->Color());
}

// The footer's copy of the line colour steps: it must read and write Footer() and shpFooterLine
// throughout, or the sample and the band would drift apart.
void TfrmMain::SpeedButton8Click(QObject*)
{
    ColorDialog->SetColor(KsPreview->Footer()->Line()->Color());
    if (!ColorDialog->Execute()) return;
    shpFooterLine->Brush()->SetColor(ColorDialog->Color());
    KsPreview->Footer()->Line()->SetColor(ColorDialog->Color());
}

// ---- Zoom tab ------------------------------------------------------------------------------------

// Text that is not a whole number zooms to 30. The preview clamps the zoom and its
// OnZoom writes the result back into the box without raising this handler again.
void TfrmMain::cbxZoomChange(QObject*)
{
    int32_t zoom = 30;
    try {
        zoom = StrToInt(cbxZoom->Text());
    } catch (const EConvertError&) {
        zoom = 30;
    }
    KsPreview->SetZoom(zoom);
    // The preview may hold another value than the one asked for, so its own Zoom() is tested.
    // Typing "abc" asks for 30, and if 30 is within the limits the box is set to 30 here,
    // replacing the bad text without relying on OnZoom. With a minimum of 40 the test fails and
    // the box is left to OnZoom.
    if (KsPreview->Zoom() == 30) cbxZoom->SetText(QStringLiteral("30"));
}

void TfrmMain::SpeedButton9Click(QObject*) { KsPreview->ZoomIn(); }
void TfrmMain::SpeedButton10Click(QObject*) { KsPreview->ZoomOut(); }
// The three limit boxes pass their values on as they are; neither handler compares the minimum
// with the maximum.
void TfrmMain::SpinEdit2Change(QObject*) { KsPreview->SetMinZoom(SpinEdit2->Value()); }
void TfrmMain::SpinEdit3Change(QObject*) { KsPreview->SetMaxZoom(SpinEdit3->Value()); }
void TfrmMain::SpinEdit4Change(QObject*) { KsPreview->SetZoomIncrement(SpinEdit4->Value()); }
