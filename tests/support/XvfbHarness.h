#pragma once
// A private X server for tests: Xvfb on a display number of its own (Xvfb picks a
// free one and reports it), listening on its Unix socket only, no TCP. Stopped by its
// own process id, and it dies with the test process.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

class XvfbHarness {
public:
    XvfbHarness() = default;
    ~XvfbHarness();  // stops the server

    XvfbHarness(const XvfbHarness&) = delete;
    XvfbHarness& operator=(const XvfbHarness&) = delete;

    // Starts Xvfb with one screen of the given size (24-bit colour) and waits
    // (bounded) until its socket is there. False with the reason when it cannot run.
    bool Start(QString* why, int width = 1024, int height = 768);
    // SIGTERM to the server's own pid, then a bounded wait (SIGKILL as a last resort).
    void Stop();
    bool Running() const;
    qint64 Pid() const { return pid_; }
    // ":N", for DISPLAY.
    QString Display() const { return display_; }
    // The environment of a Qt program shown on this server: DISPLAY set, the xcb
    // platform, no Wayland.
    QProcessEnvironment ClientEnvironment() const;

private:
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    QString display_;
};
