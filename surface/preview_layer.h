#pragma once

#include "surface/image_rows.h"
#include "surface/pixel_canvas.h"
#include "surface/touched_rows.h"

#include <QImage>
#include <QRect>

#include <algorithm>

namespace velmora {

// What is about to be drawn, laid over the drawing: the coming stroke while a mouse button is held,
// or typed values while they are typed. It is drawn by the same rasteriser as the drawing, so it
// shows exactly the pixels the stroke will set, and it is never part of the drawing: not of a save,
// the clipboard or the undo history. White, which would not show on white, is shown light grey.
//
// Each pixel it draws is written, in the same pass, into the picture the view shows (the screen
// picture that owns the layer), so that a preview costs what it draws and no more.
class PreviewLayer : public PixelCanvas
{
public:
    // shown: the picture the view shows, of the drawing's size, which the layer draws into too.
    explicit PreviewLayer(QImage &shown);
    PreviewLayer(const PreviewLayer &) = delete;
    PreviewLayer &operator=(const PreviewLayer &) = delete;

    // The layer: what is drawn, transparent elsewhere. Made when first drawn on or asked for.
    const QImage &image() const { return layer(); }
    // Where the layer may hold something.
    const TouchedSpans &rows() const { return m_rows; }
    // Around all it holds; empty when it holds nothing.
    QRect drawn() const { return m_rows.bounds(); }

    // A dashed outline just around rect, clipped to the layer: a block about to be copied.
    void outline(const QRect &rect);

    // Makes the layer transparent again. What it drew into the shown picture stays there: the
    // screen picture shows the drawing again where rows() said, before it calls this.
    void clear()
    {
        clear([](int, int, int) {});
    }
    // The same, calling showUnder(y, left, right) for each span it clears, in the same pass: the
    // screen picture shows the drawing again there.
    template <class ShowUnder>
    void clear(ShowUnder &&showUnder);

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    template <class Draw>
    void drawWith(int colour, Draw &&draw);
    QImage &layer() const;

    QImage &m_shown;
    mutable QImage m_image; // null until layer() first makes it
    TouchedSpans m_rows;
};

template <class ShowUnder>
void PreviewLayer::clear(ShowUnder &&showUnder)
{
    if (m_rows.isEmpty())
        return;
    const ImageRows layer(m_image);
    for (int y = m_rows.top(); y <= m_rows.bottom(); ++y)
        for (int span = 0; span < m_rows.spans(y); ++span) {
            const int left = m_rows.left(y, span), right = m_rows.right(y, span);
            showUnder(y, left, right);
            std::fill(layer[y] + left, layer[y] + right + 1, QRgb(0));
        }
    m_rows.clear();
}

} // namespace velmora
