#include "surface/preview_layer.h"

#include "surface/image_plot.h"
#include "surface/image_rows.h"
#include "surface/palette.h"
#include "surface/raster.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr QRgb kLightGrey = qRgb(192, 192, 192);

// The colour a stroke of colour shows in: opaque, so that the same value serves the layer and the
// shown picture.
QRgb shownColour(int colour)
{
    return colour == kBrightWhite ? kLightGrey : paletteColour(colour);
}

} // namespace

PreviewLayer::PreviewLayer(QImage &shown) : m_shown(shown), m_rows(shown.height()) {}

QImage &PreviewLayer::layer() const
{
    if (m_image.isNull()) {
        m_image = QImage(m_shown.size(), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
    return m_image;
}

template <class Draw>
void PreviewLayer::drawWith(int colour, Draw &&draw)
{
    ImagePlot<2, TouchedSpans> plot({&layer(), &m_shown}, shownColour(colour), m_rows);
    draw(plot);
}

void PreviewLayer::drawLine(float x1, float y1, float x2, float y2, int colour)
{
    drawWith(colour, [&](auto &plot) { raster::line(pen(), x1, y1, x2, y2, m_shown.rect(), plot); });
}

void PreviewLayer::drawCircle(float x, float y, float radius, int colour)
{
    drawWith(colour, [&](auto &plot) { raster::circle(pen(), x, y, radius, m_shown.rect(), plot); });
}

void PreviewLayer::drawPasses(raster::Passes &passes)
{
    drawWith(passes.colour(), [&](auto &plot) { passes.draw(m_shown.rect(), plot); });
}

void PreviewLayer::outline(const QRect &rect)
{
    const QRect around = rect.adjusted(-1, -1, 1, 1);
    const QRect visible = around & m_shown.rect();
    if (visible.isEmpty())
        return;
    // Dashes of 4 pixels, black and white by position, so that the outline shows on any drawing.
    const ImageRows layer(this->layer()), shown(m_shown);
    const auto plot = [&](int x, int y) {
        const QRgb colour = ((x + y) / 4) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        layer[y][x] = colour;
        shown[y][x] = colour;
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
    m_rows.addRect(visible);
}

} // namespace velmora
