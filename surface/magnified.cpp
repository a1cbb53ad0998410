#include "surface/magnified.h"

#include "surface/rounding.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// The top-left corner of the centre pixel's square.
QPoint centreSquare(QSize out, int cell)
{
    return {floorDiv(out.width() - cell, 2), floorDiv(out.height() - cell, 2)};
}

// count squares of Cell pixels from to, one for each pixel from from: a loop the compiler unrolls
// into a few wide stores a square.
template <int Cell>
void squaresOf(QRgb *to, const QRgb *from, int count)
{
    for (int i = 0; i < count; ++i, to += Cell)
        for (int k = 0; k < Cell; ++k)
            to[k] = from[i];
}

// One row of the image, width pixels, through the squares of a row of the picture (from, of
// pictureWidth pixels, or null beyond its top or bottom): each pixel cell times, from the square at
// left (0 or less) of column firstX; with the grid, each square's first column.
void enlargeRow(QRgb *row, int width, const QRgb *from, int pictureWidth, int firstX, int left, int cell, bool grid)
{
    const int squares = (width - left + cell - 1) / cell;
    const auto square = [&](int i) {
        const int x = firstX + i, at = left + i * cell;
        const QRgb colour = from && x >= 0 && x < pictureWidth ? from[x] : kMagnifiedOutside;
        std::fill(row + std::max(0, at), row + std::min(width, at + cell), colour);
    };
    // The squares wholly in the row and of the picture, from first to before end, in one run; the
    // few at the edges one by one.
    int first = std::max(left < 0 ? 1 : 0, -firstX), end = std::min((width - left) / cell, pictureWidth - firstX);
    if (!from || first >= end)
        first = end = squares;
    for (int i = 0; i < first; ++i)
        square(i);
    QRgb *const run = row + left + first * cell;
    const QRgb *const pixels = from ? from + firstX + first : nullptr;
    switch (cell) {
    case 2:
        squaresOf<2>(run, pixels, end - first);
        break;
    case 4:
        squaresOf<4>(run, pixels, end - first);
        break;
    case 8:
        squaresOf<8>(run, pixels, end - first);
        break;
    case 16:
        squaresOf<16>(run, pixels, end - first);
        break;
    case 32:
        squaresOf<32>(run, pixels, end - first);
        break;
    default:
        for (int i = first; i < end; ++i)
            square(i);
    }
    for (int i = end; i < squares; ++i)
        square(i);
    if (grid)
        for (int at = left < 0 ? left + cell : left; at < width; at += cell)
            row[at] = kMagnifiedGrid;
}

QRgb *rowOf(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

void fill(QImage &into, const QRect &rect, QRgb colour)
{
    const QRect clipped = rect & into.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::fill_n(rowOf(into, y) + clipped.left(), clipped.width(), colour);
}

void frame(QImage &into, const QRect &rect, QRgb colour)
{
    fill(into, QRect(rect.topLeft(), QSize(rect.width(), 1)), colour);
    fill(into, QRect(rect.bottomLeft(), QSize(rect.width(), 1)), colour);
    fill(into, QRect(rect.topLeft(), QSize(1, rect.height())), colour);
    fill(into, QRect(rect.topRight(), QSize(1, rect.height())), colour);
}

void drawCross(QImage &into, const QRect &square)
{
    const int cell = square.width(), middleX = square.left() + cell / 2, middleY = square.top() + cell / 2;
    const QRect arms[] = {
        QRect(QPoint(square.left() - 2 - cell, middleY), QPoint(square.left() - 3, middleY)),
        QRect(QPoint(square.right() + 3, middleY), QPoint(square.right() + 2 + cell, middleY)),
        QRect(QPoint(middleX, square.top() - 2 - cell), QPoint(middleX, square.top() - 3)),
        QRect(QPoint(middleX, square.bottom() + 3), QPoint(middleX, square.bottom() + 2 + cell)),
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    frame(into, square.adjusted(-2, -2, 2, 2), white);
    for (const QRect &arm : arms)
        fill(into, arm.adjusted(-1, -1, 1, 1), white);
    frame(into, square.adjusted(-1, -1, 1, 1), black);
    for (const QRect &arm : arms)
        fill(into, arm, black);
}

} // namespace

QRect magnifiedSource(QSize out, const Magnification &how)
{
    const int cell = std::max(1, how.cell);
    const QPoint square = centreSquare(out, cell);
    const QPoint c = how.centre;
    return QRect(QPoint(c.x() + floorDiv(-square.x(), cell), c.y() + floorDiv(-square.y(), cell)),
                 QPoint(c.x() + floorDiv(out.width() - 1 - square.x(), cell),
                        c.y() + floorDiv(out.height() - 1 - square.y(), cell)));
}

void magnify(const QImage &picture, const Magnification &how, QImage &into)
{
    const int width = into.width(), height = into.height();
    if (width <= 0 || height <= 0)
        return;
    const int cell = std::max(1, how.cell);
    const bool grid = how.grid && cell > 1;
    const QRect source = magnifiedSource(into.size(), how);
    const QPoint square = centreSquare(into.size(), cell);
    const int left = square.x() - (how.centre.x() - source.left()) * cell;
    const int top = square.y() - (how.centre.y() - source.top()) * cell;
    // Row by row of the picture: its grid row, then the rows of its squares, all alike, the first
    // made and the others copied from it. The scan lines are taken once: each scanLine() call
    // checks whether the image is shared.
    uchar *const bits = into.bits();
    const qsizetype stride = into.bytesPerLine();
    const auto rowAt = [bits, stride](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
    const int pictureWidth = picture.width(), pictureHeight = picture.height();
    const std::size_t rowBytes = std::size_t(width) * sizeof(QRgb);
    for (int y = source.top(), at = top; y <= source.bottom(); ++y, at += cell) {
        int first = std::max(0, at);
        const int end = std::min(height, at + cell);
        if (grid && at >= 0)
            std::fill_n(rowAt(first++), width, kMagnifiedGrid);
        if (first >= end)
            continue;
        QRgb *made = rowAt(first);
        const QRgb *from =
            y >= 0 && y < pictureHeight ? reinterpret_cast<const QRgb *>(picture.constScanLine(y)) : nullptr;
        enlargeRow(made, width, from, pictureWidth, source.left(), left, cell, grid);
        for (int row = first + 1; row < end; ++row)
            std::memcpy(rowAt(row), made, rowBytes);
    }
    drawCross(into, QRect(square, QSize(cell, cell)));
}

QImage magnified(const QImage &picture, const Magnification &how, QSize out)
{
    QImage image(out, QImage::Format_RGB32);
    magnify(picture, how, image);
    return image;
}

} // namespace velmora
