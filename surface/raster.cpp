#include "surface/raster.h"

#include <array>
#include <cmath>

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

DashPattern::DashPattern(const PenState &pen)
{
    if (pen.DrawWidth > 1)
        return;
    bool on = true;
    for (int run : dashPattern(pen.DrawStyle)) {
        for (int i = 0; i < run; ++i)
            m_on[std::size_t(m_period++)] = on;
        on = !on;
    }
}

namespace {

// The largest s with s·s <= n, for n >= 0.
long long isqrt(long long n)
{
    long long s = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (s * s > n)
        --s;
    while ((s + 1) * (s + 1) <= n)
        ++s;
    return s;
}

} // namespace

CircleOctant::CircleOctant(int r) : m_r(r), m_last(0)
{
    // The octant ends at the last a that still has a <= b(a); a rises while b falls.
    int low = 0, high = r;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (mid <= b(mid))
            low = mid;
        else
            high = mid - 1;
    }
    m_last = low;
}

int CircleOctant::b(int a) const
{
    // The midpoint algorithm keeps b while the circle at the next column passes above b − ½, so
    // b(a) is the largest k with (k − ½)² < r² − a², that is (2k − 1)² < 4(r² − a²).
    const long long n = 4 * ((long long)m_r * m_r - (long long)a * a);
    if (n <= 0)
        return 0;
    return int((isqrt(n - 1) + 1) / 2);
}

std::pair<int, int> CircleOctant::aRangeFor(long long bLow, long long bHigh) const
{
    // b falls as a rises: b <= bHigh from some first a on, b >= bLow up to some last a.
    int low = 0, high = m_last + 1;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (b(mid) <= bHigh)
            high = mid;
        else
            low = mid + 1;
    }
    const int first = low;
    low = -1;
    high = m_last;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (b(mid) >= bLow)
            low = mid;
        else
            high = mid - 1;
    }
    return {first, low};
}

namespace {

// Each octant's xa, xb, ya, yb.
constexpr int kOctants[8][4] = {
    {0, 1, -1, 0}, {1, 0, 0, -1}, {-1, 0, 0, -1}, {0, -1, -1, 0},
    {0, -1, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1},   {0, 1, 1, 0},
};

// The offsets from centre, along an axis of the given sign, that lie within [low, high].
std::pair<long long, long long> offsets(int sign, int centre, int low, int high)
{
    return sign > 0 ? std::pair((long long)low - centre, (long long)high - centre)
                    : std::pair((long long)centre - high, (long long)centre - low);
}

} // namespace

OctantFrame::OctantFrame(int o, int x0, int y0)
    : m_o(o), m_x0(x0), m_y0(y0), m_xa(kOctants[o][0]), m_xb(kOctants[o][1]), m_ya(kOctants[o][2]), m_yb(kOctants[o][3])
{
}

std::pair<long long, long long> OctantFrame::aRange(const QRect &rect) const
{
    return m_xa ? offsets(m_xa, m_x0, rect.left(), rect.right()) : offsets(m_ya, m_y0, rect.top(), rect.bottom());
}

std::pair<long long, long long> OctantFrame::bRange(const QRect &rect) const
{
    return m_xb ? offsets(m_xb, m_x0, rect.left(), rect.right()) : offsets(m_yb, m_y0, rect.top(), rect.bottom());
}

bool insideCircle(const QRect &rect, int x0, int y0, int r)
{
    if (r <= 0)
        return false;
    // The rectangle is convex: it lies inside when its four corners do.
    const auto within = [&](int x, int y) {
        const long long dx = (long long)x - x0, dy = (long long)y - y0;
        return dx * dx + dy * dy < (long long)r * r;
    };
    return within(rect.left(), rect.top()) && within(rect.right(), rect.top()) && within(rect.left(), rect.bottom()) &&
           within(rect.right(), rect.bottom());
}

void Passes::keep(const PenState &pen, int colour)
{
    m_pen = pen;
    m_colour = colour;
}

void Passes::addLine(const PenState &pen, int colour, float x1, float y1, float x2, float y2)
{
    keep(pen, colour);
    // One that cannot be drawn draws nothing, here as on its own.
    if (drawable(x1) && drawable(y1) && drawable(x2) && drawable(y2))
        m_lines.push_back({toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2)});
}

void Passes::addCircle(const PenState &pen, int colour, float cx, float cy, float radius)
{
    keep(pen, colour);
    if (drawable(cx) && drawable(cy) && drawable(radius) && toPixel(radius) >= 0)
        m_rings.push_back({toPixel(cx), toPixel(cy), toPixel(radius)});
}

} // namespace velmora::raster
