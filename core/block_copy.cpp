#include "core/block_copy.h"

#include <cmath>
#include <limits>

namespace velmora {

CopyDestination::~CopyDestination() = default;

namespace {

// A block side of |d| + 1 pixels, rounded as a Long is, halves to even.
int32_t blockSide(float d)
{
    const double side = std::nearbyint(std::fabs(double(d)) + 1.0);
    return side > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(side);
}

} // namespace

QImage CaptureBlock(const Surface &surface, int16_t pressX, int16_t pressY, float dx, float dy)
{
    return surface.captureBlock(pressX, pressY, blockSide(dx), blockSide(dy));
}

void PasteBlock(Surface &surface, const QImage &block, const DrawSettings &settings)
{
    surface.transferBlock(block, settings.CopyX, settings.CopyY, RasterOp::SrcAnd);
}

BlockCopy::BlockCopy(Surface &surface, const DrawSettings &settings, CopyDestination &destination)
    : m_surface(surface), m_settings(settings), m_destination(destination)
{
}

void BlockCopy::copyBlock(int16_t pressX, int16_t pressY, float dx, float dy)
{
    // The block is kept as an image of its own, so nothing that covers the drawing while the
    // question is open can change what is merged.
    const QImage block = CaptureBlock(m_surface, pressX, pressY, dx, dy);
    m_destination.showBlock(block, QPoint(pressX, pressY));
    m_destination.askDestination();
    PasteBlock(m_surface, block, m_settings);
    m_destination.hideBlock();
}

} // namespace velmora
