#pragma once
// Forms and the application object.

#include "KsPlatformExport.h"
#include "base/Classes.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace KsPlatform {

// A top-level window. Its owner (any widget, or none) frees it when it goes; the form
// stays a window of its own. Bounds are the window's place on the screen; the client
// area is the whole window, since the platform draws no frame of its own for a
// borderless form and Qt keeps any frame outside the widget. Its font is its
// controls' font unless they set their own. Esc, while the form is active, presses
// its visible, enabled cancel button (TBitBtn with Cancel set).
// What closing a form does, as its OnClose handler leaves it: caHide (the default)
// hides it, caFree deletes it once the event is handled, caMinimize minimises it, and
// caNone keeps it open.
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

class KS_PLATFORM_EXPORT TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* Owner = nullptr);
    ~TForm() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& value) { setObjectName(value); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& value) { setWindowTitle(value); }

    int32_t Left() const { return x(); }
    int32_t Top() const { return y(); }
    int32_t Width() const { return width(); }
    int32_t Height() const { return height(); }
    void SetLeft(int32_t value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int32_t value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int32_t value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int32_t value) { SetBounds(Left(), Top(), Width(), value); }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t ClientWidth() const { return width(); }
    int32_t ClientHeight() const { return height(); }
    void SetClientWidth(int32_t value) { SetWidth(value); }
    void SetClientHeight(int32_t value) { SetHeight(value); }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    // poScreenCenter and poDesktopCenter centre the form on the screen each time it is
    // shown; the others keep its bounds.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TFont* Font() const { return font_.get(); }
    TColor Color() const { return color_; }
    void SetColor(TColor value);

    bool Visible() const { return isVisible(); }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Deletes the form now. From a handler the form itself runs (OnShow, OnClose, a
    // button clicked through the form's keys), which goes on in the form afterwards,
    // it hides the form and deletes it once the event is handled, as Release does.
    void Free();
    // Hides the form and deletes it once control is back in the event loop
    // (QObject::deleteLater): the way to free a form from any handler.
    void Release();
    // Paints the form and its controls now, before returning.
    void Repaint();
    // Closes the form as the window's close button does (OnClose decides).
    void Close() { close(); }

    TNotifyEvent OnShow;  // each time the form is shown
    TCloseEvent OnClose;  // when the form is asked to close

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyWindowFlags();
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TColor color_ = clBtnFace;
    std::unique_ptr<TFont> font_;
};

class KS_PLATFORM_EXPORT TApplication {
public:
    ~TApplication();
    // Creates the Qt application (once) with the process arguments.
    void Initialize(int& argc, char** argv);
    // Frees the forms CreateForm made that are still there, the last created first,
    // then destroys the Qt application; programs call it before main returns, because
    // Qt cannot be torn down from static destructors.
    void Finalize();
    // Creates a form (any QWidget type) owned by the application, freed by Finalize;
    // the first created form is the main form, whose closing ends Run.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(nullptr);
        Register(reference);
    }
    int Run();              // the message loop until Terminate or the main form closes
    void ProcessMessages(); // handles the pending messages and returns
    void Terminate();
    bool Terminated() const { return terminated_; }
    QWidget* MainForm() const { return mainForm_; }
    QString Title;

    // Reports an exception that escaped an event handler or that an operation could
    // not raise: to OnException when assigned, else a message box, or stderr when no
    // display is shown.
    void HandleException(const std::exception& error);
    std::function<void(const std::exception& error)> OnException;

private:
    void Register(QWidget* form);
    std::unique_ptr<QApplication> app_;
    std::vector<QPointer<QWidget>> forms_;  // created forms; a form freed elsewhere drops out
    QWidget* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern KS_PLATFORM_EXPORT TApplication* Application;

}  // namespace KsPlatform
