#pragma once
// Screen, application object and the small process services.

#include <QApplication>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TScreen {
public:
    // Logical pixels per inch of the display, read once at first use; tests set it.
    int32_t PixelsPerInch() const;
    void SetPixelsPerInch(int32_t value);
    int32_t Width() const;
    int32_t Height() const;

private:
    mutable int32_t ppi_ = 0;
};

class TApplication {
public:
    ~TApplication();
    // Creates the Qt application (once) with the process arguments.
    void Initialize(int& argc, char** argv);
    // Destroys the Qt application; programs call it before main returns, because Qt
    // cannot be torn down from static destructors.
    void Finalize();
    // Creates a form (any QWidget type) owned by the application; the first created
    // form is the main form, whose closing ends Run.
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

    // Reports an exception that escaped an event handler (a message box, or stderr
    // when no display is shown).
    void HandleException(const std::exception& error);

private:
    void Register(QWidget* form);
    std::unique_ptr<QApplication> app_;
    QWidget* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TScreen* Screen;
extern TApplication* Application;

// Suspends the thread for the given milliseconds.
void Sleep(uint32_t milliseconds);
