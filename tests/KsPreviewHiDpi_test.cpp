// The preview on a screen of device-pixel ratio 2 (QT_SCALE_FACTOR=2 on the offscreen
// platform, set before the application starts): the page keeps its size in
// device-independent pixels, so it takes the same physical room as at ratio 1, and is
// painted at the screen's resolution, with twice the pixels each way and glyph edges
// finer than a doubled picture would show.

#include "KsPreview.h"
#include "controls/Forms.h"
#include "graphics/Screen.h"
#include "PreviewWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace KsPlatform;

namespace {

class HiDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "the suite sets QT_SCALE_FACTOR=2 before the application starts";
        scope_ = std::make_unique<RecordingPrinterScope>();
        preview_ = std::make_unique<TKsPreview>();
        TKsPreview& p = *preview_;
        p.Header()->SetVisible(false);
        p.Footer()->SetVisible(false);
        TFont font;
        font.SetName(QStringLiteral("Arial"));
        font.SetSize(14);
        font.SetColor(clBlack);
        p.SetCanvasFont(&font);
        p.CanvasBrush()->SetStyle(bsClear);
        p.TextOut(20, 20, QStringLiteral("Sharp glyphs: Wave, quartz, jumping 0123"), ksMillimeters, false);
        p.CanvasPen()->SetColor(clBlack);
        p.Line(20, 40, 120, 60, ksMillimeters, false);
        p.RenderPage(false);
        p.SetBounds(0, 0, 700, 500);
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        p.SetZoom(100);
        ProcessEvents();
    }

    void TearDown() override
    {
        preview_.reset();
        scope_.reset();
    }

    TPaintBox* Box() const { return preview_->PagePaintBox(); }

    std::unique_ptr<RecordingPrinterScope> scope_;
    std::unique_ptr<TKsPreview> preview_;
};

TEST_F(HiDpi, ThePageHasItsSizeInDeviceIndependentPixelsAndTwiceThePixelsInTheGrab)
{
    // The sheet is 794 x 1123 at zoom 100 on a 96 pixels-per-inch screen at ratio 1,
    // with the 3-pixel shadow beside it: the same size here, in device-independent
    // pixels.
    EXPECT_EQ(Box()->Width(), 797);
    EXPECT_EQ(Box()->Height(), 1126);
    const QPixmap grab = Box()->grab();
    EXPECT_EQ(grab.devicePixelRatio(), 2.0);
    EXPECT_EQ(grab.size(), QSize(2 * 797, 2 * 1126));
    // The backing holds the shown part only, at the screen's ratio.
    const QRect backed = Box()->BackedRect();
    EXPECT_EQ(Box()->Backing().size(), backed.size() * 2);
    EXPECT_EQ(Box()->Backing().devicePixelRatio(), 2.0);
    EXPECT_LT(backed.width(), 700);
    EXPECT_LT(backed.height(), 500);
}

TEST_F(HiDpi, GlyphEdgesAreFinerThanTwoByTwoBlocks)
{
    // The text line: 20 mm from the sheet's corner, 14 points high.
    const double mm = 794.0 / 210;  // screen pixels per millimetre
    const QRect text(int(20 * mm) - 2, int(20 * mm) - 2, int(150 * mm), int(8 * mm));
    const QImage image = Box()->grab(text).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), text.size() * 2);
    image.save(ArtifactPath("hidpi_text_2x.png"));
    preview_->grab().save(ArtifactPath("hidpi_preview_2x.png"));

    // Blocks of 2 x 2 device pixels on the grid of the device-independent pixels: a
    // picture painted at ratio 1 and doubled has every block of one colour. Painted at
    // ratio 2, many blocks on glyph edges are split.
    int inked = 0, split = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                       d = image.pixel(x + 1, y + 1);
            const bool ink = qGray(a) < 200 || qGray(b) < 200 || qGray(c) < 200 || qGray(d) < 200;
            if (!ink) continue;
            ++inked;
            split += !(a == b && a == c && a == d);
        }
    ASSERT_GT(inked, 500);  // the line of text is there
    EXPECT_GT(split, inked / 4);
}

TEST_F(HiDpi, OnePixelStrokesKeepTheirPhysicalWidth)
{
    // The line from (20, 40) to (120, 60) mm with a one-pixel pen, and the dotted
    // outline of the printable area: every device pixel of their ink lies in a block
    // of 2 x 2 device pixels of ink, as a one-pixel stroke at ratio 1 covers it.
    const double mm = 794.0 / 210;
    const QRect area(int(20 * mm) - 4, int(40 * mm) - 4, int(100 * mm) + 8, int(20 * mm) + 8);
    const QRect margins(0, 0, 200, 60);  // the sheet's top-left corner with the outline, above the text
    for (const QRect& r : {area, margins}) {
        const QImage image = Box()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), r.size() * 2);
        image.save(ArtifactPath(QStringLiteral("hidpi_strokes_2x_%1.png").arg(r.width())));
        int inked = 0, split = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                const QRgb a = image.pixel(x, y);
                const bool uniform =
                    a == image.pixel(x + 1, y) && a == image.pixel(x, y + 1) && a == image.pixel(x + 1, y + 1);
                split += !uniform;
                inked += uniform && qGray(a) < 240;
            }
        EXPECT_EQ(split, 0);
        EXPECT_GT(inked, 50);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    ::testing::InitGoogleTest(&argc, argv);
    Application->Initialize(argc, argv);
    Screen->SetPixelsPerInch(96);
    const int result = RUN_ALL_TESTS();
    Application->Finalize();
    return result;
}
