#pragma once

#include "surface/canvas.h"
#include "surface/raster.h"

namespace velmora {

// A canvas that sets pixels: the drawing, or the layer over it. A line or circle outside a stroke
// is drawn at once; the passes of a thick stroke are held back until the stroke ends (or a pass of
// another pen or colour comes) and drawn as one band, with nothing white between them.
class PixelCanvas : public Canvas
{
public:
    void Line(float x1, float y1, float x2, float y2, int colour) override;
    void Circle(float x, float y, float radius, int colour) override;
    void beginStroke() override;
    void endStroke() override;

protected:
    // Draw one line or circle now, with the current pen.
    virtual void drawLine(float x1, float y1, float x2, float y2, int colour) = 0;
    virtual void drawCircle(float x, float y, float radius, int colour) = 0;
    // Draw the passes held back, which forgets them (raster::Passes::draw).
    virtual void drawPasses(raster::Passes &passes) = 0;

private:
    raster::Passes m_passes; // of the stroke being drawn
};

} // namespace velmora
