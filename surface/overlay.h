#pragma once

#include "surface/canvas.h"
#include "surface/raster.h"

#include <QImage>
#include <QRect>

namespace velmora {

// A transparent layer that the view lays over the drawing, for what is about to be drawn: the
// coming stroke while a mouse button is held, or typed values while they are typed. It is drawn by
// the same rasteriser as the drawing, so it shows exactly the pixels the stroke will set, and it is
// never part of the drawing: not of a save, the clipboard or the undo history. White, which would
// not show on white, is shown light grey.
class Overlay : public Canvas
{
public:
    Overlay();

    const QImage &image() const { return m_image; }
    // Where something is drawn; empty when nothing is.
    QRect drawn() const { return m_drawn; }

    void Line(float x1, float y1, float x2, float y2, int colour) override;
    void Circle(float x, float y, float radius, int colour) override;
    void beginStroke() override;
    void endStroke() override;
    // A dashed outline just around rect, clipped to the layer: a block about to be copied.
    void outline(const QRect &rect);

    // Takes away all that is drawn and returns where it was, for a repaint.
    QRect clear();

private:
    void drawPasses();

    QImage m_image;
    QRect m_drawn;
    raster::Passes m_passes; // of the stroke being drawn, as on the drawing
};

} // namespace velmora
