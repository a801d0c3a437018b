// The demonstration program on a real X server: a private Xvfb, the program started as
// run.sh starts it, the welcome box answered with the server's keyboard, every tab
// clicked with the server's pointer and the window grabbed from the screen on each,
// then the window closed as a window manager closes it and the farewell box answered.
// The pictures land in build/artifacts. Skipped with the reason where no X server can
// run here, except in CI, where that fails.
#include "CupsHarness.h"
#include "TKsDemo.h"
#include "TestSupport.h"
#include "XvfbHarness.h"

#include "controls/Dialogs.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

#if KS_DEMO_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

using namespace KsPlatform;

namespace {

// Where each tab lies in the main form's client area, tab after tab in the order they
// are clicked: the rows move as the active tab changes, so the form is asked offscreen
// with each tab made active in turn.
struct TabStop {
    QString caption;
    QPoint centre;
};

std::vector<TabStop> TabStops()
{
    SetMessageDlgHook([](const QString&, TMsgDlgType, TMsgDlgButtons) { return int32_t(mrOk); });
    std::vector<TabStop> stops;
    {
        TfrmMain form;
        form.OnClose = nullptr;
        form.Show();
        ProcessEvents();
        TPageControl* pages = form.PageControl1;
        for (int i = 0; i < pages->PageCount(); ++i) {
            stops.push_back({pages->Pages(i)->Caption(), pages->mapTo(&form, pages->TabRect(i).center())});
            pages->SetActivePageIndex(i);
            ProcessEvents();
        }
    }
    SetMessageDlgHook(nullptr);
    return stops;
}

#if KS_DEMO_HAVE_XTEST

struct TopWindow {
    Window id;
    QString name;
    QRect box;  // on the root window
};

// The client side of the test: a connection of its own to the server, its pointer and
// keyboard driven through XTest.
// While it stands, an X error for a window that no longer exists is passed over; any
// other goes to the handler that stood before.
class GoneWindowsPassed {
public:
    GoneWindowsPassed() { previous_ = XSetErrorHandler(&Handle); }
    ~GoneWindowsPassed() { XSetErrorHandler(previous_); }
    GoneWindowsPassed(const GoneWindowsPassed&) = delete;
    GoneWindowsPassed& operator=(const GoneWindowsPassed&) = delete;

private:
    static int Handle(Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow) return 0;
        return previous_ ? previous_(display, error) : 0;
    }
    static inline XErrorHandler previous_ = nullptr;
};

class ServerClient {
public:
    explicit ServerClient(const QString& display) : display_(XOpenDisplay(display.toLocal8Bit().constData())) {}
    ~ServerClient() { Disconnect(); }
    // Before the server stops: Xlib ends the process when a connection breaks.
    void Disconnect()
    {
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
    }
    bool Connected() const { return display_ != nullptr; }

    // The top-level windows on the screen now. A window the program destroys between
    // the listing and the questions about it is passed over: Xlib's default handler
    // would end the test on its BadWindow.
    std::vector<TopWindow> Viewable()
    {
        const GoneWindowsPassed passOverGoneWindows;
        std::vector<TopWindow> found;
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
            char* name = nullptr;
            QString title;
            if (XFetchName(display_, children[i], &name) && name) {
                title = QString::fromLocal8Bit(name);
                XFree(name);
            }
            found.push_back({children[i], title, QRect(a.x, a.y, a.width, a.height)});
        }
        if (children) XFree(children);
        XSync(display_, False);  // errors of these requests arrive while the handler stands
        return found;
    }

    // Waits (bounded) for a window that the test picks.
    std::optional<TopWindow> WaitFor(const std::function<bool(const TopWindow&)>& wanted, int milliseconds = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            for (const TopWindow& w : Viewable())
                if (wanted(w)) return w;
            QThread::msleep(50);
        }
        return std::nullopt;
    }

    QImage Grab(const QRect& box)
    {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), box.x(), box.y(), unsigned(box.width()),
                                  unsigned(box.height()), AllPlanes, ZPixmap);
        if (!image) return {};
        QImage copy = QImage(reinterpret_cast<const uchar*>(image->data), box.width(), box.height(), image->bytes_per_line,
                             QImage::Format_RGB32)
                          .copy();
        XDestroyImage(image);
        return copy;
    }

    // A grab that has changed from the one before and then stays the same for a moment:
    // the program has drawn what the last input asked for.
    QImage GrabWhenSettled(const QRect& box, const QImage& before, int milliseconds = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        QImage last = Grab(box);
        while (timer.elapsed() < milliseconds) {
            QThread::msleep(150);
            const QImage now = Grab(box);
            if (now == last && now != before) return now;
            last = now;
        }
        return last;
    }

    void MoveTo(const QPoint& p)
    {
        XTestFakeMotionEvent(display_, -1, p.x(), p.y(), CurrentTime);
        XFlush(display_);
    }

    void Click(const QPoint& p)
    {
        MoveTo(p);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    // The Return key, typed with the pointer over a window: the box's default button.
    void PressReturnIn(const TopWindow& w)
    {
        MoveTo(w.box.center());
        const KeyCode key = XKeysymToKeycode(display_, XK_Return);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XFlush(display_);
    }

    // What a window manager sends when the user closes a window.
    void AskToClose(const TopWindow& w)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w.id;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w.id, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
};

#endif

TEST(DemoOnXServer, StartsWelcomesShowsEveryTabAndSaysFarewell)
{
#if !KS_DEMO_HAVE_XTEST
    const char* why = "built without the XTest library (Debian package libxtst-dev)";
    if (RunningInCi()) FAIL() << why;
    GTEST_SKIP() << why;
#else
    const std::vector<TabStop> stops = TabStops();
    ASSERT_EQ(stops.size(), 11u);

    XvfbHarness server;
    QString why;
    if (!server.Start(&why, 1024, 768)) {
        if (RunningInCi()) FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    ServerClient x(server.Display());
    ASSERT_TRUE(x.Connected());

    // As run.sh starts it: the built program, from the project's folder.
    QProcess program;
    program.setProcessEnvironment(server.ClientEnvironment());
    program.setWorkingDirectory(QStringLiteral(KS_SOURCE_DIR));
    program.setProgram(QStringLiteral(KS_DEMO_PROGRAM));
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    auto output = [&] {
        return QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError()).toStdString();
    };

    // The welcome box comes before the main window.
    const auto isBox = [](const TopWindow& w) { return w.name == QStringLiteral("Information"); };
    const auto isMain = [](const TopWindow& w) { return w.box.size() == QSize(681, 514); };
    const std::optional<TopWindow> welcome = x.WaitFor(isBox);
    ASSERT_TRUE(welcome) << "no welcome box\n" << output();
    for (const TopWindow& w : x.Viewable()) EXPECT_FALSE(isMain(w)) << "the main window shows before the welcome is answered";
    x.GrabWhenSettled(welcome->box, QImage()).save(ArtifactPath(QStringLiteral("demo_welcome.png")));
    x.PressReturnIn(*welcome);

    const std::optional<TopWindow> main = x.WaitFor(isMain);
    ASSERT_TRUE(main) << "no main window\n" << output();
    EXPECT_TRUE(main->name.startsWith(QStringLiteral("KsPreview"))) << main->name.toStdString();
    // Centred on the screen.
    EXPECT_LE(std::abs(main->box.center().x() - 512), 1);
    EXPECT_LE(std::abs(main->box.center().y() - 384), 1);
    EXPECT_FALSE(x.WaitFor(isBox, 300)) << "the welcome box is still there";

    std::vector<QImage> shots;
    QImage previous = x.GrabWhenSettled(main->box, QImage());
    for (size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(stops[i].caption.toStdString());
        x.Click(main->box.topLeft() + stops[i].centre);
        const QImage shot = x.GrabWhenSettled(main->box, previous);
        ASSERT_EQ(shot.size(), QSize(681, 514));
        EXPECT_NE(shot, previous) << "the click on the tab changed nothing";
        QString name = stops[i].caption.trimmed();
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
        shot.save(ArtifactPath(QStringLiteral("demo_tab_%1_%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(name)));
        shots.push_back(shot);
        previous = shot;
    }
    // Eleven different pages: no click went astray onto a tab already seen.
    for (size_t i = 0; i < shots.size(); ++i)
        for (size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_NE(shots[i], shots[j]) << stops[i].caption.toStdString() << " and " << stops[j].caption.toStdString();

    x.AskToClose(*main);
    const std::optional<TopWindow> farewell = x.WaitFor(isBox);
    ASSERT_TRUE(farewell) << "no farewell box\n" << output();
    x.GrabWhenSettled(farewell->box, QImage()).save(ArtifactPath(QStringLiteral("demo_farewell.png")));
    x.PressReturnIn(*farewell);

    const bool finished = program.waitForFinished(30000);
    if (!finished) program.kill();
    ASSERT_TRUE(finished) << "the program did not end\n" << output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output();
    x.Disconnect();
    server.Stop();
    EXPECT_FALSE(server.Running());
#endif
}

}  // namespace
