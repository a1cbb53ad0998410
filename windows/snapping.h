#pragma once

#include "core/history.h"
#include "core/snap.h"

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <optional>

class QAction;
class QMenu;

namespace velmora {

// View ▸ Snap to Grid and View ▸ Snap to Points, both off at the start, and where they put a
// press, a move and a release of the pointer tools. The points are those the history's done steps
// offer (offeredPoints), indexed again the first time they are asked for after the history
// changed.
class Snapping : public QObject
{
    Q_OBJECT

public:
    // Adds the two items to view.
    Snapping(const DrawingHistory &history, QMenu *view, QObject *parent = nullptr);

    // Where a press or a release at at lands with the snaps as they are.
    QPointF place(QPointF at);
    // The point of an earlier change that a press or a release at at would take; none when points
    // do not snap or none is within reach.
    std::optional<QPoint> pointTaken(QPointF at);

signals:
    // A snap was switched on or off.
    void switched();

private:
    const SnapIndex &index();
    SnapChoice choice() const;

    const DrawingHistory &m_history;
    QAction *m_grid = nullptr;
    QAction *m_points = nullptr;
    SnapIndex m_index;
    bool m_stale = true; // the history changed since m_index was made
};

} // namespace velmora
