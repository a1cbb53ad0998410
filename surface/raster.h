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
// - A thick stroke (the passes between Canvas::beginStroke and endStroke) is one solid band. Its
//   passes are drawn as ever, those that round to the same pixels once; then each two neighbouring
//   passes are closed up by setting the pixels strictly between them:
//   · Rings: passes about one centre with rounded radii r and r + 1 are neighbours (set 0.1 pixel
//     apart, a stroke's passes take every whole radius from its smallest to its largest). Between
//     their midpoint circles, octant by octant and column by column, from the inner circle's b to
//     the outer one's; past the end of the inner circle's octant (by the diagonal) from the
//     diagonal. All together that is every pixel of each row from the innermost circle to the
//     outermost.
//   · Straight strokes: at each step along the major axis (x when the passes together run at least
//     as far across as up and down), the first pixel of each pass at that step, in order across;
//     passes through one pixel count as one. Only the passes that reach a step count there, so the
//     ends stay as ragged as the passes make them.
//   · Dashes: the pixels between two neighbours are set only where both are on: for straight
//     strokes at their pixels of that step (a pixel is on where any pass through it is); for rings
//     at their pixels of that octant column, past the end of the inner circle's octant at its last
//     pixel there. So the gaps stay gaps, as ragged as each pass counting its dashes from its own
//     start makes them, and the dashes have no pinholes.
//   · Wide pens stamp squares that already overlap: their passes get nothing between.
//   What lies between costs what can touch the clip: a ring band wholly outside it, or wholly
//   around it, costs next to nothing.

#include "surface/band_geometry.h"
#include "surface/canvas.h"

#include <QLine>
#include <QRect>

#include <algorithm>
#include <array>
#include <climits>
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

// Hands a clipped column run to plot, pixel by pixel.
template <class Plot>
void plotColumn(Plot &plot, const QRect &clip, int x, int yFrom, int yTo)
{
    if (x < clip.left() || x > clip.right())
        return;
    for (int y = std::max(yFrom, clip.top()); y <= std::min(yTo, clip.bottom()); ++y)
        plot(x, y);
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

// A line between pixels.
template <class Plot>
void linePixels(const PenState &pen, int x, int y, int xe, int ye, const QRect &clip, Plot &plot)
{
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

template <class Plot>
void line(const PenState &pen, float x1, float y1, float x2, float y2, const QRect &clip, Plot &&plot)
{
    if (!drawable(x1) || !drawable(y1) || !drawable(x2) || !drawable(y2))
        return;
    linePixels(pen, toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2), clip, plot);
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

// The midpoint algorithm's walk along the first octant from column a on: b(a) worked out directly
// once, then stepped.
class MidpointWalk
{
public:
    MidpointWalk(const CircleOctant &octant, int a)
        : m_a(a), m_b(octant.b(a)),
          m_d((long long)(a + 1) * (a + 1) + (long long)m_b * m_b - m_b - (long long)octant.radius() * octant.radius())
    {
    }
    int a() const { return m_a; }
    int b() const { return m_b; }
    void next()
    {
        if (m_d < 0) {
            m_d += 2LL * (m_a + 1) + 1;
        } else {
            --m_b;
            m_d += 2LL * (m_a + 1 - m_b) + 1;
        }
        ++m_a;
    }

private:
    int m_a, m_b;
    long long m_d;
};

// Where octant o of a circle about (x0, y0) lies: its point (a, b) is the pixel x = x0 + xa·a +
// xb·b, y = y0 + ya·a + yb·b (y downward). The eight octants follow each other around the circle,
// so that dashes run along it; odd octants are walked from their far end, which keeps the path
// continuous.
class OctantFrame
{
public:
    OctantFrame(int o, int x0, int y0);
    QPoint at(int a, int b) const { return {m_x0 + m_xa * a + m_xb * b, m_y0 + m_ya * a + m_yb * b}; }
    // The a, and the b, whose pixels lie within rect's columns or rows; not clamped to the octant.
    std::pair<long long, long long> aRange(const QRect &rect) const;
    std::pair<long long, long long> bRange(const QRect &rect) const;
    // Where the pixel of column a lies along the whole circle, for octants of m columns each.
    long long position(int m, int a) const { return (long long)m_o * m + (m_o % 2 ? m - 1 - a : a); }
    // The pixels of column a from b = bFrom to bTo: one screen row or one screen column.
    template <class Plot>
    void plotAcross(int a, int bFrom, int bTo, const QRect &clip, Plot &plot) const
    {
        if (bFrom > bTo)
            return;
        const QPoint from = at(a, bFrom), to = at(a, bTo);
        if (m_xb)
            plotSpan(plot, clip, from.y(), std::min(from.x(), to.x()), std::max(from.x(), to.x()));
        else
            plotColumn(plot, clip, from.x(), std::min(from.y(), to.y()), std::max(from.y(), to.y()));
    }

private:
    int m_o, m_x0, m_y0, m_xa, m_xb, m_ya, m_yb;
};

// Whether rect lies wholly inside the circle of radius r about (x0, y0): then nothing r + ½ or more
// from the centre touches it, no midpoint circle of radius r + 1 or more, nor what lies between two.
bool insideCircle(const QRect &rect, int x0, int y0, int r);

// A circle of whole radius r about a pixel.
template <class Plot>
void circlePixels(const PenState &pen, int x0, int y0, int r, const QRect &clip, Plot &plot)
{
    if (r < 0)
        return;
    Brush brush(pen, clip, plot);
    const int reach = brush.reach();
    const QRect box = QRect(x0 - r, y0 - r, 2 * r + 1, 2 * r + 1).adjusted(-reach, -reach, reach, reach);
    // The path pixels that can reach the clip once the brush is stamped on them.
    const QRect near = clip.adjusted(-reach, -reach, reach, reach);
    if (!box.intersects(clip) || insideCircle(near, x0, y0, r - 1))
        return;
    if (r == 0) {
        brush(x0, y0);
        return;
    }
    const CircleOctant octant(r);
    const int m = octant.last() + 1;
    const DashPattern dashes(pen);
    for (int o = 0; o < 8; ++o) {
        const OctantFrame frame(o, x0, y0);
        // One screen axis moves with a, the other with b: clip each to its side of the rectangle.
        const auto [aLow, aHigh] = frame.aRange(near);
        const auto [bLow, bHigh] = frame.bRange(near);
        const auto [first, last] = octant.aRangeFor(bLow, bHigh);
        const long long from = std::max<long long>(aLow, first), to = std::min<long long>(aHigh, last);
        if (from > to)
            continue;
        // Walk the visible a with the midpoint steps, starting from the b worked out directly.
        for (MidpointWalk walk(octant, int(from)); walk.a() <= to; walk.next()) {
            if (dashes.on(frame.position(m, walk.a()))) {
                const QPoint p = frame.at(walk.a(), walk.b());
                brush(p.x(), p.y());
            }
        }
    }
}

template <class Plot>
void circle(const PenState &pen, float cx, float cy, float radius, const QRect &clip, Plot &&plot)
{
    if (!drawable(cx) || !drawable(cy) || !drawable(radius))
        return;
    circlePixels(pen, toPixel(cx), toPixel(cy), toPixel(radius), clip, plot);
}

// The pixels strictly between the one-pixel midpoint circles of radius r and r + 1 about (x0, y0),
// set where both circles are on.
template <class Plot>
void betweenCircles(const PenState &pen, int x0, int y0, int r, const QRect &clip, Plot &plot)
{
    if (insideCircle(clip, x0, y0, r - 1))
        return;
    const CircleOctant inner(r), outer(r + 1);
    const int innerColumns = inner.last() + 1, outerColumns = outer.last() + 1;
    const DashPattern dashes(pen);
    for (int o = 0; o < 8; ++o) {
        const OctantFrame frame(o, x0, y0);
        const auto [aLow, aHigh] = frame.aRange(clip);
        const auto [bLow, bHigh] = frame.bRange(clip);
        // The columns whose span can reach the clip: the inner b below its far side, the outer b
        // beyond its near side.
        const long long from = std::max<long long>({aLow, 0, inner.aRangeFor(LLONG_MIN, bHigh - 1).first});
        const long long to = std::min<long long>(aHigh, outer.aRangeFor(bLow + 1, LLONG_MAX).second);
        if (from > to)
            continue;
        MidpointWalk in(inner, int(std::min<long long>(from, inner.last())));
        for (MidpointWalk out(outer, int(from)); out.a() <= to; out.next()) {
            const int a = out.a();
            const bool ended = a > inner.last();
            if (dashes.on(frame.position(innerColumns, ended ? inner.last() : a)) &&
                dashes.on(frame.position(outerColumns, a)))
                frame.plotAcross(a, ended ? a : in.b() + 1, out.b() - 1, clip, plot);
            if (!ended)
                in.next();
        }
    }
}

// The passes of one thick stroke, kept from Canvas::beginStroke to endStroke and then drawn as one
// band. They share one pen and one colour.
class Passes
{
public:
    bool isOpen() const { return m_open; }
    void open() { m_open = true; }
    void close() { m_open = false; }
    bool empty() const { return m_lines.empty() && m_rings.empty(); }
    int colour() const { return m_colour; }
    // Whether a pass of this pen and colour belongs with those kept.
    bool joins(const PenState &pen, int colour) const { return empty() || (pen == m_pen && colour == m_colour); }
    void addLine(const PenState &pen, int colour, float x1, float y1, float x2, float y2);
    void addCircle(const PenState &pen, int colour, float cx, float cy, float radius);

    // Where draw() will set pixels within clip, found by the band geometry (band_geometry.h):
    // touched.add() for each span. The lines' rows come from their ends (bandSpans), one
    // span a row; the rings' from their circles (ringSpans), for each centre and each run of radii
    // one apart. Nothing is drawn between a line and a ring, so the two together hold it all.
    template <class Touched>
    void touch(const QRect &clip, Touched &touched)
    {
        touchLines(clip, touched);
        touchRings(clip, touched);
    }

    // Draws the passes kept and what lies between them, and forgets them.
    template <class Plot>
    void draw(const QRect &clip, Plot &plot)
    {
        drawLines(clip, plot);
        drawRings(clip, plot);
        m_lines.clear();
        m_rings.clear();
    }

private:
    template <class Touched>
    void touchLines(const QRect &clip, Touched &touched) const
    {
        if (m_lines.empty())
            return;
        std::vector<QLine> lines;
        lines.reserve(m_lines.size());
        for (const Line &l : m_lines)
            lines.emplace_back(l.x, l.y, l.xe, l.ye);
        bandSpans(lines, m_pen.DrawWidth, clip, [&](int y, int left, int right) { touched.add(y, left, right); });
    }
    template <class Touched>
    void touchRings(const QRect &clip, Touched &touched)
    {
        sortRings();
        for (std::size_t first = 0; first < m_rings.size();) {
            std::size_t last = first;
            while (last + 1 < m_rings.size() &&
                   m_rings[last + 1] == Ring{m_rings[last].x, m_rings[last].y, m_rings[last].r + 1})
                ++last;
            const Ring &ring = m_rings[first];
            ringSpans(
                ring.x, ring.y, ring.r, m_rings[last].r, m_pen.DrawWidth, clip,
                [&](int y, int left, int right, int left2, int right2) { touched.add(y, left, right, left2, right2); });
            first = last + 1;
        }
    }

    struct Line {
        int x, y, xe, ye;
        auto operator<=>(const Line &) const = default;
    };
    struct Ring {
        int x, y, r;
        auto operator<=>(const Ring &) const = default;
    };
    // Where a pass first crosses one step along the stroke.
    struct Crossing {
        int across = 0;
        bool on = false;
        bool crossed = false;
    };

    void keep(const PenState &pen, int colour);
    // By centre, then radius, each once.
    void sortRings()
    {
        std::sort(m_rings.begin(), m_rings.end());
        m_rings.erase(std::unique(m_rings.begin(), m_rings.end()), m_rings.end());
    }

    template <class Plot>
    void drawRings(const QRect &clip, Plot &plot)
    {
        sortRings();
        for (std::size_t i = 0; i < m_rings.size(); ++i) {
            const Ring &ring = m_rings[i];
            circlePixels(m_pen, ring.x, ring.y, ring.r, clip, plot);
            // Sorted by centre, then radius: the ring one pixel further out, if any, is next.
            if (m_pen.DrawWidth <= 1 && i + 1 < m_rings.size() && m_rings[i + 1] == Ring{ring.x, ring.y, ring.r + 1})
                betweenCircles(m_pen, ring.x, ring.y, ring.r, clip, plot);
        }
    }

    template <class Plot>
    void drawLines(const QRect &clip, Plot &plot)
    {
        std::sort(m_lines.begin(), m_lines.end());
        m_lines.erase(std::unique(m_lines.begin(), m_lines.end()), m_lines.end());
        if (m_lines.empty())
            return;
        if (m_pen.DrawWidth > 1) {
            for (const Line &l : m_lines)
                linePixels(m_pen, l.x, l.y, l.xe, l.ye, clip, plot);
            return;
        }
        long long acrossX = 0, acrossY = 0;
        QRect box;
        for (const Line &l : m_lines) {
            acrossX += std::abs(l.xe - l.x);
            acrossY += std::abs(l.ye - l.y);
            box |= QRect(QPoint(std::min(l.x, l.xe), std::min(l.y, l.ye)),
                         QPoint(std::max(l.x, l.xe), std::max(l.y, l.ye)));
        }
        if (!box.intersects(clip))
            return;
        // The steps along the major axis, u, that lie in the clip; v runs across.
        const bool alongX = acrossX >= acrossY;
        const int first = std::max(alongX ? box.left() : box.top(), alongX ? clip.left() : clip.top());
        const int last = std::min(alongX ? box.right() : box.bottom(), alongX ? clip.right() : clip.bottom());
        const std::size_t passes = m_lines.size(), steps = std::size_t(last - first + 1);
        m_crossings.assign(passes * steps, Crossing{});
        const DashPattern dashes(m_pen);
        for (std::size_t i = 0; i < passes; ++i) {
            const Line &l = m_lines[i];
            long long position = 0;
            // Every pass is walked, even one just outside the clip: what lies between it and its
            // neighbour may be inside.
            bresenham(l.x, l.y, l.xe, l.ye, [&](int x, int y) {
                const bool on = dashes.on(position++);
                if (on && clip.contains(x, y))
                    plot(x, y);
                const int u = alongX ? x : y;
                if (u < first || u > last)
                    return;
                Crossing &c = m_crossings[std::size_t(u - first) * passes + i];
                if (!c.crossed)
                    c = {alongX ? y : x, on, true};
            });
        }
        for (std::size_t s = 0; s < steps; ++s) {
            Crossing *begin = &m_crossings[s * passes];
            Crossing *end = std::remove_if(begin, begin + passes, [](const Crossing &c) { return !c.crossed; });
            std::sort(begin, end, [](const Crossing &p, const Crossing &q) {
                return p.across != q.across ? p.across < q.across : p.on > q.on;
            });
            // Passes through one pixel count as one, on where any of them is.
            end = std::unique(begin, end, [](const Crossing &p, const Crossing &q) { return p.across == q.across; });
            const int u = first + int(s);
            for (const Crossing *c = begin; c + 1 < end; ++c) {
                if (!c[0].on || !c[1].on)
                    continue;
                if (alongX)
                    plotColumn(plot, clip, u, c[0].across + 1, c[1].across - 1);
                else
                    plotSpan(plot, clip, u, c[0].across + 1, c[1].across - 1);
            }
        }
    }

    bool m_open = false;
    PenState m_pen;
    int m_colour = 0;
    std::vector<Line> m_lines;
    std::vector<Ring> m_rings;
    // Where the passes cross each step, by step, then pass: kept to spare an allocation a stroke. A
    // copy of the passes holds the same passes, and none of this room.
    struct Crossings : std::vector<Crossing> {
        Crossings() = default;
        Crossings(const Crossings &) : std::vector<Crossing>() {}
        Crossings &operator=(const Crossings &) { return *this; }
        Crossings(Crossings &&) = default;
        Crossings &operator=(Crossings &&) = default;
    };
    Crossings m_crossings;
};

} // namespace velmora::raster
