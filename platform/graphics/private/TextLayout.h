#pragma once
// Internal to the platform layer: the Qt font behind a platform font, text cells, and
// the layout of formatted (DrawText) text. The painting surface and the metafile
// recorder both measure through here, so what is measured is what is drawn.
//
// - A negative Height is the character (em) height in pixels; a positive Height is the
//   cell height (ascent + descent); 0 asks for the default of 12 pixels.
// - Hinting is off and kerning is off, so advances scale linearly with the pixel size:
//   a width measured at printer resolution matches the text drawn at any zoom.
// - Tab, CR and LF cannot be shown on a single line: they are measured and drawn as
//   spaces (DrawText splits lines at CR/LF itself and expands tabs on request).
// - Everything here runs on the user-interface thread (the caches are not locked).

#include "base/Classes.h"
#include "graphics/Graphics.h"
#include "graphics/TextFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace KsPlatform {

namespace KsText {

// The Qt font that draws a platform font at its pixel height.
QFont MakeFont(const TFontData& font);

// Whole-pixel metrics of a platform font.
class TTextMetrics {
public:
    explicit TTextMetrics(const TFontData& font);

    const QFont& Font() const { return font_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int CellHeight() const { return ascent_ + descent_; }
    // Width of a single line of text (control characters as spaces), rounded.
    int Advance(const QString& text) const;
    // The exact advance of a piece without control characters (whole pixels only once
    // the pieces of a line are added up).
    qreal AdvanceF(QStringView text) const;
    int AverageCharWidth() const { return metrics_.averageCharWidth(); }
    // Underline position below the baseline and its thickness, at least one pixel.
    int UnderlinePos() const;
    int LineWidth() const;

private:
    QFont font_;
    QFontMetrics metrics_;
    QFontMetricsF metricsF_;
    int ascent_ = 0;
    int descent_ = 0;
};

// The metrics of a font, shared: on the application's thread the last few fonts asked
// for are kept (a page asks for the same few over and over, and each costs a font
// lookup and its metrics); they go with the application.
std::shared_ptr<const TTextMetrics> MetricsOf(const TFontData& font);

// Text with tab, CR and LF replaced by spaces: what a single text line shows.
QString SingleLineText(const QString& text);

// The text cell of a single line: width x (ascent + descent).
QSize MeasureText(const QString& text, const TFontData& font);

// Characters measured by the layout so far (for tests of what a layout costs).
int64_t MeasuredCharacters();

// Lays out text the way DrawText does for the flags (DT_LEFT/CENTER/RIGHT, DT_WORDBREAK,
// DT_SINGLELINE with DT_VCENTER/DT_BOTTOM, DT_EXPANDTABS, DT_NOPREFIX, DT_CALCRECT):
// lines are ascent + descent apart from the top of rect; a word wider than the rectangle
// stays whole on its own line; empty text lays out no line. Returns the height of the
// text (with DT_VCENTER/DT_BOTTOM: from rect's top to the bottom of the text). With
// DT_CALCRECT, rect's right becomes left + the widest line and its bottom top + height.
// Breaking measures each character about twice, whatever the length of the lines.
int32_t LayoutFormattedText(const QString& text, TRect& rect, unsigned flags,
                            const TFontData& font, TTextLines* layout = nullptr);

}  // namespace KsText

}  // namespace KsPlatform
