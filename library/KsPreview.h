#pragma once
// TKsPreview: the print-preview control. It records drawing commands per page in
// printer pixels, renders each page into a metafile the size of the printer's sheet
// with header and footer bands over it, and shows the current page zoomed in a
// scroll box as a sheet with a shadow and a dotted outline of the printable area.
//
// Threads: a widget, and the text and font caches below it are unsynchronised, so it is
// created and called on the GUI thread only (the QApplication's). Debug builds check
// that at construction and at the main operations (KsPlatform::AssertGuiThread).
//
// The public class holds the API alone; its state and the helpers behind the
// operations are TKsPreviewPrivate's (KsPreview_p.h, not installed), so a release can
// change them without changing this class's size or layout.
//
// The implementation is split by concern, in the library's rooms:
//   KsPreview.cpp                     construction, destruction, Loaded, the simple
//                                     setters
//   document/KsPreviewDocument.cpp    page store: NewPage, Clear, ClearPages,
//                                     CurrentPage
//   document/KsPreviewDrawing.cpp     drawing operations and the drawing state
//   document/KsPreviewQtDrawing.cpp   the operations in QPointF/QRectF, the default
//                                     measurement, the drawing state from Qt's
//   document/KsPreviewRender.cpp      RenderPage, ScalePrinterFont
//   document/KsPreviewBands.cpp       ExpandTokens, DrawHeader, DrawFooter, band
//                                     heights
//   document/KsPreviewGeometry.cpp    printer page geometry
//   document/KsPreviewMeasure.cpp     text measuring in the canvas font
//   view/KsPreviewLayout.cpp          Zoom setter, ZoomIn/Out, zoom limits, gutter and
//                                     shadow width, Orientation setter, the fit zooms
//   view/KsPreviewPaint.cpp           PaintPage, one sheet's painting
//   view/KsPreviewPageStrip.cpp       the continuous and facing views, the fit modes
//   view/KsPreviewNavigation.cpp      FirstPage, PrevPage, NextPage, LastPage
//   view/KsPreviewMouse.cpp           click and box zoom, rubber band, panning; the
//                                     wheel
//   view/KsPreviewKeys.cpp            the keys of the focused preview
//   view/KsPreviewSlots.cpp           the public slots, reporting what they raise
//   print/KsPreviewPrint.cpp          Print, ShowPrintProgress
//   print/KsPreviewPrintRange.cpp     the print range, PrintedPages, Title
//   print/KsPreviewExport.cpp         ExportPdf, PageImage
//   document/KsPreviewFind.cpp        Find, PageText, RenderPagePicture
//   find/KsPreviewFindView.cpp        the find highlights, ShowFindHit, copyPageText

#include "KsPreviewExport.h"
#include "base/Classes.h"
#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"
#include "controls/ScrollBox.h"
#include "graphics/Graphics.h"
#include "graphics/Metafile.h"
#include "graphics/Picture.h"
#include "KsCommandStore.h"
#include "KsHeader.h"
#include "KsTypes.h"
#include "printing/Printer.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

// TKsMargin (KsMargins.h): the margin-outline settings, constructed as
// TKsMargin(TKsPreview* Preview), with MarginColor()/SetMarginColor(TColor) and
// ShowMargins()/SetShowMargins(bool).
class TKsMargin;
Q_MOC_INCLUDE("KsMargins.h")
class TKsPreviewPrivate;

namespace KsPreviewTypes {
Q_NAMESPACE_EXPORT(KS_PREVIEW_EXPORT)

// Note the order: the reverse of the printer's own poPortrait 0, poLandscape 1.
enum TKsOrientation : uint8_t { ksLandscape = 0, ksPortrait = 1 };
Q_ENUM_NS(TKsOrientation)

enum TKsPagesPerSheet : uint8_t { ksOnePage = 0, ksTwoPages = 1, ksFourPages = 2 };
Q_ENUM_NS(TKsPagesPerSheet)

// The pages a print job sends: every page, the current page, or a range of pages.
enum TKsPrintRange : uint8_t { ksAllPages = 0, ksCurrentPage = 1, ksPageRange = 2 };
Q_ENUM_NS(TKsPrintRange)

// How the view shows the document: the current page alone (the classic view), every
// page stacked in one column, or facing pages in pairs as in a book (odd pages on the
// right, the first page alone).
enum TKsViewMode : uint8_t { ksSinglePage = 0, ksContinuous = 1, ksFacing = 2 };
Q_ENUM_NS(TKsViewMode)

// Whether the zoom follows the view's size: not at all, fitting the page's width (two
// pages' in the facing view), or fitting the whole page.
enum TKsFitMode : uint8_t { ksFitNone = 0, ksFitPageWidth = 1, ksFitWholePage = 2 };
Q_ENUM_NS(TKsFitMode)

}  // namespace KsPreviewTypes

using KsPreviewTypes::TKsOrientation;
using enum KsPreviewTypes::TKsOrientation;
using KsPreviewTypes::TKsPagesPerSheet;
using enum KsPreviewTypes::TKsPagesPerSheet;
using KsPreviewTypes::TKsPrintRange;
using enum KsPreviewTypes::TKsPrintRange;
using KsPreviewTypes::TKsViewMode;
using enum KsPreviewTypes::TKsViewMode;
using KsPreviewTypes::TKsFitMode;
using enum KsPreviewTypes::TKsFitMode;

// The four unprintable margins in one measurement.
struct TKsMarginRect {
    KsPlatform::Extended Left = 0;
    KsPlatform::Extended Top = 0;
    KsPlatform::Extended Right = 0;
    KsPlatform::Extended Bottom = 0;
};

// Makes the canvas font's point size come out at the printer's vertical resolution
// (360 pixels per inch when the printer cannot be queried), re-applying the size
// through its neighbour so that the height is recomputed and the change announced.
KS_PREVIEW_EXPORT void ScalePrinterFont(KsPlatform::TCanvas* Canvas);

class KS_PREVIEW_EXPORT TKsPreview : public KsPlatform::TScrollBox, public KsPlatform::TStreamedObject {
    Q_OBJECT
    // Published, in streaming order.
    Q_PROPERTY(QString About READ About WRITE SetAbout STORED false)
    Q_PROPERTY(bool AllowMouseZoom READ AllowMouseZoom WRITE SetAllowMouseZoom)
    Q_PROPERTY(TKsHeaderFooter* Footer READ Footer WRITE SetFooter)
    Q_PROPERTY(int GutterWidth READ GutterWidth WRITE SetGutterWidth)
    Q_PROPERTY(TKsHeaderFooter* Header READ Header WRITE SetHeader)
    Q_PROPERTY(TKsMargin* Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(int MinZoom READ MinZoom WRITE SetMinZoom)
    Q_PROPERTY(int MaxZoom READ MaxZoom WRITE SetMaxZoom)
    Q_PROPERTY(KsPreviewTypes::TKsOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(KsPreviewTypes::TKsPagesPerSheet PagesPerSheet READ PagesPerSheet WRITE SetPagesPerSheet)
    Q_PROPERTY(bool ReversePrintOrder READ ReversePrintOrder WRITE SetReversePrintOrder)
    Q_PROPERTY(KsPlatform::TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowWidth READ ShadowWidth WRITE SetShadowWidth)
    Q_PROPERTY(bool ShowShadow READ ShowShadow WRITE SetShowShadow)
    Q_PROPERTY(bool PrintProgressBox READ PrintProgressBox WRITE SetPrintProgressBox)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom NOTIFY zoomChanged)
    Q_PROPERTY(int ZoomIncrement READ ZoomIncrement WRITE SetZoomIncrement)
    // The document's state for Qt bindings, never streamed.
    Q_PROPERTY(int CurrentPage READ CurrentPage NOTIFY pageChanged STORED false)
    Q_PROPERTY(int PageCount READ PageCount NOTIFY pageCountChanged STORED false)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle STORED false)
    // View and fit modes (see "views and fit modes" below), not streamed.
    Q_PROPERTY(KsPreviewTypes::TKsViewMode ViewMode READ ViewMode WRITE SetViewMode STORED false)
    Q_PROPERTY(KsPreviewTypes::TKsFitMode FitMode READ FitMode WRITE SetFitMode NOTIFY fitModeChanged STORED false)
    Q_CLASSINFO("default:AllowMouseZoom", "true")
    Q_CLASSINFO("default:GutterWidth", "20")
    Q_CLASSINFO("default:MinZoom", "10")
    Q_CLASSINFO("default:MaxZoom", "800")
    Q_CLASSINFO("default:Orientation", "ksPortrait")
    Q_CLASSINFO("default:PagesPerSheet", "ksOnePage")
    Q_CLASSINFO("default:ReversePrintOrder", "false")
    Q_CLASSINFO("default:ShadowColor", "0")
    Q_CLASSINFO("default:ShadowWidth", "3")
    Q_CLASSINFO("default:ShowShadow", "true")
    Q_CLASSINFO("default:PrintProgressBox", "true")
    Q_CLASSINFO("default:Zoom", "25")
    Q_CLASSINFO("default:ZoomIncrement", "10")

public:
    // ---- construction (KsPreview.cpp) ---------------------------------------------
    // Creates the bands, margins, drawing state, lists and child controls and ends
    // with the first page, rendered. Raises EPrinter without a usable printer.
    Q_INVOKABLE explicit TKsPreview(QWidget* Owner = nullptr);
    ~TKsPreview() override;
    // After form streaming: the first layout pass (the Zoom setter at the current Zoom).
    // A preview created in code gets that pass when it is first shown, unless a layout
    // pass (Loaded, the Zoom setter) came before.
    void Loaded() override;
    // For the form reader: a width or zoom whose layout the printer cannot take is
    // refused before anything is applied.
    void CheckProperty(const QString& Name, const QVariant& Value) const override;
    // MaxZoom before MinZoom when MinZoom lies above the default MaxZoom, which a
    // reader would clamp it against.
    QStringList WriteOrder(const QStringList& Names) const override;
    // The Zoom written to a form text is the zoom the next layout pass shows, within
    // MinZoom..MaxZoom (the limits take effect at the next zoom operation; Zoom() is
    // the one shown now), since reading a text ends with that layout pass.
    QVariant WrittenValue(const QString& Name, const QVariant& Value) const override;

    // ---- events: notification callables, sender the preview, skipped when empty ----
    KsPlatform::TNotifyEvent AfterPrint;
    KsPlatform::TNotifyEvent BeforePrint;
    KsPlatform::TNotifyEvent OnAbortPrint;
    KsPlatform::TNotifyEvent OnClear;
    KsPlatform::TNotifyEvent OnPageChange;
    KsPlatform::TNotifyEvent OnPageDraw;
    KsPlatform::TNotifyEvent OnPrintProgress;
    KsPlatform::TNotifyEvent OnNewPage;
    KsPlatform::TNotifyEvent OnZoom;

signals:
    // Qt signals beside the callables, any number of listeners each. They are emitted
    // right after the callable of the same moment:
    //   pageChanged       with OnPageChange (CurrentPage)
    //   pageCountChanged  with OnNewPage (PageCount; Clear ends with 1)
    //   zoomChanged       with OnZoom, after every layout pass (Zoom)
    //   printStarted      with BeforePrint
    //   printFinished     when a job that announced printStarted is over and the view
    //                     restored: true after AfterPrint, false when it was cancelled
    //                     (after OnAbortPrint, if that fired) or failed.
    void pageChanged(int page);
    void pageCountChanged(int count);
    void zoomChanged(int zoom);
    void printStarted();
    void printFinished(bool completed);
    // The fit mode changed: set, or ended by a zoom set by hand.
    void fitModeChanged(KsPreviewTypes::TKsFitMode mode);

public slots:
    // The operations under Qt's names, for connecting a host's buttons and actions to.
    // They never throw: what the operation raises (anything, std::bad_alloc included)
    // is reported through Application->HandleException (KsPreviewSlots.cpp).
    //   nextPage NextPage, previousPage PrevPage, firstPage FirstPage, lastPage LastPage,
    //   setCurrentPage SetCurrentPage, zoomIn ZoomIn, zoomOut ZoomOut, setZoom SetZoom,
    //   fitToWidth ZoomToPageWidth, fitToPage ZoomToWholePage, print Print.
    void nextPage() noexcept;
    void previousPage() noexcept;
    void firstPage() noexcept;
    void lastPage() noexcept;
    void setCurrentPage(int page) noexcept;
    void zoomIn() noexcept;
    void zoomOut() noexcept;
    void setZoom(int zoom) noexcept;
    void fitToWidth() noexcept;
    void fitToPage() noexcept;
    void print() noexcept;

public:

    // ---- page store (KsPreviewDocument.cpp) -----------------------------------------
    // Appends an empty page sized to the printer's sheet and makes it current;
    // returns the new page count. Fires OnPageChange (when the page number changes)
    // and then OnNewPage.
    int32_t NewPage();
    // Back to one empty page, page 1 current. Fires NewPage's events, then OnClear,
    // then OnPageChange. A printer that cannot be queried leaves the document as it was.
    void Clear();
    int32_t PageCount() const;
    int32_t CurrentPage() const;
    // Stores, invalidates, fires OnPageChange and renders; an equal value does
    // nothing. A value outside 1..PageCount raises EListError and changes nothing.
    void SetCurrentPage(int32_t Value);

    // A read-only view of the page metafiles: size, empty, [i], front, back and
    // range-for, each element a const TMetafile*. It reads the live list: valid as long
    // as the preview, its size follows NewPage and Clear.
    class KS_PREVIEW_EXPORT TPageList {
    public:
        class const_iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = const KsPlatform::TMetafile*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = const KsPlatform::TMetafile*;
            const_iterator() = default;
            const_iterator(const TKsPreview* Preview, size_t Index) : preview_(Preview), index_(Index) {}
            const KsPlatform::TMetafile* operator*() const { return TPageList(preview_)[index_]; }
            const_iterator& operator++() { ++index_; return *this; }
            const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
            const_iterator& operator--() { --index_; return *this; }
            const_iterator operator--(int) { const_iterator was = *this; --index_; return was; }
            const_iterator& operator+=(difference_type N) { index_ += size_t(N); return *this; }
            const_iterator& operator-=(difference_type N) { index_ -= size_t(N); return *this; }
            friend const_iterator operator+(const_iterator It, difference_type N) { return It += N; }
            friend const_iterator operator+(difference_type N, const_iterator It) { return It += N; }
            friend const_iterator operator-(const_iterator It, difference_type N) { return It -= N; }
            friend difference_type operator-(const const_iterator& A, const const_iterator& B)
            {
                return difference_type(A.index_) - difference_type(B.index_);
            }
            const KsPlatform::TMetafile* operator[](difference_type N) const
            {
                return TPageList(preview_)[index_ + size_t(N)];
            }
            friend bool operator==(const const_iterator& A, const const_iterator& B) { return A.index_ == B.index_; }
            friend auto operator<=>(const const_iterator& A, const const_iterator& B) { return A.index_ <=> B.index_; }

        private:
            const TKsPreview* preview_ = nullptr;
            size_t index_ = 0;
        };
        using iterator = const_iterator;
        using value_type = const KsPlatform::TMetafile*;
        using size_type = size_t;

        explicit TPageList(const TKsPreview* Preview) : preview_(Preview) {}
        size_t size() const;
        bool empty() const { return size() == 0; }
        const KsPlatform::TMetafile* operator[](size_t Index) const;
        const KsPlatform::TMetafile* front() const { return (*this)[0]; }
        const KsPlatform::TMetafile* back() const { return (*this)[size() - 1]; }
        const_iterator begin() const { return const_iterator(preview_, 0); }
        const_iterator end() const { return const_iterator(preview_, size()); }

    private:
        const TKsPreview* preview_;
    };
    using TCommandList = TKsCommandList;
    // Page i + 1 at index i. A page's metafile is one object from the NewPage that
    // made it until Clear (or until a NewPage that fails takes its page back): a
    // TMetafile pointer from here or from CurrentMetafile stays valid across renders, prints,
    // exports and page changes. Each render of a page sets its size and replaces its
    // records, so a reference or iterator into its Records() lasts only until that page
    // is next rendered; an iterator of the list itself lasts until NewPage or Clear.
    // The pictures are the preview's, to be read: renders change them.
    TPageList Pages() const;
    // Every record of every page, in recording order: a read-only view of the store
    // (Commands()[i]->Page, *Commands()[i], front, back, range-for). A record is
    // materialised the first time it is read and kept by the store: the record a
    // handle shows and everything in it (Text, Font.Name, Picture.get()) stay valid,
    // and in place, until the command list next changes. It changes when a drawing
    // operation records a command (also one whose redraw then fails and takes it back),
    // when Clear succeeds, and when a NewPage that fails takes back what a handler drew
    // on its page; an operation refused before it records, a render, print, export,
    // navigation or view setting leaves it. A kept handle (TKsCommandRef) names a
    // record number: after a change it shows the record now at that number, or raises
    // EListError. The records read stay in memory until that change (about a record's
    // size each); a picture record's Picture is a copy that shares the stored
    // picture's pixels, to be read, not changed.
    TCommandList Commands() const;
    // Indices into Commands of one page's records, in recording order (1-based page);
    // EListError outside 1 .. PageCount. Valid until the command list next changes.
    TKsPageCommands PageCommands(int32_t PageNo) const;
    // The page metafile last created, rendered or printed, one of Pages (see there how
    // long it lasts); nullptr only inside Clear.
    const KsPlatform::TMetafile* CurrentMetafile() const;

    // ---- drawing state and operations (KsPreviewDrawing.cpp) -------------------------
    // Each operation records one command on the current page with the coordinates
    // converted to printer pixels and a snapshot of the pen, brush and font; with
    // Redraw it renders the page and fires OnPageDraw. A failing conversion raises
    // before anything is appended.
    // The settings themselves, to be changed through; a const preview gives them const.
    KsPlatform::TPen* CanvasPen();
    const KsPlatform::TPen* CanvasPen() const;
    KsPlatform::TBrush* CanvasBrush();
    const KsPlatform::TBrush* CanvasBrush() const;
    KsPlatform::TFont* CanvasFont();
    const KsPlatform::TFont* CanvasFont() const;
    void SetCanvasFont(const KsPlatform::TFont* Font);  // copies every attribute
    // The canvas font, pen and brush from Qt's (as TFont, TPen and TBrush Assign them).
    void SetCanvasFont(const QFont& Font);
    void SetCanvasPen(const QPen& Pen);
    void SetCanvasBrush(const QBrush& Brush);

    void Rectangle(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw);
    void Ellipse(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw);
    void TextOut(double X, double Y, const QString& Text, TKsMeasurement Measurement, bool Redraw);
    // The picture at its natural size, magnified by the whole ratio of printer to
    // screen resolution. The picture is copied.
    void Draw(double X, double Y, const KsPlatform::TPicture* Picture, TKsMeasurement Measurement, bool Redraw);
    // The picture stretched to Rect, given in whole units of Measurement. Copied.
    void StretchDraw(const KsPlatform::TRect& Rect, const KsPlatform::TPicture* Picture, TKsMeasurement Measurement, bool Redraw);
    void Line(double X1, double Y1, double X2, double Y2, TKsMeasurement Measurement, bool Redraw);
    // Outer rectangle with Rows - 1 horizontal and Cols - 1 vertical inner rules.
    void Table(double X1, double Y1, double X2, double Y2, int32_t Rows, int32_t Cols,
               TKsMeasurement Measurement, bool Redraw);
    // Word-wrapped text in the rectangle, top-aligned, fields left unexpanded.
    void TextBox(double X1, double Y1, double X2, double Y2, const QString& Text, KsPlatform::TAlignment Alignment,
                 TKsMeasurement Measurement, bool Redraw);
    // Bounding box (X1, Y1)-(X2, Y2); counter-clockwise from the radial through
    // (X3, Y3) to the radial through (X4, Y4).
    void Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
             TKsMeasurement Measurement, bool Redraw);
    void Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
             TKsMeasurement Measurement, bool Redraw);
    void Chord(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
               TKsMeasurement Measurement, bool Redraw);

    // ---- the same operations in Qt's geometry (KsPreviewQtDrawing.cpp) -----------------
    // A QRectF is the box from its top-left to its bottom-right (x + width, y + height);
    // points and boxes are in Measurement, or in DefaultMeasurement where none is given.
    TKsMeasurement DefaultMeasurement() const;
    void SetDefaultMeasurement(TKsMeasurement Value);  // ksMillimeters until set
    void Rectangle(const QRectF& Box, TKsMeasurement Measurement, bool Redraw);
    void Rectangle(const QRectF& Box, bool Redraw);
    void Ellipse(const QRectF& Box, TKsMeasurement Measurement, bool Redraw);
    void Ellipse(const QRectF& Box, bool Redraw);
    void Line(const QPointF& From, const QPointF& To, TKsMeasurement Measurement, bool Redraw);
    void Line(const QPointF& From, const QPointF& To, bool Redraw);
    void TextOut(const QPointF& At, const QString& Text, TKsMeasurement Measurement, bool Redraw);
    void TextOut(const QPointF& At, const QString& Text, bool Redraw);
    void Draw(const QPointF& At, const KsPlatform::TPicture* Picture, TKsMeasurement Measurement, bool Redraw);
    void Draw(const QPointF& At, const KsPlatform::TPicture* Picture, bool Redraw);
    void Table(const QRectF& Box, int32_t Rows, int32_t Cols, TKsMeasurement Measurement, bool Redraw);
    void Table(const QRectF& Box, int32_t Rows, int32_t Cols, bool Redraw);
    void TextBox(const QRectF& Box, const QString& Text, KsPlatform::TAlignment Alignment,
                 TKsMeasurement Measurement, bool Redraw);
    void TextBox(const QRectF& Box, const QString& Text, KsPlatform::TAlignment Alignment, bool Redraw);
    void Arc(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement, bool Redraw);
    void Arc(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw);
    void Pie(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement, bool Redraw);
    void Pie(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw);
    void Chord(const QRectF& Box, const QPointF& Start, const QPointF& End, TKsMeasurement Measurement, bool Redraw);
    void Chord(const QRectF& Box, const QPointF& Start, const QPointF& End, bool Redraw);

    // ==== text measuring (document/KsPreviewMeasure.cpp) ===============================
    // Measures in the canvas font as the render applies it (name, size, colour and style
    // at the printer's resolution) and through the platform's text layout, the one the
    // recorded pages draw with: a measure holds for the drawn text at every zoom and on
    // paper. EPrinter without a usable printer; EInvalidOp for a font size the render
    // cannot apply, a width or a result that does not fit 32 bits of printer pixels.
    //
    // One line of Text (tabs and line breaks measured as spaces): its advance and its
    // cell height (ascent + descent), in Measurement.
    double TextWidth(const QString& Text, TKsMeasurement Measurement) const;
    double TextHeight(const QString& Text, TKsMeasurement Measurement) const;
    // The height a TextBox Width wide needs for Text: its lines, broken where TextBox
    // breaks them for Alignment, times the line height; 0 for an empty text. Width is
    // converted as the corners of a box from 0 to Width are.
    double TextBoxHeight(const QString& Text, double Width, KsPlatform::TAlignment Alignment,
                         TKsMeasurement Measurement) const;
    // The same for DrawText format flags (DT_WORDBREAK, DT_SINGLELINE, DT_EXPANDTABS,
    // DT_NOPREFIX, DT_LEFT/CENTER/RIGHT); DT_CALCRECT changes nothing.
    double FormattedTextHeight(const QString& Text, double Width, unsigned Flags, TKsMeasurement Measurement) const;
    // The lines a TextBox WidthPixels printer pixels wide draws for Text, laid out with
    // the box's top-left corner at (0, 0), in printer pixels.
    KsPlatform::TTextLines TextBoxLayout(const QString& Text, int32_t WidthPixels,
                                         KsPlatform::TAlignment Alignment) const;
    // The format flags TextBox draws with for an alignment.
    static unsigned TextBoxFlags(KsPlatform::TAlignment Alignment);
    // ==== end of text measuring =====================================================

    // ---- rendering (KsPreviewRender.cpp) -----------------------------------------------
    // Rebuilds the current page's metafile from its records and the bands; with
    // Repaint invalidates the on-screen page.
    // A command or band that cannot be drawn is left out, the rest of the page drawn,
    // and the error reported through Application->HandleException.
    void RenderPage(bool Repaint);
    // For a band whose setting changed: renders, and raises the band's own error (the
    // other failures are reported).
    void RenderPageFor(const TKsHeaderFooter* Band);
    // How many rule positions the renders of tables have looked at in this process (for
    // tests of what a table costs).
    static uint64_t TableRulesVisited();

    // ---- bands (KsPreviewBands.cpp) ------------------------------------------------------
    // The owned bands, to be changed through; a const preview gives them const.
    TKsHeaderFooter* Header();
    const TKsHeaderFooter* Header() const;
    TKsHeaderFooter* Footer();
    const TKsHeaderFooter* Footer() const;
    // A foreign object's settings are copied into the owned band; the own one is ignored.
    void SetHeader(TKsHeaderFooter* Value);
    void SetFooter(TKsHeaderFooter* Value);
    // Text with {DATE}, {TIME}, {PAGE} and {NUMPAGES} replaced for page PageNo.
    QString ExpandTokens(int32_t PageNo, const QString& Text) const;
    // Distance from the sheet's top edge to the header rule / bottom edge to the
    // footer rule, in Measurement.
    double HeaderHeight(TKsMeasurement Measurement) const;
    double FooterHeight(TKsMeasurement Measurement) const;

    // ---- printer page geometry (KsPreviewGeometry.cpp) ----------------------------------
    // Asked of the printer on every call; EPrinter without a usable printer.
    double PrintableWidth(TKsMeasurement Measurement) const;
    double PrintableHeight(TKsMeasurement Measurement) const;
    double PhysicalPageWidth(TKsMeasurement Measurement) const;
    double PhysicalPageHeight(TKsMeasurement Measurement) const;
    int32_t LeftMargin() const;
    int32_t TopMargin() const;
    int32_t RightMargin() const;
    int32_t BottomMargin() const;
    void MarginRect(TKsMeasurement Measurement, TKsMarginRect& Rect) const;
    int32_t PrinterPixelsPerInch() const;
    // The application's printer object, taken at construction (not owned).
    KsPlatform::TPrinter* PrinterObject();
    const KsPlatform::TPrinter* PrinterObject() const;
    // The printer this preview measures, renders and prints for: the application's
    // (KsPlatform::Printer()) until set, and again after SetPrinter(nullptr). Not owned:
    // it outlives the preview or is replaced first. It is turned to this preview's
    // Orientation, the current page laid out and rendered for it; recorded coordinates
    // stay as they are. Previews sharing a printer keep their own orientation: while the
    // printer stands as another preview's Orientation setter left it, every call of this
    // one that asks it (measuring, layout, painting, rendering, printing, exporting)
    // turns it to this preview's orientation for that call and back after it. A printer
    // the host turned itself is taken as it stands. EPrinter while a job of this preview
    // runs; a printer that cannot answer leaves the old one in place and raises.
    void SetPrinter(KsPlatform::TPrinter* Value);

    // ---- zoom and layout (KsPreviewLayout.cpp) --------------------------------------------
    int32_t Zoom() const;
    // The one layout pass: clamps, sizes and centres PagePanel, keeps the relative
    // scroll position and fires OnZoom, even for an unchanged value.
    void SetZoom(int32_t Value);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom within MinZoom..MaxZoom at which the panel (sheet, gutter and
    // shadow) fits the client width, or the whole client area, without a scroll bar
    // on that axis; MinZoom when none fits. Applied through the Zoom setter. Asked
    // before the view is first shown (when its size may still change, as in a window's
    // layout), the fit is made again for the size it is shown at, unless a zoom was
    // set since. In the multi-page views: a row of pages (see FitMode).
    void ZoomToPageWidth();
    void ZoomToWholePage();
    int32_t MinZoom() const;
    void SetMinZoom(int32_t Value);
    int32_t MaxZoom() const;
    void SetMaxZoom(int32_t Value);
    int32_t GutterWidth() const;
    void SetGutterWidth(int32_t Value);
    int32_t ShadowWidth() const;
    void SetShadowWidth(int32_t Value);
    TKsOrientation Orientation() const;
    // Turns the printer, re-lays out and re-renders, even for an unchanged value.
    void SetOrientation(TKsOrientation Value);

    // ---- views and fit modes (view/KsPreviewPageStrip.cpp) ------------------------------
    // ViewMode: ksSinglePage (the default) shows the current page alone, exactly as
    // described above. ksContinuous stacks every page in one column and ksFacing shows
    // pairs side by side (page 1 alone on the right, then 2 | 3, 4 | 5, ...), the pages
    // GutterWidth apart, each with its shadow and margin outline; the paint box then
    // carries the whole strip. There the current page is the page at the centre of the
    // view (within half a view of either end of the scroll range the point slides to
    // that edge of the view, so that the first and last pages can be current):
    // scrolling onto another page makes it current through the CurrentPage setter
    // (OnPageChange and pageChanged fire once); SetCurrentPage, NextPage and the other
    // steps scroll the page they make current into sight (centred in a view taller than
    // it, its top at the top of a shorter one). The zoom applies to
    // every page; the mouse, the wheel and the keys work as in the single view, on the
    // page under the pointer, and a zoom keeps the page point that picks the current
    // page (under the pointer for the wheel) where it is in the view. A resize makes the
    // page then at the centre current.
    // Only the pages in sight are painted. The current page shows its own picture (as
    // Pages() holds it); the others are rendered when they come into sight, into a
    // cache of at most PageCacheBytes() bytes (least recently shown dropped first; one
    // page larger than that is held alone while it is in sight), so pages never shown
    // are never rendered. The cache is emptied by anything that renders the document
    // again (drawing, bands, orientation, NewPage, Clear, printing, exports).
    // A strip taller or wider than a widget can be (16,777,215 pixels) cannot be laid
    // out: the Zoom setter raises EInvalidOp for it, changing nothing, and a step up
    // stops below it. EPrinter "Printing in progress" during a job, changing nothing.
    TKsViewMode ViewMode() const;
    void SetViewMode(TKsViewMode Value);
    // FitMode: ksFitNone (the default) leaves the zoom as it was set. ksFitPageWidth and
    // ksFitWholePage apply ZoomToPageWidth or ZoomToWholePage now (at the size the view
    // has or, before it is shown, the size it is given) and again after every resize,
    // orientation, view mode, gutter or shadow change and when the view is first shown,
    // until a zoom set by hand (the Zoom setter, ZoomIn, ZoomOut, the fit operations
    // themselves, the mouse, the wheel, the keys) ends it: the mode goes back to
    // ksFitNone and fitModeChanged tells. A resize during a job fits once the job is over.
    // EPrinter "Printing in progress" during a job, changing nothing.
    TKsFitMode FitMode() const;
    void SetFitMode(TKsFitMode Value);
    static constexpr size_t kDefaultPageCacheBytes = size_t(32) << 20;  // 32 MiB
    // The cache's budget and the bytes it holds now (the records of the pictures it
    // keeps, with their texts and images); a smaller budget drops pictures at once.
    size_t PageCacheBytes() const;
    void SetPageCacheBytes(size_t Bytes);
    size_t PageCacheUsed() const;
    // The sheet of page Page (1-based) in PagePaintBox's coordinates, without its
    // shadow, as the view lays it out now; in the single view the current page's sheet
    // and an empty rectangle for the others. EListError outside 1 .. PageCount.
    KsPlatform::TRect PageRect(int32_t Page) const;
    // The page whose sheet or shadow holds the PagePaintBox point (X, Y), 0 for none.
    int32_t PageAt(int32_t X, int32_t Y) const;

    // ---- simple published settings (KsPreview.cpp) ----------------------------------------
    int32_t ZoomIncrement() const;
    void SetZoomIncrement(int32_t Value);
    KsPlatform::TColor ShadowColor() const;
    void SetShadowColor(KsPlatform::TColor Value);  // invalidates the page when it differs
    void SetShadowColor(Qt::GlobalColor Value);
    void SetShadowColor(const QColor& Value);
    template <class T>
        requires KsPlatform::NotAColor<T>
    void SetShadowColor(T) = delete;
    bool ShowShadow() const;
    void SetShowShadow(bool Value);     // invalidates the page when it differs
    // The owned margins, to be changed through; a const preview gives them const.
    TKsMargin* Margins();
    const TKsMargin* Margins() const;
    // A foreign object's settings are copied into the owned margins.
    void SetMargins(TKsMargin* Value);
    QString About() const;
    void SetAbout(const QString& Value);
    bool AllowMouseZoom() const;
    void SetAllowMouseZoom(bool Value);
    TKsPagesPerSheet PagesPerSheet() const;
    void SetPagesPerSheet(TKsPagesPerSheet Value);
    bool ReversePrintOrder() const;
    void SetReversePrintOrder(bool Value);
    bool PrintProgressBox() const;
    void SetPrintProgressBox(bool Value);
    int32_t Copies() const;
    void SetCopies(int32_t Value);
    bool Collate() const;
    void SetCollate(bool Value);

    // ---- print range and title (KsPreviewPrintRange.cpp) ------------------------------------
    // The pages Print sends: every page (ksAllPages, the default), the page current when
    // the job starts (ksCurrentPage), or pages PrintFromPage .. PrintToPage (ksPageRange;
    // a range running past the last page stops there). Copies, collation, order and
    // pages per sheet apply to those pages as they do to the whole document, and the
    // progress form counts them. ExportPdf and PageImage do not look at the range.
    TKsPrintRange PrintRange() const;
    void SetPrintRange(TKsPrintRange Value);
    int32_t PrintFromPage() const;  // 1 until set
    int32_t PrintToPage() const;    // 1 until set
    // Sets the range From .. To and PrintRange to ksPageRange; EListError naming both
    // for From below 1 or To below From, changing nothing.
    void SetPrintPages(int32_t From, int32_t To);
    // The page numbers a job started now would print, in document order. EListError
    // naming the range and the page count for a range that starts past the last page.
    std::vector<int32_t> PrintedPages() const;
    // The document's title: the name ExportPdf writes into the PDF (with the creator and
    // the date) and the file name the preview dialog suggests. Empty by default, when
    // the export names the PDF after its file.
    QString Title() const;
    void SetTitle(const QString& Value);
    // Set from the start of construction until just before the first page.
    bool Creating() const;

    // ---- child controls ---------------------------------------------------------------------
    // The panel carrying the page (its border width is the gutter) and the paint box
    // filling it, on which the page is painted.
    KsPlatform::TPanel* PagePanel();
    const KsPlatform::TPanel* PagePanel() const;
    KsPlatform::TPaintBox* PagePaintBox();
    const KsPlatform::TPaintBox* PagePaintBox() const;

    // ---- painting (KsPreviewPaint.cpp) and navigation (KsPreviewNavigation.cpp) -------------
    // Paint handler of PagePaintBox.
    void PaintPage(QObject* Sender);
    void FirstPage();
    void PrevPage();
    void NextPage();
    void LastPage();

    // ---- printing (KsPreviewPrint.cpp) ------------------------------------------------------
    // Prints the pages of PrintRange (every page by default): Copies copies, collated or each page's copies together, in
    // forward or reverse order, one, two (on a landscape sheet) or four pages a sheet,
    // with the progress form, BeforePrint, OnPrintProgress after each placement and
    // AfterPrint; Cancel on the form aborts the job and fires OnAbortPrint. Copies
    // below 1 does nothing. Every end of a job, completed, cancelled or failed, leaves
    // the printer's orientation and the current page as they were and the current page
    // rendered again; a failure also aborts the printer's job when this call began it
    // (a job the host or another preview has open is left alone) and hides the form
    // before the exception goes on.
    //
    // The job's copies, collation, order, pages per sheet and pages are fixed when it
    // starts. From then until printFinished (BeforePrint, OnPrintProgress and AfterPrint
    // included) the job is the preview's only user: every operation that changes the
    // document, the view or a setting (drawing, NewPage, Clear, the page, the zoom, the
    // orientation, bands, margins, the print settings, PageImage, another Print) raises
    // EPrinter "Printing in progress" and changes nothing; the preview's own mouse, wheel
    // and keys do nothing. Getters read as usual. Only Cancel (or CancelPrint) stops it.
    // The job pumps messages after each placement; a preview destroyed meanwhile (or by
    // a handler) ends the job at once: the printer's job is aborted and its orientation
    // restored, no event fires and nothing of the preview is touched.
    void Print();
    // Asks the running job of this preview to stop at its next check, as Cancel on its
    // progress form does; nothing when no job runs.
    void CancelPrint();
    // Creates a progress form (owned by the preview, freeing the one an earlier job of
    // this preview left), stores it in frmProgress, primes it and shows it when
    // PrintProgressBox is set. EPrinter while a job of this preview runs.
    void ShowPrintProgress();
    bool PrintingJob() const;

    // ---- exports (KsPreviewExport.cpp) ------------------------------------------------------
    // Every page in order, one to a sheet, through a PDF printer of its own writing File
    // (the built-in PDF printer's paper and resolution, the preview's orientation). No
    // print events fire. The file is complete or untouched: when ExportPdf returns,
    // File holds the whole document; when it raises, the folder is exactly as it was
    // (no partial file, no temporary, an earlier File kept). A file that cannot be
    // written, or a write or the final commit that fails (a full disk, a file size
    // limit), raises EPrinter naming it. EPrinter "Printing in progress", changing
    // nothing, while a job of this preview or any job of the printer runs.
    // The current page stays, rendered again for the application's printer. The export
    // does not need that printer: when it does not answer (or there is none) the file
    // is written all the same, the current page keeps its picture from the export, and
    // the failure to render it again is reported through Application->HandleException.
    void ExportPdf(const QString& File);
    // Page (1-based) as an image at Dpi dots per inch, rendered afresh on white paper.
    // EListError for a page outside 1 .. PageCount, EInvalidOp for Dpi outside
    // 1 .. kMaxImageDpi; EOutOfResources, naming the size, for an image of more than
    // kMaxImagePixels pixels or one whose memory cannot be had (never a null image).
    // The image is held once: the rendering's own pixels are returned.
    static constexpr int32_t kMaxImageDpi = 2400;
    // 2^28 pixels, 1 GiB at four bytes a pixel: an A4 page up to 1,600 dots per inch,
    // A3 up to 1,100.
    static constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
    QImage PageImage(int32_t Page, int32_t Dpi);

    // ==== finding text (document/KsPreviewFind.cpp, find/KsPreviewFindView.cpp) ==============
    // What the pages show as text: TextOut texts, the laid-out lines of text boxes, and
    // the header and footer with their fields expanded for the page. Each page is read
    // from a picture drawn afresh from its records (RenderPagePicture), so a page that
    // was never shown is read as it would be shown.
    struct TFindOptions {
        bool MatchCase = false;
        // A hit that starts (ends) with a letter, digit or '_' has none of them right
        // before (after) it.
        bool WholeWords = false;
        bool Backwards = false;   // from FromPage towards page 1, hits in reverse reading order
        int32_t FromPage = 1;     // the page the search starts at (1-based)
    };
    struct TFindHit {
        int32_t Page = 0;
        // The matched characters' cells in printer pixels of the page: from the left of
        // the first to the right of the last, the height of their line. A hit inside a
        // wrapped text box lies on the line the box shows it on.
        KsPlatform::TRect Rect;
        friend bool operator==(const TFindHit&, const TFindHit&) = default;
    };
    // Every hit of Text from Options.FromPage to the last page (to the first, with
    // Backwards), in reading order within a page; a hit never spans two lines. Pages
    // whose texts cannot hold Text are passed over without being drawn. An empty Text
    // finds nothing. EListError for a FromPage outside 1 .. PageCount; EPrinter
    // "Printing in progress" while a job of this preview runs.
    std::vector<TFindHit> Find(const QString& Text, const TFindOptions& Options) const;
    // The page's text in reading order: a line for each row of text (items that share
    // a row, left to right, joined by a space), top to bottom. EListError outside
    // 1 .. PageCount; EPrinter while a job of this preview runs.
    QString PageText(int32_t Page) const;
    // Draws page Page (1-based) from its records and the bands into Picture, at the
    // printer's pixels, as RenderPage draws the current page; the page's own picture,
    // CurrentPage and the events are left alone. A record or band that cannot be drawn
    // is left out. EListError outside 1 .. PageCount; EPrinter without a usable printer,
    // and "Printing in progress" while a job of this preview runs.
    void RenderPagePicture(int32_t Page, KsPlatform::TMetafile& Picture) const;
    // Hits marked on the page on screen, those of the current page only: each filled
    // in yellow under its characters (the one at Current in orange). Only the screen
    // shows them, never the page's picture, a print or an export. Current: an index
    // into Hits, or -1 (EListError otherwise).
    void SetFindHighlights(std::vector<TFindHit> Hits, int32_t Current);
    const std::vector<TFindHit>& FindHighlights() const;
    int32_t CurrentFindHighlight() const;
    // Makes the hit's page current and scrolls the view so that the hit can be seen
    // (its top-left corner when it is larger than the view). EListError for a page
    // outside 1 .. PageCount; EPrinter while a job of this preview runs.
    void ShowFindHit(const TFindHit& Hit);
public slots:
    // Puts PageText(CurrentPage) on the clipboard; what it raises is reported through
    // Application->HandleException.
    void copyPageText() noexcept;
public:
    // ==== end of finding text ===================================================================

    // ---- mouse zoom and panning: handlers of PagePaintBox (KsPreviewMouse.cpp) ------------------
    // A click (less than 8 pixels of movement) zooms in with the left button and out
    // with the others; a left drag draws a rubber band and zooms to it on release; a
    // right drag pans. No exception leaves them: a failing zoom is reported through
    // Application->HandleException. They do nothing while a job of this preview runs.
    void PageMouseDown(QObject* Sender, KsPlatform::TMouseButton Button, KsPlatform::TShiftState Shift, int32_t X, int32_t Y);
    void PageMouseMove(QObject* Sender, KsPlatform::TShiftState Shift, int32_t X, int32_t Y);
    void PageMouseUp(QObject* Sender, KsPlatform::TMouseButton Button, KsPlatform::TShiftState Shift, int32_t X, int32_t Y);

protected:
    // Ctrl + wheel zooms by ZoomIncrement per notch, keeping the page point under the
    // pointer in place; any other wheel is left to the scroll box (KsPreviewMouse.cpp).
    // During a job of this preview the wheel neither zooms nor scrolls.
    bool DoMouseWheel(KsPlatform::TShiftState Shift, int32_t WheelDelta, KsPlatform::TPoint MousePos) override;
    // Page Up/Down: previous/next page; Ctrl+Home/End: first/last page; Ctrl with +
    // or = (main block or keypad): zoom in; Ctrl with -: zoom out; arrows scroll by
    // the bars' increment (KsPreviewKeys.cpp). During a job of this preview those keys
    // (with any modifiers) do nothing; the others go on to the window (Esc).
    void KeyDown(uint16_t& Key, KsPlatform::TShiftState Shift) override;
    // A page that fits the view on an axis is centred on it again; nothing else
    // changes: no OnZoom, no render (KsPreviewLayout.cpp).
    void Resize() override;
    // The first layout pass when none came before (KsPreview.cpp).
    void FirstShow() override;

    // The records themselves, for descendants that read them in place or add records
    // of their own (a kind the renderer does not know draws nothing).
    TKsCommandStore& CommandStore();
    const TKsCommandStore& CommandStore() const;
    // Step of Clear: frees every record (with its picture) and every page metafile.
    // Leaves the store without pages and CurrentPage unchanged; nothing fires.
    void ClearPages();
    // The canvas of the render in progress (bands draw through it); null otherwise.
    KsPlatform::TMetafileCanvas* RecordingCanvas();
    const KsPlatform::TMetafileCanvas* RecordingCanvas() const;
    // Draw the bands on the recording canvas; called by RenderPage only.
    void DrawHeader();
    void DrawFooter();

private:
    friend class TKsPreviewPrivate;
    std::unique_ptr<TKsPreviewPrivate> d;  // everything else the preview keeps (KsPreview_p.h)
};
