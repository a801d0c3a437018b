/*
 * Provides the one screen object and the one application object behind the global pointers Screen
 * and Application. Initialize creates the Qt application, the first form registered becomes the
 * main form, and Run shows it if hidden and enters Qt's event loop. HandleException uses the same
 * main form as parent of its message box. Finalize has to run before static destruction, because
 * the destructor only lets go of the Qt application.
 */
#include "Forms.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace {
TScreen screenObject;
TApplication applicationObject;
}  // namespace

TScreen* Screen = &screenObject;
TApplication* Application = &applicationObject;

int32_t TScreen::PixelsPerInch() const
{
    // 0 means not read yet, so SetPixelsPerInch(0) makes the next call ask the screen again.
    if (ppi_ == 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ppi_ = screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
        if (ppi_ <= 0) ppi_ = 96;
    }
    return ppi_;
}

void TScreen::SetPixelsPerInch(int32_t value) { ppi_ = value; }

int32_t TScreen::Width() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int32_t TScreen::Height() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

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
    // Qt's quit does nothing before the loop runs, so the flag makes an earlier Terminate count.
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
    // A modal box on the offscreen platform would wait for a click that cannot come, so the text
    // is logged.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !mainForm_) {
        qWarning().noquote() << text;
        return;
    }
    QMessageBox::critical(mainForm_, Title.isEmpty() ? QStringLiteral("Error") : Title, text);
}

void Sleep(uint32_t milliseconds) { QThread::msleep(milliseconds); }
