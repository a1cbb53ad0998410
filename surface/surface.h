#pragma once

#include "surface/block_transfer.h"
#include "surface/drawing_diff.h"
#include "surface/pixel_canvas.h"

#include <QImage>
#include <QRect>

#include <utility>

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
    // One drawing, which its turns and replays point to.
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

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

    // The drawing keeps, beside its image, the state the next difference is taken against, and the
    // rows touched since that state was last taken. They change in three ways, and only in these
    // orders; a call out of its order throws std::logic_error before it changes anything, in every
    // build, for it would leave the undo steps wrong for good. Nothing catches it: the program ends
    // there, its changes until then kept by the journal. A replay that dies over rows touched and
    // not yet taken ends the program too (qFatal), since a destructor cannot throw.
    //
    // A change: operations write the drawing and touch its rows, whoever shows the drawing reads
    // touchedRows(), then takeDifference() takes them as a step, or takeAsBaseline() as a change
    // that is no step. Either lets the rows go.
    //
    // A turn (an undo or a redo): beginTurn(), with no rows touched, gives a Turn; each difference
    // it applies turns the drawing and the state together and touches the pixels it turns; whoever
    // shows the drawing reads touchedRows(); the rows go when the Turn dies. While it lives nothing
    // is written, no difference is taken and no other turn begins.
    //
    // A replay (a journal read back): beginReplay(), with no rows touched, gives a Replay; each
    // difference it applies turns the drawing alone, touching no rows, so the state falls behind.
    // Changes that are no step (written, then takeAsBaseline()) and turns may come between, but no
    // difference is taken for a step while it lives. When it dies the state is brought up to the
    // drawing, in one copy.
    //
    // A Turn or a Replay must not outlive its surface.
    class Turn;
    class Replay;

    // What the drawing changed since the state the difference is taken against was last taken (or
    // since the surface was made): the difference to the drawing as it was then. It costs what the
    // changes touched, not the whole drawing. The touched rows start again empty. Not in a turn
    // nor while a replay lives.
    DrawingDiff takeDifference();
    // The drawing as it now is becomes the state the next difference is taken against, for a
    // change that is no step; the touched rows start again empty. Returns the rows it took, for
    // whoever takes the change's pixels out of the undo steps, until the next takeAsBaseline(). It
    // costs what takeDifference() costs. Not in a turn; while a replay lives it brings that state
    // up where the rows say.
    const TouchedRows &takeAsBaseline();
    // Where the drawing may have changed since the last take: in each row, the columns from the
    // first to the last pixel an operation wrote, whether that changed the pixel or not, or that a
    // turn turned.
    const TouchedRows &touchedRows() const { return m_touched; }
    [[nodiscard]] Turn beginTurn();
    [[nodiscard]] Replay beginReplay();
    // Writes onto the drawing as an operation does, adding what it writes to the touched rows and
    // leaving the state the next difference is taken against as it was: copies the pixels of rows
    // from picture, a 32-bit picture of the drawing's size. A journal read back makes the changes
    // that were no step again with it.
    void writePixels(const TouchedRows &rows, const QImage &picture);

protected:
    void drawLine(float x1, float y1, float x2, float y2, int colour) override;
    void drawCircle(float x, float y, float radius, int colour) override;
    void drawPasses(raster::Passes &passes) override;

private:
    DrawingDiff take();
    void touch(const QRect &rect);
    void checkWritable() const;
    void checkUntouched(const char *what) const;

    QImage m_image;
    QImage m_taken;             // the drawing as it was at the last take; shares its pixels until either is written
    TouchedRows m_touched;      // where it may have changed since
    TouchedRows m_baselineRows; // those the last takeAsBaseline() took
    bool m_turning = false;     // a Turn lives
    bool m_replaying = false;   // a Replay lives
    bool m_behind = false;      // differences were replayed onto m_image alone since m_taken was up to date
    bool m_firstChangeTaken = false; // a difference was taken where the drawing had been written
};

// An undo or a redo being made: see Surface. Moved, it leaves an empty one behind, which ends
// nothing.
class [[nodiscard]] Surface::Turn
{
public:
    Turn(Turn &&other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}
    Turn &operator=(Turn &&) = delete;
    ~Turn();

    // Turns the drawing and the state the next difference is taken against from one state of diff
    // into the other, and adds the pixels it turns to the touched rows.
    void apply(const DrawingDiff &diff);

private:
    friend class Surface;
    explicit Turn(Surface &surface) : m_surface(&surface) {}

    Surface *m_surface;
};

// A journal being read back: see Surface. Moved, it leaves an empty one behind, which catches up
// nothing.
class [[nodiscard]] Surface::Replay
{
public:
    Replay(Replay &&other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}
    Replay &operator=(Replay &&) = delete;
    ~Replay();

    // Turns the drawing alone from one state of diff into the other, touching no rows: a journal
    // makes a thousand steps again, and turning the state too would turn every pixel twice. Not
    // while rows are touched, nor in a turn.
    void apply(const DrawingDiff &diff);

private:
    friend class Surface;
    explicit Replay(Surface &surface) : m_surface(&surface) {}

    Surface *m_surface;
};

} // namespace velmora
