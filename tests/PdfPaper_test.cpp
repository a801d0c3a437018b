// Paper and resolution of the built-in PDF printer: the sheet it describes and the
// pages of the PDF it writes, read back with pdfinfo.
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"

#include "base/SysUtils.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// Checks the pixel measurements a PDF device reports against the point measurements of the
// document it produces. A table of cases drives one test that configures a device, hands it to a
// printer, compares the device caps, prints a one-inch square and then measures both the page and
// the square in the finished file. The other tests cover defaults, landscape, refused settings,
// device lookup and a temporary override. Paper and resolution have to be set before BeginDoc,
// because a running job refuses changes to them. Files are read back only after EndDoc.
struct PaperCase {
    const char* name;
    TPdfPaper paper;
    int32_t ppi;
    int32_t width, height, margin;  // the portrait sheet in pixels
    double widthPoints, heightPoints;
    const char* pdfinfoName;  // as pdfinfo names the size, when it does
};

// Pixel and point sizes are listed separately because one does not always give the other. A5 at
// 600 is 3508 pixels wide, which is 3508 x 72 / 600 = 420.96 points, yet the page must be within
// 0.5 of 419.53. Halves in the scaled pixels go down here: the A5 margin at 75 is 100 x 0.125 =
// 12.5 -> 12.
const PaperCase kPapers[] = {
    {"A4 by default", TPdfPaper::A4, 600, 4960, 7016, 100, 595.28, 841.89, "A4"},
    {"Letter", TPdfPaper::Letter, 600, 5100, 6600, 100, 612, 792, "letter"},
    // pdfinfo gives the legal size no name.
    {"Legal", TPdfPaper::Legal, 600, 5100, 8400, 100, 612, 1008, nullptr},
    // A3 and A5: A4 doubled and halved.
    {"A3", TPdfPaper::A3, 600, 7016, 9920, 100, 841.89, 1190.55, "A3"},
    {"A5", TPdfPaper::A5, 600, 3508, 4960, 100, 419.53, 595.28, "A5"},
    {"A4 at 300", TPdfPaper::A4, 300, 2480, 3508, 50, 595.28, 841.89, "A4"},
    // 5100 x 72 / 600 = 612, 100 x 72 / 600 = 12.
    {"Letter at 72", TPdfPaper::Letter, 72, 612, 792, 12, 612, 792, "letter"},
    // 4960 x 0.25 = 1240, 7016 x 0.25 = 1754, 100 x 0.25 = 25; 3508 x 0.125 = 438.5 -> 438.
    {"A4 at 150", TPdfPaper::A4, 150, 1240, 1754, 25, 595.28, 841.89, "A4"},
    {"A5 at 75", TPdfPaper::A5, 75, 438, 620, 12, 419.53, 595.28, "A5"},
};

TEST(PdfPaper, DefaultsToA4At600PixelsPerInch)
{
    TPdfPrinterDevice device;
    EXPECT_EQ(device.Paper(), TPdfPaper::A4);
    EXPECT_EQ(device.PixelsPerInch(), 600);
    const TPrinterSheet sheet = device.PortraitSheet();
    EXPECT_EQ(sheet.PaperWidth, 4960);
    EXPECT_EQ(sheet.PaperHeight, 7016);
}

TEST(PdfPaper, EachPaperDescribesItsSheetAndWritesPagesOfItsSize)
{
    TempDir dir;
    for (const PaperCase& c : kPapers) {
        SCOPED_TRACE(c.name);
        const QString output = dir.File(QStringLiteral("paper.pdf"));
        auto owned = std::make_unique<TPdfPrinterDevice>(output);
        TPdfPrinterDevice* device = owned.get();
        device->SetPaper(c.paper);
        device->SetPixelsPerInch(c.ppi);
        TPrinter printer;
        printer.AddDevice(std::move(owned));

        EXPECT_EQ(printer.DeviceCaps(LOGPIXELSX), c.ppi);
        EXPECT_EQ(printer.DeviceCaps(LOGPIXELSY), c.ppi);
        EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), c.width);
        EXPECT_EQ(printer.DeviceCaps(PHYSICALHEIGHT), c.height);
        EXPECT_EQ(printer.DeviceCaps(PHYSICALOFFSETX), c.margin);
        EXPECT_EQ(printer.DeviceCaps(PHYSICALOFFSETY), c.margin);
        // The margin comes off both sides: A4 at 600 leaves 4960 - 2 x 100 = 4760 pixels across.
        EXPECT_EQ(printer.PageWidth(), c.width - 2 * c.margin);
        EXPECT_EQ(printer.PageHeight(), c.height - 2 * c.margin);

        printer.BeginDoc();
        // Canvas coordinates start at the printable corner, not the paper's edge, so a square at
        // 0,0 shows up in the PDF offset by the margin.
        BlackSquare(printer.Canvas(), Rect(0, 0, c.ppi, c.ppi));  // an inch from the printable corner
        printer.EndDoc();
        const PdfInfo info = ReadPdfInfo(output);
        ASSERT_TRUE(info.Ok) << info.Error.toStdString();
        EXPECT_EQ(info.Pages, 1);
        // The page box is written in whole points.
        EXPECT_NEAR(info.WidthPoints, c.widthPoints, 0.5);
        EXPECT_NEAR(info.HeightPoints, c.heightPoints, 0.5);
        if (c.pdfinfoName) {
            EXPECT_EQ(info.PageSizeName, QString::fromLatin1(c.pdfinfoName));
        }

        // The square lands an inch wide at the printable corner: at 72 per inch a PDF
        // point is a pixel.
        QString error;
        const QImage page = RenderPdfPage(output, 1, 72, &error);
        ASSERT_FALSE(page.isNull()) << error.toStdString();
        const QRect mark = DarkBounds(page);
        // The margin in points: 100 x 72 / 600 = 12, and 12 x 72 / 75 = 11.52 for A5 at 75. The
        // 72.0 keeps the division from truncating.
        const double border = c.margin * 72.0 / c.ppi;
        EXPECT_NEAR(mark.left(), border, 1.5);
        EXPECT_NEAR(mark.top(), border, 1.5);
        EXPECT_NEAR(mark.width(), 72, 1.5);
    }
}

TEST(PdfPaper, LetterInLandscapeIs792By612Points)
{
    TempDir dir;
    const QString output = dir.File(QStringLiteral("landscape.pdf"));
    auto owned = std::make_unique<TPdfPrinterDevice>(output);
    owned->SetPaper(TPdfPaper::Letter);
    TPrinter printer;
    printer.AddDevice(std::move(owned));
    // Orientation belongs to the printer, not the device: the portrait sheet of 5100 x 6600 comes
    // back with its sides swapped.
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 6600);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALHEIGHT), 5100);
    printer.BeginDoc();
    // Nothing is drawn, yet the document must still hold a page whose size can be read.
    printer.EndDoc();
    const PdfInfo info = ReadPdfInfo(output);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    // The tolerance is tighter than for the table because Letter measures whole points, so no
    // rounding has to be allowed for.
    EXPECT_NEAR(info.WidthPoints, 792, 0.05);
    EXPECT_NEAR(info.HeightPoints, 612, 0.05);
}

TEST(PdfPaper, ResolutionOutOfRangeAndChangesDuringAJobAreRefused)
{
    TempDir dir;
    auto owned = std::make_unique<TPdfPrinterDevice>(dir.File(QStringLiteral("job.pdf")));
    // The printer takes ownership below; moving the unique_ptr leaves the object where it is, so
    // this pointer stays usable while the printer lives.
    TPdfPrinterDevice* device = owned.get();
    TPrinter printer;
    printer.AddDevice(std::move(owned));
    // 71 and 2401 are the nearest values outside the accepted range of 72 to 2400, both ends
    // included. A refused value must leave the earlier 600 in place.
    for (int32_t ppi : {0, -600, 71, 2401}) {
        SCOPED_TRACE(ppi);
        EXPECT_THROW(device->SetPixelsPerInch(ppi), EPrinter);
        EXPECT_EQ(device->PixelsPerInch(), 600);
    }
    for (int32_t ppi : {72, 2400}) {
        device->SetPixelsPerInch(ppi);
        EXPECT_EQ(device->PixelsPerInch(), ppi);
    }
    // The loop leaves 2400 behind; the checks during the job expect 600 and a sheet 4960 pixels
    // wide.
    device->SetPixelsPerInch(600);

    printer.BeginDoc();
    EXPECT_THROW(device->SetPaper(TPdfPaper::Letter), EPrinter);
    // 300 is within the range, so only the running job can be the reason for this refusal.
    EXPECT_THROW(device->SetPixelsPerInch(300), EPrinter);
    EXPECT_EQ(device->Paper(), TPdfPaper::A4);
    EXPECT_EQ(device->PixelsPerInch(), 600);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 4960);
    printer.Abort();
}

TEST(PdfPaper, TheBuiltInPdfPrinterIsFoundAmongTheDevices)
{
    TPrinter printer;
    // Both an empty device list and one without a PDF device give null, so callers have to test
    // the result.
    EXPECT_EQ(FindPdfPrinter(printer), nullptr);
    printer.AddDevice(std::make_unique<TRecordingPrinterDevice>());
    EXPECT_EQ(FindPdfPrinter(printer), nullptr);
    auto pdf = std::make_unique<TPdfPrinterDevice>();
    TPdfPrinterDevice* expected = pdf.get();
    printer.AddDevice(std::move(pdf));
    EXPECT_EQ(FindPdfPrinter(printer), expected);
    // The PDF device was added second, at index 1, so an index of 0 shows that the recording
    // printer is still selected.
    EXPECT_EQ(printer.PrinterIndex(), 0) << "finding it selects nothing";
}

TEST(PdfPaper, AnOverrideDeviceAnswersUntilItIsRemoved)
{
    TPrinter printer;
    printer.AddDevice(std::make_unique<TRecordingPrinterDevice>());
    // The printer gets only the address of this local, which is destroyed before the printer, so
    // the override has to be cleared while it still exists.
    TPdfPrinterDevice letter;
    letter.SetPaper(TPdfPaper::Letter);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 4960);
    printer.SetDeviceOverride(&letter);
    EXPECT_EQ(printer.Device(), &letter);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(printer.Printers(), QStringList{"Recording printer"}) << "the override is not listed";
    printer.SetDeviceOverride(nullptr);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 4960);

    printer.BeginDoc();
    EXPECT_THROW(printer.SetDeviceOverride(&letter), EPrinter);
    printer.Abort();
    // The refused call must not leave the override half set: the printer still answers from its
    // own device.
    EXPECT_EQ(printer.DeviceOverride(), nullptr);
}

}  // namespace
