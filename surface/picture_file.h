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

// Reads a picture in any format this Qt reads (BMP, PNG, JPEG, GIF, …) at a device pixel ratio of 1,
// whatever the file's name. A path that is not a regular file after following symbolic links (a
// folder, a named pipe, a device…) is refused without being opened; so is a picture larger than the
// limit, or a bitmap whose header no bitmap has or whose file is shorter than its header says.
PictureRead readPicture(const QString &path);

// Reads a picture from bytes held in memory (a paste), as readPicture reads a file; origin names
// where the bytes came from, for the message.
PictureRead readPictureData(const QByteArray &bytes, const QString &origin);

struct PictureWrite {
    bool ok = false;
    QString error;
};

// Writes the image to path exactly as typed (no extension added): as PNG when the path ends in
// ".png" (any case), as a 24-bit Windows bitmap otherwise.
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
