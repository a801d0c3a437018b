#pragma once
// Device contexts: what a device reports about itself, asked afresh on every query.

#include "KsPlatformExport.h"
#include <cstdint>

namespace KsPlatform {

// Capability indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

class KS_PLATFORM_EXPORT TDeviceContext {
public:
    virtual ~TDeviceContext() = default;
    // The device's current value for a capability index; unknown indices give 0.
    virtual int32_t DeviceCaps(int index) const = 0;
};

using HDC = const TDeviceContext*;

// Asks the device; a null handle raises EPrinter.
KS_PLATFORM_EXPORT int32_t GetDeviceCaps(HDC dc, int index);

}  // namespace KsPlatform
