#include "surface/surface.h"

#include "surface/image_plot.h"
#include "surface/palette.h"
#include "surface/raster.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmora {

namespace {

// Draws with an ImagePlot of colour, which hands each row it wrote to touched.
template <class Draw>
void drawWith(QImage &image, int colour, TouchedRows &touched, Draw &&draw)
{
    ImagePlot<1> plot({&image}, paletteColour(colour), touched);
    draw(plot);
}

// An order the protocol of the surface does not allow: thrown before anything changes, in every
// build, since what it would do is a wrong undo step, found only much later.
[[noreturn]] void refuse(const char *what)
{
    throw std::logic_error(std::string("velmora::Surface: ") + what);
}

} // namespace

Surface::Surface()
    : m_image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32), m_touched(kSurfaceHeight),
      m_baselineRows(kSurfaceHeight)
{
    m_image.fill(paletteColour(kBrightWhite));
    // The state the first difference is taken against is the white drawing itself: the two share
    // one set of pixels, which the drawing's first write copies (every write goes through bits()
    // or scanLine(), which copy a shared image's pixels before handing them out).
    m_taken = m_image;
}

void Surface::touch(const QRect &rect)
{
    // Clipped, since m_touched was made for kSurfaceHeight rows only.
    m_touched.addRect(rect & m_image.rect());
}

void Surface::checkWritable() const
{
    if (m_turning)
        refuse("the drawing is written in a turn");
}

void Surface::checkUntouched(const char *what) const
{
    if (!m_touched.isEmpty())
        refuse(what);
}

// The difference since the last take, bringing the state up to the drawing where the rows say;
// the rows stay.
DrawingDiff Surface::take()
{
    if (m_turning)
        refuse("a change is taken in a turn");
    const bool first = !m_touched.isEmpty() && !std::exchange(m_firstChangeTaken, true);
    DrawingDiff diff = DrawingDiff::take(m_taken, m_image, m_touched);
    // Once the first change is taken (a new window's first pen swatch), the state the next
    // difference is taken against is the drawing itself again, sharing its pixels, and the white
    // drawing goes: until the next change a new drawing holds one image. Only the first time:
    // shared after every change, the drawing would be copied whole at every change.
    if (first && !m_behind)
        m_taken = m_image;
    return diff;
}

DrawingDiff Surface::takeDifference()
{
    // Behind the drawing by the differences replayed, the state would give them all as this step.
    if (m_replaying)
        refuse("a difference is taken for a step while a replay lives");
    DrawingDiff diff = take();
    m_touched.clear();
    return diff;
}

const TouchedRows &Surface::takeAsBaseline()
{
    take();
    // The rows taken are kept for the caller, and those of the last baseline, emptied, are the
    // ones touched next: no copy, and no more rows to empty than a clear of the rows taken.
    std::swap(m_touched, m_baselineRows);
    m_touched.clear();
    return m_baselineRows;
}

Surface::Turn Surface::beginTurn()
{
    if (m_turning)
        refuse("a turn begins in another");
    checkUntouched("a turn begins over a change not taken");
    m_turning = true;
    return Turn(*this);
}

void Surface::Turn::apply(const DrawingDiff &diff)
{
    if (!m_surface)
        refuse("a turn that was moved is applied");
    diff.applyTo(m_surface->m_taken);
    diff.applyTo(m_surface->m_image);
    diff.addTo(m_surface->m_touched);
}

Surface::Turn::~Turn()
{
    if (!m_surface)
        return;
#ifndef QT_NO_DEBUG
    // The drawing and the state turned together, so there is no difference to take there; where
    // differences were replayed, the two differ by them until the replay ends.
    QImage taken = m_surface->m_taken.copy();
    Q_ASSERT(m_surface->m_behind || DrawingDiff::take(taken, m_surface->m_image, m_surface->m_touched).isEmpty());
#endif
    m_surface->m_touched.clear();
    m_surface->m_turning = false;
}

Surface::Replay Surface::beginReplay()
{
    if (m_replaying)
        refuse("a replay begins in another");
    if (m_turning)
        refuse("a replay begins in a turn");
    checkUntouched("a replay begins over a change not taken");
    m_replaying = true;
    return Replay(*this);
}

void Surface::Replay::apply(const DrawingDiff &diff)
{
    if (!m_surface)
        refuse("a replay that was moved is applied");
    if (m_surface->m_turning)
        refuse("a difference is replayed in a turn");
    m_surface->checkUntouched("a difference is replayed over a change not taken");
    diff.applyTo(m_surface->m_image);
    m_surface->m_behind = true;
}

Surface::Replay::~Replay()
{
    if (!m_surface)
        return;
    m_surface->m_replaying = false;
    if (!std::exchange(m_surface->m_behind, false))
        return;
    // Caught up now, the state would take in a change written since and not yet taken: it would be
    // in the drawing and in no step. A destructor cannot refuse by throwing, so the program ends.
    if (!m_surface->m_touched.isEmpty())
        qFatal("A replay of the drawing ended over a change not yet taken as a step or as none");
    std::memcpy(m_surface->m_taken.bits(), m_surface->m_image.constBits(),
                std::size_t(m_surface->m_image.sizeInBytes()));
}

void Surface::writePixels(const TouchedRows &rows, const QImage &picture)
{
    checkWritable();
    Q_ASSERT(picture.size() == m_image.size() && picture.depth() == 32);
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const int left = rows.left(y), right = rows.right(y);
        if (left > right)
            continue;
        std::memcpy(reinterpret_cast<QRgb *>(m_image.scanLine(y)) + left,
                    reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + left,
                    std::size_t(right - left + 1) * sizeof(QRgb));
        m_touched.add(y, left, right);
    }
}

void Surface::drawLine(float x1, float y1, float x2, float y2, int colour)
{
    checkWritable();
    drawWith(m_image, colour, m_touched,
             [&](ImagePlot<1> &plot) { raster::line(pen(), x1, y1, x2, y2, m_image.rect(), plot); });
}

void Surface::drawCircle(float x, float y, float radius, int colour)
{
    checkWritable();
    drawWith(m_image, colour, m_touched,
             [&](ImagePlot<1> &plot) { raster::circle(pen(), x, y, radius, m_image.rect(), plot); });
}

void Surface::drawPasses(raster::Passes &passes)
{
    checkWritable();
    drawWith(m_image, passes.colour(), m_touched, [&](ImagePlot<1> &plot) { passes.draw(m_image.rect(), plot); });
}

QRect blockInsideDrawing(int16_t x, int16_t y, int32_t width, int32_t height)
{
    // 64-bit ends, so that no width can overflow them.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, kSurfaceWidth);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, kSurfaceHeight);
    // With x = -5 and width 20, left is 0 and right 15; a zero or negative width ends here.
    if (left >= right || top >= bottom)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

Surface::BlockPart Surface::captureBlock(int16_t x, int16_t y, int32_t width, int32_t height) const
{
    const QRect inside = blockInsideDrawing(x, y, width, height);
    if (inside.isEmpty())
        return {};
    // The offset tells where the copy sits in the requested block: for x = -5, y = 10 it is (5,
    // 0).
    return {m_image.copy(inside), inside.topLeft() - QPoint(x, y)};
}

void Surface::transferBlock(const QImage &block, int32_t x, int32_t y, RasterOp op)
{
    checkWritable();
    touch(blockTransfer(m_image, x, y, block.width(), block.height(), block, 0, 0, op));
}

void Surface::setPicture(const QImage &picture)
{
    checkWritable();
    m_image.fill(paletteColour(kBrightWhite));
    QPainter painter(&m_image);
    painter.drawImage(0, 0, picture);
    painter.end();
    touch(m_image.rect());
}

} // namespace velmora
