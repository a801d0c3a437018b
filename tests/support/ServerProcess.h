#pragma once
// Servers the tests start (cupsd, Xvfb) end with the test process and are stopped
// by their own process id, never by name.

#include <QProcess>

#include <memory>

namespace KsTest {

// Makes the child get SIGTERM when this process dies, so no server outlives a
// crashed test.
void EndWithThisProcess(QProcess& Process);

// Sends SIGTERM to the server's own pid, then SIGKILL if it has not ended within
// 15 s, and forgets the process.
void StopServer(std::unique_ptr<QProcess>& Process, qint64 Pid);

}  // namespace KsTest
