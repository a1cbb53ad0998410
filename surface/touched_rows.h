#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

namespace velmora {

// Where an image was written: the span of columns from the first to the last pixel written in each
// row, for a run of writes. It is how every part of the program says what changed: the drawing
// keeps one for the change being made, which its undo step, the picture on the screen and the
// repaint all take; the preview layer keeps one for what it holds.
class TouchedRows
{
public:
    explicit TouchedRows(int height);

    // Columns left to right (inclusive) of row y were touched.
    void add(int y, int left, int right);
    void addRect(const QRect &rect);
    void clear();

    bool isEmpty() const { return m_top > m_bottom; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    // The rectangle around every span; empty when none was touched.
    QRect bounds() const;
    // The touched span of row y; left > right when the row was not touched.
    int left(int y) const { return m_left[std::size_t(y)]; }
    int right(int y) const { return m_right[std::size_t(y)]; }

private:
    std::vector<int> m_left, m_right;
    int m_top, m_bottom;
    int m_leftmost, m_rightmost;
};

} // namespace velmora
