// Forms made by Application->CreateForm are freed by Finalize, the last created first,
// while the Qt application still exists; a form freed earlier by its host is skipped.
// (Finalize takes the Qt application down, so this program builds it up again after.)
#include "KsPreview.h"

#include "controls/Forms.h"
#include "graphics/Screen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

using namespace KsPlatform;

namespace {

QStringList* gLog = nullptr;

// A form holding a preview, as the demonstration's main form does; its destructor
// notes whether Qt was still up.
class TLoggedForm : public TForm {
public:
    explicit TLoggedForm(QWidget* Owner) : TForm(Owner), preview(new TKsPreview(this))
    {
        QObject::connect(preview, &QObject::destroyed, [] {
            if (gLog) *gLog << QStringLiteral("preview destroyed");
        });
    }
    ~TLoggedForm() override
    {
        if (gLog)
            *gLog << QStringLiteral("%1 destroyed%2")
                         .arg(Name(), QCoreApplication::instance() ? QString() : QStringLiteral(" without Qt"));
    }
    TKsPreview* preview;
};

TEST(ApplicationForms, FinalizeFreesTheCreatedFormsLastFirstBeforeQtGoes)
{
    QStringList log;
    gLog = &log;
    {
        RecordingPrinterScope scope;
        TLoggedForm* main = nullptr;
        TLoggedForm* second = nullptr;
        TLoggedForm* third = nullptr;
        Application->CreateForm(main);
        Application->CreateForm(second);
        Application->CreateForm(third);
        main->SetName(QStringLiteral("main"));
        second->SetName(QStringLiteral("second"));
        third->SetName(QStringLiteral("third"));
        EXPECT_EQ(Application->MainForm(), main);
        main->show();
        Application->ProcessMessages();
        // The host frees one itself: Finalize must not free it again.
        delete second;
        log.clear();

        Application->Finalize();
    }
    const QStringList expected = {"third destroyed", "preview destroyed", "main destroyed", "preview destroyed"};
    // The form's own destructor runs before its children (the preview) go.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    gLog = nullptr;

    // Up again for whatever runs after.
    static int argc = 1;
    static char name[] = "ApplicationForms_test";
    static char* argv[] = {name, nullptr};
    Application->Initialize(argc, argv);
    Screen->SetPixelsPerInch(96);
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}

}  // namespace
