// Qt signals of TKsPreview beside its callables, the notifying properties, the first
// layout pass on the first show and the centring on a resize.
#include "KsPreview.h"
#include "KsProgress.h"

#include "base/SysUtils.h"
#include "streaming/Streaming.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

// Declared in the global namespace, outside the unnamed one, so that GoogleTest's printer can find
// it by argument lookup for QString. A failed comparison of event lists then shows readable text
// for its elements.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Holds a preview that the tests may replace in mid-test, and a log its listeners write to. SetUp
// runs after all the fields exist, so the preview is built while the recording printer scope is
// already in place.
class SignalsTest : public ::testing::Test {
protected:
    void SetUp() override { preview = std::make_unique<TKsPreview>(); }
    // Destroys the preview ahead of the fields. Left to the implicit order, `heard` and `context`,
    // declared after it, would go first, and a callable run during the preview's destruction would
    // write to a dead list.
    void TearDown() override { preview.reset(); }

    // A line in `heard` for each callable and each listener, in the order they ran.
    void Listen()
    {
        // The callables get no page or zoom, so these read it back from the preview at the moment
        // of the call. A line with the new number therefore also shows that the state was changed
        // before the callable ran. The signal listeners below log the argument they are sent
        // instead.
        preview->OnPageChange = [this](QObject*) { heard << QStringLiteral("OnPageChange %1").arg(preview->CurrentPage()); };
        preview->OnNewPage = [this](QObject*) { heard << QStringLiteral("OnNewPage %1").arg(preview->PageCount()); };
        preview->OnZoom = [this](QObject*) { heard << QStringLiteral("OnZoom %1").arg(preview->Zoom()); };
        for (const char* who : {"A", "B"}) {
            // Copied by value into the lambdas, which outlive this loop turn.
            const QString name = QString::fromLatin1(who);
            // `context` is the receiver, so destroying it ends these connections without touching
            // the preview. Slots of one signal run in the order they were connected, which is why
            // A is expected before B.
            QObject::connect(preview.get(), &TKsPreview::pageChanged, context.get(),
                             [this, name](int page) { heard << QStringLiteral("%1 page %2").arg(name).arg(page); });
            QObject::connect(preview.get(), &TKsPreview::pageCountChanged, context.get(),
                             [this, name](int count) { heard << QStringLiteral("%1 count %2").arg(name).arg(count); });
            QObject::connect(preview.get(), &TKsPreview::zoomChanged, context.get(),
                             [this, name](int zoom) { heard << QStringLiteral("%1 zoom %2").arg(name).arg(zoom); });
        }
    }

    // Declared first and so destroyed last, after the preview.
    RecordingPrinterScope scope;
    std::unique_ptr<TKsPreview> preview;
    // Lifetime handle for the connections made in Listen; it must exist before Listen is called.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QStringList heard;
};

// ---- both listeners hear, the callable still fires ------------------------------------------

TEST_F(SignalsTest, EveryListenerHearsAndTheCallableStillFires)
{
    // `expected` is the whole log in order, so an extra, missing or swapped event fails the case.
    // An empty list means the action must be silent, as when page 2 is set while page 2 is
    // current.
    struct Case {
        const char* name;
        std::function<void(TKsPreview&)> act;
        QStringList expected;
    };
    // Each case starts from three pages with page 2 current, zoom 25.
    const std::vector<Case> cases{
        {"CurrentPage set", [](TKsPreview& p) { p.SetCurrentPage(3); },
         {"OnPageChange 3", "A page 3", "B page 3"}},
        {"CurrentPage set to the page it is", [](TKsPreview& p) { p.SetCurrentPage(2); }, {}},
        {"NextPage", [](TKsPreview& p) { p.NextPage(); }, {"OnPageChange 3", "A page 3", "B page 3"}},
        {"FirstPage", [](TKsPreview& p) { p.FirstPage(); }, {"OnPageChange 1", "A page 1", "B page 1"}},
        {"NewPage", [](TKsPreview& p) { p.NewPage(); },
         {"OnPageChange 4", "A page 4", "B page 4", "OnNewPage 4", "A count 4", "B count 4"}},
        // Clear: the new page's events (page 1 of 1), then OnClear, then OnPageChange.
        {"Clear", [](TKsPreview& p) { p.Clear(); },
         {"OnPageChange 1", "A page 1", "B page 1", "OnNewPage 1", "A count 1", "B count 1", "OnPageChange 1",
          "A page 1", "B page 1"}},
        {"ZoomIn", [](TKsPreview& p) { p.ZoomIn(); }, {"OnZoom 35", "A zoom 35", "B zoom 35"}},
        {"Zoom clamped to MinZoom", [](TKsPreview& p) { p.SetZoom(3); }, {"OnZoom 10", "A zoom 10", "B zoom 10"}},
        // A layout pass at the same zoom: the callable fires, and so does the signal.
        {"GutterWidth", [](TKsPreview& p) { p.SetGutterWidth(5); }, {"OnZoom 25", "A zoom 25", "B zoom 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview = std::make_unique<TKsPreview>();
        // A new preview already has one page, so two calls make three, with the last one current.
        // Going back to page 2 leaves room to move both ways: NextPage gives 3 and FirstPage gives
        // 1.
        preview->NewPage();
        preview->NewPage();
        preview->SetCurrentPage(2);
        context = std::make_unique<QObject>();
        heard.clear();
        // Attached after the setup steps, so the page events of NewPage and SetCurrentPage above
        // stay out of the log.
        Listen();
        c.act(*preview);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(SignalsTest, AListenerAddedLaterDoesNotReplaceTheFirst)
{
    // Attached before NewPage, so it catches both changes: to page 2, then to page 1. The second
    // spy joins between them and must catch just the latter, while the first goes on counting.
    QSignalSpy first(preview.get(), &TKsPreview::pageChanged);
    preview->NewPage();  // page 2
    QSignalSpy second(preview.get(), &TKsPreview::pageChanged);
    preview->FirstPage();
    ASSERT_EQ(first.count(), 2);
    // The first index picks the emission, the second the argument within it.
    EXPECT_EQ(first.at(0).at(0).toInt(), 2);
    EXPECT_EQ(first.at(1).at(0).toInt(), 1);
    ASSERT_EQ(second.count(), 1);
    EXPECT_EQ(second.at(0).at(0).toInt(), 1);
}

// ---- notifying properties ---------------------------------------------------------------------

TEST_F(SignalsTest, PropertiesNotifyThroughTheSignals)
{
    // `signal` is the normalized signature, with the parameter type but no parameter name, because
    // it is compared as text with what the meta-object reports.
    const struct {
        const char* property;
        const char* signal;
        bool writable;
    } cases[] = {
        {"Zoom", "zoomChanged(int)", true},
        {"CurrentPage", "pageChanged(int)", false},
        {"PageCount", "pageCountChanged(int)", false},
    };
    const QMetaObject* meta = preview->metaObject();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const int index = meta->indexOfProperty(c.property);
        // indexOfProperty gives -1 for an unknown name, so the test must stop here before using
        // the index.
        ASSERT_GE(index, 0);
        const QMetaProperty property = meta->property(index);
        ASSERT_TRUE(property.hasNotifySignal());
        // Wrapping both sides in QByteArray compares the characters; two plain `const char*`
        // values would be compared as pointers.
        EXPECT_EQ(QByteArray(property.notifySignal().methodSignature()), QByteArray(c.signal));
        EXPECT_EQ(property.isWritable(), c.writable);
    }
    preview->NewPage();
    preview->NewPage();
    // Three pages with page 2 current give the two properties different values, so a mix-up
    // between them would show.
    preview->SetCurrentPage(2);
    EXPECT_EQ(preview->property("CurrentPage").toInt(), 2);
    EXPECT_EQ(preview->property("PageCount").toInt(), 3);
}

TEST_F(SignalsTest, TheDocumentsStateIsNeverStored)
{
    preview->NewPage();
    preview->NewPage();
    // The zoom is the control sample: finding it in the text shows that properties were written at
    // all, which gives the two absences below their meaning.
    preview->SetZoom(60);
    const QString text = WriteComponent(preview.get(), QStringLiteral("P"));
    EXPECT_TRUE(text.contains(QStringLiteral("Zoom = 60"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CurrentPage"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("PageCount"))) << text.toStdString();
}

// ---- print job ------------------------------------------------------------------------------

TEST_F(SignalsTest, PrintStartsAndFinishesBesideTheCallables)
{
    // `arrange` prepares the preview or the device just before Print. `throws` says whether Print
    // must let an exception out, and `expected` is the full order of announcements either way.
    struct Case {
        const char* name;
        std::function<void(TKsPreview&, TRecordingPrinterDevice&)> arrange;
        bool throws;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"completed", [](TKsPreview&, TRecordingPrinterDevice&) {}, false,
         {"BeforePrint", "printStarted", "AfterPrint", "printFinished true page 1"}},
        {"cancelled at the first page",
         [](TKsPreview& p, TRecordingPrinterDevice&) {
             p.OnPrintProgress = [](QObject*) { frmProgress->Cancelled = true; };
         },
         false, {"BeforePrint", "printStarted", "OnAbortPrint", "printFinished false page 1"}},
        {"cancelled after the last check",
         [](TKsPreview& p, TRecordingPrinterDevice&) {
             // The counter is shared because std::function copies its lambda; copies of the
             // callable must go on counting together. The second progress event of the two-page
             // document sets the flag, too late for OnAbortPrint, yet the job still ends as not
             // completed and without AfterPrint.
             auto count = std::make_shared<int>(0);
             p.OnPrintProgress = [count](QObject*) {
                 if (++*count == 2) frmProgress->Cancelled = true;
             };
         },
         false, {"BeforePrint", "printStarted", "printFinished false page 1"}},
        {"the printer fails at the second sheet",
         [](TKsPreview&, TRecordingPrinterDevice& d) { d.FailJobCallsAfter = 1; }, true,
         {"BeforePrint", "printStarted", "printFinished false page 1"}},
        {"the printer fails to begin", [](TKsPreview&, TRecordingPrinterDevice& d) { d.FailJobCallsAfter = 0; }, true,
         {"BeforePrint", "printStarted", "printFinished false page 1"}},
        {"BeforePrint throws: nothing was announced",
         [](TKsPreview& p, TRecordingPrinterDevice&) {
             // Replaces the recorder that the loop assigned to BeforePrint, so even that line is
             // missing from the expected list.
             p.BeforePrint = [](QObject*) { throw EListError(QStringLiteral("List index out of bounds (7)")); };
         },
         true, {}},
        {"a listener of the end throws: the end is not announced twice",
         [](TKsPreview& p, TRecordingPrinterDevice&) {
             // Connected after the loop's own printFinished listener and so run after it: the end
             // is logged once, then the exception leaves Print. A second announcement would add
             // another line.
             QObject::connect(&p, &TKsPreview::printFinished, &p, [](bool) { throw EPrinter(QStringLiteral("late")); });
         },
         true, {"BeforePrint", "printStarted", "AfterPrint", "printFinished true page 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One device serves all the cases, so a failure set by an earlier case has to be undone.
        // The last case, for instance, must reach AfterPrint although cases before it made the
        // printer fail.
        scope.Device()->FailJobCallsAfter = -1;
        preview = std::make_unique<TKsPreview>();
        preview->SetPrintProgressBox(false);
        preview->NewPage();
        // Printing starts with page 1 of two current, the page that the printFinished line must
        // report again.
        preview->FirstPage();
        QStringList events;
        TKsPreview* p = preview.get();
        preview->BeforePrint = [&](QObject*) { events << QStringLiteral("BeforePrint"); };
        preview->AfterPrint = [&](QObject*) { events << QStringLiteral("AfterPrint"); };
        preview->OnAbortPrint = [&](QObject*) { events << QStringLiteral("OnAbortPrint"); };
        QObject::connect(p, &TKsPreview::printStarted, p, [&] { events << QStringLiteral("printStarted"); });
        // The view is restored when the end is announced.
        QObject::connect(p, &TKsPreview::printFinished, p, [&, p](bool completed) {
            events << QStringLiteral("printFinished %1 page %2")
                          .arg(completed ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(p->CurrentPage());
        });
        // Has to come after the recorders are assigned, since a case may overwrite one of them or
        // needs its listener to be the later one.
        c.arrange(*preview, *scope.Device());
        bool threw = false;
        try {
            preview->Print();
        } catch (const Exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(events, c.expected);
        // Checked after failures as well: a job that ended by an exception must not leave the
        // preview marked as printing.
        EXPECT_FALSE(preview->PrintingJob());
    }
    scope.Device()->FailJobCallsAfter = -1;
}

// ---- first layout pass and resize -------------------------------------------------------------

class ShownPreview : public SignalsTest {
protected:
    // The preview at the size whose client area, without scroll bars, is the given one.
    void SetClient(int32_t width, int32_t height)
    {
        // Whatever the frame takes is the difference between outer and client size, and it is
        // added back to the request. If the frame took 4 pixels, a client width of 600 would ask
        // for an outer width of 604.
        const QSize client = preview->ClientSizeWith(false, false);
        preview->SetBounds(0, 0, width + preview->Width() - client.width(),
                           height + preview->Height() - client.height());
        ProcessEvents();
    }
    void CountZooms()
    {
        // Takes over OnZoom and counts from this call on. It doesn't reset `zooms`, so a test that
        // runs several cases has to do that itself.
        preview->OnZoom = [this](QObject*) { ++zooms; };
    }
    int zooms = 0;
};

TEST_F(ShownPreview, CreatedInCodeAndShownIsLaidOutAndCentredAtZoom25)
{
    CountZooms();
    QSignalSpy zoomSpy(preview.get(), &TKsPreview::zoomChanged);
    SetClient(600, 500);
    EXPECT_EQ(zooms, 0) << "no layout before the first show";
    preview->show();
    ProcessEvents();
    EXPECT_EQ(zooms, 1);
    ASSERT_EQ(zoomSpy.count(), 1);
    EXPECT_EQ(zoomSpy.at(0).at(0).toInt(), 25);
    // An A4 sheet of the recording printer at 25 %: panel 241 x 324 with gutter and shadow.
    EXPECT_EQ(preview->PagePanel()->Width(), 241);
    EXPECT_EQ(preview->PagePanel()->Height(), 324);
    // Integer division drops the half: (600 - 241) / 2 is 179, and the top is (500 - 324) / 2 =
    // 88.
    EXPECT_EQ(preview->PagePanel()->Left(), (600 - 241) / 2);
    EXPECT_EQ(preview->PagePanel()->Top(), (500 - 324) / 2);

    // Hidden and shown again: no second pass.
    preview->hide();
    preview->show();
    ProcessEvents();
    EXPECT_EQ(zooms, 1);
}

// Loaded or a zoom set before the show already does the layout pass, so showing the control must
// not add another.
TEST_F(ShownPreview, APassBeforeTheFirstShowIsNotRepeated)
{
    const struct {
        const char* name;
        std::function<void(TKsPreview&)> before;
        int32_t zoom;
    } cases[] = {
        {"Loaded", [](TKsPreview& p) { p.Loaded(); }, 25},
        {"Zoom set", [](TKsPreview& p) { p.SetZoom(40); }, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preview = std::make_unique<TKsPreview>();
        zooms = 0;
        SetClient(600, 500);
        c.before(*preview);
        // Installed after `before` has run, so the pass made there isn't counted and zero means
        // that the show itself made none.
        CountZooms();
        preview->show();
        ProcessEvents();
        EXPECT_EQ(zooms, 0);
        EXPECT_EQ(preview->Zoom(), c.zoom);
    }
}

TEST_F(ShownPreview, AResizeCentresAFittingPageWithoutALayoutPassOrARender)
{
    SetClient(600, 500);
    preview->show();
    ProcessEvents();
    // Recorded without a render: a render would put it on the page's picture.
    const size_t recordsBefore = preview->CurrentMetafile()->Records().size();
    // Acts as a marker: the record count was taken just before it, and the same count at the end
    // shows that no resize caused a render.
    preview->TextOut(10, 10, QStringLiteral("not rendered yet"), ksMillimeters, false);
    CountZooms();
    QSignalSpy zoomSpy(preview.get(), &TKsPreview::zoomChanged);

    // In the last row both differences are 9, so left and top are both 4.
    const struct {
        const char* name;
        int32_t clientWidth, clientHeight;
        int32_t left, top;  // of the 241 x 324 panel
    } cases[] = {
        {"wider and taller", 900, 700, (900 - 241) / 2, (700 - 324) / 2},
        {"narrower and lower, still fitting", 300, 400, (300 - 241) / 2, (400 - 324) / 2},
        {"odd sizes round the half down", 250, 333, (250 - 241) / 2, (333 - 324) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClient(c.clientWidth, c.clientHeight);
        // If scroll bars had appeared, the client area would be smaller than requested and the
        // expected positions wouldn't apply, so the case stops here.
        ASSERT_EQ(preview->ClientWidth(), c.clientWidth);
        ASSERT_EQ(preview->ClientHeight(), c.clientHeight);
        EXPECT_EQ(preview->PagePanel()->Left(), c.left);
        EXPECT_EQ(preview->PagePanel()->Top(), c.top);
        EXPECT_EQ(preview->PagePanel()->Width(), 241);
        EXPECT_EQ(preview->PagePanel()->Height(), 324);
    }
    EXPECT_EQ(zooms, 0);
    EXPECT_EQ(zoomSpy.count(), 0);
    EXPECT_EQ(preview->CurrentMetafile()->Records().size(), recordsBefore);
}

TEST_F(ShownPreview, AResizeLeavesAnAxisWhereThePageDoesNotFit)
{
    SetClient(600, 500);
    preview->show();
    ProcessEvents();
    preview->SetZoom(50);  // panel 440 x 604: fits across, not down
    // Read before scrolling. The panel must still report this value after the scroll and the
    // resize, while the offset of 40 is kept by the scroll bar.
    const int32_t top = preview->PagePanel()->Top();
    ASSERT_TRUE(preview->VertScrollBar()->IsScrollBarVisible());
    preview->VertScrollBar()->SetPosition(40);

    preview->SetWidth(preview->Width() + 100);
    ProcessEvents();
    // Uses the actual client width, which the visible vertical bar may have reduced, rather than a
    // figure worked out from 600 + 100.
    EXPECT_EQ(preview->PagePanel()->Left(), (preview->ClientWidth() - 440) / 2);
    EXPECT_EQ(preview->PagePanel()->Top(), top);
    EXPECT_EQ(preview->VertScrollBar()->Position(), 40);
}

}  // namespace
