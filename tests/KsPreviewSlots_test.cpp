// The preview's public slots wired to a host's own widgets with plain Qt connections:
// a click or a typed value runs the operation, and what the operation raises is
// reported through Application->OnException instead of leaving Qt's event loop.
#include "KsPreview.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <new>
#include <utility>

using namespace KsPlatform;

namespace {

// A slot and how a host wires a widget to it: a button for a slot without
// arguments, a spin box whose value (typed, then Enter) is the argument.
struct Slot {
    const char* signature;
    void (TKsPreview::*plain)() noexcept = nullptr;
    void (TKsPreview::*withValue)(int) noexcept = nullptr;
    int value = 0;
};

const Slot kNext{"nextPage()", &TKsPreview::nextPage};
const Slot kPrevious{"previousPage()", &TKsPreview::previousPage};
const Slot kFirst{"firstPage()", &TKsPreview::firstPage};
const Slot kLast{"lastPage()", &TKsPreview::lastPage};
const Slot kCurrent3{"setCurrentPage(int)", nullptr, &TKsPreview::setCurrentPage, 3};
const Slot kZoomIn{"zoomIn()", &TKsPreview::zoomIn};
const Slot kZoomOut{"zoomOut()", &TKsPreview::zoomOut};
const Slot kZoom200{"setZoom(int)", nullptr, &TKsPreview::setZoom, 200};
const Slot kFitWidth{"fitToWidth()", &TKsPreview::fitToWidth};
const Slot kFitPage{"fitToPage()", &TKsPreview::fitToPage};
const Slot kPrint{"print()", &TKsPreview::print};

const Slot kAllSlots[] = {kNext, kPrevious, kFirst, kLast, kCurrent3, kZoomIn,
                          kZoomOut, kZoom200, kFitWidth, kFitPage, kPrint};

// A host window: a button and a spin box above the preview, shown. The document has
// three pages, page 2 current, at zoom 50.
class SlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Go"), &window);
        spin = new QSpinBox(&window);
        spin->setRange(0, 1000);
        spin->setKeyboardTracking(false);  // one valueChanged, on Enter
        preview = new TKsPreview(&window);
        layout->addWidget(button);
        layout->addWidget(spin);
        layout->addWidget(preview, 1);
        preview->SetPrintProgressBox(false);
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) preview->NewPage();
            preview->TextOut(30, 40, QStringLiteral("Page %1").arg(page), ksMillimeters, false);
            preview->Rectangle(30, 70, 180, 150, ksMillimeters, true);
        }
        preview->SetCurrentPage(2);
        window.resize(520, 640);
        window.show();
        ProcessEvents();
        preview->SetZoom(50);
        ProcessEvents();
        Application->OnException = [this](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    }
    void TearDown() override { Application->OnException = nullptr; }

    void Wire(const Slot& s)
    {
        if (s.plain)
            QObject::connect(button, &QPushButton::clicked, preview, s.plain);
        else
            QObject::connect(spin, &QSpinBox::valueChanged, preview, s.withValue);
    }

    // The user's input for the slot, delivered from inside a running event loop as a
    // real click or keystroke is; true when nothing came out of the loop.
    bool Use(const Slot& s)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (s.plain) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                spin->setFocus();
                spin->selectAll();
                QTest::keyClicks(spin, QString::number(s.value));
                QTest::keyClick(spin, Qt::Key_Return);
            }
            loop.quit();
        });
        try {
            loop.exec();
        } catch (...) {
            return false;
        }
        ProcessEvents();
        return true;
    }

    RecordingPrinterScope scope;
    QWidget window;
    QPushButton* button = nullptr;
    QSpinBox* spin = nullptr;
    TKsPreview* preview = nullptr;  // owned by the window
    QStringList reports;
};

// ---- the working case: each slot does what its operation does ----------------------------

TEST_F(SlotsTest, EachSlotRunsItsOperation)
{
    const struct {
        Slot slot;
        int page, zoom;  // after, from page 2 at 50 %; zoom 0: a fit, checked below
        int sheets;      // printed
    } cases[] = {
        {kNext, 3, 50, 0},     {kPrevious, 1, 50, 0}, {kFirst, 1, 50, 0},   {kLast, 3, 50, 0},
        {kCurrent3, 3, 50, 0}, {kZoomIn, 2, 60, 0},   {kZoomOut, 2, 40, 0}, {kZoom200, 2, 200, 0},
        {kFitWidth, 2, 0, 0},  {kFitPage, 2, 0, 0},   {kPrint, 2, 50, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot.signature);
        EXPECT_GE(TKsPreview::staticMetaObject.indexOfSlot(c.slot.signature), 0) << "a slot of the meta object";
        preview->SetCurrentPage(2);
        preview->SetZoom(50);
        spin->setValue(0);
        scope.Device()->ClearLog();
        ProcessEvents();

        Wire(c.slot);
        EXPECT_TRUE(Use(c.slot));
        QObject::disconnect(button, nullptr, preview, nullptr);
        QObject::disconnect(spin, nullptr, preview, nullptr);

        EXPECT_TRUE(reports.isEmpty()) << reports.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(preview->CurrentPage(), c.page);
        if (c.zoom) {
            EXPECT_EQ(preview->Zoom(), c.zoom);
        } else {
            // The fit: the largest zoom without a horizontal bar (for the whole page,
            // without either bar).
            const bool bothAxes = c.slot.plain == &TKsPreview::fitToPage;
            const auto fits = [&] {
                return !preview->HorzScrollBar()->IsScrollBarVisible() &&
                       !(bothAxes && preview->VertScrollBar()->IsScrollBarVisible());
            };
            EXPECT_NE(preview->Zoom(), 50);
            EXPECT_TRUE(fits());
            preview->SetZoom(preview->Zoom() + 1);
            ProcessEvents();
            EXPECT_FALSE(fits()) << "one percent more would not fit";
        }
        if (c.sheets) {
            EXPECT_EQ(scope.Device()->Log(), QStringList({"BeginDoc", "NewPage", "NewPage", "EndDoc"}));
            EXPECT_EQ(scope.Device()->Sheets().size(), size_t(c.sheets));
        } else {
            EXPECT_TRUE(scope.Device()->Log().isEmpty());
        }
    }
}

// ---- failures stay inside: reported once, nothing changed, the loop goes on ---------------------

TEST_F(SlotsTest, AFailingPrinterIsReportedAndNothingLeavesTheEventLoop)
{
    for (const Slot& s : kAllSlots) {
        SCOPED_TRACE(s.signature);
        reports.clear();
        scope.Device()->FailQueries = false;
        scope.Device()->FailJobCallsAfter = -1;
        preview->SetCurrentPage(2);
        preview->SetZoom(50);
        spin->setValue(0);
        scope.Device()->ClearLog();
        ProcessEvents();
        // The printer stops answering; a job's first call fails as well.
        scope.Device()->FailQueries = true;
        scope.Device()->FailJobCallsAfter = 0;

        Wire(s);
        EXPECT_TRUE(Use(s)) << "an exception left the event loop";
        QObject::disconnect(button, nullptr, preview, nullptr);
        QObject::disconnect(spin, nullptr, preview, nullptr);

        ASSERT_EQ(reports.size(), 1) << reports.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(reports[0].contains(QStringLiteral("Recording printer"))) << reports[0].toStdString();
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(preview->Zoom(), 50);
        EXPECT_FALSE(preview->PrintingJob());
        EXPECT_FALSE(scope.Device()->InJob());
    }
}

TEST_F(SlotsTest, AnythingRaisedIsReportedEvenWhenTheReportFails)
{
    // What a host's own handlers or a bad argument raise.
    bool nested = false;
    const struct {
        const char* name;
        Slot slot;
        std::function<void()> arrange;
        QString reported;  // a part of the report's text
    } cases[] = {
        {"a page outside the document", {"setCurrentPage(int)", nullptr, &TKsPreview::setCurrentPage, 9}, [] {},
         QStringLiteral("List index out of bounds")},
        {"no memory in a handler", kNext, [this] { preview->OnPageChange = [](QObject*) { throw std::bad_alloc(); }; },
         QString::fromUtf8(std::bad_alloc().what())},
        {"not an exception", kZoomIn, [this] { preview->OnZoom = [](QObject*) { throw 42; }; },
         QStringLiteral("unknown type")},
        {"Print while a job runs", kPrint,
         [this, &nested] {
             preview->OnPrintProgress = [this, &nested](QObject*) {
                 if (!std::exchange(nested, true)) preview->print();
             };
         },
         QStringLiteral("Printing in progress")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        preview->SetCurrentPage(2);
        c.arrange();
        Wire(c.slot);
        EXPECT_TRUE(Use(c.slot)) << "an exception left the event loop";
        QObject::disconnect(button, nullptr, preview, nullptr);
        QObject::disconnect(spin, nullptr, preview, nullptr);
        preview->OnPageChange = nullptr;
        preview->OnZoom = nullptr;
        preview->OnPrintProgress = nullptr;
        ASSERT_EQ(reports.size(), 1) << reports.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(reports[0].contains(c.reported)) << reports[0].toStdString();
    }

    // A host whose own report handler raises: the slot still returns normally.
    int calls = 0;
    Application->OnException = [&calls](const std::exception&) {
        ++calls;
        throw EPrinter(QStringLiteral("the report failed"));
    };
    scope.Device()->FailQueries = true;
    Wire(kNext);
    EXPECT_TRUE(Use(kNext)) << "an exception left the event loop";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(preview->CurrentPage(), 2);
}

}  // namespace
