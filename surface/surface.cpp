#include "surface/surface.h"

#include "surface/palette.h"
#include "surface/raster.h"

#include <QPainter>

#include <algorithm>
#include <climits>

namespace velmora {

namespace {

// Writes pen-coloured pixels straight into the image's scan lines and keeps the bounding box of
// what it wrote, and the span it wrote in each row. The rasteriser has already clipped to the image.
class ImagePlot
{
public:
    ImagePlot(QImage &image, int colour, TouchedRows &touched)
        : m_bits(reinterpret_cast<QRgb *>(image.bits())), m_stride(image.bytesPerLine() / int(sizeof(QRgb))),
          m_colour(paletteColour(colour)), m_touched(touched)
    {
    }
    ~ImagePlot() { flushRow(); }
    void operator()(int x, int y)
    {
        m_bits[y * m_stride + x] = m_colour;
        m_left = std::min<Bound>(m_left, x);
        m_right = std::max<Bound>(m_right, x);
        m_top = std::min<Bound>(m_top, y);
        m_bottom = std::max<Bound>(m_bottom, y);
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
        std::fill_n(m_bits + y * m_stride + xFrom, xTo - xFrom + 1, m_colour);
        m_left = std::min<Bound>(m_left, xFrom);
        m_right = std::max<Bound>(m_right, xTo);
        m_top = std::min<Bound>(m_top, y);
        m_bottom = std::max<Bound>(m_bottom, y);
        m_touched.add(y, xFrom, xTo);
    }
    QRect changed() const
    {
        return m_left > m_right ? QRect() : QRect(QPoint(int(m_left), int(m_top)), QPoint(int(m_right), int(m_bottom)));
    }

private:
    // The bounds are of a type the pixel stores cannot alias, so that they stay in registers
    // while a line is drawn instead of being written back after every pixel.
    using Bound = long long;

    void flushRow()
    {
        if (m_rowY >= 0)
            m_touched.add(int(m_rowY), int(m_rowLeft), int(m_rowRight));
    }

    QRgb *m_bits;
    int m_stride;
    QRgb m_colour;
    TouchedRows &m_touched;
    Bound m_left = INT_MAX, m_top = INT_MAX, m_right = INT_MIN, m_bottom = INT_MIN;
    Bound m_rowY = -1, m_rowLeft = 0, m_rowRight = 0;
};

// Draws with an ImagePlot of colour and returns the rectangle it changed; the plot hands its last
// row to touched as it ends, before the change is reported.
template <class Draw>
QRect drawWith(QImage &image, int colour, TouchedRows &touched, Draw &&draw)
{
    ImagePlot plot(image, colour, touched);
    draw(plot);
    return plot.changed();
}

} // namespace

Surface::Surface(QObject *parent)
    : QObject(parent), m_image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32), m_touched(kSurfaceHeight)
{
    m_image.fill(paletteColour(kBrightWhite));
    m_taken = m_image.copy();
}

void Surface::touch(const QRect &rect)
{
    m_touched.addRect(rect & m_image.rect());
}

DrawingDiff Surface::takeDifference()
{
    DrawingDiff diff = DrawingDiff::take(m_taken, m_image, m_touched);
    m_touched.clear();
    return diff;
}

void Surface::applyDifference(const DrawingDiff &diff)
{
    diff.applyTo(m_taken);
    report(diff.applyTo(m_image));
}

void Surface::report(const QRect &rect)
{
    if (!rect.isEmpty())
        emit changed(rect);
}

void Surface::Line(float x1, float y1, float x2, float y2, int colour)
{
    if (m_passes.isOpen()) {
        if (!m_passes.joins(pen(), colour))
            drawPasses();
        m_passes.addLine(pen(), colour, x1, y1, x2, y2);
        return;
    }
    report(drawWith(m_image, colour, m_touched,
                    [&](ImagePlot &plot) { raster::line(pen(), x1, y1, x2, y2, m_image.rect(), plot); }));
}

void Surface::Circle(float x, float y, float radius, int colour)
{
    if (m_passes.isOpen()) {
        if (!m_passes.joins(pen(), colour))
            drawPasses();
        m_passes.addCircle(pen(), colour, x, y, radius);
        return;
    }
    report(drawWith(m_image, colour, m_touched,
                    [&](ImagePlot &plot) { raster::circle(pen(), x, y, radius, m_image.rect(), plot); }));
}

void Surface::beginStroke()
{
    m_passes.open();
}

void Surface::endStroke()
{
    drawPasses();
    m_passes.close();
}

void Surface::drawPasses()
{
    report(
        drawWith(m_image, m_passes.colour(), m_touched, [&](ImagePlot &plot) { m_passes.draw(m_image.rect(), plot); }));
}

Surface::BlockPart Surface::captureBlock(int16_t x, int16_t y, int32_t width, int32_t height) const
{
    // 64-bit ends, so that no width can overflow them.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, m_image.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, m_image.height());
    if (left >= right || top >= bottom)
        return {};
    return {m_image.copy(int(left), int(top), int(right - left), int(bottom - top)),
            QPoint(int(left - x), int(top - y))};
}

void Surface::transferBlock(const QImage &block, int32_t x, int32_t y, RasterOp op)
{
    const QRect changed = blockTransfer(m_image, x, y, block.width(), block.height(), block, 0, 0, op);
    touch(changed);
    report(changed);
}

void Surface::setPicture(const QImage &picture)
{
    m_image.fill(paletteColour(kBrightWhite));
    QPainter painter(&m_image);
    painter.drawImage(0, 0, picture);
    painter.end();
    touch(m_image.rect());
    report(m_image.rect());
}

ChangedArea::ChangedArea(const Surface &surface)
    : m_connection(QObject::connect(&surface, &Surface::changed, [this](const QRect &rect) { m_rect |= rect; }))
{
}

ChangedArea::~ChangedArea()
{
    QObject::disconnect(m_connection);
}

} // namespace velmora
