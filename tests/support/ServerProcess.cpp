/*
 * Ties a child server to the life of its parent and ends it on request in two steps.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>

namespace KsTest {

void EndWithThisProcess(QProcess& Process)
{
    // The modifier runs in the child between fork and exec; the setting survives an ordinary exec.
    Process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void StopServer(std::unique_ptr<QProcess>& Process, qint64 Pid)
{
    if (!Process) return;
    if (Pid > 0 && Process->state() != QProcess::NotRunning) {
        ::kill(pid_t(Pid), SIGTERM);
        if (!Process->waitForFinished(15000)) {
            ::kill(pid_t(Pid), SIGKILL);
            Process->waitForFinished(5000);
        }
    }
    Process.reset();
}

}  // namespace KsTest
