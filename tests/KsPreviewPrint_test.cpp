// The print job against the recording printer: page order, placements, sheets, events,
// progress, cancel by a real click, failures, re-entry and the progress forms' lives.
#include "KsPreview.h"
#include "KsProgress.h"

#include "base/SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

// Readable failure messages for strings and string lists.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A sheet whose four borders all differ: left 60, top 100, right 140, bottom 180.
// Landscape turns it: left 180, top 60, right 100, bottom 140.
TRecordingPrinterCaps UnequalBorders()
{
    TRecordingPrinterCaps caps;
    caps.PhysicalWidth = 4960;
    caps.PhysicalHeight = 7016;
    caps.OffsetX = 60;
    caps.OffsetY = 100;
    caps.PrintableWidth = 4960 - 60 - 140;   // 4760
    caps.PrintableHeight = 7016 - 100 - 180; // 6736
    return caps;
}

// Page p carries a 37-pixel square at x = 100 p, so a placed page tells its number.
TRect MarkOf(int page) { return Rect(100 * page, 500, 100 * page + 37, 537); }

int PageOfPicture(const TMetafile& page)
{
    for (const TMetaRecord* r : RecordsOf(page, TMetaRecordKind::Rectangle))
        if (r->Box.Width() == 37 && r->Box.Height() == 37) return r->Box.Left / 100;
    return 0;  // no mark: the picture lost its content
}

struct Placement {
    int page;
    TRect box;
    int32_t pictureWidth;
    int32_t pictureHeight;
    QString headerText;  // the expanded header the printed picture shows
};

std::vector<Placement> PlacementsOn(const TMetafile& sheet)
{
    std::vector<Placement> placed;
    for (const TMetaRecord* r : RecordsOf(sheet, TMetaRecordKind::Metafile)) {
        Placement p{PageOfPicture(*r->Nested), r->Box, r->Nested->Width(), r->Nested->Height(), {}};
        for (const TMetaRecord* t : RecordsOf(*r->Nested, TMetaRecordKind::Text))
            if (t->Text.startsWith(QStringLiteral("Page "))) p.headerText = t->Text;
        placed.push_back(p);
    }
    return placed;
}

// The page numbers on each sheet of the last job, in placement order.
std::vector<std::vector<int>> SheetPages(const TRecordingPrinterDevice& device)
{
    std::vector<std::vector<int>> sheets;
    for (const TMetafile& sheet : device.Sheets()) {
        std::vector<int> pages;
        for (const Placement& p : PlacementsOn(sheet)) pages.push_back(p.page);
        sheets.push_back(pages);
    }
    return sheets;
}

std::vector<int> AllPages(const TRecordingPrinterDevice& device)
{
    std::vector<int> pages;
    for (const auto& sheet : SheetPages(device)) pages.insert(pages.end(), sheet.begin(), sheet.end());
    return pages;
}

class PrintJob : public ::testing::Test {
protected:
    explicit PrintJob(TRecordingPrinterCaps caps = UnequalBorders()) : scope(caps) {}

    void SetUp() override
    {
        device = scope.Device();
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
        preview->SetPrintProgressBox(false);
    }
    void TearDown() override
    {
        preview.reset();
        EXPECT_EQ(frmProgress, nullptr) << "the preview's forms go with it";
    }

    // n pages, page p marked, each drawn with Redraw; page 1 current afterwards.
    void MarkedDocument(int n)
    {
        for (int p = 1; p <= n; ++p) {
            if (p > 1) preview->NewPage();
            const TRect m = MarkOf(p);
            preview->Rectangle(m.Left, m.Top, m.Right, m.Bottom, ksPixels, true);
        }
        preview->FirstPage();
        device->ClearLog();
    }

    void LogEvents()
    {
        preview->BeforePrint = [this](QObject* s) { Event("BeforePrint", s); };
        preview->OnPrintProgress = [this](QObject* s) { Event("OnPrintProgress", s); };
        preview->AfterPrint = [this](QObject* s) { Event("AfterPrint", s); };
        preview->OnAbortPrint = [this](QObject* s) { Event("OnAbortPrint", s); };
        preview->OnPageChange = [this](QObject* s) { Event("OnPageChange", s); };
    }
    void Event(const char* name, QObject* sender)
    {
        EXPECT_EQ(sender, preview.get());
        events << QString::fromLatin1(name);
    }

    RecordingPrinterScope scope;
    TRecordingPrinterDevice* device = nullptr;
    std::unique_ptr<TKsPreview> preview;
    QStringList events;
};

}  // namespace

// ---- order and placement ---------------------------------------------------------------------

TEST_F(PrintJob, EveryRowOfTheOrderTable)
{
    MarkedDocument(3);
    preview->SetCopies(2);
    struct Row {
        bool collate, reverse;
        std::vector<int> order;
    };
    for (const Row& row : {Row{true, false, {1, 2, 3, 1, 2, 3}}, Row{true, true, {3, 2, 1, 3, 2, 1}},
                           Row{false, false, {3, 3, 2, 2, 1, 1}}, Row{false, true, {1, 1, 2, 2, 3, 3}}}) {
        SCOPED_TRACE(QStringLiteral("collate %1, reverse %2").arg(row.collate).arg(row.reverse).toStdString());
        preview->SetCollate(row.collate);
        preview->SetReversePrintOrder(row.reverse);
        device->ClearLog();
        preview->Print();
        EXPECT_EQ(AllPages(*device), row.order);
        ASSERT_EQ(device->Sheets().size(), 6u) << "one page a sheet";
        EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "NewPage", "NewPage", "NewPage", "EndDoc"}));
        for (const TMetafile& sheet : device->Sheets()) {
            const std::vector<Placement> placed = PlacementsOn(sheet);
            ASSERT_EQ(placed.size(), 1u);
            // The physical page's corner on the paper's corner: at minus the left and top
            // borders, at the picture's own size.
            EXPECT_EQ(placed[0].box, Rect(-60, -100, -60 + 4960, -100 + 7016));
            EXPECT_EQ(placed[0].headerText, QStringLiteral("Page %1 of 3").arg(placed[0].page));
        }
        EXPECT_EQ(preview->CurrentPage(), 1);
    }
}

TEST_F(PrintJob, OnePageThreeCopiesStartsANewSheetBeforeTheSecondAndThird)
{
    MarkedDocument(1);
    preview->SetCopies(3);
    preview->Print();
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {1}, {1}}));
}

TEST_F(PrintJob, TwoPagesPerSheetCollatedPrintsOnLandscapeAndTurnsBack)
{
    MarkedDocument(3);
    preview->SetCopies(2);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->SetCurrentPage(2);
    std::vector<TPrinterOrientation> during;
    preview->OnPrintProgress = [&](QObject*) { during.push_back(Printer()->Orientation()); };
    preview->Print();

    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3}, {1, 2}, {3}}));
    EXPECT_EQ(during, std::vector<TPrinterOrientation>(6, poLandscape));
    // The landscape sheet is the turned printable area: 6736 x 4760, halves at 3368.
    for (const TMetafile& sheet : device->Sheets()) {
        EXPECT_EQ(sheet.Width(), 6736);
        EXPECT_EQ(sheet.Height(), 4760);
        const std::vector<Placement> placed = PlacementsOn(sheet);
        EXPECT_EQ(placed[0].box, Rect(0, 0, 3368, 4760));
        if (placed.size() > 1) {
            EXPECT_EQ(placed[1].box, Rect(3368, 0, 6736, 4760));
        }
        // Each page was rebuilt for the landscape sheet before it was stretched.
        EXPECT_EQ(placed[0].pictureWidth, 7016);
        EXPECT_EQ(placed[0].pictureHeight, 4960);
    }
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(preview->Orientation(), ksPortrait);
    // The page the host had, rendered again for the portrait sheet.
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1].get());
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960);
    EXPECT_EQ(preview->CurrentMetafile()->Height(), 7016);
    EXPECT_EQ(PageOfPicture(*preview->CurrentMetafile()), 2);
}

TEST_F(PrintJob, TwoPagesPerSheetUncollatedFillsSuccessiveHalves)
{
    MarkedDocument(2);
    preview->SetCopies(2);
    preview->SetCollate(false);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->Print();
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{2, 2}, {1, 1}}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "EndDoc"}));
}

TEST_F(PrintJob, FourPagesPerSheetRunTheQuarterOnAcrossCopies)
{
    MarkedDocument(3);
    preview->SetCopies(2);
    preview->SetPagesPerSheet(ksFourPages);
    preview->Print();
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2, 3, 1}, {2, 3}}));
    // Portrait printable area 4760 x 6736: quarters split at 2380 and 3368.
    const std::vector<Placement> first = PlacementsOn(device->Sheets()[0]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].box, Rect(0, 0, 2380, 3368));
    EXPECT_EQ(first[1].box, Rect(2380, 0, 4760, 3368));
    EXPECT_EQ(first[2].box, Rect(0, 3368, 2380, 6736));
    EXPECT_EQ(first[3].box, Rect(2380, 3368, 4760, 6736));
    const std::vector<Placement> second = PlacementsOn(device->Sheets()[1]);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].box, Rect(0, 0, 2380, 3368));
    EXPECT_EQ(second[1].box, Rect(2380, 0, 4760, 3368));
}

TEST_F(PrintJob, UncollatedCopiesPrintWhatTheDocumentHolds)
{
    // Three pages drawn without Redraw, last to first: no page picture holds its mark,
    // and page 1's was last rendered when the document had one page.
    preview->NewPage();
    preview->NewPage();
    for (int p = 3; p >= 1; --p) {
        if (p < 3) preview->PrevPage();
        const TRect m = MarkOf(p);
        preview->Rectangle(m.Left, m.Top, m.Right, m.Bottom, ksPixels, false);
    }
    ASSERT_EQ(PageOfPicture(*preview->Pages()[0]), 0);
    preview->SetCollate(false);
    preview->SetCopies(2);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 6u);
    std::vector<int> pages;
    for (const TMetafile& sheet : device->Sheets()) {
        const Placement p = PlacementsOn(sheet).at(0);
        pages.push_back(p.page);
        EXPECT_EQ(p.headerText, QStringLiteral("Page %1 of 3").arg(p.page));
    }
    EXPECT_EQ(pages, (std::vector<int>{3, 3, 2, 2, 1, 1}));
}

struct HalfCase {
    int32_t printableHeight;  // portrait, so the landscape PageWidth
    int32_t half;
};

class PrintHalves : public PrintJob, public ::testing::WithParamInterface<HalfCase> {
protected:
    static TRecordingPrinterCaps Caps()
    {
        TRecordingPrinterCaps caps;
        caps.PhysicalHeight = 5200;
        caps.OffsetY = 100;
        caps.PrintableHeight = GetParam().printableHeight;
        return caps;
    }
    PrintHalves() : PrintJob(Caps()) {}
};

TEST_P(PrintHalves, HalvesRoundToEven)
{
    MarkedDocument(2);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 1u);
    const std::vector<Placement> placed = PlacementsOn(device->Sheets()[0]);
    ASSERT_EQ(placed.size(), 2u);
    const int32_t w = GetParam().printableHeight;
    EXPECT_EQ(placed[0].box.Right, GetParam().half);
    EXPECT_EQ(placed[1].box.Left, GetParam().half);
    EXPECT_EQ(placed[1].box.Right, w);
}

// 4961 / 2 = 2480.5 goes to the even 2480; 4963 / 2 = 2481.5 to 2482.
INSTANTIATE_TEST_SUITE_P(PageWidths, PrintHalves,
                         ::testing::Values(HalfCase{4961, 2480}, HalfCase{4963, 2482}, HalfCase{4960, 2480}));

TEST_F(PrintJob, LandscapeDocumentPlacesItsPagesAtTheTurnedBorders)
{
    // One page a sheet on the landscape sheet: the picture's corner at minus the
    // landscape borders, left 180 (the portrait bottom) and top 60 (the portrait left).
    preview->SetOrientation(ksLandscape);
    MarkedDocument(1);
    EXPECT_EQ(preview->LeftMargin(), 180);
    EXPECT_EQ(preview->TopMargin(), 60);
    EXPECT_EQ(preview->RightMargin(), 100);
    EXPECT_EQ(preview->BottomMargin(), 140);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 1u);
    EXPECT_EQ(device->Sheets()[0].Width(), 6736);
    EXPECT_EQ(device->Sheets()[0].Height(), 4760);
    const Placement p = PlacementsOn(device->Sheets()[0]).at(0);
    EXPECT_EQ(p.box, Rect(-180, -60, -180 + 7016, -60 + 4960));
    // The mark at (100, 500) of the page lies at (100 - 180, 500 - 60) of the printable
    // area: outside it on the left, where the paper's bottom border is.
    EXPECT_EQ(Printer()->Orientation(), poLandscape) << "the preview's own orientation stays";
}

TEST_F(PrintJob, CopiesZeroDoesNothingAtAll)
{
    MarkedDocument(2);
    LogEvents();
    preview->SetPagesPerSheet(ksTwoPages);
    for (int32_t copies : {0, -3}) {
        preview->SetCopies(copies);
        TfrmProgress* before = frmProgress;
        preview->Print();
        EXPECT_TRUE(device->Log().isEmpty());
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(frmProgress, before);
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
        EXPECT_TRUE(preview->findChildren<TfrmProgress*>().isEmpty());
    }
}

TEST_F(PrintJob, EventsComeInOrderAroundTheJob)
{
    MarkedDocument(1);
    LogEvents();
    bool printingInBefore = true, printingInProgress = false, printingInAfter = true;
    preview->BeforePrint = [&](QObject* s) {
        Event("BeforePrint", s);
        printingInBefore = Printer()->Printing();
    };
    preview->OnPrintProgress = [&](QObject* s) {
        Event("OnPrintProgress", s);
        printingInProgress = Printer()->Printing();
    };
    preview->AfterPrint = [&](QObject* s) {
        Event("AfterPrint", s);
        printingInAfter = Printer()->Printing();
    };
    preview->Print();
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "AfterPrint"}));
    EXPECT_FALSE(printingInBefore) << "a handler can still change printer settings";
    EXPECT_TRUE(printingInProgress);
    EXPECT_FALSE(printingInAfter);

    MarkedDocument(3);
    events.clear();
    preview->Print();
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnPrintProgress", "OnPrintProgress", "AfterPrint"}))
        << "no OnPageChange: the job writes the current page directly";
}

// ---- progress ------------------------------------------------------------------------------

struct ProgressSeen {
    QString caption;
    int32_t current, total;
    bool operator==(const ProgressSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ProgressSeen& p)
{
    return os << p.caption.toStdString() << " " << p.current << "/" << p.total;
}

class PrintProgress : public PrintJob {
protected:
    void SetUp() override
    {
        PrintJob::SetUp();
        preview->SetPrintProgressBox(true);
        MarkedDocument(3);
        preview->SetCopies(2);
        preview->BeforePrint = [this](QObject*) {
            ASSERT_NE(frmProgress, nullptr);
            shownAtStart = frmProgress->isVisible();
            start = {frmProgress->lblProgress->Caption(), frmProgress->barProgress->Max(), frmProgress->barTotal->Max()};
            form = frmProgress;
        };
        preview->OnPrintProgress = [this](QObject*) {
            seen.push_back({frmProgress->lblProgress->Caption(), frmProgress->barProgress->Position(),
                            frmProgress->barTotal->Position()});
        };
        preview->AfterPrint = [this](QObject*) {
            end = {frmProgress->lblProgress->Caption(), frmProgress->barProgress->Position(),
                   frmProgress->barTotal->Position()};
        };
    }

    bool shownAtStart = false;
    ProgressSeen start, end;
    std::vector<ProgressSeen> seen;
    QPointer<TfrmProgress> form;
};

TEST_F(PrintProgress, CollatedStepsAfterEveryPlacementAndRestartsPerCopy)
{
    preview->Print();
    EXPECT_TRUE(shownAtStart);
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 3", 3, 6}));
    const std::vector<ProgressSeen> expected{{"Printing page 1 of 3", 1, 1}, {"Printing page 2 of 3", 2, 2},
                                             {"Printing page 3 of 3", 3, 3}, {"Printing page 1 of 3", 1, 4},
                                             {"Printing page 2 of 3", 2, 5}, {"Printing page 3 of 3", 3, 6}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end, (ProgressSeen{"Printing page 3 of 3", 3, 6}));
    EXPECT_TRUE(form.isNull()) << "a completed job that showed the form frees it";
    EXPECT_EQ(frmProgress, nullptr);
}

TEST_F(PrintProgress, UncollatedStepsOncePerPageAfterItsCopies)
{
    preview->SetCollate(false);
    preview->Print();
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 3", 3, 3}));
    const std::vector<ProgressSeen> expected{{"Printing page 0 of 3", 0, 0}, {"Printing page 0 of 3", 0, 0},
                                             {"Printing page 1 of 3", 1, 1}, {"Printing page 1 of 3", 1, 1},
                                             {"Printing page 2 of 3", 2, 2}, {"Printing page 2 of 3", 2, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end, (ProgressSeen{"Printing page 3 of 3", 3, 3}));
}

TEST_F(PrintProgress, WithoutTheBoxNoFormShowsAndNothingSteps)
{
    preview->SetPrintProgressBox(false);
    preview->Print();
    EXPECT_FALSE(shownAtStart);
    EXPECT_EQ(seen, std::vector<ProgressSeen>(6, ProgressSeen{"Printing page 0 of 3", 0, 0}));
    // The hidden instance stays with the preview until the next job replaces it.
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(frmProgress, form.data());
    EXPECT_FALSE(form->isVisible());
    const QPointer<TfrmProgress> first = form;
    preview->Print();
    EXPECT_TRUE(first.isNull()) << "the next job frees the instance it replaces";
    EXPECT_EQ(preview->findChildren<TfrmProgress*>().size(), 1);
}

TEST_F(PrintProgress, PausesOnlyWithTheBoxAfterEachStep)
{
    // 30 ms after each progress step: per placement collated, per page uncollated;
    // no pause at all without the box.
    struct Case {
        bool box, collate;
        uint64_t pausedMs;
    };
    for (const Case& c : {Case{true, true, 6 * 30}, Case{true, false, 3 * 30}, Case{false, true, 0},
                          Case{false, false, 0}}) {
        SCOPED_TRACE(QStringLiteral("box %1, collate %2").arg(c.box).arg(c.collate).toStdString());
        preview->SetPrintProgressBox(c.box);
        preview->SetCollate(c.collate);
        const uint64_t before = SleptMilliseconds();
        preview->Print();
        EXPECT_EQ(SleptMilliseconds() - before, c.pausedMs);
        EXPECT_EQ(shownAtStart, c.box);
        EXPECT_EQ(device->Sheets().size(), 6u);
    }
}

// ---- cancel ------------------------------------------------------------------------------------

namespace {

// A real left click on the Cancel button, posted so that the job's message pump
// delivers it.
void PostClick(QWidget* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void PostEscape(QWidget* form)
{
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

}  // namespace

class PrintCancel : public PrintJob, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintCancel, WhilePageTwoIsPlacedAbortsAfterIt)
{
    const bool byEscape = GetParam();
    MarkedDocument(3);
    preview->SetPrintProgressBox(true);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->SetCurrentPage(3);
    LogEvents();
    QPointer<TfrmProgress> form;
    bool visibleAfterClick = true;
    int placed = 0;
    preview->OnPrintProgress = [&](QObject* s) {
        Event("OnPrintProgress", s);
        if (++placed == 1) {
            // Page 1 is on the sheet; the click arrives while page 2 is placed.
            form = frmProgress;
            ASSERT_TRUE(form->isVisible());
            if (byEscape)
                PostEscape(form);
            else
                PostClick(form->BitBtn1);
        }
    };
    preview->OnAbortPrint = [&](QObject* s) {
        Event("OnAbortPrint", s);
        visibleAfterClick = form->isVisible();
    };
    preview->Print();

    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnAbortPrint"}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "Abort"})) << "page 2 went on the right half, then the abort";
    EXPECT_TRUE(device->Sheets().empty()) << "nothing reaches the device";
    EXPECT_FALSE(device->InJob());
    EXPECT_FALSE(Printer()->Printing());
    ASSERT_FALSE(form.isNull()) << "the cancelled job's form stays until the next job";
    EXPECT_TRUE(form->Cancelled);
    EXPECT_FALSE(visibleAfterClick) << "the click hid the form at once";
    // The view as it was: portrait printer, page 3, its picture for the portrait sheet.
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(preview->CurrentPage(), 3);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[2].get());
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960);

    // The next job works and frees the cancelled one's form.
    events.clear();
    preview->OnPrintProgress = nullptr;
    preview->SetPrintProgressBox(false);
    preview->Print();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3}}));
}

INSTANTIATE_TEST_SUITE_P(ClickOrEscape, PrintCancel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Escape" : "Click"; });

TEST_F(PrintJob, ACancelAfterTheLastCheckAbortsWithoutAnEvent)
{
    MarkedDocument(2);
    LogEvents();
    preview->OnPrintProgress = [&](QObject* s) {
        Event("OnPrintProgress", s);
        if (events.count(QStringLiteral("OnPrintProgress")) == 2) frmProgress->Cancelled = true;
    };
    preview->Print();
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnPrintProgress"}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "Abort"}));
    EXPECT_FALSE(Printer()->Printing());
}

// ---- failures ------------------------------------------------------------------------------

TEST_F(PrintJob, AFailureMidJobLeavesNothingHalfDone)
{
    struct Case {
        const char* name;
        std::function<void(TRecordingPrinterDevice&, TKsPreview&)> arrange;
        QString message;
    };
    const std::vector<Case> cases{
        {"the printer fails at the second sheet", [](TRecordingPrinterDevice& d, TKsPreview&) { d.FailJobCallsAfter = 1; },
         QStringLiteral("The printer \"Recording printer\" has failed")},
        {"the printer fails to end the job", [](TRecordingPrinterDevice& d, TKsPreview&) { d.FailJobCallsAfter = 2; },
         QStringLiteral("The printer \"Recording printer\" has failed")},
        {"OnPrintProgress throws at the third page",
         [](TRecordingPrinterDevice&, TKsPreview& p) {
             auto count = std::make_shared<int>(0);
             p.OnPrintProgress = [count](QObject*) {
                 if (++*count == 3) throw EZeroDivide(QStringLiteral("Division by zero"));
             };
         },
         QStringLiteral("Division by zero")},
        {"BeforePrint throws", [](TRecordingPrinterDevice&, TKsPreview& p) { p.BeforePrint = [](QObject*) { throw EListError(QStringLiteral("List index out of bounds (7)")); }; },
         QStringLiteral("List index out of bounds (7)")},
        {"AfterPrint throws", [](TRecordingPrinterDevice&, TKsPreview& p) { p.AfterPrint = [](QObject*) { throw EPrinter(QStringLiteral("late")); }; },
         QStringLiteral("late")},
    };
    MarkedDocument(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview->SetPagesPerSheet(ksTwoPages);  // the job turns the printer
        preview->SetPrintProgressBox(true);
        preview->SetCurrentPage(2);
        preview->BeforePrint = nullptr;
        preview->AfterPrint = nullptr;
        preview->OnPrintProgress = nullptr;
        device->FailJobCallsAfter = -1;
        device->ClearLog();
        c.arrange(*device, *preview);
        try {
            preview->Print();
            ADD_FAILURE() << "the failure did not reach the caller";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_FALSE(Printer()->Printing()) << "no job left open";
        EXPECT_FALSE(device->InJob());
        EXPECT_TRUE(device->Log().isEmpty() || device->Log().back() == QStringLiteral("Abort") ||
                    device->Log().back() == QStringLiteral("EndDoc"));
        if (device->Log().contains(QStringLiteral("BeginDoc")) && c.message != QStringLiteral("late")) {
            EXPECT_TRUE(device->Sheets().empty()) << "nothing printed";
        }
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960) << "the page rendered again for portrait";
        ASSERT_NE(frmProgress, nullptr);
        EXPECT_FALSE(frmProgress->isVisible()) << "no progress window without a job";

        // The next job works.
        device->FailJobCallsAfter = -1;
        preview->BeforePrint = nullptr;
        preview->AfterPrint = nullptr;
        preview->OnPrintProgress = nullptr;
        preview->SetPrintProgressBox(false);
        preview->Print();
        EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
    }
}

TEST_F(PrintJob, PrintFromAHandlerOfTheRunningJobRaisesAndChangesNothing)
{
    MarkedDocument(2);
    int refused = 0;
    preview->OnPrintProgress = [&](QObject*) {
        const QStringList logBefore = device->Log();
        const int32_t page = preview->CurrentPage();
        EXPECT_THROW(preview->Print(), EPrinter);
        ++refused;
        EXPECT_EQ(device->Log(), logBefore);
        EXPECT_EQ(preview->CurrentPage(), page);
        EXPECT_TRUE(Printer()->Printing());
    };
    preview->Print();
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}}));
    preview->OnPrintProgress = nullptr;
    preview->Print();  // a later job runs
    EXPECT_EQ(device->Sheets().size(), 2u);
}

// ---- progress form instances ------------------------------------------------------------------

TEST_F(PrintJob, RepeatedJobsKeepAtMostOneFormAndTheApplicationsIsLeftAlone)
{
    MarkedDocument(2);
    auto* application = new TfrmProgress(nullptr);
    QPointer<TfrmProgress> applicationForm = application;
    frmProgress = application;
    for (int i = 0; i < 5; ++i) {
        if (i == 2) preview->OnPrintProgress = [](QObject*) { frmProgress->Cancelled = true; };  // aborted jobs
        if (i == 4) preview->OnPrintProgress = nullptr;
        preview->Print();
        EXPECT_EQ(preview->findChildren<TfrmProgress*>().size(), 1);
    }
    EXPECT_FALSE(applicationForm.isNull()) << "not the preview's to free";
    QPointer<TfrmProgress> last = frmProgress;
    ASSERT_FALSE(last.isNull());
    preview.reset();
    EXPECT_TRUE(last.isNull()) << "freed with the preview";
    EXPECT_EQ(frmProgress, nullptr);
    delete application;
    preview = std::make_unique<TKsPreview>();
}
