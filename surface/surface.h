#pragma once

#include "surface/block_transfer.h"
#include "surface/drawing_diff.h"
#include "surface/pixel_canvas.h"

#include <QImage>
#include <QObject>
#include <QRect>

namespace velmora {

inline constexpr int kSurfaceWidth = 492;
inline constexpr int kSurfaceHeight = 371;

// The part of the width × height block with its top-left at (x, y) that lies inside the drawing;
// empty when none does. Worked in 64 bits, so that no width can overflow the block's ends.
QRect blockInsideDrawing(int16_t x, int16_t y, int32_t width, int32_t height);

// The drawing: one persistent 492 × 371 image, white at start. Everything drawn stays in it, the
// main window shows it and a save writes it. Each operation reports the rectangle it changed
// through changed(), so a view repaints only that; a thick stroke is drawn, and reported, as it ends.
class Surface : public QObject, public PixelCanvas
{
    Q_OBJECT

public:
    explicit Surface(QObject *parent = nullptr);

    const QImage &image() const { return m_image; }
    QRect rect() const { return m_image.rect(); }

    // The part of the width × height block at (x, y) that lies inside the drawing, and where that
    // part lies within the block. Only that part is copied, however far the block reaches past the
    // drawing: what lies outside counts as white, and white leaves an AND merge as it was. A block
    // wholly outside, or of no size, gives a null image.
    struct BlockPart {
        QImage pixels;
        QPoint offset;
    };
    BlockPart captureBlock(int16_t x, int16_t y, int32_t width, int32_t height) const;
    // Transfers the whole of block onto the drawing with its top-left at (x, y), clipped to the drawing.
    void transferBlock(const QImage &block, int32_t x, int32_t y, RasterOp op);

    // Makes picture the drawing's background: the drawing becomes white with the picture drawn from
    // the top-left at its own size, cut at the drawing's edges. What was drawn before is replaced.
    void setPicture(const QImage &picture);

    // What the drawing changed since the last call (or since it was made): the difference to the
    // drawing as it was then. It costs what the changes touched, not the whole drawing.
    DrawingDiff takeDifference();
    // Where the drawing may have changed since the last takeDifference(): in each row, the columns
    // from the first to the last pixel an operation wrote, whether that changed the pixel or not.
    const TouchedRows &touchedRows() const { return m_touched; }
    // Turns the drawing from one state of diff into the other. The state the next difference is
    // taken against turns with it, so applying a difference leaves none behind.
    void applyDifference(const DrawingDiff &diff);

signals:
    void changed(const QRect &rect);

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    void report(const QRect &rect);
    void touch(const QRect &rect);

    QImage m_image;
    QImage m_taken;        // the drawing as it was at the last takeDifference()
    TouchedRows m_touched; // where it may have changed since
};

// Collects the union of the rectangles the surface's operations change while it lives: what one
// whole change of the drawing touched, however many lines and transfers it is made of.
class ChangedArea
{
public:
    explicit ChangedArea(const Surface &surface);
    ~ChangedArea();
    ChangedArea(const ChangedArea &) = delete;
    ChangedArea &operator=(const ChangedArea &) = delete;

    QRect rect() const { return m_rect; }

private:
    QRect m_rect;
    QMetaObject::Connection m_connection;
};

} // namespace velmora
