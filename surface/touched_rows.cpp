/*
 * Records, row by row, which columns were written, widening spans with a running minimum and
 * maximum as writes arrive. One class keeps a single span per row and updates its bounds as it
 * adds; the other keeps up to two and works its bounds out on request. Both use the top and bottom
 * touched rows to limit what clearing must visit.
 */
#include "surface/touched_rows.h"

#include <algorithm>
#include <climits>

namespace velmora {

// The inverted limits let the first add() set a span without a special case.
TouchedRows::TouchedRows(int height)
    : m_left(std::size_t(std::max(height, 0)), INT_MAX), m_right(std::size_t(std::max(height, 0)), INT_MIN),
      m_top(INT_MAX), m_bottom(INT_MIN), m_leftmost(INT_MAX), m_rightmost(INT_MIN)
{
}

void TouchedRows::add(int y, int left, int right)
{
    // y indexes directly, so it must lie within the height given at construction.
    int &l = m_left[std::size_t(y)], &r = m_right[std::size_t(y)];
    l = std::min(l, left);
    r = std::max(r, right);
    m_top = std::min(m_top, y);
    m_bottom = std::max(m_bottom, y);
    m_leftmost = std::min(m_leftmost, left);
    m_rightmost = std::max(m_rightmost, right);
}

QRect TouchedRows::bounds() const
{
    return isEmpty() ? QRect() : QRect(QPoint(m_leftmost, m_top), QPoint(m_rightmost, m_bottom));
}

void TouchedRows::addRect(const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        add(y, rect.left(), rect.right());
}

void TouchedRows::clear()
{
    // When nothing was touched, top exceeds bottom and no row is visited.
    for (int y = m_top; y <= m_bottom; ++y) {
        m_left[std::size_t(y)] = INT_MAX;
        m_right[std::size_t(y)] = INT_MIN;
    }
    m_top = INT_MAX;
    m_bottom = INT_MIN;
    m_leftmost = INT_MAX;
    m_rightmost = INT_MIN;
}

TouchedSpans::TouchedSpans(int height) : m_rows(std::size_t(std::max(height, 0))), m_top(INT_MAX), m_bottom(INT_MIN) {}

void TouchedSpans::mergeApart(Row &row, int left, int right)
{
    if (row.count < 2) {
        // A span of its own, kept left to right.
        const int at = row.count == 1 && left > row.right[0] ? 1 : 0;
        // Adding 10–20 to a row holding 50–60 moves the old span to the second slot first.
        if (row.count == 1 && at == 0) {
            row.left[1] = row.left[0];
            row.right[1] = row.right[0];
        }
        row.left[at] = left;
        row.right[at] = right;
        ++row.count;
        return;
    }
    // Apart from both: into the one nearer it, and the two are one where they then come near.
    const int span = right < row.left[0] || left - row.right[0] <= row.left[1] - right ? 0 : 1;
    // With 0–10 and 100–110 held, 40–50 is 30 from the first and 50 from the second, so the first
    // becomes 0–50.
    row.left[span] = std::min(row.left[span], left);
    row.right[span] = std::max(row.right[span], right);
    if (row.left[1] <= row.right[0] + kNear)
        joinSpans(row);
}

void TouchedSpans::joinSpans(Row &row)
{
    row.left[0] = std::min(row.left[0], row.left[1]);
    // The first span may already reach past the second, hence the maximum.
    row.right[0] = std::max(row.right[0], row.right[1]);
    row.count = 1;
}

void TouchedSpans::addRect(const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        add(y, rect.left(), rect.right());
}

QRect TouchedSpans::bounds() const
{
    if (isEmpty())
        return {};
    int leftmost = INT_MAX, rightmost = INT_MIN;
    for (int y = m_top; y <= m_bottom; ++y) {
        leftmost = std::min(leftmost, left(y));
        rightmost = std::max(rightmost, right(y));
    }
    return QRect(QPoint(leftmost, m_top), QPoint(rightmost, m_bottom));
}

void TouchedSpans::clear()
{
    // Resetting the count is enough, since the columns left behind are overwritten before they
    // count again.
    for (int y = m_top; y <= m_bottom; ++y)
        m_rows[std::size_t(y)].count = 0;
    m_top = INT_MAX;
    m_bottom = INT_MIN;
}

} // namespace velmora
