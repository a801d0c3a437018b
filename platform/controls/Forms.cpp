/*
 * Puts forms on top of Qt windows and runs the application around them. A form turns its border,
 * stacking, colour and font settings into window state, and answers Qt's show, close and key
 * events while counting the handlers in progress, so that Free knows when to put off deletion. The
 * application object goes through Initialize, Register for each form, Run and Finalize, in that
 * order. Exceptions that CallGuarded catches end up in its HandleException.
 */
#include "controls/Forms.h"

#include "controls/Buttons.h"
#include "controls/Control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QPainter>
#include <QScreen>

#include <QDebug>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QWidget>

namespace KsPlatform {

namespace {
TApplication applicationObject;
}  // namespace

TApplication* Application = &applicationObject;

// ---- TForm ------------------------------------------------------------------------------

TForm::TForm(QWidget* Owner) : QWidget(Owner, Qt::Window), font_(std::make_unique<TFont>())
{
    // Qt then no longer clears the background, so paintEvent has to fill all of the area it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(ControlFont(font_->Data()));
    // Later edits of the font object reach the widget through this handler. The form owns the
    // font, so the captured pointer stays valid.
    font_->OnChange = [this](QObject*) { setFont(ControlFont(font_->Data())); };
    ApplyWindowFlags();
    resize(320, 240);
}

TForm::~TForm() = default;

void TForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    borderStyle_ = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value)
{
    formStyle_ = value;
    ApplyWindowFlags();
}

void TForm::SetColor(TColor value)
{
    color_ = value;
    update();
}

void TForm::ApplyWindowFlags()
{
    // The flags are rebuilt from both stored styles each time, so the two setters can be called in
    // either order without losing the other's effect.
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog:
    case bsSingle: flags |= Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    case bsSizeable: break;
    }
    if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // Changing flags hides a window; a shown form stays shown.
    const bool shown = isVisible();
    setWindowFlags(flags);
    // This is a show made by the program, so OnShow runs again.
    if (shown) show();
}

void TForm::SetVisible(bool value)
{
    // Centres only on the way from hidden to visible; a form the user has moved stays put when
    // shown again.
    if (value && !isVisible() && (position_ == poScreenCenter || position_ == poDesktopCenter)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // On a 1920 by 1080 screen at 0,0 a form of 320 by 240 lands at 800,420.
            move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        }
    }
    setVisible(value);
}

void TForm::Repaint()
{
    // Pending layout and geometry changes first, so that the paint shows them.
    if (isVisible()) repaint();
}

namespace {
// The forms whose own event handlers are running now, with their depth. Kept beside
// the forms rather than in them, so that the class keeps its size; GUI thread only.
QHash<const TForm*, int32_t>& HandlerDepths()
{
    static QHash<const TForm*, int32_t> depths;
    return depths;
}
}  // namespace

void TForm::Free()
{
    // Deleting now would destroy the form under its own running event function, so a form found in
    // the table is released instead.
    if (HandlerDepths().contains(this)) {
        Release();
        return;
    }
    delete this;
}

void TForm::Release()
{
    // The form disappears at once, while its destruction waits for the event loop.
    hide();
    deleteLater();
}

namespace {
// Counts a handler of the form's own events while it runs, so that Free defers.
class THandlerScope {
public:
    // Handlers can nest, as when OnShow closes the form: the depth goes to 2 and back. A missing
    // entry starts at 0.
    explicit THandlerScope(const TForm* form) : form_(form) { ++HandlerDepths()[form_]; }
    ~THandlerScope()
    {
        // Looked up again, since nested scopes may have changed the table meanwhile. The entry
        // must go at 0, because Free tests only whether one exists.
        auto it = HandlerDepths().find(form_);
        if (--it.value() == 0) HandlerDepths().erase(it);
    }
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;

private:
    const TForm* form_;
};
}  // namespace

void TForm::showEvent(QShowEvent* event)
{
    const THandlerScope scope(this);
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restore from the minimised state,
    // and do not count as a new show.
    if (!event->spontaneous()) CallGuarded([this] { Fire(OnShow, this); });
}

void TForm::closeEvent(QCloseEvent* event)
{
    const THandlerScope scope(this);
    // Without a handler, or when it raises before choosing, the form is just hidden.
    TCloseAction action = caHide;
    if (OnClose) CallGuarded([&] { OnClose(this, action); });
    switch (action) {
    case caNone: event->ignore(); return;
    case caMinimize:
        // An accepted close would hide the window instead of minimising it.
        event->ignore();
        showMinimized();
        return;
    case caFree: deleteLater(); break;
    case caHide: break;
    }
    event->accept();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const THandlerScope scope(this);
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (TBitBtn* button : findChildren<TBitBtn*>()) {
            // findChildren also reaches into forms owned by this one; the window test leaves their
            // buttons out.
            if (button->Cancel() && button->isVisible() && button->isEnabled() && button->window() == this) {
                event->accept();
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ToQColor(color_));
}

void TApplication::Initialize(int& argc, char** argv)
{
    // An application object made elsewhere is used but not owned: app_ stays empty, and Finalize
    // leaves that object alone.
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
    // Forms go while Qt is still there; the last created first, as they may refer to
    // the ones before them.
    std::vector<QPointer<QWidget>> forms = std::move(forms_);
    forms_.clear();
    // A form already deleted has left a null QPointer, and deleting null does nothing.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) delete it->data();
    mainForm_ = nullptr;
    app_.reset();
}

void TApplication::Register(QWidget* form)
{
    forms_.emplace_back(form);
    // The first form registered becomes the main form.
    if (!mainForm_) mainForm_ = form;
}

int TApplication::Run()
{
    // A Terminate before Run has no loop to end; the flag makes Run return at once.
    if (terminated_ || !QCoreApplication::instance()) return 0;
    if (mainForm_) {
        mainForm_->setAttribute(Qt::WA_QuitOnClose, true);
        auto* form = qobject_cast<TForm*>(mainForm_);
        if (form && !form->isVisible())
            form->Show();  // placed as its Position says
        else if (!mainForm_->isVisible())
            mainForm_->show();
    }
    return QCoreApplication::exec();
}

// Handlers may run inside this call, so the caller's state can change across it.
void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(const std::exception& error)
{
    if (OnException) {
        OnException(error);
        return;
    }
    const QString text = QString::fromUtf8(error.what());
    // A modal box would wait for a click nobody can make on the offscreen platform, so the text
    // goes to the log, as it does without a main form.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !mainForm_) {
        qWarning().noquote() << text;
        return;
    }
    QMessageBox::critical(mainForm_, Title.isEmpty() ? QStringLiteral("Error") : Title, text);
}

}  // namespace KsPlatform
