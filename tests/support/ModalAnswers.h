#pragma once
// Waiting in the event loop, and answering a modal dialog from inside its own loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QTest>

// Runs the event loop until the condition holds or the time is up.
template <class F>
bool WaitUntil(F&& condition, int milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(5);
    }
    return true;
}

// Answers the next modal dialog of type D from inside its event loop.
template <class D, class F>
void AnswerModal(F answer)
{
    QTimer::singleShot(0, [answer] {
        WaitUntil([] { return qobject_cast<D*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) answer(dialog);
    });
}
