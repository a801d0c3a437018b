/*
 * Keeps bitmaps as opaque 32-bit images that can be loaded, resized, drawn on and saved. An image
 * from a file or a caller goes through ToBitmapImage before a TBitmap keeps it, so the rest of the
 * code deals with one format. A TPicture owns one graphic or none, and fires OnChange after that
 * graphic is replaced or cleared.
 */
#include "graphics/Picture.h"

#include "base/SysUtils.h"
#include "graphics/Canvas.h"
#include "graphics/PainterCanvas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <utility>

namespace KsPlatform {

namespace {

// Pictures that the user loads may be far larger than Qt reads by default (128 MB of
// pixels): a loaded picture may take up to this much.
constexpr int kLoadedPictureLimitMb = 2048;

[[noreturn]] void RaiseNoMemoryFor(int32_t width, int32_t height)
{
    throw EOutOfResources(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
}

// A new image of a size, or an error when its memory cannot be had.
QImage NewImage(int32_t width, int32_t height)
{
    // The pixels start uninitialised, so both callers fill the image before they paint on it.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) RaiseNoMemoryFor(width, height);
    return image;
}

// Bitmaps are opaque 32-bit RGB; transparent pixels of the source land on white. An
// image in that form is shared, not copied.
QImage ToBitmapImage(const QImage& source)
{
    if (source.isNull()) return QImage();
    if (source.format() == QImage::Format_RGB32) return source;
    if (!source.hasAlphaChannel()) {
        QImage converted = source.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull()) RaiseNoMemoryFor(source.width(), source.height());
        return converted;
    }
    QImage result = NewImage(source.width(), source.height());
    result.fill(Qt::white);
    QPainter painter(&result);
    // The painter's default mode blends over the white: a black pixel with alpha 128 ends as a
    // grey of about 127.
    painter.drawImage(0, 0, source);
    return result;
}

QImage ReadImage(const QString& fileName)
{
    QImageReader reader(fileName);
    reader.setAllocationLimit(kLoadedPictureLimitMb);
    const QSize size = reader.size();
    // Checked before any pixels are decoded, in 64 bits so that the product cannot overflow. At 4
    // bytes a pixel, 23170 x 23170 still fits the limit and 23171 x 23171 is refused. A reader
    // that cannot tell the size beforehand gets past this test and meets the allocation limit in
    // read().
    if (size.isValid() && int64_t(size.width()) * size.height() * 4 > int64_t(kLoadedPictureLimitMb) << 20)
        throw EInvalidGraphic(QStringLiteral("Cannot read the picture \"%1\": its %2 x %3 pixels would take "
                                             "more than the %4 MB a picture may take")
                                  .arg(fileName)
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(kLoadedPictureLimitMb));
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("Cannot read the picture \"%1\": %2")
                                  .arg(fileName, reader.errorString()));
    return ToBitmapImage(image);
}

}  // namespace

// ---- TBitmap --------------------------------------------------------------------------------
TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t width, int32_t height) { SetSize(width, height); }

TBitmap::TBitmap(const QImage& image) : image_(ToBitmapImage(image)) {}

TBitmap::~TBitmap() = default;

int32_t TBitmap::Width() const { return image_.width(); }
int32_t TBitmap::Height() const { return image_.height(); }
bool TBitmap::Empty() const { return image_.isNull(); }

// The pixels are shared; whichever side draws first gets its own copy (QImage detaches).
std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(image_); }

void TBitmap::DrawOn(TCanvasSurface& surface, const TRect& dest) const { surface.StretchImage(dest, image_); }

void TBitmap::SetSize(int32_t width, int32_t height)
{
    if (width == image_.width() && height == image_.height()) return;
    // One side of zero or less is enough to drop the pixels and leave the bitmap empty.
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    QImage resized = NewImage(width, height);
    resized.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Old pixels keep their place at the top left. Going from 100 x 50 to 80 x 60 cuts off 20
        // columns and leaves 10 white rows at the bottom.
        painter.drawImage(0, 0, image_);
    }
    // Assigned into the same member, whose address the canvas holds, so a canvas handed out
    // earlier goes on drawing into the resized image.
    image_ = resized;
}

// ReadImage throws before the assignment, so a failed load keeps the old pixels.
void TBitmap::LoadFromFile(const QString& fileName) { image_ = ReadImage(fileName); }

void TBitmap::SaveToFile(const QString& fileName) const
{
    // Qt picks the format from the suffix when none is named. A name without one, such as "plan",
    // is written as BMP under that same name.
    const QByteArray format = QFileInfo(fileName).suffix().isEmpty() ? QByteArray("BMP") : QByteArray();
    if (image_.isNull() || !image_.save(fileName, format.isEmpty() ? nullptr : format.constData()))
        throw EInvalidGraphic(QStringLiteral("Cannot write the picture \"%1\"").arg(fileName));
}

// Hands the pixels over without copying them and leaves the bitmap empty but usable.
QImage TBitmap::TakeImage() { return std::exchange(image_, QImage()); }

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TImageCanvas>(&image_);
    return canvas_.get();
}

// ---- TPicture -------------------------------------------------------------------------------
TPicture::TPicture(QObject* parent) : TPersistent(parent) {}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    graphic_ = std::move(graphic);
    Fire(OnChange, this);
}

TBitmap* TPicture::Bitmap()
{
    // An empty bitmap is made on demand, without firing OnChange.
    if (!graphic_) graphic_ = std::make_unique<TBitmap>();
    // Null when the picture holds another kind of graphic, such as a metafile. The picture keeps
    // ownership, so the pointer dies when the graphic is replaced.
    return dynamic_cast<TBitmap*>(graphic_.get());
}

int32_t TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int32_t TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::Assign(const TPersistent* source)
{
    if (source == this) return;
    if (!source) {
        graphic_.reset();
        Fire(OnChange, this);
        return;
    }
    if (auto picture = qobject_cast<const TPicture*>(source)) {
        // The clone makes the two pictures independent; assigning from a picture without a graphic
        // clears this one.
        graphic_ = picture->graphic_ ? picture->graphic_->Clone() : nullptr;
        Fire(OnChange, this);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    // The file is read before graphic_ changes: on an error the old graphic stays and OnChange
    // does not fire.
    graphic_ = std::make_unique<TBitmap>(ReadImage(fileName));
    Fire(OnChange, this);
}

}  // namespace KsPlatform
