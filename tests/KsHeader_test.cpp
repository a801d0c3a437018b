// Header and footer bands: settings, field expansion, drawing geometry and heights.
#include "KsHeader.h"

#include "base/SysUtils.h"
#include "KsMeasurements.h"
#include "KsPreview.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

using namespace KsPlatform;

namespace {

// A sheet with unequal margins: left 100, top 120, right 160, bottom 196.
TRecordingPrinterCaps UnequalMargins()
{
    // The expected coordinates further down take the sheet as 4960 by 7016 pixels, so the right
    // margin is 4960 - 100 - 4700 = 160 and the bottom one 7016 - 120 - 6700 = 196.
    TRecordingPrinterCaps caps;
    caps.OffsetX = 100;
    caps.OffsetY = 120;
    caps.PrintableWidth = 4700;
    caps.PrintableHeight = 6700;
    return caps;
}

// Text cell of a string in a font, measured on a canvas of its own.
QSize Cell(const TFontData& font, const QString& text)
{
    // A separate canvas keeps the measurement independent of whatever font the preview or the
    // printer canvas has selected.
    TCanvas canvas;
    canvas.Font()->SetData(font);
    return canvas.TextExtent(text);
}

// Builds the expected band font without asking a band for it. The resolution is set before the
// size, so that the size in points becomes a height at that resolution.
TFontData BandFont(int32_t size, int32_t pixelsPerInch)
{
    TFont font;
    font.SetName("Times New Roman");
    font.SetPixelsPerInch(pixelsPerInch);
    font.SetSize(size);
    return font.Data();
}

// Runs a preview on the recording printer with unequal margins. Tests change a band and then read
// the records of the current page's metafile, which is how they see both what was drawn and
// whether a render took place.
class Bands : public ::testing::Test {
protected:
    Bands() : printer(UnequalMargins()) {}
    void SetUp() override { preview = std::make_unique<TKsPreview>(); }
    void TearDown() override { preview.reset(); }

    const std::vector<TMetaRecord>& Records() const { return preview->CurrentMetafile()->Records(); }
    // Finds the first text record that equals the string after field expansion, or null if the
    // page has none. Setters of a visible band render again, so fetch the record anew after such a
    // change and don't hold on to an earlier pointer.
    const TMetaRecord* TextRecord(const QString& text) const
    {
        for (const TMetaRecord* r : RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Text))
            if (r->Text == text) return r;
        return nullptr;
    }
    std::vector<const TMetaRecord*> LineRecords() const
    {
        return RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Line);
    }
    // A command recorded without rendering: it shows on the page only after a render.
    void AddUnrenderedMarker() { preview->Ellipse(1, 1, 2, 2, ksPixels, false); }
    // True once a render has put the marker ellipse on the page. From then on it can't reveal a
    // further render, so a second check needs a cleared page and a new marker.
    bool Rendered() const
    {
        return !RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Ellipse).empty();
    }

    // Declared before the preview so that the recording printer is in place when the preview is
    // created and outlives it.
    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
};

TEST_F(Bands, ConstructedWithTheirDefaults)
{
    // Both bands share these defaults. Their initial text is not compared here, because it differs
    // by band: the footer's is "<footer>".
    for (TKsHeaderFooter* band : {preview->Header(), preview->Footer()}) {
        EXPECT_EQ(band->Alignment(), taLeftJustify);
        EXPECT_EQ(band->Font()->Name(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(band->Font()->Size(), 14);
        EXPECT_EQ(band->Font()->Color(), clBlack);
        EXPECT_EQ(band->Font()->Style(), TFontStyles());
        EXPECT_EQ(band->Brush()->Color(), clWhite);
        EXPECT_EQ(band->Brush()->Style(), bsClear);
        EXPECT_EQ(band->Line()->Color(), clBlack);
        EXPECT_EQ(band->Line()->Style(), psSolid);
        EXPECT_EQ(band->Line()->Width(), 1);
        EXPECT_TRUE(band->ShowLine());
        EXPECT_TRUE(band->Visible());
        EXPECT_EQ(band->Preview(), preview.get());
    }
}

TEST_F(Bands, GeometryOfBothBandsOnTheSheet)
{
    preview->Header()->SetText("Header text");
    preview->Footer()->SetText("Footer text");
    // Looked up after both texts are set, since setting the second one renders the page again.
    const TMetaRecord* header = TextRecord("Header text");
    const TMetaRecord* footer = TextRecord("Footer text");
    ASSERT_TRUE(header && footer);
    // The cell height comes from "0" and not from the band's own text, so it does not depend on
    // what the band says.
    const int32_t h = Cell(header->Font, "0").height();
    EXPECT_EQ(h, Cell(BandFont(14, 600), "0").height());
    // Guards against a degenerate font measurement, with which the positions below would prove
    // little.
    EXPECT_GT(h, 100);
    // 14 * 600 / 72 = 116.67, rounded to 117; the minus sign marks a character height as opposed
    // to a cell height.
    EXPECT_EQ(header->Font.Height, -117);  // 14 points at 600 pixels per inch
    EXPECT_EQ(header->Brush.Style, bsClear);

    EXPECT_EQ(header->P1, Point(100, 120));
    // The footer cell ends on the bottom margin, so its top lies one cell height above 7016 - 196
    // = 6820.
    EXPECT_EQ(footer->P1, Point(100, 7016 - 196 - h));
    const auto lines = LineRecords();
    // The header's rule is recorded first and the footer's second; the indexes below rely on that
    // order.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->P1, Point(100, 120 + h));  // along the bottom of the header cell
    EXPECT_EQ(lines[0]->P2, Point(4960 - 160, 120 + h));
    EXPECT_EQ(lines[1]->P1, Point(100, 7016 - 196 - h));  // along the top of the footer cell
    EXPECT_EQ(lines[1]->P2, Point(4960 - 160, 7016 - 196 - h));
    EXPECT_EQ(lines[0]->Pen.Width, 1);
}

TEST_F(Bands, AlignmentPlacesTheTextOnThePrintableAreaOrTheSheet)
{
    struct Case {
        TAlignment alignment;
        QString text;
    };
    const Case cases[] = {
        {taRightJustify, "Right"},
        {taCenter, "Centred on the sheet"},
        {taRightJustify, QString(300, QChar('W'))},  // wider than the page: negative x
        {taCenter, QString(300, QChar('W'))},
    };
    for (const auto& c : cases) {
        for (TKsHeaderFooter* band : {preview->Header(), preview->Footer()}) {
            band->SetAlignment(c.alignment);
            band->SetText(c.text);
            const TMetaRecord* text = TextRecord(c.text);
            ASSERT_TRUE(text);
            const int32_t width = Cell(text->Font, c.text).width();
            // With a width of 200, right alignment gives 4800 - 200 = 4600 and centring gives 4760
            // / 2 = 2380. For text wider than the sheet the difference is negative and the integer
            // division rounds toward zero: a width of 5001 gives -41 / 2 = -20.
            const int32_t expected = c.alignment == taRightJustify ? 4700 + 100 - width  // ends at L + printable
                                                                   : (4960 - width) / 2;  // whole sheet
            EXPECT_EQ(text->P1.X, expected) << c.text.left(20).toStdString();
            // The rules span the printable width whatever the text.
            for (const auto* line : LineRecords()) {
                EXPECT_EQ(line->P1.X, 100);
                EXPECT_EQ(line->P2.X, 4800);
            }
            // The footer gets the same string next, and the lookup returns the first match, so the
            // header's copy has to go first.
            band->SetText("");
        }
    }
    // For a width of 200 the sheet centre gives 2380 and the centre of the printable area 2350.
    // With equal margins both formulas would agree and the centring cases could not tell which one
    // is in use.
    EXPECT_NE((4960 - 200) / 2, 100 + (4700 - 200) / 2);  // unequal margins tell the two apart
}

TEST_F(Bands, EmptyTextStillDrawsTheRuleAtTheCellOfZero)
{
    preview->Header()->SetText("");
    // With the footer hidden, the one remaining rule must be the header's.
    preview->Footer()->SetVisible(false);
    const auto lines = LineRecords();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->P1.Y, 120 + Cell(BandFont(14, 600), "0").height());
}

TEST_F(Bands, FieldsAreExpandedForThePageBeingRendered)
{
    preview->Header()->SetText("{PAGE} / {NUMPAGES}");
    // Six pages on top of the one the preview starts with make seven. The header text was set
    // while there was one page, so "2 / 7" shows that fields are expanded at render time and not
    // when the text is stored.
    for (int i = 0; i < 6; ++i) preview->NewPage();
    preview->SetCurrentPage(2);
    EXPECT_NE(TextRecord("2 / 7"), nullptr);
}

TEST_F(Bands, VisibleBandSettingsRenderAtOnce)
{
    TKsHeaderFooter* header = preview->Header();
    header->SetText("One");
    EXPECT_NE(TextRecord("One"), nullptr);
    AddUnrenderedMarker();
    header->SetAlignment(taCenter);
    EXPECT_TRUE(Rendered());

    // The marker has already been rendered, so the page is emptied before a new one is placed for
    // the next setter.
    preview->Clear();
    AddUnrenderedMarker();
    header->SetShowLine(false);
    EXPECT_TRUE(Rendered());
    EXPECT_EQ(LineRecords().size(), 1u);  // the footer's

    // The change goes through the font object and not through a setter of the band, so the band
    // has to notice it and render. 20 * 600 / 72 = 166.67 gives the height of 167.
    header->Font()->SetSize(20);  // a change of the band's own font
    EXPECT_EQ(TextRecord("One")->Font.Height, -167);
    header->Brush()->SetColor(clYellow);
    // Setting the colour alone also turns the brush from its default bsClear to bsSolid.
    EXPECT_EQ(TextRecord("One")->Brush.Style, bsSolid);
    EXPECT_EQ(TextRecord("One")->Brush.Color, clYellow);
    preview->Footer()->Line()->SetWidth(9);
    EXPECT_EQ(LineRecords().back()->Pen.Width, 9);

    header->SetVisible(false);
    EXPECT_EQ(TextRecord("One"), nullptr);
}

TEST_F(Bands, InvisibleBandRendersNothingUntilShown)
{
    TKsHeaderFooter* header = preview->Header();
    header->SetVisible(false);
    // Placed after the band is hidden, because hiding it renders the page and would already show
    // the marker.
    AddUnrenderedMarker();
    header->SetText("Later");
    header->SetAlignment(taRightJustify);
    header->SetShowLine(false);
    header->Font()->SetSize(30);
    TBrush brush;
    brush.SetColor(clRed);
    header->SetBrush(&brush);
    EXPECT_FALSE(Rendered());

    header->SetVisible(true);
    EXPECT_TRUE(Rendered());
    const TMetaRecord* text = TextRecord("Later");
    ASSERT_TRUE(text);
    // 30 * 600 / 72 = 250: the size set while the band was hidden was kept and takes effect now.
    EXPECT_EQ(text->Font.Height, -250);
    EXPECT_EQ(text->Brush.Color, clRed);
    EXPECT_EQ(text->P1.X, 4800 - Cell(text->Font, "Later").width());
}

TEST_F(Bands, AssigningTheBandsOwnObjectsDoesNothing)
{
    TKsHeaderFooter* header = preview->Header();
    AddUnrenderedMarker();
    // None of these assignments changes a value, so none may cause a render, even though the band
    // is visible.
    header->SetFont(header->Font());
    header->SetBrush(header->Brush());
    header->SetLine(header->Line());
    header->SetText(header->Text());
    header->SetAlignment(header->Alignment());
    header->SetShowLine(true);
    header->SetVisible(true);
    EXPECT_FALSE(Rendered());

    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    header->SetFont(&font);  // a copy
    EXPECT_TRUE(Rendered());
    EXPECT_EQ(header->Font()->Name(), QStringLiteral("Arial"));
    // The band keeps its own font object and takes over the values, so the caller's local font may
    // go out of scope.
    EXPECT_NE(header->Font(), &font);
}

TEST_F(Bands, FooterKeepsTheCharsetAndPenModeTheHeaderLeftOnTheCanvas)
{
    // The header is drawn before the footer on the same canvas. The footer sets some font and pen
    // properties but neither charset nor pen mode, so it inherits both from the header, even
    // though its own font asks for ANSI_CHARSET.
    preview->Header()->Font()->SetCharset(SYMBOL_CHARSET);
    preview->Header()->Line()->SetMode(pmXor);
    preview->Footer()->Font()->SetCharset(ANSI_CHARSET);
    preview->Header()->SetText("H");
    preview->Footer()->SetText("F");
    EXPECT_EQ(TextRecord("H")->Font.Charset, SYMBOL_CHARSET);  // the header's whole font
    EXPECT_EQ(TextRecord("F")->Font.Charset, SYMBOL_CHARSET);  // nine properties only
    EXPECT_EQ(LineRecords().back()->Pen.Mode, pmXor);

    // Without a header drawn first, the footer falls back to the canvas defaults, still not to its
    // own ANSI_CHARSET.
    preview->Header()->SetVisible(false);
    EXPECT_EQ(TextRecord("F")->Font.Charset, DEFAULT_CHARSET);  // the canvas default
    EXPECT_EQ(LineRecords().back()->Pen.Mode, pmCopy);
}

TEST_F(Bands, HostBandAssignmentCopiesIntoTheOwnedBand)
{
    // A band can exist without a preview; here it merely carries settings to copy from.
    TKsHeaderFooter other(nullptr, "Copied {PAGE}");
    other.SetAlignment(taCenter);
    other.Font()->SetSize(9);
    other.SetShowLine(false);
    TKsHeaderFooter* own = preview->Header();
    preview->SetHeader(&other);
    // The preview's band object stays the same, so pointers to it obtained earlier remain valid
    // after the assignment.
    EXPECT_EQ(preview->Header(), own);
    EXPECT_EQ(own->Text(), QStringLiteral("Copied {PAGE}"));
    EXPECT_EQ(own->Alignment(), taCenter);
    EXPECT_EQ(own->Font()->Size(), 9);
    EXPECT_FALSE(own->ShowLine());
    EXPECT_NE(TextRecord("Copied 1"), nullptr);
    preview->SetFooter(preview->Footer());  // its own object: nothing
    EXPECT_EQ(preview->Footer()->Text(), QStringLiteral("<footer>"));
}

TEST_F(Bands, HeightsAreTheMarginPlusTheCellOfZeroInTheBandFont)
{
    const int32_t h14 = Cell(BandFont(14, 600), "0").height();
    EXPECT_EQ(preview->HeaderHeight(ksPixels), 120 + h14);
    EXPECT_EQ(preview->FooterHeight(ksPixels), 196 + h14);
    EXPECT_DOUBLE_EQ(preview->HeaderHeight(ksInches), (120 + h14) / 600.0);
    // Margin and cell are added in pixels first and converted once; converting them separately
    // could round differently.
    EXPECT_EQ(preview->HeaderHeight(ksMillimeters), PixelsToMm(120 + h14, Printer()->Handle()));

    preview->Header()->SetVisible(false);  // visibility does not matter
    EXPECT_EQ(preview->HeaderHeight(ksPixels), 120 + h14);
    preview->Header()->Font()->SetSize(28);
    EXPECT_EQ(preview->HeaderHeight(ksPixels), 120 + Cell(BandFont(28, 600), "0").height());
    // Each band is measured in its own font, so the larger header font leaves the footer height
    // alone.
    EXPECT_EQ(preview->FooterHeight(ksPixels), 196 + h14);
}

TEST_F(Bands, HeightsLeaveThePrinterCanvasFontAsItWas)
{
    TFont* font = Printer()->Canvas()->Font();
    // These settings differ from the band font in name, size and style, so a band font left behind
    // on the printer canvas would show up in the comparison.
    font->SetName("Arial");
    font->SetSize(33);
    font->SetStyle(TFontStyles(fsBold));
    const TFontData before = font->Data();
    preview->HeaderHeight(ksPixels);
    preview->FooterHeight(ksMillimeters);
    EXPECT_EQ(Printer()->Canvas()->Font()->Data(), before);
}

TEST(BandHeights, UseThePrintersVerticalResolution)
{
    TRecordingPrinterCaps caps;
    caps.PixelsPerInchY = 300;
    RecordingPrinterScope scope(caps);
    TKsPreview preview;
    // 80 is the top offset of the default caps. At 300 pixels per inch, 14 points give 14 * 300 /
    // 72 = 58.33, a height of 58.
    EXPECT_EQ(preview.HeaderHeight(ksPixels), 80 + Cell(BandFont(14, 300), "0").height());
}

// ---- ExpandTokens --------------------------------------------------------------------------

class Tokens : public ::testing::Test {
protected:
    // Adds six pages to the initial one, which is where the 7 in the expected page counts comes
    // from.
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        for (int i = 1; i < 7; ++i) preview->NewPage();
    }
    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
};

TEST_F(Tokens, PageAndPageCount)
{
    struct Case {
        int page;
        const char* text;
        const char* expected;
    };
    // The page number is taken as passed, even 12 in a document of seven pages. Names are
    // case-sensitive, and unknown or unclosed fields stay as they are. In "{{PAGE}PAGE}" the inner
    // field becomes 5 and the outer braces remain plain text.
    const Case cases[] = {
        {2, "{PAGE} / {NUMPAGES}", "2 / 7"},
        {3, "{PAGE}{PAGE} and {PAGE}", "33 and 3"},
        {12, "p{PAGE}", "p12"},
        {1, "{NUMPAGES}-{NUMPAGES}", "7-7"},
        {1, "{page} {Page} {FOO} {PAGE", "{page} {Page} {FOO} {PAGE"},
        {1, "no fields", "no fields"},
        {1, "", ""},
        {5, "{{PAGE}PAGE}", "{5PAGE}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preview->ExpandTokens(c.page, c.text), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(Tokens, DateAndTimeUseTheLocalesNamesAndSeparator)
{
    // Two-digit day, short month name and four-digit year: 5 March 2024 gives "05-Mar-2024" with
    // English month names.
    const auto date = [](const QDateTime& t) {
        return QStringLiteral("%1-%2-%3")
            .arg(t.date().day(), 2, 10, QChar('0'))
            .arg(ShortMonthName(t.date().month()))
            .arg(t.date().year(), 4, 10, QChar('0'));
    };
    // Hours and minutes with two digits each, such as "09:05" where the separator is a colon.
    const auto time = [](const QDateTime& t) {
        return QStringLiteral("%1%2%3")
            .arg(t.time().hour(), 2, 10, QChar('0'))
            .arg(TimeSeparator())
            .arg(t.time().minute(), 2, 10, QChar('0'));
    };
    // The clock may pass into a new minute or day during the call, so the result may match the
    // time read just before or just after it. Date and time must then belong to the same one of
    // the two readings.
    const QDateTime before = QDateTime::currentDateTime();
    const QString result = preview->ExpandTokens(1, "[{DATE}] [{TIME}] [{DATE}]");
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList allowed{
        QStringLiteral("[%1] [%2] [%1]").arg(date(before), time(before)),
        QStringLiteral("[%1] [%2] [%1]").arg(date(after), time(after)),
    };
    EXPECT_TRUE(allowed.contains(result)) << result.toStdString();
    EXPECT_FALSE(result.contains('{'));
}

}  // namespace
