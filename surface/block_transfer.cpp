#include "surface/block_transfer.h"

#include <QPainter>

#include <algorithm>

namespace velmora {

namespace {

// A half-open span [begin, end) worked in 64 bits, so that positions near the 32-bit limits
// cannot overflow when a width is added.
struct Span {
    int64_t begin;
    int64_t end;
};

Span intersect(Span a, Span b)
{
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

} // namespace

QRect blockTransfer(QImage &dst, int32_t dstX, int32_t dstY, int32_t width, int32_t height, const QImage &src,
                    int32_t srcX, int32_t srcY, RasterOp op)
{
    if (width <= 0 || height <= 0 || dst.isNull() || src.isNull())
        return {};
    // Work out the visible part in source coordinates: inside src, and landing inside dst.
    const int64_t shiftX = int64_t(dstX) - srcX, shiftY = int64_t(dstY) - srcY;
    Span xs = intersect({srcX, int64_t(srcX) + width}, {0, src.width()});
    xs = intersect(xs, {-shiftX, dst.width() - shiftX});
    Span ys = intersect({srcY, int64_t(srcY) + height}, {0, src.height()});
    ys = intersect(ys, {-shiftY, dst.height() - shiftY});
    if (xs.begin >= xs.end || ys.begin >= ys.end)
        return {};

    const QRect from(int(xs.begin), int(ys.begin), int(xs.end - xs.begin), int(ys.end - ys.begin));
    const QPoint to(int(xs.begin + shiftX), int(ys.begin + shiftY));
    QPainter painter(&dst);
    painter.setCompositionMode(op == RasterOp::SrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                      : QPainter::CompositionMode_Source);
    painter.drawImage(to, src, from);
    return QRect(to, from.size());
}

} // namespace velmora
