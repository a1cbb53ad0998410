#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// The largest picture the reader decodes. A picture whose header declares more than this is refused
// before any pixel memory is taken, so a damaged or hostile header cannot exhaust memory.
inline constexpr int kPictureAllocationLimitMiB = 256;

// The largest picture file, or run of picture bytes, the reader looks at, refused by its size before
// a byte of it is read. Twice the pixel limit: a 32-bit bitmap or an uncompressed PNG of a picture
// just within that limit is a little larger than it, and a GIF's later frames, which are never
// read, may take any room.
inline constexpr int kPictureFileLimitMiB = 512;

struct PictureRead {
    QImage image;          // null when the read failed
    QString error;         // why it failed, for the user: what, from where, and the reason
    QByteArray format;     // the format it was read as, lower case: "bmp", "png", "jpeg" or "gif"; empty on failure
    bool narrowed = false; // the file holds more than 8 bits a channel (a 16-bit PNG), which the image does not
    bool ok() const { return !image.isNull(); }
};

// Reads a picture at a device pixel ratio of 1, whatever the file's name, in one of the formats this
// program reads: BMP, PNG, JPEG and GIF, told apart by the file's first bytes and read by that
// format's reader alone, whatever other image plugins the machine has: libpng for a PNG (see
// detail::readPng), Qt's own readers for the others. Any other file is refused,
// naming what it seems to be where its first bytes tell (an SVG drawing, a TIFF or WebP picture…).
// Refused without being opened: a name holding a NUL character, a path that is not a regular file
// after following symbolic links (a folder, a named pipe, a device…); refused before a byte is read,
// a file larger than kPictureFileLimitMiB. Refused from its header: a picture larger than
// kPictureAllocationLimitMiB, or a bitmap whose header no bitmap has or whose file is shorter than
// its header says.
PictureRead readPicture(const QString &path);

// Reads a picture from bytes in memory (pasted ones) as readPicture reads a file's: the same size
// limit, then the very same checks and reading. origin names where the bytes came from in a message: "Could not paste
// the picture from <origin>: …".
PictureRead readPictureData(const QByteArray &bytes, const QString &origin);

// The name filter of the pictures readPicture reads, for a file chooser:
// "Pictures (*.bmp *.png *.jpg *.jpeg *.gif)".
QString pictureNameFilter();

struct PictureWrite {
    bool ok = false;
    QString error;
};

// The format a save to path writes, lower case: "png" when the path ends in ".png" (any case),
// "bmp" otherwise.
QByteArray savedFormat(const QString &path);

// What a save does with the file it replaces.
enum class OldFile {
    ToTrash,  // moves it to the desktop's trash, from which it can be put back
    Replaced, // replaces it for good: a file that holds nothing the drawing would lose
};

// Writes the image to path exactly as typed (no extension added), in savedFormat(path): PNG, or a
// 24-bit Windows bitmap. A PNG of at most 256 colours has a palette, at the fewest bits a pixel that
// hold its colours (1, 2, 4 or 8); one of more colours is 24-bit. Either reads back pixel for pixel
// as the image, without its alpha. A name holding a NUL character is refused.
// An existing file is replaced only once the whole new file is written: a failed write leaves the
// old file as it was and nothing half-written behind. An existing path that is not a regular file
// after following symbolic links is refused, never replaced; through a link to a file, the link
// stays and its target is replaced. ToTrash: the old file goes to the trash (detail::trashFor) as
// the new one takes its place, and where it has no trash to go to, the save is refused and the old
// file left as it was.
PictureWrite writePicture(const QImage &image, const QString &path, OldFile old = OldFile::ToTrash);

// Makes a write beyond the process's file size limit (ulimit -f) fail with "File too large", which a
// save reports like a full disk, instead of the signal SIGXFSZ ending the program with the drawing
// unsaved. Called once at the start of the program.
void keepRunningAtFileSizeLimit();

} // namespace velmora
