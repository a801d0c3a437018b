// Helpers of the controls placed by bounds.
#include "controls/Control.h"

#include "controls/Panel.h"

#include <QFontMetrics>

namespace KsPlatform {

TPoint ClientOriginOf(const QWidget* parent)
{
    // The cast yields null for a missing parent as well as for other widget classes, so both get
    // the origin (0, 0).
    if (const auto* panel = qobject_cast<const TPanel*>(parent)) {
        const int32_t border = panel->BorderThickness();
        return Point(border, border);
    }
    return TPoint{};
}

QFont ControlFont(const TFontData& data)
{
    QFont font(ResolveFontFamily(data.Name));
    font.setBold(data.Style.testFlag(fsBold));
    font.setItalic(data.Style.testFlag(fsItalic));
    font.setUnderline(data.Style.testFlag(fsUnderline));
    font.setStrikeOut(data.Style.testFlag(fsStrikeOut));
    // A height of 0 matches neither branch and leaves Qt's default size.
    if (data.Height < 0) {
        font.setPixelSize(-data.Height);
    } else if (data.Height > 0) {
        // The largest pixel size whose cell (ascent + descent) fits the height.
        int size = data.Height;
        // The search starts at the height itself because a face's cell is usually taller than its
        // pixel size, and stops at 1 even if that does not fit.
        for (; size > 1; --size) {
            font.setPixelSize(size);
            const QFontMetrics metrics(font);
            if (metrics.ascent() + metrics.descent() <= data.Height) break;
        }
        font.setPixelSize(size);
    }
    return font;
}

}  // namespace KsPlatform
