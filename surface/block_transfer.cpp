#include "surface/block_transfer.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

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

// Separate rows, so the compiler may work the AND on many pixels at a time: 8 at a time where the
// processor has AVX2, chosen when the program loads, 4 at a time otherwise.
__attribute__((target_clones("avx2", "default"))) void andRow(QRgb *__restrict out, const QRgb *__restrict in,
                                                              std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out[i] &= in[i];
}

// The drawing's own format, row by row on the pixel words: a whole-drawing copy costs about what
// copying its memory costs, where QPainter's generic raster operations are many times slower.
void transferRows(QImage &dst, QPoint to, const QImage &src, const QRect &from, RasterOp op)
{
    const std::size_t width = std::size_t(from.width());
    for (int row = 0; row < from.height(); ++row) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(from.y() + row)) + from.x();
        QRgb *out = reinterpret_cast<QRgb *>(dst.scanLine(to.y() + row)) + to.x();
        if (op == RasterOp::SrcCopy) {
            std::memcpy(out, in, width * sizeof(QRgb));
        } else {
            andRow(out, in, width);
        }
    }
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
    if (dst.format() == QImage::Format_RGB32 && src.format() == QImage::Format_RGB32 &&
        dst.constBits() != src.constBits()) {
        transferRows(dst, to, src, from, op);
        return QRect(to, from.size());
    }
    QPainter painter(&dst);
    painter.setCompositionMode(op == RasterOp::SrcAnd ? QPainter::RasterOp_SourceAndDestination
                                                      : QPainter::CompositionMode_Source);
    painter.drawImage(to, src, from);
    return QRect(to, from.size());
}

} // namespace velmora
