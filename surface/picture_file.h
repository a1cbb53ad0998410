#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// The largest picture the reader decodes. A picture file whose header declares more than this is
// refused before any pixel memory is taken, so a damaged or hostile header cannot exhaust memory.
inline constexpr int kPictureAllocationLimitMiB = 256;

struct PictureRead {
    QImage image;      // null when the read failed
    QString error;     // why it failed, for the user: what, for which path, and the reason
    QByteArray format; // the format it was read as, lower case: "bmp", "png", "jpeg" or "gif"; empty on failure
    bool ok() const { return !image.isNull(); }
};

// Reads a picture in any format this Qt reads (BMP, PNG, JPEG, GIF, …) at a device pixel ratio of 1,
// whatever the file's name. A path that is not a regular file after following symbolic links (a
// folder, a named pipe, a device…) is refused without being opened; so is a picture larger than the
// limit, or a bitmap whose header no bitmap has or whose file is shorter than its header says.
PictureRead readPicture(const QString &path);

struct PictureWrite {
    bool ok = false;
    QString error;
};

// The format a save to path writes, lower case: "png" when the path ends in ".png" (any case),
// "bmp" otherwise.
QByteArray savedFormat(const QString &path);

// Writes the image to path exactly as typed (no extension added), in savedFormat(path): PNG, or a
// 24-bit Windows bitmap.
// An existing file is replaced only once the whole new file is written: a failed write leaves the
// old file as it was and nothing half-written behind. An existing path that is not a regular file
// after following symbolic links is refused, never replaced; through a link to a file, the link
// stays and its target is replaced.
PictureWrite writePicture(const QImage &image, const QString &path);

// Makes a write beyond the process's file size limit (ulimit -f) fail with "File too large", which a
// save reports like a full disk, instead of the signal SIGXFSZ ending the program with the drawing
// unsaved. Called once at the start of the program.
void keepRunningAtFileSizeLimit();

} // namespace velmora
