#pragma once

#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "surface/surface.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>
#include <vector>

namespace velmora {

class DrawingHistory;
struct CapturedBlock;

// Snapping: a press or a release taken at a point of the grid, or at a point of an earlier change,
// instead of where the pointer is.

// The grid the view shows (surface/screen_picture.cpp): a line every 10 pixels from the drawing's
// top-left.
inline constexpr int kGridStep = 10;
// How far from a point of an earlier change a press or a release takes it: in drawing pixels,
// measured straight (Euclidean), the reach itself included.
inline constexpr float kSnapReach = 6.0f;

// The grid point nearest to at, among those of the drawing: from (0, 0) to (490, 370). A place
// halfway between two grid lines takes the right or lower one; one beyond the drawing, the
// nearest grid point at its edge.
QPoint nearestGridPoint(QPointF at);

// The points a change of the drawing offers to later presses and releases, each inside the
// drawing: the ends of a line, the centre of rings and where their radius meets the axes, the
// corners of a merged block. A change that put a picture in place of the whole drawing (an open,
// a paste) has none, and hides the points of every change before it while it is done.
struct StepPoints {
    std::vector<QPoint> points;
    bool hidesEarlier = false;

    bool isEmpty() const { return points.empty() && !hidesEarlier; }
    bool operator==(const StepPoints &) const = default;
};

// The points of a release of the pointer tools at (x, y) after the press tools hold: the ends of
// a LINE or an ERASE stroke, of a HV-LINE stroke as it runs (the end on its axis, not the
// pointer), the centre of CIRCLE's rings and the four points where its radius meets the axes
// through it, rounded to whole pixels. COPY's release and INPUT's offer none.
StepPoints releasePoints(const PointerTools &tools, float x, float y);
// A typed line's two ends; typed rings' centre and the points of their radius on the axes.
StepPoints typedLinePoints(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
StepPoints typedRingsPoints(int16_t x, int16_t y, int16_t r);
// The corners of a merged block: the part captured, where the merge put it (CopyX, CopyY).
StepPoints mergedBlockPoints(const CapturedBlock &captured, const DrawSettings &settings);
// An open or a paste.
StepPoints picturePoints();

// The points the drawing offers now: those of the steps it has taken (not those to redo), from the
// last done step that hides the earlier ones on, oldest first.
std::vector<QPoint> offeredPoints(const DrawingHistory &history);

// The points, found by where they lie: a grid of buckets 16 pixels square over the drawing, so
// that finding the point nearest the pointer looks at the few buckets within reach, however many
// points there are.
class SnapIndex
{
public:
    SnapIndex() = default;
    // points inside the drawing, oldest first; between points equally near, the newest is taken.
    explicit SnapIndex(const std::vector<QPoint> &points);

    // The point within kSnapReach of at nearest to it, if any.
    std::optional<QPoint> nearest(QPointF at) const;
    int size() const { return int(m_points.size()); }

private:
    static constexpr int kCell = 16;
    static constexpr int kColumns = (kSurfaceWidth + kCell - 1) / kCell;
    static constexpr int kRows = (kSurfaceHeight + kCell - 1) / kCell;
    struct Entry {
        QPoint at;
        int order; // the later, the newer
    };
    static int cellOf(QPoint at) { return at.y() / kCell * kColumns + at.x() / kCell; }

    std::vector<int> m_cellStart; // where each bucket's entries start in m_points; one more at the end
    std::vector<Entry> m_points;  // bucket by bucket
};

// Which snaps are on.
struct SnapChoice {
    bool grid = false;
    bool points = false;
};

// Where a press or a release at at lands: at the point of an earlier change within reach when
// points snap, else at the nearest grid point when the grid snaps, else where it is.
QPointF snapped(QPointF at, const SnapChoice &choice, const SnapIndex &index);

} // namespace velmora
