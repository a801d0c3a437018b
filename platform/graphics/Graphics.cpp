/*
 * Resolves colour values to RGB, keeps pen, brush and font state with change notification, and
 * maps font names to families. Property setters copy the current data struct, edit the copy and
 * hand it to SetData, which stores it and fires OnChange once, and only if something differs.
 * System colours stay symbolic in that state; ColorToRGB looks them up in the application palette
 * and ClassicSystemColor in a parallel fixed table. Font names are likewise stored as given and
 * mapped only by ResolveFontFamily.
 */
#include "graphics/Graphics.h"

#include "base/SysUtils.h"
#include "graphics/Screen.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace KsPlatform {

// ---- Colours --------------------------------------------------------------------------
namespace {

// The group matters as much as the role: entries 13 and 28 share Highlight and differ only in
// being Active or Inactive.
struct TSystemColorRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// System colour index -> palette entry.
const std::array<TSystemColorRole, 31> kSystemColors = {{
    {QPalette::Active, QPalette::Button},           // 0 clScrollBar
    {QPalette::Active, QPalette::Dark},             // 1 clBackground
    {QPalette::Active, QPalette::Highlight},        // 2 clActiveCaption
    {QPalette::Inactive, QPalette::Mid},            // 3 clInactiveCaption
    {QPalette::Active, QPalette::Window},           // 4 clMenu
    {QPalette::Active, QPalette::Base},             // 5 clWindow
    {QPalette::Active, QPalette::Shadow},           // 6 clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // 7 clMenuText
    {QPalette::Active, QPalette::WindowText},       // 8 clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // 9 clCaptionText
    {QPalette::Active, QPalette::Button},           // 10 clActiveBorder
    {QPalette::Inactive, QPalette::Button},         // 11 clInactiveBorder
    {QPalette::Active, QPalette::Mid},              // 12 clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},        // 13 clHighlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 clHighlightText
    {QPalette::Active, QPalette::Button},           // 15 clBtnFace
    {QPalette::Active, QPalette::Dark},             // 16 clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // 17 clGrayText
    {QPalette::Active, QPalette::ButtonText},       // 18 clBtnText
    {QPalette::Inactive, QPalette::WindowText},     // 19 clInactiveCaptionText
    {QPalette::Active, QPalette::Light},            // 20 clBtnHighlight
    {QPalette::Active, QPalette::Shadow},           // 21 cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},         // 22 cl3DLight
    {QPalette::Active, QPalette::ToolTipText},      // 23 clInfoText
    {QPalette::Active, QPalette::ToolTipBase},      // 24 clInfoBk
    {QPalette::Active, QPalette::Button},           // 25 (unused index)
    {QPalette::Active, QPalette::Link},             // 26 clHotLight
    {QPalette::Active, QPalette::Highlight},        // 27 clGradientActiveCaption
    {QPalette::Inactive, QPalette::Highlight},      // 28 clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},        // 29 clMenuHighlight
    {QPalette::Active, QPalette::Window},           // 30 clMenuBar
}};

// The classic desktop's values of the same indices, as RGB triples: black text on white
// windows, silver-grey buttons and bars, navy captions and highlight.
constexpr std::array<TColor, 31> kClassicColors = {{
    RGB(192, 192, 192),  // 0 clScrollBar
    RGB(0, 128, 128),    // 1 clBackground
    RGB(0, 0, 128),      // 2 clActiveCaption
    RGB(128, 128, 128),  // 3 clInactiveCaption
    RGB(192, 192, 192),  // 4 clMenu
    RGB(255, 255, 255),  // 5 clWindow
    RGB(0, 0, 0),        // 6 clWindowFrame
    RGB(0, 0, 0),        // 7 clMenuText
    RGB(0, 0, 0),        // 8 clWindowText
    RGB(255, 255, 255),  // 9 clCaptionText
    RGB(192, 192, 192),  // 10 clActiveBorder
    RGB(192, 192, 192),  // 11 clInactiveBorder
    RGB(128, 128, 128),  // 12 clAppWorkSpace
    RGB(0, 0, 128),      // 13 clHighlight
    RGB(255, 255, 255),  // 14 clHighlightText
    RGB(192, 192, 192),  // 15 clBtnFace
    RGB(128, 128, 128),  // 16 clBtnShadow
    RGB(128, 128, 128),  // 17 clGrayText
    RGB(0, 0, 0),        // 18 clBtnText
    RGB(192, 192, 192),  // 19 clInactiveCaptionText
    RGB(255, 255, 255),  // 20 clBtnHighlight
    RGB(0, 0, 0),        // 21 cl3DDkShadow
    RGB(192, 192, 192),  // 22 cl3DLight
    RGB(0, 0, 0),        // 23 clInfoText
    RGB(255, 255, 225),  // 24 clInfoBk
    RGB(192, 192, 192),  // 25 (unused index)
    RGB(0, 0, 128),      // 26 clHotLight
    RGB(16, 132, 208),   // 27 clGradientActiveCaption
    RGB(181, 181, 181),  // 28 clGradientInactiveCaption
    RGB(0, 0, 128),      // 29 clMenuHighlight
    RGB(192, 192, 192),  // 30 clMenuBar
}};
// ColorToRGB checks an index against kSystemColors and may then read kClassicColors with it, so
// the lengths must agree. The order must agree too, which no check here covers.
static_assert(kClassicColors.size() == kSystemColors.size());

}  // namespace

// Reads the palette on each call, so a palette change shows without touching stored colours.
// clWindow (0x80000005) becomes index 5, the Active Base colour. clNone and clDefault have high
// bytes 0x1F and 0x20, not 0x80, and come back unchanged.
TColor ColorToRGB(TColor color)
{
    if (!IsSystemColor(color)) return color;
    // Only the low byte is the index; IsSystemColor has tested the top byte, and the two between
    // are ignored.
    const unsigned index = static_cast<uint32_t>(color) & 0xFFu;
    if (index >= kSystemColors.size()) return clBlack;
    // Without an application there is no palette: the classic desktop stands in.
    if (!QGuiApplication::instance()) return kClassicColors[index];
    const TSystemColorRole& entry = kSystemColors[index];
    return FromQColor(QGuiApplication::palette().color(entry.Group, entry.Role));
}

// Needs no application and never looks at the palette. clBtnFace, index 15, gives 0xC0C0C0;
// indices from 31 up give black, as in ColorToRGB.
TColor ClassicSystemColor(TColor color)
{
    if (!IsSystemColor(color)) return color;
    const unsigned index = static_cast<uint32_t>(color) & 0xFFu;
    return index < kClassicColors.size() ? kClassicColors[index] : clBlack;
}

// The order of the arguments does not matter, since the larger luminance is always divided by the
// smaller. Red on white is 0.2126 against 1, so 1.05 / 0.2626, about 4. The added 0.05 also keeps
// black from dividing by zero.
double ContrastRatio(TColor a, TColor b)
{
    const auto luminance = [](TColor c) {
        const TColor rgb = ColorToRGB(c);
        // Undoes the sRGB transfer curve, because the weights below apply to linear light. Values
        // up to 10 take the straight segment (10 / 255 = 0.0392); 128 takes the power branch and
        // gives about 0.216, not 0.5.
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(rgb & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear((rgb >> 16) & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ToQColor(TColor color)
{
    // Must come before ColorToRGB, which passes clNone through; its low three bytes are 0xFF and
    // would make an opaque white.
    if (color == clNone) return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Alpha is dropped, so a half-transparent red becomes plain clRed. The conversion to RGB comes
// first because a QColor may be held in another model such as HSV.
TColor FromQColor(const QColor& color)
{
    const QColor c = color.toRgb();
    return RGB(c.red(), c.green(), c.blue());
}

// Qt::transparent is black with alpha 0, so FromQColor alone would return clBlack for it. Any
// alpha above 0 counts as opaque.
TColor FromQtColor(const QColor& color)
{
    if (color.isValid() && color.alpha() == 0) return clNone;
    return FromQColor(color);
}

// ---- TPen ---------------------------------------------------------------------------------
TPen::TPen(QObject* parent) : TGraphicsObject(parent) {}

// Assign starts from the default data, so the mode is pmCopy. OnChange is still empty here, so no
// handler hears the change.
TPen::TPen(const QPen& pen, QObject* parent) : TGraphicsObject(parent) { Assign(pen); }

void TPen::SetColor(Qt::GlobalColor value) { SetColor(FromQtColor(QColor(value))); }

void TPen::SetColor(const QColor& value) { SetColor(FromQtColor(value)); }

void TPen::Assign(const QPen& pen)
{
    TPenData d = data_;
    d.Color = FromQtColor(pen.color());
    // QPen::width() is a whole number, so a fractional width that rounds to 0, such as 0.3, also
    // becomes 1.
    d.Width = std::max(1, pen.width());
    switch (pen.style()) {
    case Qt::NoPen: d.Style = psClear; break;
    case Qt::DashLine: d.Style = psDash; break;
    case Qt::DotLine: d.Style = psDot; break;
    case Qt::DashDotLine: d.Style = psDashDot; break;
    case Qt::DashDotDotLine: d.Style = psDashDotDot; break;
    // Takes Qt's solid line as well as custom dashes; psInsideFrame never results from a QPen.
    default: d.Style = psSolid; break;
    }
    SetData(d);
}

void TPen::SetColor(TColor value)
{
    TPenData d = data_;
    d.Color = value;
    SetData(d);
}

void TPen::SetWidth(int32_t value)
{
    TPenData d = data_;
    d.Width = value;
    SetData(d);
}

void TPen::SetStyle(TPenStyle value)
{
    TPenData d = data_;
    d.Style = value;
    SetData(d);
}

void TPen::SetMode(TPenMode value)
{
    TPenData d = data_;
    d.Mode = value;
    SetData(d);
}

// The comparison also stops a handler that sets the same value again from recursing. The data is
// stored before Changed, so handlers read the new state.
void TPen::SetData(const TPenData& data)
{
    if (data == data_) return;
    data_ = data;
    Changed();
}

void TPen::Assign(const TPersistent* source)
{
    // The cast gives null for a null source or another class, and the base class then decides.
    // Unlike the QPen overload, this copies the mode too.
    if (auto pen = qobject_cast<const TPen*>(source)) {
        SetData(pen->Data());
        return;
    }
    TGraphicsObject::Assign(source);
}

// ---- TBrush -------------------------------------------------------------------------------
TBrush::TBrush(QObject* parent) : TGraphicsObject(parent) {}

TBrush::TBrush(const QBrush& brush, QObject* parent) : TGraphicsObject(parent) { Assign(brush); }

void TBrush::SetColor(Qt::GlobalColor value) { SetColor(FromQtColor(QColor(value))); }

void TBrush::SetColor(const QColor& value) { SetColor(FromQtColor(value)); }

// Colour and style go through SetData together, bypassing the clear-to-solid rule of SetColor, so
// a NoBrush stays bsClear and still records its colour.
void TBrush::Assign(const QBrush& brush)
{
    TBrushData d = data_;
    d.Color = FromQtColor(brush.color());
    switch (brush.style()) {
    case Qt::NoBrush: d.Style = bsClear; break;
    case Qt::HorPattern: d.Style = bsHorizontal; break;
    case Qt::VerPattern: d.Style = bsVertical; break;
    case Qt::FDiagPattern: d.Style = bsFDiagonal; break;
    case Qt::BDiagPattern: d.Style = bsBDiagonal; break;
    case Qt::CrossPattern: d.Style = bsCross; break;
    case Qt::DiagCrossPattern: d.Style = bsDiagCross; break;
    default: d.Style = bsSolid; break;
    }
    SetData(d);
}

void TBrush::SetColor(TColor value)
{
    TBrushData d = data_;
    d.Color = value;
    // This makes even the brush's present colour a real change when it is clear. To end with a
    // clear brush of a given colour, set the colour first and the style after it.
    if (d.Style == bsClear) d.Style = bsSolid;
    SetData(d);
}

void TBrush::SetStyle(TBrushStyle value)
{
    TBrushData d = data_;
    d.Style = value;
    SetData(d);
}

void TBrush::SetData(const TBrushData& data)
{
    if (data == data_) return;
    data_ = data;
    Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    if (auto brush = qobject_cast<const TBrush*>(source)) {
        SetData(brush->Data());
        return;
    }
    TGraphicsObject::Assign(source);
}

// ---- TFont --------------------------------------------------------------------------------
namespace {

// Negated in 64 bits: the negative of the smallest 32-bit value does not fit.
int32_t HeightForSize(int32_t size, int32_t ppi) { return CheckedInt32(-int64_t(MulDiv(size, ppi, 72))); }
// Rounding makes the two conversions inexact inverses. At 96 per inch, height -14 is 10.5 points
// and gives size 11, but size 11 gives height -15. A positive height gives a negative size: 16
// becomes -12.
int32_t SizeForHeight(int32_t height, int32_t ppi) { return CheckedInt32(-int64_t(MulDiv(height, 72, ppi))); }

}  // namespace

// Writes data_ directly, without SetData, as nobody can be listening yet. Height is recomputed
// because the struct's default of -11 fits 96 per inch only; at 120, size 8 needs -13.
TFont::TFont(QObject* parent) : TGraphicsObject(parent)
{
    data_.PixelsPerInch = Screen ? Screen->PixelsPerInch() : 96;
    // SizeForHeight divides by this value, so zero must not get in here.
    if (data_.PixelsPerInch <= 0) data_.PixelsPerInch = 96;
    data_.Size = 8;
    data_.Height = HeightForSize(data_.Size, data_.PixelsPerInch);
}

void TFont::SetName(const QString& value)
{
    TFontData d = data_;
    d.Name = value;
    SetData(d);
}

// The height is worked out on the copy, so if the conversion throws, the font keeps its old state.
void TFont::SetSize(int32_t value)
{
    TFontData d = data_;
    d.Size = value;
    d.Height = HeightForSize(value, d.PixelsPerInch);
    SetData(d);
}

// Runs the conversions only for the range check inside CheckedInt32; the results are discarded and
// the font is not changed.
void TFont::CheckProperty(const QString& name, const QVariant& value) const
{
    if (name == QLatin1String("Size")) HeightForSize(value.toInt(), data_.PixelsPerInch);
    if (name == QLatin1String("Height")) SizeForHeight(value.toInt(), data_.PixelsPerInch);
}

// Keeps the height exactly as given and stores the nearest whole point size beside it.
void TFont::SetHeight(int32_t value)
{
    TFontData d = data_;
    d.Height = value;
    d.Size = SizeForHeight(value, d.PixelsPerInch);
    SetData(d);
}

// A font of size 8 and height -11 at 96 keeps both when set to 120. Calling SetSize(8) afterwards
// recomputes the height as -13.
void TFont::SetPixelsPerInch(int32_t value)
{
    TFontData d = data_;
    d.PixelsPerInch = value;
    SetData(d);
}

void TFont::SetColor(TColor value)
{
    TFontData d = data_;
    d.Color = value;
    SetData(d);
}

void TFont::SetStyle(TFontStyles value)
{
    TFontData d = data_;
    d.Style = value;
    SetData(d);
}

void TFont::SetCharset(TFontCharset value)
{
    TFontData d = data_;
    d.Charset = value;
    SetData(d);
}

void TFont::SetPitch(TFontPitch value)
{
    TFontData d = data_;
    d.Pitch = value;
    SetData(d);
}

void TFont::SetData(const TFontData& data)
{
    if (data == data_) return;
    data_ = data;
    Changed();
}

// Delegates first so that PixelsPerInch is in place before Assign converts between points and
// pixels.
TFont::TFont(const QFont& font, QObject* parent) : TFont(parent) { Assign(font); }

void TFont::SetColor(Qt::GlobalColor value) { SetColor(FromQtColor(QColor(value))); }

void TFont::SetColor(const QColor& value) { SetColor(FromQtColor(value)); }

void TFont::Assign(const QFont& font)
{
    TFontData d = data_;
    d.Name = font.family();
    // Qt reports -1 for whichever of the two sizes was not specified. If neither is positive, the
    // present size and height stay.
    if (font.pointSizeF() > 0) {
        d.Size = RoundToInt32(static_cast<Extended>(font.pointSizeF()));
        d.Height = HeightForSize(d.Size, d.PixelsPerInch);
    } else if (font.pixelSize() > 0) {
        // Negative because a pixel size measures the em, not the cell. 16 pixels at 96 per inch
        // give height -16 and size 12.
        d.Height = -font.pixelSize();
        d.Size = SizeForHeight(d.Height, d.PixelsPerInch);
    }
    // Starts empty rather than from d.Style, so styles the QFont lacks are cleared.
    TFontStyles style;
    if (font.weight() >= QFont::DemiBold) style |= fsBold;
    if (font.italic()) style |= fsItalic;
    if (font.underline()) style |= fsUnderline;
    if (font.strikeOut()) style |= fsStrikeOut;
    d.Style = style;
    d.Pitch = font.fixedPitch() ? fpFixed : fpDefault;
    SetData(d);
}

void TFont::Assign(const TPersistent* source)
{
    auto font = qobject_cast<const TFont*>(source);
    if (!font) {
        TGraphicsObject::Assign(source);
        return;
    }
    const TFontData& s = font->Data();
    TFontData d = data_;
    d.Name = s.Name;
    d.Style = s.Style;
    d.Charset = s.Charset;
    d.Pitch = s.Pitch;
    d.Color = s.Color;
    // This font keeps its own resolution. Size 8 copied from 96 to 120 per inch gets height -13,
    // not -11. At equal resolutions both numbers are copied, since recomputing would turn a height
    // of -14 into -15.
    if (s.PixelsPerInch != d.PixelsPerInch) {
        d.Size = s.Size;
        d.Height = HeightForSize(s.Size, d.PixelsPerInch);
    } else {
        d.Height = s.Height;
        d.Size = s.Size;
    }
    SetData(d);
}

// ---- Font families ------------------------------------------------------------------------
namespace {

struct TFamilyAlias {
    const char* Name;
    const char* Face;
};

// Several names may share a face, but each name should appear once, as AliasOf returns the first
// match.
constexpr TFamilyAlias kFamilyAliases[] = {
    {"Times New Roman", "Liberation Serif"}, {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},            {"Helvetica", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},           {"Verdana", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},      {"Courier", "Liberation Mono"},
};

// The families installed when first asked; fonts are not expected to come and go
// while the program runs.
const QStringList& InstalledFamilies()
{
    // QFontDatabase needs a QGuiApplication, so callers must check for one before the first call
    // fills this list.
    static const QStringList families = QFontDatabase::families();
    return families;
}

// Ignores case and surrounding spaces, so " arial " finds "Arial". The result points into the
// static table and stays valid.
const TFamilyAlias* AliasOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (const TFamilyAlias& alias : kFamilyAliases)
        if (trimmed.compare(QLatin1String(alias.Name), Qt::CaseInsensitive) == 0) return &alias;
    return nullptr;
}

// The result points into the given list, with that list's spelling, and is valid only while the
// list lives unchanged.
const QString* InstalledFamily(const QString& name, const QStringList& installed)
{
    for (const QString& family : installed)
        if (family.compare(name, Qt::CaseInsensitive) == 0) return &family;
    return nullptr;
}

// Qt is told the stand-ins too, for fonts that reach it by name (QFont in dialogs).
void RegisterSubstitutions()
{
    // The static initialiser runs the loop once per process, however often fonts are resolved.
    // Names that are installed get no substitution.
    static const bool done = [] {
        for (const TFamilyAlias& alias : kFamilyAliases)
            if (!InstalledFamily(QLatin1String(alias.Name), InstalledFamilies()))
                QFont::insertSubstitution(QString::fromLatin1(alias.Name), QString::fromLatin1(alias.Face));
        return true;
    }();
    (void)done;
}

}  // namespace

QString ResolveFontFamily(const QString& name, const QStringList& installed)
{
    const TFamilyAlias* alias = AliasOf(name);
    if (!alias) return name;
    // Looks up the table's name rather than the caller's, which may carry spaces. With "Arial"
    // installed, " arial " returns "Arial"; without it, "Liberation Sans".
    if (const QString* real = InstalledFamily(QString::fromLatin1(alias->Name), installed)) return *real;
    return QString::fromLatin1(alias->Face);
}

QString ResolveFontFamily(const QString& name)
{
    // Without an application the font database cannot be asked, so an empty list is used and every
    // aliased name gets its Liberation face. Returning here also keeps RegisterSubstitutions from
    // using up its single run too early.
    if (!QGuiApplication::instance()) return ResolveFontFamily(name, QStringList());
    RegisterSubstitutions();
    return ResolveFontFamily(name, InstalledFamilies());
}

}  // namespace KsPlatform
