#include "surface/picture_file.h"

#include "surface/bitmap_header.h"
#include "surface/gif_first_frame.h"
#include "surface/palette_png.h"
#include "surface/picture_source.h"
#include "surface/png_picture.h"
#include "surface/spliced_device.h"
#include "surface/trash.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <string_view>

namespace velmora {

using detail::bitmapProblem;
using detail::fewColours;
using detail::firstFrameCutShort;
using detail::firstFrameTableMadeGlobal;
using detail::putInTrash;
using detail::readPng;
using detail::runLengthCoded;
using detail::Source;
using detail::SplicedDevice;
using detail::takeOutOfTrash;
using detail::tooLarge;
using detail::trashFor;
using detail::writePalettePng;

namespace {

PictureRead refused(const QString &error)
{
    return {{}, error, {}};
}

QString failure(const QString &what, const QString &path, const QString &why)
{
    return QCoreApplication::translate("velmora::PictureFile", "Could not %1 \"%2\": %3.").arg(what, path, why);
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
            return QCoreApplication::translate("velmora::PictureFile",
                                               "it is a symbolic link to a file that does not exist");
        return {};
    }
    QString kind;
    switch (target.st_mode & S_IFMT) {
    case S_IFREG:
        return {};
    case S_IFDIR:
        kind = QCoreApplication::translate("velmora::PictureFile", "a folder");
        break;
    case S_IFIFO:
        kind = QCoreApplication::translate("velmora::PictureFile", "a named pipe");
        break;
    case S_IFSOCK:
        kind = QCoreApplication::translate("velmora::PictureFile", "a socket");
        break;
    case S_IFCHR:
        kind = QCoreApplication::translate("velmora::PictureFile", "a character device");
        break;
    case S_IFBLK:
        kind = QCoreApplication::translate("velmora::PictureFile", "a block device");
        break;
    default:
        kind = QCoreApplication::translate("velmora::PictureFile", "a special file");
    }
    return QCoreApplication::translate("velmora::PictureFile", "it is %1%2").arg(kind, unlike);
}

// Why the bytes are refused before a byte of them is read: none, or more than the limit.
QString sizeProblem(qint64 size, const Source &source)
{
    constexpr qint64 kLimitBytes = qint64(kPictureFileLimitMiB) << 20;
    if (size == 0)
        return QCoreApplication::translate("velmora::PictureFile", "%1 is empty").arg(source.noun);
    if (size > kLimitBytes)
        return QCoreApplication::translate(
                   "velmora::PictureFile",
                   "%1 has %2 bytes, more than the limit of %3 bytes (%4 MiB) for a picture this "
                   "program %5")
            .arg(source.noun)
            .arg(size)
            .arg(kLimitBytes)
            .arg(kPictureFileLimitMiB)
            .arg(source.verb);
    return {};
}

// The formats this program reads, each by its reader alone, and how their files begin: the
// signatures the PNG, bitmap and GIF readers check themselves, and for a JPEG its start-of-image
// marker with the 0xff of the marker every JPEG has next.
struct PictureFormat {
    const char *format; // as the reader names it, and as PictureRead gives it
    std::array<std::string_view, 2> signatures;
    const char *patterns; // the names its files usually have
};
constexpr PictureFormat kPictureFormats[] = {
    {"bmp", {"BM"}, "*.bmp"},
    {"png", {"\x89PNG\r\n\x1a\n"}, "*.png"},
    {"jpeg", {"\xff\xd8\xff"}, "*.jpg *.jpeg"},
    {"gif", {"GIF87a", "GIF89a"}, "*.gif"},
};

bool startsWith(const QByteArray &bytes, std::string_view signature)
{
    return bytes.startsWith(QByteArrayView(signature.data(), qsizetype(signature.size())));
}

const PictureFormat *formatOf(const QByteArray &head)
{
    for (const PictureFormat &format : kPictureFormats)
        for (std::string_view signature : format.signatures)
            if (!signature.empty() && startsWith(head, signature))
                return &format;
    return nullptr;
}

// Why the bytes are no picture this program reads, naming what their first bytes show them to be
// where a common format tells itself that cheaply.
QString notAPicture(const QByteArray &head)
{
    using namespace std::string_view_literals;
    const auto in = [](const char *kind) {
        return QCoreApplication::translate("velmora::PictureFile", "it is %1, in a format this program does not read")
            .arg(QCoreApplication::translate("velmora::PictureFile", kind));
    };
    if (startsWith(head, "II*\0"sv) || startsWith(head, "MM\0*"sv))
        return in(QT_TRANSLATE_NOOP("velmora::PictureFile", "a TIFF picture"));
    if (startsWith(head, "RIFF") && head.mid(8, 4) == "WEBP")
        return in(QT_TRANSLATE_NOOP("velmora::PictureFile", "a WebP picture"));
    if (startsWith(head, "\0\0\1\0"sv))
        return in(QT_TRANSLATE_NOOP("velmora::PictureFile", "an icon (ICO)"));
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && QChar(head[2]).isSpace())
        return in(head[1] == '1' || head[1] == '4'   ? QT_TRANSLATE_NOOP("velmora::PictureFile", "a PBM picture")
                  : head[1] == '2' || head[1] == '5' ? QT_TRANSLATE_NOOP("velmora::PictureFile", "a PGM picture")
                                                     : QT_TRANSLATE_NOOP("velmora::PictureFile", "a PPM picture"));
    if (startsWith(head, "/* XPM */"))
        return in(QT_TRANSLATE_NOOP("velmora::PictureFile", "an XPM picture"));
    if (startsWith(head, "#define ") && head.left(head.indexOf('\n')).contains("_width "))
        return in(QT_TRANSLATE_NOOP("velmora::PictureFile", "an XBM picture"));
    // XML text, after a byte-order mark and white space, with an <svg element near its start.
    QByteArray text = head.startsWith("\xef\xbb\xbf") ? head.mid(3) : head;
    text = text.trimmed();
    if (text.startsWith('<') && text.contains("<svg"))
        return QCoreApplication::translate("velmora::PictureFile",
                                           "it is an SVG drawing, not a picture this program reads");
    return QCoreApplication::translate("velmora::PictureFile", "it is not a picture in a format this program reads");
}

// Why a save is refused whose old file cannot go to the trash.
QString notTrashed(const QString &why)
{
    return QCoreApplication::translate("velmora::PictureFile",
                                       "the file there cannot be moved to the trash, so it is left as it was: %1")
        .arg(why);
}

// Bytes in memory read as a file reads: a seek past their end succeeds, and reading there gives
// nothing. A buffer refuses such a seek, which would have a reader that seeks (a bitmap's to its
// pixels) read pasted bytes otherwise than the same bytes in a file.
class BytesAsFile : public QBuffer
{
public:
    explicit BytesAsFile(const QByteArray &bytes)
    {
        setData(bytes); // shared, not copied
        open(QIODevice::ReadOnly);
    }
    bool seek(qint64 pos) override { return pos >= 0 && QIODevice::seek(pos); }
};

// Qt's bitmap reader reads the bytes within a run (the colour of a repeat, the pixels of a stretch,
// the steps of a delta) without checking that it got them: at the end of a file cut short within a
// run, into a variable it never set, whose stack garbage then lands in the picture. The bitmap is
// read followed by zeros, enough for the longest run, so that every byte it reads is one it was
// given: a run cut short is finished in colour 0, and the zeros after it end lines, never pixels.
QList<SplicedDevice::Piece> runsEnded(QIODevice &bitmap)
{
    constexpr int kLongestRun = 2 + 255 / 2 + 2; // escape, count, pixels, the word's padding
    return {{{}, 0, bitmap.size()}, {QByteArray(kLongestRun, '\0')}};
}

// Every check and the read itself, for the bytes of a file or of a paste alike, once their size is
// known to be within the limit.
PictureRead readBytes(QIODevice &device, const Source &source)
{
    const QByteArray head = device.peek(4096);
    const PictureFormat *known = formatOf(head);
    if (!known)
        return refused(source.failure(notAPicture(head)));
    const QByteArray format(known->format);
    // Qt's PNG reader turns a 16-bit tRNS colour into the wrong pixels; libpng reads it as it is.
    if (format == "png") {
        detail::PngPicture png = readPng(device, source);
        if (png.image.isNull())
            return refused(source.failure(png.error));
        return {std::move(png.image), {}, format, png.narrowed};
    }
    if (format == "bmp") {
        if (const QString problem = bitmapProblem(device, source); !problem.isEmpty())
            return refused(source.failure(problem));
    }

    const bool gif = format == "gif";
    if (gif && firstFrameCutShort(device))
        return refused(source.failure(endsWithinPicture(device.size(), source)));
    std::optional<SplicedDevice> spliced; // outlives the reader that may read it
    QIODevice *read = &device;
    if (gif) {
        if (std::optional<QList<SplicedDevice::Piece>> pieces = firstFrameTableMadeGlobal(device)) {
            read = &spliced.emplace(device, std::move(*pieces));
        } else if (!device.seek(0)) {
            return refused(source.failure(device.errorString()));
        }
    } else if (format == "bmp" && runLengthCoded(head)) {
        read = &spliced.emplace(device, runsEnded(device));
    }
    // The format is the one its first bytes show: no other reader, nor a plugin for another format,
    // is asked, whatever the name or the bytes after.
    QImageReader reader(read, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kPictureAllocationLimitMiB);
    // Qt's bitmap reader gives the height of a top-down bitmap as negative.
    const QSize size = reader.size();
    const QSize declared(size.width(), size.height() < 0 && size.height() != INT_MIN ? -size.height() : size.height());
    if (declared.isValid()) {
        if (const QString large = tooLarge(declared.width(), declared.height(), source); !large.isEmpty())
            return refused(source.failure(large));
    }
    // A reader leaves the pixels of a damaged or cut-short file unwritten, in whatever memory the
    // picture was given: it is given a white one (index 0 when indexed) to fill, so that what it
    // leaves is the same every time.
    QImage image;
    const QImage::Format pixels = reader.imageFormat();
    // The reader's own limit is on bytes: a picture of more than 4 bytes a pixel is left for it to
    // refuse, not made here. Within the pixel limit checked above the product stays small.
    const auto bytes = [&] {
        return qint64(declared.width()) * declared.height() * QImage::toPixelFormat(pixels).bitsPerPixel() / 8;
    };
    if (declared.isValid() && pixels != QImage::Format_Invalid && bytes() <= qint64(kPictureAllocationLimitMiB) << 20) {
        image = QImage(declared, pixels);
        if (!image.isNull())
            image.fill(image.depth() <= 8 ? 0u : 0xffffffffu);
    }
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull())
        return refused(source.failure(
            QCoreApplication::translate("velmora::PictureFile", "the picture is damaged or cut short (%1)")
                .arg(reader.errorString())));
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
    return {std::move(image), {}, format};
}

// The bytes of a 24-bit Windows bitmap of the pixels, 32-bit RGB, byte for byte what Qt's bitmap
// writer makes of them: both headers, the pixels per metre the image holds (never none: QImage
// ignores a zero), then the rows bottom-up, blue, green, red, each padded with zeros to a multiple
// of 4 bytes. Made directly: Qt's writer converts and writes row by row through the device, which
// cost more than writing the file.
QByteArray bitmapOf(const QImage &pixels)
{
    constexpr qsizetype kHeaders = 14 + 40;
    const int width = pixels.width(), height = pixels.height();
    const qsizetype rowBytes = (qsizetype(width) * 3 + 3) / 4 * 4;
    const qsizetype size = kHeaders + rowBytes * height;
    QByteArray bytes(size, Qt::Uninitialized);
    char *b = bytes.data();
    const auto u16 = [b](int at, quint16 value) { qToLittleEndian<quint16>(value, b + at); };
    const auto u32 = [b](int at, quint32 value) { qToLittleEndian<quint32>(value, b + at); };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, quint32(size));
    u32(6, 0);
    u32(10, kHeaders);
    u32(14, 40);
    u32(18, quint32(width));
    u32(22, quint32(height));
    u16(26, 1);
    u16(28, 24);
    u32(30, 0); // uncompressed
    u32(34, quint32(rowBytes * height));
    u32(38, quint32(pixels.dotsPerMeterX()));
    u32(42, quint32(pixels.dotsPerMeterY()));
    u32(46, 0);
    u32(50, 0);
    for (int y = 0; y < height; ++y) {
        char *row = b + kHeaders + rowBytes * (height - 1 - y);
        const QRgb *pixel = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        // Four pixels, blue, green, red each, packed into three little-endian words; the rest of the
        // row byte by byte.
        char *out = row;
        int x = 0;
        for (; x + 4 <= width; x += 4, out += 12) {
            const quint32 p0 = pixel[x] & 0xffffff, p1 = pixel[x + 1] & 0xffffff, p2 = pixel[x + 2] & 0xffffff,
                          p3 = pixel[x + 3] & 0xffffff;
            qToLittleEndian<quint32>(p0 | p1 << 24, out);
            qToLittleEndian<quint32>(p1 >> 8 | p2 << 16, out + 4);
            qToLittleEndian<quint32>(p2 >> 16 | p3 << 8, out + 8);
        }
        for (; x < width; ++x, out += 3) {
            out[0] = char(qBlue(pixel[x]));
            out[1] = char(qGreen(pixel[x]));
            out[2] = char(qRed(pixel[x]));
        }
        std::memset(out, 0, size_t(row + rowBytes - out));
    }
    return bytes;
}

// The bytes of a file, or why the writer could not make them.
struct Encoded {
    QByteArray bytes;
    QString error;
};

// The file of the pixels, 32-bit RGB, in format ("bmp" or "png").
Encoded encoded(const QImage &pixels, const QByteArray &format)
{
    if (format == "bmp" && !pixels.isNull())
        return {bitmapOf(pixels), {}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A PNG of at most 256 colours is written with a palette, in the fewest bits a pixel that index
    // it: the same pixels in a fraction of the bytes. Qt's PNG writer writes a palette at 1 or 8
    // bits a pixel only, so libpng writes it.
    const std::optional<QList<QRgb>> palette = format == "png" && !pixels.isNull() ? fewColours(pixels) : std::nullopt;
    if (palette) {
        if (QString error = writePalettePng(pixels, *palette, buffer); !error.isEmpty())
            return {{}, std::move(error)};
    } else {
        QImageWriter writer(&buffer, format);
        // 24 bits a pixel: the PNG writer drops the unused alpha byte of the drawing's 32-bit pixels.
        if (!writer.write(pixels))
            return {{}, writer.errorString()};
    }
    return {buffer.data(), {}};
}

// Puts bytes at path through QSaveFile: a new file, written whole and synced to the disk (commit()
// calls fdatasync), then renamed over the old one, which until then stays as it was. With a trash,
// the old file is put there between the two, once the new one is written and before it takes the
// old one's place, and taken out again should that fail: the old file is never lost, nor the new
// one half there. Why it failed (a full disk, the file size limit, a folder one may not write in, no
// trash…), or an empty text.
QString replaceDurably(const QString &path, const QByteArray &bytes, const std::optional<QString> &trash)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A write the system cuts short (at the file size limit) returns what it wrote without an error;
    // the next one, which writes nothing, gets the system's reason. The reason is taken at once:
    // commit() closes the file first, which forgets it.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString why = file.errorString();
            file.cancelWriting(); // the temporary file is removed, the old one left as it was
            return why;
        }
        done += written;
    }
    std::optional<detail::Trashed> trashed;
    if (trash) {
        // The file itself, through any link: the one the new file replaces.
        const QString old = QFileInfo(path).canonicalFilePath();
        if (QString why = putInTrash(*trash, old, &trashed.emplace()); !why.isEmpty()) {
            file.cancelWriting();
            return notTrashed(why);
        }
    }
    if (!file.commit()) {
        const QString why = file.errorString();
        if (trashed)
            takeOutOfTrash(*trashed);
        return why;
    }
    return {};
}

// A name as a message shows it, with a NUL character made visible.
QString shownName(const QString &path)
{
    QString shown = path;
    return shown.replace(QChar(0), QChar(0x2400));
}

// A function, not a constant: its text is translated when it is shown, not before the catalogue loads.
QString nulInName()
{
    return QCoreApplication::translate("velmora::PictureFile",
                                       "the name contains a NUL character, which no file name can contain");
}

} // namespace

PictureRead readPicture(const QString &path)
{
    if (path.isEmpty())
        return refused(
            QCoreApplication::translate("velmora::PictureFile", "Could not open a picture: no file name was given."));
    const Source source{
        QCoreApplication::translate("velmora::PictureFile", "Could not open the picture \"%1\"").arg(shownName(path)),
        QCoreApplication::translate("velmora::PictureFile", "the file"),
        QCoreApplication::translate("velmora::PictureFile", "opens")};
    // Encoded for the system, the name would end at the NUL: "a.png\0.bmp" would open "a.png".
    if (path.contains(QChar(0)))
        return refused(source.failure(nulInName()));
    if (const QString why = notAFile(path, QCoreApplication::translate("velmora::PictureFile", ", not a picture file"));
        !why.isEmpty())
        return refused(source.failure(why));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(source.failure(file.errorString()));
    if (const QString problem = sizeProblem(file.size(), source); !problem.isEmpty())
        return refused(source.failure(problem));
    return readBytes(file, source);
}

PictureRead readPictureData(const QByteArray &bytes, const QString &origin)
{
    const Source source{
        QCoreApplication::translate("velmora::PictureFile", "Could not paste the picture from %1").arg(origin),
        QCoreApplication::translate("velmora::PictureFile", "the picture"),
        QCoreApplication::translate("velmora::PictureFile", "pastes")};
    if (const QString problem = sizeProblem(bytes.size(), source); !problem.isEmpty())
        return refused(source.failure(problem));
    BytesAsFile file(bytes);
    return readBytes(file, source);
}

QString pictureNameFilter()
{
    QStringList patterns;
    for (const PictureFormat &format : kPictureFormats)
        patterns << QLatin1String(format.patterns);
    return QCoreApplication::translate("velmora::PictureFile", "Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QByteArray savedFormat(const QString &path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? QByteArrayLiteral("png")
                                                                     : QByteArrayLiteral("bmp");
}

PictureWrite writePicture(const QImage &image, const QString &path, OldFile old)
{
    const QString what = QCoreApplication::translate("velmora::PictureFile", "save the drawing to");
    if (path.isEmpty())
        return {false, QCoreApplication::translate("velmora::PictureFile",
                                                   "Could not save the drawing: no file name was given.")};
    // Encoded for the system, the name would end at the NUL: "a.png\0.bmp" would replace "a.png".
    if (path.contains(QChar(0)))
        return {false, failure(what, shownName(path), nulInName())};
    const QFileInfo info(path);
    // QSaveFile renames its new file over whatever the path names, so a named pipe or a device node
    // would be replaced by a file. A symbolic link to a file is kept: QSaveFile writes to its target.
    if (const QString why = notAFile(path, {}); !why.isEmpty())
        return {false, failure(what, path, why)};
    if (!info.dir().exists())
        return {false, failure(what, path,
                               QCoreApplication::translate("velmora::PictureFile", "the folder \"%1\" does not exist")
                                   .arg(info.path()))};

    // The whole file is made in memory first, so that the new file is written in one piece and lives
    // no longer than the write and its sync take, and a picture the writer refuses leaves no file.
    const Encoded file = encoded(image.convertToFormat(QImage::Format_RGB32), savedFormat(path));
    if (!file.error.isEmpty())
        return {false, failure(what, path, file.error)};
    // The trash is found, and made, before a byte is written: a save with no trash to put the old
    // file in writes nothing.
    std::optional<QString> trash;
    if (old == OldFile::ToTrash && info.exists()) {
        QString why;
        trash = trashFor(info.canonicalFilePath(), &why);
        if (!trash)
            return {false, failure(what, path, notTrashed(why))};
    }
    if (const QString why = replaceDurably(path, file.bytes, trash); !why.isEmpty())
        return {false, failure(what, path, why)};
    return {true, {}};
}

void keepRunningAtFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace velmora
