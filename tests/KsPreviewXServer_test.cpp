// The rubber band on a real X server: a private Xvfb, a preview window on it, a band
// dragged with the server's own pointer and the root window grabbed while the button
// is held (ks_xserver_band does the drawing side and checks the screen). Skipped with
// the reason where no X server can run here, except in CI, where that fails.
#include "CupsHarness.h"
#include "TestSupport.h"
#include "XvfbHarness.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>

namespace {

TEST(XServer, ABandDraggedWithTheServersPointerShowsOnTheScreen)
{
    const QString helper = QStringLiteral(KS_XSERVER_HELPER);
    if (helper.isEmpty()) {
        const char* why = "built without the XTest library (Debian package libxtst-dev)";
        if (RunningInCi()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    XvfbHarness server;
    QString why;
    if (!server.Start(&why, 800, 600)) {
        if (RunningInCi()) FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    ASSERT_GT(server.Pid(), 0);

    const QString pictures = QFileInfo(ArtifactPath(QStringLiteral("xserver_band_held.png"))).absolutePath();
    QFile::remove(pictures + QStringLiteral("/xserver_band_held.png"));
    QFile::remove(pictures + QStringLiteral("/xserver_after_box_zoom.png"));
    QProcess program;
    program.setProcessEnvironment(server.ClientEnvironment());
    program.setProgram(helper);
    program.setArguments({pictures});
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    const bool finished = program.waitForFinished(180000);
    if (!finished) program.kill();
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_TRUE(finished) << "ks_xserver_band did not finish\n" << errors.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << errors.toStdString();
    std::printf("%s", qPrintable(output));

    // The root window, 800 x 600, once with the band and once after the zoom.
    for (const char* name : {"xserver_band_held.png", "xserver_after_box_zoom.png"}) {
        SCOPED_TRACE(name);
        const QImage picture(pictures + u'/' + QString::fromLatin1(name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(800, 600));
    }
    server.Stop();
    EXPECT_FALSE(server.Running());
}

}  // namespace
