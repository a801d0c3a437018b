// A table from a model flowed into pages by the report writer, beside the same table
// laid out by QTextDocument and printed to a PDF QPrinter, under Google Benchmark.
//
//   build/report_flow [--benchmark_filter=REGEX]
//
//   WriterTable/N     N rows x 4 columns from a QStandardItemModel flowed by
//                     TKsReportWriter on a fresh preview (header repeated, zebra rows,
//                     running sums), the built-in PDF printer, A4 at 600 dpi; the rows
//                     per second, the time per 1,000 rows, the pages and the recorded
//                     commands per row are reported
//   WriterExport/N    the same, then ExportPdf of every page
//   QTextDocument/N   the same rows as an HTML table in a QTextDocument (header row
//                     repeated by Qt), printed with QTextDocument::print to a PDF
//                     QPrinter at 600 dpi (layout and printing: Qt does not separate them)
// Time per row that stays flat from 1,000 to 10,000 rows is the linear flow.
//
// Measured on the development machine (15 cores, offscreen, default build): the writer
// flows 1,000 rows in 20 ms at 1,000 and at 10,000 rows (29 and 286 pages, 13.7
// recorded commands a row), 87 to 89 ms per 1,000 rows with the PDF export;
// QTextDocument::print takes 590 ms per 1,000 rows at 1,000 rows and 720 ms at 10,000.

#include "controls/Forms.h"
#include "KsPreview.h"
#include "KsReportWriter.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace KsPlatform;

std::unique_ptr<QStandardItemModel> MakeModel(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    model->setHorizontalHeaderLabels({"No", "Item", "Station", "Amount"});
    for (int r = 0; r < rows; ++r) {
        model->setData(model->index(r, 0), r + 1);
        model->setData(model->index(r, 1), QStringLiteral("item number %1").arg(r + 1));
        model->setData(model->index(r, 2), QStringLiteral("station %1").arg(r % 17));
        model->setData(model->index(r, 3), QStringLiteral("%1.%2").arg(r % 997).arg(r % 100, 2, 10, QChar(u'0')));
    }
    return model;
}

TKsTableFormat Format()
{
    TKsTableFormat format;
    format.Columns = {{TKsColumnWidth::Fixed, 18}, {}, {}, {TKsColumnWidth::Fixed, 30, true}};
    format.Zebra = true;
    format.RunningSums = true;
    return format;
}

void Flow(TKsPreview& preview, const QStandardItemModel& model)
{
    preview.Header()->SetText(QStringLiteral("Rows"));
    preview.Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    TKsReportWriter writer(&preview);
    writer.Table(&model, Format());
    writer.Finish();
}

void Report(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * rows);
    state.counters["per_1000_rows"] = benchmark::Counter(double(state.iterations()) * rows / 1000.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WriterTable(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const auto model = MakeModel(rows);
    int pages = 0;
    size_t commands = 0;
    for (auto _ : state) {
        TKsPreview preview;
        Flow(preview, *model);
        pages = preview.PageCount();
        commands = preview.Commands().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // What the pages hold: the recorded commands, a few a cell.
    state.counters["commands_per_row"] = double(commands) / rows;
    Report(state, rows);
}
BENCHMARK(BM_WriterTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriterExport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const auto model = MakeModel(rows);
    QTemporaryDir dir;
    for (auto _ : state) {
        TKsPreview preview;
        Flow(preview, *model);
        preview.ExportPdf(dir.filePath(QStringLiteral("rows.pdf")));
    }
    Report(state, rows);
}
BENCHMARK(BM_WriterExport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QTextDocument(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const auto model = MakeModel(rows);
    QString html = QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'><thead><tr>");
    for (int c = 0; c < 4; ++c) html += QStringLiteral("<th>%1</th>").arg(model->headerData(c, Qt::Horizontal).toString());
    html += QStringLiteral("</tr></thead>");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr%1>").arg(r % 2 ? QStringLiteral(" bgcolor='#f2f2f2'") : QString());
        for (int c = 0; c < 4; ++c) html += QStringLiteral("<td>%1</td>").arg(model->index(r, c).data().toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("rows.pdf")));
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(&printer);
    }
    Report(state, rows);
}
BENCHMARK(BM_QTextDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return Measure::RunBenchmarks(argc, argv);
}
