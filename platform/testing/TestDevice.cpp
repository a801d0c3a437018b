/*
 * Answers capability queries from a map, counting each; an index never set gives 0.
 */
#include "testing/TestDevice.h"

namespace KsPlatform {

TTestDevice::TTestDevice(int32_t ppiX, int32_t ppiY)
{
    caps_[LOGPIXELSX] = ppiX;
    caps_[LOGPIXELSY] = ppiY;
}

int32_t TTestDevice::DeviceCaps(int index) const
{
    ++queries_;
    return caps_.value(index, 0);
}

}  // namespace KsPlatform
