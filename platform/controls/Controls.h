#pragma once
// What the controls share: cursors, mouse buttons and shift states, the mouse, wheel
// and key event types, virtual key codes, and running an event handler from a Qt event.

#include "KsPlatformExport.h"
#include "base/Classes.h"

#include <QFlags>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>

namespace KsPlatform {

namespace KsControls {
Q_NAMESPACE_EXPORT(KS_PLATFORM_EXPORT)
enum TCursor : int16_t { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22, crHandPoint = -21, crHourGlass = -11 };
Q_ENUM_NS(TCursor)
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_FLAG_NS(TShiftState)
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)
// A form's border; panels take bsNone and bsSingle.
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
Q_ENUM_NS(TFormStyle)
enum TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poDesktopCenter };
Q_ENUM_NS(TPosition)
// A panel's bevels.
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)
// A bevel control's shape and style.
enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
Q_ENUM_NS(TBevelShape)
enum TBevelStyle : uint8_t { bsLowered, bsRaised };
Q_ENUM_NS(TBevelStyle)
// Inside the enumeration's namespace, where argument-dependent lookup finds them.
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)
}  // namespace KsControls

using KsControls::TCursor;
using enum KsControls::TCursor;
using KsControls::TMouseButton;
using enum KsControls::TMouseButton;
using KsControls::TShiftFlag;
using enum KsControls::TShiftFlag;
using KsControls::TShiftState;
using KsControls::TAlign;
using enum KsControls::TAlign;
using KsControls::TFormBorderStyle;
using enum KsControls::TFormBorderStyle;
using TBorderStyle = KsControls::TFormBorderStyle;
using KsControls::TFormStyle;
using enum KsControls::TFormStyle;
using KsControls::TPosition;
using enum KsControls::TPosition;
using KsControls::TBevelCut;
using enum KsControls::TBevelCut;
using KsControls::TBevelShape;
using enum KsControls::TBevelShape;
using KsControls::TBevelStyle;
using enum KsControls::TBevelStyle;

using TMouseEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
// WheelDelta: 120 per notch, positive away from the user; MousePos in the control's
// client coordinates. Setting Handled keeps the control's own reaction from running.
using TMouseWheelEvent =
    std::function<void(QObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled)>;
// Key is a virtual key code (VK_*); setting it to 0 marks the key as handled.
using TKeyEvent = std::function<void(QObject* Sender, uint16_t& Key, TShiftState Shift)>;

// Virtual key codes: letters and digits are their upper-case characters ('A', '0').
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;  // Page Up
inline constexpr uint16_t VK_NEXT = 0x22;   // Page Down
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;       // keypad +
inline constexpr uint16_t VK_SUBTRACT = 0x6D;  // keypad -
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;        // .. VK_F12 = 0x7B
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;  // the =/+ key of the main block
inline constexpr uint16_t VK_OEM_MINUS = 0xBD; // the -/_ key of the main block

// Helpers shared by the widgets.
KS_PLATFORM_EXPORT TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick = false);
KS_PLATFORM_EXPORT Qt::CursorShape ToQtCursor(TCursor cursor);
KS_PLATFORM_EXPORT TMouseButton MouseButtonOf(Qt::MouseButton button);  // left for anything unreported
KS_PLATFORM_EXPORT bool IsReportedButton(Qt::MouseButton button);       // left, right or middle
// The virtual key of a Qt key; keys of the keypad carry Qt::KeypadModifier. 0 for a
// key without a code here.
KS_PLATFORM_EXPORT uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Bounds as Qt can hold them: sizes within 0 .. QWIDGETSIZE_MAX, positions within
// +-2^30, so that no edge Qt computes overflows. A control keeps its own bounds as
// set; only what reaches Qt is limited.
KS_PLATFORM_EXPORT QRect WidgetGeometry(int64_t left, int64_t top, int64_t width, int64_t height);
KS_PLATFORM_EXPORT int WidgetExtent(int64_t size);  // a size limited as above
// Runs an event handler from a Qt event: exceptions must not cross Qt's dispatch,
// so one that escapes goes to Application->HandleException.
KS_PLATFORM_EXPORT void CallGuarded(const std::function<void()>& handler);
// Runs handler and hands what it raises to report; one of a type that is no
// std::exception is reported as an Exception, and a report that raises in turn is
// dropped: nothing leaves it, for code that has no caller to raise to (a slot).
KS_PLATFORM_EXPORT void CallReported(const std::function<void()>& handler,
                                     const std::function<void(const std::exception&)>& report) noexcept;

}  // namespace KsPlatform
