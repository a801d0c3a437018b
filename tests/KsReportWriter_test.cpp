// The report writer: paragraphs, tables from a model and rich text flowed across pages,
// read back from the recorded commands and from the printed PDF.
#include "KsPreview.h"
#include "KsPreviewDialog.h"
#include "KsReportWriter.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "PdfReadback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QStandardItemModel>

#include <map>
#include <memory>

using namespace KsPlatform;

namespace {

// A text the pages carry: a TextBox's or a TextOut's, in printer pixels.
struct PageText {
    int32_t Page;
    TKsRecordKind Kind;
    QString Text;
    int32_t X1, Y1, X2, Y2;
    TKsFont Font;
};

std::vector<PageText> Texts(const TKsPreview& preview)
{
    std::vector<PageText> texts;
    for (const TKsCommandRef rec : preview.Commands()) {
        if (rec->Kind != kKsTextBox && rec->Kind != kKsText) continue;
        QString text = rec->Text;
        if (rec->Kind == kKsTextBox) text.replace(QLatin1String("&&"), QLatin1String("&"));
        texts.push_back({rec->Page, rec->Kind, text, rec->X1, rec->Y1, rec->X2, rec->Y2, rec->Font});
    }
    return texts;
}

// Amounts that add up to known totals: row r is worth r + 1 units and r cents.
QStandardItemModel* MakeLedger(int rows, QObject* parent)
{
    auto* model = new QStandardItemModel(rows, 3, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount")});
    for (int r = 0; r < rows; ++r) {
        model->setData(model->index(r, 0), r + 1);
        model->setData(model->index(r, 1), QStringLiteral("item %1").arg(r + 1));
        model->setData(model->index(r, 2), QStringLiteral("%1.%2").arg(r + 1).arg(r % 100, 2, 10, QLatin1Char('0')));
        model->setData(model->index(r, 2), int(Qt::AlignRight), Qt::TextAlignmentRole);
    }
    return model;
}

int64_t CentsOf(int row) { return int64_t(row + 1) * 100 + row % 100; }

QString Money(int64_t cents) { return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')); }

TKsTableFormat LedgerFormat()
{
    TKsTableFormat format;
    format.Columns = {{TKsColumnWidth::Fixed, 15}, {TKsColumnWidth::Proportional, 1}, {TKsColumnWidth::FitContent, 0, true}};
    format.RunningSums = true;
    format.Zebra = true;
    return format;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetText(QStringLiteral("Ledger"));
        preview->Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
        preview->CanvasFont()->SetName(QStringLiteral("DejaVu Sans"));
        preview->CanvasFont()->SetSize(10);
        writer = std::make_unique<TKsReportWriter>(preview.get());
    }
    int64_t Px(double mm) const { return RoundToInt32(mm * 600 / 25.403); }
    // The height of a line of the canvas font, in millimetres.
    double Line() const { return preview->TextHeight(QStringLiteral("x"), ksMillimeters); }

    RecordingPrinterScope scope;
    QObject owner;
    std::unique_ptr<TKsPreview> preview;
    std::unique_ptr<TKsReportWriter> writer;
};

// Every page of a long table: the header row at its top, whole rows in order, "brought
// forward" under the header and "carried over" at the foot with the sum of the rows on
// that page and all before it, and the total at the end; nothing outside the frame.
TEST_F(ReportTest, TableRepeatsItsHeaderKeepsRowsWholeAndCarriesSums)
{
    const int rows = 150;
    QStandardItemModel* model = MakeLedger(rows, &owner);
    writer->Paragraph(QStringLiteral("Ledger of the year"));
    writer->Table(model, LedgerFormat());
    writer->Finish();
    ASSERT_GE(preview->PageCount(), 3);

    const std::vector<PageText> texts = Texts(*preview);
    std::map<int, int32_t> pageOfRow;  // row -> page, from its "item n" and amount cells
    std::map<int32_t, int64_t> lastOnPage;  // page -> sum of every row up to its last
    int64_t sum = 0;
    int next = 0;
    for (const PageText& t : texts) {
        EXPECT_GE(t.Y1, Px(writer->FrameTop()) - 1) << t.Text.toStdString();
        EXPECT_LE(t.Y2, Px(writer->FrameBottom()) + 1) << t.Text.toStdString();
        if (t.Text.startsWith(QLatin1String("item "))) {
            const int r = t.Text.mid(5).toInt() - 1;
            EXPECT_EQ(r, next) << "rows out of order";
            next = r + 1;
            pageOfRow[r] = t.Page;
            sum += CentsOf(r);
            lastOnPage[t.Page] = sum;
        }
        if (t.Text == Money(CentsOf(next - 1)) && next > 0) {
            EXPECT_EQ(pageOfRow[next - 1], t.Page) << "row " << next << " split from its amount";
        }
    }
    EXPECT_EQ(next, rows);
    for (int32_t page = 1; page <= preview->PageCount(); ++page) {
        SCOPED_TRACE(page);
        std::vector<QString> onPage;
        for (const PageText& t : texts)
            if (t.Page == page) onPage.push_back(t.Text);
        // The header row opens the table on every page.
        const auto header = std::find(onPage.begin(), onPage.end(), QStringLiteral("No"));
        ASSERT_NE(header, onPage.end());
        // Above the rows: no row of the page comes before it.
        for (auto it = onPage.begin(); it != header; ++it) EXPECT_FALSE(it->startsWith(QLatin1String("item "))) << it->toStdString();
        EXPECT_EQ(*(header + 1), QStringLiteral("Item"));
        EXPECT_EQ(*(header + 2), QStringLiteral("Amount"));
        const bool last = page == preview->PageCount();
        const QString carried = Money(lastOnPage[page]);
        if (!last) {
            ASSERT_GE(onPage.size(), 2u);
            EXPECT_EQ(onPage[onPage.size() - 2], QStringLiteral("carried over"));
            EXPECT_EQ(onPage.back(), carried);
        } else {
            EXPECT_EQ(onPage[onPage.size() - 2], QStringLiteral("total"));
            EXPECT_EQ(onPage.back(), carried);
        }
        if (page > 1) {
            EXPECT_EQ(*(header + 3), QStringLiteral("brought forward"));
            EXPECT_EQ(*(header + 4), Money(lastOnPage[page - 1]));
        }
    }
}

// Widows and orphans: a paragraph starting with room for k lines keeps at least
// Orphans lines at the foot and carries at least Widows lines over, or moves whole.
TEST_F(ReportTest, ParagraphsKeepWidowsAndOrphans)
{
    struct Case {
        const char* name;
        int room;     // lines of room on the first page
        int lines;    // lines of the paragraph
        int orphans, widows;
        int firstPage;  // lines expected on the first page
    };
    const Case cases[] = {
        {"all fit", 8, 6, 2, 2, 6},
        {"one line of room: an orphan, the paragraph moves", 1, 6, 2, 2, 0},
        {"room for all but one: a widow, two go over", 5, 6, 2, 2, 4},
        {"room for two of three: too few for both rules, it moves", 2, 3, 2, 2, 0},
        {"no rules", 1, 6, 1, 1, 1},
        {"three and three", 4, 6, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview->Clear();
        writer = std::make_unique<TKsReportWriter>(preview.get());
        QStringList lines;
        for (int i = 0; i < c.lines; ++i) lines << QStringLiteral("line %1").arg(i + 1);
        const double line = Line();
        // Fill the page but for room lines (a little slack below them).
        writer->Block(writer->RemainingHeight() - (c.room + 0.5) * line, nullptr);
        TKsParagraphFormat format;
        format.Orphans = c.orphans;
        format.Widows = c.widows;
        writer->Paragraph(lines.join(QLatin1Char('\n')), format);
        writer->Finish();
        int first = 0, second = 0;
        for (const PageText& t : Texts(*preview)) {
            const int n = int(t.Text.count(QLatin1Char('\n'))) + 1;
            (t.Page == 1 ? first : second) += n;
        }
        EXPECT_EQ(first, c.firstPage);
        EXPECT_EQ(first + second, c.lines);
        EXPECT_EQ(preview->PageCount(), c.firstPage == c.lines ? 1 : 2);
    }
}

// A heading never ends a page: with room for it but not for two lines after it, it goes
// over with them; a kept-together group moves whole, unless it is taller than a page.
TEST_F(ReportTest, HeadingsGoWithWhatFollowsAndGroupsStayTogether)
{
    const double line = Line();
    writer->Block(writer->RemainingHeight() - 2.5 * line, nullptr);
    writer->Heading(QStringLiteral("Chapter"));
    const double kept = writer->RemainingHeight();
    EXPECT_NEAR(kept, 1.5 * line, 0.05);  // the waiting heading counts
    writer->Paragraph(QStringLiteral("first\nsecond\nthird"));
    writer->Finish();
    std::map<QString, int32_t> page;
    for (const PageText& t : Texts(*preview)) page[t.Text.section(QLatin1Char('\n'), 0, 0)] = t.Page;
    EXPECT_EQ(page[QStringLiteral("Chapter")], 2);
    EXPECT_EQ(page[QStringLiteral("first")], 2);

    // A group of three paragraphs with room for two: all on the next page.
    preview->Clear();
    writer = std::make_unique<TKsReportWriter>(preview.get());
    writer->Block(writer->RemainingHeight() - 2.5 * line, nullptr);
    writer->BeginKeepTogether();
    for (const char* p : {"one", "two", "three"}) writer->Paragraph(QString::fromLatin1(p));
    writer->EndKeepTogether();
    writer->Finish();
    for (const PageText& t : Texts(*preview)) EXPECT_EQ(t.Page, 2) << t.Text.toStdString();

    // Taller than a page: it starts where it is.
    preview->Clear();
    writer = std::make_unique<TKsReportWriter>(preview.get());
    writer->Block(writer->RemainingHeight() - 2.5 * line, nullptr);
    const int many = int(writer->FrameBottom() - writer->FrameTop()) / int(line) + 5;
    writer->BeginKeepTogether();
    for (int i = 0; i < many; ++i) writer->Paragraph(QStringLiteral("p%1").arg(i));
    writer->EndKeepTogether();
    writer->Finish();
    const std::vector<PageText> texts = Texts(*preview);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().Page, 1);
    EXPECT_EQ(texts.front().Text, QStringLiteral("p0"));
    EXPECT_THROW(writer->EndKeepTogether(), EInvalidOp);
}

// Explicit breaks, space and the cursor: RemainingHeight is what is left of the frame.
TEST_F(ReportTest, BreaksSpaceAndTheCursor)
{
    EXPECT_NEAR(writer->CursorY(), writer->FrameTop(), 1e-9);
    writer->PageBreak();  // at the top of an empty page: nothing to break
    EXPECT_EQ(preview->PageCount(), 1);
    writer->Space(10);  // dropped at the top of a page
    EXPECT_NEAR(writer->CursorY(), writer->FrameTop(), 1e-9);
    writer->Paragraph(QStringLiteral("one"));
    writer->Space(10);
    EXPECT_NEAR(writer->CursorY(), writer->FrameTop() + Line() + 10, 0.05);
    EXPECT_NEAR(writer->RemainingHeight(), writer->FrameBottom() - writer->CursorY(), 1e-9);
    writer->PageBreak();
    writer->Paragraph(QStringLiteral("two"));
    EXPECT_EQ(preview->PageCount(), 2);
    EXPECT_EQ(Texts(*preview).back().Page, 2);
    // The frame lies inside the margins and clear of the bands.
    EXPECT_GE(writer->FrameTop(), preview->HeaderHeight(ksMillimeters));
    EXPECT_LE(writer->FrameBottom(), preview->PhysicalPageHeight(ksMillimeters) - preview->FooterHeight(ksMillimeters));
    EXPECT_NEAR(writer->FrameLeft(), 20, 0.05);
}

// After a turn to landscape, Relayout gives what a fresh writer gives for the same
// blocks on a fresh landscape preview: the same commands, page for page.
TEST_F(ReportTest, RelayoutEqualsAFreshRun)
{
    QStandardItemModel* model = MakeLedger(120, &owner);
    auto report = [&](TKsReportWriter& w) {
        w.Heading(QStringLiteral("Ledger"));
        w.Paragraph(QStringLiteral("An introduction long enough to wrap over a few lines of the frame, "
                                   "whichever way the paper is turned, and then some more words."));
        w.Table(model, LedgerFormat());
        w.RichText(QStringLiteral("<p>Closing <b>remarks</b></p>"));
        w.Finish();
    };
    report(*writer);
    const int32_t portraitPages = preview->PageCount();
    preview->SetOrientation(ksLandscape);
    writer->Relayout();

    TKsPreview fresh;
    fresh.Header()->SetText(QStringLiteral("Ledger"));
    fresh.Footer()->SetText(QStringLiteral("Page {PAGE} of {NUMPAGES}"));
    fresh.CanvasFont()->SetName(QStringLiteral("DejaVu Sans"));
    fresh.CanvasFont()->SetSize(10);
    fresh.SetOrientation(ksLandscape);
    TKsReportWriter again(&fresh);
    report(again);
    EXPECT_NE(preview->PageCount(), portraitPages);
    ASSERT_EQ(preview->PageCount(), fresh.PageCount());
    ASSERT_EQ(preview->Commands().size(), fresh.Commands().size());
    const std::vector<PageText> a = Texts(*preview), b = Texts(fresh);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Page, b[i].Page);
        EXPECT_EQ(a[i].Text, b[i].Text);
        EXPECT_EQ(a[i].Y1, b[i].Y1);
    }
    // Back to portrait: the first layout again.
    preview->SetOrientation(ksPortrait);
    writer->Relayout();
    EXPECT_EQ(preview->PageCount(), portraitPages);
}

// With RelayoutOnTurn the report follows a turn of the sheet by itself, from the event
// loop; without it the pages stay as flowed. A flow that fails there is reported.
TEST_F(ReportTest, RelayoutOnTurnFollowsTheSheet)
{
    QStandardItemModel* model = MakeLedger(120, &owner);
    writer->Table(model, LedgerFormat());
    writer->Finish();
    const int32_t portraitPages = preview->PageCount();
    const size_t portraitCommands = preview->Commands().size();

    EXPECT_FALSE(writer->RelayoutOnTurn());
    preview->SetOrientation(ksLandscape);
    ProcessEvents();
    EXPECT_EQ(preview->PageCount(), portraitPages);
    EXPECT_EQ(preview->Commands().size(), portraitCommands);

    writer->SetRelayoutOnTurn(true);
    EXPECT_TRUE(writer->RelayoutOnTurn());
    preview->SetOrientation(ksPortrait);
    EXPECT_EQ(preview->Commands().size(), portraitCommands);  // not yet: queued
    ProcessEvents();
    EXPECT_EQ(preview->PageCount(), portraitPages);
    preview->SetOrientation(ksLandscape);
    ProcessEvents();
    const int32_t landscapePages = preview->PageCount();
    EXPECT_GT(landscapePages, portraitPages);  // fewer rows a page
    for (const PageText& t : Texts(*preview)) EXPECT_LE(t.Y2, Px(writer->FrameBottom()) + 1);

    // A frame that landscape pages cannot hold: the error goes to the application.
    preview->SetOrientation(ksPortrait);
    ProcessEvents();
    writer->SetMargins(20, 20, 20, 200);
    QString reported;
    Application->OnException = [&](const std::exception& e) { reported = QString::fromUtf8(e.what()); };
    preview->SetOrientation(ksLandscape);
    ProcessEvents();
    Application->OnException = nullptr;
    EXPECT_TRUE(reported.contains(QStringLiteral("no room"))) << reported.toStdString();
    EXPECT_EQ(preview->PageCount(), portraitPages);  // the pages as they were
    EXPECT_EQ(preview->Commands().size(), portraitCommands);

    // Off again, and a preview gone before a queued check: nothing runs on it.
    writer->SetRelayoutOnTurn(false);
    preview->SetOrientation(ksPortrait);
    ProcessEvents();
    writer->SetRelayoutOnTurn(true);
    preview->SetOrientation(ksLandscape);
    preview.reset();
    ProcessEvents();
}

// In the dialog, a click on its landscape tool flows the report again on landscape pages.
TEST(ReportDialog, TheLandscapeToolFlowsTheReportAgain)
{
    RecordingPrinterScope scope;
    TempDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("KsReportWriterTest"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.Path());
    QObject owner;
    QStandardItemModel* model = MakeLedger(120, &owner);
    auto flow = [model](TKsReportWriter& writer) {
        writer.Table(model, LedgerFormat());
        writer.Finish();
    };
    int32_t landscapePages = 0;
    {
        TKsPreview fresh;
        fresh.SetOrientation(ksLandscape);
        TKsReportWriter writer(&fresh);
        flow(writer);
        landscapePages = fresh.PageCount();
    }
    TKsPreviewDialog dialog;
    dialog.resize(700, 800);
    dialog.show();
    ProcessEvents();
    TKsReportWriter writer(dialog.Preview());
    flow(writer);
    writer.SetRelayoutOnTurn(true);
    const int32_t portraitPages = dialog.Preview()->PageCount();
    ASSERT_NE(portraitPages, landscapePages);
    QWidget* button = dialog.ToolBar()->widgetForAction(dialog.Action(QStringLiteral("landscape")));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(dialog.Preview()->Orientation(), ksLandscape);
    EXPECT_EQ(dialog.Preview()->PageCount(), landscapePages);
    dialog.close();
}

// The edges: an empty model, one without columns, a cell taller than a page, a paragraph
// of 100,000 characters, and a model changed while the pages are being made.
TEST_F(ReportTest, EdgeCases)
{
    {
        SCOPED_TRACE("empty model: the header row alone");
        QStandardItemModel* model = MakeLedger(0, &owner);
        writer->Table(model, LedgerFormat());
        writer->Finish();
        QStringList texts;
        for (const PageText& t : Texts(*preview)) texts << t.Text;
        EXPECT_EQ(texts, (QStringList{"No", "Item", "Amount", "total", "0.00"}));
    }
    {
        SCOPED_TRACE("sums of what is no number, or beyond 64 bits, raise");
        struct SumCase {
            const char* name;
            QStringList amounts;
            bool convert;  // EConvertError, else EInvalidOp
        };
        const SumCase sums[] = {
            {"a word", {"1.00", "n/a"}, true},
            {"one amount beyond 64 bits of hundredths", {"1.00", "100000000000000000"}, false},
            {"a running sum beyond 64 bits", {"40000000000000000", "40000000000000000", "40000000000000000"}, false},
        };
        for (const SumCase& c : sums) {
            SCOPED_TRACE(c.name);
            QStandardItemModel model(int(c.amounts.size()), 3);
            for (int r = 0; r < c.amounts.size(); ++r) model.setData(model.index(r, 2), c.amounts[r]);
            preview->Clear();
            writer = std::make_unique<TKsReportWriter>(preview.get());
            if (c.convert)
                EXPECT_THROW(writer->Table(&model, LedgerFormat()), EConvertError);
            else
                EXPECT_THROW(writer->Table(&model, LedgerFormat()), EInvalidOp);
        }
        // Sums that fit are exact to the cent; further decimals round half to even.
        struct TotalCase {
            QVariantList amounts;
            const char* total;
        };
        const TotalCase totals[] = {
            {{QStringLiteral("40,000,000,000,000,000.01"), 0.02}, "40000000000000000.03"},
            {{QStringLiteral("0.125"), QStringLiteral("0.135"), QStringLiteral("0.1251")}, "0.39"},
            {{QStringLiteral("-1.50"), 1}, "-0.50"},
            {{QString(), QStringLiteral(" 2 ")}, "2.00"},
        };
        for (const TotalCase& c : totals) {
            SCOPED_TRACE(c.total);
            QStandardItemModel model(int(c.amounts.size()), 3);
            for (int r = 0; r < c.amounts.size(); ++r) model.setData(model.index(r, 2), c.amounts[r]);
            preview->Clear();
            writer = std::make_unique<TKsReportWriter>(preview.get());
            writer->Table(&model, LedgerFormat());
            writer->Finish();
            EXPECT_EQ(Texts(*preview).back().Text, QString::fromLatin1(c.total));
        }
    }
    {
        SCOPED_TRACE("no columns: nothing");
        preview->Clear();
        writer = std::make_unique<TKsReportWriter>(preview.get());
        QStandardItemModel model(5, 0);
        writer->Table(&model);
        writer->Table(nullptr);
        writer->Finish();
        EXPECT_EQ(preview->Commands().size(), 0u);
    }
    {
        SCOPED_TRACE("a cell taller than a page goes on, line by line, in order");
        preview->Clear();
        writer = std::make_unique<TKsReportWriter>(preview.get());
        QStandardItemModel model(1, 2);
        QStringList lines;
        for (int i = 0; i < 200; ++i) lines << QStringLiteral("L%1").arg(i);
        model.setData(model.index(0, 0), lines.join(QLatin1Char('\n')));
        model.setData(model.index(0, 1), QStringLiteral("short"));
        writer->Table(&model);
        writer->Finish();
        EXPECT_GE(preview->PageCount(), 3);
        QStringList seen;
        for (const PageText& t : Texts(*preview))
            if (t.Text.startsWith(QLatin1Char('L'))) seen << t.Text.split(QLatin1Char('\n'));
        EXPECT_EQ(seen, lines);
    }
    {
        SCOPED_TRACE("100,000 characters: every word, in order, within the frame");
        preview->Clear();
        writer = std::make_unique<TKsReportWriter>(preview.get());
        QStringList words;
        for (int i = 0; words.join(QLatin1Char(' ')).size() < 100000; ++i) words << QStringLiteral("w%1").arg(i);
        writer->Paragraph(words.join(QLatin1Char(' ')));
        writer->Finish();
        QStringList seen;
        for (const PageText& t : Texts(*preview)) {
            EXPECT_LE(t.Y2, Px(writer->FrameBottom()) + 1);
            seen << t.Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
        EXPECT_EQ(seen, words);
        EXPECT_GT(preview->PageCount(), 10);
    }
    {
        SCOPED_TRACE("rows removed and inserted while the pages are made: the table read at the call");
        preview->Clear();
        writer = std::make_unique<TKsReportWriter>(preview.get());
        QStandardItemModel* model = MakeLedger(100, &owner);
        preview->OnNewPage = [model](QObject*) {
            model->removeRows(0, 10);
            model->insertRows(0, 3);
        };
        writer->Table(model, LedgerFormat());
        writer->Finish();
        preview->OnNewPage = nullptr;
        int items = 0;
        for (const PageText& t : Texts(*preview)) items += t.Text.startsWith(QLatin1String("item ")) ? 1 : 0;
        EXPECT_EQ(items, 100);
        EXPECT_EQ(Texts(*preview).back().Text, Money([] {
                      int64_t s = 0;
                      for (int r = 0; r < 100; ++r) s += CentsOf(r);
                      return s;
                  }()));
    }
}

// Rich text: bold, italic, colour and list bullets drawn as runs where Qt lays them out,
// broken between lines across pages.
TEST_F(ReportTest, RichTextRunsCarryTheirFormat)
{
    writer->RichText(QStringLiteral("<p>plain <b>bold</b> <i>italic</i> <span style='color:#ff0000'>red</span></p>"
                                    "<ul><li>first item</li><li>second item</li></ul>"
                                    "<ol><li>numbered</li></ol>"));
    writer->Finish();
    std::map<QString, PageText> byText;
    for (const PageText& t : Texts(*preview)) byText.emplace(t.Text, t);
    ASSERT_TRUE(byText.count(QStringLiteral("bold")));
    EXPECT_TRUE(byText.at(QStringLiteral("bold")).Font.Style.testFlag(fsBold));
    EXPECT_FALSE(byText.at(QStringLiteral("plain")).Font.Style.testFlag(fsBold));
    EXPECT_TRUE(byText.at(QStringLiteral("italic")).Font.Style.testFlag(fsItalic));
    EXPECT_EQ(byText.at(QStringLiteral("red")).Font.Color, 0x0000FF);
    // Runs of a line in order along it, on one baseline's cell.
    EXPECT_LT(byText.at(QStringLiteral("plain")).X1, byText.at(QStringLiteral("bold")).X1);
    EXPECT_LT(byText.at(QStringLiteral("bold")).X1, byText.at(QStringLiteral("italic")).X1);
    EXPECT_NEAR(byText.at(QStringLiteral("plain")).Y1, byText.at(QStringLiteral("red")).Y1, 3);
    // Bullets left of their items, on their lines; the numbered item's number.
    int bullets = 0;
    for (const PageText& t : Texts(*preview)) {
        if (t.Text != QString(QChar(0x2022))) continue;
        ++bullets;
        bool beside = false;
        for (const char* item : {"first item", "second item"}) {
            const PageText& it = byText.at(QString::fromLatin1(item));
            if (std::abs(it.Y1 - t.Y1) <= 3 && t.X1 < it.X1) beside = true;
        }
        EXPECT_TRUE(beside);
    }
    EXPECT_EQ(bullets, 2);
    ASSERT_TRUE(byText.count(QStringLiteral("1.")));
    EXPECT_LT(byText.at(QStringLiteral("1.")).X1, byText.at(QStringLiteral("numbered")).X1);

    // On paper: the bullets and the number before their items, the red run red where
    // it was recorded.
    TempDir dir;
    const QString pdf = dir.File("rich.pdf");
    preview->ExportPdf(pdf);
    QString text;
    ASSERT_TRUE(RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &text));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("plain +bold +italic +red"))));
    // (pdftotext gives the fi ligature the PDF font drew as one character)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\x{2022} +(fi|\\x{FB01})rst item")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\x{2022} +second item"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\. +numbered"))));
    const QImage page = RenderPdfPage(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    page.save(ArtifactPath(QStringLiteral("report-rich-text.png")));
    const PageText& red = byText.at(QStringLiteral("red"));
    auto at100 = [](int32_t printer) { return printer * 100 / 600; };
    int reds = 0, elsewhere = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() < 160 || c.green() > 100 || c.blue() > 100) continue;
            const bool inRun = x >= at100(red.X1) - 2 && x <= at100(red.X1) + 40 && y >= at100(red.Y1) - 2 &&
                               y <= at100(red.Y1) + 20;
            (inRun ? reds : elsewhere) += 1;
        }
    EXPECT_GT(reds, 10);
    EXPECT_EQ(elsewhere, 0);

    // An image from AddImage, at the size the layout gives it: 96 pixels at Qt's 96 dpi
    // are an inch, 600 printer pixels, on the baseline of its line.
    preview->Clear();
    writer = std::make_unique<TKsReportWriter>(preview.get());
    QImage logo(96, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    writer->AddImage(QStringLiteral("logo"), logo);
    writer->RichText(QStringLiteral("<p>before <img src='logo'> after</p>"));
    writer->Finish();
    std::vector<TKsCommandRef> pictures;
    for (const TKsCommandRef rec : preview->Commands())
        if (rec->Kind == kKsPicture) pictures.push_back(rec);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0]->X2 - pictures[0]->X1, 600, 2);
    EXPECT_NEAR(pictures[0]->Y2 - pictures[0]->Y1, 300, 2);
    std::map<QString, PageText> around;
    for (const PageText& t : Texts(*preview)) around.emplace(t.Text.trimmed(), t);
    ASSERT_TRUE(around.count(QStringLiteral("before")) && around.count(QStringLiteral("after")));
    EXPECT_LT(around.at(QStringLiteral("before")).X1, pictures[0]->X1);
    EXPECT_LE(pictures[0]->X2, around.at(QStringLiteral("after")).X1);
    // The text's cell ends at or below the picture's bottom: both stand on one baseline.
    EXPECT_GE(around.at(QStringLiteral("after")).Y1 + preview->TextHeight(QStringLiteral("x"), ksPixels), pictures[0]->Y2);

    // A long document: broken between lines, each on a page within the frame.
    preview->Clear();
    writer = std::make_unique<TKsReportWriter>(preview.get());
    QString html;
    for (int i = 0; i < 200; ++i) html += QStringLiteral("<p>paragraph%1 <b>b%1</b></p>").arg(i);
    writer->RichText(html);
    writer->Finish();
    EXPECT_GE(preview->PageCount(), 2);
    int seen = 0;
    for (const PageText& t : Texts(*preview)) {
        EXPECT_GE(t.Y1, Px(writer->FrameTop()) - 1);
        EXPECT_LE(t.Y1 + preview->TextHeight(QStringLiteral("x"), ksPixels), Px(writer->FrameBottom()) + 1);
        if (t.Text.startsWith(QLatin1String("paragraph"))) {
            EXPECT_EQ(t.Text, QStringLiteral("paragraph%1").arg(seen++));
        }
    }
    EXPECT_EQ(seen, 200);
}

// On paper: the PDF has the preview's pages, each with its header row and its
// carried-over line, and the paragraph's words.
TEST_F(ReportTest, ThePrintedReportHasThePreviewsPages)
{
    TempDir dir;
    QStandardItemModel* model = MakeLedger(150, &owner);
    writer->Heading(QStringLiteral("Ledger of the year"));
    writer->Paragraph(QStringLiteral("All amounts in euros."));
    writer->Table(model, LedgerFormat());
    writer->Finish();
    const QString pdf = dir.File("ledger.pdf");
    preview->ExportPdf(pdf);
    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_TRUE(info.Ok) << info.Error.toStdString();
    ASSERT_EQ(info.Pages, preview->PageCount());
    QString text;
    ASSERT_TRUE(RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &text));
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), preview->PageCount());
    for (int32_t page = 1; page <= preview->PageCount(); ++page) {
        SCOPED_TRACE(page);
        const QString& printed = pages[page - 1];
        EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("No +Item +Amount"))));
        EXPECT_TRUE(printed.contains(QStringLiteral("Page %1 of %2").arg(page).arg(preview->PageCount())));
        // Every text the preview recorded for this page is printed on it.
        for (const PageText& t : Texts(*preview))
            if (t.Page == page) {
                EXPECT_TRUE(printed.contains(t.Text.simplified())) << t.Text.toStdString();
            }
        if (page < preview->PageCount()) {
            EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("carried over +\\d+\\.\\d\\d"))));
        }
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Ledger of the year")));
    const QImage first = RenderPdfPage(pdf, 1, 60);
    ASSERT_FALSE(first.isNull());
    first.save(ArtifactPath(QStringLiteral("report-ledger-page1.png")));
}

}  // namespace
