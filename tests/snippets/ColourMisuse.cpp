// Colour setters as a host calls them. Compiled once with KS_CASE_valid, which must
// compile (and is also built with the project), and once for each other case, which
// must not: each passes a Qt value that would otherwise become a wrong colour.
#include "KsMargins.h"
#include "KsPreview.h"

#include <QColor>

using namespace KsPlatform;

void UseColours(TPen& pen, TBrush& brush, TFont& font, TKsMargin& margin, TKsPreview& preview)
{
#if defined(KS_CASE_valid) || !defined(KS_CASE)
    pen.SetColor(Qt::red);
    pen.SetColor(QColor(10, 20, 30));
    pen.SetColor("navy");
    pen.SetColor(clRed);
    brush.SetColor(0x00FF00);
    brush.SetColor(RGB(1, 2, 3));
    brush.SetColor(SystemColor(5));
    font.SetColor(clWindowText);
    font.SetColor(static_cast<uint8_t>(7));
    margin.SetMarginColor(Qt::darkGray);
    margin.SetMarginColor(QColor::fromHsv(120, 255, 255));
    margin.SetMarginColor(clSilver);
    preview.SetShadowColor(Qt::gray);
    preview.SetShadowColor(QColor(Qt::black));
    preview.SetShadowColor(clGray);
#elif defined(KS_CASE_pen_alignment)
    pen.SetColor(Qt::AlignLeft);
#elif defined(KS_CASE_brush_alignment_flags)
    brush.SetColor(Qt::AlignLeft | Qt::AlignTop);
#elif defined(KS_CASE_font_rgb)
    font.SetColor(qRgb(255, 0, 0));
#elif defined(KS_CASE_brush_rgba64)
    brush.SetColor(QRgba64::fromRgba(255, 0, 0, 255));
#elif defined(KS_CASE_margin_pen_style)
    margin.SetMarginColor(Qt::DashLine);
#elif defined(KS_CASE_shadow_brush_style)
    preview.SetShadowColor(Qt::SolidPattern);
#elif defined(KS_CASE_pen_own_enumeration)
    pen.SetColor(psDot);
#endif
}
