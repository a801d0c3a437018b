#pragma once
// The screen: its resolution and size.

#include "KsPlatformExport.h"
#include <cstdint>

namespace KsPlatform {

class KS_PLATFORM_EXPORT TScreen {
public:
    // Logical pixels per inch of the display, read once at first use; tests set it.
    int32_t PixelsPerInch() const;
    void SetPixelsPerInch(int32_t value);
    int32_t Width() const;
    int32_t Height() const;

private:
    mutable int32_t ppi_ = 0;
};

extern KS_PLATFORM_EXPORT TScreen* Screen;

}  // namespace KsPlatform
