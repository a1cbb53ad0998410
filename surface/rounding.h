#pragma once

#include <cmath>

namespace velmora {

// n / d rounded down, for places left of or above an origin (d > 0); C++'s division rounds toward
// zero.
template <class Whole>
constexpr Whole floorDiv(Whole n, Whole d)
{
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// The largest whole number whose square is at most n (n ≥ 0).
inline long long floorSqrt(long long n)
{
    long long s = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (s > 0 && s * s > n)
        --s;
    while ((s + 1) * (s + 1) <= n)
        ++s;
    return s;
}

} // namespace velmora
