#include "surface/picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <optional>

namespace velmora {

namespace {

QString failure(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("Could not %1 \"%2\": %3.").arg(what, path, why);
}

// Why path is not a file to open or to replace, after following symbolic links: "it is a named
// pipe" and so on, with unlike appended. Empty for a regular file, and for a path stat cannot follow
// (missing, not permitted), whose open then gives the system's reason. Found by stat, never by
// opening: opening a named pipe waits for a writer, and opening a device may act on the device.
QString notAFile(const QString &path, const QString &unlike)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat target = {};
    if (::stat(name.constData(), &target) != 0) {
        struct stat link = {};
        if (errno == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("it is a symbolic link to a file that does not exist");
        return {};
    }
    QString kind;
    switch (target.st_mode & S_IFMT) {
    case S_IFREG:
        return {};
    case S_IFDIR:
        kind = QStringLiteral("a folder");
        break;
    case S_IFIFO:
        kind = QStringLiteral("a named pipe");
        break;
    case S_IFSOCK:
        kind = QStringLiteral("a socket");
        break;
    case S_IFCHR:
        kind = QStringLiteral("a character device");
        break;
    case S_IFBLK:
        kind = QStringLiteral("a block device");
        break;
    default:
        kind = QStringLiteral("a special file");
    }
    return QStringLiteral("it is %1%2").arg(kind, unlike);
}

// The size limit is on decoded pixels, 4 bytes each, whatever the file's own depth. Compared by
// division, not by multiplying: the sides may come from a damaged header, and two sides of 2³¹
// would overflow a 64-bit product.
QString tooLarge(qint64 width, qint64 height)
{
    constexpr qint64 kLimitPixels = qint64(kPictureAllocationLimitMiB) * 1024 * 1024 / 4;
    if (width < 1 || height < 1 || width <= kLimitPixels / height)
        return {};
    return QStringLiteral("the picture declares %1 × %2 pixels, more than the limit of %3 MiB "
                          "(4 bytes a pixel) for a picture this program opens")
        .arg(width)
        .arg(height)
        .arg(kPictureAllocationLimitMiB);
}

// Qt's bitmap reader neither reports the declared size of a header it refuses nor notices pixel data
// that stops short (it returns a whole picture from a file cut in half), so a bitmap's header is
// checked here against its own file before the reader sees it.
QString bitmapProblem(QFile &file)
{
    constexpr int kFileHeader = 14;
    constexpr int kCoreHeader = 12; // the old OS/2 header: 16-bit width and height
    constexpr int kInfoHeader = 40; // and its later, longer forms
    constexpr quint32 kUncompressed = 0, kBitFields = 3, kAlphaBitFields = 6;

    const QByteArray head = file.peek(kFileHeader + kInfoHeader);
    if (!head.startsWith("BM"))
        return {};
    const auto u16 = [&](int at) { return qint64(qFromLittleEndian<quint16>(head.constData() + at)); };
    const auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(head.constData() + at)); };
    const auto i32 = [&](int at) { return qint64(qFromLittleEndian<qint32>(head.constData() + at)); };
    const QString cutShort = QStringLiteral("the file is cut short: it has %1 bytes, ").arg(file.size());
    if (head.size() < kFileHeader + 4)
        return cutShort + QStringLiteral("not even a whole bitmap header");

    const qint64 headerSize = u32(kFileHeader);
    const bool core = headerSize == kCoreHeader;
    if (head.size() < kFileHeader + (core ? kCoreHeader : kInfoHeader))
        return cutShort + QStringLiteral("not even a whole bitmap header");
    if (!core && headerSize < kInfoHeader)
        return {}; // not a header this check knows; the reader judges it

    const auto noBitmapHas = [](const QString &declared) {
        return QStringLiteral("the bitmap declares %1, which no bitmap has").arg(declared);
    };
    const qint64 width = core ? u16(18) : i32(18);
    const qint64 signedHeight = core ? u16(20) : i32(22); // negative: rows stored top-down
    if (width < 1)
        return noBitmapHas(QStringLiteral("a width of %1 pixels").arg(width));
    // Top-down, −2³¹ would be 2³¹ rows, one more than a 32-bit height can hold.
    if (signedHeight == 0 || signedHeight == std::numeric_limits<qint32>::min())
        return noBitmapHas(QStringLiteral("a height of %1 pixels").arg(signedHeight));
    const qint64 height = std::abs(signedHeight);
    if (const QString large = tooLarge(width, height); !large.isEmpty())
        return large;

    const qint64 bitCount = core ? u16(24) : u16(28);
    if (!QList<qint64>{1, 4, 8, 16, 24, 32}.contains(bitCount))
        return noBitmapHas(QStringLiteral("%1 bits a pixel").arg(bitCount));
    // The colour table of an indexed bitmap lies between its header and its pixels: a table that
    // runs into the pixels or past the file is read from memory the file never filled.
    if (bitCount >= 1 && bitCount <= 8) {
        const qint64 used = core ? 0 : u32(46);
        const qint64 colours = used == 0 ? qint64(1) << bitCount : used;
        if (colours > qint64(1) << bitCount)
            return noBitmapHas(QStringLiteral("%1 colours for %2 bits a pixel").arg(colours).arg(bitCount));
        const qint64 tableEnd = kFileHeader + headerSize + colours * (core ? 3 : 4);
        if (tableEnd > u32(10) || tableEnd > file.size())
            return QStringLiteral("its colour table of %1 colours runs into its pixels or past its end").arg(colours);
    }
    const qint64 compression = core ? kUncompressed : u32(30);
    if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields)
        return {}; // run-length coded: its length follows from the data, not the header
    // Within the limit width × height is at most 2²⁶ pixels, and a pixel at most 32 bits, so these
    // products stay far inside 64 bits.
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 needed = u32(10) + rowBytes * height;
    if (file.size() < needed)
        return cutShort + QStringLiteral("but its header declares %1 × %2 pixels, which need %3")
                              .arg(width)
                              .arg(height)
                              .arg(needed);
    return {};
}

// Qt's GIF reader clears the screen around a first frame smaller than the screen in a colour of
// the frame's own colour table, and does so before it has read that table: in whatever the memory
// held. The bytes of such a file are handed to the reader with the first frame's table made the
// file's global one, which the frame then draws with all the same, and which is read before any
// clearing. The first frame is the only one a picture is read from. The walk to the first frame
// takes the file's blocks as that reader does: the first sub-block of a graphic control or an
// application extension counts even when it is empty. Nothing when the file has no global table
// (the reader then clears in nothing it has not read) or its first frame no table of its own.
std::optional<QByteArray> firstFrameTableMadeGlobal(const QByteArray &gif)
{
    constexpr qsizetype kScreenEnd = 13; // signature, version and logical screen descriptor
    const auto at = [&gif](qsizetype i) { return i >= 0 && i < gif.size() ? int(uchar(gif[i])) : -1; };
    const auto tableBytes = [](int flags) { return qsizetype(3) << ((flags & 0x07) + 1); };
    const int screenFlags = at(10);
    if (screenFlags < 0 || !(screenFlags & 0x80))
        return {};
    const qsizetype globalEnd = kScreenEnd + tableBytes(screenFlags);
    qsizetype pos = globalEnd;
    for (;;) {
        const int introducer = at(pos++);
        if (introducer == ',')
            break;
        if (introducer != '!')
            return {}; // the end, or a byte the reader stops at
        const int label = at(pos++);
        if (label < 0)
            return {};
        if (label == 0xf9 || label == 0xff) {
            const int first = at(pos);
            if (first < 0)
                return {};
            pos += first + 1;
        }
        for (int size; (size = at(pos++)) != 0; pos += size)
            if (size < 0)
                return {};
    }
    const qsizetype frameFlagsAt = pos + 8; // left, top, width and height come first
    const int frameFlags = at(frameFlagsAt);
    if (frameFlags < 0 || !(frameFlags & 0x80))
        return {};
    const qsizetype localStart = frameFlagsAt + 1, localBytes = tableBytes(frameFlags);
    QByteArray table = gif.mid(localStart, localBytes);
    table.resize(localBytes, '\0'); // a table cut short is black where it is missing
    QByteArray moved = gif.left(10);
    moved += char((screenFlags & 0x70) | 0x80 | (frameFlags & 0x07)); // colour resolution kept
    moved += gif.mid(11, 2);                                          // background and aspect
    moved += table;
    moved += gif.mid(globalEnd, frameFlagsAt - globalEnd);
    moved += char(frameFlags & ~0x87); // interlacing kept
    moved += gif.mid(localStart + localBytes);
    return moved;
}

} // namespace

PictureRead readPicture(const QString &path)
{
    const QString what = QStringLiteral("open the picture");
    if (path.isEmpty())
        return {{}, QStringLiteral("Could not open a picture: no file name was given.")};
    if (const QString why = notAFile(path, QStringLiteral(", not a picture file")); !why.isEmpty())
        return {{}, failure(what, path, why)};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(what, path, file.errorString())};
    if (file.size() == 0)
        return {{}, failure(what, path, QStringLiteral("the file is empty"))};
    if (const QString problem = bitmapProblem(file); !problem.isEmpty())
        return {{}, failure(what, path, problem)};

    QBuffer gifBytes; // outlives the reader that may read it
    QImageReader reader(&file);
    reader.setAllocationLimit(kPictureAllocationLimitMiB);
    // Qt's bitmap reader gives the height of a top-down bitmap as negative.
    const QSize size = reader.size();
    const QSize declared(size.width(), size.height() < 0 && size.height() != INT_MIN ? -size.height() : size.height());
    if (declared.isValid()) {
        if (const QString large = tooLarge(declared.width(), declared.height()); !large.isEmpty())
            return {{}, failure(what, path, large)};
    }
    const bool gif = reader.format() == "gif";
    if (gif && file.size() <= qint64(kPictureAllocationLimitMiB) << 20) {
        file.seek(0);
        const QByteArray bytes = file.readAll();
        if (std::optional<QByteArray> moved = firstFrameTableMadeGlobal(bytes)) {
            gifBytes.setData(*moved);
            gifBytes.open(QIODevice::ReadOnly);
            reader.setDevice(&gifBytes);
            reader.setFormat("gif");
        } else {
            file.seek(0);
        }
    }
    // A reader leaves the pixels of a damaged or cut-short file unwritten, in whatever memory the
    // picture was given: it is given a white one (index 0 when indexed) to fill, so that what it
    // leaves is the same every time.
    QImage image;
    const QImage::Format format = reader.imageFormat();
    // The reader's own limit is on bytes: a picture of more than 4 bytes a pixel is left for it to
    // refuse, not made here. Within the pixel limit checked above the product stays small.
    const auto bytes = [&] {
        return qint64(declared.width()) * declared.height() * QImage::toPixelFormat(format).bitsPerPixel() / 8;
    };
    if (declared.isValid() && format != QImage::Format_Invalid && bytes() <= qint64(kPictureAllocationLimitMiB) << 20) {
        image = QImage(declared, format);
        if (!image.isNull())
            image.fill(image.depth() <= 8 ? 0u : 0xffffffffu);
    }
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull()) {
        const QString why = reader.error() == QImageReader::UnsupportedFormatError
                                ? QStringLiteral("it is not a picture in a format this program reads")
                                : QStringLiteral("the picture is damaged or cut short (%1)").arg(reader.errorString());
        return {{}, failure(what, path, why)};
    }
    // Without a global table the GIF reader clears around a transparent first frame in the
    // transparent colour of the frame's table before it has read the table: transparent, in
    // whatever colour the memory held. Wholly transparent is transparent black.
    if (gif && image.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < image.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 0)
                    line[x] = 0;
        }
    }
    // Qt takes a device pixel ratio from a name such as plan@2x.png, which would draw the picture at
    // half its size; a picture is drawn pixel for pixel whatever its name.
    image.setDevicePixelRatio(1);
    // An indexed picture may use indices its colour table does not reach; drawing would look them
    // up past its end. They are black.
    if (image.depth() <= 8 && image.colorCount() < (1 << image.depth())) {
        QList<QRgb> table = image.colorTable();
        table.resize(1 << image.depth(), qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return {std::move(image), {}};
}

// A stand-in until the reader takes bytes itself: the bytes go through readPicture by way of a
// temporary file, so that they meet the same checks a file does.
PictureRead readPictureData(const QByteArray &bytes, const QString &origin)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return {{}, QStringLiteral("Could not read the picture from %1: %2.").arg(origin, file.errorString())};
    PictureRead read = readPicture(file.fileName());
    const QString prefix = QStringLiteral("Could not open the picture \"%1\": ").arg(file.fileName());
    if (!read.ok())
        read.error = QStringLiteral("Could not read the picture from %1: %2")
                         .arg(origin, read.error.startsWith(prefix) ? read.error.mid(prefix.size()) : read.error);
    return read;
}

PictureWrite writePicture(const QImage &image, const QString &path)
{
    const QString what = QStringLiteral("save the drawing to");
    if (path.isEmpty())
        return {false, QStringLiteral("Could not save the drawing: no file name was given.")};
    const QFileInfo info(path);
    // QSaveFile renames its new file over whatever the path names, so a named pipe or a device node
    // would be replaced by a file. A symbolic link to a file is kept: QSaveFile writes to its target.
    if (const QString why = notAFile(path, {}); !why.isEmpty())
        return {false, failure(what, path, why)};
    if (!info.dir().exists())
        return {false, failure(what, path, QStringLiteral("the folder \"%1\" does not exist").arg(info.path()))};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, failure(what, path, file.errorString())};
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    QImageWriter writer(&file, png ? "png" : "bmp");
    // 24 bits a pixel: both writers drop the unused alpha byte of the drawing's 32-bit pixels.
    const bool written = writer.write(image.convertToFormat(QImage::Format_RGB32));
    if (!written && file.error() == QFileDevice::NoError) {
        file.cancelWriting();
        return {false, failure(what, path, writer.errorString())};
    }
    // After a write to the file failed (a full disk), commit() throws the temporary file away and
    // only then holds the operating system's reason.
    if (!file.commit())
        return {false, failure(what, path, file.errorString())};
    return {true, {}};
}

void keepRunningAtFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace velmora
