// Real print jobs of the preview: through the built-in PDF printer and through private
// CUPS queues of cups-pdf, read back with pdfinfo and pdftoppm.
#include "KsPreview.h"
#include "KsProgress.h"

#include "base/SysUtils.h"
#include "CupsHarness.h"
#include "PdfReadback.h"
#include "printing/CupsPrinter.h"
#include "printing/PdfPrinter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

constexpr int kRenderDpi = 150;
constexpr int kJobTimeoutMs = 60000;

const QString kQueue = QStringLiteral("KsPrintPdf");
const QString kBorders = QStringLiteral("KsPrintBorders");
const QString kModel = QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
const QString kModelFile = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// The borders of the copied driver description, in points of A4 (595 x 842): all four
// differ. At 300 pixels per inch: left 75, top 50, right 125, bottom 200.
constexpr int kLeftPt = 18, kTopPt = 12, kRightPt = 30, kBottomPt = 48;

// The application's printer has only this device while the object lives.
class PrinterDeviceScope {
public:
    explicit PrinterDeviceScope(std::unique_ptr<TPrinterDevice> device)
    {
        device_ = device.get();
        std::vector<std::unique_ptr<TPrinterDevice>> devices;
        devices.push_back(std::move(device));
        Printer()->SetDevices(std::move(devices), 0);
        Printer()->SetOrientation(poPortrait);
    }
    ~PrinterDeviceScope()
    {
        if (Printer()->Printing()) Printer()->Abort();
        Printer()->SetOrientation(poPortrait);
        Printer()->SetDevices({}, -1);
        Printer()->Title.clear();
    }
    TPrinterDevice* Device() const { return device_; }

private:
    TPrinterDevice* device_;
};

// Page p of the document: a half-inch black square 1 inch from the left edge and p
// inches from the top of the physical page. No bands, so the squares are all the ink.
void ThreeMarkedPages(TKsPreview& preview)
{
    preview.Header()->SetVisible(false);
    preview.Footer()->SetVisible(false);
    preview.CanvasBrush()->SetColor(clBlack);
    preview.CanvasPen()->SetColor(clBlack);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) preview.NewPage();
        preview.Rectangle(1.0, p, 1.5, p + 0.5, ksInches, true);
    }
    preview.FirstPage();
}

// Where the centre of page p's square lands on a landscape sheet's paper with two pages
// a sheet, in device pixels of the landscape paper. The page was rendered for the
// landscape sheet and stretched into its half.
QPointF MarkOnLandscapePaper(int page, bool rightHalf)
{
    TPrinter* printer = Printer();
    const Extended dpi = printer->DeviceCaps(LOGPIXELSX);
    const Extended pw = printer->DeviceCaps(PHYSICALWIDTH);
    const Extended ph = printer->DeviceCaps(PHYSICALHEIGHT);
    const int32_t w = printer->PageWidth();
    const int32_t h = printer->PageHeight();
    const int32_t hw = RoundToInt32(w * 0.5L);
    const Extended x0 = rightHalf ? hw : 0;
    const Extended halfWidth = rightHalf ? w - hw : hw;
    const Extended mx = 1.25L * dpi;
    const Extended my = (page + 0.25L) * dpi;
    return QPointF(double(printer->DeviceCaps(PHYSICALOFFSETX) + x0 + mx * halfWidth / pw),
                   double(printer->DeviceCaps(PHYSICALOFFSETY) + my * h / ph));
}

QPointF Centre(const QRect& r) { return QPointF((r.left() + r.right()) / 2.0, (r.top() + r.bottom()) / 2.0); }

// The dark bounds inside a region of an image, in image coordinates.
QRect DarkBoundsIn(const QImage& image, const QRect& region)
{
    const QRect clipped = region.intersected(image.rect());
    const QRect found = DarkBounds(image.copy(clipped));
    return found.isEmpty() ? QRect() : found.translated(clipped.topLeft());
}

// Checks the four sheets [1|2] [3| ] [1|2] [3| ] of the two-copy job. toImage turns a
// landscape-paper point (device pixels) into rendered-image pixels; half gives the
// image region of a half.
void ExpectTwoUpSheets(const QString& pdf, const std::function<QPointF(QPointF)>& toImage,
                       const std::function<QRect(bool rightHalf)>& half, const QString& artifact)
{
    const std::vector<std::vector<int>> sheets{{1, 2}, {3}, {1, 2}, {3}};
    for (size_t s = 0; s < sheets.size(); ++s) {
        SCOPED_TRACE(QStringLiteral("sheet %1").arg(s + 1).toStdString());
        QString why;
        const QImage image = RenderPdfPage(pdf, int(s) + 1, kRenderDpi, &why);
        ASSERT_FALSE(image.isNull()) << why.toStdString();
        image.save(ArtifactPath(QStringLiteral("%1-sheet%2.png").arg(artifact).arg(s + 1)));
        for (const bool right : {false, true}) {
            const QRect found = DarkBoundsIn(image, half(right));
            const size_t slot = right ? 1 : 0;
            if (slot >= sheets[s].size()) {
                EXPECT_TRUE(found.isEmpty()) << "the right half of the last sheet of a copy is empty";
                continue;
            }
            ASSERT_FALSE(found.isEmpty()) << (right ? "right" : "left") << " half is blank";
            const QPointF expected = toImage(MarkOnLandscapePaper(sheets[s][slot], right));
            EXPECT_NEAR(Centre(found).x(), expected.x(), 3) << (right ? "right" : "left");
            EXPECT_NEAR(Centre(found).y(), expected.y(), 3) << (right ? "right" : "left");
        }
    }
}

// A collated two-copy job of the three pages, two pages a sheet.
void PrintTwoUp(TKsPreview& preview)
{
    preview.SetPrintProgressBox(false);
    preview.SetCopies(2);
    preview.SetCollate(true);
    preview.SetPagesPerSheet(ksTwoPages);
    preview.Print();
}

// Cancels at the first placement.
void CancelAtOnce(TKsPreview& preview)
{
    preview.OnPrintProgress = [](QObject*) { frmProgress->Cancelled = true; };
}

}  // namespace

// ---- the built-in PDF printer -----------------------------------------------------------------

class PdfPrintJob : public ::testing::Test {
protected:
    PdfPrintJob() : scope(std::make_unique<TPdfPrinterDevice>(dir.File(QStringLiteral("job.pdf")))) {}
    TempDir dir;
    PrinterDeviceScope scope;
};

TEST_F(PdfPrintJob, TwoCopiesTwoPagesASheetGiveFourLandscapePages)
{
    TKsPreview preview;
    ThreeMarkedPages(preview);
    PrintTwoUp(preview);
    const QString pdf = dir.File(QStringLiteral("job.pdf"));
    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 4);
    EXPECT_NEAR(info.WidthPoints, 841.9, 0.5) << "landscape A4";
    EXPECT_NEAR(info.HeightPoints, 595.3, 0.5);

    // The landscape sheet is the PDF page: device pixels at 600 per inch.
    Printer()->SetOrientation(poLandscape);
    const double scale = double(kRenderDpi) / TPdfPrinterDevice::kPixelsPerInch;
    const int32_t hw = RoundToInt32(Printer()->PageWidth() * 0.5L);
    const int32_t left = Printer()->DeviceCaps(PHYSICALOFFSETX);
    const auto toImage = [scale](QPointF p) { return p * scale; };
    const auto half = [&](bool right) {
        const double x0 = (left + (right ? hw : 0)) * scale;
        const double x1 = (left + (right ? Printer()->PageWidth() : hw)) * scale;
        return QRect(QPoint(int(x0) + 2, 0), QPoint(int(x1) - 2, 10000));
    };
    ExpectTwoUpSheets(pdf, toImage, half, QStringLiteral("print-pdf-two-up"));
    Printer()->SetOrientation(poPortrait);
}

TEST_F(PdfPrintJob, AnAbortedJobWritesNoFile)
{
    TKsPreview preview;
    ThreeMarkedPages(preview);
    CancelAtOnce(preview);
    PrintTwoUp(preview);
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("job.pdf"))));
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
}

// ---- CUPS queues of cups-pdf --------------------------------------------------------------

class CupsPrintJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        harness = new CupsHarness;
        QString why;
        if (!harness->Start(&why)) {
            startFailure = why;
            return;
        }
        const QString ppd = QDir(harness->Root()).filePath(QStringLiteral("borders.ppd"));
        if (!harness->AddQueue(kQueue, QStringLiteral("cups-pdf:/"), kModel, &why) || !WriteBordersPpd(ppd, &why) ||
            !harness->AddQueueFromPpd(kBorders, QStringLiteral("cups-pdf:/"), ppd, &why)) {
            startFailure = QStringLiteral("the test queues cannot be set up: ") + why + u'\n' + harness->ErrorLogTail();
            harness->Stop();
        }
    }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    // A copy of cups-pdf's driver description whose A4 imageable area leaves the
    // borders above.
    static bool WriteBordersPpd(const QString& target, QString* why)
    {
        QFile in(kModelFile);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *why = QStringLiteral("cannot read %1").arg(kModelFile);
            return false;
        }
        QString text = QString::fromLatin1(in.readAll());
        const QString from = QStringLiteral("*ImageableArea A4/A4: \"0 0 595 842\"");
        if (!text.contains(from)) {
            *why = QStringLiteral("no A4 imageable area in %1").arg(kModelFile);
            return false;
        }
        text.replace(from, QStringLiteral("*ImageableArea A4/A4: \"%1 %2 %3 %4\"")
                               .arg(kLeftPt).arg(kBottomPt).arg(595 - kRightPt).arg(842 - kTopPt));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(text.toLatin1()) < 0) {
            *why = QStringLiteral("cannot write %1").arg(target);
            return false;
        }
        return true;
    }

    void SetUp() override
    {
        if (!harness || !harness->Running()) {
            if (RunningInCi()) FAIL() << "the private print server did not start: " << startFailure.toStdString();
            GTEST_SKIP() << "no private print server here: " << startFailure.toStdString();
        }
    }
    void TearDown() override
    {
        for (const QString& file : leftovers) QFile::remove(file);
        if (!outputFolderExisted) QDir().rmdir(CupsHarness::CupsPdfOutputFolder());
    }

    // Prints through the queue and returns cups-pdf's output file.
    QString PrintAndWait(TKsPreview& preview, const QString& queue, const std::function<void()>& print)
    {
        Printer()->Title = QStringLiteral("KsPrintTest%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto* device = static_cast<TCupsPrinterDevice*>(Printer()->Device());
        const int before = device->LastJobId();
        print();
        (void)preview;
        const int job = device->LastJobId();
        if (job == before) {
            ADD_FAILURE() << "no job was submitted";
            return {};
        }
        QString why;
        if (!harness->WaitForJob(queue, job, kJobTimeoutMs, &why)) {
            ADD_FAILURE() << why.toStdString();
            return {};
        }
        const QString pdf = CupsHarness::WaitForFile(CupsHarness::CupsPdfOutputFolder(), Printer()->Title, 10000);
        if (pdf.isEmpty())
            ADD_FAILURE() << "no output from cups-pdf\n" << harness->ErrorLogTail().toStdString();
        else
            leftovers << pdf;
        return pdf;
    }

    static CupsHarness* harness;
    static QString startFailure;
    bool outputFolderExisted = QFileInfo::exists(CupsHarness::CupsPdfOutputFolder());
    QStringList leftovers;
};

CupsHarness* CupsPrintJob::harness = nullptr;
QString CupsPrintJob::startFailure;

TEST_F(CupsPrintJob, TwoCopiesTwoPagesASheetComeOutTurnedOntoPortraitPaper)
{
    PrinterDeviceScope scope(std::make_unique<TCupsPrinterDevice>(kQueue));
    TKsPreview preview;
    ThreeMarkedPages(preview);
    const QString pdf = PrintAndWait(preview, kQueue, [&] { PrintTwoUp(preview); });
    ASSERT_FALSE(pdf.isEmpty());
    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 4);
    EXPECT_NEAR(info.WidthPoints, 595.3, 0.5) << "the queue's portrait paper";
    EXPECT_NEAR(info.HeightPoints, 841.9, 0.5);

    // (x, y) on the landscape sheet lands at (y, H - 1 - x) on the portrait paper; the
    // queue prints at 300 pixels per inch.
    Printer()->SetOrientation(poLandscape);
    const int32_t dpi = Printer()->DeviceCaps(LOGPIXELSX);
    const double scale = double(kRenderDpi) / dpi;
    const int32_t paperHeight = Printer()->DeviceCaps(PHYSICALWIDTH);  // the portrait height
    const int32_t hw = RoundToInt32(Printer()->PageWidth() * 0.5L);
    const int32_t left = Printer()->DeviceCaps(PHYSICALOFFSETX);
    const auto toImage = [=](QPointF p) { return QPointF(p.y(), paperHeight - 1 - p.x()) * scale; };
    const auto half = [&](bool right) {
        // The left half of the landscape sheet is the lower half of the paper.
        const double y0 = (paperHeight - left - (right ? Printer()->PageWidth() : hw)) * scale;
        const double y1 = (paperHeight - left - (right ? hw : 0)) * scale;
        return QRect(QPoint(0, int(y0) + 2), QPoint(10000, int(y1) - 2));
    };
    ExpectTwoUpSheets(pdf, toImage, half, QStringLiteral("print-cups-two-up"));
    Printer()->SetOrientation(poPortrait);
}

TEST_F(CupsPrintJob, MarksAtThePrintableCornersLandThereOnPaperInBothOrientations)
{
    PrinterDeviceScope scope(std::make_unique<TCupsPrinterDevice>(kBorders));
    // The queue reports the copied driver's borders (at 300 pixels per inch).
    ASSERT_EQ(Printer()->DeviceCaps(LOGPIXELSX), 300);
    const int left = kLeftPt * 300 / 72, top = kTopPt * 300 / 72, right = kRightPt * 300 / 72,
              bottom = kBottomPt * 300 / 72;
    ASSERT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({75, 50, 125, 200}));
    const int paperWidth = Printer()->DeviceCaps(PHYSICALWIDTH);
    const int paperHeight = Printer()->DeviceCaps(PHYSICALHEIGHT);
    EXPECT_EQ(Printer()->DeviceCaps(PHYSICALOFFSETX), left);
    EXPECT_EQ(Printer()->DeviceCaps(PHYSICALOFFSETY), top);
    EXPECT_EQ(paperWidth - left - Printer()->PageWidth(), right);
    EXPECT_EQ(paperHeight - top - Printer()->PageHeight(), bottom);

    struct Case {
        TKsOrientation orientation;
        // Where, on the portrait paper (300 dpi, inclusive), the 150-pixel square at the
        // printable origin and the 75-pixel square at the printable far corner land.
        QRect origin, far;
    };
    const std::vector<Case> cases{
        // Portrait: top-left and bottom-right of the printable area.
        {ksPortrait, QRect(QPoint(left, top), QSize(150, 150)),
         QRect(QPoint(paperWidth - right - 75, paperHeight - bottom - 75), QSize(75, 75))},
        // Landscape, turned a quarter counter-clockwise: the sheet's top-left is the
        // paper's bottom-left printable corner, its bottom-right the paper's top-right.
        {ksLandscape, QRect(QPoint(left, paperHeight - bottom - 150), QSize(150, 150)),
         QRect(QPoint(paperWidth - right - 75, top), QSize(75, 75))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation == ksPortrait ? "portrait" : "landscape");
        TKsPreview preview;
        preview.SetOrientation(c.orientation);
        preview.Header()->SetVisible(false);
        preview.Footer()->SetVisible(false);
        preview.CanvasBrush()->SetColor(clBlack);
        const int32_t l = preview.LeftMargin(), t = preview.TopMargin();
        const int32_t r = RoundToInt32(preview.PhysicalPageWidth(ksPixels)) - preview.RightMargin();
        const int32_t b = RoundToInt32(preview.PhysicalPageHeight(ksPixels)) - preview.BottomMargin();
        preview.Rectangle(l, t, l + 150, t + 150, ksPixels, false);
        preview.Rectangle(r - 75, b - 75, r, b, ksPixels, true);
        preview.SetPrintProgressBox(false);
        const QString pdf = PrintAndWait(preview, kBorders, [&] { preview.Print(); });
        ASSERT_FALSE(pdf.isEmpty());
        const PdfInfo info = ReadPdfInfo(pdf);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        EXPECT_EQ(info.Pages, 1);
        EXPECT_NEAR(info.WidthPoints, 595.3, 0.5);
        QString why;
        const QImage image = RenderPdfPage(pdf, 1, kRenderDpi, &why);
        ASSERT_FALSE(image.isNull()) << why.toStdString();
        image.save(ArtifactPath(QStringLiteral("print-cups-borders-%1.png")
                                    .arg(c.orientation == ksPortrait ? "portrait" : "landscape")));
        const double scale = double(kRenderDpi) / 300;
        for (const auto& [name, expected] : {std::pair("origin", c.origin), std::pair("far corner", c.far)}) {
            SCOPED_TRACE(name);
            const QRect scaled(QPoint(int(expected.left() * scale), int(expected.top() * scale)),
                               QPoint(int((expected.right() + 1) * scale) - 1, int((expected.bottom() + 1) * scale) - 1));
            const QRect found = DarkBoundsIn(image, scaled.adjusted(-40, -40, 40, 40));
            ASSERT_FALSE(found.isEmpty()) << "the mark is not where it belongs";
            EXPECT_NEAR(found.left(), scaled.left(), 2);
            EXPECT_NEAR(found.top(), scaled.top(), 2);
            EXPECT_NEAR(found.right(), scaled.right(), 2);
            EXPECT_NEAR(found.bottom(), scaled.bottom(), 2);
        }
    }
}

TEST_F(CupsPrintJob, AnAbortedJobSubmitsNothing)
{
    PrinterDeviceScope scope(std::make_unique<TCupsPrinterDevice>(kQueue));
    auto* device = static_cast<TCupsPrinterDevice*>(Printer()->Device());
    TKsPreview preview;
    ThreeMarkedPages(preview);
    const QStringList jobsBefore = harness->JobIds(kQueue, QStringLiteral("all"));
    const int lastJob = device->LastJobId();
    Printer()->Title = QStringLiteral("KsPrintAborted%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    CancelAtOnce(preview);
    PrintTwoUp(preview);
    EXPECT_EQ(device->LastJobId(), lastJob);
    EXPECT_EQ(harness->JobIds(kQueue, QStringLiteral("all")), jobsBefore);
    EXPECT_TRUE(QDir(CupsHarness::CupsPdfOutputFolder()).entryList({Printer()->Title + u'*'}).isEmpty());
}
