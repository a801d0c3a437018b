// Each preview's orientation stays its own: two previews shown side by side on one
// shared printer, one turned to landscape, each measure, lay out, render, export and
// print in their own orientation and leave the printer as they found it; and a preview
// given a printer of its own uses that one alone.
#include "KsPreview.h"

#include "PdfReadback.h"
#include "TestSupport.h"
#include "controls/Panel.h"
#include "printing/Printer.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <cmath>
#include <memory>

using namespace KsPlatform;

namespace {

// A4 at 600 pixels per inch: 4960 x 7016, 210 x 297 mm.
constexpr double kShortMm = 210.0;
constexpr double kLongMm = 297.0;

class SideBySide : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        auto* row = new QHBoxLayout(&window);
        a = new TKsPreview(&window);
        b = new TKsPreview(&window);
        row->addWidget(a);
        row->addWidget(b);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ProcessEvents();
        a->SetOrientation(ksLandscape);
        ProcessEvents();
    }

    // Whether a preview shows its sheet wider than high on screen.
    static bool ShowsLandscape(TKsPreview* p) { return p->PagePanel()->width() > p->PagePanel()->height(); }

    RecordingPrinterScope printer;
    QWidget window;
    TKsPreview* a = nullptr;  // turned to landscape
    TKsPreview* b = nullptr;  // left portrait
};

void ExpectSheet(TKsPreview* p, double width, double height, const char* who)
{
    EXPECT_NEAR(p->PhysicalPageWidth(ksMillimeters), width, 0.5) << who;
    EXPECT_NEAR(p->PhysicalPageHeight(ksMillimeters), height, 0.5) << who;
    ASSERT_NE(p->CurrentMetafile(), nullptr);
    EXPECT_EQ(p->CurrentMetafile()->Width() > p->CurrentMetafile()->Height(), width > height) << who;
}

}  // namespace

TEST_F(SideBySide, EachPreviewMeasuresLaysOutAndRendersInItsOwnOrientation)
{
    EXPECT_EQ(a->Orientation(), ksLandscape);
    EXPECT_EQ(b->Orientation(), ksPortrait);
    // The shared printer is where a's setter left it; b still answers for portrait.
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    ExpectSheet(b, kShortMm, kLongMm, "b");
    ExpectSheet(a, kLongMm, kShortMm, "a");
    TKsMarginRect margins;
    b->MarginRect(ksPixels, margins);
    EXPECT_EQ(margins.Left, 80);
    EXPECT_EQ(margins.Right, 4960 - 4800 - 80);
    // A render and a layout of b after a's turn: still portrait.
    b->TextOut(20, 20, "portrait", ksMillimeters, true);
    b->ZoomToWholePage();
    ProcessEvents();
    ExpectSheet(b, kShortMm, kLongMm, "b after a render");
    EXPECT_FALSE(ShowsLandscape(b));
    EXPECT_TRUE(ShowsLandscape(a));
    // Every call left the printer as it found it.
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    // b's page as an image and as a PDF: portrait.
    const QImage image = b->PageImage(1, 20);
    EXPECT_LT(image.width(), image.height());
    TempDir dir;
    b->ExportPdf(dir.File("b.pdf"));
    const PdfInfo info = ReadPdfInfo(dir.File("b.pdf"));
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_LT(info.WidthPoints, info.HeightPoints);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    // Turning b does not turn a.
    b->SetOrientation(ksLandscape);
    b->SetOrientation(ksPortrait);
    ProcessEvents();
    ExpectSheet(a, kLongMm, kShortMm, "a after b turned");
    EXPECT_TRUE(ShowsLandscape(a));
    EXPECT_FALSE(ShowsLandscape(b));
    // The host turning the printer itself (away from where b's setter left it) is
    // followed by both, as a preview asks the printer on every call.
    Printer()->SetOrientation(poLandscape);
    for (TKsPreview* p : {a, b}) {
        EXPECT_NEAR(p->PhysicalPageWidth(ksMillimeters), kLongMm, 0.5);
        EXPECT_NEAR(p->PhysicalPageHeight(ksMillimeters), kShortMm, 0.5);
    }
    Printer()->SetOrientation(poPortrait);
}

TEST_F(SideBySide, EachPreviewPrintsInItsOwnOrientation)
{
    const struct {
        TKsPreview* Preview;
        bool Landscape;
        const char* Who;
    } cases[] = {{b, false, "b"}, {a, true, "a"}, {b, false, "b again"}};
    for (const auto& c : cases) {
        c.Preview->SetPrintProgressBox(false);
        const TPrinterOrientation before = Printer()->Orientation();
        c.Preview->Print();
        const auto& sheets = printer.Device()->Sheets();
        ASSERT_EQ(sheets.size(), 1u) << c.Who;
        EXPECT_EQ(sheets[0].Width() > sheets[0].Height(), c.Landscape) << c.Who;
        EXPECT_EQ(Printer()->Orientation(), before) << c.Who;
        EXPECT_EQ(c.Preview->Orientation(), c.Landscape ? ksLandscape : ksPortrait) << c.Who;
    }
}

TEST(OwnPrinter, APreviewGivenItsOwnPrinterMeasuresAndPrintsOnItAlone)
{
    RecordingPrinterScope shared;  // the application's: A4
    TRecordingPrinterCaps letter;  // 8.5 x 11 inches, 600 pixels per inch across, 300 down
    letter.PhysicalWidth = 5100;
    letter.PhysicalHeight = 6600;
    letter.PrintableWidth = 4900;
    letter.PrintableHeight = 6400;
    letter.PixelsPerInchY = 300;
    TPrinter own;
    auto device = std::make_unique<TRecordingPrinterDevice>(letter, QStringLiteral("Letter printer"));
    TRecordingPrinterDevice* ownDevice = device.get();
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::move(device));
    own.SetDevices(std::move(devices), 0);

    TKsPreview preview;
    preview.SetPrintProgressBox(false);
    EXPECT_EQ(preview.PrinterObject(), Printer());
    own.SetOrientation(poLandscape);
    preview.SetPrinter(&own);
    EXPECT_EQ(own.Orientation(), poPortrait) << "turned to the preview's orientation";
    EXPECT_EQ(preview.PrinterObject(), &own);
    EXPECT_NEAR(preview.PhysicalPageWidth(ksInches), 8.5, 0.01);
    EXPECT_NEAR(preview.PhysicalPageHeight(ksInches), 11.0, 0.01);
    ASSERT_NE(preview.CurrentMetafile(), nullptr);
    EXPECT_EQ(preview.CurrentMetafile()->Width(), 5100);
    // Text takes its height from this printer's vertical resolution: 12 points at 300
    // pixels an inch are 50 pixels (100 on the application's printer).
    preview.CanvasFont()->SetSize(12);
    preview.TextOut(1, 1, "own", ksInches, true);
    const TMetaRecord* text = nullptr;
    for (const TMetaRecord* r : RecordsOf(*preview.CurrentMetafile(), TMetaRecordKind::Text))
        if (r->Text == "own") text = r;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Font.Height, -50);
    preview.SetOrientation(ksLandscape);
    EXPECT_EQ(own.Orientation(), poLandscape);
    EXPECT_EQ(Printer()->Orientation(), poPortrait) << "the application's printer is not this preview's";
    preview.Print();
    ASSERT_EQ(ownDevice->Sheets().size(), 1u);
    EXPECT_GT(ownDevice->Sheets()[0].Width(), ownDevice->Sheets()[0].Height());
    EXPECT_TRUE(shared.Device()->Log().isEmpty()) << "nothing went to the application's printer";
    // Back to the application's printer, turned to the preview's landscape as the
    // preview's setter turns it: A4 landscape.
    preview.SetPrinter(nullptr);
    EXPECT_EQ(preview.PrinterObject(), Printer());
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_NEAR(preview.PhysicalPageWidth(ksMillimeters), kLongMm, 0.5);
    EXPECT_EQ(preview.CurrentMetafile()->Width(), 7016);
    Printer()->SetOrientation(poPortrait);
}
