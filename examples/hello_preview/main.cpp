// A host window with a toolbar and the preview: two pages drawn in millimetres.
// hello_preview --grab FILE saves a picture of the window instead of showing it.
#include "KsPreview.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* preview = new TKsPreview(&window);
    window.setCentralWidget(preview);
    QToolBar* tools = window.addToolBar(QStringLiteral("Preview"));
    // Errors (no printer, a failed job) are reported, never thrown into Qt's loop.
    const auto tool = [&](const char* text, void (TKsPreview::*run)()) {
        tools->addAction(QString::fromUtf8(text), [=] { KsPlatform::CallGuarded([=] { (preview->*run)(); }); });
    };
    tool("Previous", &TKsPreview::PrevPage);
    tool("Next", &TKsPreview::NextPage);
    tool("Zoom in", &TKsPreview::ZoomIn);
    tool("Zoom out", &TKsPreview::ZoomOut);
    tool("Print", &TKsPreview::Print);

    preview->Header()->SetText(QStringLiteral("Hello preview — page {PAGE} of {NUMPAGES}"));
    preview->CanvasFont()->SetSize(28);
    preview->TextOut(20, 30, QStringLiteral("Hello, preview"), ksMillimeters, false);
    preview->CanvasBrush()->SetColor(KsPlatform::clYellow);
    preview->Ellipse(20, 60, 120, 120, ksMillimeters, true);
    preview->NewPage();
    preview->Table(20, 30, 190, 90, 4, 3, ksMillimeters, true);
    preview->FirstPage();
    preview->SetZoom(50);

    window.resize(700, 820);
    window.show();
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--grab")) {
        QTimer::singleShot(0, [&] { window.grab().save(QString::fromLocal8Bit(argv[2])); app.quit(); });
    }
    return app.exec();
}
