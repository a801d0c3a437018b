/*
 * Answers device capability queries: a null device raises EPrinter, while the test device returns
 * its stored value, or 0 for an index never set, and counts each query.
 */
#include "DeviceContext.h"

#include "SysUtils.h"

int32_t GetDeviceCaps(HDC dc, int index)
{
    if (!dc) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    return dc->DeviceCaps(index);
}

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
