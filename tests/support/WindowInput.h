#pragma once
// Mouse, wheel and key input through a shown top-level window, as the window system
// delivers it: Qt picks the receiver (the widget under the pointer, the one that holds
// the mouse while a button is held, the focus widget for keys), grabs the mouse,
// gives the focus on a click and hands an unused wheel on to the parents.

#include <QPoint>
#include <QWidget>

class QWindow;

class WindowInput {
public:
    // The window must be shown.
    explicit WindowInput(QWidget* topLevel);

    // Points are given in the coordinates of a widget at the moment of the call.
    QPoint InWindow(const QWidget* widget, QPoint point) const;

    // Each press comes long after the one before (no double click), unless it is the
    // second press of DoubleClick.
    void Press(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys = {});
    void Move(const QWidget* widget, QPoint point, Qt::KeyboardModifiers keys = {});
    void Release(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys = {});
    void Click(const QWidget* widget, QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers keys = {});
    void DoubleClick(const QWidget* widget, QPoint point, Qt::MouseButton button);

    // The same in window coordinates (a pointer that stays put while the content
    // scrolls under it).
    void PressAt(QPoint inWindow, Qt::MouseButton button, Qt::KeyboardModifiers keys = {});
    void MoveAt(QPoint inWindow, Qt::KeyboardModifiers keys = {});
    void ReleaseAt(QPoint inWindow, Qt::MouseButton button, Qt::KeyboardModifiers keys = {});

    // A wheel turn of delta (120 a notch, positive away from the user) over a point,
    // delivered to the widget under it.
    void Wheel(const QWidget* widget, QPoint point, int delta, Qt::KeyboardModifiers keys = {});

    // A key pressed and released in the window (it goes to the focus widget).
    void Key(int key, Qt::KeyboardModifiers keys = {});

    Qt::MouseButtons Held() const { return held_; }

private:
    void Send(QPoint inWindow, Qt::MouseButton button, int type, Qt::KeyboardModifiers keys);
    QWidget* top_;
    QWindow* window_;
    Qt::MouseButtons held_;
    bool secondPress_ = false;
};
