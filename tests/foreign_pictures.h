#pragma once

// Small pictures in formats this program does not read, each with the reason it refuses them. Made
// by Qt's own writer for the format where this machine has one, so that they are what that format's
// writer makes; else from a few bytes written here, which that format's readers read all the same.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QtEndian>

struct ForeignPicture {
    const char *row;   // the test row: "an SVG drawing"
    QString fileName;  // "drawing.svg"
    QByteArray format; // Qt's name of the format: "svg", "tiff"
    QByteArray bytes;  // the file
    QString reason;    // why the program refuses it
};

// A TIFF of one grey pixel, uncompressed, in one strip.
inline QByteArray handWrittenTiff()
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    const auto u16 = [&tiff](quint16 value) { tiff.append(reinterpret_cast<const char *>(&value), 2); };
    const auto u32 = [&tiff](quint32 value) { tiff.append(reinterpret_cast<const char *>(&value), 4); };
    const quint16 kShort = 3, kLong = 4;
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {
        {256, kShort, 1},  // width
        {257, kShort, 1},  // height
        {258, kShort, 8},  // bits a sample
        {259, kShort, 1},  // no compression
        {262, kShort, 1},  // black is zero
        {273, kLong, 110}, // where the strip starts: after this directory
        {278, kShort, 1},  // rows a strip
        {279, kLong, 1},   // bytes in the strip
    };
    u16(quint16(std::size(entries)));
    for (const auto &entry : entries) {
        u16(entry.tag);
        u16(entry.type);
        u32(1);
        u32(entry.value);
    }
    u32(0); // no further directory
    tiff += char(0x80);
    return tiff;
}

// Written by Qt's writer of the format when there is one, else the bytes given.
inline QByteArray writtenAs(const QByteArray &format, const QByteArray &byHand)
{
    if (!QImageWriter::supportedImageFormats().contains(format))
        return byHand;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(picture) ? buffer.data() : byHand;
}

inline QList<ForeignPicture> foreignPictures()
{
    const auto notRead = [](const char *kind) {
        return QStringLiteral("it is %1, in a format this program does not read").arg(QLatin1String(kind));
    };
    return {
        {"an SVG drawing", QStringLiteral("drawing.svg"), "svg",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n"
         "  <rect width=\"4\" height=\"4\" fill=\"red\"/>\n"
         "</svg>\n",
         QStringLiteral("it is an SVG drawing, not a picture this program reads")},
        {"a TIFF picture", QStringLiteral("picture.tiff"), "tiff", writtenAs("tiff", handWrittenTiff()),
         notRead("a TIFF picture")},
        {"a WebP picture", QStringLiteral("picture.webp"), "webp",
         writtenAs("webp", QByteArray::fromHex("5249464626000000574542505650384c190000002f014000000f300a83fc85ff"
                                               "f90f1e28041000054d44ff630100")),
         notRead("a WebP picture")},
        {"an icon", QStringLiteral("picture.ico"), "ico",
         writtenAs("ico", QByteArray::fromHex("0000010001000101000001002000300000001600000028000000010000000200"
                                              "000001002000000000000800000000000000000000000000000000000000"
                                              "0a0ac8ff00000000")),
         notRead("an icon (ICO)")},
        {"a PBM picture", QStringLiteral("picture.pbm"), "pbm", writtenAs("pbm", QByteArray("P4\n1 1\n\x80", 8)),
         notRead("a PBM picture")},
        {"a PGM picture", QStringLiteral("picture.pgm"), "pgm", writtenAs("pgm", QByteArray("P5\n1 1\n255\n\x80", 12)),
         notRead("a PGM picture")},
        {"a PPM picture", QStringLiteral("picture.ppm"), "ppm",
         writtenAs("ppm", QByteArray("P6\n1 1\n255\n\xc8\x0a\x0a", 14)), notRead("a PPM picture")},
        {"an XPM picture", QStringLiteral("picture.xpm"), "xpm",
         writtenAs("xpm", "/* XPM */\nstatic char *picture[] = {\n\"1 1 1 1\",\n\". c #c80a0a\",\n\".\"};\n"),
         notRead("an XPM picture")},
        {"an XBM picture", QStringLiteral("picture.xbm"), "xbm",
         writtenAs("xbm", "#define picture_width 1\n#define picture_height 1\n"
                          "static char picture_bits[] = {\n 0x01 };\n"),
         notRead("an XBM picture")},
    };
}
