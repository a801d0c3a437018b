#pragma once
// A device context whose capabilities a test sets.

#include "graphics/DeviceContext.h"

#include <QMap>

#include <cstdint>

namespace KsPlatform {

// A device whose capabilities a test sets. Counts its queries.
class TTestDevice : public TDeviceContext {
public:
    TTestDevice() = default;
    TTestDevice(int32_t ppiX, int32_t ppiY);
    void SetCap(int index, int32_t value) { caps_[index] = value; }
    int32_t DeviceCaps(int index) const override;
    int QueryCount() const { return queries_; }

private:
    QMap<int, int32_t> caps_;
    mutable int queries_ = 0;
};

}  // namespace KsPlatform
