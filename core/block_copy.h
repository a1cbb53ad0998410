#pragma once

#include "core/draw_settings.h"
#include "core/pointer_tools.h"
#include "surface/surface.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <optional>

namespace velmora {

// Destinations beyond these limits are warned about with "OVER VALUE!!"; the limits themselves,
// and every negative value, pass.
inline constexpr int kCopyLimitX = 450;
inline constexpr int kCopyLimitY = 320;

// The answer to the destination question.
struct DestinationAnswer {
    enum Kind {
        Typed,  // a destination was given: x and y
        Closed, // the question was closed without one: the last destination stays
    };
    Kind kind = Closed;
    int32_t x = 0;
    int32_t y = 0;
};

// Stores a typed destination as CopyX and CopyY and returns whether it lies beyond the copy limits
// (a warning only: it is used all the same). Any other answer stores nothing and warns of nothing.
bool StoreDestination(DrawSettings &settings, const DestinationAnswer &answer);

// A block taken by a COPY release, waiting for the answer to where it goes: its part inside the
// drawing, and where that part was taken from.
struct CapturedBlock {
    Surface::BlockPart block;
    QPoint from;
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

// The COPY tool's release: takes the block and keeps it until the destination is known. Nothing of
// the drawing changes; the merge is a change of its own, made with the answer (MergeCapturedBlock).
class BlockCapture : public BlockCopier
{
public:
    explicit BlockCapture(const Surface &surface) : m_surface(surface) {}
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override;
    // The block the last release took, if it was a COPY.
    const std::optional<CapturedBlock> &captured() const { return m_captured; }

private:
    const Surface &m_surface;
    std::optional<CapturedBlock> m_captured;
};

// Stores the answer's destination and merges the captured block there. Returns whether the
// destination lay beyond the copy limits (warned about, and used all the same).
bool MergeCapturedBlock(Surface &surface, DrawSettings &settings, const CapturedBlock &captured,
                        const DestinationAnswer &answer);

} // namespace velmora
