#include "surface/drawing_diff.h"

#include <QRgb>

#include <algorithm>
#include <climits>
#include <cstring>

namespace velmora {

TouchedRows::TouchedRows(int height)
    : m_left(std::size_t(std::max(height, 0)), INT_MAX), m_right(std::size_t(std::max(height, 0)), INT_MIN),
      m_top(INT_MAX), m_bottom(INT_MIN)
{
}

void TouchedRows::add(int y, int left, int right)
{
    int &l = m_left[std::size_t(y)], &r = m_right[std::size_t(y)];
    l = std::min(l, left);
    r = std::max(r, right);
    m_top = std::min(m_top, y);
    m_bottom = std::max(m_bottom, y);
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
}

DrawingDiff DrawingDiff::take(QImage &earlier, const QImage &image, const TouchedRows &rows)
{
    DrawingDiff diff;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const int left = rows.left(y), right = rows.right(y);
        if (left > right)
            continue;
        const QRgb *now = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb *before = reinterpret_cast<QRgb *>(earlier.scanLine(y));
        for (int x = left; x <= right;) {
            const uint32_t bits = now[x] ^ before[x];
            int end = x + 1;
            while (end <= right && (now[end] ^ before[end]) == bits)
                ++end;
            if (bits != 0) {
                diff.m_runs.push_back({uint16_t(x), uint16_t(y), uint16_t(end - x), bits});
                diff.m_rect |= QRect(x, y, end - x, 1);
            }
            x = end;
        }
        std::memcpy(before + left, now + left, std::size_t(right - left + 1) * sizeof(QRgb));
    }
    diff.m_runs.shrink_to_fit();
    return diff;
}

QRect DrawingDiff::applyTo(QImage &image) const
{
    for (const Run &run : m_runs) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(run.y)) + run.x;
        for (int i = 0; i < run.count; ++i)
            row[i] ^= run.bits;
    }
    return m_rect;
}

} // namespace velmora
