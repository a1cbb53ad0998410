#pragma once

#include <QImage>

#include <cstddef>

namespace velmora {

// The rows of an image from one look at its bits: scanLine() checks for a shared image at every
// row, which for a preview's few pixels a row costs as much as the copy.
class ImageRows
{
public:
    explicit ImageRows(QImage &image)
        : m_bits(reinterpret_cast<QRgb *>(image.bits())), m_stride(image.bytesPerLine() / int(sizeof(QRgb)))
    {
    }
    QRgb *operator[](int y) const { return m_bits + std::ptrdiff_t(y) * m_stride; }

private:
    QRgb *m_bits;
    int m_stride;
};

class ConstImageRows
{
public:
    explicit ConstImageRows(const QImage &image)
        : m_bits(reinterpret_cast<const QRgb *>(image.constBits())), m_stride(image.bytesPerLine() / int(sizeof(QRgb)))
    {
    }
    const QRgb *operator[](int y) const { return m_bits + std::ptrdiff_t(y) * m_stride; }

private:
    const QRgb *m_bits;
    int m_stride;
};

} // namespace velmora
