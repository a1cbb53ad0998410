#include "surface/overlay.h"

#include "surface/image_plot.h"
#include "surface/palette.h"
#include "surface/raster.h"
#include "surface/surface.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr QRgb kLightGrey = qRgb(192, 192, 192);
constexpr QRgb kFineGrid = qRgb(210, 215, 235), kStrongGrid = qRgb(150, 160, 205);

// The colour a stroke of colour shows in: opaque, so that the same value serves the layer and the
// shown picture.
QRgb shownColour(int colour)
{
    return colour == kBrightWhite ? kLightGrey : paletteColour(colour);
}

QRgb *row(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

} // namespace

Overlay::Overlay(const Surface &drawing)
    : m_drawing(drawing), m_image(kSurfaceWidth, kSurfaceHeight, QImage::Format_ARGB32_Premultiplied),
      m_shown(drawing.image().copy()), m_rows(kSurfaceHeight),
      m_connection(QObject::connect(&drawing, &Surface::changed, [this](const QRect &rect) { m_stale |= rect; }))
{
    m_image.fill(Qt::transparent);
}

Overlay::~Overlay()
{
    QObject::disconnect(m_connection);
}

void Overlay::setGridShown(bool shown)
{
    if (m_grid == shown)
        return;
    m_grid = shown;
    m_stale = m_shown.rect();
}

const QImage &Overlay::shown()
{
    if (!m_grid && m_drawn.isEmpty())
        return m_drawing.image();
    catchUp();
    return m_shown;
}

void Overlay::showDrawing(int y, int left, int right)
{
    QRgb *to = row(m_shown, y);
    const QRgb *from = reinterpret_cast<const QRgb *>(m_drawing.image().constScanLine(y));
    // The grid lies under the drawing: it shows only where the drawing is white, so that a stroke
    // laid along one of its lines shows whole. Its lines run every 10 pixels from the top-left; where
    // a row and a column cross, the row's colour shows. Only the pixels on its lines are chosen
    // between drawing and grid; the rest of a row is copied as it is.
    const QRgb white = paletteColour(kBrightWhite);
    if (m_grid && y % 10 == 0) {
        const QRgb grid = y % 50 ? kFineGrid : kStrongGrid;
        for (int x = left; x <= right; ++x)
            to[x] = from[x] == white ? grid : from[x];
        return;
    }
    std::memcpy(to + left, from + left, std::size_t(right - left + 1) * sizeof(QRgb));
    if (!m_grid)
        return;
    for (int x = (left + 9) / 10 * 10; x <= right; x += 10)
        if (from[x] == white)
            to[x] = x % 50 ? kFineGrid : kStrongGrid;
}

void Overlay::catchUp()
{
    const QRect stale = m_stale & m_shown.rect();
    m_stale = QRect();
    if (stale.isEmpty())
        return;
    for (int y = stale.top(); y <= stale.bottom(); ++y)
        showDrawing(y, stale.left(), stale.right());
    // The layer stays over what changed under it.
    const QRect under = stale & m_drawn;
    for (int y = under.top(); y <= under.bottom(); ++y) {
        const QRgb *layer = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        QRgb *to = row(m_shown, y);
        for (int x = under.left(); x <= under.right(); ++x)
            if (qAlpha(layer[x]))
                to[x] = layer[x];
    }
}

template <class Draw>
void Overlay::drawWith(int colour, Draw &&draw)
{
    catchUp();
    ImagePlot<2> plot({&m_image, &m_shown}, shownColour(colour), m_rows);
    draw(plot);
    m_drawn |= plot.changed();
}

void Overlay::drawLine(float x1, float y1, float x2, float y2, int colour)
{
    drawWith(colour, [&](ImagePlot<2> &plot) { raster::line(pen(), x1, y1, x2, y2, m_image.rect(), plot); });
}

void Overlay::drawCircle(float x, float y, float radius, int colour)
{
    drawWith(colour, [&](ImagePlot<2> &plot) { raster::circle(pen(), x, y, radius, m_image.rect(), plot); });
}

void Overlay::drawPasses(raster::Passes &passes)
{
    drawWith(passes.colour(), [&](ImagePlot<2> &plot) { passes.draw(m_image.rect(), plot); });
}

void Overlay::outline(const QRect &rect)
{
    const QRect around = rect.adjusted(-1, -1, 1, 1);
    const QRect visible = around & m_image.rect();
    if (visible.isEmpty())
        return;
    catchUp();
    // Dashes of 4 pixels, black and white by position, so that the outline shows on any drawing.
    const auto plot = [this](int x, int y) {
        const QRgb colour = ((x + y) / 4) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        row(m_image, y)[x] = colour;
        row(m_shown, y)[x] = colour;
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
    m_drawn |= visible;
}

QRect Overlay::clear()
{
    const QRect was = m_drawn;
    if (!m_rows.isEmpty()) {
        for (int y = m_rows.top(); y <= m_rows.bottom(); ++y) {
            const int left = m_rows.left(y), right = m_rows.right(y);
            if (left > right)
                continue;
            std::fill(row(m_image, y) + left, row(m_image, y) + right + 1, QRgb(0));
            showDrawing(y, left, right);
        }
    }
    m_rows.clear();
    m_drawn = QRect();
    return was;
}

} // namespace velmora
