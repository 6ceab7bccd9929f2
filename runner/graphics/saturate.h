// Float-to-integer conversion that never overflows: a singular or huge
// transform must give a usable rectangle, not undefined behaviour.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; out-of-range values give the nearest limit, NaN 0.
inline int32_t Saturate_ToInt32(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Rounds to the nearest integer, ties to even, saturating as above.
inline int32_t Saturate_RoundToInt32(double v)
{
    return Saturate_ToInt32(std::nearbyint(v));
}
