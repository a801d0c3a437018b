#pragma once
// Basic value types, notification events and the streamable base class.

#include <QObject>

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
Q_NAMESPACE

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
Q_ENUM_NS(TAlignment)

}  // namespace KsClasses

using KsClasses::TAlignment;
using enum KsClasses::TAlignment;

// Base of streamable settings objects. Published properties are Q_PROPERTYs;
// their declared defaults are class infos named "default:<Property>".
class TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr) : QObject(parent) {}
    // Copies the settings of another object; the base accepts nothing.
    virtual void Assign(const TPersistent* source);
};

}  // namespace KsPlatform
