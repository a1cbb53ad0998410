#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// The largest picture the reader decodes. A picture file whose header declares more than this is
// refused before any pixel memory is taken, so a damaged or hostile header cannot exhaust memory.
inline constexpr int kPictureAllocationLimitMiB = 256;

struct PictureRead {
    QImage image;  // null when the read failed
    QString error; // why it failed, for the user: what, for which path, and the reason
    bool ok() const { return !image.isNull(); }
};

// Reads a picture in any format this Qt reads (BMP, PNG, JPEG, GIF, …). A picture larger than the
// limit, or a bitmap whose file is shorter than its header says, is refused with a reason.
PictureRead readPicture(const QString &path);

struct BitmapWrite {
    bool ok = false;
    QString error;
};

// Writes the image to path as a 24-bit Windows bitmap, exactly at that path (no extension added).
// An existing file is replaced only once the whole new file is written: a failed write leaves the
// old file as it was and nothing half-written behind.
BitmapWrite writeBitmap(const QImage &image, const QString &path);

} // namespace velmora
