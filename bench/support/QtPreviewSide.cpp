// Qt's: the document painted with QPainter onto the QPrinter that
// QPrintPreviewWidget's paintRequested hands over, at the same places in millimetres
// (converted with the printer's resolution), with the same faces, sizes and pens.
// The printer draws from the paper's corner (full page), as ours does.

#include "BenchDocument.h"
#include "PreviewSide.h"

#include "graphics/Screen.h"

#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <map>

namespace {

using namespace BenchDocument;

QColor ToColor(Rgb c) { return QColor(c.R, c.G, c.B); }

// Sets the painter's state as a careful Qt user would: only what changes.
class PainterAdapter {
public:
    PainterAdapter(QPainter& painter, const QPrinter& printer)
        : painter_(painter), ppi_(printer.resolution()), pixelsPerMm_(printer.resolution() / 25.4)
    {
    }

    void DrawPage(const std::vector<Primitive>& page)
    {
        for (const Primitive& p : page) Draw(p);
    }

private:
    QPointF At(double xMm, double yMm) const { return QPointF(xMm * pixelsPerMm_, yMm * pixelsPerMm_); }
    QRectF Box(const Primitive& p) const { return QRectF(At(p.X1, p.Y1), At(p.X2, p.Y2)).normalized(); }

    void Draw(const Primitive& p)
    {
        switch (p.Shape) {
        case Kind::Text: {
            // Text in the font's colour with no background; (X1, Y1) is the top of
            // the text cell, QPainter's point the baseline.
            const Font& font = Apply(*p.Font);
            Apply(p.Pen, p.Font);
            painter_.drawText(At(p.X1, p.Y1) + QPointF(0, font.Ascent), p.Text);
            break;
        }
        case Kind::Rectangle:
            Apply(p.Pen, nullptr);
            Apply(*p.Brush);
            painter_.drawRect(Box(p));
            break;
        case Kind::Ellipse:
            Apply(p.Pen, nullptr);
            Apply(*p.Brush);
            painter_.drawEllipse(Box(p));
            break;
        case Kind::Line:
            Apply(p.Pen, nullptr);
            painter_.drawLine(At(p.X1, p.Y1), At(p.X2, p.Y2));
            break;
        case Kind::Table: DrawTable(p); break;
        }
    }

    // The same calls as ours makes for a table: a rectangle and its rules.
    void DrawTable(const Primitive& p)
    {
        marks_.clear();
        TableMarks(p, marks_);
        for (const Primitive& mark : marks_) Draw(mark);
    }

    struct Font {
        QFont Face;
        double Ascent = 0;
    };

    const Font& Apply(const FontStyle& style)
    {
        auto it = fonts_.find(&style);
        if (it == fonts_.end()) {
            Font f;
            f.Face = QFont(QString::fromLatin1(style.Face));
            f.Face.setPixelSize(FontPixels(style, ppi_));
            f.Ascent = QFontMetricsF(f.Face).ascent();
            it = fonts_.emplace(&style, f).first;
        }
        if (font_ != &style) {
            font_ = &style;
            painter_.setFont(it->second.Face);
        }
        return it->second;
    }

    // A shape's pen, or for text a pen in the font's colour.
    void Apply(const PenStyle* pen, const FontStyle* textFont)
    {
        if (pen == pen_ && textFont == textPen_) return;
        pen_ = pen;
        textPen_ = textFont;
        const Rgb color = textFont ? textFont->Color : pen->Color;
        painter_.setPen(QPen(ToColor(color), PenPixels(*pen, ppi_)));
    }

    void Apply(const BrushStyle& brush)
    {
        if (&brush == brush_) return;
        brush_ = &brush;
        painter_.setBrush(brush.Solid ? QBrush(ToColor(brush.Color)) : QBrush(Qt::NoBrush));
    }

    QPainter& painter_;
    const int ppi_;
    const double pixelsPerMm_;
    std::map<const FontStyle*, Font> fonts_;
    const FontStyle* font_ = nullptr;
    const PenStyle* pen_ = nullptr;
    const FontStyle* textPen_ = nullptr;
    const BrushStyle* brush_ = nullptr;
    std::vector<Primitive> marks_;
};

void PaintDocument(QPrinter* printer, int pages)
{
    QPainter painter(printer);
    PainterAdapter adapter(painter, *printer);
    std::vector<Primitive> page;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) printer->newPage();
        DescribePage(p, page);
        adapter.DrawPage(page);
    }
}

// A4 at 600 dpi into a PDF file, drawing from the paper's corner.
void SetUpPdfPrinter(QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

class QtPreviewSide : public PreviewSide {
public:
    QtPreviewSide() { SetUpPdfPrinter(printer_); }

    const char* Name() const override { return "Qt's"; }

    void Build(int pages, int zoomPercent) override
    {
        widget_ = std::make_unique<QPrintPreviewWidget>(&printer_);
        widget_->setWindowTitle(QStringLiteral("QPrintPreviewWidget"));
        QObject::connect(widget_.get(), &QPrintPreviewWidget::paintRequested,
                         [pages](QPrinter* printer) { PaintDocument(printer, pages); });
        widget_->resize(kWidth, kHeight);
        SetZoom(zoomPercent);
        widget_->show();  // the first show renders every page (updatePreview)
        widget_->setCurrentPage(1);
    }

    void NextPage() override
    {
        widget_->setCurrentPage(widget_->currentPage() + 1);
        widget_->update();
    }
    void PrintToFile(const QString& file) override
    {
        printer_.setOutputFileName(file);
        widget_->print();
    }

    // Qt scales its page (in printer pixels) by the factor times the widget's dpi over
    // the printer's; ours by the percentage times the screen's over the printer's.
    // After the zoom the view shows the current page's top-left corner, 10 pixels in,
    // where Qt's own page change puts it and where ours shows it: both sides show the
    // same region of the page at every zoom.
    void SetZoom(int percent) override
    {
        widget_->setZoomFactor(percent / 100.0 * KsPlatform::Screen->PixelsPerInch() / widget_->logicalDpiY());
        if (QGraphicsView* view = View(); const QGraphicsItem* page = CurrentPageItem()) {
            const QPointF at = view->transform().map(page->pos());
            view->verticalScrollBar()->setValue(int(at.y()) - 10);
            view->horizontalScrollBar()->setValue(int(at.x()) - 10);
        }
    }

    void FirstPage() override { widget_->setCurrentPage(1); }
    int CurrentPage() const override { return widget_->currentPage(); }
    QWidget* Widget() const override { return widget_.get(); }
    QPoint SheetCornerOnScreen() const override
    {
        QGraphicsView* view = View();
        const QGraphicsItem* page = CurrentPageItem();
        if (!view || !page) return {};
        return view->viewport()->mapTo(widget_.get(), view->mapFromScene(page->pos()));
    }
    double SheetWidthOnScreen() const override
    {
        const auto* view = View();
        const double paper = printer_.pageLayout().fullRectPixels(printer_.resolution()).width();
        return view ? view->transform().m11() * paper : 0;
    }
    QString PrinterSummary() const override
    {
        const QRect paper = printer_.pageLayout().fullRectPixels(printer_.resolution());
        return QStringLiteral("QPrinter %1, %2 dpi, %3, sheet %4 x %5 px, %6")
            .arg(printer_.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : QStringLiteral("native"))
            .arg(printer_.resolution())
            .arg(printer_.pageLayout().pageSize().name())
            .arg(paper.width())
            .arg(paper.height())
            .arg(printer_.fullPage() ? QStringLiteral("full page: drawing from the sheet's corner")
                                     : QStringLiteral("drawing from the printable area"));
    }
    void Close() override { widget_.reset(); }

private:
    QGraphicsView* View() const { return widget_ ? widget_->findChild<QGraphicsView*>() : nullptr; }
    // The pages are the scene's top-level items, one under the other.
    const QGraphicsItem* CurrentPageItem() const
    {
        QGraphicsView* view = View();
        if (!view || !view->scene()) return nullptr;
        std::vector<const QGraphicsItem*> pages;
        for (const QGraphicsItem* item : view->scene()->items())
            if (!item->parentItem()) pages.push_back(item);
        std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
            return a->pos().y() < b->pos().y() || (a->pos().y() == b->pos().y() && a->pos().x() < b->pos().x());
        });
        const int at = widget_->currentPage() - 1;
        return at >= 0 && at < int(pages.size()) ? pages[size_t(at)] : nullptr;
    }

    QPrinter printer_{QPrinter::HighResolution};
    std::unique_ptr<QPrintPreviewWidget> widget_;
};

}  // namespace

struct StraightPrinter::Impl {
    QPrinter printer{QPrinter::HighResolution};
};

StraightPrinter::StraightPrinter() : d_(std::make_unique<Impl>()) { SetUpPdfPrinter(d_->printer); }

StraightPrinter::~StraightPrinter() = default;

void StraightPrinter::Print(const QString& file, int pages)
{
    d_->printer.setOutputFileName(file);
    PaintDocument(&d_->printer, pages);
}

std::unique_ptr<PreviewSide> MakeQtPreviewSide() { return std::make_unique<QtPreviewSide>(); }
