#include "surface/magnified.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// Division rounded down, for places left of and above the picture.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The top-left corner of the centre pixel's square.
QPoint centreSquare(QSize out, int cell)
{
    return {floorDiv(out.width() - cell, 2), floorDiv(out.height() - cell, 2)};
}

QRgb *rowOf(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

// One row of the image through the squares of row y of the picture: each pixel cell times, from
// the square at left (0 or less) of column firstX; with the grid, each square's first column.
void enlargeRow(QRgb *row, int width, const QImage &picture, int y, int firstX, int left, int cell, bool grid)
{
    const bool inside = y >= 0 && y < picture.height();
    const QRgb *from = inside ? reinterpret_cast<const QRgb *>(picture.constScanLine(y)) : nullptr;
    for (int x = firstX, at = left; at < width; ++x, at += cell) {
        const QRgb colour = inside && x >= 0 && x < picture.width() ? from[x] : kMagnifiedOutside;
        std::fill(row + std::max(0, at), row + std::min(width, at + cell), colour);
        if (grid && at >= 0)
            row[at] = kMagnifiedGrid;
    }
}

void fill(QImage &into, const QRect &rect, QRgb colour)
{
    const QRect clipped = rect & into.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::fill_n(rowOf(into, y) + clipped.left(), clipped.width(), colour);
}

void ring(QImage &into, const QRect &rect, QRgb colour)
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
    ring(into, square.adjusted(-2, -2, 2, 2), white);
    for (const QRect &arm : arms)
        fill(into, arm.adjusted(-1, -1, 1, 1), white);
    ring(into, square.adjusted(-1, -1, 1, 1), black);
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
    // made and the others copied from it.
    for (int y = source.top(), at = top; y <= source.bottom(); ++y, at += cell) {
        int first = std::max(0, at);
        const int end = std::min(height, at + cell);
        if (grid && at >= 0)
            std::fill_n(rowOf(into, first++), width, kMagnifiedGrid);
        if (first >= end)
            continue;
        QRgb *made = rowOf(into, first);
        enlargeRow(made, width, picture, y, source.left(), left, cell, grid);
        for (int row = first + 1; row < end; ++row)
            std::memcpy(rowOf(into, row), made, std::size_t(width) * sizeof(QRgb));
    }
    drawCross(into, QRect(square, QSize(cell, cell)));
}

} // namespace velmora
