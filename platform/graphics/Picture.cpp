#include "graphics/Picture.h"

#include "base/SysUtils.h"
#include "graphics/Canvas.h"
#include "graphics/PainterCanvas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace KsPlatform {

namespace {

// Bitmaps are opaque 32-bit RGB; transparent pixels of the source land on white.
QImage ToBitmapImage(const QImage& source)
{
    if (source.isNull()) return QImage();
    if (source.format() == QImage::Format_RGB32) return source;
    if (!source.hasAlphaChannel()) return source.convertToFormat(QImage::Format_RGB32);
    QImage result(source.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, source);
    return result;
}

QImage ReadImage(const QString& fileName)
{
    QImageReader reader(fileName);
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

std::unique_ptr<TGraphic> TBitmap::Clone() const { return std::make_unique<TBitmap>(image_.copy()); }

void TBitmap::DrawOn(TCanvasSurface& surface, const TRect& dest) const { surface.StretchImage(dest, image_); }

void TBitmap::SetSize(int32_t width, int32_t height)
{
    if (width == image_.width() && height == image_.height()) return;
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image_);
    }
    image_ = resized;
}

void TBitmap::LoadFromFile(const QString& fileName) { image_ = ReadImage(fileName); }

void TBitmap::SaveToFile(const QString& fileName) const
{
    const QByteArray format = QFileInfo(fileName).suffix().isEmpty() ? QByteArray("BMP") : QByteArray();
    if (image_.isNull() || !image_.save(fileName, format.isEmpty() ? nullptr : format.constData()))
        throw EInvalidGraphic(QStringLiteral("Cannot write the picture \"%1\"").arg(fileName));
}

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
    if (!graphic_) graphic_ = std::make_unique<TBitmap>();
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
        graphic_ = picture->graphic_ ? picture->graphic_->Clone() : nullptr;
        Fire(OnChange, this);
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    graphic_ = std::make_unique<TBitmap>(ReadImage(fileName));
    Fire(OnChange, this);
}

}  // namespace KsPlatform
