#pragma once

#include <QIODevice>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace velmora::detail {

// The most colours a palette PNG holds.
inline constexpr int kPalettePngColours = 256;

// The distinct colours of an RGB32 picture in the order they first appear, rows top to bottom; none
// when it has more than kPalettePngColours.
std::optional<QList<QRgb>> fewColours(const QImage &rgb32);

// The bits a pixel a palette of that many colours needs: 1, 2, 4 or 8.
int paletteBits(qsizetype colours);

// Writes an RGB32 picture to device as a palette PNG of the given colours, which must hold every
// colour of the picture, at paletteBits(colours.size()) bits a pixel and zlib's strongest
// compression. Empty on success, otherwise why it failed; after a failed write to the device, the
// device's own error says why.
QString writePalettePng(const QImage &rgb32, const QList<QRgb> &colours, QIODevice &device);

} // namespace velmora::detail
