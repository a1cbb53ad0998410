#pragma once

#include <QImage>

#include <cstddef>
#include <type_traits>

namespace velmora {

// The rows of an image from one look at its bits: scanLine() checks for a shared image at every
// row, which for a preview's few pixels a row costs as much as the copy. Pixel is QRgb to write
// (the image's pixels are made its own first, as bits() makes them) or const QRgb to read.
template <class Pixel>
class PixelRows
{
public:
    using Image = std::conditional_t<std::is_const_v<Pixel>, const QImage, QImage>;
    explicit PixelRows(Image &image)
        : m_bits(reinterpret_cast<Pixel *>(pixels(image))), m_stride(image.bytesPerLine() / int(sizeof(QRgb)))
    {
    }
    Pixel *operator[](int y) const { return m_bits + std::ptrdiff_t(y) * m_stride; }

private:
    static const uchar *pixels(const QImage &image) { return image.constBits(); }
    static uchar *pixels(QImage &image) { return image.bits(); }

    Pixel *m_bits;
    int m_stride;
};

using ImageRows = PixelRows<QRgb>;
using ConstImageRows = PixelRows<const QRgb>;

} // namespace velmora
