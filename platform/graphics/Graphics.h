#pragma once
// Colours, pens, brushes and fonts of the drawing model.

#include "KsPlatformExport.h"
#include "base/Classes.h"

#include <QColor>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <type_traits>

class QBrush;
class QFont;
class QPen;

namespace KsPlatform {

// ---- TColor -------------------------------------------------------------------------
// RGB with red in the low byte, or a system-colour constant (high byte 0x80) that is
// stored as is and resolved only when drawn: from the application palette on screen,
// from the classic desktop's values on paper (see ClassicSystemColor).
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

inline constexpr bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0xFF000000u) == 0x80000000u; }
inline constexpr TColor RGB(int r, int g, int b) { return TColor(r & 0xFF) | TColor((g & 0xFF) << 8) | TColor((b & 0xFF) << 16); }

// Resolves system colours from the application palette; plain RGB passes through.
KS_PLATFORM_EXPORT TColor ColorToRGB(TColor color);
KS_PLATFORM_EXPORT QColor ToQColor(TColor color);
KS_PLATFORM_EXPORT TColor FromQColor(const QColor& color);
// The colour a Qt colour names, as a colour setter takes it: its red, green and blue, and
// clNone for a fully transparent one (Qt::transparent).
KS_PLATFORM_EXPORT TColor FromQtColor(const QColor& color);

// What a colour setter refuses to compile. TColor is an integer, so without this a Qt
// enumeration (Qt::red promotes to 7), a flag set or a QRgb (unsigned, alpha in the top
// byte) would arrive as a wrong colour. The setters take TColor, Qt::GlobalColor and
// QColor; every other enumeration, class type and unsigned int is deleted.
template <class T>
concept NotAColor = !std::same_as<T, TColor> && !std::same_as<T, Qt::GlobalColor> && !std::same_as<T, QColor> &&
                    (std::is_enum_v<T> || std::is_class_v<T> || std::same_as<T, unsigned int>);

// A system colour as the classic desktop has it: black window text on a white window,
// silver-grey button faces, a navy highlight, and so on. This is what a system colour
// is on paper, whatever the desktop's palette, so that a page prints, exports and
// shows the same everywhere. Plain RGB (and clNone) passes through.
KS_PLATFORM_EXPORT TColor ClassicSystemColor(TColor color);

// How far apart two colours stand in brightness: the ratio of their relative
// luminances, each plus 0.05 (1 for equal brightness, 21 for black and white). System
// colours are taken from the application palette. Marks that must be seen against
// their surroundings want 3 or more.
KS_PLATFORM_EXPORT double ContrastRatio(TColor a, TColor b);

// ---- Enumerations ---------------------------------------------------------------------
namespace KsGraphics {
Q_NAMESPACE_EXPORT(KS_PLATFORM_EXPORT)

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

// Pen modes in use: copy the pen colour, invert the destination, xor with the pen.
enum TPenMode : uint8_t { pmCopy, pmNot, pmXor };
Q_ENUM_NS(TPenMode)

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

// Inside the enumeration's namespace, where argument-dependent lookup finds them.
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)
}  // namespace KsGraphics

using KsGraphics::TPenStyle;
using enum KsGraphics::TPenStyle;
using KsGraphics::TPenMode;
using enum KsGraphics::TPenMode;
using KsGraphics::TBrushStyle;
using enum KsGraphics::TBrushStyle;
using KsGraphics::TFontStyle;
using enum KsGraphics::TFontStyle;
using KsGraphics::TFontStyles;
using KsGraphics::TFontPitch;
using enum KsGraphics::TFontPitch;

using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;

// ---- Plain drawing state, as the surfaces and the metafile records carry it ------------
struct TPenData {
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPenData&, const TPenData&) = default;
};

struct TBrushData {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrushData&, const TBrushData&) = default;
};

struct TFontData {
    QString Name = QStringLiteral("MS Sans Serif");
    int32_t Height = -11;  // pixels; negative: character (em) height, positive: cell height
    int32_t Size = 8;      // points
    int32_t PixelsPerInch = 96;
    TColor Color = clWindowText;
    TFontStyles Style;
    TFontCharset Charset = DEFAULT_CHARSET;
    TFontPitch Pitch = fpDefault;
    friend bool operator==(const TFontData&, const TFontData&) = default;
};

// The same state with its system colours resolved as on paper (ClassicSystemColor).
inline TPenData OnPaper(TPenData pen)
{
    pen.Color = ClassicSystemColor(pen.Color);
    return pen;
}
inline TBrushData OnPaper(TBrushData brush)
{
    brush.Color = ClassicSystemColor(brush.Color);
    return brush;
}
inline TFontData OnPaper(TFontData font)
{
    font.Color = ClassicSystemColor(font.Color);
    return font;
}

// ---- TPen, TBrush, TFont -----------------------------------------------------------------
// Value-like settings objects: Assign copies, OnChange fires on every real change.
class KS_PLATFORM_EXPORT TGraphicsObject : public TPersistent {
    Q_OBJECT
public:
    using TPersistent::TPersistent;
    TNotifyEvent OnChange;

protected:
    void Changed() { Fire(OnChange, this); }
};

class KS_PLATFORM_EXPORT TPen : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(KsGraphics::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(KsGraphics::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("default:Color", "0")
    Q_CLASSINFO("default:Mode", "pmCopy")
    Q_CLASSINFO("default:Style", "psSolid")
    Q_CLASSINFO("default:Width", "1")
public:
    explicit TPen(QObject* parent = nullptr);
    explicit TPen(const QPen& pen, QObject* parent = nullptr);
    TColor Color() const { return data_.Color; }
    void SetColor(TColor value);
    void SetColor(Qt::GlobalColor value);
    void SetColor(const QColor& value);
    template <class T>
        requires NotAColor<T>
    void SetColor(T) = delete;
    int32_t Width() const { return data_.Width; }
    void SetWidth(int32_t value);
    TPenStyle Style() const { return data_.Style; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return data_.Mode; }
    void SetMode(TPenMode value);

    const TPenData& Data() const { return data_; }
    void SetData(const TPenData& data);  // one OnChange when anything differs
    void Assign(const TPersistent* source) override;
    // Colour, width and style of a QPen (Qt's NoPen is psClear, a custom dash psSolid,
    // a cosmetic width 0 is 1); the mode is left as it is. One OnChange.
    void Assign(const QPen& pen);

private:
    TPenData data_;
};

class KS_PLATFORM_EXPORT TBrush : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(KsGraphics::TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Color", "16777215")
    Q_CLASSINFO("default:Style", "bsSolid")
public:
    explicit TBrush(QObject* parent = nullptr);
    explicit TBrush(const QBrush& brush, QObject* parent = nullptr);
    TColor Color() const { return data_.Color; }
    // Setting a colour on a clear brush makes it solid.
    void SetColor(TColor value);
    void SetColor(Qt::GlobalColor value);
    void SetColor(const QColor& value);
    template <class T>
        requires NotAColor<T>
    void SetColor(T) = delete;
    TBrushStyle Style() const { return data_.Style; }
    void SetStyle(TBrushStyle value);

    const TBrushData& Data() const { return data_; }
    void SetData(const TBrushData& data);
    void Assign(const TPersistent* source) override;
    // Colour and style of a QBrush: Qt's NoBrush is bsClear, its hatches the hatches of
    // the same lines, any other pattern, gradient or texture a solid brush of its colour.
    void Assign(const QBrush& brush);

private:
    TBrushData data_;
};

// Size (points) and Height (pixels) follow each other through PixelsPerInch:
// Height = -Size * PixelsPerInch / 72, rounded half away from zero. Changing
// PixelsPerInch alone changes neither.
class KS_PLATFORM_EXPORT TFont : public TGraphicsObject, public TStreamedObject {
    Q_OBJECT
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight STORED false)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(KsGraphics::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(KsGraphics::TFontStyles Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Charset", "1")
    Q_CLASSINFO("default:Pitch", "fpDefault")
public:
    explicit TFont(QObject* parent = nullptr);  // PixelsPerInch from Screen
    explicit TFont(const QFont& font, QObject* parent = nullptr);
    QString Name() const { return data_.Name; }
    void SetName(const QString& value);
    int32_t Size() const { return data_.Size; }
    void SetSize(int32_t value);
    int32_t Height() const { return data_.Height; }
    void SetHeight(int32_t value);
    int32_t PixelsPerInch() const { return data_.PixelsPerInch; }
    void SetPixelsPerInch(int32_t value);
    TColor Color() const { return data_.Color; }
    void SetColor(TColor value);
    void SetColor(Qt::GlobalColor value);
    void SetColor(const QColor& value);
    template <class T>
        requires NotAColor<T>
    void SetColor(T) = delete;
    TFontStyles Style() const { return data_.Style; }
    void SetStyle(TFontStyles value);
    TFontCharset Charset() const { return data_.Charset; }
    void SetCharset(TFontCharset value);
    TFontPitch Pitch() const { return data_.Pitch; }
    void SetPitch(TFontPitch value);

    const TFontData& Data() const { return data_; }
    void SetData(const TFontData& data);
    // Copies face, height, style, charset, pitch and colour; when the two fonts'
    // PixelsPerInch differ the size in points is carried over instead of the height.
    void Assign(const TPersistent* source) override;
    // Family, size and style of a QFont: its point size (rounded half to even), or its
    // pixel size as Height where it was given in pixels; bold (DemiBold and heavier),
    // italic, underline and strike-out; fpFixed where the font asks for a fixed pitch,
    // fpDefault otherwise. The colour and the charset stay (a QFont has none). One OnChange.
    void Assign(const QFont& font);
    // A size or height whose counterpart does not fit 32 bits at this resolution.
    void CheckProperty(const QString& name, const QVariant& value) const override;

private:
    TFontData data_;
};

// The installed face for a font name: the face itself where it is installed, and for
// the common desktop names ("Times New Roman", "Arial", "MS Sans Serif", ...) that are
// not, the metric-compatible Liberation face that stands in for them. Other names are
// returned as they are.
KS_PLATFORM_EXPORT QString ResolveFontFamily(const QString& name);
// The same against a given list of installed families.
KS_PLATFORM_EXPORT QString ResolveFontFamily(const QString& name, const QStringList& installed);

}  // namespace KsPlatform
