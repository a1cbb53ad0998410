#pragma once

#include "surface/picture_source.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace velmora::detail {

struct PngPicture {
    QImage image;          // null when the read failed
    QString error;         // why it failed, without the source's prefix
    bool narrowed = false; // the file holds 16 bits a channel, which the image keeps to 8
};

// Reads a PNG from the start of device through libpng, as libpng's own transformations give it:
// a palette or grey expanded to RGB, a tRNS colour or palette transparency made alpha, 16 bits a
// channel scaled to 8 with rounding (png_set_scale_16), an interlaced picture read whole. The
// picture is 32-bit RGB, or 32-bit ARGB (not premultiplied) when the file has alpha or a tRNS
// chunk. Its gAMA, cHRM, sRGB and iCCP chunks change no pixel: the values stored are the picture.
// Refused: a picture larger than kPictureAllocationLimitMiB, before a pixel of it is made; bytes
// that end before the picture does; anything libpng finds damaged.
PngPicture readPng(QIODevice &device, const Source &source);

} // namespace velmora::detail
