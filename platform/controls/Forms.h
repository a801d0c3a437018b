#pragma once
// The application object.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace KsPlatform {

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

extern TApplication* Application;

}  // namespace KsPlatform
