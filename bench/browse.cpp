// Browse: a long document opened with and without the thumbnail strip, and a word
// found on its last page, at several lengths. Prints the medians and how each grows
// per 1,000 pages (the least-squares slope); it asserts nothing and is not part of the
// test suite.
//
//   build/browse [pages,...] [--repeat 7] [--qt-repeat N] [--qt-max-pages N]
//                (default 1000,2500,5000,10000; Qt's dialog as often as ours, at every length)
//
// Each page has a heading, two lines of body text, a word-wrapped text box and a
// rule, drawn in millimetres on the built-in PDF printer (A4 at 600 dpi) with the
// bands on ("Page {PAGE} of {NUMPAGES}" in the header); only the last page holds the
// word "zebra". The document is built once per length, before any timing.
//
// Steps, each timed from its start until the event queue is idle:
//   open         a window with the built preview at 700 x 900 shown, painted and
//                grabbed;
//   open+strip   the same window with a TKsThumbnailStrip beside the preview, painted,
//                and the thumbnails in view drawn (they follow the first paint);
//   find         TKsPreview::Find("zebra") from page 1: every page is looked at, only the
//                last one drawn;
//   dialog       a new TKsPreviewDialog at 900 x 900 made and the document drawn on its
//                preview ("build"), then shown, painted and grabbed ("open"), with its thumbnail
//                strip (the default) and with the strip's tool turned off before showing;
//   Qt dialog    a new QPrintPreviewDialog at 900 x 900 on an A4 600 dpi PDF printer in
//                its all-pages view, shown, painted and grabbed: its paintRequested handler
//                draws the same marks with QPainter during the show, so its time holds
//                both the drawing and the opening (compare it with ours build + open).
// Within a repeat the two dialogs' order alternates.

#include "Measure.h"

#include "controls/Forms.h"
#include "KsPreview.h"
#include "KsThumbnailStrip.h"
#include "KsPreviewDialog.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

void Build(TKsPreview& preview, int pages)
{
    preview.Header()->SetText("Page {PAGE} of {NUMPAGES}");
    preview.Footer()->SetText("Quarterly report");
    for (int i = 1; i <= pages; ++i) {
        if (i > 1) preview.NewPage();
        preview.CanvasFont()->SetSize(18);
        preview.TextOut(20, 30, QStringLiteral("Section %1").arg(i), ksMillimeters, false);
        preview.CanvasFont()->SetSize(11);
        preview.TextOut(20, 45, "Revenue grew in every region but one; costs held.", ksMillimeters, false);
        preview.TextOut(20, 52, "The figures below are provisional until audited.", ksMillimeters, false);
        preview.TextBox(20, 60, 120, 120,
                        i == pages ? QStringLiteral("The last page names the zebra once, deep in a wrapped box of text.")
                                   : QStringLiteral("A wrapped box of text that says nothing in particular, at length."),
                        taLeftJustify, ksMillimeters, false);
        preview.Line(20, 130, 190, 130, ksMillimeters, i == pages);
    }
    preview.SetCurrentPage(1);
}

// Qt's side of the same page: the heading, the two lines, the wrapped box and the rule
// at the same millimetres, in the face the preview resolves Times New Roman to, and the
// two bands (header text and its rule under the top margin, footer text above the bottom
// one; the margins taken as 10 mm, near enough for timing).
class QtPagePainter {
public:
    explicit QtPagePainter(QPrinter& printer) : painter_(&printer), mm_(printer.resolution() / 25.4)
    {
        const auto face = [&](int points) {
            QFont f(QStringLiteral("Liberation Serif"));
            f.setPixelSize(qRound(points * printer.resolution() / 72.0));
            return f;
        };
        heading_ = face(18);
        body_ = face(11);
        band_ = face(10);
        painter_.setPen(QPen(Qt::black, qRound(0.1 * mm_)));
        painter_.setBrush(Qt::NoBrush);
    }

    void Page(int page, int pages)
    {
        const double width = 210 * mm_, height = 297 * mm_, margin = 10 * mm_;
        painter_.setFont(band_);
        const double cell = QFontMetricsF(band_).height();
        painter_.drawText(QRectF(margin, margin, width - 2 * margin, cell), Qt::AlignHCenter | Qt::AlignTop,
                          QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        painter_.drawLine(QPointF(margin, margin + cell), QPointF(width - margin, margin + cell));
        painter_.drawText(QRectF(margin, height - margin - cell, width - 2 * margin, cell),
                          Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Quarterly report"));
        painter_.drawLine(QPointF(margin, height - margin - cell), QPointF(width - margin, height - margin - cell));

        painter_.setFont(heading_);
        painter_.drawText(At(20, 30) + QPointF(0, QFontMetricsF(heading_).ascent()), QStringLiteral("Section %1").arg(page));
        painter_.setFont(body_);
        const double ascent = QFontMetricsF(body_).ascent();
        painter_.drawText(At(20, 45) + QPointF(0, ascent), QStringLiteral("Revenue grew in every region but one; costs held."));
        painter_.drawText(At(20, 52) + QPointF(0, ascent), QStringLiteral("The figures below are provisional until audited."));
        painter_.drawText(QRectF(At(20, 60), At(120, 120)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          page == pages ? QStringLiteral("The last page names the zebra once, deep in a wrapped box of text.")
                                        : QStringLiteral("A wrapped box of text that says nothing in particular, at length."));
        painter_.drawLine(At(20, 130), At(190, 130));
    }

private:
    QPointF At(double xMm, double yMm) const { return QPointF(xMm * mm_, yMm * mm_); }

    QPainter painter_;
    const double mm_;
    QFont heading_, body_, band_;
};

void PaintForQt(QPrinter* printer, int pages)
{
    QtPagePainter page(*printer);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) printer->newPage();
        page.Page(p, pages);
    }
}

constexpr int kDialogWidth = 900;
constexpr int kDialogHeight = 900;

struct DialogTimes {
    double build = 0, open = 0;
};

// A new TKsPreviewDialog: the document drawn on its preview, then the dialog shown,
// painted and grabbed; the two parts timed apart. Closed and idle before returning.
DialogTimes OpenOurDialog(int pages, bool withStrip)
{
    DialogTimes t;
    const double start = Measure::Now();
    auto dialog = std::make_unique<TKsPreviewDialog>();
    dialog->SetSettingsSaved(false);
    dialog->Action("thumbnails")->setChecked(withStrip);
    dialog->resize(kDialogWidth, kDialogHeight);
    Build(*dialog->Preview(), pages);
    const double built = Measure::Now();
    dialog->show();
    Measure::ProcessUntilIdle();
    Measure::Grab(dialog.get());
    const double end = Measure::Now();
    t.build = built - start;
    t.open = end - built;
    dialog->hide();
    dialog.reset();
    Measure::ProcessUntilIdle();
    return t;
}

// A new QPrintPreviewDialog in its all-pages view, shown (which draws the document
// through paintRequested), painted and grabbed; the whole of it timed.
double OpenQtDialog(QPrinter& printer, int pages)
{
    const double start = Measure::Now();
    auto dialog = std::make_unique<QPrintPreviewDialog>(&printer);
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested,
                     [pages](QPrinter* p) { PaintForQt(p, pages); });
    dialog->resize(kDialogWidth, kDialogHeight);
    dialog->show();
    // After the show, as the dialog's own tool would: before it the widget has no pages
    // to fit, and the all-pages view keeps the identity transform.
    if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) widget->setViewMode(QPrintPreviewWidget::AllPagesView);
    Measure::ProcessUntilIdle();
    Measure::Grab(dialog.get());
    const double end = Measure::Now();
    dialog->hide();
    dialog.reset();
    Measure::ProcessUntilIdle();
    return end - start;
}

struct Window {
    std::unique_ptr<QWidget> widget;
    TKsThumbnailStrip* strip = nullptr;
};

// Shows the preview in a new window, with or without the strip, and waits until idle.
Window Open(TKsPreview& preview, bool withStrip)
{
    Window w;
    w.widget = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(w.widget.get());
    if (withStrip) {
        w.strip = new TKsThumbnailStrip(&preview, w.widget.get());
        layout->addWidget(w.strip);
    }
    preview.setParent(w.widget.get());
    layout->addWidget(&preview, 1);
    w.widget->resize(700, 900);
    w.widget->show();
    Measure::ProcessUntilIdle();
    // The window as a screenshot would take it, so the painting is surely done.
    Measure::Grab(w.widget.get());
    return w;
}

void Close(TKsPreview& preview, Window& w)
{
    preview.hide();
    preview.setParent(nullptr);
    w.widget.reset();
    Measure::ProcessUntilIdle();
}

struct Row {
    int pages;
    double open, strip, find;
    uint64_t drawn;
    double dialogBuild, dialogOpen, dialogOpenNoStrip, dialogTotal, qtDialog;  // qtDialog < 0: not run
    int qtRuns;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<int> lengths = {1000, 2500, 5000, 10000};
    int repeat = 7;
    int qtRepeat = -1;  // as many as ours
    int qtMaxPages = 1 << 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--qt-repeat") == 0 && i + 1 < argc) {
            qtRepeat = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--qt-max-pages") == 0 && i + 1 < argc) {
            qtMaxPages = std::max(1, std::atoi(argv[++i]));
        } else {
            lengths.clear();
            std::string list = argv[i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                lengths.push_back(std::max(1, std::atoi(list.substr(at, comma - at).c_str())));
                at = comma + 1;
            }
        }
    }
    Application->Initialize(argc, argv);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    Printer()->SetDevices(std::move(devices), 0);
    if (qtRepeat < 0) qtRepeat = repeat;

    // Qt's printer: A4 at 600 dpi into PDF, drawing from the paper's corner, as ours.
    QPrinter qtPrinter(QPrinter::HighResolution);
    qtPrinter.setOutputFormat(QPrinter::PdfFormat);
    qtPrinter.setResolution(600);
    qtPrinter.setPageSize(QPageSize(QPageSize::A4));
    qtPrinter.setPageOrientation(QPageLayout::Portrait);
    qtPrinter.setFullPage(true);
    {
        // Warm-up of both dialogs: their fonts, styles and icons.
        OpenOurDialog(10, true);
        OpenQtDialog(qtPrinter, 10);
    }

    std::vector<Row> rows;
    for (const int pages : lengths) {
        auto preview = std::make_unique<TKsPreview>();
        const double built = Measure::Now();
        Build(*preview, pages);
        std::printf("%6d pages built in %.2f s\n", pages, Measure::Now() - built);
        {
            // Warm-up: fonts, the window system, the first thumbnails.
            Window w = Open(*preview, true);
            Close(*preview, w);
            preview->Find("zebra", {});
        }
        std::vector<double> open, strip, find;
        uint64_t drawn = 0;
        for (int r = 0; r < repeat; ++r) {
            for (const bool withStrip : {false, true}) {
                const double start = Measure::Now();
                Window w = Open(*preview, withStrip);
                (withStrip ? strip : open).push_back(Measure::Now() - start);
                if (w.strip) drawn = w.strip->ThumbnailsDrawn();
                Close(*preview, w);
            }
            const double start = Measure::Now();
            const auto hits = preview->Find("zebra", {});
            find.push_back(Measure::Now() - start);
            if (hits.size() != 1 || hits[0].Page != pages) std::printf("  unexpected hits: %zu\n", hits.size());
        }
        // The dialogs, ours with and without the strip and Qt's, the order alternating.
        std::vector<double> dBuild, dOpen, dOpenNoStrip, dTotal, qt;
        const bool runQt = pages <= qtMaxPages;
        for (int r = 0; r < repeat; ++r) {
            const auto ours = [&] {
                const DialogTimes withStrip = OpenOurDialog(pages, true);
                dBuild.push_back(withStrip.build);
                dOpen.push_back(withStrip.open);
                dTotal.push_back(withStrip.build + withStrip.open);
                dOpenNoStrip.push_back(OpenOurDialog(pages, false).open);
            };
            const auto theirs = [&] {
                if (runQt && r < qtRepeat) qt.push_back(OpenQtDialog(qtPrinter, pages));
            };
            if (r % 2 == 0) ours(), theirs();
            else theirs(), ours();
        }
        rows.push_back({pages, Measure::Summarize(open).Median, Measure::Summarize(strip).Median,
                        Measure::Summarize(find).Median, drawn, Measure::Summarize(dBuild).Median,
                        Measure::Summarize(dOpen).Median, Measure::Summarize(dOpenNoStrip).Median,
                        Measure::Summarize(dTotal).Median, qt.empty() ? -1.0 : Measure::Summarize(qt).Median,
                        int(qt.size())});
    }

    std::printf("\n%8s %12s %14s %12s %10s\n", "pages", "open ms", "open+strip ms", "find ms", "thumbs");
    for (const Row& r : rows)
        std::printf("%8d %12.2f %14.2f %12.2f %10llu\n", r.pages, r.open * 1e3, r.strip * 1e3, r.find * 1e3,
                    static_cast<unsigned long long>(r.drawn));
    std::printf("\n%8s %14s %14s %18s %18s %16s %6s\n", "pages", "dialog build", "dialog open",
                "open, no strip", "build + open", "Qt's dialog", "(Qt n)");
    for (const Row& r : rows) {
        std::printf("%8d %14.2f %14.2f %18.2f %18.2f ", r.pages, r.dialogBuild * 1e3, r.dialogOpen * 1e3,
                    r.dialogOpenNoStrip * 1e3, r.dialogTotal * 1e3);
        if (r.qtDialog < 0) std::printf("%16s %6s\n", "-", "-");
        else std::printf("%16.2f %6d\n", r.qtDialog * 1e3, r.qtRuns);
    }
    // The least-squares line through the medians of the rows that have the field: one
    // slow length moves it less than it moves the difference of the two ends.
    const auto slope = [&](double Row::*field) {
        double n = 0, mx = 0, my = 0;
        for (const Row& r : rows)
            if (r.*field >= 0) n += 1, mx += r.pages, my += r.*field;
        if (n < 2) return 0.0;
        mx /= n;
        my /= n;
        double sxy = 0, sxx = 0;
        for (const Row& r : rows)
            if (r.*field >= 0) sxy += (r.pages - mx) * (r.*field - my), sxx += (r.pages - mx) * (r.pages - mx);
        return sxx > 0 ? sxy / sxx * 1000 * 1e3 : 0.0;
    };
    if (rows.size() >= 2) {
        std::printf("\ngrowth per 1,000 pages (least squares, %d to %d): open %+.3f ms, open+strip %+.3f ms, "
                    "find %+.3f ms\n",
                    rows.front().pages, rows.back().pages, slope(&Row::open), slope(&Row::strip), slope(&Row::find));
        std::printf("dialogs: build %+.3f ms, open with the strip %+.3f ms, without %+.3f ms, build + open %+.3f ms, "
                    "Qt's dialog %+.3f ms\n",
                    slope(&Row::dialogBuild), slope(&Row::dialogOpen), slope(&Row::dialogOpenNoStrip),
                    slope(&Row::dialogTotal), slope(&Row::qtDialog));
    }
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return 0;
}
