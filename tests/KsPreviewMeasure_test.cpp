// Text measuring on the preview: what TextWidth, TextHeight, TextBoxHeight and
// TextBoxLayout say holds for what TextOut and TextBox record, show at any zoom and
// print on paper.
#include "KsPreview.h"

#include "base/SysUtils.h"
#include "controls/PaintBox.h"
#include "KsMargins.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

using namespace KsPlatform;

namespace {

const QString kProse = QStringLiteral(
    "Measuring text before it is drawn lets a report decide where its lines end and where "
    "its pages break, so that the preview and the paper agree word for word. Ampersands & "
    "tabs\tand    runs of blanks are measured as the box draws them.");

struct BoxCase {
    const char* name;
    QString text;
    int32_t width;  // printer pixels
    TAlignment alignment;
    int32_t size;   // points
    TFontStyles style;
};

std::vector<BoxCase> Cases()
{
    return {
        {"narrow left", kProse, 1200, taLeftJustify, 10, {}},
        {"wide right bold", kProse, 3000, taRightJustify, 12, TFontStyles{fsBold}},
        {"centred italic large", kProse, 2200, taCenter, 18, TFontStyles{fsItalic}},
        {"line breaks and a word wider than the box", QStringLiteral("one\ntwo three\n\nSupercalifragilistic four"),
         300, taLeftJustify, 14, {}},
    };
}

class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        preview->CanvasFont()->SetName(QStringLiteral("DejaVu Sans"));
    }
    void Use(const BoxCase& c)
    {
        preview->CanvasFont()->SetSize(c.size);
        preview->CanvasFont()->SetStyle(c.style);
    }
    // The formatted-text record the last TextBox left on the current page.
    const TMetaRecord* LastBox() const
    {
        const auto boxes = RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::FormattedText);
        return boxes.empty() ? nullptr : boxes.back();
    }

    RecordingPrinterScope scope;
    std::unique_ptr<TKsPreview> preview;
};

QString LineText(const TTextLines::Line& line)
{
    QString text;
    for (const TTextLines::Run& run : line.Runs) text += run.Text;
    return text;
}

// The measured layout is the recorded one: same breaks, same cells, same height; a line's
// advance is TextWidth of its text and a line's cell is TextHeight.
TEST_F(MeasureTest, LayoutAndHeightsAreThoseOfTheRecordedTextBox)
{
    const int32_t x = 400, y = 500;
    for (const BoxCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Use(c);
        preview->TextBox(x, y, x + c.width, y + 6000, c.text, c.alignment, ksPixels, true);
        const TMetaRecord* box = LastBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->Lines);
        const TTextLines measured = preview->TextBoxLayout(c.text, c.width, c.alignment);
        ASSERT_EQ(measured.Lines.size(), box->Lines->Lines.size());
        ASSERT_GT(measured.Lines.size(), 2u);
        for (size_t i = 0; i < measured.Lines.size(); ++i) {
            const TTextLines::Line& m = measured.Lines[i];
            const TTextLines::Line& r = box->Lines->Lines[i];
            EXPECT_EQ(LineText(m), LineText(r)) << "line " << i;
            EXPECT_EQ(m.Cell.Left + x, r.Cell.Left) << "line " << i;
            EXPECT_EQ(m.Cell.Top + y, r.Cell.Top) << "line " << i;
            EXPECT_EQ(m.Cell.Right - m.Cell.Left, r.Cell.Right - r.Cell.Left) << "line " << i;
            if (!LineText(r).contains(QLatin1Char('&'))) {
                EXPECT_EQ(preview->TextWidth(LineText(r), ksPixels), r.Cell.Right - r.Cell.Left) << "line " << i;
            }
        }
        const TTextLines::Line& last = box->Lines->Lines.back();
        EXPECT_EQ(preview->TextBoxHeight(c.text, c.width, c.alignment, ksPixels), last.Cell.Bottom - y);
        EXPECT_EQ(preview->TextHeight(QStringLiteral("Xg"), ksPixels), last.Cell.Bottom - last.Cell.Top);
        // In millimetres: the same box, its width and height converted at the printer's 600 ppi.
        const double mm = 25.403 / 600;
        EXPECT_NEAR(preview->TextBoxHeight(c.text, c.width * mm, c.alignment, ksMillimeters),
                    (last.Cell.Bottom - y) * mm, 1e-9);
    }
}

TEST_F(MeasureTest, EmptyTextAndFlagsAndErrors)
{
    EXPECT_EQ(preview->TextBoxHeight(QString(), 50, taLeftJustify, ksMillimeters), 0);
    EXPECT_EQ(preview->TextWidth(QString(), ksPixels), 0);
    const double line = preview->TextHeight(QStringLiteral("x"), ksPixels);
    // Without word breaks the text keeps its own lines only.
    EXPECT_EQ(preview->FormattedTextHeight(kProse, 300, DT_LEFT, ksPixels), line);
    EXPECT_EQ(preview->FormattedTextHeight(QStringLiteral("a\nb\nc"), 300, DT_LEFT, ksPixels), 3 * line);
    EXPECT_EQ(preview->FormattedTextHeight(QStringLiteral("a\nb\nc"), 300, DT_SINGLELINE, ksPixels), line);
    EXPECT_GT(preview->FormattedTextHeight(kProse, 300, DT_WORDBREAK, ksPixels), 10 * line);
    // A width that does not fit 32 bits of printer pixels, a font the render cannot apply.
    EXPECT_THROW(preview->TextBoxHeight(kProse, 1e12, taLeftJustify, ksMillimeters), EInvalidOp);
    preview->CanvasFont()->SetSize(INT32_MAX / 2);
    EXPECT_THROW(preview->TextWidth(kProse, ksPixels), EInvalidOp);
}

// Ink rows of the page as shown: the text box's lines end where the measure says, at
// every zoom.
TEST_F(MeasureTest, TheShownBoxEndsAtTheMeasuredHeightAtEveryZoom)
{
    const BoxCase c = Cases()[0];
    Use(c);
    const int32_t x = 600, y = 600;
    preview->TextBox(x, y, x + c.width, y + 6000, c.text, c.alignment, ksPixels, true);
    const int32_t height = int32_t(preview->TextBoxHeight(c.text, c.width, c.alignment, ksPixels));
    const int32_t line = int32_t(preview->TextHeight(QStringLiteral("x"), ksPixels));
    preview->Margins()->SetShowMargins(false);  // the outline would be ink in the column
    preview->resize(900, 900);
    preview->show();
    for (int zoom : {10, 17, 25, 33, 50, 75, 100, 150, 200, 300}) {
        SCOPED_TRACE(zoom);
        preview->SetZoom(zoom);
        ProcessEvents();
        TPaintBox* box = preview->PagePaintBox();
        const QImage shown = box->grab().toImage();
        const double scale = double(shown.width()) / 4960;  // screen pixels per printer pixel
        // The lowest ink in the box's column, in printer pixels.
        // The box's column, from its top to well below the measured height.
        const QRect column(int(x * scale), int(y * scale), int(c.width * scale) + 2, int((height + 4 * line) * scale));
        const QRect ink = DarkBounds(shown.copy(column), 230);  // faint ink too, not the grey of the view
        ASSERT_FALSE(ink.isEmpty());
        const double bottom = y + (ink.bottom() + 1) / scale;
        EXPECT_LE(bottom, y + height + 2 / scale);
        EXPECT_GT(bottom, y + height - line);
    }
}

// On paper the box prints the measured lines, word for word.
TEST_F(MeasureTest, ThePrintedBoxHasTheMeasuredLines)
{
    TempDir dir;
    const BoxCase c = Cases()[1];
    Use(c);
    preview->TextBox(400, 400, 400 + c.width, 6000, c.text, c.alignment, ksPixels, true);
    const TTextLines measured = preview->TextBoxLayout(c.text, c.width, c.alignment);
    preview->ExportPdf(dir.File("box.pdf"));
    QString text;
    ASSERT_TRUE(RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.File("box.pdf"), QStringLiteral("-")}, &text));
    QStringList printed;
    for (const QString& row : text.split(QLatin1Char('\n')))
        if (!row.trimmed().isEmpty()) printed << row.simplified();
    QStringList expected;
    for (const TTextLines::Line& line : measured.Lines) expected << LineText(line).simplified();
    EXPECT_EQ(printed, expected);
}

}  // namespace
