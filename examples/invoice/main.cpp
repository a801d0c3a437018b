// A multi-page invoice: a letterhead band and a page-numbered footer on every page, a
// ruled table of items carried over from page to page, and the totals at the end.
//
//   invoice                 the invoice in the preview window (print, export from there)
//   invoice --pdf FILE      exports it to FILE and exits
//   invoice --print         prints it on the application's printer and exits
#include "KsPreview.h"
#include "KsPreviewDialog.h"

#include "controls/Forms.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

using namespace KsPlatform;

namespace {

struct Item {
    QString description;
    int quantity;
    int64_t unitCents;
};

QString Money(int64_t cents) { return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')); }

// Columns in millimetres: number, description, quantity, unit price, amount.
const double kColumns[] = {20, 32, 120, 140, 165, 190};
constexpr double kRow = 7;
constexpr double kTop = 55;      // first row of a page's table
constexpr double kBottom = 255;  // no row below this

void Cell(TKsPreview& p, int column, double y, const QString& text, TAlignment alignment)
{
    p.TextBox(kColumns[column] + 1.5, y + 1.2, kColumns[column + 1] - 1.5, y + kRow, text, alignment, ksMillimeters,
              false);
}

void HeadingRow(TKsPreview& p, double y)
{
    p.CanvasBrush()->SetColor(clSilver);
    p.Rectangle(kColumns[0], y, kColumns[5], y + kRow, ksMillimeters, false);
    p.CanvasFont()->SetStyle(TFontStyles{fsBold});
    const char* titles[] = {"No.", "Description", "Qty", "Unit price", "Amount"};
    for (int c = 0; c < 5; ++c) Cell(p, c, y, QString::fromLatin1(titles[c]), c < 2 ? taLeftJustify : taRightJustify);
    p.CanvasFont()->SetStyle(TFontStyles{});
    p.CanvasBrush()->SetStyle(bsClear);
}

void DrawInvoice(TKsPreview& p, const std::vector<Item>& items)
{
    p.Header()->SetText(QStringLiteral("Kestrel Supplies Ltd · 14 Harbour Road · Invoice 2026-0412"));
    p.Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES} · printed {DATE}"));
    p.CanvasFont()->SetName(QStringLiteral("Arial"));
    p.CanvasFont()->SetSize(20);
    p.TextOut(20, 25, QStringLiteral("Invoice"), ksMillimeters, false);
    p.CanvasFont()->SetSize(10);
    p.TextOut(20, 37, QStringLiteral("To: Northwind Bakery, 3 Mill Lane"), ksMillimeters, false);
    p.TextOut(140, 37, QStringLiteral("Due: 31 January 2027"), ksMillimeters, false);

    double y = kTop;
    HeadingRow(p, y);
    y += kRow;
    int64_t total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (y + kRow > kBottom) {  // carried over: a new page with the heading again
            p.TextBox(kColumns[3], y + 1, kColumns[5], y + kRow, QStringLiteral("carried over: %1").arg(Money(total)),
                      taRightJustify, ksMillimeters, false);
            p.NewPage();
            y = 30;
            HeadingRow(p, y);
            y += kRow;
        }
        const Item& item = items[i];
        const int64_t amount = item.quantity * item.unitCents;
        total += amount;
        p.Table(kColumns[0], y, kColumns[5], y + kRow, 1, 1, ksMillimeters, false);
        for (int c = 1; c < 5; ++c) p.Line(kColumns[c], y, kColumns[c], y + kRow, ksMillimeters, false);
        Cell(p, 0, y, QString::number(i + 1), taLeftJustify);
        Cell(p, 1, y, item.description, taLeftJustify);
        Cell(p, 2, y, QString::number(item.quantity), taRightJustify);
        Cell(p, 3, y, Money(item.unitCents), taRightJustify);
        Cell(p, 4, y, Money(amount), taRightJustify);
        y += kRow;
    }
    // Totals, on a page of their own when the last one is full.
    if (y + 4 * kRow > kBottom) {
        p.NewPage();
        y = 30;
    }
    const int64_t tax = (total * 20 + 50) / 100;  // 20 %, rounded to the cent
    const QString rows[][2] = {{QStringLiteral("Subtotal"), Money(total)},
                               {QStringLiteral("VAT 20 %"), Money(tax)},
                               {QStringLiteral("Total due"), Money(total + tax)}};
    y += kRow / 2;
    for (int r = 0; r < 3; ++r) {
        if (r == 2) p.CanvasFont()->SetStyle(TFontStyles{fsBold});
        p.TextBox(kColumns[2], y, kColumns[4] - 1.5, y + kRow, rows[r][0], taRightJustify, ksMillimeters, false);
        p.TextBox(kColumns[4], y, kColumns[5] - 1.5, y + kRow, rows[r][1], taRightJustify, ksMillimeters, false);
        y += kRow;
    }
    p.Line(kColumns[2], y - kRow, kColumns[5], y - kRow, ksMillimeters, false);
    p.CanvasFont()->SetStyle(TFontStyles{});
    p.FirstPage();
}

std::vector<Item> SampleItems()
{
    const char* goods[] = {"Rye flour, 25 kg sack", "Baking paper, roll", "Proofing basket", "Dough scraper",
                           "Oven thermometer", "Linen couche, 1 m", "Sea salt, 5 kg", "Fresh yeast, 1 kg"};
    std::vector<Item> items;
    for (int i = 0; i < 64; ++i)
        items.push_back({QString::fromUtf8(goods[i % 8]), 1 + (i * 7) % 12, 150 + (i * 389) % 4200});
    return items;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == QStringLiteral("--pdf")) {
            TKsPreview preview;
            preview.SetTitle(QStringLiteral("Invoice 2026-0412"));
            DrawInvoice(preview, SampleItems());
            preview.ExportPdf(args[2]);
            std::printf("%d pages written to %s\n", preview.PageCount(), qPrintable(args[2]));
            return 0;
        }
        if (args.size() == 2 && args[1] == QStringLiteral("--print")) {
            TKsPreview preview;
            preview.SetPrintProgressBox(false);
            DrawInvoice(preview, SampleItems());
            preview.Print();
            std::printf("%d pages printed on %s\n", preview.PageCount(), qPrintable(Printer()->Printers().value(Printer()->PrinterIndex())));
            return 0;
        }
        TKsPreviewDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Invoice 2026-0412"));
        dialog.Preview()->SetTitle(QStringLiteral("Invoice 2026-0412"));  // the PDF's name and title
        DrawInvoice(*dialog.Preview(), SampleItems());
        dialog.exec();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "invoice: %s\n", e.what());
        return 1;
    }
}
