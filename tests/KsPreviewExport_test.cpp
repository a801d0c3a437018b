// The preview's one-call exports: the document as a PDF file (read back with pdfinfo
// and pdftoppm) and one page as an image.
#include "KsPreview.h"

#include "base/SysUtils.h"
#include "printing/PdfPrinter.h"
#include "ChildProcess.h"
#include "controls/Forms.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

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
    void TearDown() override
    {
        Application->OnException = nullptr;
        preview.reset();
    }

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
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
    EXPECT_EQ(events, 0) << "no print, page or zoom events";
    EXPECT_EQ(Printer()->Device(), selected);
    EXPECT_EQ(Printer()->DeviceOverride(), nullptr);
    EXPECT_TRUE(scope.Device()->Log().isEmpty()) << "nothing reached the application's printer";
    EXPECT_FALSE(preview->PrintingJob());
}

TEST_F(ExportTest, ThePdfCarriesTheDocumentsTitleCreatorAndDate)
{
    struct TitleCase {
        const char* name;
        QString title;     // the preview's
        QString expected;  // the PDF's
    };
    const TitleCase cases[] = {
        {"titled", QStringLiteral("Quarterly report \u2014 \u00c5rhus"), QStringLiteral("Quarterly report \u2014 \u00c5rhus")},
        {"untitled: the file's name", QString(), QStringLiteral("untitled")},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        preview->SetTitle(c.title);
        const QString file = dir.File(c.title.isEmpty() ? QStringLiteral("untitled.pdf") : QStringLiteral("titled.pdf"));
        preview->ExportPdf(file);
        const PdfInfo info = ReadPdfInfo(file);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        EXPECT_EQ(info.Title, c.expected);
        EXPECT_EQ(info.Creator, QStringLiteral("KsPreview"));
        EXPECT_TRUE(info.CreationDate.contains(QString::number(QDate::currentDate().year()))) << info.CreationDate.toStdString();
    }
    EXPECT_EQ(preview->Title(), QString()) << "the export leaves the title as it was";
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

// A printer running a job (here the host's own) refuses the export before anything
// changes; afterwards the preview exports and prints as before, and the host's job
// goes on untouched.
TEST_F(ExportTest, AnExportRefusedByARunningJobLeavesThePreviewFreeToPrintAndExport)
{
    const QString file = dir.File(QStringLiteral("refused.pdf"));
    Printer()->BeginDoc();
    try {
        preview->ExportPdf(file);
        ADD_FAILURE() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Printing in progress"))) << e.what();
    }
    EXPECT_FALSE(preview->PrintingJob());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(Printer()->Printing()) << "the host's job runs on";
    EXPECT_EQ(Printer()->DeviceOverride(), nullptr);
    Printer()->EndDoc();
    EXPECT_EQ(scope.Device()->Log(), (QStringList{"BeginDoc", "EndDoc"}));

    preview->ExportPdf(file);
    EXPECT_EQ(ReadPdfInfo(file).Pages, 3);
    preview->SetPrintProgressBox(false);
    scope.Device()->ClearLog();
    preview->Print();
    EXPECT_EQ(scope.Device()->Sheets().size(), 3u);
    EXPECT_EQ(scope.Device()->Log().last(), QStringLiteral("EndDoc"));
}

// The export needs only its own PDF printer. When the application's printer does not
// answer (or there is none), the file is written all the same, the current page keeps
// its number and picture, and the page that could not be rendered again is reported.
TEST_F(ExportTest, AnExportWritesTheFileWhenTheApplicationsPrinterCannotBeAsked)
{
    QStringList reports;
    Application->OnException = [&](const std::exception& e) { reports << QString::fromUtf8(e.what()); };
    const struct {
        const char* name;
        bool removeDevices;  // else the printer stops answering
    } cases[] = {{"a printer that stops answering", false}, {"no printer at all", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        if (c.removeDevices) {
            Printer()->SetDevices({}, -1);
        } else {
            scope.Device()->FailQueries = true;
        }
        const QString file = dir.File(QStringLiteral("unasked.pdf"));
        QFile::remove(file);
        EXPECT_NO_THROW(preview->ExportPdf(file));
        const PdfInfo info = ReadPdfInfo(file);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        EXPECT_EQ(info.Pages, 3);
        QString error;
        const QImage page2 = RenderPdfPage(file, 2, 150, &error);
        ASSERT_FALSE(page2.isNull()) << error.toStdString();
        ExpectNear(Mark(page2), Scaled(SquareOf(2), 0.25), 2);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
        EXPECT_EQ(reports.size(), 1) << reports.join(u'|').toStdString();
        EXPECT_FALSE(preview->PrintingJob());
        EXPECT_EQ(Printer()->DeviceOverride(), nullptr);
        EXPECT_EQ(events, 0);
    }
    Application->OnException = nullptr;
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
        // The message names the page asked for and the pages there are.
        try {
            preview->PageImage(page, 150);
        } catch (const EListError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("page %1 ").arg(page))) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("1 .. 3"))) << e.what();
        }
    }
    for (int dpi : {0, -96, TKsPreview::kMaxImageDpi + 1}) {
        SCOPED_TRACE(dpi);
        EXPECT_THROW(preview->PageImage(1, dpi), EInvalidOp);
    }
    EXPECT_EQ(preview->CurrentPage(), 2);
}

// Beyond kMaxImagePixels nothing is allocated: the image is refused, naming its size,
// and the view is as it was.
TEST_F(ExportTest, APageImageBeyondThePixelBudgetIsRefusedNamingItsSize)
{
    const struct {
        const char* name;
        int32_t sheetWidth;  // pixels at 600 per inch; the A4 height stays
        int dpi;
        const char* size;
    } cases[] = {
        {"A4 at 2400 dots per inch: 557 million pixels", 4960, 2400, "19840 x 28064"},
        {"a side beyond 32 bits", 1'000'000'000, 2400, "4000000000 x 28064"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scope.Device()->Caps().PhysicalWidth = c.sheetWidth;
        try {
            const QImage image = preview->PageImage(1, c.dpi);
            ADD_FAILURE() << "an image of " << image.width() << " x " << image.height();
        } catch (const EOutOfResources& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.size))) << e.what();
            EXPECT_TRUE(message.contains(QString::number(TKsPreview::kMaxImagePixels))) << e.what();
        }
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[1]);
    }
    EXPECT_EQ(events, 0);
}

#if defined(__SANITIZE_ADDRESS__)
#define KS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef KS_ADDRESS_SANITIZER
// The address space this process has mapped, in bytes (VmSize).
uint64_t MappedBytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    uint64_t kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %lu kB", &kb) == 1) break;
    std::fclose(status);
    return kb * 1024;
}
#endif

// With memory for one page image and not for two, the image is returned: it is held
// once. With less than one, EOutOfResources, never a null image. In a child process
// whose address space is limited (the sanitizer reserves more than any such limit).
TEST_F(ExportTest, APageImageNeedsMemoryForOneImageAndRaisesWithoutIt)
{
#ifdef KS_ADDRESS_SANITIZER
    GTEST_SKIP() << "an address space limit cannot be set under the address sanitizer";
#else
    constexpr uint64_t kImageBytes = uint64_t(4960) * 7016 * 4;  // A4 at 600 dots per inch
    preview->PageImage(2, 600);  // what the rendering needs besides the image is mapped now
    const struct {
        const char* name;
        double images;  // the room given beyond what is mapped, in images
        const char* expected;
    } cases[] = {
        {"room for one and a half", 1.5, "4960 x 7016"},
        {"room for half of one", 0.5, "EOutOfResources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildOutcome child = RunInChildProcess([&] {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(MappedBytes() + uint64_t(c.images * double(kImageBytes)));
            setrlimit(RLIMIT_AS, &limit);
            try {
                const QImage image = preview->PageImage(2, 600);
                return image.isNull() ? QStringLiteral("a null image")
                                      : QStringLiteral("%1 x %2").arg(image.width()).arg(image.height());
            } catch (const EOutOfResources& e) {
                return QStringLiteral("EOutOfResources: ") + QString::fromUtf8(e.what());
            }
        });
        ASSERT_TRUE(child.Exited) << child.Output.toStdString();
        EXPECT_TRUE(child.Output.startsWith(QString::fromUtf8(c.expected))) << child.Output.toStdString();
    }
#endif
}

}  // namespace
