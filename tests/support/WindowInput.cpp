/*
 * Feeds synthetic mouse, wheel and key input to one top-level window. The mouse calls turn a
 * widget point into window coordinates and end in Send, which advances the shared clock, updates
 * the held buttons and passes the event to Qt; wheel and key input take their own ways. Each input
 * is followed by a run of the event loop, so its posted events are handled before the next one.
 */
#include "WindowInput.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

namespace {

// One clock for every window, so that presses of different tests are never taken
// for a double click.
ulong timestamp = 1000000;

}  // namespace

// top_ is declared before window_, so it is already set when window_ is taken from it.
// windowHandle() is null until the window has its native counterpart.
WindowInput::WindowInput(QWidget* topLevel) : top_(topLevel->window()), window_(top_->windowHandle()) {}

QPoint WindowInput::InWindow(const QWidget* widget, QPoint point) const { return widget->mapTo(top_, point); }

void WindowInput::Send(QPoint inWindow, Qt::MouseButton button, int type, Qt::KeyboardModifiers keys)
{
    const auto eventType = QEvent::Type(type);
    if (eventType == QEvent::MouseButtonPress) {
        // Qt tells a double click by the time between presses: 50 ms falls inside its usual
        // interval, 5000 ms outside. In DoubleClick the presses are 70 ms apart, 20 for the
        // release between them and 50 here.
        timestamp += secondPress_ ? 50 : 5000;
        held_ |= button;
    } else {
        timestamp += 20;
    }
    // A press is in the held set of its own event, while a release is already out of it, as Qt
    // expects of mouse events.
    if (eventType == QEvent::MouseButtonRelease) held_ &= ~Qt::MouseButtons(button);
    qt_handleMouseEvent(window_, inWindow, window_->mapToGlobal(inWindow), held_,
                        eventType == QEvent::MouseMove ? Qt::NoButton : button, eventType, keys, int(timestamp));
    QApplication::processEvents();
}

void WindowInput::PressAt(QPoint inWindow, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    Send(inWindow, button, QEvent::MouseButtonPress, keys);
}

void WindowInput::MoveAt(QPoint inWindow, Qt::KeyboardModifiers keys)
{
    Send(inWindow, Qt::NoButton, QEvent::MouseMove, keys);
}

void WindowInput::ReleaseAt(QPoint inWindow, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    Send(inWindow, button, QEvent::MouseButtonRelease, keys);
}

void WindowInput::Press(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    PressAt(InWindow(widget, point), button, keys);
}

void WindowInput::Move(const QWidget* widget, QPoint point, Qt::KeyboardModifiers keys)
{
    MoveAt(InWindow(widget, point), keys);
}

void WindowInput::Release(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    ReleaseAt(InWindow(widget, point), button, keys);
}

void WindowInput::Click(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    const QPoint at = InWindow(widget, point);
    PressAt(at, button, keys);
    ReleaseAt(at, button, keys);
}

void WindowInput::DoubleClick(const QWidget* widget, QPoint point, Qt::MouseButton button)
{
    const QPoint at = InWindow(widget, point);
    PressAt(at, button);
    ReleaseAt(at, button);
    secondPress_ = true;
    PressAt(at, button);
    secondPress_ = false;
    ReleaseAt(at, button);
}

void WindowInput::Wheel(const QWidget* widget, QPoint point, int delta, Qt::KeyboardModifiers keys)
{
    const QPoint at = InWindow(widget, point);
    // childAt gives null where no child lies under the point, and then the window itself takes the
    // wheel.
    QWidget* target = top_->childAt(at);
    if (!target) target = top_;
    const QPointF global = window_->mapToGlobal(QPointF(at));
    QWheelEvent event(target->mapFrom(top_, QPointF(at)), global, QPoint(), QPoint(0, delta), held_, keys,
                      Qt::NoScrollPhase, false);
    // Marked as coming from the window system, so that Qt hands a wheel the target
    // does not take on to its parents, as it does for a real wheel.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
    QApplication::processEvents();
}

void WindowInput::Key(int key, Qt::KeyboardModifiers keys)
{
    QTest::keyClick(window_, Qt::Key(key), keys);
    QApplication::processEvents();
}
