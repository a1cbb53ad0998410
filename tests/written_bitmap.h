#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtEndian>

// What a saved bitmap is, once, for every test that reads one back.
//
// The surface writes a drawing as an uncompressed 24-bit bitmap: the 14-byte file header, the
// 40-byte information header, then the rows bottom-up (a positive height), each padded to a
// multiple of 4 bytes, and the file exactly as long as its header says. The pixels per metre are
// left out: they come from the writer's idea of the screen, not from the drawing.

// Where the headers of a written bitmap differ from those of a drawing of size, one field after
// another ("width 491, expected 492"), or an empty text when every field holds.
inline QString writtenBitmapDifference(const QByteArray &bytes, QSize size)
{
    constexpr qint64 kHeaders = 14 + 40;
    if (bytes.size() < kHeaders)
        return QStringLiteral("%1 bytes, fewer than the %2 of the headers").arg(bytes.size()).arg(kHeaders);
    const qint64 rowBytes = (qint64(size.width()) * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = rowBytes * size.height();
    const char *b = bytes.constData();
    struct Field {
        const char *name;
        qint64 actual, expected;
    };
    const Field fields[] = {
        {"file size", qFromLittleEndian<quint32>(b + 2), kHeaders + pixelBytes},
        {"reserved", qFromLittleEndian<quint32>(b + 6), 0},
        {"pixel data offset", qFromLittleEndian<quint32>(b + 10), kHeaders},
        {"information header size", qFromLittleEndian<quint32>(b + 14), 40},
        {"width", qFromLittleEndian<qint32>(b + 18), size.width()},
        {"height", qFromLittleEndian<qint32>(b + 22), size.height()},
        {"planes", qFromLittleEndian<quint16>(b + 26), 1},
        {"bits a pixel", qFromLittleEndian<quint16>(b + 28), 24},
        {"compression", qFromLittleEndian<quint32>(b + 30), 0},
        {"pixel data size", qFromLittleEndian<quint32>(b + 34), pixelBytes},
        {"colours used", qFromLittleEndian<quint32>(b + 46), 0},
        {"important colours", qFromLittleEndian<quint32>(b + 50), 0},
        {"length of the file", bytes.size(), kHeaders + pixelBytes},
    };
    QStringList differences;
    if (!bytes.startsWith("BM"))
        differences << QStringLiteral("signature \"%1\", expected \"BM\"").arg(QString::fromLatin1(bytes.left(2)));
    for (const Field &field : fields)
        if (field.actual != field.expected)
            differences << QStringLiteral("%1 %2, expected %3")
                               .arg(QLatin1String(field.name))
                               .arg(field.actual)
                               .arg(field.expected);
    return differences.join(QStringLiteral("; "));
}

#define VERIFY_WRITTEN_BITMAP(bytes, size)                                                                             \
    do {                                                                                                               \
        const QString difference_ = writtenBitmapDifference(bytes, size);                                              \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                                                      \
    } while (false)

// The pixels of bytes when they are a bitmap by their content (whatever a name would say), as
// 32-bit RGB; a null image when they are anything else.
inline QImage bitmapPixels(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "bmp")
        return {};
    return reader.read().convertToFormat(QImage::Format_RGB32);
}
