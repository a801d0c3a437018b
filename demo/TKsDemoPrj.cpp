// The demonstration program: the main form with the preview and its option tabs.
#include "KsProgress.h"
#include "TKsDemo.h"

#include "controls/Forms.h"

using namespace KsPlatform;

int main(int argc, char** argv)
{
    Application->Initialize(argc, argv);
    Application->Title = QStringLiteral("KsPreview demonstration");
    Application->CreateForm(frmMain);      // welcomes the user while it is built
    Application->CreateForm(frmProgress);  // never shown; every print job makes its own
    const int result = Application->Run(); // showing the main form fills the page dimensions
    Application->Finalize();
    return result;
}
