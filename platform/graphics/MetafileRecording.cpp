// Recording into metafiles: the recording surface and the metafile canvas.

#include "graphics/Metafile.h"

#include "graphics/private/TextLayout.h"
#include "graphics/Screen.h"

#include <utility>

namespace KsPlatform {

// ---- TRecordingSurface -------------------------------------------------------------------

TRecordingSurface::TRecordingSurface(std::vector<TMetaRecord>* sink) : sink_(sink) {}

namespace {

TMetaRecord BoxRecord(TMetaRecordKind kind, const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = kind;
    r.Box = box;
    r.Pen = pen;
    r.Brush = brush;
    return r;
}

// Formatted text with its lines as laid out.
TMetaRecord TextRecord(std::shared_ptr<const TTextLines> lines, const TFontData& font, const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::FormattedText;
    r.Box = lines->Box;
    r.Text = lines->Source;
    r.Flags = lines->Flags;
    r.Font = font;
    r.Brush = brush;
    // Moved last, since the box, text and flags above are read through this pointer and the move
    // leaves it null.
    r.Lines = std::move(lines);
    return r;
}

}  // namespace

void TRecordingSurface::Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    // Records are appended in drawing order, which is the order playback paints them, so later
    // ones cover earlier ones. The sink is used without a check: it must exist for as long as the
    // surface draws.
    sink_->push_back(BoxRecord(TMetaRecordKind::Rectangle, box, pen, brush));
}

void TRecordingSurface::Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    sink_->push_back(BoxRecord(TMetaRecordKind::Ellipse, box, pen, brush));
}

void TRecordingSurface::Line(TPoint from, TPoint to, const TPenData& pen)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Line;
    r.P1 = from;
    r.P2 = to;
    r.Pen = pen;
    sink_->push_back(std::move(r));
}

void TRecordingSurface::ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end,
                                 const TPenData& pen, const TBrushData& brush)
{
    TMetaRecord r;
    switch (kind) {
    case TArcKind::Arc: r.Kind = TMetaRecordKind::Arc; break;
    case TArcKind::Pie: r.Kind = TMetaRecordKind::Pie; break;
    case TArcKind::Chord: r.Kind = TMetaRecordKind::Chord; break;
    }
    r.Box = box;
    r.P1 = start;
    r.P2 = end;
    r.Pen = pen;
    r.Brush = brush;
    sink_->push_back(std::move(r));
}

void TRecordingSurface::Text(TPoint origin, const QString& text, const TFontData& font,
                             const TBrushData& brush)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Text;
    r.P1 = origin;
    r.Text = text;
    r.Font = font;
    r.Brush = brush;
    sink_->push_back(std::move(r));
}

int32_t TRecordingSurface::FormattedText(const QString& text, TRect& rect, unsigned flags,
                                         const TFontData& font, const TBrushData& brush)
{
    // The same layout as the painting surfaces use, so the height returned here is
    // the height the text takes when the record is played.
    if (flags & DT_CALCRECT) return KsText::LayoutFormattedText(text, rect, flags, font);
    auto lines = std::make_shared<TTextLines>();
    // The layout works on a copy, so a recorded call leaves the caller's rect as it was; a
    // DT_CALCRECT call hands over rect itself.
    TRect layoutRect = rect;
    const int32_t height = KsText::LayoutFormattedText(text, layoutRect, flags, font, lines.get());
    sink_->push_back(TextRecord(std::move(lines), font, brush));
    return height;
}

void TRecordingSurface::TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush)
{
    // The record needs lines of its own because text belongs to the caller. They arrive laid out,
    // for instance when TMetafile::Play runs on this surface, and are not broken again.
    sink_->push_back(TextRecord(std::make_shared<const TTextLines>(text), font, brush));
}

void TRecordingSurface::StretchImage(const TRect& dest, const QImage& image)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Image;
    r.Box = dest;
    r.Image = image;  // implicitly shared
    sink_->push_back(std::move(r));
}

void TRecordingSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile)
{
    TMetaRecord r;
    r.Kind = TMetaRecordKind::Metafile;
    r.Box = dest;
    // A snapshot: clearing the source or adding to it later leaves this record as it was. The copy
    // also brings the frame size, from which playback works out the scale, while laid-out lines
    // and deeper nested pictures are shared by pointer.
    r.Nested = std::make_shared<const TMetafile>(metafile);
    sink_->push_back(std::move(r));
}

// ---- TMetafileCanvas ---------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC referenceDevice)
    : TCanvas(), metafile_(metafile), surface_(std::make_unique<TRecordingSurface>(&records_))
{
    // The base class gets a bare pointer while surface_ keeps ownership. The surface in turn
    // writes into this object's records_ through its address.
    SetSurface(surface_.get());
    Font()->SetPixelsPerInch(referenceDevice ? GetDeviceCaps(referenceDevice, LOGPIXELSY)
                                             : Screen->PixelsPerInch());
}

TMetafileCanvas::~TMetafileCanvas()
{
    // Detached first because surface_ is destroyed before the TCanvas base, which would otherwise
    // be left holding a dead pointer.
    SetSurface(nullptr);
    if (!metafile_) return;
    // Into an empty picture the records move whole: a destructor must not allocate,
    // and a render's records are not held twice.
    if (metafile_->Empty()) {
        metafile_->SetRecords(std::move(records_));
        return;
    }
    // Appended behind what the picture already holds, so the new drawing plays over the old.
    // Emptiness is tested here and not when the canvas was made: of two canvases open on one
    // picture, the one destroyed first has its records played first.
    for (TMetaRecord& record : records_) metafile_->Append(std::move(record));
}

}  // namespace KsPlatform
