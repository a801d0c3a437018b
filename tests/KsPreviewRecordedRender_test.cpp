// A recorded command draws on every later render, on screen and on paper alike: what
// the render could not draw is refused when the command is recorded, with the document
// as it was; a table of any size or a curve reaching far past the sheet costs what the
// sheet shows.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "PdfReadback.h"
#include "PreviewState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace KsPlatform;

namespace {

class RecordedRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->OnException = [this](const std::exception& e) { reports_.push_back(e.what()); };
    }
    void TearDown() override { Application->OnException = nullptr; }

    // Every way a page is drawn again after it was recorded: a render, a turn of the
    // sheet, a paint, a page image, an export and a print. What they reported or raised.
    std::vector<std::string> DrawnEverywhere(TKsPreview& p)
    {
        reports_.clear();
        const auto run = [this](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception& e) {
                reports_.push_back(e.what());
            }
        };
        p.SetPrintProgressBox(false);
        run([&] { p.RenderPage(true); });
        run([&] { p.SetOrientation(ksLandscape); });
        run([&] {
            ProcessEvents();
            p.PagePaintBox()->PaintNow();
        });
        run([&] { p.PageImage(1, 72); });
        run([&] { p.ExportPdf(Pdf()); });
        run([&] { p.Print(); });
        return reports_;
    }
    QString Pdf() const { return dir_.File(QStringLiteral("page.pdf")); }

    RecordingPrinterScope scope_;
    TempDir dir_;
    std::vector<std::string> reports_;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// A font the render could not apply to its canvas fails every render of the page, so a
// command with it is refused, with redraw or without, and the page keeps drawing.
TEST_F(RecordedRender, AFontTheRenderCannotApplyIsRefusedWhenRecorded)
{
    struct Font {
        const char* name;
        std::function<void(TKsPreview&)> set;
    };
    const Font fonts[] = {
        {"the smallest character height", [](TKsPreview& p) { p.CanvasFont()->SetHeight(INT32_MIN); }},
        // It fits the screen's resolution, at which the render's canvas starts, but not
        // the printer's, which the canvas takes on from the text before it.
        {"a size only the screen can take, after a text", [](TKsPreview& p) {
             p.TextOut(10, 10, QStringLiteral("before"), ksPixels, false);
             p.CanvasFont()->SetSize(1 << 30);
         }},
    };
    struct Command {
        const char* name;
        std::function<void(TKsPreview&, bool)> record;
    };
    const Command commands[] = {
        {"Rectangle", [](TKsPreview& p, bool redraw) { p.Rectangle(10, 10, 100, 100, ksPixels, redraw); }},
        {"Chord", [](TKsPreview& p, bool redraw) { p.Chord(10, 10, 300, 200, 300, 100, 10, 100, ksPixels, redraw); }},
        {"Table", [](TKsPreview& p, bool redraw) { p.Table(10, 10, 300, 200, 3, 4, ksPixels, redraw); }},
    };
    for (const Font& font : fonts) {
        TKsPreview p;
        p.SetBounds(0, 0, 300, 300);
        p.show();
        font.set(p);
        for (const Command& command : commands) {
            for (const bool redraw : {false, true}) {
                SCOPED_TRACE(std::string(font.name) + ", " + command.name + (redraw ? ", redraw" : ""));
                const PreviewState before = CaptureState(p);
                EXPECT_THROW(command.record(p, redraw), EInvalidOp);
                const PreviewState after = CaptureState(p);
                EXPECT_EQ(before, after) << DescribeDifference(before, after);
            }
        }
        SCOPED_TRACE(font.name);
        const std::vector<std::string> reports = DrawnEverywhere(p);
        EXPECT_TRUE(reports.empty()) << Joined(reports);
        // The refusal does not stick to the preview: an ordinary font draws again.
        p.CanvasFont()->SetSize(12);
        EXPECT_NO_THROW(p.Rectangle(10, 10, 100, 100, ksPixels, true));
    }
}

// Curves far larger than the sheet, recorded without redraw, draw on every render; with
// a dotted pen, whose every dash a stroker would walk, the export stays the size of
// what the sheet shows.
TEST_F(RecordedRender, CurvesFarLargerThanTheSheetDrawEverywhereAtTheSheetsCost)
{
    struct Case {
        const char* name;
        TColor pen;
        std::function<void(TKsPreview&)> record;
    };
    const Case cases[] = {
        {"a chord two hundred million pixels wide", clBlack,
         [](TKsPreview& p) {
             p.Chord(88.8, 349.6, -235393145.5, 391.6, 3579140, 3516.9, -5242.8, 805267850.3, ksPixels, false);
         }},
        {"an invisible dotted arc around the sheet", clNone,
         [](TKsPreview& p) { p.Arc(-1e6, -1e6, 1e6, 1e6, 5, 0, 0, 5, ksPixels, false); }},
        {"a dotted arc crossing the sheet", clBlack,
         [](TKsPreview& p) { p.Arc(2000 - 2e6, 3000 - 1e6, 2000, 3000 + 1e6, 5, 0, 0, 5, ksPixels, false); }},
        {"a dotted pie crossing the sheet", clBlack,
         [](TKsPreview& p) { p.Pie(-1e6, 500, 1e6, 2e6 + 500, 1e6, 1e6, 0, 0, ksPixels, false); }},
        {"an invisible dotted chord crossing the sheet on a clear brush", clNone,
         [](TKsPreview& p) {
             p.CanvasBrush()->SetStyle(bsClear);
             p.Chord(-1e6, 500, 1e6, 2e6 + 500, 1e6, 1e6, -1e6, 1e6, ksPixels, false);
         }},
        {"a dotted ellipse crossing the sheet", clBlack,
         [](TKsPreview& p) { p.Ellipse(-2e6 + 2500, -1e6, 2500, 1e6, ksPixels, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKsPreview p;
        p.SetBounds(0, 0, 300, 300);
        p.show();
        p.CanvasPen()->SetStyle(psDot);
        p.CanvasPen()->SetColor(c.pen);
        c.record(p);
        ASSERT_EQ(p.Commands().size(), 1u);
        const std::vector<std::string> reports = DrawnEverywhere(p);
        EXPECT_TRUE(reports.empty()) << Joined(reports);
        // Qt writes a dotted stroke in no colour, or over a solid brush, as its dashes.
        EXPECT_LT(QFileInfo(Pdf()).size(), 1'000'000);
        const std::vector<QByteArray> tokens = PdfStreamTokens(Pdf());
        ASSERT_FALSE(tokens.empty());
        EXPECT_LT(std::count(tokens.begin(), tokens.end(), QByteArray("m")), 40'000);
    }
}

// A table of the most cells there can be looks at the rules of the sheet's pixels, not
// at its cells: each pixel row and column of the table has its rule, once, and a render
// costs what the sheet shows, also with a pen that reaches far.
TEST_F(RecordedRender, TheLargestTableCostsWhatTheSheetShows)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        int32_t pen;
    };
    const Case cases[] = {
        {"on the sheet", 100, 200, 3100, 4200, 1},
        {"far beyond the sheet", -1e9, -1e9, 1e9, 1e9, 1},
        {"with a pen a hundred million pixels wide", -1e9, -1e9, 1e9, 1e9, 100'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKsPreview p;
        p.Header()->SetVisible(false);
        p.Footer()->SetVisible(false);
        p.CanvasPen()->SetWidth(c.pen);
        const int64_t sheet = int64_t(p.CurrentMetafile()->Width()) + p.CurrentMetafile()->Height();
        const uint64_t before = TKsPreview::TableRulesVisited();
        p.Table(c.x1, c.y1, c.x2, c.y2, INT32_MAX, INT32_MAX, ksPixels, true);
        EXPECT_LE(TKsPreview::TableRulesVisited() - before, uint64_t(sheet + 16));
        for (const bool vertical : {true, false}) {
            const std::vector<int32_t> positions = RulePositions(*p.CurrentMetafile(), vertical);
            const std::set<int32_t> distinct(positions.begin(), positions.end());
            EXPECT_EQ(distinct.size(), positions.size()) << "a pixel has two rules";
            const int32_t extent = vertical ? p.CurrentMetafile()->Width() : p.CurrentMetafile()->Height();
            const int32_t from = std::max<int32_t>(0, int32_t(vertical ? c.x1 : c.y1) + 1);
            const int32_t to = std::min<int32_t>(extent - 1, int32_t(vertical ? c.x2 : c.y2) - 1);
            for (int32_t at = from; at <= to; ++at) EXPECT_TRUE(distinct.count(at)) << "no rule at " << at;
        }
    }
}

}  // namespace
