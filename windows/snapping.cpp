/*
 * Adds two checkable menu items and applies their state to pointer positions. The actions
 * themselves hold the on/off state, read afresh at each call; the point index is a cache that
 * history changes mark stale and index() renews.
 */
#include "windows/snapping.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <utility>

namespace velmora {

Snapping::Snapping(const DrawingHistory &history, QMenu *view, QObject *parent) : QObject(parent), m_history(history)
{
    m_grid = view->addAction(tr("S&nap to Grid"));
    m_grid->setObjectName(QStringLiteral("SnapToGrid"));
    m_grid->setCheckable(true);
    m_grid->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    m_points = view->addAction(tr("Snap to &Points"));
    m_points->setObjectName(QStringLiteral("SnapToPoints"));
    m_points->setCheckable(true);
    m_points->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Only marks the cache, so ten changes between two lookups cost one rebuild, not ten.
    connect(&history, &DrawingHistory::changed, this, [this] { m_stale = true; });
    for (QAction *item : {m_grid, m_points})
        connect(item, &QAction::toggled, this, &Snapping::switched);
}

SnapChoice Snapping::choice() const
{
    return {m_grid->isChecked(), m_points->isChecked()};
}

const SnapIndex &Snapping::index()
{
    if (std::exchange(m_stale, false))
        m_index = SnapIndex(offeredPoints(m_history));
    return m_index;
}

QPointF Snapping::place(QPointF at)
{
    const SnapChoice snaps = choice();
    // Returns before index() is called, so a stale cache is not rebuilt while both snaps are off.
    if (!snaps.grid && !snaps.points)
        return at;
    return snapped(at, snaps, index());
}

std::optional<QPoint> Snapping::pointTaken(QPointF at)
{
    if (!m_points->isChecked())
        return std::nullopt;
    return index().nearest(at);
}

} // namespace velmora
