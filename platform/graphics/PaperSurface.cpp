/*
 * Passes drawing calls on to target_, with pens, brushes and fonts first put through OnPaper so
 * that the target receives paper colours. Coordinates, text and images go through unchanged.
 * Without a target, drawing calls do nothing.
 */
#include "graphics/private/PaperSurface.h"

namespace KsPlatform {

void TPaperSurface::Rectangle(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    if (target_) target_->Rectangle(box, OnPaper(pen), OnPaper(brush));
}

void TPaperSurface::Ellipse(const TRect& box, const TPenData& pen, const TBrushData& brush)
{
    if (target_) target_->Ellipse(box, OnPaper(pen), OnPaper(brush));
}

void TPaperSurface::Line(TPoint from, TPoint to, const TPenData& pen)
{
    if (target_) target_->Line(from, to, OnPaper(pen));
}

void TPaperSurface::ArcShape(TArcKind kind, const TRect& box, TPoint start, TPoint end, const TPenData& pen,
                             const TBrushData& brush)
{
    if (target_) target_->ArcShape(kind, box, start, end, OnPaper(pen), OnPaper(brush));
}

void TPaperSurface::Text(TPoint origin, const QString& text, const TFontData& font, const TBrushData& brush)
{
    if (target_) target_->Text(origin, text, OnPaper(font), OnPaper(brush));
}

int32_t TPaperSurface::FormattedText(const QString& text, TRect& rect, unsigned flags, const TFontData& font,
                                     const TBrushData& brush)
{
    // Without a target the height is 0 and rect stays as it came, even for a DT_CALCRECT call that
    // wants it measured.
    return target_ ? target_->FormattedText(text, rect, flags, OnPaper(font), OnPaper(brush)) : 0;
}

void TPaperSurface::TextLines(const TTextLines& text, const TFontData& font, const TBrushData& brush)
{
    if (target_) target_->TextLines(text, OnPaper(font), OnPaper(brush));
}

void TPaperSurface::StretchImage(const TRect& dest, const QImage& image)
{
    if (target_) target_->StretchImage(dest, image);
}

void TPaperSurface::PlayMetafile(const TRect& dest, const TMetafile& metafile)
{
    // No OnPaper is needed here: TMetafile::Play applies it to the records as it draws them.
    if (target_) target_->PlayMetafile(dest, metafile);
}

// False means that no bounds are known, so playback onto a surface without a target skips nothing
// as out of view.
bool TPaperSurface::VisibleBounds(TRect& area) const { return target_ && target_->VisibleBounds(area); }

}  // namespace KsPlatform
