#pragma once

#include "surface/drawing_diff.h"
#include "surface/pixel_canvas.h"

#include <QImage>
#include <QMetaObject>
#include <QRect>

namespace velmora {

class Surface;

// What is about to be drawn, laid over the drawing: the coming stroke while a mouse button is held,
// or typed values while they are typed. It is drawn by the same rasteriser as the drawing, so it
// shows exactly the pixels the stroke will set, and it is never part of the drawing: not of a save,
// the clipboard or the undo history. White, which would not show on white, is shown light grey.
//
// Besides the layer itself it keeps the picture the view shows: the drawing, the grid when it is
// on (only where the drawing is white, so that it never hides a drawn pixel) and the layer over
// both, brought up to date where the drawing changed and where the layer is drawn or cleared, so
// that a repaint is one opaque copy however much lies over the drawing.
class Overlay : public PixelCanvas
{
public:
    explicit Overlay(const Surface &drawing);
    ~Overlay() override;
    Overlay(const Overlay &) = delete;
    Overlay &operator=(const Overlay &) = delete;

    // The layer: what is drawn over the drawing, transparent elsewhere.
    const QImage &image() const { return m_image; }
    // Where something is drawn; empty when nothing is.
    QRect drawn() const { return m_drawn; }

    // A light grid every 10 pixels, stronger every 50, showing where the drawing is white, under
    // the layer.
    void setGridShown(bool shown);
    bool gridShown() const { return m_grid; }

    // The picture to show: the drawing itself when nothing lies over it.
    const QImage &shown();

    // A dashed outline just around rect, clipped to the layer: a block about to be copied.
    void outline(const QRect &rect);

    // Takes away all that is drawn and returns where it was, for a repaint.
    QRect clear();

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    template <class Draw>
    void drawWith(int colour, Draw &&draw);
    // Brings the shown picture up to date where the drawing changed.
    void catchUp();
    // Shows the drawing, with the grid where it is white when the grid is on, in columns left to
    // right of row y.
    void showDrawing(int y, int left, int right);

    const Surface &m_drawing;
    QImage m_image;
    QImage m_shown;     // the drawing, the grid and the layer, as the view shows them
    TouchedRows m_rows; // where the layer may hold something
    QRect m_drawn;
    QRect m_stale; // where the drawing changed since the shown picture caught up
    bool m_grid = false;
    QMetaObject::Connection m_connection;
};

} // namespace velmora
