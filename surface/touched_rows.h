#pragma once

#include <QRect>

#include <algorithm>
#include <climits>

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

// Where an image was written, as TouchedRows says it, but with up to two spans in each row: a
// ring, or a stroke that crosses itself, touches a row at its left and at its right, and the
// columns between are left out. Spans nearer each other than a few pixels are one. It is what the
// preview keeps, so that clearing a ring's preview and repainting it cover the ring, not the
// rectangle around it.
class TouchedSpans
{
public:
    explicit TouchedSpans(int height);

    void add(int y, int left, int right)
    {
        merge(m_rows[std::size_t(y)], left, right);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }
    // Two spans of row y at once, left to right, the second empty when left2 > right2.
    void add(int y, int left, int right, int left2, int right2)
    {
        Row &row = m_rows[std::size_t(y)];
        if (row.count == 0 && left2 <= right2 && left2 > right + kNear) {
            row = {2, {left, left2}, {right, right2}};
        } else {
            merge(row, left, right);
            if (left2 <= right2)
                merge(row, left2, right2);
        }
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }
    void addRect(const QRect &rect);
    void clear();

    bool isEmpty() const { return m_top > m_bottom; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    // Looked for row by row when asked: a stroke adds spans far more often than it is asked.
    QRect bounds() const;
    // The spans of row y, left to right: none, one, or two apart from each other.
    int spans(int y) const { return m_rows[std::size_t(y)].count; }
    int left(int y, int span) const { return m_rows[std::size_t(y)].left[span]; }
    int right(int y, int span) const { return m_rows[std::size_t(y)].right[span]; }
    // From the first span's left to the last one's right; left > right when the row was not touched.
    int left(int y) const { return spans(y) ? left(y, 0) : INT_MAX; }
    int right(int y) const { return spans(y) ? right(y, spans(y) - 1) : INT_MIN; }

    // The spans of a row, and one more span laid into them.
    struct Row {
        int count = 0;
        int left[2] = {};
        int right[2] = {};
    };
    const Row &row(int y) const { return m_rows[std::size_t(y)]; }
    static void merge(Row &row, int left, int right)
    {
        if (row.count == 0) {
            row.left[0] = left;
            row.right[0] = right;
            row.count = 1;
            return;
        }
        // Into a span it lies near, the usual case: the next pixels of the same stroke.
        for (int span = 0; span < row.count; ++span)
            if (left <= row.right[span] + kNear && right >= row.left[span] - kNear) {
                row.left[span] = std::min(row.left[span], left);
                row.right[span] = std::max(row.right[span], right);
                if (row.count == 2 && row.left[1] <= row.right[0] + kNear)
                    joinSpans(row);
                return;
            }
        mergeApart(row, left, right);
    }

private:
    // Spans this near are one: the passes of a thick stroke lie side by side, a pixel or two apart.
    static constexpr int kNear = 8;
    static void mergeApart(Row &row, int left, int right);
    static void joinSpans(Row &row);

    std::vector<Row> m_rows;
    int m_top, m_bottom;
};

} // namespace velmora
