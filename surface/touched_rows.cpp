#include "surface/touched_rows.h"

#include <algorithm>
#include <climits>

namespace velmora {

TouchedRows::TouchedRows(int height)
    : m_left(std::size_t(std::max(height, 0)), INT_MAX), m_right(std::size_t(std::max(height, 0)), INT_MIN),
      m_top(INT_MAX), m_bottom(INT_MIN), m_leftmost(INT_MAX), m_rightmost(INT_MIN)
{
}

void TouchedRows::add(int y, int left, int right)
{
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
    for (int y = m_top; y <= m_bottom; ++y) {
        m_left[std::size_t(y)] = INT_MAX;
        m_right[std::size_t(y)] = INT_MIN;
    }
    m_top = INT_MAX;
    m_bottom = INT_MIN;
    m_leftmost = INT_MAX;
    m_rightmost = INT_MIN;
}

} // namespace velmora
