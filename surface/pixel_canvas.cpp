/*
 * Routes lines and circles straight to the derived class's drawing hooks or, between beginStroke
 * and endStroke, into m_passes.
 */
#include "surface/pixel_canvas.h"

namespace velmora {

void PixelCanvas::Line(float x1, float y1, float x2, float y2, int colour)
{
    if (!m_passes.isOpen()) {
        drawLine(x1, y1, x2, y2, colour);
        return;
    }
    // Flush before adding: addLine overwrites the one pen and colour that the kept passes are all
    // drawn with.
    if (!m_passes.joins(pen(), colour))
        drawPasses(m_passes);
    m_passes.addLine(pen(), colour, x1, y1, x2, y2);
}

void PixelCanvas::Circle(float x, float y, float radius, int colour)
{
    if (!m_passes.isOpen()) {
        drawCircle(x, y, radius, colour);
        return;
    }
    if (!m_passes.joins(pen(), colour))
        drawPasses(m_passes);
    m_passes.addCircle(pen(), colour, x, y, radius);
}

void PixelCanvas::beginStroke()
{
    m_passes.open();
}

void PixelCanvas::endStroke()
{
    drawPasses(m_passes);
    m_passes.close();
}

} // namespace velmora
