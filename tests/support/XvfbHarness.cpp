#include "XvfbHarness.h"

#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sys/types.h>

XvfbHarness::~XvfbHarness() { Stop(); }

bool XvfbHarness::Running() const { return process_ && process_->state() == QProcess::Running; }

bool XvfbHarness::Start(QString* why, int width, int height)
{
    if (Running()) return true;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(xvfb);
    // -displayfd 1: Xvfb takes the first free display number and writes it to its
    // standard output once it is ready for clients.
    process_->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // Should this process die without stopping it, the server goes too.
    KsTest::EndWithThisProcess(*process_);
    process_->start();
    if (!process_->waitForStarted(10000)) {
        *why = QStringLiteral("Xvfb cannot be started: %1").arg(process_->errorString());
        process_.reset();
        return false;
    }
    pid_ = process_->processId();

    QDeadlineTimer deadline(20000);
    QByteArray out;
    while (!deadline.hasExpired() && Running() && !out.contains('\n')) {
        process_->waitForReadyRead(100);
        out += process_->readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        *why = QStringLiteral("Xvfb reported no display (%1): %2")
                   .arg(Running() ? QStringLiteral("no answer") : QStringLiteral("it exited"),
                        QString::fromLocal8Bit(process_->readAllStandardError()));
        Stop();
        return false;
    }
    display_ = QStringLiteral(":%1").arg(number);
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    while (!deadline.hasExpired() && !QFileInfo::exists(socket)) QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        *why = QStringLiteral("Xvfb on %1 has no socket %2").arg(display_, socket);
        Stop();
        return false;
    }
    return true;
}

void XvfbHarness::Stop()
{
    KsTest::StopServer(process_, pid_);
    pid_ = 0;
    display_.clear();
}

QProcessEnvironment XvfbHarness::ClientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus: without one Qt's D-Bus would start a bus daemon for the private
    // display (and keep its connection thread for the life of the program).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return env;
}
