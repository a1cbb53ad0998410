#include "surface/overlay.h"

#include "surface/palette.h"
#include "surface/raster.h"
#include "surface/surface.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr QRgb kLightGrey = qRgb(192, 192, 192);

QRgb shown(int colour)
{
    return colour == kBrightWhite ? kLightGrey : paletteColour(colour);
}

// Plots opaque pixels into the layer and keeps the rectangle it touched.
class LayerPlot
{
public:
    LayerPlot(QImage &image, QRgb colour) : m_image(image), m_colour(colour) {}
    void operator()(int x, int y)
    {
        reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = m_colour;
        m_touched |= QRect(x, y, 1, 1);
    }
    void span(int y, int xFrom, int xTo)
    {
        std::fill_n(reinterpret_cast<QRgb *>(m_image.scanLine(y)) + xFrom, xTo - xFrom + 1, m_colour);
        m_touched |= QRect(QPoint(xFrom, y), QPoint(xTo, y));
    }
    QRect touched() const { return m_touched; }

private:
    QImage &m_image;
    QRgb m_colour;
    QRect m_touched;
};

} // namespace

Overlay::Overlay() : m_image(kSurfaceWidth, kSurfaceHeight, QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

void Overlay::Line(float x1, float y1, float x2, float y2, int colour)
{
    if (m_passes.isOpen()) {
        if (!m_passes.joins(pen(), colour))
            drawPasses();
        m_passes.addLine(pen(), colour, x1, y1, x2, y2);
        return;
    }
    LayerPlot plot(m_image, shown(colour));
    raster::line(pen(), x1, y1, x2, y2, m_image.rect(), plot);
    m_drawn |= plot.touched();
}

void Overlay::Circle(float x, float y, float radius, int colour)
{
    if (m_passes.isOpen()) {
        if (!m_passes.joins(pen(), colour))
            drawPasses();
        m_passes.addCircle(pen(), colour, x, y, radius);
        return;
    }
    LayerPlot plot(m_image, shown(colour));
    raster::circle(pen(), x, y, radius, m_image.rect(), plot);
    m_drawn |= plot.touched();
}

void Overlay::beginStroke()
{
    m_passes.open();
}

void Overlay::endStroke()
{
    drawPasses();
    m_passes.close();
}

void Overlay::drawPasses()
{
    LayerPlot plot(m_image, shown(m_passes.colour()));
    m_passes.draw(m_image.rect(), plot);
    m_drawn |= plot.touched();
}

void Overlay::outline(const QRect &rect)
{
    const QRect around = rect.adjusted(-1, -1, 1, 1);
    const QRect visible = around & m_image.rect();
    if (visible.isEmpty())
        return;
    // Dashes of 4 pixels, black and white by position, so that the outline shows on any drawing.
    const auto plot = [this](int x, int y) {
        const bool black = ((x + y) / 4) % 2 == 0;
        reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    for (int x = visible.left(); x <= visible.right(); ++x) {
        if (around.top() == visible.top())
            plot(x, around.top());
        if (around.bottom() == visible.bottom())
            plot(x, around.bottom());
    }
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        if (around.left() == visible.left())
            plot(around.left(), y);
        if (around.right() == visible.right())
            plot(around.right(), y);
    }
    m_drawn |= visible;
}

QRect Overlay::clear()
{
    const QRect was = m_drawn;
    for (int y = was.top(); y <= was.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(m_image.scanLine(y)) + was.left(), was.width(), QRgb(0));
    m_drawn = QRect();
    return was;
}

} // namespace velmora
