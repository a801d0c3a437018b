// Linked into a sample program the README shows: once the program's event loop runs,
// its shown windows are saved as pictures (to KS_SNIPPET_GRABS, when set) and the
// program quits, so a sample that ends in app.exec() can be run by a test.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

void QuitSoon()
{
    QTimer::singleShot(500, QCoreApplication::instance(), [] {
        const QString folder = qEnvironmentVariable("KS_SNIPPET_GRABS");
        int n = 0;
        if (!folder.isEmpty())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->grab().save(QDir(folder).filePath(QString("window-%1.png").arg(++n)));
        QCoreApplication::exit(0);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(QuitSoon)
