#include "surface/screen_picture.h"

#include "surface/image_rows.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr QRgb kFineGrid = qRgb(210, 215, 235), kStrongGrid = qRgb(150, 160, 205);

} // namespace

ScreenPicture::ScreenPicture(const Surface &drawing) : m_drawing(drawing), m_image(drawing.image()), m_preview(m_image)
{
}

// The grid lies under the drawing: it shows only where the drawing is white, so that a stroke laid
// along one of its lines shows whole. Its lines run every 10 pixels from the top-left; where a row
// and a column cross, the row's colour shows. Only the pixels on its lines are chosen between
// drawing and grid; the rest of a row is copied as it is.
void ScreenPicture::showDrawingOverGrid(const ImageRows &shown, const ConstImageRows &drawing, int y, int left,
                                        int right) const
{
    QRgb *to = shown[y];
    const QRgb *from = drawing[y];
    const QRgb white = paletteColour(kBrightWhite);
    if (y % 10 == 0) {
        const QRgb grid = y % 50 ? kFineGrid : kStrongGrid;
        for (int x = left; x <= right; ++x)
            to[x] = from[x] == white ? grid : from[x];
        return;
    }
    std::memcpy(to + left, from + left, std::size_t(right - left + 1) * sizeof(QRgb));
    for (int x = (left + 9) / 10 * 10; x <= right; x += 10)
        if (from[x] == white)
            to[x] = x % 50 ? kFineGrid : kStrongGrid;
}

// Lays the preview over columns left to right of row y.
void ScreenPicture::showPreview(const ImageRows &shown, const ConstImageRows &layer, int y, int left, int right) const
{
    const TouchedSpans &held = m_preview.rows();
    left = std::max(left, held.left(y));
    right = std::min(right, held.right(y));
    const QRgb *from = layer[y];
    QRgb *to = shown[y];
    for (int x = left; x <= right; ++x)
        if (qAlpha(from[x]))
            to[x] = from[x];
}

void ScreenPicture::showChanges(const TouchedRows &touched)
{
    if (touched.isEmpty())
        return;
    const bool preview = !m_preview.rows().isEmpty();
    // With no grid and no preview the picture is the drawing. While it still shares its pixels
    // with another image (the drawing as it was, at first), the first write would copy them all:
    // it shares the drawing's instead. Once it has pixels of its own, it writes only the rows.
    if (!m_grid && !preview && !m_image.isDetached()) {
        m_image = m_drawing.image();
        return;
    }
    const ImageRows shown(m_image);
    // The layer is looked at only while it holds a preview: it is made for the first.
    const ConstImageRows drawing(m_drawing.image()), layer(preview ? m_preview.image() : m_drawing.image());
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        const int left = touched.left(y), right = touched.right(y);
        if (left > right)
            continue;
        showDrawing(shown, drawing, y, left, right);
        // The preview stays over what changed under it.
        if (preview)
            showPreview(shown, layer, y, left, right);
    }
}

bool ScreenPicture::copyInto(QImage &target, const QRect &rect, QPoint at, int scale) const
{
    switch (target.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    Q_ASSERT(scale >= 1 && target.rect().contains(QRect(at, rect.size() * scale)) && m_image.rect().contains(rect));
    const ConstImageRows from(m_image);
    const ImageRows to(target);
    const auto width = std::size_t(rect.width());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb *first = to[at.y() + (y - rect.top()) * scale] + at.x();
        const QRgb *source = from[y] + rect.left();
        if (scale == 1) {
            std::memcpy(first, source, width * sizeof(QRgb));
            continue;
        }
        for (std::size_t x = 0; x < width; ++x)
            std::fill_n(first + x * std::size_t(scale), scale, source[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(to[at.y() + (y - rect.top()) * scale + copy] + at.x(), first,
                        width * std::size_t(scale) * sizeof(QRgb));
    }
    return true;
}

void ScreenPicture::setGridShown(bool shown)
{
    if (m_grid == shown)
        return;
    m_grid = shown;
    const bool preview = !m_preview.rows().isEmpty();
    const ImageRows rows(m_image);
    const ConstImageRows drawing(m_drawing.image()), layer(preview ? m_preview.image() : m_drawing.image());
    for (int y = 0; y < m_image.height(); ++y) {
        showDrawing(rows, drawing, y, 0, m_image.width() - 1);
        if (preview)
            showPreview(rows, layer, y, 0, m_image.width() - 1);
    }
}

void ScreenPicture::clearPreview()
{
    if (m_preview.rows().isEmpty())
        return;
    const ImageRows shown(m_image);
    const ConstImageRows drawing(m_drawing.image());
    m_preview.clear([&](int y, int left, int right) { showDrawing(shown, drawing, y, left, right); });
}

} // namespace velmora
