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
#include <cmath>
#include <cstdlib>
#include <span>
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

// Steps along a path one pixel at a time and says whether that pixel is drawn.
class DashGate
{
public:
    explicit DashGate(const PenState &pen);
    bool next()
    {
        if (m_runs.empty())
            return true;
        const bool on = (m_run % 2) == 0;
        if (--m_left == 0) {
            m_run = (m_run + 1) % m_runs.size();
            m_left = m_runs[m_run];
        }
        return on;
    }

private:
    std::span<const int> m_runs;
    std::size_t m_run = 0;
    int m_left = 0;
};

// Hands each pixel of the path to plot, widened to the pen's square and clipped to clip.
template <class Plot>
class Brush
{
public:
    Brush(const PenState &pen, const QRect &clip, Plot &plot)
        : m_width(std::max(1, pen.DrawWidth)), m_before(m_width / 2), m_clip(clip), m_plot(plot)
    {
    }
    // How far the brush reaches beyond the path, for a quick reject of paths outside the clip.
    int reach() const { return m_width; }
    void operator()(int x, int y)
    {
        if (m_width == 1) {
            if (m_clip.contains(x, y))
                m_plot(x, y);
            return;
        }
        for (int by = y - m_before; by < y - m_before + m_width; ++by)
            for (int bx = x - m_before; bx < x - m_before + m_width; ++bx)
                if (m_clip.contains(bx, by))
                    m_plot(bx, by);
    }

private:
    int m_width;
    int m_before;
    QRect m_clip;
    Plot &m_plot;
};

template <class Plot>
void line(const PenState &pen, float x1, float y1, float x2, float y2, const QRect &clip, Plot &&plot)
{
    if (!drawable(x1) || !drawable(y1) || !drawable(x2) || !drawable(y2))
        return;
    int x = toPixel(x1), y = toPixel(y1);
    const int xe = toPixel(x2), ye = toPixel(y2);
    Brush brush(pen, clip, plot);
    const QRect box = QRect(QPoint(std::min(x, xe), std::min(y, ye)), QPoint(std::max(x, xe), std::max(y, ye)))
                          .adjusted(-brush.reach(), -brush.reach(), brush.reach(), brush.reach());
    if (!box.intersects(clip))
        return;
    DashGate gate(pen);
    const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
    const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (gate.next())
            brush(x, y);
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

// The first octant of the midpoint circle of radius r about the origin: points (a, b) with a
// rising from 0 and b falling from r, while a <= b.
void circleOctant(int r, std::vector<QPoint> &out);

template <class Plot>
void circle(const PenState &pen, float cx, float cy, float radius, const QRect &clip, Plot &&plot)
{
    if (!drawable(cx) || !drawable(cy) || !drawable(radius))
        return;
    const int x0 = toPixel(cx), y0 = toPixel(cy), r = toPixel(radius);
    if (r < 0)
        return;
    Brush brush(pen, clip, plot);
    const QRect box = QRect(x0 - r, y0 - r, 2 * r + 1, 2 * r + 1)
                          .adjusted(-brush.reach(), -brush.reach(), brush.reach(), brush.reach());
    if (!box.intersects(clip))
        return;
    std::vector<QPoint> octant;
    circleOctant(r, octant);
    const int m = static_cast<int>(octant.size());
    // The eight octants in turn around the circle, so that dashes run along it; odd octants are
    // walked backwards to keep the path continuous.
    static constexpr int kTransform[8][4] = {
        // x from a, x from b, y from a, y from b (screen y downward)
        {0, 1, -1, 0}, {1, 0, 0, -1}, {-1, 0, 0, -1}, {0, -1, -1, 0},
        {0, -1, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1},   {0, 1, 1, 0},
    };
    DashGate gate(pen);
    for (int o = 0; o < 8; ++o) {
        const int *t = kTransform[o];
        for (int j = 0; j < m; ++j) {
            const QPoint p = octant[(o % 2) ? m - 1 - j : j];
            if (gate.next())
                brush(x0 + t[0] * p.x() + t[1] * p.y(), y0 + t[2] * p.x() + t[3] * p.y());
        }
    }
}

} // namespace velmora::raster
