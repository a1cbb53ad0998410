#include "surface/bitmap_header.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace velmora::detail {

QString bitmapProblem(QIODevice &bitmap, const Source &source)
{
    constexpr int kFileHeader = 14;
    constexpr int kCoreHeader = 12; // the old OS/2 header: 16-bit width and height
    constexpr int kInfoHeader = 40; // and its later, longer forms
    constexpr quint32 kUncompressed = 0, kBitFields = 3, kAlphaBitFields = 6;

    const QByteArray head = bitmap.peek(kFileHeader + kInfoHeader);
    const qint64 size = bitmap.size();
    const auto u16 = [&](int at) { return qint64(qFromLittleEndian<quint16>(head.constData() + at)); };
    const auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(head.constData() + at)); };
    const auto i32 = [&](int at) { return qint64(qFromLittleEndian<qint32>(head.constData() + at)); };
    const QString cutShort = QCoreApplication::translate("velmora::PictureFile", "%1 is cut short: it has %2 bytes, ")
                                 .arg(source.noun)
                                 .arg(size);
    if (head.size() < kFileHeader + 4)
        return cutShort + QCoreApplication::translate("velmora::PictureFile", "not even a whole bitmap header");

    const qint64 headerSize = u32(kFileHeader);
    const bool core = headerSize == kCoreHeader;
    if (head.size() < kFileHeader + (core ? kCoreHeader : kInfoHeader))
        return cutShort + QCoreApplication::translate("velmora::PictureFile", "not even a whole bitmap header");
    if (!core && headerSize < kInfoHeader)
        return {}; // not a header this check knows; the reader judges it

    const auto noBitmapHas = [](const QString &declared) {
        return QCoreApplication::translate("velmora::PictureFile", "the bitmap declares %1, which no bitmap has")
            .arg(declared);
    };
    const qint64 width = core ? u16(18) : i32(18);
    const qint64 signedHeight = core ? u16(20) : i32(22); // negative: rows stored top-down
    if (width < 1)
        return noBitmapHas(QCoreApplication::translate("velmora::PictureFile", "a width of %1 pixels").arg(width));
    // Top-down, −2³¹ would be 2³¹ rows, one more than a 32-bit height can hold.
    if (signedHeight == 0 || signedHeight == std::numeric_limits<qint32>::min())
        return noBitmapHas(
            QCoreApplication::translate("velmora::PictureFile", "a height of %1 pixels").arg(signedHeight));
    const qint64 height = std::abs(signedHeight);
    if (const QString large = tooLarge(width, height, source); !large.isEmpty())
        return large;

    const qint64 bitCount = core ? u16(24) : u16(28);
    if (!QList<qint64>{1, 4, 8, 16, 24, 32}.contains(bitCount))
        return noBitmapHas(QCoreApplication::translate("velmora::PictureFile", "%1 bits a pixel").arg(bitCount));
    // The colour table of an indexed bitmap lies between its header and its pixels: a table that
    // runs into the pixels or past the end is read from memory the bytes never filled.
    if (bitCount >= 1 && bitCount <= 8) {
        const qint64 used = core ? 0 : u32(46);
        const qint64 colours = used == 0 ? qint64(1) << bitCount : used;
        if (colours > qint64(1) << bitCount)
            return noBitmapHas(QCoreApplication::translate("velmora::PictureFile", "%1 colours for %2 bits a pixel")
                                   .arg(colours)
                                   .arg(bitCount));
        const qint64 tableEnd = kFileHeader + headerSize + colours * (core ? 3 : 4);
        if (tableEnd > u32(10) || tableEnd > size)
            return QCoreApplication::translate("velmora::PictureFile",
                                               "its colour table of %1 colours runs into its pixels or past its end")
                .arg(colours);
    }
    const qint64 compression = core ? kUncompressed : u32(30);
    if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields)
        return {}; // run-length coded: its length follows from the data, not the header
    // Within the limit width × height is at most 2²⁶ pixels, and a pixel at most 32 bits, so these
    // products stay far inside 64 bits.
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 needed = u32(10) + rowBytes * height;
    if (size < needed)
        return cutShort + QCoreApplication::translate("velmora::PictureFile",
                                                      "but its header declares %1 × %2 pixels, which need %3")
                              .arg(width)
                              .arg(height)
                              .arg(needed);
    return {};
}

bool runLengthCoded(const QByteArray &head)
{
    constexpr quint32 kRle8 = 1, kRle4 = 2;
    if (head.size() < 34 || qFromLittleEndian<quint32>(head.constData() + 14) < 40)
        return false;
    const quint32 compression = qFromLittleEndian<quint32>(head.constData() + 30);
    return compression == kRle8 || compression == kRle4;
}

} // namespace velmora::detail
