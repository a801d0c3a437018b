/*
 * Forks, runs a callback in the child and carries its text back to the parent through a pipe. The
 * parent reads until end of file and only then collects the exit status, so text and status end up
 * in one ChildOutcome. LimitFileSize acts on the process that calls it, so it belongs inside the
 * callback.
 */
#include "ChildProcess.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so done moves on by what was accepted: 10 bytes
        // with 4 taken leaves 6 for the next round.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return;
        done += n;
    }
}

}  // namespace

ChildOutcome RunInChildProcess(const std::function<QString()>& body)
{
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0) {
        outcome.Output = QStringLiteral("no pipe");
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        outcome.Output = QStringLiteral("no child process");
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        QString text;
        try {
            text = body();
        } catch (const std::exception& e) {
            code = 1;
            text = QString::fromUtf8(e.what());
        } catch (...) {
            code = 1;
            text = QStringLiteral("unknown exception");
        }
        WriteAll(fds[1], text.toUtf8());
        ::close(fds[1]);
        // No exit handlers, no destructors of the parent's objects: they belong to it.
        ::_exit(code);
    }
    ::close(fds[1]);
    QByteArray received;
    char buffer[4096];
    // The pipe is drained before waitpid: a child with more text than the pipe holds would block
    // in write while the parent waited for it to end.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.Exited = WIFEXITED(status);
    outcome.ExitCode = outcome.Exited ? WEXITSTATUS(status) : -1;
    outcome.Output = QString::fromUtf8(received);
    if (WIFSIGNALED(status)) outcome.Output += QStringLiteral(" (ended by signal %1)").arg(WTERMSIG(status));
    return outcome;
}

void LimitFileSize(uint64_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // Reading the current limits first keeps the hard limit as it is; only the soft one changes.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
