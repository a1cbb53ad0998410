/*
 * Works out which points a change offers to later presses, and moves a pointer position onto one
 * of them or onto the grid. The functions that make StepPoints pass their points through add,
 * which rounds them and drops those outside the drawing. offeredPoints gathers the points of the
 * steps done, oldest first, and SnapIndex sorts such a list into buckets. That order matters, as a
 * point's place in the list serves as its age.
 */
#include "core/snap.h"

#include "core/block_copy.h"
#include "core/history.h"
#include "core/strokes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// The last grid line inside the drawing: a width of 500 would give 499 / 10 * 10 = 490, where
// leaving out the - 1 would give 500, one pixel outside.
constexpr int kLastGridX = (kSurfaceWidth - 1) / kGridStep * kGridStep;
constexpr int kLastGridY = (kSurfaceHeight - 1) / kGridStep * kGridStep;

int nearestGridLine(double at, int last)
{
    const double line = std::floor(at / kGridStep + 0.5) * kGridStep;
    // Clamped while still a double, because converting one beyond int's range is undefined.
    return int(std::clamp(line, 0.0, double(last)));
}

bool insideDrawing(double x, double y)
{
    return x >= 0 && y >= 0 && x < kSurfaceWidth && y < kSurfaceHeight;
}

// Only the points inside the drawing, at whole pixels as a press takes them (halves to even): a
// press or a release beyond it takes one at its edge at most. What is no number, or an infinity,
// lies nowhere on it.
void add(StepPoints &points, double x, double y)
{
    // Rounded before the test, so -0.4 becomes 0 and is kept, while -0.6 becomes -1 and is
    // dropped. The conversion to int comes after the test, when the value is known to fit.
    x = std::nearbyint(x);
    y = std::nearbyint(y);
    if (insideDrawing(x, y))
        points.points.push_back(QPoint(int(x), int(y)));
}

// The centre, and the points where the radius meets the axes through it.
StepPoints ringsPoints(double x, double y, float r)
{
    StepPoints points;
    add(points, x, y);
    // Written as a negation so that NaN stops here too, along with zero and negative radii: only
    // the centre is offered.
    if (!(r > 0.0f))
        return points;
    add(points, x + r, y);
    add(points, x, y + r);
    add(points, x - r, y);
    add(points, x, y - r);
    return points;
}

} // namespace

QPoint nearestGridPoint(QPointF at)
{
    return QPoint(nearestGridLine(at.x(), kLastGridX), nearestGridLine(at.y(), kLastGridY));
}

StepPoints releasePoints(const PointerTools &tools, float x, float y)
{
    const int16_t sx = tools.PressX, sy = tools.PressY;
    StepPoints points;
    switch (tools.ToolMode) {
    case Tool::Line:
    case Tool::Erase:
        add(points, sx, sy);
        add(points, x, y);
        break;
    case Tool::HvLine:
        add(points, sx, sy);
        // Press (100, 100) and release (180, 110) offer (180, 100) when the stroke runs across,
        // and (100, 110) otherwise.
        if (AxisStrokeAcross(sx, sy, x, y))
            add(points, x, sy);
        else
            add(points, sx, y);
        break;
    case Tool::Circle:
        // The same deltas and dragLength as in Release, so the points lie on the radius the rings
        // are drawn with.
        return ringsPoints(sx, sy, std::fabs(dragLength(float(sx) - x, float(sy) - y)));
    case Tool::Copy:
    case Tool::Input:
        break;
    }
    return points;
}

StepPoints typedLinePoints(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    StepPoints points;
    add(points, x1, y1);
    add(points, x2, y2);
    return points;
}

StepPoints typedRingsPoints(int16_t x, int16_t y, int16_t r)
{
    return ringsPoints(x, y, float(r));
}

StepPoints mergedBlockPoints(const CapturedBlock &captured, const DrawSettings &settings)
{
    StepPoints points;
    const QImage &block = captured.block.pixels;
    if (block.isNull())
        return points;
    // Worked in double: a destination near the Long limits plus the part's offset and size.
    const double left = double(settings.CopyX) + captured.block.offset.x();
    const double top = double(settings.CopyY) + captured.block.offset.y();
    // The last pixel is part of the block: left 100 and width 20 give right 119.
    const double right = left + block.width() - 1, bottom = top + block.height() - 1;
    add(points, left, top);
    add(points, right, top);
    add(points, left, bottom);
    add(points, right, bottom);
    return points;
}

StepPoints picturePoints()
{
    // No points, but the hiding flag is set, so isEmpty() is false for this step.
    return {{}, true};
}

std::vector<QPoint> offeredPoints(const DrawingHistory &history)
{
    // With index 5 and step 2 hiding the earlier ones, first stops at 3 and is then moved back to
    // 2, so steps 2, 3 and 4 are gathered. If none hides, it reaches 0.
    int first = history.index();
    while (first > 0 && !history.stepPoints(first - 1).hidesEarlier)
        --first;
    if (first > 0)
        --first; // the step that hides the earlier ones, which offers its own
    std::vector<QPoint> points;
    for (int i = first; i < history.index(); ++i) {
        const std::vector<QPoint> &own = history.stepPoints(i).points;
        points.insert(points.end(), own.begin(), own.end());
    }
    return points;
}

SnapIndex::SnapIndex(const std::vector<QPoint> &points)
    : m_cellStart(std::size_t(kColumns * kRows + 1), 0), m_points(points.size())
{
    // A counting sort into the buckets: it keeps each bucket's points oldest first.
    for (const QPoint &at : points) {
        Q_ASSERT(insideDrawing(at.x(), at.y()));
        // Counted one place further on, so that the running sum gives starts: buckets of 2, 0 and
        // 3 points make 0, 2, 0, 3 and then 0, 2, 2, 5.
        ++m_cellStart[std::size_t(cellOf(at) + 1)];
    }
    for (std::size_t cell = 1; cell < m_cellStart.size(); ++cell)
        m_cellStart[cell] += m_cellStart[cell - 1];
    // A copy to advance while filling, as nearest() still needs the starts in m_cellStart.
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        m_points[std::size_t(next[std::size_t(cellOf(points[i]))]++)] = {points[i], int(i)};
}

std::optional<QPoint> SnapIndex::nearest(QPointF at) const
{
    // A default-made index has no m_cellStart either, so this must return before the buckets are
    // read.
    if (m_points.empty())
        return std::nullopt;
    const auto cells = [](double from, double to, int count) {
        // The reach spans 12 pixels, less than a bucket, so at most two columns and two rows are
        // visited. A position of -10 gives 0 to -1, an empty range.
        return std::pair(std::max(0, int(std::floor(from / kCell))), std::min(count - 1, int(std::floor(to / kCell))));
    };
    const auto [left, right] = cells(at.x() - kSnapReach, at.x() + kSnapReach, kColumns);
    const auto [top, bottom] = cells(at.y() - kSnapReach, at.y() + kSnapReach, kRows);
    const Entry *best = nullptr;
    double bestDistance = double(kSnapReach) * kSnapReach;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const int cell = row * kColumns + column;
            for (int i = m_cellStart[std::size_t(cell)]; i < m_cellStart[std::size_t(cell) + 1]; ++i) {
                const Entry &entry = m_points[std::size_t(i)];
                const double dx = entry.at.x() - at.x(), dy = entry.at.y() - at.y();
                const double distance = dx * dx + dy * dy;
                // Distances are compared squared, starting from 36. The !best case lets in a first
                // point exactly 6 pixels away; later ties go by order, since buckets are visited
                // by place and not by age.
                if (distance < bestDistance || (distance == bestDistance && (!best || entry.order > best->order))) {
                    best = &entry;
                    bestDistance = distance;
                }
            }
        }
    return best ? std::optional<QPoint>(best->at) : std::nullopt;
}

QPointF snapped(QPointF at, const SnapChoice &choice, const SnapIndex &index)
{
    // A point within reach wins even over a nearer grid point: from (100, 101), a point at (105,
    // 101) is taken before the grid's (100, 100).
    if (choice.points)
        if (const std::optional<QPoint> point = index.nearest(at))
            return *point;
    if (choice.grid)
        return nearestGridPoint(at);
    return at;
}

} // namespace velmora
