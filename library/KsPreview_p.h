#pragma once
// TKsPreviewPrivate: the preview's state and the helpers behind its operations. Not
// installed: hosts see TKsPreview's API alone, so a member added here leaves the
// public class's size and layout as they are. Included by the preview's own
// implementation files (and by tests that read its internals).

#include "KsPreview.h"

#include "KsCommandStore.h"
#include "KsHeader.h"
#include "KsPageCache_p.h"
// TKsMargin, declared in KsPreview.h, is defined a room above (KsMargins.h) and
// destroyed only with the preview, in KsPreview.cpp.

#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

// ScalePrinterFont at the resolution of a given printer: the preview's own, which need
// not be the application's.
void ScalePrinterFont(KsPlatform::TCanvas* Canvas, const KsPlatform::TPrinter* Printer);

class TKsPreviewPrivate {
public:
    explicit TKsPreviewPrivate(TKsPreview* Q);
    ~TKsPreviewPrivate();
    TKsPreviewPrivate(const TKsPreviewPrivate&) = delete;
    TKsPreviewPrivate& operator=(const TKsPreviewPrivate&) = delete;

    TKsPreview* const q;

    // EPrinter "Printing in progress" while a job of this preview runs (KsPreviewPrint.cpp).
    void CheckNotPrinting() const;
    // The progress form of a job of Pages pages, as ShowPrintProgress describes
    // (KsPreviewPrint.cpp).
    void OpenPrintProgress(int32_t Pages);
    // Zoom plus Steps increments, formed in 64 bits and saturated to 32 bits: the
    // Zoom setter clamps it into MinZoom..MaxZoom; a step up goes no further than the
    // largest zoom the page can be laid out at (KsPreviewLayout.cpp).
    int32_t SteppedZoom(int64_t Steps) const;
    // Whether a layout pass at zoom Z, from the view as it is now, would show no
    // horizontal bar (and, with BothAxes, no vertical one). W, H: the physical page
    // in printer pixels.
    bool FitsAt(int32_t Z, int32_t W, int32_t H, bool BothAxes) const;
    int32_t LargestFittingZoom(bool BothAxes) const;
    // Mouse helpers (KsPreviewMouse.cpp).
    void ClickZoom(KsPlatform::TMouseButton Button, int32_t X, int32_t Y);
    void BoxZoom();
    void WheelZoom(int32_t Steps, KsPlatform::TPoint MousePos);
    // Layout helpers (KsPreviewLayout.cpp): everything a layout pass needs, asked
    // and checked without touching the page, then applied.
    struct TLayout {
        int32_t Zoom = 0;
        int32_t SheetWidth = 0;
        int32_t SheetHeight = 0;
        int32_t Border = 0;
        int32_t PanelWidth = 0;
        int32_t PanelHeight = 0;
        // The continuous and facing views: the page on screen, the space between
        // pages, the columns and rows of the strip (1 x 1 in the single view).
        int32_t PageWidth = 0;
        int32_t PageHeight = 0;
        int32_t Shadow = 0;
        int32_t Gap = 0;
        int32_t Columns = 1;
        int32_t Rows = 1;
    };
    TLayout PlanLayout(int32_t Value, int32_t Gutter, int32_t Shadow) const;
    void ApplyLayout(const TLayout& Layout);
    void ResizePagePanel(const TLayout& Layout, int32_t hPct, int32_t vPct);
    // The continuous and facing views (KsPreviewPageStrip.cpp).
    bool StripView() const { return viewMode_ != ksSinglePage; }
    // The strip's sizes at the page size Layout holds; EInvalidOp for a strip that a
    // widget cannot hold.
    void PlanStrip(TLayout& Layout) const;
    // Applies a strip layout, keeping the page point at the view's centre where it is;
    // Announce: store the zoom and fire OnZoom as a layout pass does.
    void ApplyStripLayout(const TLayout& Layout, bool Announce);
    // Where page Page's sheet lies in the paint box, in 64 bits, for a strip layout.
    struct TSlot {
        int64_t Left = 0;
        int64_t Top = 0;
    };
    TSlot SlotOf(const TLayout& Layout, int32_t Page) const;
    int32_t PageAtPoint(const TLayout& Layout, int64_t X, int64_t Y, bool Nearest) const;
    // A point of the paint box as a page and a share of that page's sheet, and back.
    struct TAnchor {
        int32_t Page = 0;  // 0: none
        long double X = 0;  // share of the sheet, 0 .. 1
        long double Y = 0;
        int64_t OffX = 0;   // pixels beyond the sheet's edge (gutters and shadows keep their size)
        int64_t OffY = 0;
    };
    TAnchor AnchorAt(const TLayout& Layout, int64_t X, int64_t Y) const;
    bool PointOf(const TLayout& Layout, const TAnchor& Anchor, int64_t& X, int64_t& Y) const;
    // Scrolls so that the paint box point (X, Y) comes under the client point (CX, CY).
    void ScrollPointTo(int64_t X, int64_t Y, int64_t CX, int64_t CY);
    // The page at the centre of the view, 0 before a strip layout.
    int32_t PageAtCentre() const;
    void ScrollToPage(int32_t Page);
    // A scroll of the view: the page now at its centre becomes current.
    void FollowScroll();
    // After NewPage and Clear: the strip follows the page count, the cache is emptied.
    void PagesChanged();
    // Paints the pages of the strip in sight (PaintPage in the multi-page views).
    void PaintStrip();
    // One sheet with its picture, margin outline and shadow, Width x Height with the
    // shadow, its top-left corner at (X, Y) of the paint box (KsPreviewPaint.cpp).
    void PaintSheet(KsPlatform::TCanvas* Canvas, int64_t X, int64_t Y, int64_t Width, int64_t Height,
                    const KsPlatform::TMetafile* Picture);
    // Page Page rendered into a picture of its own; the current page and its picture
    // stay as they are.
    KsPlatform::TMetafile RenderOffscreen(int32_t Page);
    // The fit mode: ApplyFit lays the view out at the fitting zoom when a mode is set;
    // EndFit ends the mode (a zoom set by hand).
    void ApplyFit();
    void EndFit();
    bool StripFitsAt(int32_t Z, bool BothAxes) const;
    void FitLater();  // ApplyFit now, or after the running job
    // Drawing helpers (KsPreviewDrawing.cpp).
    // The canvas pen, brush and font as a state of the store.
    uint32_t CurrentDrawState();
    void CheckPrinterFont() const;  // EInvalidOp for a font size the render cannot apply
    void CheckPrinterFontSize(int32_t Size) const;
    // Handle: the printer's, taken at the first coordinate of a command that needs it.
    int32_t ConvertCoordinate(double Value, TKsMeasurement Measurement, KsPlatform::HDC& Handle) const;
    // A new command on the current page, with the drawing state or with none.
    TKsNewCommand NewCommand(TKsRecordKind Kind, bool WithDrawState);
    void AppendCommand(TKsNewCommand&& Command, bool Redraw);
    // A new command with the drawing state and two converted corners (or end points).
    TKsNewCommand BoxCommand(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2,
                             TKsMeasurement Measurement);
    void RecordArcShape(TKsRecordKind Kind, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                        double X4, double Y4, TKsMeasurement Measurement, bool Redraw);
    // Rendering helpers (KsPreviewRender.cpp). A part of the page that could not be
    // drawn: a command (its index in Commands) or a band.
    static constexpr ptrdiff_t kHeaderPart = -1;
    static constexpr ptrdiff_t kFooterPart = -2;
    static constexpr ptrdiff_t kNoPart = -3;
    struct TRenderFault {
        ptrdiff_t Part;
        std::exception_ptr Error;
    };
    using TRenderFaults = std::vector<TRenderFault>;
    // What RenderPage asks before it changes anything: the page and the sheet.
    void CheckRenderable() const;
    // Draws the current page; a failure of part Raised raises and keeps the page as shown,
    // the first failure of another part is reported.
    void DrawPage(bool Repaint, ptrdiff_t Raised);
    void ReportFaults(const TRenderFaults& Faults);
    void DrawRecord(KsPlatform::TCanvas* Canvas, const TKsStoredRecord& Rec);
    void DrawTable(KsPlatform::TCanvas* Canvas, const TKsStoredRecord& Rec);
    void DrawTextBox(KsPlatform::TCanvas* Canvas, const TKsStoredRecord& Rec);
    // Band helpers (KsPreviewBands.cpp).
    int32_t BandTextLeft(KsPlatform::TCanvas* Canvas, KsPlatform::TAlignment Alignment, const QString& Text) const;
    double BandHeight(const TKsHeaderFooter* Band, int32_t Margin, TKsMeasurement Measurement) const;
    double ConvertPixels(int32_t Pixels, TKsMeasurement Measurement) const;  // geometry
    // The printer's sharing (KsPreview.cpp). Previews on one printer note the
    // orientation their setters (and construction) left it in. While the printer still
    // stands so, a preview of the other orientation turns it for each of its calls
    // (TKsPrinterTurn); a printer the host turned since is followed as it stands.
    void UsePrinter(KsPlatform::TPrinter* Next);  // counts this preview a user of Next
    void NotePrinterTurn();                      // the printer stands as this preview left it
    static bool LeftByAPreview(const KsPlatform::TPrinter& Printer);

    // State, in the order of construction's concerns.
    QString about_;
    bool allowMouseZoom_ = true;
    KsPlatform::TPanel* pagePanel_ = nullptr;          // owned (child of the preview)
    int32_t gutterWidth_ = 20;
    std::unique_ptr<KsPlatform::TMetafileCanvas> recordingCanvas_;  // only while RenderPage runs
    std::unique_ptr<KsPlatform::TBrush> canvasBrush_;
    std::unique_ptr<KsPlatform::TFont> canvasFont_;
    std::unique_ptr<KsPlatform::TPen> canvasPen_;
    bool creating_ = false;
    int32_t currentPage_ = 0;
    bool dragging_ = false;                // mouse: moved 8 pixels or more since the press
    bool firstBand_ = false;               // mouse: no band on the screen yet for this press
    std::unique_ptr<TKsHeaderFooter> footer_;
    std::unique_ptr<TKsHeaderFooter> header_;
    std::unique_ptr<TKsMargin> margins_;
    int32_t maxZoom_ = 800;
    int32_t minZoom_ = 10;
    TKsCommandStore store_;                 // the records, with a page list for each of pages_
    KsPlatform::TMetafile* currentMetafile_ = nullptr;  // not owned
    std::vector<std::unique_ptr<KsPlatform::TMetafile>> pages_;
    TKsPagesPerSheet pagesPerSheet_ = ksOnePage;
    KsPlatform::TPaintBox* pagePaintBox_ = nullptr;    // owned by pagePanel_
    bool collate_ = true;
    int32_t copies_ = 1;
    KsPlatform::TPrinter* printer_ = nullptr;          // the application's or SetPrinter's, not owned
    TKsOrientation orientation_ = ksPortrait;
    bool reversePrintOrder_ = false;
    bool printProgressBox_ = true;
    bool showShadow_ = true;
    int32_t shadowWidth_ = 3;
    KsPlatform::TColor shadowColor_ = KsPlatform::clBlack;
    TKsMeasurement defaultMeasurement_ = ksMillimeters;  // of the QPointF/QRectF operations
    KsPlatform::TPoint pressPoint_;        // mouse: press point X0, Y0
    int32_t zoom_ = 25;
    int32_t zoomIncrement_ = 10;
    TKsPrintRange printRange_ = ksAllPages;
    int32_t printFrom_ = 1;
    int32_t printTo_ = 1;
    QString title_;
    bool printingJob_ = false;                      // a Print of this preview runs
    bool cancelRequested_ = false;                  // CancelPrint during the running job
    QPointer<KsPlatform::TForm> progressForm_;      // the progress form this preview made last
    KsPlatform::TPoint bandAnchor_;        // rubber band X1, Y1 (the press point)
    KsPlatform::TPoint bandCorner_;        // rubber band X2, Y2 as last drawn; kept until a band is drawn again
    int32_t wheelDelta_ = 0;               // wheel movement short of a whole notch
    bool laidOut_ = false;                 // a layout pass has run

    // Finding text (KsPreviewFind.cpp, KsPreviewFindView.cpp).
    // Draws page Page into Picture with the current page, its picture and the
    // recording canvas lent to that page for the drawing, all restored afterwards.
    void DrawPageInto(int32_t Page, KsPlatform::TMetafile& Picture);
    // The hits of the current page outlined on PagePaintBox (after PaintPage).
    void PaintFindHighlights();
    std::vector<TKsPreview::TFindHit> findHighlights_;
    int32_t currentFindHighlight_ = -1;

    // The continuous and facing views and the fit modes (KsPreviewPageStrip.cpp).
    TKsViewMode viewMode_ = ksSinglePage;
    TKsFitMode fitMode_ = ksFitNone;
    bool fitting_ = false;                 // ApplyFit is laying the view out
    bool fitAfterJob_ = false;             // a resize came during a job
    TKsFitMode fitAtShow_ = ksFitNone;     // a one-shot fit asked before the first show
    TLayout strip_;                        // the strip layout applied last (strip views)
    bool stripLaidOut_ = false;            // strip_ describes the view
    bool followingScroll_ = false;         // the page at the centre is being made current
    bool quietRender_ = false;             // a render that leaves the page cache alone
    bool offscreenRender_ = false;         // a page rendered for the view alone (no reports)
    int32_t movingView_ = 0;               // the view's own scrolls are not followed
    TKsPageCache pageCache_{TKsPreview::kDefaultPageCacheBytes};
};

// The preview's printer turned to the preview's own orientation while the object lives,
// and turned back after: previews that share a printer each render, measure and print
// in their own orientation, whatever another one's setter left it in. Nested turns cost
// a comparison. A printer with a job open keeps the job's orientation, and one the host
// turned itself is taken as it stands.
class TKsPrinterTurn {
public:
    explicit TKsPrinterTurn(const TKsPreviewPrivate& D)
        : printer_(D.printer_), previous_(printer_->Orientation())
    {
        const KsPlatform::TPrinterOrientation own =
            D.orientation_ == ksLandscape ? KsPlatform::poLandscape : KsPlatform::poPortrait;
        if (own != previous_ && !printer_->Printing() && TKsPreviewPrivate::LeftByAPreview(*printer_)) {
            printer_->SetOrientation(own);
            turned_ = true;
        }
    }
    ~TKsPrinterTurn()
    {
        if (turned_ && !printer_->Printing()) printer_->SetOrientation(previous_);
    }
    TKsPrinterTurn(const TKsPrinterTurn&) = delete;
    TKsPrinterTurn& operator=(const TKsPrinterTurn&) = delete;

private:
    KsPlatform::TPrinter* printer_;
    KsPlatform::TPrinterOrientation previous_;
    bool turned_ = false;
};
