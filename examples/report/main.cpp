// A report that flows by itself: rich-text sections (HTML and Markdown) around a
// 500-row table from a model, with the header row on every page, zebra rows, colours
// from the model, and running sums carried over; a turn of the page (the dialog's
// portrait and landscape tools, --landscape) flows it again.
//
//   report                  the report in the preview window
//   report --pdf FILE       exports it to FILE and exits
//   report --landscape --pdf FILE   the same, flowed again on landscape pages
#include "KsPreview.h"
#include "KsPreviewDialog.h"
#include "KsReportWriter.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStandardItemModel>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

using namespace KsPlatform;

namespace {

// Stations, readings and their cost: 500 rows, every tenth flagged in red.
void FillReadings(QStandardItemModel& model)
{
    const char* stations[] = {"Harbour", "Mill Lane", "North Gate", "Old Quay", "Ridge", "Salt Marsh", "Weir"};
    model.setHorizontalHeaderLabels({"Date", "Station", "Reading", "Remarks", "Cost"});
    for (int c : {2, 4}) model.setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight), Qt::TextAlignmentRole);
    for (int i = 0; i < 500; ++i) {
        const int cents = 120 + (i * 733) % 9000;
        QList<QStandardItem*> row{
            new QStandardItem(QStringLiteral("2026-%1-%2").arg(1 + i / 42, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0'))),
            new QStandardItem(stations[i % 7]),
            new QStandardItem(QString::number(10 + (i * 37) % 90) + QStringLiteral(" m³")),
            new QStandardItem(i % 23 == 0 ? QStringLiteral("Gauge cleaned and recalibrated; the reading after it was "
                                                           "taken twice and the lower kept")
                                          : QString()),
            new QStandardItem(QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0')))};
        row[2]->setTextAlignment(Qt::AlignRight);
        row[4]->setTextAlignment(Qt::AlignRight);
        if (i % 10 == 9) {
            row[2]->setForeground(QBrush(QColor(0xC0, 0, 0)));
            QFont bold;
            bold.setBold(true);
            row[2]->setFont(bold);
        }
        model.appendRow(row);
    }
}

// A drop of water, drawn pixel by pixel: the report's emblem.
QImage Emblem()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 38;
            const bool drop = dx * dx + dy * dy < 22 * 22 || (y < 38 && std::abs(dx) * 38 < (y - 2) * 22);
            image.setPixel(x, y, drop ? qRgb(40, 110 + y, 200) : qRgb(255, 255, 255));
        }
    return image;
}

const char* kIntroduction = R"(
<h2><img src="emblem"> Water readings, 2026</h2>
<p>This report lists every reading the seven stations sent in over the year. Readings
above the <b>alarm level</b> are shown <span style="color:#c00000"><b>in red</b></span>;
<i>remarks</i> note the days a gauge was serviced.</p>
<ul>
  <li>the <b>table</b> repeats its header on every page,</li>
  <li>a row is never split between pages,</li>
  <li>the cost column is carried over from page to page.</li>
</ul>)";

const char* kMethod = R"(
## Method

Each station reads its gauge at **noon**. The reading is sent as it is and checked
the next morning against the two stations either side of it:

1. a reading more than *twice* its neighbours' is read again;
2. a reading that cannot be read again is left out and noted;
3. the cost is the station's share of the month's upkeep.
)";

void DrawReport(TKsPreview& p, QStandardItemModel& readings, TKsReportWriter& report)
{
    p.Header()->SetText(QStringLiteral("Water readings 2026"));
    p.Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    p.CanvasFont()->SetName(QStringLiteral("DejaVu Sans"));
    p.CanvasFont()->SetSize(9);

    report.AddImage(QStringLiteral("emblem"), Emblem());
    report.RichText(QString::fromUtf8(kIntroduction));
    report.Space(2);
    report.RichText(QString::fromUtf8(kMethod), TKsRichTextKind::Markdown);
    report.Space(3);
    p.CanvasFont()->SetStyle(TFontStyles{fsBold});
    report.Heading(QStringLiteral("The readings"), {.SpaceAfter = 2});
    p.CanvasFont()->SetStyle(TFontStyles{});
    TKsTableFormat table;
    table.Columns = {{TKsColumnWidth::FitContent}, {TKsColumnWidth::FitContent}, {TKsColumnWidth::FitContent},
                     {TKsColumnWidth::Proportional, 1}, {TKsColumnWidth::Fixed, 22, true}};
    table.Zebra = true;
    table.RunningSums = true;
    table.HeaderBackground = 0xE0C8B0;  // a light blue-grey (0xBBGGRR)
    report.Table(&readings, table);
    report.Space(4);
    report.RichText(QStringLiteral("<p><i>End of the readings.</i> Questions to the "
                                   "<span style='color:#0050a0'>water office</span>.</p>"));
    report.Finish();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool landscape = args.removeAll(QStringLiteral("--landscape")) > 0;
    QStandardItemModel readings;
    FillReadings(readings);
    try {
        if (args.size() == 3 && args[1] == QStringLiteral("--pdf")) {
            TKsPreview preview;
            TKsReportWriter report(&preview);
            DrawReport(preview, readings, report);
            if (landscape) {
                preview.SetOrientation(ksLandscape);
                report.Relayout();
            }
            preview.ExportPdf(args[2]);
            std::printf("%d pages written to %s\n", preview.PageCount(), qPrintable(args[2]));
            return 0;
        }
        TKsPreviewDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Water readings 2026"));
        TKsReportWriter report(dialog.Preview());
        DrawReport(*dialog.Preview(), readings, report);
        report.SetRelayoutOnTurn(true);  // the dialog's portrait and landscape tools flow it again
        dialog.exec();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report: %s\n", e.what());
        return 1;
    }
}
