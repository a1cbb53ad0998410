#include "surface/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <cstdlib>

namespace velmora {

namespace {

QString failure(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("Could not %1 \"%2\": %3.").arg(what, path, why);
}

// The size limit is on decoded pixels, 4 bytes each, whatever the file's own depth.
QString tooLarge(qint64 width, qint64 height)
{
    if (width * height * 4 <= qint64(kPictureAllocationLimitMiB) * 1024 * 1024)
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

    const qint64 width = core ? u16(18) : i32(18);
    const qint64 height = std::abs(core ? u16(20) : i32(22)); // negative: rows stored top-down
    if (const QString large = tooLarge(width, height); !large.isEmpty())
        return large;

    const qint64 bitCount = core ? u16(24) : u16(28);
    const qint64 compression = core ? kUncompressed : u32(30);
    if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields)
        return {}; // run-length coded: its length follows from the data, not the header
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 needed = u32(10) + rowBytes * height;
    if (width > 0 && file.size() < needed)
        return cutShort + QStringLiteral("but its header declares %1 × %2 pixels, which need %3")
                              .arg(width)
                              .arg(height)
                              .arg(needed);
    return {};
}

} // namespace

PictureRead readPicture(const QString &path)
{
    const QString what = QStringLiteral("open the picture");
    if (path.isEmpty())
        return {{}, QStringLiteral("Could not open a picture: no file name was given.")};
    if (QFileInfo(path).isDir())
        return {{}, failure(what, path, QStringLiteral("it is a folder, not a picture file"))};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, failure(what, path, file.errorString())};
    if (file.size() == 0)
        return {{}, failure(what, path, QStringLiteral("the file is empty"))};
    if (const QString problem = bitmapProblem(file); !problem.isEmpty())
        return {{}, failure(what, path, problem)};

    QImageReader reader(&file);
    reader.setAllocationLimit(kPictureAllocationLimitMiB);
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (const QString large = tooLarge(declared.width(), declared.height()); !large.isEmpty())
            return {{}, failure(what, path, large)};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        const QString why = reader.error() == QImageReader::UnsupportedFormatError
                                ? QStringLiteral("it is not a picture in a format this program reads")
                                : QStringLiteral("the picture is damaged or cut short (%1)").arg(reader.errorString());
        return {{}, failure(what, path, why)};
    }
    return {std::move(image), {}};
}

BitmapWrite writeBitmap(const QImage &image, const QString &path)
{
    const QString what = QStringLiteral("save the drawing to");
    if (path.isEmpty())
        return {false, QStringLiteral("Could not save the drawing: no file name was given.")};
    const QFileInfo info(path);
    if (info.isDir())
        return {false, failure(what, path, QStringLiteral("it is a folder"))};
    if (!info.dir().exists())
        return {false, failure(what, path, QStringLiteral("the folder \"%1\" does not exist").arg(info.path()))};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, failure(what, path, file.errorString())};
    QImageWriter writer(&file, "bmp");
    // 24 bits a pixel: the writer drops the unused alpha byte of the drawing's 32-bit pixels.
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

} // namespace velmora
