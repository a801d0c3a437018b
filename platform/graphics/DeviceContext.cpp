/*
 * Turns a capability query into a virtual call, rejecting null handles first.
 */
#include "graphics/DeviceContext.h"

#include "base/SysUtils.h"

namespace KsPlatform {

int32_t GetDeviceCaps(HDC dc, int index)
{
    if (!dc) RaiseNoDefaultPrinter();
    return dc->DeviceCaps(index);
}

}  // namespace KsPlatform
