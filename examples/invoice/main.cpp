// A multi-page invoice flowed by the report writer: a letterhead band and a
// page-numbered footer on every page, a table of items that repeats its header and
// carries its sum over from page to page, and the totals at the end.
//
//   invoice                 the invoice in the preview window (print, export from there)
//   invoice --pdf FILE      exports it to FILE and exits
//   invoice --print         prints it on the application's printer and exits
#include "KsPreview.h"
#include "KsPreviewDialog.h"
#include "KsReportWriter.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStringList>

#include <cstdio>

using namespace KsPlatform;

namespace {

QString Money(int64_t cents) { return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')); }

// The items: number, description, quantity, unit price, amount; returns the subtotal.
int64_t FillItems(QStandardItemModel& model)
{
    const char* goods[] = {"Rye flour, 25 kg sack", "Baking paper, roll", "Proofing basket", "Dough scraper",
                           "Oven thermometer", "Linen couche, 1 m", "Sea salt, 5 kg", "Fresh yeast, 1 kg"};
    model.setHorizontalHeaderLabels({"No.", "Description", "Qty", "Unit price", "Amount"});
    for (int c = 2; c < 5; ++c) model.setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight), Qt::TextAlignmentRole);
    int64_t total = 0;
    for (int i = 0; i < 64; ++i) {
        const int quantity = 1 + (i * 7) % 12;
        const int64_t unit = 150 + (i * 389) % 4200;
        total += quantity * unit;
        QList<QStandardItem*> row{new QStandardItem(QString::number(i + 1)), new QStandardItem(goods[i % 8]),
                                  new QStandardItem(QString::number(quantity)), new QStandardItem(Money(unit)),
                                  new QStandardItem(Money(quantity * unit))};
        for (int c = 2; c < 5; ++c) row[c]->setTextAlignment(Qt::AlignRight);
        model.appendRow(row);
    }
    return total;
}

void DrawInvoice(TKsPreview& p)
{
    p.Header()->SetText(QStringLiteral("Kestrel Supplies Ltd · 14 Harbour Road · Invoice 2026-0412"));
    p.Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES} · printed {DATE}"));
    p.CanvasFont()->SetName(QStringLiteral("Arial"));
    TKsReportWriter report(&p);
    report.SetMargins(20, 22, 20, 42);

    p.CanvasFont()->SetSize(20);
    report.Paragraph(QStringLiteral("Invoice"), {.SpaceAfter = 3});
    p.CanvasFont()->SetSize(10);
    report.Block(8, [](TKsPreview* preview, double top) {  // two addresses side by side
        preview->TextOut(20, top, QStringLiteral("To: Northwind Bakery, 3 Mill Lane"), ksMillimeters, false);
        preview->TextOut(140, top, QStringLiteral("Due: 31 January 2027"), ksMillimeters, false);
    });

    QStandardItemModel items;
    const int64_t total = FillItems(items);
    TKsTableFormat table;
    table.Columns = {{TKsColumnWidth::Fixed, 12}, {}, {TKsColumnWidth::Fixed, 20},
                     {TKsColumnWidth::Fixed, 25}, {TKsColumnWidth::Fixed, 25, true}};
    table.RunningSums = true;
    table.TotalText = QStringLiteral("Subtotal");
    table.Padding = 1.5;
    report.Table(&items, table);

    const int64_t tax = (total * 20 + 50) / 100;  // 20 %, rounded to the cent
    report.BeginKeepTogether();
    report.Space(4);
    report.Paragraph(QStringLiteral("VAT 20 %: ") + Money(tax), {.Alignment = taRightJustify});
    p.CanvasFont()->SetStyle(TFontStyles{fsBold});
    report.Paragraph(QStringLiteral("Total due: ") + Money(total + tax), {.Alignment = taRightJustify});
    report.EndKeepTogether();
    p.CanvasFont()->SetStyle(TFontStyles{});
    report.Finish();
    p.FirstPage();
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
            DrawInvoice(preview);
            preview.ExportPdf(args[2]);
            std::printf("%d pages written to %s\n", preview.PageCount(), qPrintable(args[2]));
            return 0;
        }
        if (args.size() == 2 && args[1] == QStringLiteral("--print")) {
            TKsPreview preview;
            preview.SetPrintProgressBox(false);
            DrawInvoice(preview);
            preview.Print();
            std::printf("%d pages printed on %s\n", preview.PageCount(), qPrintable(Printer()->Printers().value(Printer()->PrinterIndex())));
            return 0;
        }
        TKsPreviewDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Invoice 2026-0412"));
        dialog.Preview()->SetTitle(QStringLiteral("Invoice 2026-0412"));  // the PDF's name and title
        DrawInvoice(*dialog.Preview());
        dialog.exec();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "invoice: %s\n", e.what());
        return 1;
    }
}
