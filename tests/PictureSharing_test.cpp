// Pictures kept by records and pages: one copy of the pixels however often a picture is
// drawn, private to each holder as soon as one side changes it; large pictures that the
// user loads; sizes whose memory cannot be had.
#include "KsPreview.h"

#include "base/SysUtils.h"
#include "graphics/Canvas.h"
#include "graphics/Metafile.h"
#include "graphics/Picture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace KsPlatform;

namespace {

constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kLime = 0xFF00FF00;

// A bitmap picture of a size, blue with a red pixel at its top-left corner.
std::unique_ptr<TPicture> BluePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBlue);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::make_unique<TBitmap>(image));
    return picture;
}

const uchar* PixelsOf(const TPicture& picture)
{
    const auto* bitmap = dynamic_cast<const TBitmap*>(picture.Graphic());
    return bitmap ? bitmap->Image().constBits() : nullptr;
}

class PictureRecords : public ::testing::Test {
protected:
    PictureRecords()
    {
        preview = std::make_unique<TKsPreview>();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
    }

    // The pixels of every image record of the current page's picture.
    std::vector<const uchar*> PagePixels() const
    {
        std::vector<const uchar*> pixels;
        for (const TMetaRecord* r : RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Image))
            pixels.push_back(r->Image.constBits());
        return pixels;
    }

    RecordingPrinterScope printer;
    std::unique_ptr<TKsPreview> preview;
};

// A picture drawn on many pages, by both picture operations, is one set of pixels: the
// records and the rendered pages hold the caller's pixels, not copies of them.
TEST_F(PictureRecords, APictureDrawnOnManyPagesIsStoredOnce)
{
    const auto picture = BluePicture(2000, 2000);
    const uchar* pixels = PixelsOf(*picture);
    ASSERT_NE(pixels, nullptr);
    for (int page = 1; page <= 20; ++page) {
        if (page > 1) preview->NewPage();
        preview->StretchDraw(Rect(100, 100, 2100, 2100), picture.get(), ksPixels, false);
        preview->Draw(10, 10, picture.get(), ksPixels, true);
        EXPECT_EQ(PagePixels(), (std::vector<const uchar*>{pixels, pixels})) << page;
    }
    std::set<const uchar*> held;
    for (const auto& rec : preview->Commands()) held.insert(PixelsOf(*rec->Picture));
    EXPECT_EQ(held, std::set<const uchar*>{pixels});
}

// The caller changes its picture after drawing it in every way it can: the records, the
// pages already rendered and the pages rendered again keep the picture as it was drawn.
TEST_F(PictureRecords, ChangingTheCallersPictureLeavesTheRecordsAsTheyWere)
{
    struct Change {
        const char* name;
        void (*apply)(TPicture&);
    };
    const Change changes[] = {
        {"drawn on through its canvas",
         [](TPicture& p) {
             TCanvas* canvas = p.Bitmap()->Canvas();
             canvas->Pen()->SetStyle(psClear);
             canvas->Brush()->SetColor(clLime);
             canvas->Rectangle(0, 0, 40, 30);
         }},
        {"resized", [](TPicture& p) { p.Bitmap()->SetSize(7, 5); }},
        {"given another graphic", [](TPicture& p) { p.SetGraphic(std::make_unique<TBitmap>(3, 3)); }},
        {"emptied", [](TPicture& p) { p.Assign(nullptr); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        preview->Clear();
        preview->Header()->SetVisible(false);
        preview->Footer()->SetVisible(false);
        auto picture = BluePicture(40, 30);
        preview->StretchDraw(Rect(0, 0, 400, 300), picture.get(), ksPixels, true);
        change.apply(*picture);
        if (picture->Bitmap() && !picture->Bitmap()->Empty() && picture->Width() == 40) {
            ASSERT_EQ(picture->Bitmap()->Image().pixel(5, 5), kLime);  // the change took
        }

        const TKsCommandRef rec = preview->Commands()[0];  // the record, held while its picture is read
        const auto* bitmap = dynamic_cast<const TBitmap*>(rec->Picture->Graphic());
        ASSERT_NE(bitmap, nullptr);
        for (const QImage& kept : {bitmap->Image(), RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Image)[0]->Image}) {
            EXPECT_EQ(kept.size(), QSize(40, 30));
            EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 0, 0));
            EXPECT_EQ(kept.pixel(5, 5), kBlue);
        }
        preview->RenderPage(false);
        const auto images = RecordsOf(*preview->CurrentMetafile(), TMetaRecordKind::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->Image.size(), QSize(40, 30));
        EXPECT_EQ(images[0]->Image.pixel(5, 5), kBlue);
    }
}

// Copies share until one of them is drawn on; the one drawn on changes alone.
TEST(PictureCopies, DrawingOnEitherSideChangesThatSideOnly)
{
    for (const bool drawOnCopy : {false, true}) {
        SCOPED_TRACE(drawOnCopy ? "drawn on the copy" : "drawn on the source");
        auto source = BluePicture(16, 16);
        TPicture copy;
        copy.Assign(source.get());
        ASSERT_EQ(PixelsOf(copy), PixelsOf(*source));
        TPicture& drawn = drawOnCopy ? copy : *source;
        const TPicture& other = drawOnCopy ? *source : copy;
        TCanvas* canvas = drawn.Bitmap()->Canvas();
        canvas->Pen()->SetColor(clLime);
        canvas->MoveTo(0, 8);
        canvas->LineTo(16, 8);
        EXPECT_EQ(drawn.Bitmap()->Image().pixel(3, 8), kLime);
        EXPECT_EQ(dynamic_cast<const TBitmap*>(other.Graphic())->Image().pixel(3, 8), kBlue);
        EXPECT_NE(PixelsOf(drawn), PixelsOf(other));
    }
}

// ---- Loading large pictures ------------------------------------------------------------------

// A PNG file that is only a header: a size, and no pixels to speak of.
void WritePngHeader(const QString& file, uint32_t width, uint32_t height)
{
    auto crc32 = [](const QByteArray& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= uint8_t(c);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto put32 = [](QByteArray& b, uint32_t v) {
        for (int i = 3; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto chunk = [&](QByteArray& out, const char* type, const QByteArray& data) {
        put32(out, uint32_t(data.size()));
        const QByteArray typed = QByteArray(type) + data;
        out += typed;
        put32(out, crc32(typed));
    };
    QByteArray header;
    put32(header, width);
    put32(header, height);
    header += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8 bits per sample, RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", QByteArray());  // a reader takes the size before the pixels
    chunk(png, "IEND", QByteArray());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
}

// Qt reads images of up to 128 MB by default; a picture that the user loads on purpose
// may be larger, up to the limit a picture has.
TEST(LoadedPictures, APictureAboveQtsDefaultLimitLoads)
{
    TempDir dir;
    const QString file = dir.File(QStringLiteral("large.png"));
    {
        QImage image(6000, 6000, QImage::Format_RGB32);  // 144 MB of pixels
        image.fill(kBlue);
        image.setPixel(5999, 5999, qRgb(255, 0, 0));
        QImageWriter writer(file, "png");
        writer.setCompression(1);
        ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    }
    TPicture picture;
    picture.LoadFromFile(file);
    EXPECT_EQ(picture.Width(), 6000);
    EXPECT_EQ(picture.Height(), 6000);
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Bitmap()->Image().pixel(0, 0), kBlue);
    EXPECT_EQ(picture.Bitmap()->Image().pixel(5999, 5999), qRgb(255, 0, 0));
}

// Beyond that limit the error says why, and the picture stays as it was.
TEST(LoadedPictures, APictureBeyondTheLimitIsRefusedWithItsSize)
{
    TempDir dir;
    const QString file = dir.File(QStringLiteral("huge.png"));
    WritePngHeader(file, 60000, 50000);
    auto picture = BluePicture(3, 2);
    TBitmap bitmap(4, 4);
    for (const auto& load : {std::function<void()>([&] { picture->LoadFromFile(file); }),
                             std::function<void()>([&] { bitmap.LoadFromFile(file); })}) {
        try {
            load();
            ADD_FAILURE() << "a picture of 60000 x 50000 pixels was read";
        } catch (const EInvalidGraphic& e) {
            const QString message = e.Message();
            EXPECT_TRUE(message.contains(QStringLiteral("60000 x 50000"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("MB"))) << message.toStdString();
        }
    }
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Bitmap()->Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.Width(), 4);
}

// ---- Sizes whose memory cannot be had ----------------------------------------------------------

// A bitmap never becomes silently empty: a size whose pixels cannot be allocated raises
// and leaves the bitmap as it was.
TEST(BitmapMemory, ASizeThatCannotBeAllocatedRaisesAndChangesNothing)
{
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{2'000'000'000, 2'000'000'000}, Case{2'147'483'647, 2'147'483'647}}) {
        SCOPED_TRACE(c.width);
        TBitmap bitmap(5, 4);
        bitmap.Canvas()->Pen()->SetColor(clLime);
        bitmap.Canvas()->MoveTo(0, 1);
        bitmap.Canvas()->LineTo(5, 1);
        EXPECT_THROW(bitmap.SetSize(c.width, c.height), EOutOfResources);
        EXPECT_EQ(bitmap.Width(), 5);
        EXPECT_EQ(bitmap.Height(), 4);
        EXPECT_EQ(bitmap.Image().pixel(2, 1), kLime);
        EXPECT_THROW(TBitmap(c.width, c.height), EOutOfResources);
    }
}

}  // namespace
