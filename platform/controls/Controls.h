#pragma once
// What the controls share: cursors, mouse buttons and shift states, the mouse event
// types, and running an event handler from a Qt event.

#include "base/Classes.h"

#include <QFlags>
#include <QObject>

#include <cstdint>
#include <functional>

namespace KsPlatform {

namespace KsControls {
Q_NAMESPACE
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

// Helpers shared by the widgets.
TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick = false);
Qt::CursorShape ToQtCursor(TCursor cursor);
TMouseButton MouseButtonOf(Qt::MouseButton button);  // left for anything unreported
bool IsReportedButton(Qt::MouseButton button);       // left, right or middle
// Runs an event handler from a Qt event: exceptions must not cross Qt's dispatch,
// so one that escapes goes to Application->HandleException.
void CallGuarded(const std::function<void()>& handler);

}  // namespace KsPlatform
