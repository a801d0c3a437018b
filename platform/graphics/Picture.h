#pragma once
// Graphics that a canvas can draw: bitmaps (and metafiles, see Metafile.h), and the
// picture container that owns one of them.

#include "KsPlatformExport.h"
#include "base/Classes.h"

#include <QImage>
#include <QString>

#include <memory>

namespace KsPlatform {

class TCanvas;
class TCanvasSurface;

class KS_PLATFORM_EXPORT TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Empty() const = 0;
    // An independent copy: changing either one never changes the other. Bitmaps share
    // their pixels until one side draws on them (copy on write).
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Draws the graphic stretched onto dest of a surface.
    virtual void DrawOn(TCanvasSurface& surface, const TRect& dest) const = 0;
};

class KS_PLATFORM_EXPORT TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height);  // white, 32-bit RGB; EOutOfResources without the memory
    explicit TBitmap(const QImage& image);
    ~TBitmap() override;

    int32_t Width() const override;
    int32_t Height() const override;
    bool Empty() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    void DrawOn(TCanvasSurface& surface, const TRect& dest) const override;

    // Keeps what fits, new area white. Raises EOutOfResources, changing nothing, when
    // the new size cannot be allocated.
    void SetSize(int32_t width, int32_t height);
    // Raises EInvalidGraphic for a file that cannot be read; the bitmap stays as it was.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    const QImage& Image() const { return image_; }
    // Hands the pixels over without a copy; the bitmap is empty afterwards.
    QImage TakeImage();
    // A canvas that draws into this bitmap (created on first use).
    TCanvas* Canvas();

private:
    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
};

class KS_PLATFORM_EXPORT TPicture : public TPersistent {
    Q_OBJECT
public:
    explicit TPicture(QObject* parent = nullptr);
    ~TPicture() override;

    // Fired when the picture takes another graphic (SetGraphic, Assign, LoadFromFile);
    // drawing on the graphic itself fires nothing.
    TNotifyEvent OnChange;

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // The bitmap held; an empty bitmap is made when the picture holds nothing.
    // Returns nullptr when the picture holds another kind of graphic.
    TBitmap* Bitmap();

    int32_t Width() const;   // 0 for an empty picture
    int32_t Height() const;

    // An independent copy of another picture's graphic (nullptr source empties this
    // one); a bitmap's pixels are shared until either side draws on them.
    void Assign(const TPersistent* source) override;
    // BMP and every raster format Qt reads, up to 2 GB of pixels (beyond Qt's own
    // default limit). Raises EInvalidGraphic for a file that cannot be read or is
    // larger, and leaves the picture as it was.
    void LoadFromFile(const QString& fileName);

private:
    std::unique_ptr<TGraphic> graphic_;
};

}  // namespace KsPlatform
