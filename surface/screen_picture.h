#pragma once

#include "surface/image_rows.h"
#include "surface/preview_layer.h"
#include "surface/touched_rows.h"

#include <QImage>
#include <QRect>

#include <cstring>

namespace velmora {

class Surface;

// The picture the view shows: the drawing, the grid when it is on (only where the drawing is white,
// so that it never hides a drawn pixel) and the preview layer over both. It is kept whole at all
// times, so that a repaint is one opaque copy however much lies over the drawing: the preview draws
// into it as it draws, and after each change of the drawing it is shown the rows the change touched.
class ScreenPicture
{
public:
    explicit ScreenPicture(const Surface &drawing);
    ScreenPicture(const ScreenPicture &) = delete;
    ScreenPicture &operator=(const ScreenPicture &) = delete;

    const QImage &image() const { return m_image; }
    // Copies rect of the picture into target, its top-left at at, each pixel a scale × scale
    // square: what a view at that device pixel ratio shows. The squares must lie inside target,
    // an image of 32 bits a pixel (the picture is opaque, so any of them takes its pixels as they
    // are). Returns false, copying nothing, for a target of another format.
    bool copyInto(QImage &target, const QRect &rect, QPoint at, int scale) const;

    // What is about to be drawn, over the drawing; what is drawn on it shows at once.
    PreviewLayer &preview() { return m_preview; }
    const PreviewLayer &preview() const { return m_preview; }
    // Takes the preview away.
    void clearPreview();

    // A light grid every 10 pixels, stronger every 50, showing where the drawing is white, under
    // the preview.
    void setGridShown(bool shown);
    bool gridShown() const { return m_grid; }

    // After a change of the drawing: shows the drawing again where touched says it may have
    // changed, with the grid under it and the preview over it.
    void showChanges(const TouchedRows &touched);

private:
    // Shows columns left to right of row y of the drawing, with the grid where it is white when
    // the grid is on. The plain copy is here, where a clear of the preview calls it for each span.
    void showDrawing(const ImageRows &shown, const ConstImageRows &drawing, int y, int left, int right) const
    {
        if (m_grid)
            showDrawingOverGrid(shown, drawing, y, left, right);
        else
            std::memcpy(shown[y] + left, drawing[y] + left, std::size_t(right - left + 1) * sizeof(QRgb));
    }
    void showDrawingOverGrid(const ImageRows &shown, const ConstImageRows &drawing, int y, int left, int right) const;
    void showPreview(const ImageRows &shown, const ConstImageRows &layer, int y, int left, int right) const;

    const Surface &m_drawing;
    QImage m_image;         // shares the drawing's pixels until either is written (as a preview does)
    PreviewLayer m_preview; // draws into m_image as well
    bool m_grid = false;
};

} // namespace velmora
