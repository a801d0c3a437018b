#pragma once
// The component's thread rule: the platform's caches (text layout, font metrics) and
// every widget are unsynchronised, so the library is used from the GUI thread only, the
// thread of the QCoreApplication. AssertGuiThread checks that rule at the entry points.

#include "KsPlatformExport.h"

namespace KsPlatform {

// True on the application's thread, and whenever there is no application yet.
KS_PLATFORM_EXPORT bool IsGuiThread();

// What a call from another thread does. The default fails a Q_ASSERT in debug builds
// and lets the call go on in release builds. A handler may throw to stop the call.
using TThreadViolationHandler = void (*)(const char* Where);
// Installs Handler (nullptr: the default) and returns the one it replaces.
KS_PLATFORM_EXPORT TThreadViolationHandler SetThreadViolationHandler(TThreadViolationHandler Handler);

// Reports a call from a thread other than the GUI thread; Where names the operation.
KS_PLATFORM_EXPORT void AssertGuiThread(const char* Where);

}  // namespace KsPlatform
