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
    // The preview's slots report errors (no printer, a failed job) through
    // KsPlatform::Application->HandleException; they never throw into Qt's loop.
    tools->addAction(QStringLiteral("Previous"), preview, &TKsPreview::previousPage);
    tools->addAction(QStringLiteral("Next"), preview, &TKsPreview::nextPage);
    tools->addAction(QStringLiteral("Zoom in"), preview, &TKsPreview::zoomIn);
    tools->addAction(QStringLiteral("Zoom out"), preview, &TKsPreview::zoomOut);
    tools->addAction(QStringLiteral("Print"), preview, &TKsPreview::print);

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
