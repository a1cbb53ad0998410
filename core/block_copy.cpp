#include "core/block_copy.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A block side of |d| + 1 pixels, rounded as a Long is, halves to even. A side beyond the Long
// range, or of a drag that is no number, reaches as far as a Long does.
int32_t blockSide(float d)
{
    const double side = std::nearbyint(std::fabs(double(d)) + 1.0);
    return side <= std::numeric_limits<int32_t>::max() ? int32_t(side) : std::numeric_limits<int32_t>::max();
}

} // namespace

bool StoreDestination(DrawSettings &settings, const DestinationAnswer &answer)
{
    if (answer.kind != DestinationAnswer::Typed)
        return false;
    settings.CopyX = answer.x;
    settings.CopyY = answer.y;
    return settings.CopyX > kCopyLimitX || settings.CopyY > kCopyLimitY;
}

Surface::BlockPart CaptureBlock(const Surface &surface, int16_t pressX, int16_t pressY, float dx, float dy)
{
    return surface.captureBlock(pressX, pressY, blockSide(dx), blockSide(dy));
}

QRect BlockInside(int16_t pressX, int16_t pressY, float dx, float dy)
{
    return blockInsideDrawing(pressX, pressY, blockSide(dx), blockSide(dy));
}

void PasteBlock(Surface &surface, const Surface::BlockPart &block, const DrawSettings &settings)
{
    if (block.pixels.isNull())
        return;
    // Worked in 64 bits: a destination near the Long limits plus the part's offset lies far
    // outside the drawing, where nothing lands.
    const int64_t x = int64_t(settings.CopyX) + block.offset.x(), y = int64_t(settings.CopyY) + block.offset.y();
    if (x > std::numeric_limits<int32_t>::max() || y > std::numeric_limits<int32_t>::max())
        return;
    surface.transferBlock(block.pixels, int32_t(x), int32_t(y), RasterOp::SrcAnd);
}

void BlockCapture::copyBlock(int16_t pressX, int16_t pressY, float dx, float dy)
{
    // The block is kept as an image of its own, so nothing that changes or covers the drawing
    // while the question is open can change what is merged.
    Surface::BlockPart block = CaptureBlock(m_surface, pressX, pressY, dx, dy);
    const QPoint from = QPoint(pressX, pressY) + block.offset;
    m_captured = CapturedBlock{std::move(block), from};
}

bool MergeCapturedBlock(Surface &surface, DrawSettings &settings, const CapturedBlock &captured,
                        const DestinationAnswer &answer)
{
    const bool overValue = StoreDestination(settings, answer);
    PasteBlock(surface, captured.block, settings);
    return overValue;
}

} // namespace velmora
