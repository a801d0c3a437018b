// Test entry: headless Qt application with a fixed 96 pixels-per-inch screen.
#include "controls/Forms.h"
#include "graphics/Screen.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

using namespace KsPlatform;

int main(int argc, char** argv)
{
    // Test discovery runs the binaries outside CTest's environment.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    Application->Initialize(argc, argv);
    Screen->SetPixelsPerInch(96);
    const int result = RUN_ALL_TESTS();
    Application->Finalize();
    return result;
}
