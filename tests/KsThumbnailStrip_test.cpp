// The thumbnail strip beside a shown preview: pictures drawn only for the pages in
// view and only after the first paint, from the page's records; clicks, the current
// page's highlight and the strip following it; pictures drawn again when their page
// changes; the kept pictures bounded; nothing done during a print job.
#include "KsThumbnailStrip.h"
#include "KsPreview.h"

#include "controls/PaintBox.h"
#include "PreviewWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace KsPlatform;

namespace {

QRgb Rgb(TColor color) { return ToQColor(ColorToRGB(color)).rgb() & 0xFFFFFF; }

int CountWhere(const QImage& image, const QRect& box, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y) & 0xFFFFFF);
    return n;
}

int CountDark(const QImage& image, const QRect& box)
{
    return CountWhere(image, box, [](QRgb c) { return qGray(c) < 100; });
}

class StripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope = std::make_unique<RecordingPrinterScope>();
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        preview = new TKsPreview(window.get());
        strip = new TKsThumbnailStrip(preview, window.get());
        layout->addWidget(strip);
        layout->addWidget(preview, 1);
        window->resize(700, 700);
    }
    // Pages pages, each with its number in large type and a bar whose length grows
    // with the page, so that thumbnails tell the pages apart.
    void Document(int pages)
    {
        TKsPreview& p = *preview;
        p.CanvasFont()->SetSize(72);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1) p.NewPage();
            p.CanvasBrush()->SetColor(clWhite);
            p.TextOut(30, 40, QString::number(i), ksMillimeters, false);
            p.CanvasBrush()->SetColor(clBlack);
            p.Rectangle(20, 150, 20 + (i % 17) * 10, 170, ksMillimeters, false);
        }
        p.SetCurrentPage(1);
    }
    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ProcessEvents();
    }
    QImage Grab() { return strip->grab().toImage(); }
    // A click where the window system would deliver it: on the child under the point.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* target = strip->childAt(at);
        ASSERT_TRUE(target);
        QTest::mouseClick(target, button, {}, target->mapFrom(strip, at));
    }
    // A thumbnail's picture alone (PageRect holds the number below it too).
    static QRect Sheet(const QRect& r) { return QRect(r.left(), r.top(), r.width(), r.height() - 18); }
    // The band of a thumbnail from 3/4 to 7/8 of the sheet's height (222 to 260 mm).
    static QRect Lower(const QRect& page)
    {
        const QRect r = Sheet(page);
        return QRect(r.left() + 2, r.top() + r.height() * 3 / 4, r.width() - 4, r.height() / 8);
    }

    std::unique_ptr<RecordingPrinterScope> scope;
    std::unique_ptr<QWidget> window;
    TKsPreview* preview = nullptr;
    TKsThumbnailStrip* strip = nullptr;
};

TEST_F(StripTest, OnlyThePagesInViewAreDrawnAndOnlyAfterTheFirstPaint)
{
    Document(200);
    // Shown and painted once, without the event loop running on: empty sheets only.
    window->show();
    strip->grab();
    EXPECT_EQ(strip->ThumbnailsDrawn(), 0u);
    EXPECT_GE(strip->FirstVisiblePage(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ProcessEvents();
    const int32_t first = strip->FirstVisiblePage();
    const int32_t last = strip->LastVisiblePage();
    ASSERT_EQ(first, 1);
    ASSERT_GT(last, 2);
    ASSERT_LT(last, 20);
    // Exactly the pages in view, each once.
    EXPECT_EQ(strip->ThumbnailsDrawn(), uint64_t(last - first + 1));
    for (int32_t page = first; page <= last; ++page) EXPECT_TRUE(strip->HasThumbnail(page)) << page;
    EXPECT_FALSE(strip->HasThumbnail(last + 1));
    EXPECT_FALSE(strip->HasThumbnail(200));
    // Another paint draws nothing again.
    strip->grab();
    ProcessEvents();
    EXPECT_EQ(strip->ThumbnailsDrawn(), uint64_t(last - first + 1));

    // Each thumbnail shows its own page: page 2's bar is longer than page 1's.
    const QImage image = Grab();
    const QRect one = strip->PageRect(1), two = strip->PageRect(2);
    // The bar runs from 150 to 170 mm down the sheet.
    const auto barInk = [&](const QRect& page) {
        const QRect r = Sheet(page);
        return CountDark(image, QRect(r.left(), r.top() + r.height() * 150 / 297, r.width(), r.height() * 20 / 297));
    };
    EXPECT_GT(barInk(two), barInk(one) + 10);
    preview->SetCurrentPage(57);
    preview->ZoomToWholePage();
    ProcessEvents();
    ASSERT_TRUE(window->grab().save(ArtifactPath("thumbnail-strip-200-pages.png")));
}

TEST_F(StripTest, PicturesComeFromThePagesRecordsNotTheirLastRender)
{
    Document(3);
    // Drawn on page 2 without a redraw and left: its own picture does not show the
    // block, its records do.
    preview->SetCurrentPage(2);
    const size_t shown = preview->Pages()[1]->Records().size();
    preview->CanvasBrush()->SetColor(clBlack);
    preview->Rectangle(0, 200, 210, 297, ksMillimeters, false);
    preview->SetCurrentPage(1);
    ASSERT_EQ(preview->Pages()[1]->Records().size(), shown);
    Show();
    const QRect lower = Lower(strip->PageRect(2));
    EXPECT_GT(CountDark(Grab(), lower), lower.width() * lower.height() * 3 / 4);
    EXPECT_LT(CountDark(Grab(), Lower(strip->PageRect(3))), lower.width() * lower.height() / 4);
}

TEST_F(StripTest, AClickGoesToThePageWhichIsHighlightedAndFollowed)
{
    Document(200);
    Show();
    Click(strip->PageRect(3).center());
    ProcessEvents();
    EXPECT_EQ(preview->CurrentPage(), 3);
    // The highlight is behind page 3's thumbnail, no longer behind page 1's.
    const QRgb highlight = Rgb(clHighlight);
    const auto around = [&](int32_t page) {
        const QRect r = strip->PageRect(page);
        return CountWhere(Grab(), QRect(r.left() - 4, r.top() - 4, r.width() + 8, 3),
                          [&](QRgb c) { return c == highlight; });
    };
    EXPECT_GT(around(3), strip->ThumbnailWidth());
    EXPECT_EQ(around(1), 0);
    // Other buttons, and the gap between two thumbnails, go nowhere.
    Click(strip->PageRect(2).center(), Qt::RightButton);
    const QRect one = strip->PageRect(1);
    Click(QPoint(one.center().x(), one.bottom() + 4));
    Click(QPoint(one.left() - 3, one.center().y()));
    EXPECT_EQ(preview->CurrentPage(), 3);

    // A page far off: the strip scrolls to it, and draws it.
    preview->SetCurrentPage(150);
    ProcessEvents();
    EXPECT_LE(strip->FirstVisiblePage(), 150);
    EXPECT_GE(strip->LastVisiblePage(), 150);
    EXPECT_TRUE(strip->rect().contains(strip->PageRect(150)));
    EXPECT_TRUE(strip->HasThumbnail(150));
    EXPECT_EQ(strip->PageAt(strip->PageRect(150).center()), 150);
    // The wheel scrolls the strip, not the page.
    const int32_t top = strip->FirstVisiblePage();
    for (int i = 0; i < 6; ++i) {
        QWheelEvent wheel(QPointF(20, 20), strip->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
    }
    ProcessEvents();
    EXPECT_GT(strip->FirstVisiblePage(), top);
    EXPECT_EQ(preview->CurrentPage(), 150);

    // Wider thumbnails: drawn again at the new size, the current page still in view.
    window->resize(800, 700);
    strip->SetThumbnailWidth(150);
    preview->SetCurrentPage(151);
    ProcessEvents();
    EXPECT_EQ(strip->PageRect(151).width(), 150);
    EXPECT_TRUE(strip->HasThumbnail(151));
    const QRect wide = Sheet(strip->PageRect(151));
    EXPECT_GT(CountDark(Grab(), QRect(wide.left() + 2, wide.top() + wide.height() / 2, wide.width() - 4,
                                      wide.height() / 12)),
              20);
    strip->SetThumbnailWidth(10);
    EXPECT_EQ(strip->ThumbnailWidth(), 32);
}

TEST_F(StripTest, APageDrawnOnOrTurnedIsDrawnAgain)
{
    Document(5);
    Show();
    const QRect r = strip->PageRect(1);
    const QRect lower = Lower(r);
    const int before = CountDark(Grab(), lower);
    preview->CanvasBrush()->SetColor(clBlack);
    preview->Rectangle(0, 220, 210, 290, ksMillimeters, true);
    ProcessEvents();
    EXPECT_GT(CountDark(Grab(), lower), before + lower.width() * lower.height() / 2);

    // A new page joins the strip; turned to landscape, the thumbnails are wider than tall.
    preview->NewPage();
    ProcessEvents();
    EXPECT_FALSE(strip->PageRect(6).isEmpty());
    EXPECT_GT(r.height(), r.width());
    preview->SetOrientation(ksLandscape);
    ProcessEvents();
    const QRect turned = strip->PageRect(1);
    EXPECT_LT(Sheet(turned).height(), turned.width());
    EXPECT_TRUE(strip->HasThumbnail(1));
    // Cleared, the strip holds the one page left.
    preview->Clear();
    ProcessEvents();
    EXPECT_TRUE(strip->PageRect(2).isEmpty());
    EXPECT_EQ(strip->LastVisiblePage(), 1);
}

TEST_F(StripTest, AClearedDocumentIsDrawnAfresh)
{
    // One page, a block at its foot; cleared and drawn again with as many records,
    // the block at its head.
    preview->CanvasBrush()->SetColor(clBlack);
    preview->Rectangle(0, 220, 210, 290, ksMillimeters, true);
    Show();
    const QRect lower = Lower(strip->PageRect(1));
    ASSERT_GT(CountDark(Grab(), lower), lower.width() * lower.height() / 2);
    preview->Clear();
    preview->CanvasBrush()->SetColor(clBlack);
    preview->Rectangle(0, 10, 210, 80, ksMillimeters, true);
    ProcessEvents();
    EXPECT_LT(CountDark(Grab(), lower), lower.width() * lower.height() / 8);
}

TEST_F(StripTest, KeptPicturesStayWithinTheLimit)
{
    Document(200);
    strip->SetCacheLimit(12);
    Show();
    for (int32_t page : {40, 80, 120, 160, 200}) {
        preview->SetCurrentPage(page);
        ProcessEvents();
        EXPECT_LE(strip->ThumbnailsKept(), 12) << page;
        EXPECT_TRUE(strip->HasThumbnail(page)) << page;
    }
    // The pages left far behind went first.
    EXPECT_FALSE(strip->HasThumbnail(1));
    strip->SetCacheLimit(3);
    EXPECT_LE(strip->ThumbnailsKept(), 3);
}

TEST_F(StripTest, ClicksDoNothingDuringAPrintJob)
{
    Document(4);
    Show();
    preview->SetPrintProgressBox(false);
    bool ran = false;
    preview->BeforePrint = [&](QObject*) {
        ran = true;
        // Nothing happens, and nothing is reported either: the strip does not ask.
        ReportedErrors errors;
        Click(strip->PageRect(3).center());
        EXPECT_EQ(preview->CurrentPage(), 1);
        EXPECT_TRUE(errors.Messages().isEmpty()) << errors.Messages().join("; ").toStdString();
    };
    preview->Print();
    EXPECT_TRUE(ran);
    EXPECT_EQ(preview->CurrentPage(), 1);
    // After the job, clicks work again.
    Click(strip->PageRect(3).center());
    EXPECT_EQ(preview->CurrentPage(), 3);
}

TEST_F(StripTest, APreviewDestroyedLeavesTheStripEmpty)
{
    Document(3);
    Show();
    delete preview;
    preview = nullptr;
    ProcessEvents();
    EXPECT_EQ(strip->Preview(), nullptr);
    EXPECT_TRUE(strip->PageRect(1).isEmpty());
    Click(QPoint(50, 50));
    strip->grab();
}

}  // namespace
