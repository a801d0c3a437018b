// The preview's one-call exports: the document as a PDF file (read back with pdfinfo
// and pdftoppm) and one page as an image.
#include "KsPreview.h"

#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

using namespace KsPlatform;

namespace {

// Page p carries a black square of one inch at (p inches, 2 inches) from the paper's
// corner, at 600 pixels per inch.
QRect SquareOf(int page) { return QRect(600 * page, 1200, 600, 600); }

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        // No bands: the squares are all there is to see.
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        for (int p = 1; p <= 3; ++p) {
            if (p > 1) preview->NewPage();
            preview->CanvasBrush()->SetColor(clBlack);
            const QRect s = SquareOf(p);
            preview->Rectangle(s.left(), s.top(), s.left() + s.width(), s.top() + s.height(), ksPixels, true);
        }
        preview->SetCurrentPage(2);
        preview->OnPageChange = [this](QObject*) { ++events; };
        preview->BeforePrint = [this](QObject*) { ++events; };
        preview->AfterPrint = [this](QObject*) { ++events; };
        preview->OnZoom = [this](QObject*) { ++events; };
    }
    void TearDown() override { preview.reset(); }

    // The square of a rendered page, in pixels of the rendering.
    static QRect Mark(const QImage& image) { return DarkBounds(image); }

    RecordingPrinterScope scope;
    std::unique_ptr<TKsPreview> preview;
    TempDir dir;
    int events = 0;
};

void ExpectNear(const QRect& actual, const QRect& expected, int tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

QRect Scaled(const QRect& r, double f)
{
    return QRect(QPoint(qRound(r.left() * f), qRound(r.top() * f)),
                 QPoint(qRound((r.right() + 1) * f) - 1, qRound((r.bottom() + 1) * f) - 1));
}

// ---- PDF ------------------------------------------------------------------------------------

TEST_F(ExportTest, EveryPageGoesToTheFileInOrderAndNothingElseChanges)
{
    const QString file = dir.File(QStringLiteral("report.pdf"));
    TPrinterDevice* selected = Printer()->Device();
    preview->ExportPdf(file);

    const PdfInfo info = ReadPdfInfo(file);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 3);
    EXPECT_EQ(info.PageSizeName, QStringLiteral("A4"));
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        QString error;
        const QImage page = RenderPdfPage(file, p, 150, &error);
        ASSERT_FALSE(page.isNull()) << error.toStdString();
        if (p == 1) page.save(ArtifactPath(QStringLiteral("export-page1.png")));
        ExpectNear(Mark(page), Scaled(SquareOf(p), 0.25), 2);
    }
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"report.pdf"});

    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1].get());
    EXPECT_EQ(events, 0) << "no print, page or zoom events";
    EXPECT_EQ(Printer()->Device(), selected);
    EXPECT_EQ(Printer()->DeviceOverride(), nullptr);
    EXPECT_TRUE(scope.Device()->Log().isEmpty()) << "nothing reached the application's printer";
    EXPECT_FALSE(preview->PrintingJob());
}

TEST_F(ExportTest, ThePaperOfTheBuiltInPdfPrinterIsUsed)
{
    auto pdf = std::make_unique<TPdfPrinterDevice>();
    pdf->SetPaper(TPdfPaper::Letter);
    Printer()->AddDevice(std::move(pdf));  // listed, not selected
    const QString file = dir.File(QStringLiteral("letter.pdf"));
    preview->ExportPdf(file);
    const PdfInfo info = ReadPdfInfo(file);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 3);
    EXPECT_NEAR(info.WidthPoints, 612, 0.5);
    EXPECT_NEAR(info.HeightPoints, 792, 0.5);
    // Back on the recording printer's A4 sheet.
    EXPECT_EQ(preview->CurrentMetafile()->Width(), 4960);
}

TEST_F(ExportTest, AFileThatCannotBeWrittenRaisesAndLeavesNothing)
{
    QFile plain(dir.File(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();
    const struct {
        const char* name;
        QString file;
    } cases[] = {
        {"in a missing folder", dir.File(QStringLiteral("missing/out.pdf"))},
        {"under a plain file", dir.File(QStringLiteral("plain/out.pdf"))},
        {"a folder", dir.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            preview->ExportPdf(c.file);
            ADD_FAILURE() << "no error";
        } catch (const EPrinter& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.file)) << e.what();
        }
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"plain"});
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(Printer()->DeviceOverride(), nullptr);
        EXPECT_FALSE(preview->PrintingJob());
    }
    EXPECT_THROW(preview->ExportPdf(QString()), EPrinter);
    // Still usable afterwards.
    preview->ExportPdf(dir.File(QStringLiteral("after.pdf")));
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("after.pdf"))));
}

TEST_F(ExportTest, AnExportDuringAJobIsRefused)
{
    const QString file = dir.File(QStringLiteral("during.pdf"));
    bool refused = false;
    preview->SetPrintProgressBox(false);
    preview->OnPrintProgress = [&](QObject*) {
        try {
            preview->ExportPdf(file);
        } catch (const EPrinter&) {
            refused = true;
        }
    };
    preview->Print();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// ---- page image ------------------------------------------------------------------------------

TEST_F(ExportTest, APageImageIsThePageAtTheResolutionAsked)
{
    const struct {
        int page;
        int dpi;
        QSize size;  // 4960 x 7016 at 600 per inch
    } cases[] = {
        {1, 150, {1240, 1754}},
        {3, 96, {794, 1123}},   // 793.6 -> 794, 1122.56 -> 1123
        {2, 600, {4960, 7016}},
        {2, 1, {8, 12}},        // 8.27 -> 8, 11.69 -> 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const QImage image = preview->PageImage(c.page, c.dpi);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.dotsPerMeterX(), qRound(c.dpi / 0.0254));
        if (c.dpi >= 96) ExpectNear(Mark(image), Scaled(SquareOf(c.page), c.dpi / 600.0), 1);
        if (c.page == 1) image.save(ArtifactPath(QStringLiteral("page-image-1.png")));
    }
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(events, 0);
}

TEST_F(ExportTest, APageImageShowsWhatWasDrawnWithoutARedraw)
{
    preview->SetCurrentPage(3);
    preview->Rectangle(100, 100, 400, 400, ksPixels, false);  // not rendered yet
    const QImage image = preview->PageImage(3, 150);
    EXPECT_LT(qGray(image.pixel(60, 60)), 128) << "the new square is there";
    EXPECT_EQ(qGray(image.pixel(10, 10)), 255) << "paper is white";
}

TEST_F(ExportTest, APageImageRefusesPagesAndResolutionsOutOfRange)
{
    for (int page : {0, 4, -1}) {
        SCOPED_TRACE(page);
        EXPECT_THROW(preview->PageImage(page, 150), EListError);
    }
    for (int dpi : {0, -96, TKsPreview::kMaxImageDpi + 1}) {
        SCOPED_TRACE(dpi);
        EXPECT_THROW(preview->PageImage(1, dpi), EInvalidOp);
    }
    EXPECT_EQ(preview->CurrentPage(), 2);
}

}  // namespace
