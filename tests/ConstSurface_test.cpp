// The public classes give const objects through a const reference and the settings
// handles (pen, brush, font, bands, margins) only through a non-const one; the page list
// is a read-only view of the live pages.
#include "KsPreview.h"

#include "KsHeader.h"
#include "KsMargins.h"
#include "KsPreviewDialog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>

#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

using namespace KsPlatform;

namespace {


// Through a const preview: const objects only.
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().CurrentMetafile()), const TMetafile*>);
// The operand of decltype is not evaluated, so declval needs no real preview and these checks cost
// nothing at run time. is_same_v wants the exact type: a TMetafile* result would fail here
// although it converts to const TMetafile*.
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Pages()[0]), const TMetafile*>);
static_assert(std::is_same_v<decltype(*std::declval<const TKsPreview&>().Pages().begin()), const TMetafile*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Pages().front()), const TMetafile*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Pages().back()), const TMetafile*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().CanvasPen()), const TPen*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().CanvasBrush()), const TBrush*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().CanvasFont()), const TFont*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Header()), const TKsHeaderFooter*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Footer()), const TKsHeaderFooter*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().Margins()), const TKsMargin*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().PrinterObject()), const TPrinter*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().PagePanel()), const TPanel*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreview&>().PagePaintBox()), const TPaintBox*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsHeaderFooter&>().Font()), const TFont*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsHeaderFooter&>().Brush()), const TBrush*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsHeaderFooter&>().Line()), const TPen*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsHeaderFooter&>().Preview()), const TKsPreview*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsMargin&>().Preview()), const TKsPreview*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreviewDialog&>().Preview()), const TKsPreview*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreviewDialog&>().ToolBar()), const QToolBar*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreviewDialog&>().PageField()), const QLineEdit*>);
static_assert(std::is_same_v<decltype(std::declval<const TKsPreviewDialog&>().ZoomBox()), const QComboBox*>);
// The empty QString serves only to choose the overload; no action is looked up, since the call is
// not evaluated.
static_assert(std::is_same_v<decltype(std::declval<const TKsPreviewDialog&>().Action(QString())), const QAction*>);
// The settings handles stay mutable through a non-const preview.
static_assert(std::is_same_v<decltype(std::declval<TKsPreview&>().CanvasPen()), TPen*>);
// Together with the const checks above, this pins a pair of overloads. Dropping the non-const one
// would make this result const, and dropping the const one would stop the earlier line from
// compiling.
static_assert(std::is_same_v<decltype(std::declval<TKsPreview&>().CanvasFont()), TFont*>);
static_assert(std::is_same_v<decltype(std::declval<TKsPreview&>().Header()), TKsHeaderFooter*>);
static_assert(std::is_same_v<decltype(std::declval<TKsPreview&>().Margins()), TKsMargin*>);
static_assert(std::is_same_v<decltype(std::declval<TKsHeaderFooter&>().Font()), TFont*>);
static_assert(std::is_same_v<decltype(std::declval<TKsPreviewDialog&>().Action(QString())), QAction*>);
// The test below relies on this category: it indexes an iterator, subtracts two of them and adds
// an offset to begin().
static_assert(std::random_access_iterator<TKsPreview::TPageList::const_iterator>);

// Takes one page list at the start and keeps reading that same object while the preview grows to
// three pages and is cleared again, so a list that copied the pages would fail.
TEST(ConstSurface, ThePageListIsALiveReadOnlyViewOfThePages)
{
    RecordingPrinterScope printer;
    TKsPreview preview;
    // Same object under a const name, so Pages() and CurrentMetafile() below resolve to the const
    // overloads while NewPage and Clear go through the mutable one.
    const TKsPreview& view = preview;
    const TKsPreview::TPageList pages = view.Pages();
    // A new preview already has one page, which is why two NewPage calls give three. The size is
    // asserted, not just expected, because later steps index the list.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages.empty());

    preview.NewPage();
    preview.NewPage();
    ASSERT_EQ(pages.size(), 3u) << "a view taken before NewPage sees the new pages";
    // Unlike the view, this vector is a snapshot of the pointers. It is compared only before
    // Clear, after which the pages it points to may be gone.
    std::vector<const TMetafile*> walked(pages.begin(), pages.end());
    ASSERT_EQ(walked.size(), 3u);
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(walked[i], pages[i]);
        // The iterator's offset is signed, hence the cast from size_t. Indexing through begin()
        // must agree with the list's own operator[].
        EXPECT_EQ(pages.begin()[std::ptrdiff_t(i)], pages[i]);
    }
    EXPECT_NE(walked[0], walked[1]);
    EXPECT_NE(walked[1], walked[2]);
    EXPECT_EQ(pages.front(), walked[0]);
    EXPECT_EQ(pages.back(), walked[2]);
    // NewPage makes the added page the current one, so the last page in the list and the current
    // metafile are the same object.
    EXPECT_EQ(pages.back(), view.CurrentMetafile());
    EXPECT_EQ(pages.end() - pages.begin(), 3);
    EXPECT_EQ(std::prev(pages.end()), pages.begin() + 2);

    // Clear goes from three pages to one, not to none, so front(), back() and the current metafile
    // still have a page to refer to. The old view follows this too.
    preview.Clear();
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], view.CurrentMetafile());
}

}  // namespace
