#pragma once
// Basic value types, notification events and the streamable base class.

#include "KsPlatformExport.h"
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>

namespace KsPlatform {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle whose right and bottom edges are exclusive (half-open).
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
inline TPoint Point(int32_t x, int32_t y) { return TPoint{x, y}; }

// A notification event: a callable bound to an object, given the sender only.
// An unassigned (empty) event is skipped by whoever fires it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

inline void Fire(const TNotifyEvent& event, QObject* sender)
{
    if (event) event(sender);
}

namespace KsClasses {
Q_NAMESPACE_EXPORT(KS_PLATFORM_EXPORT)

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
Q_ENUM_NS(TAlignment)

}  // namespace KsClasses

using KsClasses::TAlignment;
using enum KsClasses::TAlignment;

// What an object tells the form reader and writer about its published properties;
// implemented by the classes whose setters refuse values or whose values depend on
// each other.
class KS_PLATFORM_EXPORT TStreamedObject {
public:
    virtual ~TStreamedObject() = default;
    // Raises (any Exception) when the setter of Name would refuse Value. The reader
    // asks for every value of a text before it applies any.
    virtual void CheckProperty(const QString& Name, const QVariant& Value) const = 0;
    // The published names in the order the writer writes them (a permutation of
    // Names, given in declaration order): a value that the reader would clamp against
    // a later one is written after it.
    virtual QStringList WriteOrder(const QStringList& Names) const { return Names; }
    // The value the writer writes for property Name, whose getter gave Value.
    virtual QVariant WrittenValue(const QString& /*Name*/, const QVariant& Value) const { return Value; }
};

// Base of streamable settings objects. Published properties are Q_PROPERTYs;
// their declared defaults are class infos named "default:<Property>".
class KS_PLATFORM_EXPORT TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr) : QObject(parent) {}
    // Copies the settings of another object; the base accepts nothing.
    virtual void Assign(const TPersistent* source);
};

}  // namespace KsPlatform
