// ZoomToPageWidth and ZoomToWholePage on a shown preview: the largest zoom at which
// the panel fits without a scroll bar on the axes that count, through the Zoom setter.
#include "KsPreview.h"

#include "PreviewWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <memory>

using namespace KsPlatform;

namespace {

enum class Fit { PageWidth, WholePage };

class FitZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_ = std::make_unique<RecordingPrinterScope>();
        preview_ = std::make_unique<TKsPreview>();
        preview_->OnZoom = [this](QObject*) { ++zooms_; };
        preview_->SetBounds(0, 0, 300, 300);
        preview_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview_.get()));
    }

    void TearDown() override
    {
        preview_.reset();
        scope_.reset();
    }

    // The preview at 25 % with the given client area, then the fit.
    int32_t FitFrom25(int32_t width, int32_t height, Fit fit)
    {
        Reset(width, height);
        zooms_ = 0;
        if (fit == Fit::PageWidth)
            preview_->ZoomToPageWidth();
        else
            preview_->ZoomToWholePage();
        EXPECT_EQ(zooms_, 1);
        return preview_->Zoom();
    }

    void Reset(int32_t width, int32_t height)
    {
        preview_->SetZoom(25);
        EXPECT_TRUE(SetClientArea(*preview_, width, height));
        preview_->SetZoom(25);  // centred in the final client area
    }

    bool HorzBar() const { return preview_->HorzScrollBar()->IsScrollBarVisible(); }
    bool VertBar() const { return preview_->VertScrollBar()->IsScrollBarVisible(); }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
    int zooms_ = 0;
};

// The panel at zoom z on the 4960 x 7016 sheet at 600 ppi, a 96 ppi screen, gutter
// 20 and shadow 3: width round(4960 z / 100) x 0.16 + 43, height likewise from 7016.

TEST_F(FitZoomTest, WholePageWorkedOut)
{
    // At 31: 2175 -> 348 + 43 = 391 high, 289 wide; at 32: 2245 -> 359 + 43 = 402 > 400.
    EXPECT_EQ(FitFrom25(500, 400, Fit::WholePage), 31);
    EXPECT_FALSE(HorzBar());
    EXPECT_FALSE(VertBar());
    EXPECT_EQ(preview_->PagePanel()->Height(), 391);
}

TEST_F(FitZoomTest, PageWidthCountsTheLeftThatTheLayoutKeeps)
{
    // At 45 the panel is 400 wide, as wide as the view: not narrower, so the layout
    // leaves it at the left of the centred 25 % page (79), and 79 + 400 needs a bar.
    // At 44 it is 392 wide and centred at 4.
    EXPECT_EQ(FitFrom25(400, 3000, Fit::PageWidth), 44);
    EXPECT_FALSE(HorzBar());
    EXPECT_EQ(preview_->PagePanel()->Width(), 392);
    EXPECT_EQ(preview_->PagePanel()->Left(), 4);
}

struct FitCase {
    const char* name;
    int32_t width, height;
    Fit fit;
};

const FitCase kFitCases[] = {
    {"width, tall view", 600, 2000, Fit::PageWidth},
    {"width, page taller than the view (the vertical bar narrows it)", 400, 300, Fit::PageWidth},
    {"width, wide low view", 1000, 200, Fit::PageWidth},
    {"width, narrow view", 180, 400, Fit::PageWidth},
    {"whole, square view", 300, 300, Fit::WholePage},
    {"whole, wide view", 1000, 200, Fit::WholePage},
    {"whole, tall view", 400, 1500, Fit::WholePage},
    {"whole, large view", 900, 1200, Fit::WholePage},
};

TEST_F(FitZoomTest, TheFitIsTheLargestZoomWithoutTheBar)
{
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        const int32_t z = FitFrom25(c.width, c.height, c.fit);
        EXPECT_GT(z, preview_->MinZoom());
        EXPECT_FALSE(HorzBar());
        if (c.fit == Fit::WholePage) {
            EXPECT_FALSE(VertBar());
        }
        // One more percent, from the same view, brings the bar.
        Reset(c.width, c.height);
        preview_->SetZoom(z + 1);
        EXPECT_TRUE(c.fit == Fit::PageWidth ? HorzBar() : HorzBar() || VertBar());
    }
}

TEST_F(FitZoomTest, TheLimitsBoundTheFit)
{
    preview_->SetMaxZoom(30);
    EXPECT_EQ(FitFrom25(900, 1200, Fit::WholePage), 30);
    EXPECT_EQ(FitFrom25(900, 1200, Fit::PageWidth), 30);
    preview_->SetMaxZoom(800);
    // Nothing from 50 up fits a 100 x 100 view: the fit is the smallest zoom allowed.
    preview_->SetMinZoom(50);
    EXPECT_EQ(FitFrom25(100, 100, Fit::WholePage), 50);
    EXPECT_TRUE(HorzBar());
}

TEST_F(FitZoomTest, WithoutAPrinterTheFitFailsAndKeepsTheZoom)
{
    Reset(500, 400);
    zooms_ = 0;
    scope_->Device()->FailQueries = true;
    EXPECT_THROW(preview_->ZoomToWholePage(), EPrinter);
    scope_->Device()->FailQueries = false;
    EXPECT_EQ(preview_->Zoom(), 25);
    EXPECT_EQ(zooms_, 0);
}

}  // namespace
