#pragma once
// A sum of positions or offsets, formed in 64 bits, brought into 32 bits by saturating:
// for scroll positions (the bars clamp what they are given) and for ends far off any
// sheet (the device clips them anyway), where the nearest 32-bit value shows the same.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t KsSaturated(int64_t Value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
