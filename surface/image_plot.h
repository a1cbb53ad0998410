#pragma once

#include "surface/touched_rows.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>

namespace velmora {

// Writes one colour straight into the scan lines of one or more images of one size and format
// width, and hands the span it wrote in each row to the images' touched rows. The rasteriser has
// already clipped to the images.
template <std::size_t Images, class Touched = TouchedRows>
class ImagePlot
{
public:
    ImagePlot(const std::array<QImage *, Images> &images, QRgb colour, Touched &touched)
        : m_stride(images[0]->bytesPerLine() / int(sizeof(QRgb))), m_colour(colour), m_touched(touched)
    {
        for (std::size_t i = 0; i < Images; ++i) {
            Q_ASSERT(images[i]->bytesPerLine() == images[0]->bytesPerLine());
            m_bits[i] = reinterpret_cast<QRgb *>(images[i]->bits());
        }
    }
    ~ImagePlot() { flushRow(); }
    ImagePlot(const ImagePlot &) = delete;
    ImagePlot &operator=(const ImagePlot &) = delete;

    void operator()(int x, int y)
    {
        // Read once: a pixel store could otherwise change them, as far as the compiler knows.
        const QRgb colour = m_colour;
        const std::ptrdiff_t at = std::ptrdiff_t(y) * m_stride + x;
        for (QRgb *bits : m_bits)
            bits[at] = colour;
        // A path stays on one row for a while: its span there is kept here and handed on when
        // the path leaves the row.
        if (y != m_rowY) {
            flushRow();
            m_rowY = y;
            m_rowLeft = m_rowRight = x;
        }
        m_rowLeft = std::min<Bound>(m_rowLeft, x);
        m_rowRight = std::max<Bound>(m_rowRight, x);
    }
    void span(int y, int xFrom, int xTo)
    {
        for (QRgb *bits : m_bits)
            std::fill_n(bits + y * m_stride + xFrom, xTo - xFrom + 1, m_colour);
        m_touched.add(y, xFrom, xTo);
    }

private:
    // The row's span is of a type the pixel stores cannot alias, so that it stays in registers
    // while a line is drawn instead of being written back after every pixel.
    using Bound = long long;

    void flushRow()
    {
        if (m_rowY >= 0)
            m_touched.add(int(m_rowY), int(m_rowLeft), int(m_rowRight));
    }

    std::array<QRgb *, Images> m_bits;
    int m_stride;
    QRgb m_colour;
    Touched &m_touched;
    Bound m_rowY = -1, m_rowLeft = 0, m_rowRight = 0;
};

} // namespace velmora
