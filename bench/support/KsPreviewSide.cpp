// Ours: the document drawn on a TKsPreview in millimetres, each command recorded
// without a redraw, and page 1 rendered and shown at the end.

#include "BenchDocument.h"
#include "PreviewSide.h"

#include "KsPreview.h"
#include "graphics/DeviceContext.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

namespace {

using namespace BenchDocument;
using namespace KsPlatform;

TColor ToColor(Rgb c) { return TColor(c.R) | TColor(c.G) << 8 | TColor(c.B) << 16; }

// Sets the preview's drawing state as a host would: only what changes.
class PreviewAdapter {
public:
    explicit PreviewAdapter(TKsPreview& preview) : preview_(preview), ppi_(preview.PrinterPixelsPerInch()) {}

    void DrawPage(const std::vector<Primitive>& page)
    {
        for (const Primitive& p : page) {
            if (p.Shape != Kind::Table) {
                Draw(p);
                continue;
            }
            // The same calls as Qt's side makes for a table: a rectangle and its rules.
            marks_.clear();
            TableMarks(p, marks_);
            for (const Primitive& mark : marks_) Draw(mark);
        }
    }

private:
    void Draw(const Primitive& p)
    {
        Apply(*p.Pen);
        Apply(*p.Brush);
        switch (p.Shape) {
        case Kind::Text:
            Apply(*p.Font);
            preview_.TextOut(p.X1, p.Y1, p.Text, ksMillimeters, false);
            break;
        case Kind::Rectangle: preview_.Rectangle(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Ellipse: preview_.Ellipse(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Line: preview_.Line(p.X1, p.Y1, p.X2, p.Y2, ksMillimeters, false); break;
        case Kind::Table: break;  // drawn as its marks
        }
    }

    void Apply(const PenStyle& pen)
    {
        if (&pen == pen_) return;
        pen_ = &pen;
        preview_.CanvasPen()->SetStyle(psSolid);
        preview_.CanvasPen()->SetWidth(PenPixels(pen, ppi_));
        preview_.CanvasPen()->SetColor(ToColor(pen.Color));
    }

    void Apply(const BrushStyle& brush)
    {
        if (&brush == brush_) return;
        brush_ = &brush;
        preview_.CanvasBrush()->SetColor(ToColor(brush.Color));  // makes a clear brush solid
        preview_.CanvasBrush()->SetStyle(brush.Solid ? bsSolid : bsClear);
    }

    void Apply(const FontStyle& font)
    {
        if (&font == font_) return;
        font_ = &font;
        preview_.CanvasFont()->SetName(QString::fromLatin1(font.Name));
        preview_.CanvasFont()->SetSize(font.Points);
        preview_.CanvasFont()->SetColor(ToColor(font.Color));
    }

    TKsPreview& preview_;
    const int ppi_;
    const PenStyle* pen_ = nullptr;
    const BrushStyle* brush_ = nullptr;
    const FontStyle* font_ = nullptr;
    std::vector<Primitive> marks_;
};

class KsPreviewSide : public PreviewSide {
    static constexpr int kCornerInView = 11;  // Qt's 10 pixels and its frame

public:
    const char* Name() const override { return "ours"; }

    void Build(int pages, int zoomPercent) override
    {
        preview_ = std::make_unique<TKsPreview>();
        preview_->setWindowTitle(QStringLiteral("KsPreview"));
        preview_->resize(kWidth, kHeight);
        // No bands: the document carries its own page number, as on Qt's side.
        preview_->Header()->SetVisible(false);
        preview_->Footer()->SetVisible(false);
        preview_->SetZoom(zoomPercent);
        preview_->show();

        PreviewAdapter adapter(*preview_);
        std::vector<Primitive> page;
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) preview_->NewPage();
            DescribePage(p, page);
            adapter.DrawPage(page);
        }
        if (preview_->CurrentPage() == 1)
            preview_->RenderPage(true);
        else
            preview_->FirstPage();
    }

    void NextPage() override { preview_->NextPage(); }
    void PrintToFile(const QString& file) override
    {
        if (auto* pdf = dynamic_cast<TPdfPrinterDevice*>(Printer()->Device())) pdf->SetOutputFile(file);
        preview_->SetPrintProgressBox(false);
        preview_->Print();
    }
    // After the zoom the view shows the current page's top-left corner where Qt's side
    // puts it, 10 pixels into the view, as far as the scroll range allows: the preview
    // keeps its relative scroll position, and the page's place where it was centred,
    // so zooming in from 50 % would otherwise show the sheet's corner far into the view.
    void SetZoom(int percent) override
    {
        preview_->SetZoom(percent);
        const QPoint corner = SheetCornerOnScreen();
        TControlScrollBar* h = preview_->HorzScrollBar();
        TControlScrollBar* v = preview_->VertScrollBar();
        if (h->IsScrollBarVisible()) h->SetPosition(h->Position() + corner.x() - kCornerInView);
        if (v->IsScrollBarVisible()) v->SetPosition(v->Position() + corner.y() - kCornerInView);
    }

    void FirstPage() override { preview_->FirstPage(); }
    int CurrentPage() const override { return preview_->CurrentPage(); }
    QWidget* Widget() const override { return preview_.get(); }
    double SheetWidthOnScreen() const override
    {
        return preview_->PagePaintBox()->Width() - preview_->ShadowWidth();
    }
    QPoint SheetCornerOnScreen() const override
    {
        return preview_->PagePaintBox()->mapTo(preview_.get(), QPoint(0, 0));
    }
    QString PrinterSummary() const override
    {
        TPrinter* printer = Printer();
        return QStringLiteral("\"%1\", %2 dpi, sheet %3 x %4 px, drawing from the sheet's corner")
            .arg(printer->Device()->Name())
            .arg(printer->DeviceCaps(LOGPIXELSX))
            .arg(printer->DeviceCaps(PHYSICALWIDTH))
            .arg(printer->DeviceCaps(PHYSICALHEIGHT));
    }
    void Close() override { preview_.reset(); }

private:
    std::unique_ptr<TKsPreview> preview_;
};

}  // namespace

std::unique_ptr<PreviewSide> MakeKsPreviewSide() { return std::make_unique<KsPreviewSide>(); }
