// The print job against the recording printer: page order, placements, sheets, events,
// progress, cancel by a real click, failures, re-entry and the progress forms' lives.
#include "KsPreview.h"
#include "KsProgress.h"

#include "base/SysUtils.h"
#include "KsHeader.h"
#include "KsMargins.h"
#include "PreviewState.h"
#include "PreviewWindow.h"
#include "TestSupport.h"
#include "WindowInput.h"
#include "PdfReadback.h"
#include "printing/PdfPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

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
    // The right and bottom borders have no fields of their own: they are what the offsets and the
    // printable size leave of the paper, 4960 - 60 - 4760 = 140 and 7016 - 100 - 6736 = 180. Tests
    // further down spell these sizes out as plain numbers, so a change here has to be carried into
    // them.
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

// Reads a page number back out of a picture by undoing MarkOf: page 3's mark has Left 300, and 300
// / 100 gives 3. The nested picture keeps its own coordinates even when it is stretched into half
// a sheet, so the test for 37 pixels holds at whatever size the page was placed.
int PageOfPicture(const TMetafile& page)
{
    // The exact 37 by 37 size tells the mark from other rectangles, so a test that draws a
    // rectangle of that size for another purpose would be taken for a page mark.
    for (const TMetaRecord* r : RecordsOf(page, TMetaRecordKind::Rectangle))
        if (r->Box.Width() == 37 && r->Box.Height() == 37) return r->Box.Left / 100;
    return 0;  // no mark: the picture lost its content
}

// One page picture as it was put on a sheet. The box is in sheet pixels, while the picture's width
// and height are its own frame; comparing the two shows whether the page was placed at full size
// or stretched.
struct Placement {
    int page;
    TRect box;
    int32_t pictureWidth;
    int32_t pictureHeight;
    QString headerText;  // the expanded header the printed picture shows
};

// Turns the recorded pictures of a sheet into placements, in the order they were recorded, which
// the tests take as the order of printing. A picture without a mark still counts and gets page 0,
// so a lost page shows up as a wrong number and not as a missing entry.
std::vector<Placement> PlacementsOn(const TMetafile& sheet)
{
    std::vector<Placement> placed;
    for (const TMetaRecord* r : RecordsOf(sheet, TMetaRecordKind::Metafile)) {
        Placement p{PageOfPicture(*r->Nested), r->Box, r->Nested->Width(), r->Nested->Height(), {}};
        // The last text that starts with "Page " wins, and the field stays empty if there is none.
        // This relies on the header format that the fixture sets.
        for (const TMetaRecord* t : RecordsOf(*r->Nested, TMetaRecordKind::Text))
            if (t->Text.startsWith(QStringLiteral("Page "))) p.headerText = t->Text;
        placed.push_back(p);
    }
    return placed;
}

// The page numbers on each sheet of the last job, in placement order.
std::vector<std::vector<int>> SheetPages(const TRecordingPrinterDevice& device)
{
    // A sheet without pictures gives an empty inner list, so a blank sheet is visible in a
    // comparison and cannot be mistaken for one sheet fewer.
    std::vector<std::vector<int>> sheets;
    for (const TMetafile& sheet : device.Sheets()) {
        std::vector<int> pages;
        for (const Placement& p : PlacementsOn(sheet)) pages.push_back(p.page);
        sheets.push_back(pages);
    }
    return sheets;
}

// Joins the sheets into one sequence. The sheet boundaries are lost: {{1, 2}, {3}} and {{1}, {2},
// {3}} both become 1, 2, 3, so tests that care about the arrangement compare SheetPages or count
// the sheets as well.
std::vector<int> AllPages(const TRecordingPrinterDevice& device)
{
    std::vector<int> pages;
    for (const auto& sheet : SheetPages(device)) pages.insert(pages.end(), sheet.begin(), sheet.end());
    return pages;
}

// The base of the print tests: a preview in front of a recording printer, with the progress box
// off. SetUp builds the preview after the printer scope is in place, and TearDown destroys it
// while that scope still stands.
class PrintJob : public ::testing::Test {
protected:
    // Derived fixtures pass their own borders here; the printer must have them before SetUp
    // creates the preview.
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
        // The preview goes first because the check below is about what its destruction leaves
        // behind. A test that has already given its preview up may arrive here with a null
        // pointer, which reset accepts.
        preview.reset();
        EXPECT_EQ(frmProgress, nullptr) << "the preview's forms go with it";
    }

    // n pages, page p marked, each drawn with Redraw; page 1 current afterwards.
    void MarkedDocument(int n)
    {
        // Drawing starts on the current page and pages are added from the second on, so the
        // document ends with exactly n pages only when it held one page before. Tests that build
        // several documents therefore call Clear in between.
        for (int p = 1; p <= n; ++p) {
            if (p > 1) preview->NewPage();
            const TRect m = MarkOf(p);
            preview->Rectangle(m.Left, m.Top, m.Right, m.Bottom, ksPixels, true);
        }
        preview->FirstPage();
        // Emptied last, so that a test can compare the log with the exact calls of the job that
        // follows.
        device->ClearLog();
    }

    // Replaces all five handlers. Tests call it after MarkedDocument, so that page changes made
    // while building stay out of the list, and a test that needs more from an event assigns its
    // own handler afterwards and calls Event from it.
    void LogEvents()
    {
        preview->BeforePrint = [this](QObject* s) { Event("BeforePrint", s); };
        preview->OnPrintProgress = [this](QObject* s) { Event("OnPrintProgress", s); };
        preview->AfterPrint = [this](QObject* s) { Event("AfterPrint", s); };
        preview->OnAbortPrint = [this](QObject* s) { Event("OnAbortPrint", s); };
        preview->OnPageChange = [this](QObject* s) { Event("OnPageChange", s); };
    }
    // Besides noting the name, checks that the sender is the preview itself and not one of its
    // parts.
    void Event(const char* name, QObject* sender)
    {
        EXPECT_EQ(sender, preview.get());
        events << QString::fromLatin1(name);
    }

    // Declared before the preview, so that even if TearDown did not run, the members would be
    // destroyed with the preview first and the printer scope last.
    RecordingPrinterScope scope;
    TRecordingPrinterDevice* device = nullptr;
    std::unique_ptr<TKsPreview> preview;
    QStringList events;
};

}  // namespace

// ---- order and placement ---------------------------------------------------------------------

TEST_F(PrintJob, EveryRowOfTheOrderTable)
{
    // Three pages and two copies give six placements in each of the four combinations, so the
    // sequence alone tells them apart.
    MarkedDocument(3);
    preview->SetCopies(2);
    struct Row {
        bool collate, reverse;
        std::vector<int> order;
    };
    // Uncollated printing runs backwards unless it is reversed: with both flags off the last page
    // comes first, 3, 3, 2, 2, 1, 1, and the reverse flag turns it to 1, 1, 2, 2, 3, 3. Collated
    // printing has it the other way round.
    for (const Row& row : {Row{true, false, {1, 2, 3, 1, 2, 3}}, Row{true, true, {3, 2, 1, 3, 2, 1}},
                           Row{false, false, {3, 3, 2, 2, 1, 1}}, Row{false, true, {1, 1, 2, 2, 3, 3}}}) {
        SCOPED_TRACE(QStringLiteral("collate %1, reverse %2").arg(row.collate).arg(row.reverse).toStdString());
        preview->SetCollate(row.collate);
        preview->SetReversePrintOrder(row.reverse);
        device->ClearLog();
        preview->Print();
        EXPECT_EQ(AllPages(*device), row.order);
        ASSERT_EQ(device->Sheets().size(), 6u) << "one page a sheet";
        // BeginDoc opens the first sheet, so six sheets take five NewPage calls.
        EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "NewPage", "NewPage", "NewPage", "EndDoc"}));
        for (const TMetafile& sheet : device->Sheets()) {
            const std::vector<Placement> placed = PlacementsOn(sheet);
            // An ASSERT, since the lines below index the first placement and would read past the
            // end of an empty list.
            ASSERT_EQ(placed.size(), 1u);
            // The physical page's corner on the paper's corner: at minus the left and top
            // borders, at the picture's own size.
            EXPECT_EQ(placed[0].box, Rect(-60, -100, -60 + 4960, -100 + 7016));
            // The total must read 3 on each sheet, although six sheets are printed: the header
            // counts the document's pages and not the copies.
            EXPECT_EQ(placed[0].headerText, QStringLiteral("Page %1 of 3").arg(placed[0].page));
        }
        EXPECT_EQ(preview->CurrentPage(), 1);
    }
}

TEST_F(PrintJob, OnePageThreeCopiesStartsANewSheetBeforeTheSecondAndThird)
{
    // The smallest case in which the sheet break comes from the copies alone, since there is no
    // second page to cause one.
    MarkedDocument(1);
    preview->SetCopies(3);
    preview->Print();
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {1}, {1}}));
}

TEST_F(PrintJob, TwoPagesPerSheetCollatedPrintsOnLandscapeAndTurnsBack)
{
    // Page 2 is made current so that the checks at the end can tell a restored page from one that
    // was simply left at the first or last page of the job.
    MarkedDocument(3);
    preview->SetCopies(2);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->SetCurrentPage(2);
    std::vector<TPrinterOrientation> during;
    // Samples the printer's orientation at each placement; three pages in two copies give six
    // samples.
    preview->OnPrintProgress = [&](QObject*) { during.push_back(Printer()->Orientation()); };
    preview->Print();

    // The odd third page leaves the right half of its sheet empty, and the second copy begins on a
    // new sheet instead of filling that half.
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3}, {1, 2}, {3}}));
    EXPECT_EQ(during, std::vector<TPrinterOrientation>(6, poLandscape));
    // The landscape sheet is the turned printable area: 6736 x 4760, halves at 3368.
    for (const TMetafile& sheet : device->Sheets()) {
        // The recorded sheet has the printable size with its sides exchanged: the portrait 4760 x
        // 6736 becomes 6736 x 4760.
        EXPECT_EQ(sheet.Width(), 6736);
        EXPECT_EQ(sheet.Height(), 4760);
        const std::vector<Placement> placed = PlacementsOn(sheet);
        EXPECT_EQ(placed[0].box, Rect(0, 0, 3368, 4760));
        if (placed.size() > 1) {
            EXPECT_EQ(placed[1].box, Rect(3368, 0, 6736, 4760));
        }
        // Each page was rebuilt for the landscape sheet before it was stretched.
        EXPECT_EQ(placed[0].pictureWidth, 7016);
        // The picture is 7016 x 4960, the whole landscape paper, while its box is 3368 x 4760. Had
        // the portrait picture been reused, the frame would be 4960 x 7016.
        EXPECT_EQ(placed[0].pictureHeight, 4960);
    }
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(preview->Orientation(), ksPortrait);
    // The page the host had, rendered again for the portrait sheet.
    EXPECT_EQ(preview->CurrentPage(), 2);
    // Compares the pointers: the current picture must be the very object in the page list and not
    // a copy with the same content.
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
    // During the job this page was rendered 7016 wide, so a width of 4960 proves that it was
    // rendered again after the printer was turned back.
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960);
    EXPECT_EQ(preview->CurrentMetafile()->Height(), 7016);
    EXPECT_EQ(PageOfPicture(*preview->CurrentMetafile()), 2);
}

TEST_F(PrintJob, TwoPagesPerSheetUncollatedFillsSuccessiveHalves)
{
    // Two pages in two copies fill two sheets exactly. Uncollated order starts with the last page,
    // so both copies of page 2 share the first sheet.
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
    // Six placements on sheets of four: 1, 2, 3 and the second copy's 1 fill the first sheet, and
    // 2, 3 start the next. Unlike two pages a sheet, a new copy does not begin a new sheet here.
    MarkedDocument(3);
    preview->SetCopies(2);
    preview->SetPagesPerSheet(ksFourPages);
    preview->Print();
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2, 3, 1}, {2, 3}}));
    // Portrait printable area 4760 x 6736: quarters split at 2380 and 3368.
    const std::vector<Placement> first = PlacementsOn(device->Sheets()[0]);
    ASSERT_EQ(first.size(), 4u);
    // The slots run left to right and then down. Neighbouring boxes share an edge, 2380 across and
    // 3368 down, so the quarters neither overlap nor leave a gap.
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
    // Counts down because page 3 is current after the two NewPage calls, and PrevPage then steps
    // to the page whose mark is drawn next.
    for (int p = 3; p >= 1; --p) {
        if (p < 3) preview->PrevPage();
        const TRect m = MarkOf(p);
        preview->Rectangle(m.Left, m.Top, m.Right, m.Bottom, ksPixels, false);
    }
    // The precondition of the test: the stored picture of page 1 lacks its mark. If drawing
    // without Redraw updated the picture, the checks below would pass without proving anything
    // about the job.
    ASSERT_EQ(PageOfPicture(*preview->Pages()[0]), 0);
    preview->SetCollate(false);
    preview->SetCopies(2);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 6u);
    std::vector<int> pages;
    for (const TMetafile& sheet : device->Sheets()) {
        // at(0) throws on a sheet without a picture, which fails the test, where plain indexing
        // would read past the end.
        const Placement p = PlacementsOn(sheet).at(0);
        pages.push_back(p.page);
        // The total shows whether page 1 was rendered anew: its old picture was made while the
        // document had one page, so a reused picture would not read "of 3".
        EXPECT_EQ(p.headerText, QStringLiteral("Page %1 of 3").arg(p.page));
    }
    EXPECT_EQ(pages, (std::vector<int>{3, 3, 2, 2, 1, 1}));
}

// A page picture as its frame and records, to tell whether a job changed it.
QStringList Fingerprint(const TMetafile& page)
{
    // The first entry is the frame size, followed by one entry for each record with its kind, box,
    // first point and text. Colours, pens and the content of nested pictures are not included, so
    // a change in those alone would go unnoticed.
    QStringList out{QStringLiteral("%1 x %2").arg(page.Width()).arg(page.Height())};
    for (const TMetaRecord& r : page.Records())
        out << QStringLiteral("%1 %2,%3,%4,%5 %6,%7 %8")
                   .arg(int(r.Kind))
                   .arg(r.Box.Left)
                   .arg(r.Box.Top)
                   .arg(r.Box.Right)
                   .arg(r.Box.Bottom)
                   .arg(r.P1.X)
                   .arg(r.P1.Y)
                   .arg(r.Text);
    return out;
}

TEST_F(PrintJob, EveryPageGetsBackThePictureItHadBeforeTheJob)
{
    // Page 1 drawn with Redraw; pages 2 and 3 without, so their pictures are the ones
    // NewPage rendered (the header alone, "Page 2 of 2" and "Page 3 of 3"); then page 2
    // shown, which renders its mark, and page 1 current again.
    preview->Rectangle(MarkOf(1).Left, MarkOf(1).Top, MarkOf(1).Right, MarkOf(1).Bottom, ksPixels, true);
    // Each page is added before its mark is drawn, and the mark is drawn without Redraw, so it is
    // in the document but not yet in the stored picture.
    for (int p = 2; p <= 3; ++p) {
        preview->NewPage();
        const TRect m = MarkOf(p);
        preview->Rectangle(m.Left, m.Top, m.Right, m.Bottom, ksPixels, false);
    }
    // Visiting page 2 and leaving it again puts its mark into its picture, while page 3 is not
    // visited. The job thus meets one picture that is up to date and one that is not, and must
    // restore both kinds.
    preview->SetCurrentPage(2);
    preview->FirstPage();
    ASSERT_EQ(PageOfPicture(*preview->Pages()[1]), 2);
    ASSERT_EQ(PageOfPicture(*preview->Pages()[2]), 0);
    // Index 0 holds page 2 and index 1 holds page 3. Page 1 is left out because it is current and
    // is rendered again after the job.
    const QStringList before[2] = {Fingerprint(*preview->Pages()[1]), Fingerprint(*preview->Pages()[2])};

    struct Row {
        const char* name;
        bool collate;
        int32_t copies;
        TKsPagesPerSheet perSheet;  // two pages a sheet renders every page landscape
        std::vector<int> order;
    };
    // The rows run one after another against the same two fingerprints, taken before the first
    // job. A change left by an earlier row would therefore also show in the later ones.
    for (const Row& row : {Row{"collated", true, 2, ksOnePage, {1, 2, 3, 1, 2, 3}},
                           Row{"uncollated", false, 2, ksOnePage, {3, 3, 2, 2, 1, 1}},
                           Row{"two a sheet", true, 1, ksTwoPages, {1, 2, 3}}}) {
        SCOPED_TRACE(row.name);
        preview->SetCollate(row.collate);
        preview->SetCopies(row.copies);
        preview->SetPagesPerSheet(row.perSheet);
        device->ClearLog();
        preview->Print();
        // The sheets have every page as the document holds it...
        EXPECT_EQ(AllPages(*device), row.order);
        for (const TMetafile& sheet : device->Sheets())
            for (const Placement& p : PlacementsOn(sheet))
                EXPECT_EQ(p.headerText, QStringLiteral("Page %1 of 3").arg(p.page));
        // ...and the pages keep nothing of the job: each picture is the one it had.
        EXPECT_EQ(Fingerprint(*preview->Pages()[1]), before[0]);
        // Page 3 must be without its mark again, although the sheets just printed show it: the job
        // renders pages for printing but hands back the stored picture, even a stale one.
        EXPECT_EQ(Fingerprint(*preview->Pages()[2]), before[1]);
        // The current page is drawn afresh for the view, as after every job.
        EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);
        EXPECT_EQ(PageOfPicture(*preview->Pages()[0]), 1);
        // After the row with two pages a sheet this also shows that the current page is no longer
        // the landscape picture of the job.
        EXPECT_EQ(preview->Pages()[0]->Width(), 4960);
    }
}

// An odd printable height and the place where the landscape sheet is then split.
struct HalfCase {
    int32_t printableHeight;  // portrait, so the landscape PageWidth
    int32_t half;
};

// Repeats the two-up split with sheet widths whose half is not a whole number. PrintJob's own
// constructor argument carries the width from the test parameter to the printer.
class PrintHalves : public PrintJob, public ::testing::WithParamInterface<HalfCase> {
protected:
    // Static because its result is needed to construct the base class, before this object's own
    // part exists. GetParam is static as well and can be used that early.
    static TRecordingPrinterCaps Caps()
    {
        TRecordingPrinterCaps caps;
        // Tall enough for the largest case: 5200 - 100 - 4963 still leaves a bottom border of 137.
        // The members not set here keep their defaults, since the test looks at the horizontal
        // split alone.
        caps.PhysicalHeight = 5200;
        caps.OffsetY = 100;
        caps.PrintableHeight = GetParam().printableHeight;
        return caps;
    }
    PrintHalves() : PrintJob(Caps()) {}
};

TEST_P(PrintHalves, HalvesRoundToEven)
{
    // Two pages fill both halves of a single sheet, so both edges of the split can be read from
    // one recording.
    MarkedDocument(2);
    preview->SetPagesPerSheet(ksTwoPages);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 1u);
    const std::vector<Placement> placed = PlacementsOn(device->Sheets()[0]);
    ASSERT_EQ(placed.size(), 2u);
    const int32_t w = GetParam().printableHeight;
    // The left box ends where the right one starts, and the right one takes the rest. With a width
    // of 4961 the halves are 2480 and 2481 pixels, so no column of pixels is lost or covered
    // twice.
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
    // Built after the turn, so the pages are drawn with the landscape margins in force.
    MarkedDocument(1);
    EXPECT_EQ(preview->LeftMargin(), 180);
    EXPECT_EQ(preview->TopMargin(), 60);
    EXPECT_EQ(preview->RightMargin(), 100);
    EXPECT_EQ(preview->BottomMargin(), 140);
    preview->Print();
    ASSERT_EQ(device->Sheets().size(), 1u);
    // Sheet and picture both have their sides exchanged here, although one page a sheet is
    // printed: the turn comes from the preview's orientation and not from the arrangement.
    EXPECT_EQ(device->Sheets()[0].Width(), 6736);
    EXPECT_EQ(device->Sheets()[0].Height(), 4760);
    const Placement p = PlacementsOn(device->Sheets()[0]).at(0);
    // The page is not shrunk to fit. Its right edge lies at -180 + 7016 = 6836, 100 past the
    // printable width of 6736, and its bottom at -60 + 4960 = 4900, 140 past 4760; these are the
    // right and bottom borders.
    EXPECT_EQ(p.box, Rect(-180, -60, -180 + 7016, -60 + 4960));
    // The mark at (100, 500) of the page lies at (100 - 180, 500 - 60) of the printable
    // area: outside it on the left, where the paper's bottom border is.
    EXPECT_EQ(Printer()->Orientation(), poLandscape) << "the preview's own orientation stays";
}

TEST_F(PrintJob, CopiesZeroDoesNothingAtAll)
{
    MarkedDocument(2);
    LogEvents();
    // With two pages a sheet a job turns the printer, so the orientation check below would reveal
    // a job that had started its preparations before it looked at the copies.
    preview->SetPagesPerSheet(ksTwoPages);
    // Zero and a negative count are treated alike: Print returns without an error, an event or a
    // call to the printer.
    for (int32_t copies : {0, -3}) {
        preview->SetCopies(copies);
        // The global form pointer is compared before and after, since even a hidden form created
        // for the job would change it.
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
    // Each flag starts at the opposite of what is expected, so a handler that does not run at all
    // fails the test too.
    bool printingInBefore = true, printingInProgress = false, printingInAfter = true;
    // These three handlers replace the ones of LogEvents but still call Event, so the order list
    // stays complete. The abort and page-change handlers of LogEvents remain in force.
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

    // The document already has its one page, so this draws page 1's mark again and adds two pages.
    // The page changes this makes are recorded, which is why the list is cleared before the next
    // job.
    MarkedDocument(3);
    events.clear();
    preview->Print();
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnPrintProgress", "OnPrintProgress", "AfterPrint"}))
        << "no OnPageChange: the job writes the current page directly";
}

// ---- print range ---------------------------------------------------------------------------

namespace {

// One way to choose a range, with the printing order it must give for two copies of a document of
// six pages.
struct RangeCase {
    const char* name;
    std::function<void(TKsPreview&)> choose;  // the range, on six pages with page 4 current
    bool collate, reverse;
    std::vector<int> order;
};

}  // namespace

TEST_F(PrintJob, ARangeIsPrintedInTheOrderTheTableGivesTheWholeDocument)
{
    // The choices are functions because each one has to be applied to a freshly built document
    // with page 4 current.
    const auto pages3to5 = [](TKsPreview& p) { p.SetPrintPages(3, 5); };
    const auto current = [](TKsPreview& p) { p.SetPrintRange(ksCurrentPage); };
    const auto pastTheEnd = [](TKsPreview& p) { p.SetPrintPages(5, 99); };
    // Sets a range first and then takes it back, to show that ksAllPages overrides the page
    // numbers set before it.
    const auto allAgain = [](TKsPreview& p) {
        p.SetPrintPages(2, 3);
        p.SetPrintRange(ksAllPages);
    };
    // The order is that of the whole document with the pages outside the range left out.
    // Uncollated printing runs from the end, so 3-5 gives 5, 5, 4, 4, 3, 3, and 5-99 is cut at
    // page 6 to give 5, 6 twice.
    const RangeCase cases[] = {
        {"3-5 collated", pages3to5, true, false, {3, 4, 5, 3, 4, 5}},
        {"3-5 collated, reversed", pages3to5, true, true, {5, 4, 3, 5, 4, 3}},
        {"3-5 uncollated", pages3to5, false, false, {5, 5, 4, 4, 3, 3}},
        {"3-5 uncollated, reversed", pages3to5, false, true, {3, 3, 4, 4, 5, 5}},
        {"current page", current, true, false, {4, 4}},
        {"current page, uncollated", current, false, true, {4, 4}},
        {"5-99 stops at the last page", pastTheEnd, true, false, {5, 6, 5, 6}},
        {"a single page", [](TKsPreview& p) { p.SetPrintPages(6, 6); }, false, false, {6, 6}},
        {"all pages after a range", allAgain, true, false, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves one page, so that MarkedDocument makes six and not six more than the last case.
        preview->Clear();
        MarkedDocument(6);
        preview->SetCurrentPage(4);
        preview->SetCopies(2);
        preview->SetCollate(c.collate);
        preview->SetReversePrintOrder(c.reverse);
        // Drops the range of the case before, so that the choice starts from the same setting each
        // time.
        preview->SetPrintRange(ksAllPages);
        c.choose(*preview);
        device->ClearLog();
        preview->Print();
        EXPECT_EQ(AllPages(*device), c.order);
        // The header must keep the number in the document: the first sheet of 3-5 reads "Page 3 of
        // 6" and not "Page 1 of 3".
        for (const TMetafile& sheet : device->Sheets())
            for (const Placement& p : PlacementsOn(sheet))
                EXPECT_EQ(p.headerText, QStringLiteral("Page %1 of 6").arg(p.page)) << "the document's numbers";
        EXPECT_EQ(preview->CurrentPage(), 4);
        EXPECT_EQ(PageOfPicture(*preview->CurrentMetafile()), 4);
    }
}

// The slots are filled by position within the range and not by page number: with 2-4 the even page
// 2 lands on a left half. Each case compares the complete arrangement of sheets.
TEST_F(PrintJob, PagesPerSheetArrangeTheRangeAsTheyArrangeTheDocument)
{
    struct SheetCase {
        const char* name;
        int from, to, copies;
        bool collate;
        TKsPagesPerSheet perSheet;
        std::vector<std::vector<int>> sheets;
    };
    // Two copies of 2-4 show both rules side by side: two-up gives four sheets because a copy
    // starts afresh, while four-up needs two sheets, as its first one ends with page 2 of the
    // second copy.
    const SheetCase cases[] = {
        {"two-up 3-6", 3, 6, 1, true, ksTwoPages, {{3, 4}, {5, 6}}},
        // Each collated copy starts on a new sheet, the odd page's right half empty.
        {"two-up 2-4, two copies", 2, 4, 2, true, ksTwoPages, {{2, 3}, {4}, {2, 3}, {4}}},
        {"two-up 2-3 uncollated", 2, 3, 2, false, ksTwoPages, {{3, 3}, {2, 2}}},
        // The quarter runs on across copies.
        {"four-up 2-4, two copies", 2, 4, 2, true, ksFourPages, {{2, 3, 4, 2}, {3, 4}}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        preview->Clear();
        MarkedDocument(6);
        preview->SetPrintPages(c.from, c.to);
        preview->SetCopies(c.copies);
        preview->SetCollate(c.collate);
        preview->SetPagesPerSheet(c.perSheet);
        device->ClearLog();
        preview->Print();
        EXPECT_EQ(SheetPages(*device), c.sheets);
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
    }
}

TEST_F(PrintJob, ARangeThatIsNoneIsRefusedAndChangesNothing)
{
    MarkedDocument(3);
    // A valid range set beforehand, so that the checks can tell "kept" from "reset to a default".
    preview->SetPrintPages(2, 3);
    // A range that is not one: refused when set, the range kept.
    for (const auto& [from, to] : {std::pair{0, 2}, std::pair{-1, 5}, std::pair{3, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(from).arg(to).toStdString());
        try {
            preview->SetPrintPages(from, to);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("%1 to %2").arg(from).arg(to))) << e.what();
        }
        // The range kind is checked along with both numbers: a setter that stored part of its
        // arguments before it refused would fail one of the three.
        EXPECT_EQ(preview->PrintFromPage(), 2);
        EXPECT_EQ(preview->PrintToPage(), 3);
        EXPECT_EQ(preview->PrintRange(), ksPageRange);
    }
    // A range past the last page: the job refuses before anything happens.
    preview->SetPrintRange(ksAllPages);
    // Accepted although the document has three pages. The setter judges the numbers by themselves,
    // and the comparison with the document waits until the job, since pages may still be added.
    preview->SetPrintPages(4, 9);
    LogEvents();
    // Captured once the range and handlers are set, so that the comparison below covers the
    // refused Print alone.
    const PreviewState before = CaptureState(*preview);
    try {
        preview->Print();
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("4 to 9"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("3 pages"))) << e.what();
    }
    EXPECT_TRUE(device->Log().isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(preview->findChildren<TfrmProgress*>().isEmpty());
    EXPECT_EQ(CaptureState(*preview), before) << DescribeDifference(before, CaptureState(*preview));
    // Pages added later bring the range into the document.
    preview->LastPage();
    // The page added is number 4, so the stored range 4 to 9 now overlaps the document in that one
    // page.
    preview->NewPage();
    EXPECT_EQ(preview->PrintedPages(), (std::vector<int32_t>{4}));
}

// ---- progress ------------------------------------------------------------------------------

struct ProgressSeen {
    // A reading of the progress form. The two numbers are bar positions in the readings taken
    // during and after the job, but the bars' maximum values in the one taken at the start.
    QString caption;
    int32_t current, total;
    bool operator==(const ProgressSeen&) const = default;
};

// Lets a failed comparison print readings in the form "Printing page 2 of 3 2/5" and not as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ProgressSeen& p)
{
    return os << p.caption.toStdString() << " " << p.current << "/" << p.total;
}

// Reads the progress form from inside the job's own events, because after a completed job with the
// box on there is no form left to look at.
class PrintProgress : public PrintJob {
protected:
    void SetUp() override
    {
        PrintJob::SetUp();
        preview->SetPrintProgressBox(true);
        // Three pages in two copies are what the expected figures below are worked out from: six
        // placements collated, three page steps uncollated.
        MarkedDocument(3);
        preview->SetCopies(2);
        preview->BeforePrint = [this](QObject*) {
            // A failed ASSERT leaves this handler and not the test, so the job goes on and the
            // readings keep their earlier values.
            ASSERT_NE(frmProgress, nullptr);
            shownAtStart = frmProgress->isVisible();
            // The positions tell nothing yet at this point, so the start reading takes the ranges
            // of the two bars instead.
            start = {frmProgress->lblProgress->Caption(), frmProgress->barProgress->Max(), frmProgress->barTotal->Max()};
            // Held in a QPointer, which turns null when the form is deleted, so a test can ask
            // whether the form still exists.
            form = frmProgress;
        };
        // Appends to the list without clearing it; a test that prints a second time has to empty
        // the list itself to read one job alone.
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
    // The bar of the copy runs to the 3 pages and the total bar to 3 * 2 = 6 placements.
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 3", 3, 6}));
    // The handler sees the figures after the step for its own placement. At the fourth placement,
    // page 1 of the second copy, the first bar is back at 1 while the total goes on to 4.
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
    // Uncollated, both bars count pages, so the total runs to 3 although six sheets are printed.
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 3", 3, 3}));
    // The step comes after the last copy of a page, so the handler sees the state before it: both
    // copies of the first page report 0, both of the second report 1. The final step to 3 shows up
    // in the reading of AfterPrint.
    const std::vector<ProgressSeen> expected{{"Printing page 0 of 3", 0, 0}, {"Printing page 0 of 3", 0, 0},
                                             {"Printing page 1 of 3", 1, 1}, {"Printing page 1 of 3", 1, 1},
                                             {"Printing page 2 of 3", 2, 2}, {"Printing page 2 of 3", 2, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end, (ProgressSeen{"Printing page 3 of 3", 3, 3}));
}

TEST_F(PrintProgress, TheFiguresCountThePagesOfTheRange)
{
    // Three pages, two copies; the range is pages 2 and 3.
    preview->SetPrintPages(2, 3);
    // The caption counts within the range: document page 2 is "page 1 of 2". The total bar runs to
    // 2 pages * 2 copies = 4.
    preview->Print();
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 2", 2, 4}));
    const std::vector<ProgressSeen> collated{{"Printing page 1 of 2", 1, 1}, {"Printing page 2 of 2", 2, 2},
                                             {"Printing page 1 of 2", 1, 3}, {"Printing page 2 of 2", 2, 4}};
    EXPECT_EQ(seen, collated);
    EXPECT_EQ(end, (ProgressSeen{"Printing page 2 of 2", 2, 4}));

    // Needed because the handler appends, and the readings of the collated job would otherwise
    // stand in front.
    seen.clear();
    preview->SetPrintRange(ksCurrentPage);
    preview->SetCollate(false);
    preview->Print();
    EXPECT_EQ(start, (ProgressSeen{"Printing page 0 of 1", 1, 1}));
    // One page in two copies calls the handler twice, both times before the single step, so two
    // equal readings of 0 are expected.
    EXPECT_EQ(seen, std::vector<ProgressSeen>(2, ProgressSeen{"Printing page 0 of 1", 0, 0}));
    EXPECT_EQ(end, (ProgressSeen{"Printing page 1 of 1", 1, 1}));
}

TEST_F(PrintProgress, WithoutTheBoxNoFormShowsAndNothingSteps)
{
    preview->SetPrintProgressBox(false);
    preview->Print();
    EXPECT_FALSE(shownAtStart);
    // The handler still runs for the six placements and finds a form to read, but its bars stay at
    // 0: without the box the form exists and is not advanced.
    EXPECT_EQ(seen, std::vector<ProgressSeen>(6, ProgressSeen{"Printing page 0 of 3", 0, 0}));
    // The hidden instance stays with the preview until the next job replaces it.
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(frmProgress, form.data());
    EXPECT_FALSE(form->isVisible());
    // Keeps hold of the first form, because the BeforePrint handler of the next job overwrites the
    // fixture's pointer.
    const QPointer<TfrmProgress> first = form;
    preview->Print();
    EXPECT_TRUE(first.isNull()) << "the next job frees the instance it replaces";
    // The count among the preview's children shows that the old form was replaced and not just
    // dropped from the global pointer.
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
    // With the box, six placements pause for 180 ms and three page steps for 90 ms; the number of
    // sheets is six in all four cases.
    for (const Case& c : {Case{true, true, 6 * 30}, Case{true, false, 3 * 30}, Case{false, true, 0},
                          Case{false, false, 0}}) {
        SCOPED_TRACE(QStringLiteral("box %1, collate %2").arg(c.box).arg(c.collate).toStdString());
        preview->SetPrintProgressBox(c.box);
        preview->SetCollate(c.collate);
        // The counter keeps running across jobs, so the difference is what belongs to this one.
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
    // The same point is given in the button's coordinates and on the screen. The events are posted
    // and not sent, so the handler that calls this returns first and the click is handled the next
    // time the job pumps messages. The event queue takes ownership of both events.
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    // A release carries NoButton as its held buttons, since the left button is no longer down once
    // it is handled.
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// Posted to the form like the click, so both ways of cancelling reach the job at the same moment
// and can share one test.
void PostEscape(QWidget* form)
{
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

}  // namespace

// The parameter chooses the way to cancel: false for the click on the button, true for the Escape
// key.
class PrintCancel : public PrintJob, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintCancel, WhilePageTwoIsPlacedAbortsAfterIt)
{
    const bool byEscape = GetParam();
    MarkedDocument(3);
    preview->SetPrintProgressBox(true);
    preview->SetPagesPerSheet(ksTwoPages);
    // Page 3 is not touched before the abort, yet it must come back rendered for portrait, because
    // two pages a sheet turns the printer for the whole job.
    preview->SetCurrentPage(3);
    LogEvents();
    QPointer<TfrmProgress> form;
    bool visibleAfterClick = true;
    int placed = 0;
    // Takes the place of the handler from LogEvents and still records through Event, as the order
    // of events is checked below.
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
        // Read inside the event, to show that the form was already hidden by then and not just
        // cleaned up at the end of Print.
        visibleAfterClick = form->isVisible();
    };
    preview->Print();

    // There is one OnPrintProgress although two pages were placed: after page 2 the job finds the
    // cancel and reports the abort in its place. AfterPrint does not come.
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
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[2]);
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960);

    // The next job works and frees the cancelled one's form.
    events.clear();
    preview->OnPrintProgress = nullptr;
    preview->SetPrintProgressBox(false);
    // The same settings without a cancel must now give the complete two sheets, so nothing of the
    // aborted job may linger.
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
        // Sets the flag in the handler of the last placement, when no further page will look at
        // it. The job still honours it when it is about to finish.
        if (events.count(QStringLiteral("OnPrintProgress")) == 2) frmProgress->Cancelled = true;
    };
    preview->Print();
    // Neither AfterPrint nor OnAbortPrint follows in this case, so a host that waits for one of
    // them gets none; the log is what shows the abort.
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnPrintProgress"}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "Abort"}));
    EXPECT_FALSE(Printer()->Printing());
}

// ---- failures ------------------------------------------------------------------------------

TEST_F(PrintJob, AFailureMidJobLeavesNothingHalfDone)
{
    // A failure to bring about and the message that must reach the caller unchanged.
    struct Case {
        const char* name;
        std::function<void(TRecordingPrinterDevice&, TKsPreview&)> arrange;
        QString message;
    };
    // Four pages at two a sheet make the job calls BeginDoc, NewPage, EndDoc. Letting one succeed
    // makes NewPage fail, letting two succeed makes EndDoc fail. The other cases throw from the
    // three events of the job.
    const std::vector<Case> cases{
        {"the printer fails at the second sheet", [](TRecordingPrinterDevice& d, TKsPreview&) { d.FailJobCallsAfter = 1; },
         QStringLiteral("The printer \"Recording printer\" has failed")},
        {"the printer fails to end the job", [](TRecordingPrinterDevice& d, TKsPreview&) { d.FailJobCallsAfter = 2; },
         QStringLiteral("The printer \"Recording printer\" has failed")},
        {"OnPrintProgress throws at the third page",
         [](TRecordingPrinterDevice&, TKsPreview& p) {
             // The counter is shared and owned by the handler, because it has to outlive this
             // function, which returns before the job starts. The third page is the first one on
             // the second sheet.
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
        // Set again for each case, since the good job at the end of the loop switches the box off
        // and the arrangement of one case must not reach the next.
        preview->SetPagesPerSheet(ksTwoPages);  // the job turns the printer
        preview->SetPrintProgressBox(true);
        preview->SetCurrentPage(2);
        preview->BeforePrint = nullptr;
        preview->AfterPrint = nullptr;
        preview->OnPrintProgress = nullptr;
        device->FailJobCallsAfter = -1;
        // Cleared before the failure is arranged; in the BeforePrint case the job is not opened,
        // and the log may then stay empty.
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
        // The "late" case is left out because AfterPrint runs when the job is already finished, so
        // its sheets have been printed and cannot be taken back.
        if (device->Log().contains(QStringLiteral("BeginDoc")) && c.message != QStringLiteral("late")) {
            EXPECT_TRUE(device->Sheets().empty()) << "nothing printed";
        }
        EXPECT_EQ(Printer()->Orientation(), poPortrait);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960) << "the page rendered again for portrait";
        // After a failure the form is hidden but kept, as after a cancel; a completed job with the
        // box on frees it.
        ASSERT_NE(frmProgress, nullptr);
        EXPECT_FALSE(frmProgress->isVisible()) << "no progress window without a job";

        // The next job works.
        device->FailJobCallsAfter = -1;
        preview->BeforePrint = nullptr;
        preview->AfterPrint = nullptr;
        preview->OnPrintProgress = nullptr;
        preview->SetPrintProgressBox(false);
        // All handlers and the failure counter are reset first, so the result depends on what the
        // failed job left in the preview and the printer.
        preview->Print();
        EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
    }
}

TEST_F(PrintJob, PrintFromAHandlerOfTheRunningJobRaisesAndChangesNothing)
{
    MarkedDocument(2);
    int refused = 0;
    // The nested call must fail before it touches anything: the log, the current page and the open
    // job are compared around it, in the middle of the outer job.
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
    // Two placements, two refusals: a nested call that had ended the outer job would have left the
    // count at 1.
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}}));
    preview->OnPrintProgress = nullptr;
    preview->Print();  // a later job runs
    // Still two and not four, as Sheets holds the last job alone.
    EXPECT_EQ(device->Sheets().size(), 2u);
}

// ---- progress form instances ------------------------------------------------------------------

TEST_F(PrintJob, RepeatedJobsKeepAtMostOneFormAndTheApplicationsIsLeftAlone)
{
    MarkedDocument(2);
    // Created without a parent, so it is not among the preview's children and the counts below
    // leave it out.
    auto* application = new TfrmProgress(nullptr);
    QPointer<TfrmProgress> applicationForm = application;
    // The global pointer now names a form that the preview did not create. The first job puts its
    // own form there and must not delete the one it finds.
    frmProgress = application;
    for (int i = 0; i < 5; ++i) {
        // The third and fourth rounds are cancelled at their first placement and the fifth
        // completes again, so forms of both kinds of job have to be replaced in turn.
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
    // The pointer becomes null and does not go back to the application's form, which still exists
    // at this point.
    EXPECT_EQ(frmProgress, nullptr);
    delete application;
    preview = std::make_unique<TKsPreview>();
}

// ---- while a job runs, the job is the preview's only user ------------------------------------------

namespace {

// Runs Action once from a timer, the first time the job pumps messages (after its first
// placement); Fired tells whether it ran inside the job.
class DuringTheJob {
public:
    // The timer fires at the next turn of the event loop, so Print has to follow without messages
    // being processed in between. The callback uses this object and the preview, so both must live
    // until it has run.
    DuringTheJob(TKsPreview& preview, std::function<void()> action)
    {
        QTimer::singleShot(0, [&preview, this, action] {
            // Noted before the action, so that a test can tell a refusal during the job from an
            // action that ran too early or too late.
            insideJob = preview.PrintingJob();
            action();
        });
    }
    bool insideJob = false;
};

// A call to the preview with a name for the failure message.
struct HostCall {
    const char* name;
    std::function<void(TKsPreview&)> call;
};

// The list of calls that a running job has to refuse: drawing, paging, zooming, settings, parts
// reached through Header, Footer and Margins, and the job and export calls. A new public method
// that changes the preview belongs in it.
std::vector<HostCall> HostCalls()
{
    // The lent objects are static because the functions in the list refer to them after this
    // function has returned.
    static TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(4, 4));
    static TFont font;
    font.SetSize(30);
    static TKsHeaderFooter band(nullptr, QStringLiteral("lent"));
    static TKsMargin margins(nullptr);
    margins.SetShowMargins(false);
    return {
        {"Rectangle", [](TKsPreview& p) { p.Rectangle(1, 1, 50, 50, ksPixels, true); }},
        {"Ellipse", [](TKsPreview& p) { p.Ellipse(1, 1, 50, 50, ksPixels, false); }},
        {"Line", [](TKsPreview& p) { p.Line(1, 1, 50, 50, ksMillimeters, true); }},
        {"TextOut", [](TKsPreview& p) { p.TextOut(1, 1, QStringLiteral("x"), ksPixels, true); }},
        {"TextBox", [](TKsPreview& p) { p.TextBox(1, 1, 50, 50, QStringLiteral("x"), taCenter, ksPixels, true); }},
        {"Table", [](TKsPreview& p) { p.Table(1, 1, 50, 50, 2, 2, ksPixels, false); }},
        {"Draw", [](TKsPreview& p) { p.Draw(1, 1, &picture, ksPixels, true); }},
        {"StretchDraw", [](TKsPreview& p) { p.StretchDraw(Rect(1, 1, 9, 9), &picture, ksPixels, true); }},
        {"Arc", [](TKsPreview& p) { p.Arc(1, 1, 50, 50, 1, 1, 50, 50, ksPixels, true); }},
        {"Pie", [](TKsPreview& p) { p.Pie(1, 1, 50, 50, 1, 1, 50, 50, ksPixels, true); }},
        {"Chord", [](TKsPreview& p) { p.Chord(1, 1, 50, 50, 1, 1, 50, 50, ksPixels, true); }},
        {"SetCanvasFont", [](TKsPreview& p) { p.SetCanvasFont(&font); }},
        {"NewPage", [](TKsPreview& p) { p.NewPage(); }},
        {"Clear", [](TKsPreview& p) { p.Clear(); }},
        {"SetCurrentPage", [](TKsPreview& p) { p.SetCurrentPage(1); }},
        {"FirstPage", [](TKsPreview& p) { p.FirstPage(); }},
        {"PrevPage", [](TKsPreview& p) { p.PrevPage(); }},
        {"NextPage", [](TKsPreview& p) { p.NextPage(); }},
        {"LastPage", [](TKsPreview& p) { p.LastPage(); }},
        {"SetZoom", [](TKsPreview& p) { p.SetZoom(60); }},
        {"ZoomIn", [](TKsPreview& p) { p.ZoomIn(); }},
        {"ZoomOut", [](TKsPreview& p) { p.ZoomOut(); }},
        {"ZoomToPageWidth", [](TKsPreview& p) { p.ZoomToPageWidth(); }},
        {"ZoomToWholePage", [](TKsPreview& p) { p.ZoomToWholePage(); }},
        {"SetViewMode", [](TKsPreview& p) { p.SetViewMode(ksContinuous); }},
        {"SetFitMode", [](TKsPreview& p) { p.SetFitMode(ksFitWholePage); }},
        {"SetMinZoom", [](TKsPreview& p) { p.SetMinZoom(30); }},
        {"SetMaxZoom", [](TKsPreview& p) { p.SetMaxZoom(300); }},
        {"SetZoomIncrement", [](TKsPreview& p) { p.SetZoomIncrement(25); }},
        {"SetOrientation", [](TKsPreview& p) { p.SetOrientation(ksLandscape); }},
        {"SetGutterWidth", [](TKsPreview& p) { p.SetGutterWidth(5); }},
        {"SetShadowWidth", [](TKsPreview& p) { p.SetShadowWidth(9); }},
        {"SetShadowColor", [](TKsPreview& p) { p.SetShadowColor(clRed); }},
        {"SetShowShadow", [](TKsPreview& p) { p.SetShowShadow(false); }},
        {"SetAllowMouseZoom", [](TKsPreview& p) { p.SetAllowMouseZoom(false); }},
        {"SetMargins", [](TKsPreview& p) { p.SetMargins(&margins); }},
        {"Margins()->SetShowMargins", [](TKsPreview& p) { p.Margins()->SetShowMargins(false); }},
        {"Margins()->SetMarginColor", [](TKsPreview& p) { p.Margins()->SetMarginColor(clRed); }},
        {"SetHeader", [](TKsPreview& p) { p.SetHeader(&band); }},
        {"SetFooter", [](TKsPreview& p) { p.SetFooter(&band); }},
        {"Header()->SetText", [](TKsPreview& p) { p.Header()->SetText(QStringLiteral("other")); }},
        {"Header()->SetAlignment", [](TKsPreview& p) { p.Header()->SetAlignment(taCenter); }},
        {"Header()->SetShowLine", [](TKsPreview& p) { p.Header()->SetShowLine(false); }},
        {"Header()->Font()->SetSize", [](TKsPreview& p) { p.Header()->Font()->SetSize(40); }},
        {"Footer()->SetVisible", [](TKsPreview& p) { p.Footer()->SetVisible(false); }},
        {"Footer()->Brush()->SetStyle", [](TKsPreview& p) { p.Footer()->Brush()->SetStyle(bsSolid); }},
        {"Footer()->Line()->SetWidth", [](TKsPreview& p) { p.Footer()->Line()->SetWidth(9); }},
        {"SetPagesPerSheet", [](TKsPreview& p) { p.SetPagesPerSheet(ksFourPages); }},
        {"SetCopies", [](TKsPreview& p) { p.SetCopies(1); }},
        {"SetCollate", [](TKsPreview& p) { p.SetCollate(false); }},
        {"SetReversePrintOrder", [](TKsPreview& p) { p.SetReversePrintOrder(true); }},
        {"SetPrintProgressBox", [](TKsPreview& p) { p.SetPrintProgressBox(true); }},
        {"SetPrintRange", [](TKsPreview& p) { p.SetPrintRange(ksCurrentPage); }},
        {"SetPrintPages", [](TKsPreview& p) { p.SetPrintPages(2, 2); }},
        {"SetTitle", [](TKsPreview& p) { p.SetTitle(QStringLiteral("other")); }},
        {"ShowPrintProgress", [](TKsPreview& p) { p.ShowPrintProgress(); }},
        {"PageImage", [](TKsPreview& p) { p.PageImage(2, 10); }},
        {"ExportPdf", [](TKsPreview& p) { p.ExportPdf(QStringLiteral("/nonexistent/refused.pdf")); }},
        {"Print", [](TKsPreview& p) { p.Print(); }},
    };
}

}  // namespace

TEST_F(PrintJob, EveryHostCallFromATimerDuringTheJobRaisesAndChangesNothing)
{
    MarkedDocument(2);
    preview->SetCopies(2);
    preview->SetCurrentPage(2);
    // Collected here and reported after the job, so that one run names all the calls that
    // misbehave.
    std::vector<std::string> failures;
    QStringList messages;
    DuringTheJob timer(*preview, [&] {
        for (const HostCall& c : HostCalls()) {
            // Taken anew for each call, so a change is charged to the call that made it and not to
            // those after it.
            const PreviewState before = CaptureState(*preview);
            const QStringList log = device->Log();
            try {
                c.call(*preview);
                failures.push_back(std::string(c.name) + " did not raise");
            } catch (const EPrinter& e) {
                // The exact text is compared, because another EPrinter would mean that the call
                // got past the check and failed later for a different reason.
                if (e.Message() != QStringLiteral("Printing in progress"))
                    failures.push_back(std::string(c.name) + " raised " + e.Message().toStdString());
            }
            const PreviewState after = CaptureState(*preview);
            if (!(before == after)) failures.push_back(std::string(c.name) + " changed\n" + DescribeDifference(before, after));
            if (device->Log() != log) failures.push_back(std::string(c.name) + " reached the printer");
        }
    });
    preview->Print();
    EXPECT_TRUE(timer.insideJob);
    // An empty list alone proves little: the timer must also have run inside the job, which the
    // check before this one establishes.
    for (const std::string& f : failures) ADD_FAILURE() << f;
    // The job as it started: two collated copies of both pages, the view back on page 2.
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}, {1}, {2}}));
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->PageCount(), 2);
    EXPECT_FALSE(preview->PrintingJob());
    // And the document takes work again.
    preview->Clear();
    // Shows that the refusal ends with the job: Clear leaves one page and drawing on it raises
    // nothing.
    preview->Rectangle(1, 1, 50, 50, ksPixels, true);
    EXPECT_EQ(preview->PageCount(), 1);
}

TEST_F(PrintJob, AHandlerThatSetsCopiesToOneCannotShortenTheRunningJob)
{
    MarkedDocument(2);
    preview->SetCopies(2);
    QStringList refused;
    // The handler catches the refusal itself; let through, the exception would end the job, as the
    // failure tests above show.
    preview->OnPrintProgress = [&](QObject*) {
        try {
            preview->SetCopies(1);
        } catch (const EPrinter& e) {
            refused << e.Message();
        }
    };
    preview->Print();
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}, {1}, {2}}));
    // Two pages in two copies give four placements, each with its own refusal.
    EXPECT_EQ(refused, QStringList(4, QStringLiteral("Printing in progress")));
    EXPECT_EQ(preview->Copies(), 2);
}

TEST_F(PrintJob, ClearFromAHostTimerDuringACollatedJobIsRefusedAndTheJobCompletes)
{
    MarkedDocument(3);
    // The last page is current, so a Clear that got through would take away the very page the view
    // returns to.
    preview->SetCurrentPage(3);
    QString message;
    DuringTheJob timer(*preview, [&] {
        try {
            preview->Clear();
        } catch (const EPrinter& e) {
            message = e.Message();
        }
    });
    preview->Print();
    EXPECT_TRUE(timer.insideJob);
    EXPECT_EQ(message, QStringLiteral("Printing in progress"));
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
    EXPECT_EQ(preview->CurrentPage(), 3);
    EXPECT_EQ(preview->PageCount(), 3);
    // Checks the content as well as the number: the page shown afterwards must still carry its own
    // mark.
    EXPECT_EQ(PageOfPicture(*preview->CurrentMetafile()), 3);
    preview->Rectangle(1, 1, 50, 50, ksPixels, true);  // the document is sound
}

namespace {

// A shown preview, focused, with three marked pages, zoomed so that it scrolls.
class ShownPrintJob : public PrintJob {
protected:
    void SetUp() override
    {
        PrintJob::SetUp();
        // Small on purpose: at 40 percent the page is larger than the window, so wheel and arrow
        // keys would have something to move.
        preview->SetBounds(0, 0, 500, 400);
        preview->show();
        ProcessEvents();
        MarkedDocument(3);
        preview->SetZoom(40);
        ProcessEvents();
        // Key presses go to the widget with the focus, so the window is activated and focused
        // after the document and its layout are in place.
        preview->activateWindow();
        preview->setFocus();
        ProcessEvents();
    }
};

// One kind of user input, played through WindowInput as a user would cause it and not by calling
// the preview's methods.
struct UserInput {
    const char* name;
    std::function<void(TKsPreview&, WindowInput&)> act;
};

}  // namespace

TEST_F(ShownPrintJob, KeysMouseAndWheelOfThePreviewDoNothingDuringAJob)
{
    const std::vector<UserInput> inputs{
        {"Page Down", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_PageDown); }},
        {"Page Up", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_PageUp); }},
        {"Ctrl+End", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_End, Qt::ControlModifier); }},
        {"Ctrl+Plus", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_Plus, Qt::ControlModifier); }},
        {"Down arrow", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_Down); }},
        {"Shift+Right arrow", [](TKsPreview&, WindowInput& in) { in.Key(Qt::Key_Right, Qt::ShiftModifier); }},
        {"left click on the page",
         [](TKsPreview& p, WindowInput& in) { in.Click(p.PagePaintBox(), QPoint(60, 60), Qt::LeftButton); }},
        {"right click on the page",
         [](TKsPreview& p, WindowInput& in) { in.Click(p.PagePaintBox(), QPoint(60, 60), Qt::RightButton); }},
        {"left drag on the page",
         [](TKsPreview& p, WindowInput& in) {
             in.Press(p.PagePaintBox(), QPoint(20, 20), Qt::LeftButton);
             in.Move(p.PagePaintBox(), QPoint(90, 120));
             in.Release(p.PagePaintBox(), QPoint(90, 120), Qt::LeftButton);
         }},
        {"Ctrl+wheel", [](TKsPreview& p, WindowInput& in) { in.Wheel(p.PagePaintBox(), QPoint(60, 60), 240, Qt::ControlModifier); }},
        {"wheel", [](TKsPreview& p, WindowInput& in) { in.Wheel(p.PagePaintBox(), QPoint(60, 60), -240); }},
    };
    // Uncollated and reversed prints 1, 1, 2, 2, 3, 3, so a page or copy setting changed by an
    // input would disturb the expected sequence.
    preview->SetCopies(2);
    preview->SetCollate(false);
    preview->SetReversePrintOrder(true);
    WindowInput input(preview.get());
    ReportedErrors reports;
    preview->Print();  // every page rendered as the document now holds it
    for (const UserInput& u : inputs) {
        SCOPED_TRACE(u.name);
        // The view is put back to page 1 and the pending events are run, so that each input starts
        // from the same settled state.
        preview->FirstPage();
        ProcessEvents();
        const PreviewState before = CaptureState(*preview);
        device->ClearLog();
        DuringTheJob timer(*preview, [&] { u.act(*preview, input); });
        preview->Print();
        EXPECT_TRUE(timer.insideJob);
        EXPECT_EQ(AllPages(*device), (std::vector<int>{1, 1, 2, 2, 3, 3}));
        // Input left in the queue by the job would act here, before the second capture, and so
        // still be noticed.
        ProcessEvents();
        const PreviewState after = CaptureState(*preview);
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
    }
    EXPECT_TRUE(reports.Messages().isEmpty()) << reports.Messages().join(QLatin1Char('\n')).toStdString();
    // Afterwards they work again.
    input.Key(Qt::Key_PageDown);
    // Proves that the key reaches the preview at all. Without it, inputs that went nowhere would
    // pass the whole loop.
    EXPECT_EQ(preview->CurrentPage(), 2);
}

TEST_F(ShownPrintJob, AClickZoomDuringATwoUpJobLeavesTheLayoutOfThePortraitPage)
{
    preview->SetPagesPerSheet(ksTwoPages);
    const QSize portrait(preview->PagePanel()->Width(), preview->PagePanel()->Height());
    // The check below relies on unequal sides: during the job the pages are landscape, and a
    // layout made then would leave a panel that is wider than high.
    ASSERT_LT(portrait.width(), portrait.height());
    WindowInput input(preview.get());
    DuringTheJob timer(*preview, [&] { input.Click(preview->PagePaintBox(), QPoint(40, 40), Qt::LeftButton); });
    preview->Print();
    EXPECT_TRUE(timer.insideJob);
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1, 2}, {3}}));
    EXPECT_EQ(preview->Zoom(), 40);
    // The zoom could be right while the panel still had the job's shape, so both are compared.
    EXPECT_EQ(QSize(preview->PagePanel()->Width(), preview->PagePanel()->Height()), portrait);
    // A fresh layout of the same page gives the same panel.
    preview->SetZoom(40);
    EXPECT_EQ(QSize(preview->PagePanel()->Width(), preview->PagePanel()->Height()), portrait);
}

// ---- a preview destroyed during its own job -----------------------------------------------------

struct Destruction {
    // One way to destroy the preview while its Print is still on the call stack.
    const char* name;
    bool byHandler;  // OnPrintProgress deletes it; else a host timer
    bool deferred;   // deleteLater, run by the job's own message pump
};

// Runs the same expectations for each way, since the job must notice the loss wherever it happens:
// inside its own event or while it pumps messages.
class PrintDestroyed : public PrintJob, public ::testing::WithParamInterface<Destruction> {};

TEST_P(PrintDestroyed, TheJobEndsAtOnceAbortedAndTouchesNothingOfIt)
{
    MarkedDocument(3);
    preview->SetPagesPerSheet(ksTwoPages);  // the job turns the printer
    preview->SetPrintProgressBox(true);
    preview->SetCurrentPage(2);
    // Taken out of the unique_ptr because the test's callback deletes it; otherwise TearDown would
    // delete it a second time.
    TKsPreview* p = preview.release();
    QPointer<TKsPreview> watched(p);
    // Captures by value. When OnPrintProgress does the deleting, the handler belongs to the object
    // being deleted, so the delete is the last thing it does.
    const auto destroy = [p, deferred = GetParam().deferred] {
        if (deferred)
            p->deleteLater();
        else
            delete p;
    };
    bool aborted = false;
    p->OnAbortPrint = [&](QObject*) { aborted = true; };
    if (GetParam().byHandler) {
        p->OnPrintProgress = [destroy](QObject*) { destroy(); };
    } else {
        QTimer::singleShot(0, destroy);
    }
    // Print has to return normally although its object is gone; after this line p dangles, and the
    // checks use the QPointer and the printer.
    EXPECT_NO_THROW(p->Print());
    ProcessEvents();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(aborted) << "the preview's events went with it";
    // value(0) gives an empty string for an empty log, so a job that did not start fails here
    // without reading out of range.
    EXPECT_EQ(device->Log().value(0), QStringLiteral("BeginDoc"));
    EXPECT_EQ(device->Log().back(), QStringLiteral("Abort")) << device->Log().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(device->Sheets().empty()) << "nothing reaches the printer";
    EXPECT_FALSE(Printer()->Printing());
    // The printer is shared by the whole application, so the turn to landscape must be undone even
    // though the preview that asked for it no longer exists.
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_EQ(frmProgress, nullptr) << "its form went with it";
    preview = std::make_unique<TKsPreview>();
}

INSTANTIATE_TEST_SUITE_P(Ways, PrintDestroyed,
                         ::testing::Values(Destruction{"DeletedByATimer", false, false},
                                           Destruction{"DeleteLaterFromATimer", false, true},
                                           Destruction{"DeletedByOnPrintProgress", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- jobs that are not this call's -----------------------------------------------------------------

TEST_F(PrintJob, ARefusedPrintLeavesTheHostsOpenJobAlone)
{
    MarkedDocument(2);
    // The second arrangement would turn the printer, which must not happen to the host while its
    // own sheet is open.
    for (const TKsPagesPerSheet perSheet : {ksOnePage, ksTwoPages}) {
        SCOPED_TRACE(int(perSheet));
        preview->SetPagesPerSheet(perSheet);
        device->ClearLog();
        // Opened directly on the printer, so the preview's own running-job flag is not set and the
        // refusal has to come from the printer's state.
        Printer()->BeginDoc();
        try {
            preview->Print();
            ADD_FAILURE() << "printed into the host's job";
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Printing in progress"));
        }
        EXPECT_EQ(device->Log(), QStringList({"BeginDoc"})) << "the host's job is not aborted";
        EXPECT_TRUE(Printer()->Printing());
        EXPECT_EQ(preview->CurrentPage(), 1);
        // Draws and ends the job as a host would, to show that the job is still usable after the
        // refusal and not merely still marked as open.
        Printer()->Canvas()->Rectangle(0, 0, 10, 10);
        Printer()->EndDoc();
        EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "EndDoc"}));
        EXPECT_EQ(device->Sheets().size(), 1u);
        // The refused call must not leave the flag set, or the preview would go on refusing the
        // host's calls afterwards.
        EXPECT_FALSE(preview->PrintingJob());
    }
}

TEST_F(PrintJob, APrintRefusedDuringAnotherPreviewsJobLeavesThatJobRunning)
{
    MarkedDocument(3);
    preview->SetPrintProgressBox(true);
    TKsPreview other;
    other.SetPrintProgressBox(false);
    QString refused;
    QPointer<TfrmProgress> ownForm;
    int placed = 0;
    LogEvents();
    preview->OnPrintProgress = [&](QObject* s) {
        Event("OnPrintProgress", s);
        if (++placed == 1) {
            // Remembered before the other preview tries to print, so that the click later goes to
            // this job's form whatever the global pointer names by then.
            ownForm = frmProgress;
            try {
                other.Print();
            } catch (const EPrinter& e) {
                refused = e.Message();
            }
        }
        // Posted after the refusal. If the other preview had replaced or taken over the form, this
        // click would no longer cancel the running job.
        if (placed == 2) PostClick(ownForm->BitBtn1);  // Cancel on this job's own form
    };
    preview->Print();
    EXPECT_EQ(refused, QStringLiteral("Printing in progress"));
    EXPECT_EQ(events, QStringList({"BeforePrint", "OnPrintProgress", "OnPrintProgress", "OnAbortPrint"}));
    // The click posted at the second placement is handled around the third, which has its sheet by
    // then: hence two NewPage calls before the abort and no third OnPrintProgress.
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "Abort"}))
        << "the other preview's refusal aborted nothing; the Cancel did";

    // Without the cancel the job runs to its end.
    preview->OnPrintProgress = [&](QObject*) {
        try {
            other.Print();
        } catch (const EPrinter&) {
        }
    };
    device->ClearLog();
    preview->Print();
    EXPECT_EQ(SheetPages(*device), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
    EXPECT_EQ(device->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
}

// ---- a range on paper ------------------------------------------------------------------------

namespace {

// The dark runs across the middle row of the marks in one part of a rendered sheet.
int MarksIn(const QImage& sheet, const QRect& part)
{
    // The bounds are relative to the copied part, so the part's top is added to get back to a row
    // of the whole sheet.
    const QRect marks = DarkBounds(sheet.copy(part));
    if (marks.isEmpty()) return 0;
    const int y = part.top() + marks.center().y();
    int runs = 0;
    bool dark = false;
    for (int x = part.left(); x <= part.right(); ++x) {
        // A run is counted where light turns to dark, so three marks with gaps between them give
        // 3. The row must cross all the marks and no other ink, so the caller picks a part without
        // header and footer.
        const bool d = qGray(sheet.pixel(x, y)) < 128;
        if (d && !dark) ++runs;
        dark = d;
    }
    return runs;
}

}  // namespace

TEST(PrintRangeOnPaper, TwoUpPagesThreeToSixGiveTwoLandscapeSheets)
{
    // Page p carries p black squares in a row and its number in the header.
    TempDir dir;
    const QString output = dir.File(QStringLiteral("range.pdf"));
    auto pdf = std::make_unique<TPdfPrinterDevice>(output);
    // Set before the device is handed over, as the unique_ptr is empty after the move below.
    pdf->SetPixelsPerInch(150);
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::move(pdf));
    Printer()->SetDevices(std::move(devices), 0);
    Printer()->SetOrientation(poPortrait);
    {
        // The inner block destroys the preview before the printer loses its device.
        TKsPreview preview;
        preview.SetPrintProgressBox(false);
        preview.Header()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
        preview.Header()->Font()->SetSize(28);
        preview.CanvasBrush()->SetColor(clBlack);
        for (int p = 1; p <= 8; ++p) {
            if (p > 1) preview.NewPage();
            // The marks are 14 mm wide and start 22 mm apart, which leaves gaps of 8 mm. Halved on
            // the sheet and rendered at 60 dots per inch, a gap is still about nine pixels, enough
            // to keep the runs apart.
            for (int k = 0; k < p; ++k) preview.Rectangle(20 + 22 * k, 120, 34 + 22 * k, 160, ksMillimeters, false);
        }
        preview.SetPagesPerSheet(ksTwoPages);
        // Pages exist on both sides of the range, so a job that began at page 1 or ran on to page
        // 8 would give other counts and more sheets.
        preview.SetPrintPages(3, 6);
        preview.Print();
    }
    Printer()->SetDevices({}, -1);

    const PdfInfo info = ReadPdfInfo(output);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 2);
    EXPECT_GT(info.WidthPoints, info.HeightPoints) << "landscape sheets";
    const int expected[2][2] = {{3, 4}, {5, 6}};
    for (int sheet = 1; sheet <= 2; ++sheet) {
        QString error;
        const QImage image = RenderPdfPage(output, sheet, 60, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        image.save(ArtifactPath(QStringLiteral("print-range-two-up-3-6-sheet%1.png").arg(sheet)));
        // The marks lie between the header and the footer, in the page's middle third.
        const int w = image.width(), h = image.height();
        // The right part takes w - w / 2, so an odd image width loses no column. The strip needs
        // to hold just a piece of each mark, as the count is taken along a single row.
        const QRect left(0, h / 3, w / 2, h / 3), right(w / 2, h / 3, w - w / 2, h / 3);
        EXPECT_EQ(MarksIn(image, left), expected[sheet - 1][0]) << "sheet " << sheet << ", left half";
        EXPECT_EQ(MarksIn(image, right), expected[sheet - 1][1]) << "sheet " << sheet << ", right half";
    }
}
