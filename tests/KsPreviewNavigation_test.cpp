// Page navigation: FirstPage, PrevPage, NextPage and LastPage with their guards, and
// the re-rendering of the page that becomes current.
#include "KsPreview.h"

#include "controls/Forms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <memory>

using namespace KsPlatform;

namespace {

// Gathers the text of a page's two text record kinds in record order, so a test can check the text
// a header came out as without comparing pixels. A page without such records gives an empty list.
QStringList TextsOf(const TMetafile& page)
{
    QStringList texts;
    for (const TMetaRecord& r : page.Records())
        if (r.Kind == TMetaRecordKind::Text || r.Kind == TMetaRecordKind::FormattedText) texts << r.Text;
    return texts;
}

enum class Step { First, Prev, Next, Last };

void Apply(TKsPreview& p, Step step)
{
    switch (step) {
    case Step::First: p.FirstPage(); break;
    case Step::Prev: p.PrevPage(); break;
    case Step::Next: p.NextPage(); break;
    case Step::Last: p.LastPage(); break;
    }
}

const char* NameOf(Step step)
{
    switch (step) {
    case Step::First: return "FirstPage";
    case Step::Prev: return "PrevPage";
    case Step::Next: return "NextPage";
    case Step::Last: return "LastPage";
    }
    // The switch covers each enumerator; this return is for a value outside the enum, so that the
    // function returns on every path.
    return "";
}

struct NavCase {
    int32_t pages, start;
    Step step;
    int32_t expected;  // the page current afterwards; equal to start: nothing happens
};

// Each start must lie in 1 to pages, because the test indexes Pages() with start - 1. No step,
// start and pages may occur together twice, since the three make up the test's name.
const NavCase kNavCases[] = {
    {5, 1, Step::First, 1}, {5, 1, Step::Prev, 1}, {5, 1, Step::Next, 2}, {5, 1, Step::Last, 5},
    {5, 2, Step::Next, 3},  {5, 2, Step::Prev, 1}, {5, 3, Step::First, 1}, {5, 3, Step::Last, 5},
    {5, 5, Step::Next, 5},  {5, 5, Step::Last, 5}, {5, 5, Step::Prev, 4},  {5, 5, Step::First, 1},
    {1, 1, Step::First, 1}, {1, 1, Step::Prev, 1}, {1, 1, Step::Next, 1},  {1, 1, Step::Last, 1},
};

class Navigation : public ::testing::TestWithParam<NavCase> {
protected:
    // As a fixture member it is built before the test body and destroyed after it, so it outlives
    // the preview declared there.
    RecordingPrinterScope scope_;
};

TEST_P(Navigation, MovesWhenTheGuardHoldsAndDoesNothingOtherwise)
{
    const NavCase& c = GetParam();
    SCOPED_TRACE(testing::Message() << NameOf(c.step) << " from " << c.start << " of " << c.pages);
    TKsPreview p;
    // A new preview already has one page, so the loop starts at 1: for 5 pages it calls NewPage
    // four times.
    for (int32_t i = 1; i < c.pages; ++i) p.NewPage();
    p.SetCurrentPage(c.start);
    p.SetBounds(0, 0, 400, 400);
    p.show();
    p.SetZoom(25);
    // Lets the paints due from the setup run now; a late one would raise the paint count after the
    // baseline and look like a repaint by the step.
    ProcessEvents();

    int changes = 0;
    // Set only after the setup, so that the page changes made there are not counted. The handler
    // also checks that the new page is already current when the event fires.
    p.OnPageChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &p);
        EXPECT_EQ(p.CurrentPage(), c.expected);
        ++changes;
    };
    // Recorded on the start page without a render: a render of it would show it.
    p.Rectangle(100, 100, 200, 200, ksPixels, false);
    // Taken after the rectangle was recorded but not drawn: a render of the start page would add
    // its record and change this count.
    const size_t startRecords = p.Pages()[c.start - 1]->Records().size();
    const TMetafile* startMetafile = p.CurrentMetafile();
    const int painted = p.PagePaintBox()->PaintCount();

    Apply(p, c.step);
    ProcessEvents();

    EXPECT_EQ(p.CurrentPage(), c.expected);
    if (c.expected == c.start) {
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(p.CurrentMetafile(), startMetafile);
        EXPECT_EQ(p.Pages()[c.start - 1]->Records().size(), startRecords);  // not rendered
        EXPECT_EQ(p.PagePaintBox()->PaintCount(), painted);                 // not repainted
    } else {
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(p.CurrentMetafile(), p.Pages()[c.expected - 1]);  // rendered
        EXPECT_GT(p.PagePaintBox()->PaintCount(), painted);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Navigation, ::testing::ValuesIn(kNavCases), [](const auto& info) {
    // Gives names such as NextPage_from_1_of_5, using only the letters, digits and underscores
    // that GoogleTest accepts.
    return std::string(NameOf(info.param.step)) + "_from_" + std::to_string(info.param.start) + "_of_" +
           std::to_string(info.param.pages);
});

TEST(NavigationFields, APageShowsTheNewPageCountWhenVisitedAgain)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    p.Header()->SetText(QStringLiteral("{PAGE} of {NUMPAGES}"));
    ASSERT_TRUE(TextsOf(*p.Pages()[0]).contains(QStringLiteral("1 of 1")));

    p.NewPage();
    p.NewPage();
    // Pages() counts from 0 and page numbers from 1, so index 2 is page 3.
    EXPECT_TRUE(TextsOf(*p.Pages()[2]).contains(QStringLiteral("3 of 3")));
    // Page 1 was rendered when it was the only page.
    EXPECT_TRUE(TextsOf(*p.Pages()[0]).contains(QStringLiteral("1 of 1")));

    // Going from page 3 to page 1 renders page 1 again, which replaces its old count instead of
    // adding a second header text.
    p.FirstPage();
    EXPECT_TRUE(TextsOf(*p.Pages()[0]).contains(QStringLiteral("1 of 3")));
    EXPECT_FALSE(TextsOf(*p.Pages()[0]).contains(QStringLiteral("1 of 1")));
    p.NextPage();
    EXPECT_TRUE(TextsOf(*p.Pages()[1]).contains(QStringLiteral("2 of 3")));
    p.LastPage();
    p.PrevPage();
    EXPECT_EQ(p.CurrentPage(), 2);
}

TEST(NavigationFields, DrawingAfterGoingBackLandsOnThatPage)
{
    RecordingPrinterScope scope;
    TKsPreview p;
    p.NewPage();
    p.NewPage();
    p.FirstPage();
    p.Rectangle(100, 100, 200, 200, ksPixels, true);
    ASSERT_EQ(p.Commands().size(), 1u);
    // The command keeps the 1-based number of the page that was current when it was drawn, not of
    // the last page.
    EXPECT_EQ(p.Commands()[0]->Page, 1);
    auto hasRectangle = [](const TMetafile& page) {
        for (const TMetaRecord* r : RecordsOf(page, TMetaRecordKind::Rectangle))
            if (r->Box == Rect(100, 100, 200, 200)) return true;
        return false;
    };
    EXPECT_TRUE(hasRectangle(*p.Pages()[0]));
    // Visiting page 3 renders it anew, so the check shows that a render leaves out another page's
    // commands, not merely that page 3 was out of date.
    p.LastPage();
    EXPECT_FALSE(hasRectangle(*p.Pages()[2]));
}

}  // namespace
