#pragma once

// The band geometry of a thick stroke: the rows its passes will cover, worked out from their
// geometry rather than pixel by pixel, so that the rows a stroke touches are known without looking
// at its pixels. The passes come in whole pixels, as the rasteriser (raster.h) has rounded them;
// what is found here holds every pixel they set and every pixel set between two of them, and lies
// near them, not on them.
//
// The rules, once for both shapes:
// - Spans are rows: spans(y, …) is called for each row of the clip that holds any, its columns
//   clipped too.
// - Rings (ringSpans), for each centre and each run of radii one apart: a pixel (x, y) of the
//   midpoint circle of radius r about the origin has r² − r ≤ x² + y² ≤ r² + r, and a brush of
//   width w > 1 moves what it sets less than w nearer or further; between the bounds of the
//   outermost and the innermost circle that gives most and least. At distance d from the centre a
//   row holds nothing beyond |x| = out, the largest whole out with out² ≤ most − d² (a square root
//   rounded down), nor nearer than |x| = in, the smallest whole in with in² ≥ least − d² (rounded
//   up).
// - Straight strokes (bandSpans): the convex hull of the lines' ends, widened by half a pixel (a
//   Bresenham path strays at most that far from its line across, and not at all along it) and by
//   the half of the brush that reaches furthest from its pixel. The lines of one stroke lie side by
//   side, so that the hull is their band.
// - The hull is worked in half pixels, so that every corner is whole and a pixel's centre lies at
//   an even place. A place v goes back to pixels by a shift, which rounds down as it is of a signed
//   number: the first pixel whose centre is at or after v is (v + 1) >> 1, the last at or before it
//   v >> 1. Where an edge crosses a row is rounded down too; a pixel's centre, at an even place,
//   lies at or before the crossing exactly when it lies at or before that.
// The whole-number division and square roots that round down are rounding.h's.

#include "surface/rounding.h"

#include <QLine>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace velmora::raster {

// Row by row within clip, spans that hold every pixel the midpoint circles of radius rLow to rHigh
// about (x0, y0) set with a brush of the given width, and every pixel between two of them.
// spans(y, left, right, left2, right2) is called for each row that holds any: a left and a right
// span, or one across where the ring has no inside in that row (then left2 > right2).
template <class Spans>
void ringSpans(int x0, int y0, int rLow, int rHigh, int width, const QRect &clip, Spans &&spans)
{
    const long long margin = width > 1 ? width : 0;
    const long long outer = rHigh + margin, inner = rLow - margin;
    const long long most = outer * outer + outer;                  // x² + y² of a pixel set, at most
    const long long least = inner > 0 ? inner * inner - inner : 0; // and at least
    // Rows y0 − d and y0 + d hold the same spans: d runs over the distances of the clip's rows.
    const long long above = y0 - (long long)clip.bottom(), below = (long long)clip.top() - y0;
    const long long first = std::max({0LL, std::min(above, below)});
    const long long last = std::min(outer, std::max((long long)y0 - clip.top(), (long long)clip.bottom() - y0));
    // Worked out once, then stepped from one distance to the next: both bounds shrink as d grows.
    long long out = first <= last && first * first <= most ? floorSqrt(most - first * first) : 0;
    long long in = least > first * first ? floorSqrt(least - first * first) : 0;
    for (long long d = first; d <= last; ++d) {
        const long long d2 = d * d;
        if (d2 > most)
            break;
        while (out * out > most - d2)
            --out;
        const long long inner2 = std::max(least - d2, 0LL);
        while (in > 0 && (in - 1) * (in - 1) >= inner2)
            --in;
        while (in * in < inner2)
            ++in;
        if (in > out)
            continue;
        long long from[2] = {x0 - out, x0 + in}, to[2] = {in == 0 ? x0 + out : x0 - in, x0 + out};
        const int count = in == 0 ? 1 : 2;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            from[kept] = std::max<long long>(from[i], clip.left());
            to[kept] = std::min<long long>(to[i], clip.right());
            kept += from[kept] <= to[kept];
        }
        if (kept == 0)
            continue;
        const int left2 = kept == 2 ? int(from[1]) : 1, right2 = kept == 2 ? int(to[1]) : 0;
        for (const long long y : {y0 - d, y0 + d}) {
            if (y >= clip.top() && y <= clip.bottom())
                spans(int(y), int(from[0]), int(to[0]), left2, right2);
            if (d == 0)
                break;
        }
    }
}

// Row by row within clip, one span a row that holds every pixel the Bresenham lines between the
// given ends set with a brush of the given width, and every pixel that lies between two of those
// along a step: the band of their ends, as above. spans(y, left, right) is called for each row that
// holds any.
template <class Spans>
void bandSpans(std::span<const QLine> lines, int width, const QRect &clip, Spans &&spans)
{
    if (lines.empty())
        return;
    // Andrew's monotone chain: the hull of points sorted and each once, its corners in turn.
    using Point = std::pair<long long, long long>;
    const auto hullOf = [](const std::vector<Point> &points) {
        if (points.size() <= 2)
            return points;
        const auto cross = [](const Point &o, const Point &a, const Point &b) {
            return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
        };
        std::vector<Point> hull(2 * points.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
                --k;
            hull[k++] = points[i];
        }
        for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
                --k;
            hull[k++] = points[i];
        }
        hull.resize(k - 1); // the last is the first again
        return hull;
    };
    std::vector<Point> ends;
    ends.reserve(lines.size() * 2);
    for (const QLine &line : lines) {
        ends.emplace_back(line.x1(), line.y1());
        ends.emplace_back(line.x2(), line.y2());
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    // The hull of the ends, each of its corners moved out to the four corners of a square.
    const long long grow = width > 1 ? 1 + (long long)width : 1;
    std::vector<Point> corners;
    for (const auto &[x, y] : hullOf(ends))
        for (const long long dx : {-grow, grow})
            for (const long long dy : {-grow, grow})
                corners.emplace_back(2 * x + dx, 2 * y + dy);
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    const std::vector<Point> hull = hullOf(corners);
    // Each edge gives the rows it crosses the column where it crosses them; a row crosses the
    // hull's edge twice, at the ends of its span.
    long long top = LLONG_MAX, bottom = LLONG_MIN;
    for (const auto &corner : hull) {
        top = std::min(top, corner.second);
        bottom = std::max(bottom, corner.second);
    }
    // The rows y with top ≤ 2y ≤ bottom.
    const int first = int(std::max<long long>(clip.top(), (top + 1) >> 1));
    const int last = int(std::min<long long>(clip.bottom(), bottom >> 1));
    if (first > last)
        return;
    std::vector<std::pair<int, int>> rows(std::size_t(last - first + 1), {INT_MAX, INT_MIN});
    for (std::size_t i = 0; i < hull.size(); ++i) {
        auto a = hull[i], b = hull[(i + 1) % hull.size()];
        if (a.second > b.second)
            std::swap(a, b);
        // The rows y with a.y ≤ 2y ≤ b.y, within [first, last].
        const long long from = std::max<long long>(first, (a.second + 1) >> 1);
        const long long to = std::min<long long>(last, b.second >> 1);
        // A level edge's ends are the ends of the edges beside it, which hold its row.
        if (from > to || a.second == b.second)
            continue;
        // Where the edge crosses 2y, in half pixels: a.x + ⌊(2y − a.y)(b.x − a.x) / (b.y − a.y)⌋,
        // stepped from row to row by its whole part and its remainder.
        const long long den = b.second - a.second, slope = 2 * (b.first - a.first);
        const long long start = (2 * from - a.second) * (b.first - a.first);
        long long whole = floorDiv(start, den), rest = start - whole * den;
        const long long stepWhole = floorDiv(slope, den), stepRest = slope - stepWhole * den;
        for (long long y = from; y <= to; ++y) {
            auto &[left, right] = rows[std::size_t(y - first)];
            left = std::min(left, int(a.first + whole));
            right = std::max(right, int(a.first + whole));
            whole += stepWhole;
            rest += stepRest;
            if (rest >= den) {
                rest -= den;
                ++whole;
            }
        }
    }
    for (int y = first; y <= last; ++y) {
        const auto [left, right] = rows[std::size_t(y - first)];
        if (left > right)
            continue;
        // From half pixels to the pixels whose centres lie within.
        const int from = std::max(clip.left(), (left + 1) >> 1), to = std::min(clip.right(), right >> 1);
        if (from <= to)
            spans(y, from, to);
    }
}

} // namespace velmora::raster
