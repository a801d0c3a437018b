// Printing to a real CUPS queue: a private cupsd with a cups-pdf queue, the job read
// back from the PDF that cups-pdf writes.
#include "printing/CupsPrinter.h"
#include "printing/Printer.h"

#include "base/SysUtils.h"
#include "CupsHarness.h"
#include "graphics/Canvas.h"
#include "graphics/Metafile.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

const QString kQueue = QStringLiteral("KsTestPdf");
const QString kRejecting = QStringLiteral("KsTestReject");
// A laser printer's driver with an unprintable border (18 pt left and right, 12 pt top
// and bottom); its queue is never printed to.
const QString kLaser = QStringLiteral("KsTestLaser");
const QString kLaserModel = QStringLiteral("drv:///sample.drv/generpcl.ppd");
const QString kModel = QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
constexpr int kJobTimeoutMs = 60000;
constexpr int kRenderDpi = 150;

QStringList TemporaryJobFiles()
{
    return QDir::temp().entryList({QStringLiteral("KsPreview-*.pdf")}, QDir::Files);
}

}  // namespace

class CupsQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        harness = new CupsHarness;
        QString why;
        if (!harness->Start(&why)) {
            startFailure = why;
            return;
        }
        if (!harness->AddQueue(kQueue, QStringLiteral("cups-pdf:/"), kModel, &why) ||
            !harness->AddQueue(kRejecting, QStringLiteral("cups-pdf:/"), kModel, &why) ||
            !harness->Tool(QStringLiteral("cupsreject"), {kRejecting}, nullptr, &why) ||
            !harness->AddQueue(kLaser, QStringLiteral("cups-pdf:/"), kLaserModel, &why) ||
            !harness->Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kLaser, QStringLiteral("-o"), QStringLiteral("PageSize=A4")}, nullptr, &why) ||
            !harness->Tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}, nullptr, &why)) {
            startFailure = QStringLiteral("the test queues cannot be set up: ") + why + u'\n' + harness->ErrorLogTail();
            harness->Stop();
        }
    }

    // Runs even when a test failed: the server goes by its own pid.
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    void SetUp() override
    {
        if (harness && harness->Running()) return;
        if (RunningInCi()) FAIL() << "the private print server did not start: " << startFailure.toStdString();
        GTEST_SKIP() << "no private print server here: " << startFailure.toStdString();
    }

    void TearDown() override
    {
        for (const QString& file : leftovers) QFile::remove(file);
        // cups-pdf made its output folder for us when there was none: leave no trace.
        if (!outputFolderExisted) QDir().rmdir(CupsHarness::CupsPdfOutputFolder());
    }

    // A printer whose only device is the queue.
    static std::unique_ptr<TPrinter> QueuePrinter(const QString& queue)
    {
        auto printer = std::make_unique<TPrinter>();
        std::vector<std::unique_ptr<TPrinterDevice>> devices;
        devices.push_back(std::make_unique<TCupsPrinterDevice>(queue));
        printer->SetDevices(std::move(devices), 0);
        return printer;
    }

    // Letters and digits only: cups-pdf keeps them as they are in the file name.
    static QString UniqueTitle()
    {
        return QStringLiteral("KsCupsTest%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    }

    // Sheet 1: a half-inch square at the printable origin + 1 inch. Sheet 2: a page
    // picture of the physical sheet placed at (-left, -top), its square 2 x 4 inches
    // from the paper's corner. Printed, waited for, and read back from cups-pdf's file.
    void PrintTwoSheetsAndReadBack(TPrinterOrientation orientation);

    static CupsHarness* harness;
    static QString startFailure;
    bool outputFolderExisted = QFileInfo::exists(CupsHarness::CupsPdfOutputFolder());
    QStringList leftovers;
};

CupsHarness* CupsQueue::harness = nullptr;
QString CupsQueue::startFailure;

TEST_F(CupsQueue, CapabilitiesComeFromTheQueuesDriver)
{
    // Both drivers default to 300 pixels per inch; the sheets are A4, 595 x 842 points.
    struct Case {
        QString queue;
        long double marginX, marginY;  // unprintable border in points
    };
    for (const Case& q : {Case{kQueue, 0, 0}, Case{kLaser, 18, 12}}) {
        auto printer = QueuePrinter(q.queue);
        const int32_t ppi = 300;
        const int32_t width = RoundToInt32(595.0L / 72 * ppi);
        const int32_t height = RoundToInt32(842.0L / 72 * ppi);
        const int32_t offX = RoundToInt32(q.marginX / 72 * ppi);
        const int32_t offY = RoundToInt32(q.marginY / 72 * ppi);
        struct Sheet {
            TPrinterOrientation orientation;
            int32_t width, height, offX, offY;
        };
        for (const Sheet c : {Sheet{poPortrait, width, height, offX, offY}, Sheet{poLandscape, height, width, offY, offX}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(q.queue, c.orientation == poPortrait ? "portrait" : "landscape").toStdString());
            printer->SetOrientation(c.orientation);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSX), ppi);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSY), ppi);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), PHYSICALWIDTH), c.width);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), PHYSICALHEIGHT), c.height);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), PHYSICALOFFSETX), c.offX);
            EXPECT_EQ(GetDeviceCaps(printer->Handle(), PHYSICALOFFSETY), c.offY);
            // The border is the same on opposite sides for both drivers.
            EXPECT_EQ(printer->PageWidth(), c.width - 2 * c.offX);
            EXPECT_EQ(printer->PageHeight(), c.height - 2 * c.offY);
        }
    }
}

TEST_F(CupsQueue, SystemPrintersListTheQueuesAndSelectTheDefault)
{
    TPrinter printer;
    printer.LoadSystemPrinters();
    const QStringList names = printer.Printers();
    EXPECT_TRUE(names.contains(kQueue)) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(kRejecting));
    EXPECT_TRUE(names.contains(kLaser));
    EXPECT_EQ(names.last(), QStringLiteral("Print to PDF"));
    EXPECT_EQ(names.size(), 4);
    ASSERT_NE(printer.Device(), nullptr);
    EXPECT_EQ(printer.Device()->Name(), kQueue) << "the server's default queue is selected";
    EXPECT_EQ(TCupsPrinterDevice::DefaultQueue(), kQueue);
}

void CupsQueue::PrintTwoSheetsAndReadBack(TPrinterOrientation orientation)
{
    auto printer = QueuePrinter(kQueue);
    printer->SetOrientation(orientation);
    auto* device = static_cast<TCupsPrinterDevice*>(printer->Device());
    const QStringList temporariesBefore = TemporaryJobFiles();
    printer->Title = UniqueTitle();

    const int32_t inch = printer->DeviceCaps(LOGPIXELSX);
    const int32_t half = inch / 2;
    const int32_t left = printer->DeviceCaps(PHYSICALOFFSETX);
    const int32_t top = printer->DeviceCaps(PHYSICALOFFSETY);
    TMetafile page;
    page.SetWidth(printer->DeviceCaps(PHYSICALWIDTH));
    page.SetHeight(printer->DeviceCaps(PHYSICALHEIGHT));
    {
        TMetafileCanvas canvas(&page, printer->Handle());
        BlackSquare(&canvas, Rect(2 * inch, 4 * inch, 2 * inch + half, 4 * inch + half));
    }
    printer->BeginDoc();
    BlackSquare(printer->Canvas(), Rect(inch, inch, inch + half, inch + half));
    printer->NewPage();
    printer->Canvas()->Draw(-left, -top, &page);
    printer->EndDoc();

    const int job = device->LastJobId();
    ASSERT_GT(job, 0);
    EXPECT_EQ(TemporaryJobFiles(), temporariesBefore) << "the temporary document is removed";
    QString why;
    ASSERT_TRUE(harness->WaitForJob(kQueue, job, kJobTimeoutMs, &why)) << why.toStdString();
    const QString pdf = CupsHarness::WaitForFile(CupsHarness::CupsPdfOutputFolder(), printer->Title, 10000);
    ASSERT_FALSE(pdf.isEmpty()) << "no output from cups-pdf in " << CupsHarness::CupsPdfOutputFolder().toStdString()
                                << "\n" << harness->ErrorLogTail().toStdString();
    leftovers << pdf;

    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 2);
    // The queue's paper is portrait A4 in either case: a landscape sheet reaches it
    // turned a quarter counter-clockwise (its top along the paper's left edge), as on
    // a printer fed with portrait paper.
    const bool landscape = orientation == poLandscape;
    EXPECT_NEAR(info.WidthPoints, 595.3, 0.5);
    EXPECT_NEAR(info.HeightPoints, 841.9, 0.5);

    // At 150 pixels per inch: the printable origin (the paper's corner here) + 1 inch is
    // 150, half an inch 75 rendered pixels.
    struct Mark {
        int page;
        QRect expected;  // rendered pixels, inclusive
    };
    const int dx = RoundToInt32(Extended(left) * kRenderDpi / inch);
    const int dy = RoundToInt32(Extended(top) * kRenderDpi / inch);
    for (const Mark m : {Mark{1, QRect(QPoint(150 + dx, 150 + dy), QPoint(224 + dx, 224 + dy))},
                         Mark{2, QRect(QPoint(300, 600), QPoint(374, 674))}}) {
        const QImage image = RenderPdfPage(pdf, m.page, kRenderDpi, &why);
        ASSERT_FALSE(image.isNull()) << why.toStdString();
        image.save(ArtifactPath(QStringLiteral("cups-%1-sheet%2.png").arg(landscape ? "landscape" : "portrait").arg(m.page)));
        const QRect mark = DarkBounds(image);
        ASSERT_FALSE(mark.isEmpty()) << "page " << m.page << " is blank";
        QRect expected = m.expected;
        if (landscape) {
            // (x, y) on the landscape sheet lands at (y, H - 1 - x) on the paper.
            const int last = image.height() - 1;
            expected = QRect(QPoint(m.expected.top(), last - m.expected.right()),
                             QPoint(m.expected.bottom(), last - m.expected.left()));
        }
        EXPECT_NEAR(mark.left(), expected.left(), 2) << "page " << m.page;
        EXPECT_NEAR(mark.top(), expected.top(), 2) << "page " << m.page;
        EXPECT_NEAR(mark.right(), expected.right(), 2) << "page " << m.page;
        EXPECT_NEAR(mark.bottom(), expected.bottom(), 2) << "page " << m.page;
    }
}

TEST_F(CupsQueue, TwoSheetJobComesOutOfTheQueueWithTheMarksInPlace)
{
    PrintTwoSheetsAndReadBack(poPortrait);
}

TEST_F(CupsQueue, LandscapeJobIsTurnedOntoThePaper)
{
    PrintTwoSheetsAndReadBack(poLandscape);
}

TEST_F(CupsQueue, AbortSubmitsNothing)
{
    auto printer = QueuePrinter(kQueue);
    auto* device = static_cast<TCupsPrinterDevice*>(printer->Device());
    const QStringList jobsBefore = harness->JobIds(kQueue, QStringLiteral("all"));
    const QStringList temporariesBefore = TemporaryJobFiles();
    const int lastJob = device->LastJobId();

    printer->Title = UniqueTitle();
    printer->BeginDoc();
    BlackSquare(printer->Canvas(), Rect(300, 300, 450, 450));
    printer->NewPage();
    BlackSquare(printer->Canvas(), Rect(300, 300, 450, 450));
    printer->Abort();

    EXPECT_EQ(harness->JobIds(kQueue, QStringLiteral("all")), jobsBefore);
    EXPECT_EQ(TemporaryJobFiles(), temporariesBefore);
    EXPECT_EQ(device->LastJobId(), lastJob);
    EXPECT_TRUE(QDir(CupsHarness::CupsPdfOutputFolder()).entryList({printer->Title + u'*'}).isEmpty());
}

TEST_F(CupsQueue, AQueueThatRejectsJobsRaisesTheServersMessage)
{
    auto printer = QueuePrinter(kRejecting);
    const QStringList temporariesBefore = TemporaryJobFiles();
    printer->Title = UniqueTitle();
    printer->BeginDoc();
    BlackSquare(printer->Canvas(), Rect(300, 300, 450, 450));
    try {
        printer->EndDoc();
        ADD_FAILURE() << "EndDoc on a rejecting queue did not raise";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().contains(kRejecting)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("accepting"), Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    EXPECT_FALSE(printer->Printing());
    EXPECT_EQ(TemporaryJobFiles(), temporariesBefore);
    EXPECT_TRUE(harness->JobIds(kRejecting, QStringLiteral("all")).isEmpty());
}

TEST_F(CupsQueue, AQueueThatDoesNotExistRaises)
{
    auto printer = QueuePrinter(QStringLiteral("KsNoSuchQueue"));
    EXPECT_THROW(printer->PageWidth(), EPrinter);
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_FALSE(printer->Printing());
}
