// Helpers shared by the controls.
#include "controls/Controls.h"

#include <QWidget>

#include <algorithm>

#include "base/SysUtils.h"
#include "controls/Forms.h"

namespace KsPlatform {

// Only the three buttons and three modifiers with a flag of their own are carried over; others,
// such as Meta, are dropped. Shift with the left button held gives ssShift | ssLeft, 1 + 8 = 9.
TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    if (doubleClick) shift |= ssDouble;
    return shift;
}

TMouseButton MouseButtonOf(Qt::MouseButton button)
{
    // A side button comes out as mbLeft too, so a caller that must tell the two apart asks
    // IsReportedButton first.
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

bool IsReportedButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    // The ranges rely on Qt numbering its letters, digits and function keys without gaps.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16_t('A' + (qtKey - Qt::Key_A));
    // A 5 becomes 0x60 + 5 = 0x65 on the keypad and '5' in the main row.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return uint16_t((keypad ? VK_NUMPAD0 : '0') + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return uint16_t(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give VK_TAB, and the direction is left to the shift
    // state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : 0;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : 0;
    // The main block's =/+ key arrives as "=" or, with Shift, as "+".
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    default: return 0;
    }
}

// The clamp runs in 64 bits, before the narrowing, so a huge size cannot wrap: -5 gives 0 and
// 5000000000 gives QWIDGETSIZE_MAX.
int WidgetExtent(int64_t size) { return int(std::clamp<int64_t>(size, 0, QWIDGETSIZE_MAX)); }

QRect WidgetGeometry(int64_t left, int64_t top, int64_t width, int64_t height)
{
    // 2^30 plus QWIDGETSIZE_MAX, which is below 2^24, stays under the int limit of 2^31 - 1, so
    // left + width still fits.
    constexpr int64_t kReach = int64_t(1) << 30;
    return QRect(int(std::clamp(left, -kReach, kReach)), int(std::clamp(top, -kReach, kReach)), WidgetExtent(width),
                 WidgetExtent(height));
}

void CallGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Application->HandleException(error);
    }
}

void CallReported(const std::function<void()>& handler,
                  const std::function<void(const std::exception&)>& report) noexcept
{
    // The inner try turns a failure into a report; the outer one drops what report itself raises,
    // which would otherwise end the program, as the function is noexcept.
    try {
        try {
            handler();
        } catch (const std::exception& error) {
            report(error);
        } catch (...) {
            report(Exception(QStringLiteral("An exception of an unknown type was raised")));
        }
    } catch (...) {
    }
}

Qt::CursorShape ToQtCursor(TCursor cursor)
{
    // A number that is no named cursor falls to the arrow, like crDefault.
    switch (cursor) {
    case crArrow: return Qt::ArrowCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDefault:
    default: return Qt::ArrowCursor;
    }
}

}  // namespace KsPlatform
