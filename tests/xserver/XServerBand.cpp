// Run by KsPreviewXServer_test on a private X server: shows a preview window, drags
// a rubber band over the page with the X server's own pointer (XTest: the server
// moves the pointer and presses the button, and the window gets the events as from
// a real mouse), grabs the root window while the button is held and again after the
// box zoom, and checks what the screen shows. Exit status 0 when all holds; the
// reasons otherwise on standard error.
//
//   ks_xserver_band <folder for the pictures>

#include "KsPreview.h"

#include "controls/Forms.h"
#include "graphics/Screen.h"
#include "testing/RecordingPrinter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace KsPlatform;

namespace {

int failures = 0;

void Check(bool condition, const char* what)
{
    if (condition) return;
    ++failures;
    std::fprintf(stderr, "FAILED: %s\n", what);
}

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    } while (timer.elapsed() < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The pointer of the X server, driven through the XTest extension.
class ServerPointer {
public:
    ServerPointer() : display_(XOpenDisplay(nullptr)) {}
    ~ServerPointer()
    {
        if (display_) XCloseDisplay(display_);
    }
    bool Usable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }
    void MoveTo(QPoint global)
    {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
        XSync(display_, False);
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XSync(display_, False);
    }

private:
    Display* display_;
};

QImage GrabRoot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the screen shows of the paint box, where the view does not clip it.
QRect VisibleBoxOnScreen(TKsPreview& preview)
{
    TPaintBox* box = preview.PagePaintBox();
    const QRect inClient = preview.viewport()->rect();
    const QRect boxInClient(box->mapTo(preview.viewport(), QPoint(0, 0)), box->size());
    const QRect visible = boxInClient.intersected(inClient);
    return QRect(preview.viewport()->mapToGlobal(visible.topLeft()), visible.size());
}

QImage BoxPart(TKsPreview& preview, const QImage& image, const QRect& onScreen)
{
    const QPoint origin = preview.PagePaintBox()->mapToGlobal(QPoint(0, 0));
    return image.copy(onScreen.translated(-origin));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ks_xserver_band <folder for the pictures>\n");
        return 2;
    }
    Application->Initialize(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "not on an X server (platform %s)\n", qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    KsPlatform::Screen->SetPixelsPerInch(96);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    {
        std::vector<std::unique_ptr<TPrinterDevice>> devices;
        devices.push_back(std::make_unique<TRecordingPrinterDevice>());
        Printer()->SetDevices(std::move(devices), 0);
    }
    ServerPointer pointer;
    if (!pointer.Usable()) {
        std::fprintf(stderr, "the X server offers no XTest extension\n");
        return 2;
    }

    int status = 0;
    {
        TKsPreview preview;
        preview.Header()->SetText(QStringLiteral("Rubber band on a real X server — page {PAGE} of {NUMPAGES}"));
        preview.CanvasBrush()->SetColor(clNavy);
        preview.Rectangle(20, 40, 120, 120, ksMillimeters, false);
        preview.CanvasBrush()->SetColor(clYellow);
        preview.Ellipse(60, 140, 190, 250, ksMillimeters, false);
        preview.CanvasFont()->SetSize(28);
        preview.TextOut(25, 200, QStringLiteral("KsPreview"), ksMillimeters, true);
        preview.setWindowTitle(QStringLiteral("KsPreview on Xvfb"));
        preview.setGeometry(40, 30, 560, 520);
        preview.SetZoom(50);
        preview.show();
        TPaintBox* box = preview.PagePaintBox();
        Check(PumpUntil([&] { return preview.isVisible() && box->PaintCount() > 0; }), "the preview shows and paints");
        Pump(300);
        const QImage page = box->BackingImage().copy();

        // Press on the page and drag down and right in steps, the button held.
        const QPoint a = box->mapFrom(preview.viewport(), QPoint(90, 80));
        const QPoint b = box->mapFrom(preview.viewport(), QPoint(330, 260));
        pointer.MoveTo(box->mapToGlobal(a));
        Pump(100);
        pointer.Button(true);
        Pump(100);
        for (int step = 1; step <= 6; ++step) {
            const QImage before = box->BackingImage().copy();
            pointer.MoveTo(box->mapToGlobal(a + (b - a) * step / 6));
            Check(PumpUntil([&] { return box->BackingImage() != before; }), "each move redraws the band");
        }
        Pump(200);
        const QImage banded = box->BackingImage().copy();
        const QImage rootWhileHeld = GrabRoot();
        rootWhileHeld.save(out.filePath(QStringLiteral("xserver_band_held.png")));

        // The band is on the screen: the screen shows the paint box's image, which
        // differs from the page on the band's outline only.
        const QRect shown = VisibleBoxOnScreen(preview);
        Check(shown.width() > 300 && shown.height() > 300, "most of the page is in view");
        Check(rootWhileHeld.copy(shown) == BoxPart(preview, banded, shown), "the screen shows the band as drawn");
        int changed = 0, offOutline = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (page.pixel(x, y) == banded.pixel(x, y)) continue;
                ++changed;
                const bool edgeX = (x == a.x() || x == b.x() - 1) && y >= a.y() && y < b.y();
                const bool edgeY = (y == a.y() || y == b.y() - 1) && x >= a.x() && x < b.x();
                if (!edgeX && !edgeY) ++offOutline;
            }
        Check(changed > (b.x() - a.x() + b.y() - a.y()) / 2, "the dotted outline is drawn");
        Check(offOutline == 0, "nothing but the outline of the last band changed");
        std::printf("band (%d,%d)-(%d,%d): %d pixels inverted, %d elsewhere\n", a.x(), a.y(), b.x(), b.y(), changed,
                    offOutline);

        // Release: the box zoom lays out and repaints; no trace of the band is left.
        const int paints = box->PaintCount();
        pointer.Button(false);
        Check(PumpUntil([&] { return preview.Zoom() != 50 && box->PaintCount() > paints; }), "the release zooms");
        Pump(300);
        const QImage rootAfter = GrabRoot();
        rootAfter.save(out.filePath(QStringLiteral("xserver_after_box_zoom.png")));
        const QImage zoomed = box->BackingImage().copy();
        box->PaintNow();
        Check(box->BackingImage() == zoomed, "after the zoom the page is a fresh paint");
        const QRect shownAfter = VisibleBoxOnScreen(preview);
        Check(rootAfter.copy(shownAfter) == BoxPart(preview, zoomed, shownAfter), "the screen shows the zoomed page");
        std::printf("zoom after the box zoom: %d, scroll positions %d, %d\n", preview.Zoom(),
                    preview.HorzScrollBar()->Position(), preview.VertScrollBar()->Position());
        status = failures == 0 ? 0 : 1;
    }
    Printer()->SetDevices({}, -1);
    Application->Finalize();
    return status;
}
