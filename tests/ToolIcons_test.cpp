// The preview window's tool icons: one for every tool, each its own picture, drawn in
// the palette's text colour so that a dark palette shows them light.
#include "controls/ToolIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <vector>

using namespace KsPlatform;

namespace {

// Checks the drawn tool icons by their pixels: each tool must yield a distinct, sparse picture,
// and its lines must take their brightness from the application palette. Both tests walk this one
// list, so a tool left out of it goes unchecked. They render an icon to an image and reduce it to
// a pixel count and a mean grey, which are then held against loose bounds. The palette test swaps
// the application-wide palette for a short scope around each rendering and puts the old one back
// afterwards.
const TToolIcon kIcons[] = {TToolIcon::FirstPage, TToolIcon::PreviousPage, TToolIcon::NextPage, TToolIcon::LastPage,
                            TToolIcon::ZoomOut,   TToolIcon::ZoomIn,       TToolIcon::FitWidth, TToolIcon::WholePage,
                            TToolIcon::Portrait,  TToolIcon::Landscape,    TToolIcon::Print,    TToolIcon::ExportPdf,
                            TToolIcon::Thumbnails, TToolIcon::SinglePage, TToolIcon::Continuous,
                            TToolIcon::Facing};

// The mean grey of the pixels an icon covers, and how many it covers.
struct Ink {
    int covered = 0;
    int grey = 0;
};

// Pixels less than half opaque are skipped, since a fully transparent one would count as black and
// pull the mean down. With no pixel covered, grey stays 0 and nothing is divided.
Ink InkOf(const QImage& image)
{
    Ink ink;
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128) continue;
            ++ink.covered;
            sum += qGray(p);
        }
    if (ink.covered) ink.grey = int(sum / ink.covered);
    return ink;
}

// The old palette is saved before the new one is set, and comes back even when a failed assertion
// leaves the test early.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) : saved_(QApplication::palette()) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

TEST(ToolIcons, EveryToolHasAPictureOfItsOwn)
{
    std::vector<QImage> pictures;
    for (TToolIcon icon : kIcons) {
        SCOPED_TRACE(ToolIconThemeName(icon).toStdString());
        EXPECT_FALSE(ToolIconThemeName(icon).isEmpty());
        EXPECT_FALSE(ToolIcon(icon).isNull());
        const QImage picture = DrawnToolIcon(icon).pixmap(QSize(24, 24)).toImage();
        ASSERT_EQ(picture.size(), QSize(24, 24));
        const Ink ink = InkOf(picture);
        EXPECT_GT(ink.covered, 12) << "a picture, not an empty square";
        EXPECT_LT(ink.covered, 24 * 24 / 2) << "line art, not a filled square";
        // Each picture is compared with all earlier ones, so every pair is met once.
        for (const QImage& other : pictures) EXPECT_NE(picture, other) << "two tools look alike";
        pictures.push_back(picture);
    }
}

TEST(ToolIcons, TheDrawnIconsFollowThePalettesTextColour)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(10, 10, 10));
    for (TToolIcon icon : kIcons) {
        SCOPED_TRACE(ToolIconThemeName(icon).toStdString());
        int onLight = 0, onDark = 0, disabledOnDark = 0;
        {
            PaletteScope scope(light);
            onLight = InkOf(DrawnToolIcon(icon).pixmap(QSize(32, 32)).toImage()).grey;
        }
        {
            PaletteScope scope(dark);
            onDark = InkOf(DrawnToolIcon(icon).pixmap(QSize(32, 32)).toImage()).grey;
            disabledOnDark = InkOf(DrawnToolIcon(icon).pixmap(QSize(32, 32), QIcon::Disabled).toImage()).grey;
        }
        // The bounds leave room around the palette's greys: 10 on light, 235 on dark. Disabled
        // text at 110 is well under 235 - 50 = 185.
        EXPECT_LT(onLight, 80) << "dark lines on a light window";
        EXPECT_GT(onDark, 170) << "light lines on a dark window";
        EXPECT_LT(disabledOnDark, onDark - 50) << "a disabled tool is greyed";
        // A palette whose disabled text is its enabled text greys it all the same.
        QPalette flat = dark;
        // Disabled and enabled text are both 235 here, so the palette alone cannot bring the grey
        // under the bound.
        flat.setColor(QPalette::Disabled, QPalette::WindowText, QColor(235, 235, 235));
        PaletteScope scope(flat);
        EXPECT_LT(InkOf(DrawnToolIcon(icon).pixmap(QSize(32, 32), QIcon::Disabled).toImage()).grey, onDark - 50);
    }
}

}  // namespace
