#pragma once
// TfrmMain: the demonstration's main form. The preview on the left, the navigation
// strip under it, and a page control of option tabs on the right that drive every
// area of the component.
//
// The implementation is split by concern:
//   TKsDemo.cpp                the form itself: construction, its own events, the page
//                              label and zoom box, navigation, Clear, New Page, the
//                              page dimensions
//   TKsDemoDisplayTabs.cpp     building the Page, Header/Footer and Zoom tabs
//   TKsDemoDrawingTabs.cpp     building the Drawing, Pictures and Print Options tabs
//   TKsDemoInfoTabs.cpp        building the About, History, Page Dimensions, Other
//                              Functions and Panning tabs
//   TKsDemoDisplayHandlers.cpp handlers of the Page, Header/Footer and Zoom tabs
//   TKsDemoDrawingHandlers.cpp handlers of the Drawing, Pictures and Print Options
//                              tabs, and the links
//   TKsDemoPictures.cpp        the glyphs and illustrations, drawn on bitmaps

#include "controls/Bevel.h"
#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/Dialogs.h"
#include "controls/Edit.h"
#include "controls/Forms.h"
#include "controls/GroupBox.h"
#include "controls/Image.h"
#include "controls/Label.h"
#include "controls/Memo.h"
#include "controls/PageControl.h"
#include "controls/Panel.h"
#include "controls/RadioButton.h"
#include "controls/RxSpinEdit.h"
#include "controls/Shape.h"
#include "controls/SpeedButton.h"
#include "controls/SpinEdit.h"

#include <QString>

class TKsPreview;

// The address the link labels open: this project's README, through the desktop's
// handler for it.
QString KsDemoDocumentationAddress();

class TfrmMain : public KsPlatform::TForm {
    Q_OBJECT
public:
    // Builds the design (the preview with its stored settings, every tab) and runs
    // FormCreate.
    explicit TfrmMain(QWidget* Owner = nullptr);
    ~TfrmMain() override;

    // ---- the form and the strip under the preview --------------------------------------
    TKsPreview* KsPreview = nullptr;
    KsPlatform::TBevel* Bevel5 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton15 = nullptr;  // |<
    KsPlatform::TSpeedButton* SpeedButton16 = nullptr;  // <
    KsPlatform::TSpeedButton* SpeedButton17 = nullptr;  // >
    KsPlatform::TSpeedButton* SpeedButton18 = nullptr;  // >|
    KsPlatform::TLabel* lblPage = nullptr;
    KsPlatform::TBitBtn* BitBtn1 = nullptr;  // Clear
    KsPlatform::TBitBtn* BitBtn3 = nullptr;  // New Page
    KsPlatform::TLabel* Label57 = nullptr;
    KsPlatform::TPageControl* PageControl1 = nullptr;
    KsPlatform::TTabSheet* TabSheet1 = nullptr;   // Page
    KsPlatform::TTabSheet* TabSheet5 = nullptr;   // Header/Footer
    KsPlatform::TTabSheet* TabSheet2 = nullptr;   // Zoom
    KsPlatform::TTabSheet* TabSheet3 = nullptr;   // Drawing
    KsPlatform::TTabSheet* TabSheet4 = nullptr;   // Pictures
    KsPlatform::TTabSheet* TabSheet6 = nullptr;   // Print Options
    KsPlatform::TTabSheet* TabSheet7 = nullptr;   // About
    KsPlatform::TTabSheet* TabSheet8 = nullptr;   // History
    KsPlatform::TTabSheet* TabSheet9 = nullptr;   // Page Dimensions
    KsPlatform::TTabSheet* TabSheet10 = nullptr;  // Other Functions...
    KsPlatform::TTabSheet* TabSheet11 = nullptr;  // Panning
    KsPlatform::TColorDialog* ColorDialog = nullptr;
    KsPlatform::TFontDialog* FontDialog = nullptr;
    KsPlatform::TOpenPictureDialog* PictureDialog = nullptr;
    KsPlatform::TPrintDialog* PrinterSetup = nullptr;

    // ---- Page tab --------------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox1 = nullptr;  // Page Setup
    KsPlatform::TRadioButton* RadioButton9 = nullptr;
    KsPlatform::TRadioButton* RadioButton10 = nullptr;
    KsPlatform::TGroupBox* GroupBox2 = nullptr;  // Margins
    KsPlatform::TCheckBox* cbShowMargins = nullptr;
    KsPlatform::TShape* shpMarginColor = nullptr;
    KsPlatform::TLabel* Label1 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton1 = nullptr;
    KsPlatform::TGroupBox* GroupBox3 = nullptr;  // Shadow
    KsPlatform::TCheckBox* cbShowShadow = nullptr;
    KsPlatform::TShape* shpShadowColor = nullptr;
    KsPlatform::TLabel* Label2 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton2 = nullptr;
    KsPlatform::TSpinEdit* edtShadowWidth = nullptr;
    KsPlatform::TLabel* Label3 = nullptr;

    // ---- Header/Footer tab -------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox4 = nullptr;  // Header
    KsPlatform::TCheckBox* cbShowHeader = nullptr;
    KsPlatform::TEdit* edtHeaderText = nullptr;
    KsPlatform::TSpeedButton* SpeedButton28 = nullptr;  // page number
    KsPlatform::TSpeedButton* SpeedButton29 = nullptr;  // page count
    KsPlatform::TSpeedButton* SpeedButton27 = nullptr;  // date
    KsPlatform::TSpeedButton* SpeedButton26 = nullptr;  // time
    KsPlatform::TPanel* pnlHeaderFont = nullptr;
    KsPlatform::TSpeedButton* SpeedButton3 = nullptr;   // Font...
    KsPlatform::TSpeedButton* SpeedButton4 = nullptr;   // Brush...
    KsPlatform::TSpeedButton* SpeedButton20 = nullptr;  // align left
    KsPlatform::TSpeedButton* SpeedButton21 = nullptr;  // centre
    KsPlatform::TSpeedButton* SpeedButton22 = nullptr;  // right
    KsPlatform::TCheckBox* cbShowHeaderLine = nullptr;
    KsPlatform::TPanel* Panel1 = nullptr;
    KsPlatform::TShape* shpHeaderLine = nullptr;
    KsPlatform::TSpeedButton* SpeedButton5 = nullptr;  // Pen...
    KsPlatform::TLabel* Label4 = nullptr;              // Width
    KsPlatform::TSpinEdit* edtHeaderLineWidth = nullptr;
    KsPlatform::TGroupBox* GroupBox5 = nullptr;  // Footer
    KsPlatform::TCheckBox* cbShowFooter = nullptr;
    KsPlatform::TEdit* edtFooterText = nullptr;
    KsPlatform::TSpeedButton* SpeedButton32 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton33 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton31 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton30 = nullptr;
    KsPlatform::TPanel* pnlFooterFont = nullptr;
    KsPlatform::TSpeedButton* SpeedButton6 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton7 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton23 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton24 = nullptr;
    KsPlatform::TSpeedButton* SpeedButton25 = nullptr;
    KsPlatform::TCheckBox* cbShowFooterLine = nullptr;
    KsPlatform::TPanel* Panel3 = nullptr;
    KsPlatform::TShape* shpFooterLine = nullptr;
    KsPlatform::TSpeedButton* SpeedButton8 = nullptr;
    KsPlatform::TLabel* Label5 = nullptr;
    KsPlatform::TSpinEdit* edtFooterLineWidth = nullptr;

    // ---- Zoom tab ------------------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox6 = nullptr;  // Zoom
    KsPlatform::TLabel* Label7 = nullptr;
    KsPlatform::TComboBox* cbxZoom = nullptr;
    KsPlatform::TLabel* Label53 = nullptr;
    KsPlatform::TSpinEdit* SpinEdit2 = nullptr;  // Min Zoom
    KsPlatform::TLabel* Label54 = nullptr;
    KsPlatform::TSpinEdit* SpinEdit3 = nullptr;  // Max Zoom
    KsPlatform::TLabel* Label58 = nullptr;
    KsPlatform::TSpinEdit* SpinEdit4 = nullptr;  // Zoom Increment
    KsPlatform::TSpeedButton* SpeedButton9 = nullptr;   // Zoom In
    KsPlatform::TSpeedButton* SpeedButton10 = nullptr;  // Zoom Out
    KsPlatform::TImage* Image1 = nullptr;               // drag-box illustration
    KsPlatform::TLabel* Label6 = nullptr;               // drag-box note
    KsPlatform::TGroupBox* GroupBox7 = nullptr;         // Note
    KsPlatform::TLabel* Label8 = nullptr;

    // ---- Drawing tab ---------------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox8 = nullptr;  // Current Drawing Properties
    KsPlatform::TPanel* pnlCanvasFont = nullptr;
    KsPlatform::TSpeedButton* SpeedButton11 = nullptr;
    KsPlatform::TPanel* pnlCanvasBrush = nullptr;
    KsPlatform::TSpeedButton* SpeedButton12 = nullptr;
    KsPlatform::TCheckBox* cbClear = nullptr;
    KsPlatform::TPanel* Panel4 = nullptr;
    KsPlatform::TShape* shpCanvasLine = nullptr;
    KsPlatform::TSpeedButton* SpeedButton13 = nullptr;
    KsPlatform::TLabel* Label11 = nullptr;
    KsPlatform::TSpinEdit* SpinEdit1 = nullptr;
    KsPlatform::TGroupBox* GroupBox9 = nullptr;  // Draw
    KsPlatform::TRadioButton* RadioButton1 = nullptr;  // Rectangle
    KsPlatform::TRadioButton* RadioButton2 = nullptr;  // Ellipse
    KsPlatform::TRadioButton* RadioButton4 = nullptr;  // Line
    KsPlatform::TRadioButton* RadioButton3 = nullptr;  // Table
    KsPlatform::TRadioButton* RadioButton5 = nullptr;  // Text
    KsPlatform::TEdit* edtText = nullptr;
    KsPlatform::TLabel* Label12 = nullptr;  // Left (mm)
    KsPlatform::TRxSpinEdit* edtLeft = nullptr;
    KsPlatform::TLabel* Label13 = nullptr;  // Top (mm)
    KsPlatform::TRxSpinEdit* edtTop = nullptr;
    KsPlatform::TLabel* Label14 = nullptr;  // Right (mm)
    KsPlatform::TRxSpinEdit* edtRight = nullptr;
    KsPlatform::TLabel* Label15 = nullptr;  // Bottom (mm)
    KsPlatform::TRxSpinEdit* edtBottom = nullptr;
    KsPlatform::TLabel* Label16 = nullptr;  // Rows
    KsPlatform::TRxSpinEdit* edtRows = nullptr;
    KsPlatform::TLabel* Label17 = nullptr;  // Cols
    KsPlatform::TRxSpinEdit* edtCols = nullptr;
    KsPlatform::TSpeedButton* SpeedButton14 = nullptr;  // Draw on page

    // ---- Pictures tab --------------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox10 = nullptr;  // Draw Image on Page
    KsPlatform::TBitBtn* BitBtn2 = nullptr;       // Load Image
    KsPlatform::TBevel* Bevel6 = nullptr;
    KsPlatform::TImage* Image2 = nullptr;
    KsPlatform::TLabel* Label18 = nullptr;  // Left (mm)
    KsPlatform::TRxSpinEdit* imgLeft = nullptr;
    KsPlatform::TLabel* Label19 = nullptr;  // Top (mm)
    KsPlatform::TRxSpinEdit* imgTop = nullptr;
    KsPlatform::TLabel* Label20 = nullptr;  // Right (mm)
    KsPlatform::TRxSpinEdit* imgRight = nullptr;
    KsPlatform::TLabel* Label21 = nullptr;  // Bottom (mm)
    KsPlatform::TRxSpinEdit* imgBottom = nullptr;
    KsPlatform::TCheckBox* cbStretchDraw = nullptr;
    KsPlatform::TSpeedButton* SpeedButton19 = nullptr;  // Draw Picture on page

    // ---- Print Options tab -----------------------------------------------------------------------
    KsPlatform::TGroupBox* GroupBox11 = nullptr;  // Print Options
    KsPlatform::TLabel* Label24 = nullptr;
    KsPlatform::TRxSpinEdit* edtCopies = nullptr;
    KsPlatform::TCheckBox* cbReverse = nullptr;
    KsPlatform::TCheckBox* cbCollate = nullptr;
    KsPlatform::TImage* imgCollate = nullptr;
    KsPlatform::TImage* imgNoCollate = nullptr;
    KsPlatform::TGroupBox* GroupBox12 = nullptr;  // Pages per sheet
    KsPlatform::TRadioButton* RadioButton6 = nullptr;
    KsPlatform::TRadioButton* RadioButton7 = nullptr;
    KsPlatform::TRadioButton* RadioButton8 = nullptr;
    KsPlatform::TImage* imgOneSheet = nullptr;
    KsPlatform::TImage* imgTwoSheets = nullptr;
    KsPlatform::TImage* imgFourSheets = nullptr;
    KsPlatform::TCheckBox* cbProgress = nullptr;
    KsPlatform::TBitBtn* BitBtn4 = nullptr;  // Print
    KsPlatform::TBitBtn* BitBtn5 = nullptr;  // Setup
    KsPlatform::TGroupBox* GroupBox13 = nullptr;  // Note
    KsPlatform::TLabel* Label25 = nullptr;
    KsPlatform::TLabel* lblPrintedTo = nullptr;  // the file the built-in PDF printer wrote

    // ---- About tab ---------------------------------------------------------------------------------
    KsPlatform::TImage* Image3 = nullptr;
    KsPlatform::TLabel* Label26 = nullptr;  // name
    KsPlatform::TLabel* Label27 = nullptr;  // version
    KsPlatform::TLabel* Label28 = nullptr;  // release date
    KsPlatform::TLabel* Label29 = nullptr;  // authors
    KsPlatform::TLabel* Label30 = nullptr;  // what it is
    KsPlatform::TLabel* Label9 = nullptr;   // link: the documentation
    KsPlatform::TLabel* Label33 = nullptr;  // link: how to use it
    KsPlatform::TLabel* Label23 = nullptr;  // link: the project's home
    KsPlatform::TBevel* Bevel1 = nullptr;

    // ---- History, Other Functions and Panning tabs ----------------------------------------------------
    KsPlatform::TMemo* Memo1 = nullptr;  // History
    KsPlatform::TMemo* Memo3 = nullptr;  // Other Functions (empty)
    KsPlatform::TImage* Image4 = nullptr;  // panning illustration
    KsPlatform::TLabel* Label31 = nullptr;  // panning note

    // ---- Page Dimensions tab -------------------------------------------------------------------------
    KsPlatform::TMemo* Memo2 = nullptr;
    KsPlatform::TGroupBox* GroupBox14 = nullptr;  // Margins
    KsPlatform::TLabel* Label32 = nullptr;        // Left Margin:
    KsPlatform::TLabel* Label37 = nullptr;
    KsPlatform::TLabel* Label34 = nullptr;        // Top Margin:
    KsPlatform::TLabel* Label38 = nullptr;
    KsPlatform::TLabel* Label35 = nullptr;        // Right Margin:
    KsPlatform::TLabel* Label40 = nullptr;
    KsPlatform::TLabel* Label36 = nullptr;        // Bottom Margin:
    KsPlatform::TLabel* Label39 = nullptr;
    KsPlatform::TGroupBox* GroupBox15 = nullptr;  // Page
    KsPlatform::TLabel* Label41 = nullptr;        // Page Width:
    KsPlatform::TLabel* Label45 = nullptr;
    KsPlatform::TLabel* Label42 = nullptr;        // Page Height:
    KsPlatform::TLabel* Label46 = nullptr;
    KsPlatform::TLabel* Label43 = nullptr;        // Available Width:
    KsPlatform::TLabel* Label51 = nullptr;
    KsPlatform::TLabel* Label44 = nullptr;        // Available Height:
    KsPlatform::TLabel* Label52 = nullptr;
    KsPlatform::TGroupBox* GroupBox16 = nullptr;  // Header/Footer
    KsPlatform::TLabel* Label49 = nullptr;        // Header Height:
    KsPlatform::TLabel* Label47 = nullptr;
    KsPlatform::TLabel* Label50 = nullptr;        // Footer Height:
    KsPlatform::TLabel* Label48 = nullptr;

    // ---- the form's own events and methods (TKsDemo.cpp) ------------------------------------------
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, KsPlatform::TCloseAction& Action);
    void KsPreviewPageChange(QObject* Sender);
    void KsPreviewZoom(QObject* Sender);
    void SpeedButton15Click(QObject* Sender);
    void SpeedButton16Click(QObject* Sender);
    void SpeedButton17Click(QObject* Sender);
    void SpeedButton18Click(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void FillDimensions();

    // ---- Page, Header/Footer and Zoom tabs (TKsDemoDisplayHandlers.cpp) ------------------------------
    void RadioButton9Click(QObject* Sender);
    void RadioButton10Click(QObject* Sender);
    void cbShowMarginsClick(QObject* Sender);
    void cbShowShadowClick(QObject* Sender);
    void edtShadowWidthChange(QObject* Sender);
    void cbShowHeaderClick(QObject* Sender);
    void cbShowFooterClick(QObject* Sender);
    void cbShowHeaderLineClick(QObject* Sender);
    void cbShowFooterLineClick(QObject* Sender);
    void edtHeaderTextChange(QObject* Sender);
    void edtFooterTextChange(QObject* Sender);
    void edtHeaderLineWidthChange(QObject* Sender);
    void edtFooterLineWidthChange(QObject* Sender);
    void SpeedButton20Click(QObject* Sender);
    void SpeedButton21Click(QObject* Sender);
    void SpeedButton22Click(QObject* Sender);
    void SpeedButton23Click(QObject* Sender);
    void SpeedButton24Click(QObject* Sender);
    void SpeedButton25Click(QObject* Sender);
    void SpeedButton28Click(QObject* Sender);
    void SpeedButton32Click(QObject* Sender);
    void cbxZoomChange(QObject* Sender);
    void SpeedButton9Click(QObject* Sender);
    void SpeedButton10Click(QObject* Sender);
    void SpinEdit2Change(QObject* Sender);
    void SpinEdit3Change(QObject* Sender);
    void SpinEdit4Change(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);

    // ---- Drawing, Pictures and Print Options tabs, links (TKsDemoDrawingHandlers.cpp) ------------------
    void SpeedButton11Click(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void SpeedButton13Click(QObject* Sender);
    void SpinEdit1Change(QObject* Sender);
    void cbClearClick(QObject* Sender);
    void RadioButton1Click(QObject* Sender);
    void RadioButton2Click(QObject* Sender);
    void RadioButton4Click(QObject* Sender);
    void RadioButton3Click(QObject* Sender);
    void RadioButton5Click(QObject* Sender);
    void SpeedButton14Click(QObject* Sender);
    void UpdateEditColours();
    void BitBtn2Click(QObject* Sender);
    void cbStretchDrawClick(QObject* Sender);
    void SpeedButton19Click(QObject* Sender);
    void edtCopiesChange(QObject* Sender);
    void cbCollateClick(QObject* Sender);
    void cbReverseClick(QObject* Sender);
    void cbProgressClick(QObject* Sender);
    void RadioButton6Click(QObject* Sender);
    void RadioButton7Click(QObject* Sender);
    void RadioButton8Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void KsPreviewPrintFinished(bool Completed);
    void BitBtn5Click(QObject* Sender);
    void Label9Click(QObject* Sender);
    void Label23Click(QObject* Sender);

private:
    void BuildPreviewAndStrip();
    void BuildPageTab();
    void BuildHeaderFooterTab();
    void BuildZoomTab();
    void BuildDrawingTab();
    void BuildPicturesTab();
    void BuildPrintOptionsTab();
    void BuildAboutTab();
    void BuildHistoryTab();
    void BuildPageDimensionsTab();
    void BuildOtherFunctionsTab();
    void BuildPanningTab();
    // Sets the caption of a linked label: hand cursor, blue underlined Arial.
    void MakeLink(KsPlatform::TLabel* label, const QString& caption, void (TfrmMain::*handler)(QObject*));
};

extern TfrmMain* frmMain;
