// The GUI-thread check of the entry points.

#include "GuiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace KsPlatform {

namespace {
// Atomic because a violating thread reads the handler while another may be installing one.
std::atomic<TThreadViolationHandler> violationHandler{nullptr};
}  // namespace

bool IsGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

TThreadViolationHandler SetThreadViolationHandler(TThreadViolationHandler Handler)
{
    // A single exchange gives concurrent installers distinct predecessors.
    return violationHandler.exchange(Handler);
}

void AssertGuiThread(const char* Where)
{
    if (IsGuiThread()) return;
    // Loading once into a local keeps the tested pointer and the called one the same during a
    // swap.
    if (TThreadViolationHandler handler = violationHandler.load()) {
        handler(Where);
        return;
    }
    Q_ASSERT_X(false, Where, "called from a thread other than the GUI thread");
}

}  // namespace KsPlatform
