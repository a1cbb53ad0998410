#pragma once

#include "surface/touched_rows.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// What the allocator takes for a block of requested bytes: glibc's malloc puts an 8-byte header
// before each block, rounds it up to 16 bytes and takes at least 32.
constexpr std::size_t heapBlockBytes(std::size_t requested)
{
    return requested == 0 ? 0 : std::max<std::size_t>(32, (requested + 8 + 15) / 16 * 16);
}

// The difference between two states of the drawing: the XOR of their pixels, kept as runs of equal
// non-zero words. A stroke changes its pixels from one colour to another, so each row of it is one
// run, and what it left alone costs nothing. The same XOR turns either state into the other, so one
// difference serves both undo and redo.
class DrawingDiff
{
public:
    // A stretch of count pixels of row y from column x on, all changed by the same bits.
    struct Run {
        uint16_t x, y, count;
        uint32_t bits; // the XOR of the two states' pixels
    };

    // The difference between image and earlier, looked for only where rows says; earlier is then
    // brought up to image there. Both are 32-bit images of one size.
    static DrawingDiff take(QImage &earlier, const QImage &image, const TouchedRows &rows);

    // The difference made of count runs, as runs() gave them, packed one after the other in
    // kPackedRunBytes little-endian bytes each: x, y, count (16 bits each) and bits (32). For a
    // drawing of size; none when they are not what a difference holds, each of at least one pixel
    // that it changes, inside the drawing, in the order of their rows and left to right in each,
    // none over another.
    static constexpr std::size_t kPackedRunBytes = 3 * 2 + 4;
    static std::optional<DrawingDiff> fromPackedRuns(const char *bytes, std::size_t count, QSize size);
    // Writes runs() packed so, runs().size() * kPackedRunBytes bytes from to on.
    void packRuns(char *to) const;
    const std::vector<Run> &runs() const { return m_runs; }

    // Turns image from one state into the other.
    void applyTo(QImage &image) const;
    // Adds where it turns pixels to rows.
    void addTo(TouchedRows &rows) const;

    // Leaves out every pixel of rows: something else has written them since, and turning them
    // would undo that too. A run is cut where rows cover part of it. Returns whether any pixel
    // was left out.
    bool strip(const TouchedRows &rows);

    bool isEmpty() const { return m_runs.empty(); }
    // Around every pixel it turns; empty when it turns none.
    QRect rect() const { return m_rect; }
    // What its runs take on the heap, with the allocator's own share: 12 bytes a run.
    std::size_t heapBytes() const { return heapBlockBytes(m_runs.capacity() * sizeof(Run)); }

private:
    void boundRuns();

    std::vector<Run> m_runs; // in the order of their rows, and left to right in each
    QRect m_rect;
};

} // namespace velmora
