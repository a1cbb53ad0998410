#pragma once

#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "surface/surface.h"

#include <QImage>
#include <QPoint>

#include <cstdint>

namespace velmora {

// Destinations beyond these limits are warned about with "OVER VALUE!!"; the limits themselves,
// and every negative value, pass.
inline constexpr int kCopyLimitX = 450;
inline constexpr int kCopyLimitY = 320;

// The answer to the destination question.
struct DestinationAnswer {
    enum Kind {
        Typed,      // a destination was given: x and y
        Closed,     // the question was closed without one: the last destination stays
        WindowGone, // the window went away while asking, and the drawing with it: the copy stops
    };
    Kind kind = Closed;
    int32_t x = 0;
    int32_t y = 0;
};

// Stores a typed destination as CopyX and CopyY and returns whether it lies beyond the copy limits
// (a warning only: it is used all the same). Any other answer stores nothing and warns of nothing.
bool StoreDestination(DrawSettings &settings, const DestinationAnswer &answer);

// What the block copy needs of the window it runs in.
class CopyDestination
{
public:
    virtual ~CopyDestination();
    // Shows the captured part of the block lying over the place it was taken from.
    virtual void showBlock(const QImage &block, QPoint at) = 0;
    // Asks for the destination and returns once the question is gone.
    virtual DestinationAnswer askDestination() = 0;
    // Takes the captured block away again.
    virtual void hideBlock() = 0;
};

// The block a COPY drag takes: its top-left is always the press point, its size |dx| + 1 by
// |dy| + 1, whichever way the drag went. Only its part inside the drawing is kept; the rest counts
// as white.
Surface::BlockPart CaptureBlock(const Surface &surface, int16_t pressX, int16_t pressY, float dx, float dy);

// Where the block of a COPY drag lies inside the drawing, for a preview; empty when nowhere.
QRect BlockInside(int16_t pressX, int16_t pressY, float dx, float dy);

// Merges the block onto the drawing at (CopyX, CopyY) by AND: its white leaves the drawing as it
// was, its black makes it black, colours mix bit by bit. Only the part inside the drawing lands.
void PasteBlock(Surface &surface, const Surface::BlockPart &block, const DrawSettings &settings);

// The COPY tool: capture, ask, store the destination, merge, all within the one release.
class BlockCopy : public BlockCopier
{
public:
    BlockCopy(Surface &surface, DrawSettings &settings, CopyDestination &destination);
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override;
    // Whether the last destination given lay beyond the copy limits.
    bool overValue() const { return m_overValue; }

private:
    Surface &m_surface;
    DrawSettings &m_settings;
    CopyDestination &m_destination;
    bool m_overValue = false;
};

} // namespace velmora
