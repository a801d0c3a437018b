// Finding text in a preview: the options over a small document, where the hits lie
// (told by the ink of the rendered page), the bands after their fields are expanded,
// the page's text in reading order, the outlines on the shown preview (and never on
// paper), and the find bar through real keys on a shown window.
#include "KsFindBar.h"
#include "KsPreview.h"

#include "controls/PaintBox.h"
#include "graphics/Metafile.h"
#include "PreviewWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// A sheet at 150 pixels per inch, so that a page image at 150 dpi is the page in
// printer pixels, one to one.
TRecordingPrinterCaps SmallSheet()
{
    TRecordingPrinterCaps caps;
    caps.PixelsPerInchX = caps.PixelsPerInchY = 150;
    caps.PhysicalWidth = 1240;
    caps.PhysicalHeight = 1754;
    caps.PrintableWidth = 1200;
    caps.PrintableHeight = 1714;
    caps.OffsetX = caps.OffsetY = 20;
    return caps;
}

// The box around every pixel where two images of the same size differ.
QRect DifferenceBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

int CountDarkIn(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

std::vector<int32_t> PagesOf(const std::vector<TKsPreview::TFindHit>& hits)
{
    std::vector<int32_t> pages;
    for (const auto& hit : hits) pages.push_back(hit.Page);
    return pages;
}

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope = std::make_unique<RecordingPrinterScope>(SmallSheet());
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
    }
    // Page 1: "The quick brown fox"; page 2: "fox-trot foxes" and a box with "Fox"
    // on its second line; page 3: "FOX".
    void ThreePages()
    {
        TKsPreview& p = *preview;
        p.TextOut(10, 20, "The quick brown fox", ksMillimeters, true);
        p.NewPage();
        p.TextOut(10, 20, "fox-trot foxes", ksMillimeters, true);
        p.TextBox(10, 60, 190, 120, "First line\nSecond Fox line", taLeftJustify, ksMillimeters, true);
        p.NewPage();
        p.TextOut(10, 20, "FOX", ksMillimeters, true);
        p.SetCurrentPage(1);
    }
    std::unique_ptr<RecordingPrinterScope> scope;
    std::unique_ptr<TKsPreview> preview;
};

TEST_F(FindTest, OptionsChooseTheHitsAndTheirOrder)
{
    ThreePages();
    struct Case {
        const char* text;
        bool matchCase, wholeWords, backwards;
        int32_t from;
        std::vector<int32_t> pages;
    };
    const Case cases[] = {
        {"fox", false, false, false, 1, {1, 2, 2, 2, 3}},
        {"fox", true, false, false, 1, {1, 2, 2}},
        // "fox-trot" holds the word fox; "foxes" does not.
        {"fox", false, true, false, 1, {1, 2, 2, 3}},
        {"fox", false, false, false, 2, {2, 2, 2, 3}},
        {"fox", false, false, true, 3, {3, 2, 2, 2, 1}},
        {"fox", false, false, true, 1, {1}},
        {"quick brown", false, false, false, 1, {1}},
        {"Second Fox", true, false, false, 1, {2}},
        // Lines are searched one by one: a hit never runs over a line break.
        {"line Second", false, false, false, 1, {}},
        {"wolf", false, false, false, 1, {}},
        {"", false, false, false, 1, {}},
    };
    for (const Case& c : cases) {
        TKsPreview::TFindOptions options;
        options.MatchCase = c.matchCase;
        options.WholeWords = c.wholeWords;
        options.Backwards = c.backwards;
        options.FromPage = c.from;
        EXPECT_EQ(PagesOf(preview->Find(c.text, options)), c.pages)
            << c.text << " case " << c.matchCase << " words " << c.wholeWords << " back " << c.backwards
            << " from " << c.from;
    }
    // Within a page, backwards is the reverse of reading order.
    TKsPreview::TFindOptions forward, backward;
    forward.FromPage = backward.FromPage = 2;
    backward.Backwards = true;
    auto ahead = preview->Find("fox", forward);
    auto behind = preview->Find("fox", backward);
    ahead.resize(3);
    behind.resize(3);
    std::reverse(behind.begin(), behind.end());
    EXPECT_EQ(ahead, behind);
    // The current page and its picture are left alone.
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);

    TKsPreview::TFindOptions outside;
    outside.FromPage = 4;
    EXPECT_THROW(preview->Find("fox", outside), EListError);
    outside.FromPage = 0;
    EXPECT_THROW(preview->Find("fox", outside), EListError);
}

// A hit lies where its characters are inked: the page drawn with the hit's word
// turned into an anagram of itself (the same glyphs, so the same width and the same
// line breaks) differs from the page only inside the hit's rectangle.
TEST_F(FindTest, HitRectanglesCoverTheMatchedCharacters)
{
    struct Case {
        const char* name;
        bool box;
        const char* text;
        const char* anagram;
        const char* word;
    };
    const Case cases[] = {
        {"text", false, "Several words before the needle and after", "Several words before the eedlen and after",
         "needle"},
        {"right aligned box", true,
         "A box whose text wraps onto several lines, so that the needle sits on a later line than the first one",
         "A box whose text wraps onto several lines, so that the eedlen sits on a later line than the first one",
         "needle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview->Clear();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        for (const char* text : {c.text, c.anagram}) {
            if (c.box)
                preview->TextBox(30, 40, 110, 140, text, taRightJustify, ksMillimeters, true);
            else
                preview->TextOut(30, 40, text, ksMillimeters, true);
            if (text == c.text) preview->NewPage();
        }
        const auto hits = preview->Find(c.word, {});
        ASSERT_EQ(hits.size(), 1u);
        ASSERT_EQ(hits[0].Page, 1);
        const QRect diff = DifferenceBox(preview->PageImage(1, 150), preview->PageImage(2, 150));
        ASSERT_FALSE(diff.isEmpty());
        const QRect hit = ToQRect(hits[0].Rect);
        // Within a pixel of anti-aliasing around the cells.
        EXPECT_TRUE(hit.adjusted(-1, -1, 1, 1).contains(diff))
            << "hit " << hit.x() << "," << hit.y() << " " << hit.width() << "x" << hit.height() << " ink "
            << diff.x() << "," << diff.y() << " " << diff.width() << "x" << diff.height();
        // And it is no wider than the word's ink and what rounds around it.
        EXPECT_LE(hit.width(), diff.width() + 8);
        if (c.box) {
            // Not the box's first line: the text wraps and the word is further down.
            const int32_t boxTop = RoundToInt32(40 * 150 / 25.403L);
            EXPECT_GT(hit.top(), boxTop + hit.height() / 2);
        }
    }
}

TEST_F(FindTest, BandsAreSearchedWithTheirFieldsExpanded)
{
    ThreePages();
    preview->Header()->SetText("Report page {PAGE} of {NUMPAGES}");
    preview->Header()->SetVisible(true);
    preview->Footer()->SetText("Confidential");
    preview->Footer()->SetVisible(true);
    const auto second = preview->Find("page 2 of 3", {});
    ASSERT_EQ(PagesOf(second), (std::vector<int32_t>{2}));
    // The header's text cell starts at the top margin.
    EXPECT_EQ(second[0].Rect.Top, preview->TopMargin());
    EXPECT_TRUE(preview->Find("{PAGE}", {}).empty());
    EXPECT_EQ(PagesOf(preview->Find("confidential", {})), (std::vector<int32_t>{1, 2, 3}));
    // Near the bottom of the sheet.
    EXPECT_GT(preview->Find("confidential", {})[0].Rect.Top, RoundToInt32(preview->PhysicalPageHeight(ksPixels)) / 2);
    // A hidden band is not on the page.
    preview->Footer()->SetVisible(false);
    EXPECT_TRUE(preview->Find("confidential", {}).empty());
    // A text's own fields are expanded too, text boxes' are not (they show them).
    preview->TextOut(10, 200, "this is page {PAGE}", ksMillimeters, true);
    preview->TextBox(10, 220, 100, 240, "box {PAGE}", taLeftJustify, ksMillimeters, true);
    EXPECT_EQ(PagesOf(preview->Find("is page 1", {})), (std::vector<int32_t>{1}));
    EXPECT_EQ(PagesOf(preview->Find("box {PAGE}", {})), (std::vector<int32_t>{1}));
}

TEST_F(FindTest, PageTextReadsRowsTopToBottomAndLeftToRight)
{
    TKsPreview& p = *preview;
    // Recorded out of reading order; on the second row the right-hand text sits a
    // little higher than the left-hand one.
    p.TextOut(120, 50, "world", ksMillimeters, false);
    p.TextBox(20, 100, 180, 150, "boxed one\nboxed two", taLeftJustify, ksMillimeters, false);
    p.TextOut(20, 51, "Hello", ksMillimeters, false);
    p.TextOut(20, 10, "Title", ksMillimeters, false);
    EXPECT_EQ(p.PageText(1), QStringLiteral("Title\nHello world\nboxed one\nboxed two"));
    p.Header()->SetText("Head {PAGE}");
    p.Header()->SetVisible(true);
    p.NewPage();
    EXPECT_EQ(p.PageText(2), QStringLiteral("Head 2"));
    EXPECT_EQ(p.PageText(1), QStringLiteral("Head 1\nTitle\nHello world\nboxed one\nboxed two"));
    EXPECT_THROW(p.PageText(3), EListError);

    // A box shows the lines its rectangle reaches, the one it cuts through included.
    p.NewPage();
    p.TextBox(20, 20, 180, 26, "shown\npartly\nhidden", taLeftJustify, ksMillimeters, false);
    EXPECT_EQ(p.PageText(3), QStringLiteral("Head 3\nshown\npartly"));
    EXPECT_EQ(PagesOf(p.Find("partly", {})), (std::vector<int32_t>{3}));
    EXPECT_TRUE(p.Find("hidden", {}).empty());
}

TEST_F(FindTest, PagePicturesAreDrawnFromTheRecordsAndLeaveThePagesAlone)
{
    TKsPreview& p = *preview;
    p.Header()->SetText("Head {PAGE}");
    p.Header()->SetVisible(true);
    p.TextOut(10, 20, "first", ksMillimeters, true);
    p.NewPage();
    // Recorded without a redraw: the page's own picture does not have it yet.
    p.Rectangle(10, 40, 100, 80, ksMillimeters, false);
    p.SetCurrentPage(1);
    ASSERT_TRUE(RecordsOf(*p.Pages()[1], TMetaRecordKind::Rectangle).empty());
    TMetafile picture;
    p.RenderPagePicture(2, picture);
    EXPECT_EQ(picture.Width(), p.Pages()[1]->Width());
    EXPECT_EQ(picture.Height(), p.Pages()[1]->Height());
    const auto boxes = RecordsOf(picture, TMetaRecordKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->Box.Top, RoundToInt32(40 * 150 / 25.403L));
    // The bands expanded for the page drawn, not for the current one.
    const auto texts = RecordsOf(picture, TMetaRecordKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, QStringLiteral("Head 2"));
    // Nothing of the pages or the view changed.
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(p.CurrentMetafile(), p.Pages()[0]);
    EXPECT_TRUE(RecordsOf(*p.Pages()[1], TMetaRecordKind::Rectangle).empty());
    EXPECT_EQ(RecordsOf(*p.Pages()[0], TMetaRecordKind::Text).size(), 2u);
    EXPECT_THROW(p.RenderPagePicture(3, picture), EListError);
}

class ShownFindTest : public FindTest {
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        preview->setParent(window.get());
        bar = new TKsFindBar(preview.get(), window.get());
        layout->addWidget(bar);
        layout->addWidget(preview.get());
        window->resize(700, 600);
    }
    void TearDown() override
    {
        preview.release();  // the window owns it now
        window.reset();
    }
    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ProcessEvents();
    }
    // Pixels of the marker colours (yellow, orange) on the shown page, inside Area and
    // outside Besides; with Current, of the current hit's orange only.
    int Outlined(const QRect& area, const std::vector<QRect>& besides = {}, bool current = false)
    {
        preview->PagePaintBox()->PaintNow();
        const QImage image = preview->PagePaintBox()->BackingImage();
        int n = 0;
        const QRect within = area.intersected(image.rect());
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x) {
                if (std::any_of(besides.begin(), besides.end(), [&](const QRect& r) { return r.contains(x, y); }))
                    continue;
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.blue() < 90 && c.green() > 100 && (!current || c.green() < 200);
            }
        return n;
    }
    // A hit's rectangle on the paint box.
    QRect OnScreen(const TKsPreview::TFindHit& hit)
    {
        const TPaintBox* box = preview->PagePaintBox();
        const double sx = double(box->Width() - preview->ShadowWidth()) / preview->CurrentMetafile()->Width();
        const double sy = double(box->Height() - preview->ShadowWidth()) / preview->CurrentMetafile()->Height();
        return QRect(QPoint(int(hit.Rect.Left * sx), int(hit.Rect.Top * sy)),
                     QPoint(int(hit.Rect.Right * sx), int(hit.Rect.Bottom * sy)));
    }
    std::unique_ptr<QWidget> window;
    TKsFindBar* bar = nullptr;
};

TEST_F(ShownFindTest, HighlightsShowOnScreenOnlyAroundTheCurrentPagesHits)
{
    preview->TextBox(30, 40, 110, 200,
                     "A box whose text wraps onto several lines, so that the needle sits on a later line than "
                     "the first one, and a second needle further on.",
                     taLeftJustify, ksMillimeters, true);
    preview->NewPage();
    preview->TextOut(30, 40, "needle on the second page", ksMillimeters, true);
    preview->SetCurrentPage(1);
    Show();
    preview->SetZoom(100);
    ProcessEvents();
    const auto hits = preview->Find("needle", {});
    ASSERT_EQ(PagesOf(hits), (std::vector<int32_t>{1, 1, 2}));
    const size_t records = preview->CurrentMetafile()->Records().size();
    const QImage paperBefore = preview->PageImage(1, 150);
    EXPECT_EQ(Outlined(QRect(0, 0, 10000, 10000)), 0);

    preview->SetFindHighlights(hits, 1);
    ProcessEvents();
    // Each hit of the page is filled over most of its rectangle (its characters stay
    // dark on it), the current one in orange.
    for (int i = 0; i < 2; ++i) {
        const QRect hit = OnScreen(hits[size_t(i)]);
        EXPECT_GT(Outlined(hit), hit.width() * hit.height() / 3) << "hit " << i;
        EXPECT_EQ(Outlined(hit, {}, true) > hit.width() * hit.height() / 3, i == 1) << "hit " << i;
        preview->PagePaintBox()->PaintNow();
        EXPECT_GT(CountDarkIn(preview->PagePaintBox()->BackingImage(), hit), hit.width()) << "hit " << i;
    }
    // Nothing else of the page is outlined; the second page's hit is not drawn here.
    EXPECT_EQ(Outlined(QRect(0, 0, 10000, 10000),
                       {OnScreen(hits[0]).adjusted(-6, -6, 6, 6), OnScreen(hits[1]).adjusted(-6, -6, 6, 6)}),
              0);
    // On paper nothing changed: the page's picture, its image and its export.
    EXPECT_EQ(preview->CurrentMetafile()->Records().size(), records);
    EXPECT_EQ(DifferenceBox(paperBefore, preview->PageImage(1, 150)), QRect());
    TempDir dir;
    preview->ExportPdf(dir.File("out.pdf"));

    // Cleared, they are gone.
    preview->SetFindHighlights({}, -1);
    EXPECT_EQ(Outlined(QRect(0, 0, 10000, 10000)), 0);
    EXPECT_THROW(preview->SetFindHighlights(hits, 3), EListError);

    // The picture: the bar open on the second hit inside the wrapped box.
    bar->openBar();
    bar->SetText("needle");
    bar->findNext();
    ProcessEvents();
    EXPECT_EQ(bar->Status(), QStringLiteral("2 of 3"));
    ASSERT_TRUE(window->grab().save(ArtifactPath("find-hit-in-wrapped-box.png")));
}

// In the continuous and facing views the paint box carries every page: the marks sit
// on the current page's sheet, and a hit shown is scrolled into the view.
TEST_F(ShownFindTest, HighlightsSitOnTheCurrentPagesSheetInTheStripViews)
{
    for (int32_t page = 1; page <= 3; ++page) {
        if (page > 1) preview->NewPage();
        preview->TextOut(30, 40 + 60 * page, "needle", ksMillimeters, true);
    }
    Show();
    for (const TKsViewMode mode : {ksContinuous, ksFacing}) {
        SCOPED_TRACE(int(mode));
        preview->SetViewMode(mode);
        preview->SetZoom(50);
        preview->SetCurrentPage(2);
        ProcessEvents();
        const auto hits = preview->Find("needle", {});
        ASSERT_EQ(PagesOf(hits), (std::vector<int32_t>{1, 2, 3}));
        preview->SetFindHighlights(hits, 1);
        ProcessEvents();
        const TRect sheet = preview->PageRect(2);
        const double sx = double(sheet.Right - sheet.Left) / preview->CurrentMetafile()->Width();
        const double sy = double(sheet.Bottom - sheet.Top) / preview->CurrentMetafile()->Height();
        const TRect& r = hits[1].Rect;
        const QRect hit(QPoint(sheet.Left + int(r.Left * sx), sheet.Top + int(r.Top * sy)),
                        QPoint(sheet.Left + int(r.Right * sx), sheet.Top + int(r.Bottom * sy)));
        EXPECT_GT(Outlined(hit, {}, true), hit.width() * hit.height() / 3);
        EXPECT_EQ(Outlined(QRect(0, 0, 100000, 100000), {hit.adjusted(-4, -4, 4, 4)}), 0);

        preview->ShowFindHit(hits[2]);
        ProcessEvents();
        EXPECT_EQ(preview->CurrentPage(), 3);
        const TRect third = preview->PageRect(3);
        const QPoint corner = preview->PagePaintBox()->mapTo(
            preview->viewport(), QPoint(third.Left + int(hits[2].Rect.Left * sx), third.Top + int(hits[2].Rect.Top * sy)));
        EXPECT_TRUE(preview->viewport()->rect().contains(corner)) << corner.x() << ", " << corner.y();
        preview->SetFindHighlights({}, -1);
    }
}

TEST_F(ShownFindTest, FindBarKeysWalkTheHitsAcrossPages)
{
    ThreePages();
    // The last page's hit at the foot of the sheet, out of view at this zoom.
    preview->SetCurrentPage(3);
    preview->TextOut(150, 270, "fox at the foot", ksMillimeters, true);
    preview->SetCurrentPage(1);
    Show();
    preview->SetZoom(100);
    ProcessEvents();
    EXPECT_FALSE(bar->isVisible());

    QTest::keyClick(preview.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    auto* field = bar->findChild<QLineEdit*>("findText");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "fox");
    auto* status = bar->findChild<QLabel*>("findStatus");
    EXPECT_EQ(status->text(), QStringLiteral("1 of 6"));
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->CurrentFindHighlight(), 0);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* status;
        int32_t page;
    };
    const Step steps[] = {
        {Qt::Key_F3, Qt::NoModifier, "2 of 6", 2},
        {Qt::Key_Return, Qt::NoModifier, "3 of 6", 2},
        {Qt::Key_F3, Qt::NoModifier, "4 of 6", 2},
        {Qt::Key_F3, Qt::NoModifier, "5 of 6", 3},
        {Qt::Key_F3, Qt::NoModifier, "6 of 6", 3},
        {Qt::Key_F3, Qt::NoModifier, "1 of 6", 1},  // round to the first
        {Qt::Key_F3, Qt::ShiftModifier, "6 of 6", 3},
        {Qt::Key_Return, Qt::ShiftModifier, "5 of 6", 3},
    };
    for (const Step& s : steps) {
        QWidget* target = s.key == Qt::Key_Return ? static_cast<QWidget*>(field) : preview.get();
        QTest::keyClick(target, s.key, s.modifiers);
        ProcessEvents();
        EXPECT_EQ(status->text(), QString::fromLatin1(s.status)) << s.status;
        EXPECT_EQ(preview->CurrentPage(), s.page) << s.status;
    }
    // The hit at the foot of page 3 is scrolled into view.
    QTest::keyClick(preview.get(), Qt::Key_F3);
    ProcessEvents();
    ASSERT_EQ(status->text(), QStringLiteral("6 of 6"));
    const QRect hit = OnScreen(bar->Hits()[5]);
    const QRect shown(preview->PagePaintBox()->mapFrom(preview->viewport(), QPoint(0, 0)), preview->viewport()->size());
    EXPECT_TRUE(shown.contains(hit)) << "hit at " << hit.y() << ", view from " << shown.y() << " to " << shown.bottom();

    // Options search again.
    bar->findChild<QWidget*>("findMatchCase")->setFocus();
    QTest::mouseClick(bar->findChild<QWidget*>("findMatchCase"), Qt::LeftButton);
    // From the current page, the third, on: its one lower-case fox, the last hit.
    EXPECT_EQ(status->text(), QStringLiteral("4 of 4"));
    QTest::keyClicks(field, "zzz");
    EXPECT_EQ(status->text(), QStringLiteral("No matches"));
    EXPECT_TRUE(preview->FindHighlights().empty());

    // Esc with the focus in the bar closes it and takes the outlines away.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(preview->FindHighlights().empty());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(preview->FindHighlights().empty());
    // F3 with the bar closed goes on with the text it had.
    const int32_t was = bar->CurrentHit();
    QTest::keyClick(preview.get(), Qt::Key_F3);
    EXPECT_EQ(bar->CurrentHit(), (was + 1) % int32_t(bar->Hits().size()));
}

TEST_F(ShownFindTest, TheBarSearchesAgainAfterTheDocumentChanged)
{
    ThreePages();
    Show();
    bar->openBar();
    bar->SetText("fox");
    ASSERT_EQ(bar->Status(), QStringLiteral("1 of 5"));
    preview->SetCurrentPage(3);
    preview->TextOut(10, 100, "another fox", ksMillimeters, true);
    preview->SetCurrentPage(1);
    bar->findNext();
    EXPECT_EQ(bar->Status(), QStringLiteral("2 of 6"));
    EXPECT_EQ(bar->Hits().back().Page, 3);
}

TEST_F(ShownFindTest, CopyPageTextPutsTheCurrentPageOnTheClipboard)
{
    ThreePages();
    Show();
    preview->SetCurrentPage(2);
    QApplication::clipboard()->setText("before");
    preview->copyPageText();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("fox-trot foxes\nFirst line\nSecond Fox line"));
}

TEST_F(ShownFindTest, NothingIsFoundOrChangedWhilePrinting)
{
    ThreePages();
    Show();
    bar->openBar();
    bar->SetText("fox");
    const auto hits = bar->Hits();
    bool ran = false;
    preview->SetPrintProgressBox(false);
    preview->BeforePrint = [&](QObject*) {
        ran = true;
        EXPECT_THROW(preview->Find("fox", {}), EPrinter);
        EXPECT_THROW(preview->PageText(1), EPrinter);
        EXPECT_THROW(preview->SetFindHighlights({}, -1), EPrinter);
        TMetafile picture;
        EXPECT_THROW(preview->RenderPagePicture(1, picture), EPrinter);
        QTest::keyClick(preview.get(), Qt::Key_F3);
        bar->closeBar();
        EXPECT_EQ(bar->CurrentHit(), 0);
        EXPECT_TRUE(bar->isVisible());
    };
    preview->Print();
    EXPECT_TRUE(ran);
    EXPECT_EQ(preview->FindHighlights(), hits);
}

}  // namespace
