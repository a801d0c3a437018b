// A page looks the same on every desktop: under a dark palette (light text on dark
// windows) the system colours a page uses keep their classic paper values in the page
// image, on the sheet shown on screen and in the PDF, while the gutter around the sheet
// follows the palette and the sheet's shadow still shows on it.
#include "KsHeader.h"
#include "KsMargins.h"
#include "KsPreview.h"

#include "controls/Forms.h"
#include "controls/PaintBox.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace KsPlatform;

namespace {

// A dark desktop theme: light text on dark windows and buttons.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(255, 255, 255), highlight(42, 130, 218);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(69, 69, 69));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(32, 32, 32));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return p;
}

// The application's palette for the lifetime of the object, the one before it after.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) : saved_(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

QRgb Pixel(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

int CountWhere(const QImage& image, const QRect& box, bool (*test)(QRgb))
{
    int n = 0;
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y));
    return n;
}

bool IsBlack(QRgb c) { return (c & 0xFFFFFF) == 0; }
bool IsDark(QRgb c) { return qGray(c) < 100; }
bool IsSilver(QRgb c) { return (c & 0xFFFFFF) == 0xC0C0C0; }
bool IsNavy(QRgb c) { return (c & 0xFFFFFF) == 0x000080; }

// The brightness contrast of two colours as accessibility guidelines define it: the
// ratio of their relative luminances (each plus 0.05), 1 to 21. Graphics that must be
// seen next to each other need 3 or more.
double Contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One page drawn in system colours only, everywhere a page takes a colour: the default
// font (window text), a button-face box with a window-text outline, a highlight
// ellipse, grey text, a table on the window colour, a text box on the tooltip colour,
// and both bands in window text on button face. Positions in millimetres.
void DrawSystemColourPage(TKsPreview& p)
{
    p.Header()->SetText(QStringLiteral("Header of page {PAGE}"));
    p.Header()->Font()->SetColor(clWindowText);
    p.Header()->Brush()->SetColor(clBtnFace);
    p.Footer()->SetText(QStringLiteral("Footer of {NUMPAGES}"));
    p.Footer()->Font()->SetColor(clWindowText);

    p.TextOut(20, 30, QStringLiteral("Text in the default colour"), ksMillimeters, false);
    p.CanvasPen()->SetColor(clWindowText);
    p.CanvasPen()->SetWidth(4);
    p.CanvasBrush()->SetColor(clBtnFace);
    p.Rectangle(20, 50, 90, 90, ksMillimeters, false);
    p.CanvasPen()->SetColor(clBtnShadow);
    p.CanvasBrush()->SetColor(clHighlight);
    p.Ellipse(110, 50, 180, 90, ksMillimeters, false);
    p.CanvasFont()->SetColor(clGrayText);
    p.CanvasBrush()->SetStyle(bsClear);
    p.TextOut(20, 100, QStringLiteral("Grey text"), ksMillimeters, false);
    p.CanvasFont()->SetColor(clWindowText);
    p.CanvasPen()->SetColor(clWindowText);
    p.CanvasBrush()->SetColor(clWindow);
    p.Table(20, 120, 190, 160, 3, 4, ksMillimeters, false);
    p.CanvasBrush()->SetColor(clInfoBk);
    p.TextBox(20, 170, 120, 220, QStringLiteral("A text box in the default colour, wrapped inside its box."),
              taLeftJustify, ksMillimeters, true);
}

class DesktopPalette : public ::testing::Test {
protected:
    static std::unique_ptr<TKsPreview> MakeDocument()
    {
        auto preview = std::make_unique<TKsPreview>();
        DrawSystemColourPage(*preview);
        return preview;
    }

    // The preview shown at 50 %; a grab of it.
    static QImage ShowAndGrab(TKsPreview& preview)
    {
        preview.SetBounds(0, 0, 524, 644);
        preview.show();
        preview.SetZoom(50);
        ProcessEvents();
        return Grab(preview);
    }
    static QImage Grab(TKsPreview& preview)
    {
        ProcessEvents();
        return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The sheet on a grab of the preview, and the shadow strip to its right.
    static QRect Sheet(const TKsPreview& preview)
    {
        const TPaintBox* box = preview.PagePaintBox();
        const int sw = preview.ShadowWidth();
        return QRect(box->mapTo(&preview, QPoint(0, 0)), QSize(box->Width() - sw, box->Height() - sw));
    }
    static QRect RightShadow(const TKsPreview& preview)
    {
        const QRect s = Sheet(preview);
        const int sw = preview.ShadowWidth();
        return QRect(s.right() + 1, s.top() + sw, sw, s.height() - sw);
    }
    // A point of the gutter: left of the sheet, inside the page panel's border.
    static QPoint Gutter(const TKsPreview& preview)
    {
        const QRect s = Sheet(preview);
        return QPoint(s.left() - preview.GutterWidth() / 2, s.center().y());
    }

    // The page's inks where they were drawn: black default text, the silver button
    // face, the navy highlight; dark text in the bands.
    static void ExpectClassicInks(const QImage& page, double pixelsPerMm)
    {
        const auto box = [pixelsPerMm](double l, double t, double r, double b) {
            return QRect(QPoint(int(l * pixelsPerMm), int(t * pixelsPerMm)),
                         QPoint(int(r * pixelsPerMm), int(b * pixelsPerMm)));
        };
        EXPECT_GT(CountWhere(page, box(20, 30, 90, 36), IsBlack), 20) << "default text";
        EXPECT_GT(CountWhere(page, box(25, 55, 85, 85), IsSilver), 100) << "button face";
        EXPECT_GT(CountWhere(page, box(125, 60, 165, 80), IsNavy), 100) << "highlight";
        EXPECT_GT(CountWhere(page, box(20, 170, 120, 180), IsBlack), 20) << "text box";
        EXPECT_GT(CountWhere(page, box(0, 0, 210, 15), IsDark), 20) << "header";
        EXPECT_GT(CountWhere(page, box(0, 280, 210, 297), IsDark), 20) << "footer";
    }

    RecordingPrinterScope scope_;
};

TEST_F(DesktopPalette, APageImageIsTheSameUnderADarkPalette)
{
    const std::unique_ptr<TKsPreview> preview = MakeDocument();
    const QImage light = preview->PageImage(1, 96);
    ExpectClassicInks(light, 96 / 25.4);
    PaletteScope dark(DarkPalette());
    const QImage image = preview->PageImage(1, 96);
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("dark_palette_page.png"))));
    EXPECT_EQ(image, light);
    ExpectClassicInks(image, 96 / 25.4);
}

TEST_F(DesktopPalette, TheShownSheetIsTheSameAndTheGutterIsTheDesktops)
{
    const std::unique_ptr<TKsPreview> lightPreview = MakeDocument();
    const QImage light = ShowAndGrab(*lightPreview);
    ASSERT_TRUE(light.save(ArtifactPath(QStringLiteral("light_palette_control.png"))));
    const QRect sheet = Sheet(*lightPreview);
    lightPreview->hide();

    // A program started on a dark desktop.
    PaletteScope dark(DarkPalette());
    const std::unique_ptr<TKsPreview> preview = MakeDocument();
    const QImage image = ShowAndGrab(*preview);
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("dark_palette_control.png"))));
    ASSERT_EQ(Sheet(*preview), sheet);
    EXPECT_EQ(image.copy(sheet), light.copy(sheet));
    EXPECT_GT(CountWhere(image, sheet, IsSilver), 100) << "the margin outline and the button face";

    // The gutter is the desktop's button face; the shadow stands out from it.
    const QRgb gutter = Pixel(image, Gutter(*preview));
    EXPECT_EQ(gutter, DarkPalette().color(QPalette::Button).rgb() & 0xFFFFFF);
    EXPECT_NE(gutter, Pixel(light, Gutter(*lightPreview)));
    const QRect shadow = RightShadow(*preview);
    const QRgb cast = Pixel(image, shadow.center());
    EXPECT_EQ(CountWhere(image, shadow, [](QRgb) { return true; }), shadow.width() * shadow.height());
    for (int y = shadow.top(); y <= shadow.bottom(); y += 17)
        for (int x = shadow.left(); x <= shadow.right(); ++x) ASSERT_EQ(Pixel(image, QPoint(x, y)), cast);
    EXPECT_GE(Contrast(cast, gutter), 3.0) << "shadow " << std::hex << cast << " on gutter " << gutter;
    // On a light desktop the shadow keeps its own colour.
    EXPECT_EQ(Pixel(light, RightShadow(*lightPreview).center()), 0u);
}

TEST_F(DesktopPalette, AShownPreviewFollowsAChangeOfTheDesktop)
{
    const std::unique_ptr<TKsPreview> preview = MakeDocument();
    const QImage light = ShowAndGrab(*preview);
    const QRect sheet = Sheet(*preview);

    PaletteScope dark(DarkPalette());
    const QImage image = Grab(*preview);
    ASSERT_TRUE(image.save(ArtifactPath(QStringLiteral("dark_palette_switched.png"))));
    const QRgb button = DarkPalette().color(QPalette::Button).rgb() & 0xFFFFFF;
    EXPECT_EQ(image.copy(sheet), light.copy(sheet));
    EXPECT_EQ(Pixel(image, Gutter(*preview)), button);
    // Beyond the page panel, the scroll box's own background.
    EXPECT_EQ(Pixel(image, QPoint(3, sheet.center().y())), button);
    EXPECT_GE(Contrast(Pixel(image, RightShadow(*preview).center()), button), 3.0);
}

TEST_F(DesktopPalette, AnExportedPdfIsTheSameUnderADarkPalette)
{
    TempDir dir;
    const std::unique_ptr<TKsPreview> preview = MakeDocument();
    const QString lightFile = dir.File(QStringLiteral("light.pdf"));
    preview->ExportPdf(lightFile);
    const QString darkFile = dir.File(QStringLiteral("dark.pdf"));
    {
        PaletteScope dark(DarkPalette());
        preview->ExportPdf(darkFile);
    }
    const std::vector<QByteArray> lightOps = PdfStreamTokens(lightFile), darkOps = PdfStreamTokens(darkFile);
    ASSERT_FALSE(lightOps.empty());
    EXPECT_EQ(darkOps, lightOps);

    QString error;
    const QImage page = RenderPdfPage(darkFile, 1, 96, &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    ExpectClassicInks(page.convertToFormat(QImage::Format_RGB32), 96 / 25.4);
}

}  // namespace
