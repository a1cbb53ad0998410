#include "surface/raster.h"

#include <array>

namespace velmora::raster {

namespace {
constexpr std::array<int, 2> kDash = {18, 6};
constexpr std::array<int, 2> kDot = {3, 3};
constexpr std::array<int, 4> kDashDotRuns = {9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDotRuns = {9, 3, 3, 3, 3, 3};
} // namespace

std::span<const int> dashPattern(int drawStyle)
{
    switch (drawStyle) {
    case velmora::kDash:
        return kDash;
    case velmora::kDot:
        return kDot;
    case velmora::kDashDot:
        return kDashDotRuns;
    case velmora::kDashDotDot:
        return kDashDotDotRuns;
    default:
        return {};
    }
}

DashGate::DashGate(const PenState &pen)
{
    if (pen.DrawWidth <= 1)
        m_runs = dashPattern(pen.DrawStyle);
    if (!m_runs.empty())
        m_left = m_runs[0];
}

void circleOctant(int r, std::vector<QPoint> &out)
{
    out.clear();
    int a = 0, b = r, d = 1 - r;
    while (a <= b) {
        out.emplace_back(a, b);
        ++a;
        if (d < 0) {
            d += 2 * a + 1;
        } else {
            --b;
            d += 2 * (a - b) + 1;
        }
    }
}

} // namespace velmora::raster
