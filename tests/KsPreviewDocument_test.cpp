// The page store of TKsPreview: pages, commands, the current page and their events.
#include "KsPreview.h"

#include "KsMargins.h"
#include "PreviewDefaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include <memory>

using namespace KsPlatform;

namespace {

// Fixture for the page store. Each test gets a fresh preview that already holds page 1, performs
// page and drawing calls on it, and then compares three views of the result: the recorded
// commands, the page metafiles and the log of raised events. Page numbers count from 1, while
// Pages() is indexed from 0.
class PageStore : public ::testing::Test {
protected:
    void SetUp() override { preview = std::make_unique<TKsPreview>(); }
    // The handlers set by LogEvents capture the fixture and write to events. Resetting here
    // destroys the preview while all the members still exist; left to the destructors, events
    // would go first because it is declared last.
    void TearDown() override { preview.reset(); }

    // Logs the page-store events with the page number and count each handler sees.
    void LogEvents()
    {
        // Call this after the preparing steps of a test. The handlers see only what happens from
        // then on, so the events of the constructor and of the setup stay out of the expected
        // lists.
        preview->OnPageChange = [this](QObject* sender) { Log("PageChange", sender); };
        preview->OnNewPage = [this](QObject* sender) { Log("NewPage", sender); };
        preview->OnClear = [this](QObject* sender) { Log("Clear", sender); };
        preview->OnPageDraw = [this](QObject* sender) { Log("PageDraw", sender); };
    }
    void Log(const char* name, QObject* sender)
    {
        EXPECT_EQ(sender, preview.get());
        // Page and count are read while the handler runs, so an entry such as "PageChange 2/2"
        // proves that page 2 was already stored and current when the event was raised.
        events << QStringLiteral("%1 %2/%3").arg(name).arg(preview->CurrentPage()).arg(preview->PageCount());
    }
    // Kinds of the records in a page metafile.
    static std::vector<TMetaRecordKind> Kinds(const TMetafile& page)
    {
        std::vector<TMetaRecordKind> kinds;
        for (const auto& r : page.Records()) kinds.push_back(r.Kind);
        return kinds;
    }
    void HideBands()
    {
        // With both bands hidden the page picture holds only drawn commands, so tests can compare
        // exact record counts. Page 1 was first rendered with its bands, and tests rely on its
        // picture being empty once they are hidden.
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
    }

    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
    QStringList events;
};

TEST_F(PageStore, NewPreviewHoldsOneEmptyCurrentPageAndTheDefaults)
{
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_TRUE(preview->Commands().empty());
    ASSERT_EQ(preview->Pages().size(), 1u);
    // Page number 1 is entry 0 of Pages(), and the current metafile must be that same object, not
    // an equal copy.
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);
    EXPECT_EQ(preview->Pages()[0]->Width(), 4960);
    EXPECT_EQ(preview->Pages()[0]->Height(), 7016);
    EXPECT_FALSE(preview->Creating());

    ExpectConstructedDefaults(*preview);

    EXPECT_EQ(preview->CanvasPen()->Color(), clBlack);
    EXPECT_EQ(preview->CanvasPen()->Width(), 1);
    EXPECT_EQ(preview->CanvasPen()->Style(), psSolid);
    EXPECT_EQ(preview->CanvasBrush()->Color(), clWhite);
    EXPECT_EQ(preview->CanvasBrush()->Style(), bsSolid);
    EXPECT_EQ(preview->CanvasFont()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(preview->CanvasFont()->Size(), 12);
    EXPECT_EQ(preview->CanvasFont()->Color(), clWindowText);

    // The panel of the construction until the first layout pass; the page is a
    // child of the preview's scrolled content.
    EXPECT_EQ(preview->PagePanel()->Width(), 250);
    EXPECT_EQ(preview->PagePanel()->Height(), 338);
    EXPECT_EQ(preview->PagePanel()->BorderWidth(), 20);
    EXPECT_TRUE(preview->PagePanel()->ParentColor());
    EXPECT_TRUE(preview->isAncestorOf(preview->PagePanel()));
    // This checks the direct parent, whereas isAncestorOf above accepts any depth and so allows
    // for the scrolled content in between.
    EXPECT_EQ(preview->PagePaintBox()->parentWidget(), preview->PagePanel());
    EXPECT_EQ(preview->PagePaintBox()->Align(), alClient);
    EXPECT_TRUE(preview->VertScrollBar()->Tracking());
    EXPECT_TRUE(preview->HorzScrollBar()->Tracking());
}

TEST_F(PageStore, FirstPageIsRenderedWithItsBands)
{
    // The constructor's NewPage renders page 1: both bands are on it.
    QStringList texts;
    for (const auto& r : preview->Pages()[0]->Records())
        if (r.Kind == TMetaRecordKind::Text) texts << r.Text;
    // The list also fixes the order: the header is drawn before the footer. The extra parentheses
    // are needed because the preprocessor would otherwise split the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(texts, (QStringList{"<header>", "<footer>"}));
}

TEST_F(PageStore, NewPageMakesTheNewPageCurrentThenAnnouncesIt)
{
    LogEvents();
    EXPECT_EQ(preview->NewPage(), 2);
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
    // Both handlers already see the new page as current and counted. No PageDraw entry appears, so
    // adding a page does not raise that event.
    EXPECT_EQ(events, (QStringList{"PageChange 2/2", "NewPage 2/2"}));
    EXPECT_EQ(preview->NewPage(), 3);
    EXPECT_EQ(preview->PageCount(), 3);
    // Pages are sized to the printer's sheet when created.
    EXPECT_EQ(preview->Pages()[2]->Width(), 4960);
    EXPECT_EQ(preview->Pages()[2]->Height(), 7016);
}

TEST_F(PageStore, ClearFromPageOneFiresNewPageThenPageChange)
{
    preview->Rectangle(1, 1, 5, 5, ksPixels, true);
    LogEvents();
    preview->Clear();
    // Page 1 was current before, so the replacement page causes no PageChange ahead of NewPage.
    // The closing PageChange comes even though the page number is 1 before and after.
    EXPECT_EQ(events, (QStringList{"NewPage 1/1", "Clear 1/1", "PageChange 1/1"}));
    EXPECT_TRUE(preview->Commands().empty());
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);
}

TEST_F(PageStore, ClearFromTheLastOfThreePagesReturnsToPageOne)
{
    preview->NewPage();
    preview->NewPage();
    preview->Line(0, 0, 10, 10, ksPixels, false);
    LogEvents();
    preview->Clear();
    // Here the current number drops from 3 to 1, which adds a PageChange at the front compared
    // with the test above. Every entry reads 1/1, so the old pages are already gone when the first
    // handler runs.
    EXPECT_EQ(events, (QStringList{"PageChange 1/1", "NewPage 1/1", "Clear 1/1", "PageChange 1/1"}));
    EXPECT_TRUE(preview->Commands().empty());
    EXPECT_TRUE(preview->PageCommands(1).empty());
    // The index shrinks together with the pages: page 1 has an empty list, but page 2 no longer
    // exists and must throw instead of returning an empty list.
    EXPECT_THROW(preview->PageCommands(2), EListError);
}

TEST_F(PageStore, CommandDrawnAfterGoingBackLandsOnThatPageOnly)
{
    HideBands();
    preview->NewPage();
    preview->NewPage();
    preview->SetCurrentPage(1);
    preview->Rectangle(10, 20, 30, 40, ksPixels, true);
    ASSERT_EQ(preview->Commands().size(), 1u);
    EXPECT_EQ(preview->Commands()[0]->Page, 1);
    EXPECT_EQ(Kinds(*preview->Pages()[0]), std::vector{TMetaRecordKind::Rectangle});

    preview->SetCurrentPage(3);  // renders page 3 from its own records
    EXPECT_TRUE(preview->Pages()[2]->Records().empty());
    preview->SetCurrentPage(2);
    EXPECT_TRUE(preview->Pages()[1]->Records().empty());
    // Rendering pages 3 and 2 must leave the picture of page 1 as it was; each render touches the
    // page being shown only.
    EXPECT_EQ(Kinds(*preview->Pages()[0]), std::vector{TMetaRecordKind::Rectangle});
}

TEST_F(PageStore, PageIndexListsEachPagesRecordsInRecordingOrder)
{
    // The commands alternate between the two pages, so a page's list cannot be a contiguous range:
    // page 1 owns entries 0 and 2, page 2 owns 1 and 3.
    preview->NewPage();
    preview->SetCurrentPage(1);
    preview->Rectangle(0, 0, 1, 1, ksPixels, false);  // 0 on page 1
    preview->SetCurrentPage(2);
    preview->Ellipse(0, 0, 1, 1, ksPixels, false);    // 1 on page 2
    preview->SetCurrentPage(1);
    preview->Line(0, 0, 1, 1, ksPixels, false);       // 2 on page 1
    preview->SetCurrentPage(2);
    preview->TextOut(0, 0, "x", ksPixels, false);     // 3 on page 2
    const auto indices = [this](int32_t page) {
        const TKsPageCommands list = preview->PageCommands(page);
        // The size reported by the list must agree with what iterating it yields. EXPECT is
        // required here because ASSERT returns without a value, which a lambda returning a vector
        // does not allow.
        EXPECT_EQ(list.size(), size_t(std::distance(list.begin(), list.end())));
        return std::vector<size_t>(list.begin(), list.end());
    };
    EXPECT_EQ(indices(1), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(indices(2), (std::vector<size_t>{1, 3}));
    for (int page = 1; page <= 2; ++page)
        for (size_t i : preview->PageCommands(page)) EXPECT_EQ(preview->Commands()[i]->Page, page);
    // With two pages the valid numbers are 1 and 2, so 0 and 3 are the nearest values outside at
    // either end.
    EXPECT_THROW(preview->PageCommands(0), EListError);
    EXPECT_THROW(preview->PageCommands(3), EListError);
}

TEST_F(PageStore, SettingTheCurrentPageAnnouncesBeforeRendering)
{
    HideBands();
    preview->NewPage();
    preview->SetCurrentPage(1);
    preview->Rectangle(0, 0, 10, 10, ksPixels, false);  // not yet on page 1's picture
    preview->SetCurrentPage(2);
    LogEvents();
    // The start value can be neither of the counts in question, so a handler that never ran would
    // not pass as having seen 0 records.
    size_t recordsSeen = 99;
    // This replaces the PageChange logger just installed, while the other loggers stay active. The
    // expected list of a lone "1" therefore also shows that rendering on a page change raises no
    // PageDraw.
    preview->OnPageChange = [&](QObject*) {
        events << QString::number(preview->CurrentPage());
        recordsSeen = preview->Pages()[0]->Records().size();
    };
    preview->SetCurrentPage(1);
    EXPECT_EQ(events, QStringList{"1"});
    EXPECT_EQ(recordsSeen, 0u);                               // handler ran before the render
    EXPECT_EQ(preview->Pages()[0]->Records().size(), 1u);     // rebuilt right after it
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);
}

TEST_F(PageStore, SettingTheSamePageDoesNothing)
{
    HideBands();
    LogEvents();
    // The command is recorded without redraw, so the page picture lags behind it. Any render would
    // bring the rectangle in, which makes the empty picture below proof that none took place.
    preview->Rectangle(0, 0, 10, 10, ksPixels, false);
    preview->SetCurrentPage(1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(preview->Pages()[0]->Records().empty());  // no render
}

TEST_F(PageStore, PageOutsideTheDocumentIsRefused)
{
    preview->NewPage();
    LogEvents();
    // The document has two pages, so 3 is the first number past the end. A refused number must
    // throw and leave page 2 current, not be clamped to the nearest page.
    for (int page : {0, -1, 3, 1000}) {
        EXPECT_THROW(preview->SetCurrentPage(page), EListError) << page;
        EXPECT_EQ(preview->CurrentPage(), 2);
    }
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
}

TEST_F(PageStore, ClearFreesTheRecordPicturesButNotTheHosts)
{
    TPicture host;
    host.SetGraphic(std::make_unique<TBitmap>(30, 20));
    preview->Draw(0, 0, &host, ksPixels, false);
    preview->StretchDraw(Rect(0, 0, 10, 10), &host, ksMillimeters, false);
    ASSERT_EQ(preview->Commands().size(), 2u);
    // A QPointer turns null when its object is destroyed, which lets the test watch the pictures
    // owned by the records without keeping them alive.
    QPointer<const TPicture> first = preview->Commands()[0].StoredPicture();
    QPointer<const TPicture> second = preview->Commands()[1].StoredPicture();
    // Both must be set at this point, otherwise the null checks after Clear would pass without
    // proving anything.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), &host);

    preview->Clear();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(host.Width(), 30);
    EXPECT_EQ(host.Height(), 20);
    ASSERT_NE(host.Bitmap(), nullptr);
    EXPECT_EQ(host.Bitmap()->Image().size(), QSize(30, 20));
}

TEST_F(PageStore, DestructionReleasesEveryRecordPicture)
{
    TPicture host;
    host.SetGraphic(std::make_unique<TBitmap>(8, 8));
    std::vector<QPointer<const TPicture>> copies;
    for (int page = 0; page < 3; ++page) {
        // Page 1 exists from construction, so only the second and third rounds add a page. Each of
        // the three pages ends up with one picture record.
        if (page) preview->NewPage();
        preview->Draw(page, page, &host, ksPixels, false);
        copies.emplace_back(preview->Commands().back().StoredPicture());
    }
    // The preview is destroyed inside the test so the copies can be checked afterwards. The reset
    // in TearDown then finds an empty pointer and does nothing.
    preview.reset();
    for (const auto& copy : copies) EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(host.Width(), 8);
}

TEST_F(PageStore, FailingConversionLeavesTheDocumentUnchanged)
{
    HideBands();
    preview->Rectangle(1, 2, 3, 4, ksPixels, true);
    const size_t pictureRecords = preview->Pages()[0]->Records().size();
    LogEvents();
    // Converted coordinates are stored as int. 1e9 mm is over 2e10 pixels, 5e9 is too large even
    // as pixels, and 1e8 inches is 6e10, all beyond 2147483647. The bad value follows valid ones,
    // so nothing may be recorded until every coordinate has converted.
    EXPECT_THROW(preview->Rectangle(0, 0, 1e9, 10, ksMillimeters, true), EInvalidOp);
    EXPECT_THROW(preview->Line(0, 0, 5e9, 10, ksPixels, true), EInvalidOp);
    EXPECT_THROW(preview->Table(0, 0, 1, 1e8, 2, 2, ksInches, true), EInvalidOp);
    EXPECT_EQ(preview->Commands().size(), 1u);
    EXPECT_EQ(preview->PageCommands(1).size(), 1u);
    EXPECT_EQ(preview->Pages()[0]->Records().size(), pictureRecords);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(PageStore, PrinterThatCannotBeQueriedLeavesTheDocumentUnchanged)
{
    preview->NewPage();
    preview->Rectangle(1, 2, 3, 4, ksPixels, true);
    const size_t pageRecords = preview->Pages()[1]->Records().size();
    LogEvents();
    printer.Device()->FailQueries = true;
    // The four calls fail at different stages: converting millimetres, rendering, sizing a new
    // page and clearing. In the second one the pixel coordinates need no printer, so the command
    // has to be taken back once its rendering fails.
    EXPECT_THROW(preview->Rectangle(0, 0, 10, 10, ksMillimeters, false), EPrinter);
    EXPECT_THROW(preview->Rectangle(0, 0, 10, 10, ksPixels, true), EPrinter);  // fails rendering
    EXPECT_THROW(preview->NewPage(), EPrinter);
    // Clear must obtain its new first page before it gives up the old ones; otherwise this failure
    // would lose both pages and the recorded command.
    EXPECT_THROW(preview->Clear(), EPrinter);
    printer.Device()->FailQueries = false;

    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(preview->PageCount(), 2);
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->Commands().size(), 1u);
    EXPECT_EQ(preview->PageCommands(2).size(), 1u);
    EXPECT_EQ(preview->Pages()[1]->Records().size(), pageRecords);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
}

// A plain TEST, since SetUp of the fixture would already have built a preview with a working
// printer. The device list is empty and no index is selected, so construction itself has to throw.
TEST(PreviewConstruction, WithoutAPrinterRaisesPrinterError)
{
    Printer()->SetDevices({}, -1);
    EXPECT_THROW(TKsPreview preview, EPrinter);
}

}  // namespace
