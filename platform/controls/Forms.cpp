#include "controls/Forms.h"

#include <QApplication>

#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace KsPlatform {

namespace {
TApplication applicationObject;
}  // namespace

TApplication* Application = &applicationObject;

void TApplication::Initialize(int& argc, char** argv)
{
    if (QCoreApplication::instance()) return;
    app_ = std::make_unique<QApplication>(argc, argv);
}

TApplication::~TApplication()
{
    // Too late to destroy Qt safely here; the process is ending anyway.
    (void)app_.release();
}

void TApplication::Finalize()
{
    mainForm_ = nullptr;
    app_.reset();
}

void TApplication::Register(QWidget* form)
{
    if (!mainForm_) mainForm_ = form;
}

int TApplication::Run()
{
    if (terminated_ || !QCoreApplication::instance()) return 0;
    if (mainForm_) {
        mainForm_->setAttribute(Qt::WA_QuitOnClose, true);
        if (!mainForm_->isVisible()) mainForm_->show();
    }
    return QCoreApplication::exec();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !mainForm_) {
        qWarning().noquote() << text;
        return;
    }
    QMessageBox::critical(mainForm_, Title.isEmpty() ? QStringLiteral("Error") : Title, text);
}

}  // namespace KsPlatform
