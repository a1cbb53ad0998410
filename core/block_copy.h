#pragma once

#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "surface/surface.h"

#include <QImage>
#include <QPoint>

namespace velmora {

// What the block copy needs of the window it runs in.
class CopyDestination
{
public:
    virtual ~CopyDestination();
    // Shows the captured block lying over the place it was taken from.
    virtual void showBlock(const QImage &block, QPoint at) = 0;
    // Asks for the destination and returns once the question is gone. An answer sets CopyX and
    // CopyY; when there is none, they keep their values.
    virtual void askDestination() = 0;
    // Takes the captured block away again.
    virtual void hideBlock() = 0;
};

// The block a COPY drag takes: its top-left is always the press point, its size |dx| + 1 by
// |dy| + 1, whichever way the drag went. Pixels of it outside the drawing are white.
QImage CaptureBlock(const Surface &surface, int16_t pressX, int16_t pressY, float dx, float dy);

// Merges the block onto the drawing at (CopyX, CopyY) by AND: its white leaves the drawing as it
// was, its black makes it black, colours mix bit by bit. Only the part inside the drawing lands.
void PasteBlock(Surface &surface, const QImage &block, const DrawSettings &settings);

// The COPY tool: capture, ask, merge, all within the one release.
class BlockCopy : public BlockCopier
{
public:
    BlockCopy(Surface &surface, const DrawSettings &settings, CopyDestination &destination);
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override;

private:
    Surface &m_surface;
    const DrawSettings &m_settings;
    CopyDestination &m_destination;
};

} // namespace velmora
