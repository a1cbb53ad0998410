#pragma once

#include "surface/pixel_canvas.h"
#include "surface/touched_rows.h"

#include <QImage>
#include <QRect>

#include <variant>
#include <vector>

namespace velmora {

// What is about to be drawn, laid over the drawing: the coming stroke while a mouse button is held,
// or typed values while they are typed. It is drawn by the same rasteriser as the drawing, so it
// shows exactly the pixels the stroke will set, and it is never part of the drawing: not of a save,
// the clipboard or the undo history. White, which would not show on white, is shown light grey.
//
// It draws straight into the picture the view shows (the screen picture that owns the layer), so
// that a preview costs what it draws and no more, and it keeps what it drew. The layer itself, the
// preview alone on transparent, is drawn again from that only when it is asked for: when the
// drawing changes under a held preview, or the grid is switched, and the preview has to be laid
// over the drawing again.
class PreviewLayer : public PixelCanvas
{
public:
    // shown: the picture the view shows, of the drawing's size, which the layer draws into.
    explicit PreviewLayer(QImage &shown);
    PreviewLayer(const PreviewLayer &) = delete;
    PreviewLayer &operator=(const PreviewLayer &) = delete;

    // The layer: what is drawn, transparent elsewhere. Made when asked for, and kept until the
    // preview changes.
    const QImage &image() const;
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
    // The same, calling showUnder(y, left, right) for each span it clears: the screen picture
    // shows the drawing again there.
    template <class ShowUnder>
    void clear(ShowUnder &&showUnder);

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    // What was drawn since the layer was last cleared, in the order it was drawn.
    struct DrawnLine {
        PenState pen;
        float x1, y1, x2, y2;
        int colour;
    };
    struct DrawnCircle {
        PenState pen;
        float x, y, radius;
        int colour;
    };
    struct DrawnOutline {
        QRect rect;
    };
    using Drawn = std::variant<DrawnLine, DrawnCircle, raster::Passes, DrawnOutline>;

    // Draws drawn into image, handing the rows it wrote to touched.
    template <class Touched>
    static void draw(const Drawn &drawn, QImage &image, Touched &touched);
    void drawShown(Drawn drawn);

    QImage &m_shown;
    TouchedSpans m_rows;
    std::vector<Drawn> m_drawn;
    mutable QImage m_image;            // null until image() is first asked for
    mutable bool m_imageDrawn = false; // whether m_image shows m_drawn
};

template <class ShowUnder>
void PreviewLayer::clear(ShowUnder &&showUnder)
{
    if (m_rows.isEmpty())
        return;
    for (int y = m_rows.top(); y <= m_rows.bottom(); ++y)
        for (int span = 0; span < m_rows.spans(y); ++span)
            showUnder(y, m_rows.left(y, span), m_rows.right(y, span));
    m_rows.clear();
    m_drawn.clear();
    m_imageDrawn = false;
}

} // namespace velmora
