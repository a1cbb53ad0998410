/*
 * Words the refusals for pictures too large or cut short; an empty result from the size check
 * means no objection, which readPng takes as leave to allocate the image.
 */
#include "surface/picture_source.h"

#include "surface/picture_file.h"

#include <QCoreApplication>

namespace velmora::detail {

QString tooLarge(qint64 width, qint64 height, const Source &source)
{
    // Widened before multiplying, so the product is 64-bit; each MiB allows 262144 pixels.
    constexpr qint64 kLimitPixels = qint64(kPictureAllocationLimitMiB) * 1024 * 1024 / 4;
    // Sides below 1 pass unreported, which also keeps the division from zero. Rounding down loses
    // nothing: with a limit of 10 and height 3, width 3 passes (9 pixels) and 4 fails (12).
    if (width < 1 || height < 1 || width <= kLimitPixels / height)
        return {};
    return QCoreApplication::translate("velmora::PictureFile",
                                       "the picture declares %1 × %2 pixels, more than the limit of %3 MiB "
                                       "(4 bytes a pixel) for a picture this program %4")
        .arg(width)
        .arg(height)
        .arg(kPictureAllocationLimitMiB)
        .arg(source.verb);
}

QString endsWithinPicture(qint64 size, const Source &source)
{
    // The arguments fill only the first half; a placeholder in the second would stay as it is.
    return QCoreApplication::translate("velmora::PictureFile", "%1 is cut short: it has %2 bytes, ")
               .arg(source.noun)
               .arg(size) +
           QCoreApplication::translate("velmora::PictureFile", "and it ends before its picture does");
}

} // namespace velmora::detail
