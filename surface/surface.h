#pragma once

#include "surface/block_transfer.h"
#include "surface/drawing_diff.h"
#include "surface/pixel_canvas.h"

#include <QImage>
#include <QRect>

namespace velmora {

inline constexpr int kSurfaceWidth = 492;
inline constexpr int kSurfaceHeight = 371;

// The part of the width × height block with its top-left at (x, y) that lies inside the drawing;
// empty when none does. Worked in 64 bits, so that no width can overflow the block's ends.
QRect blockInsideDrawing(int16_t x, int16_t y, int32_t width, int32_t height);

// The drawing: one persistent 492 × 371 image, white at start. Everything drawn stays in it, the
// main window shows it and a save writes it. Where each operation wrote is kept in touchedRows(),
// the one account of what a change did: its undo step, the picture on the screen and the repaint
// all read it there. A thick stroke is drawn, and touches its rows, as it ends.
class Surface : public PixelCanvas
{
public:
    Surface();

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
    // drawing as it was then. It costs what the changes touched, not the whole drawing. The touched
    // rows start again empty.
    DrawingDiff takeDifference();
    // Where the drawing may have changed since the last takeDifference(): in each row, the columns
    // from the first to the last pixel an operation wrote, whether that changed the pixel or not.
    const TouchedRows &touchedRows() const { return m_touched; }
    // Turns the drawing from one state of diff into the other, and adds the pixels it turns to the
    // touched rows. The state the next difference is taken against turns with it, so applying a
    // difference leaves none behind.
    void applyDifference(const DrawingDiff &diff);
    // Turns the drawing alone by diff, touching no rows, as a journal read back does step after
    // step: the state the next difference is taken against falls behind the drawing, until
    // catchUp(). Differences applied meanwhile turn both, and a change that is no step brings it up
    // where it touched; no difference may be taken for a step until then.
    void replayDifference(const DrawingDiff &diff);
    // Brings the state the next difference is taken against up to the drawing, in one copy, when
    // differences were replayed since it was last up to date.
    void catchUp();
    bool isBehind() const { return m_behind; }
    // Writes onto the drawing as an operation does, adding what it writes to the touched rows and
    // leaving the state the next difference is taken against as it was: copies the pixels of rows
    // from picture, a 32-bit picture of the drawing's size. A journal played back makes the changes
    // that were no step again with it.
    void writePixels(const TouchedRows &rows, const QImage &picture);
    // After differences were applied, and nothing else written, once whoever shows the drawing has
    // read where they turned it: lets the touched rows go. The drawing and the state the next
    // difference is taken against turned together, so there is no difference to take there.
    void endTurn();

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    void touch(const QRect &rect);

    QImage m_image;
    QImage m_taken; // the drawing as it was at the last takeDifference(); shares its pixels until either is written
    TouchedRows m_touched;           // where it may have changed since
    bool m_behind = false;           // differences were replayed onto m_image alone since m_taken was up to date
    bool m_firstChangeTaken = false; // a difference was taken where the drawing had been written
};

} // namespace velmora
