// References a host keeps into the document: what a record read from Commands hands
// out lasts until the command list next changes, and a page metafile is one object from
// NewPage to Clear, whatever renders it. Run under the address sanitizer, a reference
// that dangled would be reported where it is read.
#include "KsPreview.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KsPlatform;

namespace {

class KeptReferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        preview->SetPrintProgressBox(false);
        picture.SetGraphic(std::make_unique<TBitmap>(30, 20));
    }
    void TearDown() override { preview.reset(); }

    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
    TPicture picture;
};

TEST_F(KeptReferences, APicturePointerOutlivesTheStatementThatTookIt)
{
    preview->Draw(0, 0, &picture, ksPixels, false);
    const TPicture* kept = preview->Commands()[0]->Picture.get();
    const TPicture* throughTheRecord = (*preview->Commands().front()).Picture.get();
    for (const TPicture* p : {kept, throughTheRecord}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Width(), 30);
        EXPECT_EQ(p->Height(), 20);
        const auto* bitmap = dynamic_cast<const TBitmap*>(p->Graphic());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Image().size(), QSize(30, 20));
    }
}

TEST_F(KeptReferences, TextAndFontReferencesOutliveTheStatementThatTookThem)
{
    preview->CanvasFont()->SetName(QStringLiteral("Courier New"));
    preview->TextOut(1, 2, QStringLiteral("first text"), ksPixels, false);
    preview->TextBox(10, 20, 300, 400, QStringLiteral("second text"), taCenter, ksPixels, false);

    const QString& text = preview->Commands()[0]->Text;
    const QString& boxText = (*preview->Commands().back()).Text;
    std::vector<const QString*> fontNames;
    for (const auto& rec : preview->Commands()) fontNames.push_back(&rec->Font.Name);

    EXPECT_EQ(text, QStringLiteral("first text"));
    EXPECT_EQ(boxText, QStringLiteral("second text"));
    ASSERT_EQ(fontNames.size(), 2u);
    for (const QString* name : fontNames) EXPECT_EQ(*name, QStringLiteral("Courier New"));
}

TEST_F(KeptReferences, AListedRecordStaysWhereItIsWhileTheOthersAreRead)
{
    // Enough records, on two pages, that reading them all builds far more than the
    // first few were read with.
    constexpr int kRecords = 700;
    for (int i = 0; i < kRecords; ++i) {
        if (i == kRecords / 2) preview->NewPage();
        preview->TextOut(i, 0, QStringLiteral("text %1").arg(i), ksPixels, false);
    }
    ASSERT_EQ(preview->Commands().size(), size_t(kRecords));
    // Each record is first read out of order, its address and its text's kept.
    struct Kept {
        int index;
        const TKsMetaFileRec* rec;
        const QString* text;
    };
    std::vector<Kept> kept;
    for (int k = 0; k < kRecords; ++k) {
        const int i = (k * 263) % kRecords;
        kept.push_back({i, preview->Commands()[size_t(i)].operator->(), &preview->Commands()[size_t(i)]->Text});
    }
    for (const Kept& k : kept) {
        EXPECT_EQ(k.rec, preview->Commands()[size_t(k.index)].operator->()) << k.index;
        EXPECT_EQ(k.text, &k.rec->Text) << k.index;
        EXPECT_EQ(k.rec->X1, k.index);
        EXPECT_EQ(k.rec->Page, k.index < kRecords / 2 ? 1 : 2);
        EXPECT_EQ(*k.text, QStringLiteral("text %1").arg(k.index));
    }
    // Rendering, navigating and printing leave the command list, and so the records.
    preview->RenderPage(true);
    preview->FirstPage();
    preview->Print();
    EXPECT_EQ(kept.front().rec, preview->Commands()[size_t(kept.front().index)].operator->());
    EXPECT_EQ(*kept.front().text, QStringLiteral("text %1").arg(kept.front().index));
}

TEST_F(KeptReferences, AfterTheListChangesAHandleReadsTheRecordNowAtItsNumber)
{
    preview->TextOut(0, 0, QStringLiteral("one"), ksPixels, false);
    const TKsCommandRef first = preview->Commands()[0];
    EXPECT_EQ(first->Text, QStringLiteral("one"));

    preview->Clear();
    EXPECT_TRUE(preview->Commands().empty());
    EXPECT_THROW((void)first->Text, EListError);

    preview->Rectangle(5, 6, 7, 8, ksPixels, false);
    EXPECT_EQ(first->Kind, kKsRectangle);
    EXPECT_TRUE(first->Text.isEmpty());
    EXPECT_EQ(first->X1, 5);

    // An appended record is listed as it is, and the earlier one read again.
    preview->TextOut(9, 10, QStringLiteral("two"), ksPixels, true);
    ASSERT_EQ(preview->Commands().size(), 2u);
    EXPECT_EQ(preview->Commands().back()->Text, QStringLiteral("two"));
    EXPECT_EQ(preview->Commands().back()->X1, 9);
    EXPECT_EQ(first->X1, 5);
}

TEST_F(KeptReferences, APageMetafileIsOneObjectFromNewPageToClear)
{
    const TMetafile* const first = preview->CurrentMetafile();
    ASSERT_EQ(first, preview->Pages()[0]);
    preview->Rectangle(100, 100, 200, 200, ksPixels, true);
    EXPECT_EQ(preview->CurrentMetafile(), first);  // rendered: its records replaced in place
    EXPECT_EQ(RecordsOf(*first, TMetaRecordKind::Rectangle).size(), 1u);

    // More pages than the page list had room for.
    for (int i = 0; i < 20; ++i) {
        preview->NewPage();
        preview->Rectangle(10 * i, 0, 10 * i + 5, 5, ksPixels, i % 2 == 0);
    }
    const TMetafile* const last = preview->CurrentMetafile();
    EXPECT_EQ(preview->Pages()[0], first);
    EXPECT_EQ(preview->Pages()[20], last);

    preview->SetCurrentPage(1);
    EXPECT_EQ(preview->CurrentMetafile(), first);
    preview->SetOrientation(ksLandscape);  // page 1 rendered on the turned sheet
    EXPECT_EQ(preview->CurrentMetafile(), first);
    EXPECT_EQ(first->Width(), 7016);
    EXPECT_EQ(last->Width(), 4960);  // not rendered since
    EXPECT_EQ(RecordsOf(*first, TMetaRecordKind::Rectangle).size(), 1u);

    // A job renders every page into its own metafile for the sheets, gives each page
    // back the picture it had (the last one's portrait frame), and renders the shown
    // page again.
    preview->Print();
    EXPECT_EQ(preview->CurrentMetafile(), first);
    EXPECT_EQ(preview->Pages()[20], last);
    EXPECT_EQ(last->Width(), 4960);
    EXPECT_EQ(first->Width(), 7016);
    EXPECT_EQ(RecordsOf(*first, TMetaRecordKind::Rectangle).size(), 1u);

    // A render that cannot be done leaves the same object as it was.
    printer.Device()->FailQueries = true;
    EXPECT_THROW(preview->RenderPage(false), EPrinter);
    EXPECT_THROW(preview->SetCurrentPage(2), EPrinter);
    printer.Device()->FailQueries = false;
    EXPECT_EQ(preview->CurrentMetafile(), first);
    EXPECT_EQ(RecordsOf(*first, TMetaRecordKind::Rectangle).size(), 1u);

    // Clear frees them all: page 1 is a new, empty metafile.
    preview->Clear();
    ASSERT_EQ(preview->Pages().size(), 1u);
    EXPECT_EQ(preview->CurrentMetafile(), preview->Pages()[0]);
    EXPECT_TRUE(preview->CurrentMetafile()->Records().empty());
}

}  // namespace
