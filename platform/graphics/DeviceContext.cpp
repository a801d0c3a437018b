#include "graphics/DeviceContext.h"

#include "base/SysUtils.h"

namespace KsPlatform {

int32_t GetDeviceCaps(HDC dc, int index)
{
    if (!dc) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    return dc->DeviceCaps(index);
}

}  // namespace KsPlatform
