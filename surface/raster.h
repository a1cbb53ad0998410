#pragma once

// The rasteriser: which pixels a Line or a Circle of the pen covers. It knows nothing of where the
// pixels go; each pixel is handed to a plot(x, y) callback, so the same geometry can land in the
// persistent image, in a preview painter or in a test's recorder.
//
// The choices made here, once for the whole program:
// - Drawing is aliased: a pixel is either the pen colour or untouched, so colours stay pure palette
//   colours and the AND merge of the block copy mixes them bit by bit.
// - A fractional coordinate lands on the pixel whose square contains it, halves up:
//   pixel = floor(v + 0.5). So 100.4 is pixel 100, 100.5 pixel 101. A circle's radius is rounded
//   the same way. This is what makes a stroke of 21 passes, spread 2.0 either side, five rows thick.
// - A one-pixel line is a Bresenham line that includes both end points.
// - A circle is the midpoint circle of the rounded radius about the rounded centre; radius 0 is
//   its centre pixel, a negative radius draws nothing.
// - Dashes only at width 1, counted in pixels along the path and restarted by each Line or Circle:
//   dash 18 on 6 off, dot 3 on 3 off, dash-dot 9 6 3 6, dash-dot-dot 9 3 3 3 3 3 — the lengths of
//   the classic cosmetic pens.
// - A wider pen is solid and stamps a DrawWidth × DrawWidth square centred on each pixel of the
//   one-pixel path (for even widths the extra row and column lie above and to the left).
// - Coordinates that are not finite or lie beyond ±kMaxCoordinate draw nothing; the program's own
//   coordinates (whole mouse pixels, typed 16-bit values and 0.1-pixel offsets) never come near it.

#include "surface/canvas.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace velmora::raster {

inline constexpr float kMaxCoordinate = 1 << 20;

inline bool drawable(float v)
{
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

inline int toPixel(float v)
{
    return static_cast<int>(std::floor(v + 0.5f));
}

// On and off run lengths in pixels; empty for solid.
std::span<const int> dashPattern(int drawStyle);

// Which pixels along a path the dash style draws, by their position from the path's start.
class DashPattern
{
public:
    explicit DashPattern(const PenState &pen);
    bool on(long long position) const { return m_period == 0 || m_on[std::size_t(position % m_period)]; }

private:
    std::array<bool, 32> m_on{};
    int m_period = 0; // 0 for solid
};

// Hands each pixel of the path to plot, widened to the pen's square and clipped to clip.
template <class Plot>
class Brush
{
public:
    Brush(const PenState &pen, const QRect &clip, Plot &plot)
        : m_width(std::max(1, pen.DrawWidth)), m_before(m_width / 2), m_left(clip.left()), m_top(clip.top()),
          m_right(clip.right()), m_bottom(clip.bottom()), m_plot(plot)
    {
    }
    // How far the brush reaches beyond the path, for a quick reject of paths outside the clip.
    int reach() const { return m_width; }
    void operator()(int x, int y)
    {
        if (m_width == 1) {
            if (inside(x, y))
                m_plot(x, y);
            return;
        }
        for (int by = y - m_before; by < y - m_before + m_width; ++by)
            for (int bx = x - m_before; bx < x - m_before + m_width; ++bx)
                if (inside(bx, by))
                    m_plot(bx, by);
    }

private:
    bool inside(int x, int y) const { return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom; }

    int m_width;
    int m_before;
    int m_left, m_top, m_right, m_bottom;
    Plot &m_plot;
};

// Hands a clipped row span to plot: in one go where the plot takes spans, pixel by pixel otherwise.
template <class Plot>
void plotSpan(Plot &plot, const QRect &clip, int y, int xFrom, int xTo)
{
    if (y < clip.top() || y > clip.bottom())
        return;
    xFrom = std::max(xFrom, clip.left());
    xTo = std::min(xTo, clip.right());
    if (xFrom > xTo)
        return;
    if constexpr (requires { plot.span(y, xFrom, xTo); }) {
        plot.span(y, xFrom, xTo);
    } else {
        for (int x = xFrom; x <= xTo; ++x)
            plot(x, y);
    }
}

// Walks the Bresenham path from (x, y) to (xe, ye), both ends included, calling step(x, y).
template <class Step>
void bresenham(int x, int y, int xe, int ye, Step &&step)
{
    const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
    const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        step(x, y);
        if (x == xe && y == ye)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A wide line: the union of the brush squares along the path, laid down row by row. Along the
// path x and y both move one way only, so the squares that cover a row are a run of consecutive
// path pixels, and their union on that row one span.
template <class Plot>
void wideLine(int width, int x, int y, int xe, int ye, const QRect &clip, Plot &plot)
{
    std::vector<QPoint> path;
    bresenham(x, y, xe, ye, [&](int px, int py) { path.emplace_back(px, py); });
    if (y > ye) { // walk the rows downward; the path itself stays the one the thin line takes
        std::reverse(path.begin(), path.end());
        std::swap(y, ye);
    }
    const int before = width / 2, after = width - 1 - before;
    std::size_t first = 0, end = 0; // the path pixels whose squares cover the row
    const int top = std::max(y - before, clip.top()), bottom = std::min(ye + after, clip.bottom());
    for (int row = top; row <= bottom; ++row) {
        while (end < path.size() && path[end].y() <= row + before)
            ++end;
        while (first < end && path[first].y() < row - after)
            ++first;
        if (first == end)
            continue;
        const int left = std::min(path[first].x(), path[end - 1].x());
        const int right = std::max(path[first].x(), path[end - 1].x());
        plotSpan(plot, clip, row, left - before, right + after);
    }
}

template <class Plot>
void line(const PenState &pen, float x1, float y1, float x2, float y2, const QRect &clip, Plot &&plot)
{
    if (!drawable(x1) || !drawable(y1) || !drawable(x2) || !drawable(y2))
        return;
    const int x = toPixel(x1), y = toPixel(y1);
    const int xe = toPixel(x2), ye = toPixel(y2);
    Brush brush(pen, clip, plot);
    const QRect box = QRect(QPoint(std::min(x, xe), std::min(y, ye)), QPoint(std::max(x, xe), std::max(y, ye)))
                          .adjusted(-brush.reach(), -brush.reach(), brush.reach(), brush.reach());
    if (!box.intersects(clip))
        return;
    if (pen.DrawWidth > 1) {
        wideLine(pen.DrawWidth, x, y, xe, ye, clip, plot);
        return;
    }
    const DashPattern dashes(pen);
    long long position = 0;
    bresenham(x, y, xe, ye, [&](int px, int py) {
        if (dashes.on(position++))
            brush(px, py);
    });
}

// The midpoint circle of whole radius r about the origin, first octant: points (a, b) with a
// rising from 0 and b falling from r, for a = 0 … last(). b(a) is the one the midpoint algorithm
// steps to, worked out directly for any a, so that a circle far larger than the drawing costs only
// the part of it that can touch the drawing.
class CircleOctant
{
public:
    explicit CircleOctant(int r);
    int radius() const { return m_r; }
    int last() const { return m_last; }
    int b(int a) const;
    // The a range [first, last] whose b lies within [bLow, bHigh], clamped to the octant; empty
    // when first > last.
    std::pair<int, int> aRangeFor(long long bLow, long long bHigh) const;

private:
    int m_r;
    int m_last;
};

template <class Plot>
void circle(const PenState &pen, float cx, float cy, float radius, const QRect &clip, Plot &&plot)
{
    if (!drawable(cx) || !drawable(cy) || !drawable(radius))
        return;
    const int x0 = toPixel(cx), y0 = toPixel(cy), r = toPixel(radius);
    if (r < 0)
        return;
    Brush brush(pen, clip, plot);
    const int reach = brush.reach();
    const QRect box = QRect(x0 - r, y0 - r, 2 * r + 1, 2 * r + 1).adjusted(-reach, -reach, reach, reach);
    if (!box.intersects(clip))
        return;
    if (r == 0) {
        brush(x0, y0);
        return;
    }
    // The path pixels that can reach the clip once the brush is stamped on them.
    const QRect near = clip.adjusted(-reach, -reach, reach, reach);
    const CircleOctant octant(r);
    const int m = octant.last() + 1;
    const DashPattern dashes(pen);
    // The eight octants in turn around the circle, so that dashes run along it; odd octants are
    // walked from their far end, which keeps the path continuous. Each row maps (a, b) to the
    // screen: x = x0 + xa·a + xb·b, y = y0 + ya·a + yb·b (y downward).
    static constexpr int kTransform[8][4] = {
        {0, 1, -1, 0}, {1, 0, 0, -1}, {-1, 0, 0, -1}, {0, -1, -1, 0},
        {0, -1, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1},   {0, 1, 1, 0},
    };
    for (int o = 0; o < 8; ++o) {
        const int xa = kTransform[o][0], xb = kTransform[o][1], ya = kTransform[o][2], yb = kTransform[o][3];
        // One screen axis moves with a, the other with b: clip each to its side of the rectangle.
        const int aSign = xa ? xa : ya, bSign = xb ? xb : yb;
        const int aCentre = xa ? x0 : y0, bCentre = xb ? x0 : y0;
        const int aLow = xa ? near.left() : near.top(), aHigh = xa ? near.right() : near.bottom();
        const int bLow = xb ? near.left() : near.top(), bHigh = xb ? near.right() : near.bottom();
        long long from = aSign > 0 ? (long long)aLow - aCentre : (long long)aCentre - aHigh;
        long long to = aSign > 0 ? (long long)aHigh - aCentre : (long long)aCentre - aLow;
        const long long bFrom = bSign > 0 ? (long long)bLow - bCentre : (long long)bCentre - bHigh;
        const long long bTo = bSign > 0 ? (long long)bHigh - bCentre : (long long)bCentre - bLow;
        const auto [first, last] = octant.aRangeFor(bFrom, bTo);
        from = std::max<long long>(from, first);
        to = std::min<long long>(to, last);
        // Walk the visible a with the midpoint steps, starting from the b worked out directly.
        int a = int(from);
        int b = a <= to ? octant.b(a) : 0;
        long long d = (long long)(a + 1) * (a + 1) + (long long)b * b - b - (long long)r * r;
        for (; a <= to; ++a) {
            const int position = o * m + ((o % 2) ? m - 1 - a : a);
            if (dashes.on(position))
                brush(x0 + xa * a + xb * b, y0 + ya * a + yb * b);
            if (d < 0) {
                d += 2LL * (a + 1) + 1;
            } else {
                --b;
                d += 2LL * (a + 1 - b) + 1;
            }
        }
    }
}

} // namespace velmora::raster
