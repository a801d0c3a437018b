// The printer object and its devices: capabilities, job rules, the recording printer,
// and real PDF output read back with poppler-utils.
#include "printing/CupsPrinter.h"
#include "printing/PdfPrinter.h"
#include "printing/Printer.h"
#include "testing/RecordingPrinter.h"

#include "base/SysUtils.h"
#include "graphics/Canvas.h"
#include "graphics/DeviceContext.h"
#include "graphics/Metafile.h"
#include "ChildProcess.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace KsPlatform;

namespace {

// The position in this array ties three things together: the loops pair kIndices[i] with element i
// of Caps::Values(), and the failure text comes from IndexName(kIndices[i]). Reordering here means
// reordering Values() as well, or the tests compare one capability with another.
constexpr std::array<int, 8> kIndices{LOGPIXELSX,    LOGPIXELSY, PHYSICALWIDTH,   PHYSICALHEIGHT,
                                      HORZRES,       VERTRES,    PHYSICALOFFSETX, PHYSICALOFFSETY};

// The eight capabilities in the order of kIndices.
struct Caps {
    // The expected rows in the tables fill these members by position, so their order is part of
    // the test data. All eight have the same type, and two exchanged members would still compile.
    int32_t ppiX, ppiY, width, height, horz, vert, offX, offY;
    std::array<int32_t, 8> Values() const { return {ppiX, ppiY, width, height, horz, vert, offX, offY}; }
};

const char* IndexName(int index)
{
    // The last index is left to the default branch. An index added to kIndices needs its own case
    // here, otherwise its failures are reported as PHYSICALOFFSETY.
    switch (index) {
    case LOGPIXELSX: return "LOGPIXELSX";
    case LOGPIXELSY: return "LOGPIXELSY";
    case PHYSICALWIDTH: return "PHYSICALWIDTH";
    case PHYSICALHEIGHT: return "PHYSICALHEIGHT";
    case HORZRES: return "HORZRES";
    case VERTRES: return "VERTRES";
    case PHYSICALOFFSETX: return "PHYSICALOFFSETX";
    default: return "PHYSICALOFFSETY";
    }
}

// A sheet whose every value differs from the others, so that an exchanged or misplaced
// value shows.
TRecordingPrinterCaps OddCaps()
{
    // The right border comes out as 5100 - 90 - 4900 = 110 and the bottom one as 6600 - 110 - 6400
    // = 90, so they equal the top and left offsets. A test that has to tell all four borders apart
    // needs a sheet of its own, as the border test below has.
    TRecordingPrinterCaps caps;
    caps.PixelsPerInchX = 600;
    caps.PixelsPerInchY = 300;
    caps.PhysicalWidth = 5100;
    caps.PhysicalHeight = 6600;
    caps.PrintableWidth = 4900;
    caps.PrintableHeight = 6400;
    caps.OffsetX = 90;
    caps.OffsetY = 110;
    return caps;
}

// Makes the device the printer's whole list and selects it at index 0. Ownership goes to the
// printer, so a test that wants to inspect the device later takes its raw pointer before the move.
TPrinter& WithDevice(TPrinter& printer, std::unique_ptr<TPrinterDevice> device)
{
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::move(device));
    printer.SetDevices(std::move(devices), 0);
    return printer;
}

// Takes a callable because the call has to run inside EXPECT_THROW; passing its result would let
// the exception escape before the check. The text names the refused call in the failure output.
template <typename Fn>
void ExpectPrinterError(Fn&& fn, const char* what)
{
    EXPECT_THROW(fn(), EPrinter) << what;
}

// A page picture of the physical sheet with one black square on it.
std::shared_ptr<TMetafile> PageWithSquare(HDC reference, int32_t width, int32_t height, TRect square)
{
    // The size is that of the paper and not of the printable area, so callers place the picture at
    // minus the offsets to bring its corner onto the paper's corner.
    auto page = std::make_shared<TMetafile>();
    page->SetWidth(width);
    page->SetHeight(height);
    {
        // The inner block ends the canvas before the page is returned, so recording is over by the
        // time a caller draws the picture. Pen and brush are both black, which makes outline and
        // filling one solid mark.
        TMetafileCanvas canvas(page.get(), reference);
        canvas.Pen()->SetColor(clBlack);
        canvas.Brush()->SetColor(clBlack);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Rectangle(square);
    }
    return page;
}

}  // namespace

// ---- capabilities ------------------------------------------------------------------------

struct CapsCase {
    const char* name;
    // A factory and not a device: the table's vector is filled by copying from a braced list, and
    // a unique_ptr member could not be copied. It also gives each case a device of its own.
    std::function<std::unique_ptr<TPrinterDevice>()> make;
    TPrinterOrientation orientation;
    Caps expected;
};

TEST(PrinterCaps, EveryDeviceReportsItsSheetInBothOrientations)
{
    const std::vector<CapsCase> cases{
        {"recording portrait", [] { return std::make_unique<TRecordingPrinterDevice>(OddCaps()); }, poPortrait,
         {600, 300, 5100, 6600, 4900, 6400, 90, 110}},
        // Turned a quarter counter-clockwise: left is the portrait bottom border (6600 -
        // 110 - 6400 = 90), top the portrait left (90).
        {"recording landscape", [] { return std::make_unique<TRecordingPrinterDevice>(OddCaps()); }, poLandscape,
         {300, 600, 6600, 5100, 6400, 4900, 90, 90}},
        {"PDF portrait", [] { return std::make_unique<TPdfPrinterDevice>(); }, poPortrait,
         {600, 600, 4960, 7016, 4760, 6816, 100, 100}},
        {"PDF landscape", [] { return std::make_unique<TPdfPrinterDevice>(); }, poLandscape,
         {600, 600, 7016, 4960, 6816, 4760, 100, 100}},
        // The resolution is answered on its own; it follows the device's setting too.
        {"PDF landscape at 300 ppi",
         [] {
             // Halving the resolution halves every length in pixels: the landscape paper goes from
             // 7016 x 4960 to 3508 x 2480 and the border from 100 to 50, which leaves 3508 - 2 *
             // 50 = 3408 by 2480 - 2 * 50 = 2380 to print on.
             auto pdf = std::make_unique<TPdfPrinterDevice>();
             pdf->SetPixelsPerInch(300);
             return pdf;
         },
         poLandscape, {300, 300, 3508, 2480, 3408, 2380, 50, 50}},
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPrinter printer;
        WithDevice(printer, c.make());
        // The device is installed first and the orientation set afterwards, so the expected values
        // show that the printer applies its orientation to a device it already has.
        printer.SetOrientation(c.orientation);
        const auto expected = c.expected.Values();
        for (size_t i = 0; i < kIndices.size(); ++i) {
            // The same index is asked by both routes, through the handle and through the member
            // function, since callers may use either and have to get one answer.
            EXPECT_EQ(GetDeviceCaps(printer.Handle(), kIndices[i]), expected[i]) << IndexName(kIndices[i]);
            EXPECT_EQ(printer.DeviceCaps(kIndices[i]), expected[i]) << IndexName(kIndices[i]);
        }
        // The page size in canvas terms is the printable area, HORZRES by VERTRES, and not the
        // paper.
        EXPECT_EQ(printer.PageWidth(), c.expected.horz);
        EXPECT_EQ(printer.PageHeight(), c.expected.vert);
        // With a device selected an unknown index answers 0 and raises nothing. Having no device
        // is the case that raises, as a later test shows.
        EXPECT_EQ(printer.DeviceCaps(12345), 0) << "an unknown index";
    }
}

TEST(PrinterSheet, LandscapeTurnsTheFourBordersWithTheSheet)
{
    // Portrait borders all different: left 90, top 110, right 130, bottom 150.
    const TPrinterSheet portrait{600, 300, 5100, 6600, 90, 110, 4880, 6340};
    // The borders are derived: 5100 - 90 - 4880 = 130 on the right and 6600 - 110 - 6340 = 150 at
    // the bottom. These are assertions because the landscape numbers below mean nothing if the
    // starting sheet is wrong.
    ASSERT_EQ(portrait.RightBorder(), 130);
    ASSERT_EQ(portrait.BottomBorder(), 150);
    // The sheet handed in is taken as the portrait one, so asking for portrait gives it back
    // unchanged.
    EXPECT_EQ(SheetInOrientation(portrait, poPortrait), portrait);

    // The sheet's top goes along the paper's left edge: landscape left = portrait
    // bottom, top = portrait left, right = portrait top, bottom = portrait right.
    const TPrinterSheet landscape = SheetInOrientation(portrait, poLandscape);
    // Resolutions, paper sides and printable sides are each exchanged, while the offsets need the
    // far borders: 150 is the portrait bottom and 90 the portrait left. The right border is then
    // 6600 - 150 - 6340 = 110 and the bottom one 5100 - 90 - 4880 = 130.
    EXPECT_EQ(landscape, (TPrinterSheet{300, 600, 6600, 5100, 150, 90, 6340, 4880}));
    EXPECT_EQ(landscape.RightBorder(), 110);
    EXPECT_EQ(landscape.BottomBorder(), 130);
    // Four quarter turns bring every border back to its own side.
    TPrinterSheet turned = portrait;
    // Each result is fed back as if it were a portrait sheet. The offsets run (90, 110), (150,
    // 90), (130, 150), (110, 130) and back to (90, 110); a turn in the wrong direction would also
    // close after four, which is why the single turn is compared above.
    for (int i = 0; i < 4; ++i) turned = SheetInOrientation(turned, poLandscape);
    EXPECT_EQ(turned, portrait);

    // Every device answers through it, in both orientations, index by index.
    TRecordingPrinterCaps caps;
    // The same sheet as the one above, given to a device, so that the function's results can serve
    // as the expected values for the printer.
    caps.PixelsPerInchX = 600;
    caps.PixelsPerInchY = 300;
    caps.PhysicalWidth = 5100;
    caps.PhysicalHeight = 6600;
    caps.OffsetX = 90;
    caps.OffsetY = 110;
    caps.PrintableWidth = 4880;
    caps.PrintableHeight = 6340;
    TPrinter printer;
    WithDevice(printer, std::make_unique<TRecordingPrinterDevice>(caps));
    // One printer goes through both orientations without its device being replaced, so the
    // landscape answers have to be worked out from the device's unchanged portrait values.
    for (const auto& [orientation, sheet] : {std::pair(poPortrait, portrait), std::pair(poLandscape, landscape)}) {
        SCOPED_TRACE(orientation == poPortrait ? "portrait" : "landscape");
        printer.SetOrientation(orientation);
        // The two types order their members differently: a TPrinterSheet has the offsets before
        // the printable size, Caps has them after it. The members are therefore named one by one
        // here and not passed on by position.
        const Caps expected{sheet.PixelsPerInchX, sheet.PixelsPerInchY, sheet.PaperWidth,    sheet.PaperHeight,
                            sheet.PrintableWidth, sheet.PrintableHeight, sheet.OffsetX, sheet.OffsetY};
        const auto values = expected.Values();
        for (size_t i = 0; i < kIndices.size(); ++i)
            EXPECT_EQ(printer.DeviceCaps(kIndices[i]), values[i]) << IndexName(kIndices[i]);
        // The function that looks up one value in a sheet follows the printer's rule for an index
        // it does not know: 0, without raising.
        EXPECT_EQ(SheetCapability(sheet, 12345), 0);
    }
}

TEST(PrinterCaps, HandleIsThePrinterItself)
{
    TPrinter printer;
    WithDevice(printer, std::make_unique<TRecordingPrinterDevice>(OddCaps()));
    // The handle is the address of the TPrinter, which is how GetDeviceCaps finds its way back to
    // it. It stands for the printer and not for the selected device, and it is of no use once the
    // printer object is gone.
    EXPECT_EQ(printer.Handle(), static_cast<HDC>(&printer));
}

TEST(PrinterCaps, QueriesAreAskedOfTheDeviceEveryTime)
{
    TPrinter printer;
    auto owned = std::make_unique<TRecordingPrinterDevice>(OddCaps());
    // Taken before the move, since the unique_ptr is empty afterwards. The pointer owns nothing
    // and is good only while the printer keeps the device.
    TRecordingPrinterDevice* device = owned.get();
    WithDevice(printer, std::move(owned));

    EXPECT_EQ(printer.PageWidth(), 4900);
    EXPECT_EQ(GetDeviceCaps(printer.Handle(), PHYSICALOFFSETX), 90);
    // The device is changed behind the printer's back, with no reselecting and no call to announce
    // it. A printer that stored its capabilities would still answer 4900 and 90.
    device->Caps().PrintableWidth = 4000;
    device->Caps().OffsetX = 300;
    EXPECT_EQ(printer.PageWidth(), 4000);
    EXPECT_EQ(GetDeviceCaps(printer.Handle(), PHYSICALOFFSETX), 300);

    // The count runs on from the queries made above, so only the difference matters. Two equal
    // questions have to add two, which a remembered answer would not.
    const int before = device->QueryCount();
    printer.DeviceCaps(HORZRES);
    printer.DeviceCaps(HORZRES);
    EXPECT_EQ(device->QueryCount(), before + 2);

    // The orientation is the printer's: the same device answers for the new one at once.
    printer.SetOrientation(poLandscape);
    // In landscape the printable height of 6400 becomes the page width, and the paper height of
    // 6600 the physical width.
    EXPECT_EQ(printer.PageWidth(), 6400);
    EXPECT_EQ(printer.DeviceCaps(PHYSICALWIDTH), 6600);
}

TEST(PrinterCaps, WithoutADeviceEveryQueryRaises)
{
    TPrinter printer;
    // An empty list goes with the index -1, which stands for no selection.
    printer.SetDevices({}, -1);
    EXPECT_EQ(printer.Device(), nullptr);
    EXPECT_EQ(printer.PrinterIndex(), -1);
    // Nothing is substituted for a missing device: a 0 here could pass for a real measurement and
    // be divided by or scaled with later on.
    for (int index : kIndices) EXPECT_THROW(printer.DeviceCaps(index), EPrinter) << IndexName(index);
    ExpectPrinterError([&] { printer.Handle(); }, "Handle");
    ExpectPrinterError([&] { printer.PageWidth(); }, "PageWidth");
    ExpectPrinterError([&] { printer.PageHeight(); }, "PageHeight");
    ExpectPrinterError([&] { printer.BeginDoc(); }, "BeginDoc");
    // The refused BeginDoc must not leave the printer believing that a job is running.
    EXPECT_FALSE(printer.Printing());
    // A null handle raises as well, although an unknown index on a valid one gives 0.
    EXPECT_THROW(GetDeviceCaps(nullptr, HORZRES), EPrinter);
    // EXPECT_THROW looks at the type alone, so the wording is checked by catching the exception.
    // That Handle raises at all has been settled above.
    try {
        printer.Handle();
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("There is no default printer currently selected"));
    }
    // Measuring still works: the canvas exists without a device.
    EXPECT_NE(printer.Canvas(), nullptr);
    // Without a surface the canvas has nowhere to draw, and that state is how the tests recognise
    // a canvas that only measures.
    EXPECT_EQ(printer.Canvas()->Surface(), nullptr);
}

TEST(PrinterCaps, AFailingDeviceRaisesForQueriesAndForTheJob)
{
    TPrinter printer;
    auto owned = std::make_unique<TRecordingPrinterDevice>(OddCaps());
    TRecordingPrinterDevice* device = owned.get();
    WithDevice(printer, std::move(owned));
    // The device stays selected and only its answers fail, so Handle() itself still works here and
    // the exception comes from the query.
    device->FailQueries = true;
    for (int index : kIndices) EXPECT_THROW(GetDeviceCaps(printer.Handle(), index), EPrinter) << IndexName(index);
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());
    // The empty log shows that the failure stopped BeginDoc before the device recorded the start
    // of a job, so there is nothing to abort.
    EXPECT_TRUE(device->Log().isEmpty());
    device->FailQueries = false;
    // The failure is not remembered: as soon as the device answers again, so does the printer.
    EXPECT_EQ(printer.PageHeight(), 6400);
}

// ---- selecting devices ---------------------------------------------------------------------

TEST(PrinterDevices, ListSelectAndRefuseWhatIsOutOfRange)
{
    TPrinter printer;
    std::vector<std::unique_ptr<TPrinterDevice>> devices;
    devices.push_back(std::make_unique<TRecordingPrinterDevice>(OddCaps(), QStringLiteral("First")));
    devices.push_back(std::make_unique<TPdfPrinterDevice>());
    // The second argument selects the second entry, and the width of 4760 below belongs to the PDF
    // sheet where the other device would give 4900.
    printer.SetDevices(std::move(devices), 1);
    EXPECT_EQ(printer.Printers(), (QStringList{QStringLiteral("First"), QStringLiteral("Print to PDF")}));
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.PageWidth(), 4760);

    printer.SetPrinterIndex(0);
    EXPECT_EQ(printer.Device()->Name(), QStringLiteral("First"));
    EXPECT_EQ(printer.PageWidth(), 4900);
    // With two devices 2 is the first index past the end. On the low side -2 is tried, because -1
    // has a meaning of its own. Neither refusal may move the selection, which is checked right
    // after.
    EXPECT_THROW(printer.SetPrinterIndex(2), EPrinter);
    EXPECT_THROW(printer.SetPrinterIndex(-2), EPrinter);
    EXPECT_EQ(printer.PrinterIndex(), 0);

    const int added = printer.AddDevice(std::make_unique<TRecordingPrinterDevice>(OddCaps(), QStringLiteral("Third")));
    // AddDevice returns the new device's index in the list, here 2 after the entries 0 and 1.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(printer.PrinterIndex(), 0) << "adding a device keeps the selection";

    // The exception to keeping the selection: when nothing is selected because the list is empty,
    // the added device takes index 0 and becomes current.
    TPrinter empty;
    empty.SetDevices({}, -1);
    EXPECT_EQ(empty.AddDevice(std::make_unique<TPdfPrinterDevice>()), 0);
    EXPECT_EQ(empty.PrinterIndex(), 0) << "the first device added becomes selected";
}

TEST(PrinterDevices, TheApplicationPrinterOffersThePdfPrinter)
{
    // Two calls have to give the same pointer, since callers everywhere share the one object and
    // the state of its job.
    TPrinter* printer = Printer();
    ASSERT_EQ(printer, Printer()) << "one printer object";
    // The lazy load ran without a print server: the system's queues (none here, or
    // whatever the machine has) and the built-in PDF printer last.
    TPrinter fresh;
    // A separate printer is loaded, so the checks do not depend on what has been done to the
    // shared one. The expected length is computed from the queues present, which lets the test
    // pass on a machine with printers and on one without.
    fresh.LoadSystemPrinters();
    const QStringList queues = TCupsPrinterDevice::QueueNames();
    ASSERT_FALSE(fresh.Printers().isEmpty());
    EXPECT_EQ(fresh.Printers().last(), QStringLiteral("Print to PDF"));
    EXPECT_EQ(fresh.Printers().size(), queues.size() + 1);
    // Without a default queue the selection falls to the PDF printer, the last entry. When the
    // system names a default, the choice depends on the machine and is not checked.
    if (TCupsPrinterDevice::DefaultQueue().isEmpty()) {
        EXPECT_EQ(fresh.PrinterIndex(), fresh.Printers().size() - 1);
    }

    // While this scope lives, the shared printer has the recording device as its only entry, so
    // code that goes through Printer() can be tested without a system printer.
    RecordingPrinterScope scope(OddCaps());
    EXPECT_EQ(Printer()->Printers(), QStringList{QStringLiteral("Recording printer")});
    EXPECT_EQ(Printer()->PageWidth(), 4900);
}

// ---- job rules -------------------------------------------------------------------------------

class PrinterJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture starts each test in portrait with no job running, and keeps a raw pointer to
        // read the device's log and sheets after the printer has taken ownership.
        auto owned = std::make_unique<TRecordingPrinterDevice>(OddCaps());
        device = owned.get();
        WithDevice(printer, std::move(owned));
    }

    TPrinter printer;
    TRecordingPrinterDevice* device = nullptr;
};

TEST_F(PrinterJob, CallsOutOfTurnRaise)
{
    // The pages of a job exist only between BeginDoc and EndDoc or Abort, so both calls are errors
    // here. Abort alone is allowed without a job, which lets cleanup code call it unconditionally.
    ExpectPrinterError([&] { printer.NewPage(); }, "NewPage before BeginDoc");
    ExpectPrinterError([&] { printer.EndDoc(); }, "EndDoc before BeginDoc");
    printer.Abort();  // nothing to abort: no effect
    EXPECT_FALSE(printer.Aborted());
    EXPECT_TRUE(device->Log().isEmpty());

    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    ExpectPrinterError([&] { printer.BeginDoc(); }, "BeginDoc twice");
    // Orientation, selection and device list decide the size of the sheets and who receives them,
    // so they are locked while a job runs. Replacing the list would even take away the device that
    // is in the middle of the job.
    ExpectPrinterError([&] { printer.SetOrientation(poLandscape); }, "orientation during a job");
    ExpectPrinterError([&] { printer.SetPrinterIndex(0); }, "selection during a job");
    ExpectPrinterError([&] { printer.SetDevices({}, -1); }, "devices during a job");
    EXPECT_EQ(printer.Orientation(), poPortrait);
    EXPECT_TRUE(printer.Printing()) << "the refused calls leave the job running";
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    ExpectPrinterError([&] { printer.NewPage(); }, "NewPage after EndDoc");
    ExpectPrinterError([&] { printer.EndDoc(); }, "EndDoc twice");
    // Of all the calls above only two reached the device: the refused ones were stopped in the
    // printer.
    EXPECT_EQ(device->Log(), (QStringList{"BeginDoc", "EndDoc"}));
    // The lock ends with the job, so the call refused above now succeeds.
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.Orientation(), poLandscape);
}

TEST_F(PrinterJob, SheetsKeepWhatWasPlacedInCanvasCoordinates)
{
    TCanvas* canvas = printer.Canvas();
    EXPECT_EQ(canvas->Surface(), nullptr) << "outside a job the canvas only measures";
    // The page is built before the job, which is possible because the handle answers queries at
    // any time. Its square begins at 690 = 90 + 600 and 710 = 110 + 600, thus 600 pixels in from
    // the printable corner on both axes.
    auto page = PageWithSquare(printer.Handle(), 5100, 6600, Rect(690, 710, 990, 1010));

    printer.BeginDoc();
    EXPECT_EQ(printer.PageNumber(), 1);
    // Callers may keep the canvas pointer across jobs: BeginDoc gives the existing canvas a
    // surface and does not make a new one.
    EXPECT_EQ(printer.Canvas(), canvas) << "one persistent canvas";
    ASSERT_NE(canvas->Surface(), nullptr);
    // The canvas origin is the corner of the printable area. Drawing at minus the offsets puts the
    // picture's corner on the paper's corner, so its square lands at (600, 600) on the canvas.
    canvas->Draw(-90, -110, page.get());
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    // 4900 * 0.5 = 2450, the right edge expected for the second sheet's picture below.
    const int32_t halfWidth = RoundToInt32(printer.PageWidth() * 0.5L);
    canvas->StretchDraw(Rect(0, 0, halfWidth, printer.PageHeight()), page.get());
    BlackSquare(canvas, Rect(10, 20, 30, 40));
    // NewPage closes the first sheet and hands it over; the second is still open and joins the
    // list only at EndDoc.
    EXPECT_EQ(device->Sheets().size(), 1u) << "the finished sheet is kept while the job runs";
    printer.EndDoc();
    EXPECT_EQ(canvas->Surface(), nullptr);

    EXPECT_EQ(device->Log(), (QStringList{"BeginDoc", "NewPage", "EndDoc"}));
    const auto& sheets = device->Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    for (const TMetafile& sheet : sheets) {
        EXPECT_EQ(sheet.Width(), 4900);
        EXPECT_EQ(sheet.Height(), 6400);
    }
    ASSERT_EQ(sheets[0].Records().size(), 1u);
    EXPECT_EQ(sheets[0].Records()[0].Kind, TMetaRecordKind::Metafile);
    // The box is kept as placed and not cut to the sheet: it runs from (-90, -110) to (5010,
    // 6490), past all four edges of the 4900 x 6400 area.
    EXPECT_EQ(sheets[0].Records()[0].Box, Rect(-90, -110, -90 + 5100, -110 + 6600));
    // A drawn picture is kept as one nested record and not broken up into its shapes, so the sheet
    // has one record and the square is found inside it.
    ASSERT_TRUE(sheets[0].Records()[0].Nested);
    EXPECT_EQ(sheets[0].Records()[0].Nested->Records().size(), 1u);

    ASSERT_EQ(sheets[1].Records().size(), 2u);
    EXPECT_EQ(sheets[1].Records()[0].Kind, TMetaRecordKind::Metafile);
    EXPECT_EQ(sheets[1].Records()[0].Box, Rect(0, 0, 2450, 6400));
    EXPECT_EQ(sheets[1].Records()[1].Kind, TMetaRecordKind::Rectangle);
    EXPECT_EQ(sheets[1].Records()[1].Box, Rect(10, 20, 30, 40));
}

TEST_F(PrinterJob, TheCanvasPutsSystemColoursOnPaperWhateverTheDesktop)
{
    QPalette dark = QGuiApplication::palette();
    // Both colours are set far from what paper needs, a dark button face and white text, so a
    // colour taken from the desktop would show in the records.
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(dark);
    TCanvas* canvas = printer.Canvas();
    printer.BeginDoc();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clWindowText);
    canvas->Font()->SetColor(clWindowText);
    canvas->Rectangle(10, 20, 30, 40);
    canvas->TextOut(10, 50, QStringLiteral("text"));
    printer.EndDoc();
    // The palette belongs to the whole application. It is put back before the first assertion,
    // because an ASSERT that fails leaves the test at once and later tests would run with the dark
    // one.
    QGuiApplication::setPalette(saved);

    ASSERT_EQ(device->Sheets().size(), 1u);
    const auto& records = device->Sheets()[0].Records();
    ASSERT_EQ(records.size(), 2u);
    // The record holds the colour already resolved for paper, 192 and not the palette's 53, so
    // replaying the sheet later does not depend on the desktop.
    EXPECT_EQ(records[0].Brush.Color, RGB(192, 192, 192)) << "button face";
    EXPECT_EQ(records[0].Pen.Color, clBlack) << "window text";
    EXPECT_EQ(records[1].Font.Color, clBlack);
    EXPECT_EQ(canvas->Brush()->Color(), clBtnFace) << "the canvas keeps the colour it was given";
}

TEST_F(PrinterJob, LandscapeSheetsAreTheTurnedPrintableArea)
{
    // Set before BeginDoc, since the orientation is locked during the job. The sheet is then 6400
    // wide and 4900 high, the portrait printable area with its sides exchanged.
    printer.SetOrientation(poLandscape);
    printer.BeginDoc();
    BlackSquare(printer.Canvas(), Rect(0, 0, 5, 5));
    printer.EndDoc();
    ASSERT_EQ(device->Sheets().size(), 1u);
    EXPECT_EQ(device->Sheets()[0].Width(), 6400);
    EXPECT_EQ(device->Sheets()[0].Height(), 4900);
}

TEST_F(PrinterJob, AbortDiscardsEverySheet)
{
    printer.BeginDoc();
    BlackSquare(printer.Canvas(), Rect(0, 0, 5, 5));
    printer.NewPage();
    BlackSquare(printer.Canvas(), Rect(0, 0, 5, 5));
    // One sheet is finished and one is open at this point, so the test covers both: the sheet
    // handed over by NewPage has to go as well.
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_TRUE(device->Sheets().empty()) << "nothing reached the printer";
    EXPECT_EQ(printer.Canvas()->Surface(), nullptr);
    EXPECT_EQ(device->Log(), (QStringList{"BeginDoc", "NewPage", "Abort"}));
    ExpectPrinterError([&] { printer.EndDoc(); }, "EndDoc after Abort");

    // The next job starts clean.
    printer.BeginDoc();
    EXPECT_FALSE(printer.Aborted());
    printer.EndDoc();
    // EndDoc closes the open sheet even if nothing was drawn, so a job without output is one blank
    // page. Its empty record list also shows that nothing is left over from the aborted job.
    EXPECT_EQ(device->Sheets().size(), 1u);
    EXPECT_TRUE(device->Sheets()[0].Records().empty());
}

TEST_F(PrinterJob, CanvasFontFollowsTheVerticalResolution)
{
    TFont* font = printer.Canvas()->Font();
    // The font takes the vertical resolution, 300 here, because its height is measured down the
    // page. 12 points make 12 * 300 / 72 = 50 pixels, negative by the convention for a character
    // height without internal leading.
    EXPECT_EQ(font->PixelsPerInch(), 300);
    font->SetSize(12);
    EXPECT_EQ(font->Height(), -50);

    // Landscape exchanges the resolutions: the job's canvas follows at BeginDoc, and a
    // size in points stays a size in points.
    printer.SetOrientation(poLandscape);
    printer.BeginDoc();
    // The pointer taken before the job still leads to the canvas's font. The size is held at 12
    // points, so the pixel height is what changes: 12 * 600 / 72 = 100.
    EXPECT_EQ(font->PixelsPerInch(), 600);
    EXPECT_EQ(font->Size(), 12);
    EXPECT_EQ(font->Height(), -100);
    printer.EndDoc();

    // Here no job is begun, and the new vertical resolution is still in force when the canvas is
    // asked for again: 12 * 1200 / 72 = 200.
    device->Caps().PixelsPerInchY = 1200;
    printer.SetOrientation(poPortrait);
    EXPECT_EQ(printer.Canvas()->Font()->PixelsPerInch(), 1200);
    EXPECT_EQ(printer.Canvas()->Font()->Height(), -200);
}

// ---- the built-in PDF printer ----------------------------------------------------------

TEST(PdfPrinter, OutputFileComesFromTheTitleUnlessSet)
{
    TPdfPrinterDevice device;
    const QDir home = QDir::home();
    EXPECT_EQ(device.OutputFileFor(QStringLiteral("Quarterly report")), home.filePath("Quarterly report.pdf"));
    // A slash would lead into another folder, so it becomes an underscore, as the colon does. The
    // file stays directly in the home folder.
    EXPECT_EQ(device.OutputFileFor(QStringLiteral("a/b:c")), home.filePath("a_b_c.pdf"));
    EXPECT_EQ(device.OutputFileFor(QString()), home.filePath("KsPreview.pdf"));
    // The slash is replaced first, giving ".._x". That name begins with a dot, and KsPreview is
    // put in front of it.
    EXPECT_EQ(device.OutputFileFor(QStringLiteral("../x")), home.filePath("KsPreview.._x.pdf"));
    // The extension is recognised in capitals too, so no second one is added.
    EXPECT_EQ(device.OutputFileFor(QStringLiteral("done.PDF")), home.filePath("done.PDF"));
    device.SetOutputFile(QStringLiteral("/tmp/chosen.pdf"));
    // Once a file has been set, the title no longer has a say.
    EXPECT_EQ(device.OutputFileFor(QStringLiteral("Quarterly report")), QStringLiteral("/tmp/chosen.pdf"));
}

class PdfPrinterJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output goes to a temporary folder of the test's own, which lets the tests list the
        // folder and find leftovers.
        output = dir.File(QStringLiteral("job.pdf"));
        auto owned = std::make_unique<TPdfPrinterDevice>(output);
        device = owned.get();
        WithDevice(printer, std::move(owned));
    }

    // Sheet 1: a square straight on the canvas at the printable origin + 1 inch.
    // Sheet 2: a page picture of the physical sheet placed at (-left, -top), its square
    // at 2 x 4 inches from the paper's corner.
    void PrintTwoSheets()
    {
        printer.Title = QStringLiteral("Two sheets");
        // The offsets and the paper size are read at the time of the call, so the same steps serve
        // both orientations. The orientation has to be set before this is called.
        const int32_t left = printer.DeviceCaps(PHYSICALOFFSETX);
        const int32_t top = printer.DeviceCaps(PHYSICALOFFSETY);
        auto page = PageWithSquare(printer.Handle(), printer.DeviceCaps(PHYSICALWIDTH),
                                   printer.DeviceCaps(PHYSICALHEIGHT), Rect(1200, 2400, 1500, 2700));
        printer.BeginDoc();
        BlackSquare(printer.Canvas(), Rect(600, 600, 900, 900));
        printer.NewPage();
        printer.Canvas()->Draw(-left, -top, page.get());
        printer.EndDoc();
    }

    TempDir dir;
    QString output;
    TPrinter printer;
    TPdfPrinterDevice* device = nullptr;
};

// At 150 pixels per inch one rendered pixel is four sheet pixels.
constexpr int kRenderDpi = 150;

void ExpectSquareAt(const QString& pdf, int page, QRect expected, const QString& artifact)
{
    // Pages count from 1. The rectangle is in rendered pixels and QRect's right and bottom are the
    // last pixels inside, so a square ending before 250 is given as 249.
    QString error;
    const QImage image = RenderPdfPage(pdf, page, kRenderDpi, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // Saved before the position is checked, so a failure leaves the picture to look at.
    image.save(ArtifactPath(artifact));
    const QRect mark = DarkBounds(image);
    ASSERT_FALSE(mark.isEmpty()) << "page " << page << " is blank";
    // A tolerance of 2 rendered pixels is 8 sheet pixels, enough for softened edges and far less
    // than the 25 rendered pixels of border that a forgotten offset would cost.
    EXPECT_NEAR(mark.left(), expected.left(), 2) << "page " << page;
    EXPECT_NEAR(mark.top(), expected.top(), 2) << "page " << page;
    EXPECT_NEAR(mark.right(), expected.right(), 2) << "page " << page;
    EXPECT_NEAR(mark.bottom(), expected.bottom(), 2) << "page " << page;
}

TEST_F(PdfPrinterJob, TwoSheetsBecomeTwoA4PagesWithTheMarksInPlace)
{
    PrintTwoSheets();
    ASSERT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(device->LastOutputFile(), output);
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"job.pdf"}) << "no temporary file left";

    const PdfInfo info = ReadPdfInfo(output);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 2);
    EXPECT_EQ(info.PageSizeName, QStringLiteral("A4"));
    // The size follows from the sheet: 4960 / 600 * 72 = 595.2 points wide and 7016 / 600 * 72 =
    // 841.9 high.
    EXPECT_NEAR(info.WidthPoints, 595.3, 0.5);
    EXPECT_NEAR(info.HeightPoints, 841.9, 0.5);

    // Sheet pixels 100 + 600 .. 100 + 900 (exclusive) at 600 per inch: 175 .. 249 at 150.
    ExpectSquareAt(output, 1, QRect(QPoint(175, 175), QPoint(249, 249)), "pdf-printer-sheet1.png");
    // The page picture's square at paper pixels 1200 .. 1500 x 2400 .. 2700.
    ExpectSquareAt(output, 2, QRect(QPoint(300, 600), QPoint(374, 674)), "pdf-printer-sheet2.png");
}

TEST_F(PdfPrinterJob, LandscapeJobGivesLandscapePages)
{
    printer.SetOrientation(poLandscape);
    PrintTwoSheets();
    const PdfInfo info = ReadPdfInfo(output);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    EXPECT_EQ(info.Pages, 2);
    EXPECT_NEAR(info.WidthPoints, 841.9, 0.5);
    EXPECT_NEAR(info.HeightPoints, 595.3, 0.5);
    // The marks are expected where they were in portrait, because all four borders of the PDF
    // sheet are 100. The second square ends at 2700, well inside the landscape height of 4960.
    ExpectSquareAt(output, 1, QRect(QPoint(175, 175), QPoint(249, 249)), "pdf-printer-landscape1.png");
    ExpectSquareAt(output, 2, QRect(QPoint(300, 600), QPoint(374, 674)), "pdf-printer-landscape2.png");
    QString error;
    const QImage image = RenderPdfPage(output, 1, kRenderDpi, &error);
    // The rendered picture has to be wide as well, and not only the page size reported for the
    // file.
    EXPECT_GT(image.width(), image.height());
}

TEST_F(PdfPrinterJob, PrintingOutsideThePrintableAreaIsClipped)
{
    // The picture is black over the whole paper, so the white that is left on the rendered page is
    // exactly what clipping removed.
    auto page = PageWithSquare(printer.Handle(), 4960, 7016, Rect(0, 0, 4960, 7016));
    printer.BeginDoc();
    printer.Canvas()->Draw(-100, -100, page.get());
    printer.EndDoc();
    QString error;
    const QImage image = RenderPdfPage(output, 1, kRenderDpi, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // The unprintable border (100 sheet pixels = 25 rendered) stays white.
    const QRect mark = DarkBounds(image);
    EXPECT_NEAR(mark.left(), 25, 1);
    EXPECT_NEAR(mark.top(), 25, 1);
    // The last printable pixel is (100 + 4760) / 4 - 1 = 1214 on a page 4960 / 4 = 1240 wide,
    // which is the width less 26. The height works alike: 1754 - 26 = 1728.
    EXPECT_NEAR(mark.right(), image.width() - 26, 2);
    EXPECT_NEAR(mark.bottom(), image.height() - 26, 2);
}

TEST_F(PdfPrinterJob, AbortLeavesNoFileAndAnEarlierOutputUntouched)
{
    printer.BeginDoc();
    BlackSquare(printer.Canvas(), Rect(600, 600, 900, 900));
    printer.NewPage();
    BlackSquare(printer.Canvas(), Rect(600, 600, 900, 900));
    printer.Abort();
    EXPECT_FALSE(QFileInfo::exists(output));
    // Hidden and system files are listed too, because a temporary file may have a name that an
    // ordinary listing leaves out.
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << "the temporary file is gone too";

    {
        // The block closes the file, so its content is on disk before the next job begins.
        QFile earlier(output);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    printer.BeginDoc();
    BlackSquare(printer.Canvas(), Rect(600, 600, 900, 900));
    // Finishing one sheet gives the device something it could have written, which makes the look
    // at the output in mid-job worth taking.
    printer.NewPage();
    {
        QFile during(output);
        ASSERT_TRUE(during.open(QIODevice::ReadOnly));
        EXPECT_EQ(during.readAll(), QByteArray("earlier")) << "the job does not write over the output as it goes";
    }
    printer.Abort();
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"job.pdf"});
}

TEST_F(PdfPrinterJob, AnUnwritableOutputRaisesAtBeginDoc)
{
    // The folders do not exist, so the file cannot be created. The error comes at BeginDoc, before
    // the caller has drawn anything, and no job is left running.
    device->SetOutputFile(dir.File(QStringLiteral("missing/folder/job.pdf")));
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());
}

// Without an OutputFile the job's default name never replaces a file already there: it
// takes the next free numbered name and says so; an aborted job gives its name back.
class PdfPrinterDefaultName : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Default names are placed in the home folder, which Qt takes from HOME on Unix. Pointing
        // it at the temporary folder keeps the tests out of the user's own files; the variable
        // belongs to the whole process, so TearDown puts the old value back.
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", dir_.Path().toLocal8Bit());
        auto owned = std::make_unique<TPdfPrinterDevice>();
        device_ = owned.get();
        WithDevice(printer_, std::move(owned));
    }
    void TearDown() override { qputenv("HOME", oldHome_); }

    void Write(const QString& name, const QByteArray& content)
    {
        QFile file(dir_.File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray Read(const QString& name)
    {
        QFile file(dir_.File(name));
        // The marker tells a file that is absent or cannot be opened from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void Print(const QString& title, bool abort = false)
    {
        printer_.Title = title;
        printer_.BeginDoc();
        BlackSquare(printer_.Canvas(), Rect(600, 600, 900, 900));
        // Both endings share the same job up to this point, so a test can compare the folder after
        // each.
        abort ? printer_.Abort() : printer_.EndDoc();
    }
    // Hidden files are included to catch leftovers, and the order is fixed by name so that lists
    // taken at different times can be compared directly.
    QStringList Files() const { return QDir(dir_.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TempDir dir_;
    QByteArray oldHome_;
    TPrinter printer_;
    TPdfPrinterDevice* device_ = nullptr;
};

TEST_F(PdfPrinterDefaultName, AnExistingFileIsKeptAndTheNextFreeNameTaken)
{
    Write(QStringLiteral("KsPreview.pdf"), "mine");
    // Without a title the base name is KsPreview. It is taken, so numbering starts at (2); the
    // next job finds both names in use and goes on to (3).
    Print(QString());
    EXPECT_EQ(device_->LastOutputFile(), dir_.File(QStringLiteral("KsPreview (2).pdf")));
    Print(QString());
    EXPECT_EQ(device_->LastOutputFile(), dir_.File(QStringLiteral("KsPreview (3).pdf")));
    EXPECT_EQ(Read(QStringLiteral("KsPreview.pdf")), QByteArray("mine"));
    EXPECT_TRUE(Read(QStringLiteral("KsPreview (2).pdf")).startsWith("%PDF"));
    EXPECT_TRUE(Read(QStringLiteral("KsPreview (3).pdf")).startsWith("%PDF"));
    EXPECT_EQ(ReadPdfInfo(device_->LastOutputFile()).Pages, 1);
}

TEST_F(PdfPrinterDefaultName, ATitledJobAndAFreeNameAndAnAbortedJob)
{
    // A free default name is used as it stands.
    Print(QStringLiteral("Report"));
    EXPECT_EQ(device_->LastOutputFile(), dir_.File(QStringLiteral("Report.pdf")));
    // A file the printer did not make occupies the next number. The following job has to skip to
    // (3), which shows that the number comes from the names found free and not from a count of
    // jobs.
    Write(QStringLiteral("Report (2).pdf"), "taken too");
    Print(QStringLiteral("Report"));
    EXPECT_EQ(device_->LastOutputFile(), dir_.File(QStringLiteral("Report (3).pdf")));
    EXPECT_EQ(Read(QStringLiteral("Report (2).pdf")), QByteArray("taken too"));
    // An aborted job leaves neither a file nor a reserved name behind.
    const QStringList before = Files();
    Print(QStringLiteral("Report"), true);
    EXPECT_EQ(Files(), before);
    // The aborted job produced no file, so the last output is still that of the job before it.
    EXPECT_EQ(device_->LastOutputFile(), dir_.File(QStringLiteral("Report (3).pdf")));
}

TEST_F(PdfPrinterDefaultName, AChosenOutputFileIsReplacedAsAsked)
{
    const QString chosen = dir_.File(QStringLiteral("chosen.pdf"));
    Write(QStringLiteral("chosen.pdf"), "old");
    // An explicit choice counts as consent to replace the file, so no number is added, in contrast
    // to the default names above.
    device_->SetOutputFile(chosen);
    Print(QString());
    EXPECT_EQ(device_->LastOutputFile(), chosen);
    EXPECT_TRUE(Read(QStringLiteral("chosen.pdf")).startsWith("%PDF"));
    EXPECT_EQ(Files(), QStringList{"chosen.pdf"});
}

// A disk that fills part way: EndDoc (or the NewPage that meets it) raises EPrinter
// naming the file, the file chosen keeps what it held, and a default name taken for the
// job is given back. The job runs in a child process held to 4 KB a file; with the
// text on its sheets the PDF takes more than that and less than a file's write buffer.
TEST_F(PdfPrinterDefaultName, AFullDiskRaisesNamingTheFileAndLeavesEveryFileAsItWas)
{
    Write(QStringLiteral("chosen.pdf"), "the chosen file before");
    // With the plain default name occupied, the third case has to take KsPreview (2).pdf, and
    // giving it back becomes visible in the folder listing.
    Write(QStringLiteral("KsPreview.pdf"), "taken");
    const struct {
        const char* name;
        const char* outputFile;  // nullptr: the default name
        const char* written;     // the file the job writes
        int sheets;
    } cases[] = {
        {"a chosen file, the disk full at the end", "chosen.pdf", "chosen.pdf", 3},
        {"a chosen file, the disk full part way", "chosen.pdf", "chosen.pdf", 40},
        {"the default name, the disk full at the end", nullptr, "KsPreview (2).pdf", 3},
    };
    const QStringList before = Files();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null string returns the device to default naming, which the third case needs after two
        // cases with a chosen file.
        device_->SetOutputFile(c.outputFile ? dir_.File(QString::fromUtf8(c.outputFile)) : QString());
        // The limit covers the whole process, so it is confined to a child and the test itself can
        // still write files. The outcome comes back as text: the returned string is read from
        // child.Output below.
        const ChildOutcome child = RunInChildProcess([&] {
            LimitFileSize(4096);
            printer_.Title.clear();
            try {
                // The handler encloses the entire job because the limit may be met in NewPage or
                // in EndDoc, depending on how much has been written by then.
                printer_.BeginDoc();
                for (int sheet = 0; sheet < c.sheets; ++sheet) {
                    if (sheet > 0) printer_.NewPage();
                    // Twelve lines a sheet make 36 for the short job and 480 for the long one. The
                    // last begins at 100 + 80 * 11 = 980, well inside the printable height.
                    for (int line = 0; line < 12; ++line)
                        printer_.Canvas()->TextOut(100, 100 + 80 * line,
                                                   QStringLiteral("sheet %1, line %2 of the job").arg(sheet).arg(line));
                }
                printer_.EndDoc();
            } catch (const EPrinter& e) {
                return QStringLiteral("EPrinter: ") + QString::fromUtf8(e.what());
            }
            return QStringLiteral("completed");
        });
        // The text is looked at only if the child ended by exiting; the message must then name the
        // full path of the file the job was writing.
        ASSERT_TRUE(child.Exited) << child.Output.toStdString();
        EXPECT_TRUE(child.Output.startsWith(QStringLiteral("EPrinter: ")) &&
                    child.Output.contains(dir_.File(QString::fromUtf8(c.written))))
            << child.Output.toStdString();
        // Every case has to leave the folder as it found it, so one listing taken before the loop
        // serves them all and no case depends on the one before.
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(Read(QStringLiteral("chosen.pdf")), QByteArray("the chosen file before"));
        EXPECT_EQ(Read(QStringLiteral("KsPreview.pdf")), QByteArray("taken"));
    }
    // Without the limit the same job completes.
    device_->SetOutputFile(dir_.File(QStringLiteral("chosen.pdf")));
    // Run in the test's own process, where the limit was not set. It shows that the failures above
    // came from the limit and that the device is still usable.
    Print(QString());
    EXPECT_EQ(ReadPdfInfo(dir_.File(QStringLiteral("chosen.pdf"))).Pages, 1);
}
