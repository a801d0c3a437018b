#pragma once
// One side of the comparison: a preview widget showing the benchmark document, with
// each step the user takes as one small function. A step only acts; the driver then
// processes events until idle and grabs Widget(), timing each part.
//
// Both sides show a top-level widget of kWidth x kHeight and use a PDF printer, A4 at
// 600 dpi: ours the built-in "Print to PDF" device as the application's printer,
// Qt's a QPrinter built with the side (outside any timed step).

#include <QPoint>
#include <QString>

#include <memory>

class QWidget;

inline constexpr int kWidth = 900;
inline constexpr int kHeight = 1100;

class PreviewSide {
public:
    virtual ~PreviewSide() = default;
    virtual const char* Name() const = 0;

    // ---- steps ----
    // A new preview, shown at the zoom, with the document of pages pages drawn on it
    // and page 1 current.
    virtual void Build(int pages, int zoomPercent) = 0;
    // The next page becomes current.
    virtual void NextPage() = 0;
    // The page shown at percent of its real size on the screen.
    virtual void SetZoom(int percent) = 0;
    // Every page printed to a PDF file: ours TKsPreview::Print with the progress box
    // off onto the PDF device, Qt's QPrintPreviewWidget::print onto its QPrinter.
    virtual void PrintToFile(const QString& file) = 0;

    // ---- outside the timed steps ----
    virtual void FirstPage() = 0;  // back to page 1 when the steps reach the end
    virtual int CurrentPage() const = 0;
    virtual QWidget* Widget() const = 0;
    // Width of the sheet on the screen, in pixels, to check that both sides show it
    // at the same size.
    virtual double SheetWidthOnScreen() const = 0;
    // Where the sheet's top-left corner is in Widget(), to check that both sides show
    // the same region of the page.
    virtual QPoint SheetCornerOnScreen() const = 0;
    // The printer as its side sees it: kind, resolution, sheet, origin.
    virtual QString PrinterSummary() const = 0;
    virtual void Close() = 0;  // destroys the preview
};

// The same pages drawn straight with QPainter onto a PDF QPrinter (A4 at 600 dpi, full
// page, built with the object, outside any timed step): printing with no preview.
class StraightPrinter {
public:
    StraightPrinter();
    ~StraightPrinter();
    void Print(const QString& file, int pages);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Ours: TKsPreview on the application's printer (install the PDF device first).
std::unique_ptr<PreviewSide> MakeKsPreviewSide();
// Qt's: QPrintPreviewWidget on its own PDF QPrinter.
std::unique_ptr<PreviewSide> MakeQtPreviewSide();
// The floor: a bare widget of the same size that fills one image when built and blits
// it at every paint; a page or zoom change only asks for that paint. What a step costs
// a widget that does no work of its own. It does not print.
std::unique_ptr<PreviewSide> MakeFloorSide();
