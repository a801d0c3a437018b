// Extreme integers handed to the zoom, the widths and the current page: sums are
// formed in 64 bits, then refused (EInvalidOp, nothing changed) or clamped where the
// Zoom setter clamps anyway; nothing wraps, and the page still paints.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "PreviewState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

struct ZoomStepCase {
    const char* name;
    int32_t increment;
    bool in;
    int32_t expected;
};

const ZoomStepCase kZoomSteps[] = {
    {"InByTheLargest", INT32_MAX, true, 800},      {"InByTheSmallest", INT32_MIN, true, 10},
    {"OutByTheLargest", INT32_MAX, false, 10},     {"OutByTheSmallest", INT32_MIN, false, 800},
    {"OutByMinusTheLargest", -INT32_MAX, false, 800}, {"InByALittleLessThanTheLargest", INT32_MAX - 20, true, 800},
};

class ExtremeZoomStep : public ::testing::TestWithParam<ZoomStepCase> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(ExtremeZoomStep, EndsAtTheLimitTheStepPointsTo)
{
    const ZoomStepCase& c = GetParam();
    TKsPreview p;
    p.SetZoomIncrement(c.increment);
    c.in ? p.ZoomIn() : p.ZoomOut();
    EXPECT_EQ(p.Zoom(), c.expected);
    // Beyond the 32-bit range from the other end too.
    p.SetZoom(c.expected == 800 ? 10 : 800);
    c.in ? p.ZoomIn() : p.ZoomOut();
    EXPECT_EQ(p.Zoom(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeZoomStep, ::testing::ValuesIn(kZoomSteps),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Width { Gutter, Shadow };

struct WidthCase {
    const char* name;
    Width which;
    int32_t value;
    bool refused;  // EInvalidOp: the panel would not fit 32 bits
};

// At zoom 25 the recording printer's sheet is 198 x 281 screen pixels; the panel is
// that plus twice the gutter (20) plus the shadow (3), each width taken as 0 below 0.
const WidthCase kWidths[] = {
    {"LargestGutter", Width::Gutter, INT32_MAX, true},
    {"HalfTheLargestGutter", Width::Gutter, INT32_MAX / 2, true},
    {"GutterOf2To29", Width::Gutter, 1 << 29, false},
    {"SmallestGutter", Width::Gutter, INT32_MIN, false},
    {"LargestShadow", Width::Shadow, INT32_MAX, true},
    {"ShadowJustTooWide", Width::Shadow, INT32_MAX - 320, true},  // 281 + 40 + it
    {"WidestShadowThatFits", Width::Shadow, INT32_MAX - 321, false},
    {"SmallestShadow", Width::Shadow, INT32_MIN, false},
    {"NegativeShadow", Width::Shadow, -100, false},
};

class ExtremeWidth : public ::testing::TestWithParam<WidthCase> {
protected:
    RecordingPrinterScope scope_;
};

TEST_P(ExtremeWidth, IsRefusedOrLaidOutWithoutWrapping)
{
    const WidthCase& c = GetParam();
    TKsPreview p;
    p.SetBounds(0, 0, 400, 400);
    p.show();
    p.SetZoom(25);
    ProcessEvents();
    const PreviewState before = CaptureState(p);
    int zooms = 0;
    p.OnZoom = [&](QObject*) { ++zooms; };
    auto set = [&] { c.which == Width::Gutter ? p.SetGutterWidth(c.value) : p.SetShadowWidth(c.value); };

    if (c.refused) {
        EXPECT_THROW(set(), EInvalidOp);
        const PreviewState after = CaptureState(p);
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
        EXPECT_EQ(zooms, 0);
    } else {
        set();
        EXPECT_EQ(zooms, 1);
        const int64_t gutter = c.which == Width::Gutter ? std::max(0, c.value) : 20;
        const int64_t shadow = c.which == Width::Shadow ? c.value : 3;
        EXPECT_EQ(p.PagePanel()->Width(), std::max<int64_t>(0, 198 + 2 * gutter + shadow));
        EXPECT_EQ(p.PagePanel()->Height(), std::max<int64_t>(0, 281 + 2 * gutter + shadow));
        // What reaches Qt stays within what a widget can be.
        EXPECT_LE(p.PagePanel()->width(), QWIDGETSIZE_MAX);
        EXPECT_GE(p.HorzScrollBar()->Range(), std::min<int64_t>(p.PagePanel()->Width(), INT32_MAX));
    }
    // A paint box too large for its backing image reports that once and paints straight
    // onto the screen; nothing else may be reported.
    int reports = 0;
    Application->OnException = [&](const std::exception& e) {
        if (!dynamic_cast<const EOutOfResources*>(&e)) ++reports;
    };
    ProcessEvents();
    p.PaintPage(p.PagePaintBox());  // outside a paint: straight into the backing image
    p.PagePaintBox()->PaintNow();
    Application->OnException = nullptr;
    EXPECT_EQ(reports, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeWidth, ::testing::ValuesIn(kWidths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtremePage, TheSmallestAndLargestPageNumbersAreRefused)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    p.NewPage();
    for (const int32_t page : {INT32_MIN, INT32_MIN + 1, 0, 3, INT32_MAX}) {
        SCOPED_TRACE(page);
        const PreviewState before = CaptureState(p);
        EXPECT_THROW(p.SetCurrentPage(page), EListError);
        EXPECT_EQ(before, CaptureState(p));
    }
}

// Mouse zooms at the extremes, with real events on the shown page box: nothing is
// reported (a paint box too large for its backing image aside, which a paint reports
// once), and a zoom step that cannot be laid out stops at the largest that can.
class ExtremeMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->OnException = [this](const std::exception& e) {
            if (!dynamic_cast<const EOutOfResources*>(&e)) reports_.push_back(e.what());
        };
        p_.SetBounds(0, 0, 400, 400);
        p_.show();
        p_.SetZoom(25);
        ProcessEvents();
    }
    void TearDown() override { Application->OnException = nullptr; }
    QWidget* Box() { return p_.PagePaintBox(); }

    RecordingPrinterScope scope_;
    TKsPreview p_;
    std::vector<std::string> reports_;
};

TEST_F(ExtremeMouse, ALeftDragOnAPageBoxOfNoAreaZoomsNothing)
{
    p_.SetShadowWidth(-1'000'000);
    ProcessEvents();
    ASSERT_EQ(p_.PagePaintBox()->Width(), 0);
    QTest::mousePress(Box(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(Box(), QPoint(60, 70));
    QTest::mouseRelease(Box(), Qt::LeftButton, {}, QPoint(60, 70));
    ProcessEvents();
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_EQ(p_.Zoom(), 25);
}

TEST_F(ExtremeMouse, AZoomStepPastTheLargestLayoutStopsThere)
{
    p_.SetMaxZoom(INT32_MAX);
    p_.SetZoomIncrement(INT32_MAX);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(20, 20));
    ProcessEvents();
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    const int32_t largest = p_.Zoom();
    EXPECT_GT(largest, 800);
    EXPECT_THROW(p_.SetZoom(largest + 1), EInvalidOp);
    // Another step up stays there; a step down goes down by the increment, to MinZoom.
    p_.ZoomIn();
    EXPECT_EQ(p_.Zoom(), largest);
    QTest::mouseClick(Box(), Qt::RightButton, {}, QPoint(5, 5));
    ProcessEvents();
    EXPECT_EQ(p_.Zoom(), p_.MinZoom());
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

}  // namespace

TEST(ExtremeCoordinate, ACoordinateThatGivesNoPixelIsRefusedNamingValueAndMeasurement)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    struct CoordinateCase {
        const char* name;
        std::function<void()> draw;
        QString value, unit;
    };
    const CoordinateCase cases[] = {
        {"millimetres", [&] { p.Rectangle(1e12, 0, 10, 10, ksMillimeters, true); }, "1e+12", "millimetres"},
        {"inches", [&] { p.Line(0, 0, 5, -3e9, ksInches, false); }, "-3000000000", "inches"},
        {"pixels", [&] { p.TextOut(2147483648.0, 0, QStringLiteral("x"), ksPixels, true); }, "2147483648",
         "printer pixels"},
    };
    for (const CoordinateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewState before = CaptureState(p);
        try {
            c.draw();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOp& e) {
            EXPECT_TRUE(e.Message().contains(c.value + QLatin1Char(' ') + c.unit)) << e.what();
        }
        EXPECT_EQ(CaptureState(p), before) << "nothing recorded";
    }
}
