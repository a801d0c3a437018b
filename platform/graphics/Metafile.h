#pragma once
// Page pictures: a frame in device pixels and a flat, ordered vector of typed records,
// each holding its operation, its arguments and the drawing state it needs.

#include "KsPlatformExport.h"
#include "graphics/Canvas.h"
#include "graphics/DeviceContext.h"
#include "graphics/Picture.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace KsPlatform {

enum class TMetaRecordKind : uint8_t {
    Rectangle,      // Box, Pen, Brush
    Ellipse,        // Box, Pen, Brush
    Line,           // P1 -> P2 (end point not painted), Pen
    Arc,            // Box, P1 start radial, P2 end radial, Pen
    Pie,            // as Arc, plus Brush
    Chord,          // as Arc, plus Brush
    Text,           // P1 top-left of the text cell, Text, Font, Brush
    FormattedText,  // Box layout rectangle, Text, Flags, Font, Brush, Lines as laid out
    Image,          // Box destination, Image
    Metafile,       // Box destination, Nested (placed page picture)
};

struct TMetaRecord {
    TMetaRecordKind Kind = TMetaRecordKind::Rectangle;
    TRect Box;
    TPoint P1;
    TPoint P2;
    QString Text;
    unsigned Flags = 0;
    TPenData Pen;
    TBrushData Brush;
    TFontData Font;
    QImage Image;
    std::shared_ptr<const TMetafile> Nested;
    // Formatted text as it was laid out when recorded; playback moves and scales these
    // lines instead of breaking the text again at the played font size.
    std::shared_ptr<const TTextLines> Lines;
};

class KS_PLATFORM_EXPORT TMetafile : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(const TMetafile& other) = default;
    TMetafile& operator=(const TMetafile& other) = default;
    ~TMetafile() override = default;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetWidth(int32_t value) { width_ = value; }
    void SetHeight(int32_t value) { height_ = value; }
    bool Empty() const override { return records_.empty(); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
    // Plays the picture stretched onto dest (the recording surface keeps it whole).
    void DrawOn(TCanvasSurface& surface, const TRect& dest) const override;

    // Discards the picture (the records); the frame size stays.
    void Clear() { records_.clear(); }

    const std::vector<TMetaRecord>& Records() const { return records_; }
    void Append(TMetaRecord record) { records_.push_back(std::move(record)); }
    void SetRecords(std::vector<TMetaRecord> records) { records_ = std::move(records); }
    // Exchanges the records (not the frames) with another picture; never fails.
    void SwapRecords(TMetafile& other) noexcept { records_.swap(other.records_); }

    // Plays the records onto a surface, the frame (0, 0, Width, Height) stretched onto
    // dest: coordinates, pen widths (never below one pixel) and font heights scaled,
    // system colours resolved as on paper (ClassicSystemColor), on any surface.
    void Play(TCanvasSurface& surface, const TRect& dest) const;
    // How many plays of any metafile this process has run (a nested placement counts
    // as a play of its own), so that a test can tell that nothing was played.
    static uint64_t Playbacks();

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<TMetaRecord> records_;
};

// A canvas that records into a metafile. Without a reference device it records
// against the screen: its font starts at Screen's pixels per inch. The records reach
// the metafile when the canvas is destroyed, which completes the picture.
class KS_PLATFORM_EXPORT TMetafileCanvas : public TCanvas {
public:
    explicit TMetafileCanvas(TMetafile* metafile, HDC referenceDevice = nullptr);
    ~TMetafileCanvas() override;
    // Room for this many records ahead, for a caller that knows about how many it draws.
    void ReserveRecords(size_t count) { records_.reserve(count); }

private:
    TMetafile* metafile_;
    std::vector<TMetaRecord> records_;
    std::unique_ptr<TCanvasSurface> surface_;
};

// The recording surface on its own, for surfaces that keep records (the recording
// printer's sheets). Text is measured with the real font at its pixel height, and
// formatted text is laid out once, here, as the painting surfaces lay it out, and
// recorded with its lines: DrawText returns the height the text takes when played
// (with DT_CALCRECT it only measures and records nothing). A placed metafile stays one record holding a copy of it.
class KS_PLATFORM_EXPORT TRecordingSurface : public TCanvasSurface {
public:
    explicit TRecordingSurface(std::vector<TMetaRecord>* sink);
    void Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush) override;
    void Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush) override;
    void Line(TPoint from, TPoint to, const TPenData& pen) override;
    void ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end,
                  const TPenData& pen, const TBrushData& brush) override;
    void Text(TPoint origin, const QString& text, const TFontData& font, const TBrushData& brush) override;
    int32_t FormattedText(const QString& text, TRect& rect, unsigned flags,
                          const TFontData& font, const TBrushData& brush) override;
    void TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush) override;
    void StretchImage(const TRect& dest, const QImage& image) override;
    void PlayMetafile(const TRect& dest, const TMetafile& metafile) override;

private:
    std::vector<TMetaRecord>* sink_;
};

}  // namespace KsPlatform
