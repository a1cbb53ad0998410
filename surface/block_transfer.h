#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

namespace velmora {

// The two raster operations of block transfers.
enum class RasterOp {
    SrcCopy, // destination = source
    SrcAnd,  // destination = destination AND source, bit by bit
};

// Transfers the width × height block at (srcX, srcY) of src to (dstX, dstY) of dst, clipped to both
// images: pixels of the block that lie outside src, or would land outside dst, are not transferred,
// so those destination pixels keep their value. Positions are 32-bit, as typed destinations may be
// far outside the image. Returns the rectangle of dst that was written, empty when none.
QRect blockTransfer(QImage &dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const QImage &src,
                    int32_t srcX, int32_t srcY, RasterOp op);

} // namespace velmora
