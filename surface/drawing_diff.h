#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace velmora {

// The span of columns touched in each row of an image, for a run of changes: where to look for
// what they changed, without looking at the rest of the image.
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
    // The touched span of row y; left > right when the row was not touched.
    int left(int y) const { return m_left[std::size_t(y)]; }
    int right(int y) const { return m_right[std::size_t(y)]; }

private:
    std::vector<int> m_left, m_right;
    int m_top, m_bottom;
};

// The difference between two states of the drawing: the XOR of their pixels, kept as runs of equal
// non-zero words. A stroke changes its pixels from one colour to another, so each row of it is one
// run, and what it left alone costs nothing. The same XOR turns either state into the other, so one
// difference serves both undo and redo.
class DrawingDiff
{
public:
    // The difference between image and earlier, looked for only where rows says; earlier is then
    // brought up to image there. Both are 32-bit images of one size.
    static DrawingDiff take(QImage &earlier, const QImage &image, const TouchedRows &rows);

    // Turns image from one state into the other; returns the rectangle it changed.
    QRect applyTo(QImage &image) const;

    bool isEmpty() const { return m_runs.empty(); }
    QRect rect() const { return m_rect; }
    // The memory it takes, in bytes.
    std::size_t bytes() const { return sizeof(*this) + m_runs.capacity() * sizeof(Run); }

private:
    struct Run {
        uint16_t x, y, count;
        uint32_t bits; // the XOR of the two states' pixels
    };
    std::vector<Run> m_runs;
    QRect m_rect;
};

} // namespace velmora
