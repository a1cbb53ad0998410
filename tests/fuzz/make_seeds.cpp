// Writes the seed corpora of the fuzz targets into <folder>/number_text, picture_file and drawing:
//   make_seeds tests/fuzz/corpus
// The pictures are small, in every layout the readers know: bitmaps of each depth, both row orders,
// the old OS/2 header and run-length coding, written here byte by byte, and PNG, JPEG, ICO and the
// portable and X formats written by QImage. Qt writes no GIF, so those are written here too.

#include "drawing_input.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set once by main before any seed is made. save resolves its paths against it, so until then they
// would fall in the current directory.
QDir out;
// Counted rather than fatal, so one run reports each seed that went wrong. main turns a count
// above zero into exit status 1.
int failures = 0;

// Writes one seed, replacing a file of the same name. Files under other names stay, so a renamed
// seed leaves its old file behind in the corpus.
void save(const QString &subfolder, const QString &name, const QByteArray &bytes)
{
    // The result can be ignored: if the folder could not be made, the open below fails and is
    // counted.
    out.mkpath(subfolder);
    QFile file(out.filePath(subfolder + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
        ++failures;
    }
}

// A picture seed is only worth its place if Qt reads it.
void savePicture(const QString &name, const QByteArray &bytes)
{
    // The reader opens the buffer itself, and as there is no file name to go by, the format is
    // found from the bytes alone.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (reader.read().isNull()) {
        std::fprintf(stderr, "%s does not read back: %s\n", qPrintable(name), qPrintable(reader.errorString()));
        ++failures;
    }
    // Written even when the check above failed; the failure then shows only in the message and the
    // exit status.
    save(QStringLiteral("picture_file"), name, bytes);
}

// Builds file data in little-endian order, the order of the BMP, GIF and "II" TIFF fields written
// with it. Values are cut to the width of the field, so negative numbers come out in two's
// complement: u32(-7) appends f9 ff ff ff.
class Bytes
{
public:
    QByteArray data;
    void u8(int v) { data.append(char(v)); }
    void u16(int v)
    {
        u8(v & 0xff);
        u8(v >> 8 & 0xff);
    }
    // Takes 64 bits so that values such as 0xff000000 arrive as positive numbers and need no cast.
    void u32(int64_t v)
    {
        u16(int(v & 0xffff));
        u16(int(v >> 16 & 0xffff));
    }
    // Pads to a multiple of four counted from the start of data, not from the start of a row. That
    // suits pixelRows because its buffer holds nothing but rows, each already padded.
    void pad4()
    {
        while (data.size() % 4)
            u8(0);
    }
};

// The picture every bitmap seed shows: diagonal bands of palette indices, or of colours.
constexpr int kWidth = 19, kHeight = 7; // odd sizes, so that rows need padding
// Halving x gives neighbours in pairs, which the run-length seeds need to have runs at all: row 0
// reads 0 0 1 1 2 2 and so on. The largest value before the remainder is 18 / 2 + 6 = 15, so 16
// colours are enough to show the bands without wrapping and a 256-colour seed uses only its first
// 16 entries.
int indexAt(int x, int y, int colours)
{
    return (x / 2 + y) % colours;
}
// The factors keep each channel within a byte at this size: red reaches 18 * 13 = 234, green 6 *
// 36 = 216, blue 24 * 9 = 216, and alpha falls from 255 to 165. A larger kWidth or kHeight needs
// smaller factors.
QRgb colourAt(int x, int y)
{
    return qRgba(x * 13, y * 36, (x + y) * 9, 255 - x * 5);
}

// The values are the header sizes in bytes. bitmap() writes them as the header's size field and
// counts them into the pixel offset, so they are part of the file format, as are the Compression
// values below.
enum class Header { Core = 12, Info = 40, V5 = 124 };
enum Compression { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The table in pictureSeeds fills this by position, so a new field belongs at the end, with a
// default. The run-length layouts must leave topDown false: runLengthRows writes bottom-up
// whatever it says, while bitmap() would still negate the height.
struct BitmapLayout {
    int bits;
    bool topDown = false;
    Header header = Header::Info;
    Compression compression = kRgb;
    bool delta = false; // run-length data that skips pixels with a delta escape
};

// Uncompressed rows in file order. Up to 8 bits a pixel is a palette index from indexAt; above
// that it is a colour from colourAt. Each row ends on a four-byte boundary, as the format
// requires: 19 pixels of 24 bits are 57 bytes, padded to 60.
QByteArray pixelRows(const BitmapLayout &b)
{
    Bytes rows;
    const int colours = b.bits <= 8 ? 1 << b.bits : 0;
    for (int r = 0; r < kHeight; ++r) {
        // Bottom-up is the usual order, so the first row written is then y = 6.
        const int y = b.topDown ? r : kHeight - 1 - r;
        if (b.bits <= 8) {
            // Pixels are packed with the leftmost in the highest bits. Depths of 1, 4 and 8 all
            // divide 8, so filled reaches 8 exactly and no pixel straddles two bytes.
            int acc = 0, filled = 0;
            for (int x = 0; x < kWidth; ++x) {
                acc = acc << b.bits | indexAt(x, y, colours);
                filled += b.bits;
                if (filled == 8) {
                    rows.u8(acc);
                    acc = filled = 0;
                }
            }
            // Moves a part-filled byte up to the high end. At 1 bit, 19 pixels leave 3 over after
            // two bytes, shifted left by 5; at 4 bits one is left, shifted by 4.
            if (filled)
                rows.u8(acc << (8 - filled));
        } else {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb c = colourAt(x, y);
                // Must agree with the 16-bit masks that bitmap() writes for kBitFields: 0xf800,
                // 0x07e0 and 0x001f.
                if (b.bits == 16 && b.compression == kBitFields) // 5-6-5
                    rows.u16((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3);
                else if (b.bits == 16) // 5-5-5
                    rows.u16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
                else if (b.bits == 24) {
                    rows.u8(qBlue(c));
                    rows.u8(qGreen(c));
                    rows.u8(qRed(c));
                } else {
                    // Alpha is widened before the shift, since 255 << 24 does not fit an int. The
                    // bytes land as blue, green, red, alpha.
                    rows.u32(int64_t(qAlpha(c)) << 24 | qRed(c) << 16 | qGreen(c) << 8 | qBlue(c));
                }
            }
        }
        rows.pad4();
    }
    return rows.data;
}

// Run-length rows, bottom-up as the format has them: runs of one index, a stretch in absolute mode
// on the first row, and optionally a delta escape that leaves pixels out.
QByteArray runLengthRows(const BitmapLayout &b)
{
    // The data is byte pairs: a count and a value, or a zero and then an escape code. Rows get no
    // padding to four bytes here, unlike in pixelRows.
    Bytes rows;
    const bool four = b.compression == kRle4;
    const int colours = four ? 16 : 256;
    int firstRow = 0;
    // The delta starts at the left of the bottom row and moves to x = 3 one row up, so the whole
    // bottom row and three pixels of the next are never given. A single run of 16 then fills that
    // second row. As the loop below starts at row 2, a delta seed has no absolute stretch.
    if (b.delta) {
        rows.u8(0);
        rows.u8(2);
        rows.u8(3);          // right
        rows.u8(1);          // up
        rows.u8(kWidth - 3); // the rest of the row the delta moved to, the first two left out
        firstRow = 2;
        // At 4 bits a run alternates between the two halves of its byte, so both must hold the
        // index to give one plain colour.
        rows.u8(four ? 0x55 : 5);
        rows.u8(0);
        rows.u8(0);
    }
    for (int r = firstRow; r < kHeight; ++r) {
        const int y = kHeight - 1 - r;
        int x = 0;
        // An absolute stretch must have at least three pixels, because 0, 1 and 2 after the zero
        // byte are the codes for end of line, end of bitmap and delta.
        if (r == 0) { // absolute mode: four pixels given one by one, an even number of bytes as it needs
            rows.u8(0);
            rows.u8(4);
            if (four) {
                rows.u8(indexAt(0, y, colours) << 4 | indexAt(1, y, colours));
                rows.u8(indexAt(2, y, colours) << 4 | indexAt(3, y, colours));
            } else {
                for (int i = 0; i < 4; ++i)
                    rows.u8(indexAt(i, y, colours));
            }
            // An even column, so the runs that follow start at the beginning of a pair of equal
            // pixels.
            x = 4;
        }
        // Writes each stretch of equal pixels as one count and value. On the bottom row, columns 4
        // to 18 give seven runs of two and a last run of one. A run cannot exceed the 19 pixels of
        // the row, so the count fits its byte.
        while (x < kWidth) {
            int run = 1;
            while (x + run < kWidth && indexAt(x + run, y, colours) == indexAt(x, y, colours))
                ++run;
            rows.u8(run);
            // Times 0x11 copies the index into both halves of the byte: 8 becomes 0x88.
            rows.u8(four ? indexAt(x, y, colours) * 0x11 : indexAt(x, y, colours));
            x += run;
        }
        rows.u8(0); // end of line
        rows.u8(0);
    }
    rows.u8(0); // end of bitmap
    rows.u8(1);
    return rows.data;
}

// Assembles a whole file: 14-byte file header, bitmap header, masks, palette, pixels. The last
// three are built first, because the file header states the total size and where the pixels start.
QByteArray bitmap(const BitmapLayout &b)
{
    const bool core = b.header == Header::Core;
    const int colours = b.bits <= 8 ? 1 << b.bits : 0;
    Bytes palette;
    for (int i = 0; i < colours; ++i) {
        // The remainder is taken before the subtraction, so the value stays within 0 to 255: entry
        // 16 gives 255 - 272 % 256 = 239.
        palette.u8(255 - i * 17 % 256); // blue, green, red
        palette.u8(i * 53 % 256);
        palette.u8(i * 97 % 256);
        // The old header's palette entries are three bytes long; the later headers add a fourth,
        // left at zero.
        if (!core)
            palette.u8(0);
    }
    Bytes masks; // after a 40-byte header; a V5 header holds them itself
    const bool fields = b.compression == kBitFields;
    // Red, green, blue, alpha. A 40-byte header is followed by just the first three; a V5 header
    // has room for all four.
    const std::vector<int64_t> maskValues = b.bits == 16 ? std::vector<int64_t>{0xf800, 0x07e0, 0x001f, 0}
                                                         : std::vector<int64_t>{0xff0000, 0xff00, 0xff, 0xff000000};
    if (fields && b.header == Header::Info)
        for (int i = 0; i < 3; ++i)
            masks.u32(maskValues[i]);

    const QByteArray pixels = b.compression == kRle8 || b.compression == kRle4 ? runLengthRows(b) : pixelRows(b);
    const int headerSize = int(b.header);
    // Examples: 14 + 12 + 0 + 6 = 32 for the 1-bit OS/2 seed, 14 + 40 + 12 + 0 = 66 for the 5-6-5
    // one, and 14 + 40 + 0 + 1024 = 1078 for 8 bits. Readers find the pixels by this number, so
    // anything added ahead of them must be counted here.
    const int offset = 14 + headerSize + int(masks.data.size()) + int(palette.data.size());
    Bytes f;
    f.u8('B');
    f.u8('M');
    f.u32(offset + pixels.size());
    f.u32(0);
    f.u32(offset);
    f.u32(headerSize);
    // The 12-byte header has 16-bit sizes and no field for compression, so a Core layout has to be
    // uncompressed and bottom-up.
    if (core) {
        f.u16(kWidth);
        f.u16(kHeight);
        f.u16(1);
        f.u16(b.bits);
    } else {
        f.u32(kWidth);
        // A negative height is how the format marks rows stored from the top down.
        f.u32(b.topDown ? -kHeight : kHeight);
        f.u16(1);
        f.u16(b.bits);
        f.u32(b.compression);
        f.u32(pixels.size());
        f.u32(2835); // 72 dots an inch
        f.u32(2835);
        f.u32(colours);
        f.u32(0);
    }
    // Adds the 84 bytes that bring the 40 above to 124: 16 of masks, 4 of colour space, 48 of end
    // points and gamma, and 16 from the intent on.
    if (b.header == Header::V5) {
        for (int64_t m : maskValues)
            f.u32(fields ? m : 0);
        f.u32(0x73524742); // sRGB
        for (int i = 0; i < 9 + 3; ++i)
            f.u32(0); // end points and gamma, unused for sRGB
        f.u32(4);     // intent: pictures
        f.u32(0);     // no profile
        f.u32(0);
        f.u32(0);
    }
    // The order must be the one offset was worked out for: masks straight after the header, then
    // palette, then pixels.
    f.data += masks.data + palette.data + pixels;
    return f.data;
}

// A GIF written with a clear code after every two pixels, so that every code keeps the initial
// width and no string table is needed: bigger than a real encoder's, but exact and simple.
class Gif
{
public:
    // Writes everything that precedes the first frame. After it, call frame once for each picture
    // and finish once at the end, since each of them only appends to the same bytes.
    explicit Gif(bool animated) : m_animated(animated)
    {
        m_f.data = "GIF89a";
        m_f.u16(kWidth);
        m_f.u16(kHeight);
        m_f.u8(0xf1); // a global table of 4 colours, 8 bits each
        m_f.u8(0);
        m_f.u8(0);
        for (int i = 0; i < 4; ++i) {
            m_f.u8(i * 80);
            m_f.u8(255 - i * 60);
            m_f.u8(i * 30);
        }
        if (animated) { // loop forever
            // The length is given because the block contains zero bytes, at which a plain literal
            // would be cut off: 3 bytes of introducer, 11 of name and 5 of loop data make 19.
            m_f.data += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        }
    }
    // Appends one full-size frame. transparent is a palette index, or -1 for none; the control
    // block that carries it and the delay is left out of a still picture that has no transparent
    // colour.
    void frame(bool interlaced, int transparent, bool localTable)
    {
        if (transparent >= 0 || m_animated) {
            m_f.u8(0x21);
            m_f.u8(0xf9);
            m_f.u8(4);
            m_f.u8(transparent >= 0 ? 0x09 : 0x08); // restore to background, maybe transparent
            m_f.u16(10);                            // a tenth of a second
            m_f.u8(transparent >= 0 ? transparent : 0);
            m_f.u8(0);
        }
        m_f.u8(0x2c);
        m_f.u16(0);
        m_f.u16(0);
        m_f.u16(kWidth);
        m_f.u16(kHeight);
        // Global and local tables both have four entries, so the same indices work with either.
        m_f.u8((interlaced ? 0x40 : 0) | (localTable ? 0x81 : 0)); // a local table of 4 colours
        if (localTable)
            for (int i = 0; i < 4 * 3; ++i)
                m_f.u8(i * 21);
        m_f.u8(2); // minimum code size: codes start 3 bits wide
        // With a minimum code size of 2, codes 0 to 3 are pixels, 4 clears the table and 5 ends
        // the data. A decoder adds its first table entry, 6, at the second pixel after a clear;
        // clearing again right then keeps it from reaching the point where codes grow to 4 bits.
        std::vector<int> codes;
        int pixel = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, ++pixel) {
                // pixel counts on across rows, and as rows are 19 wide, the clears fall on odd
                // columns in every other row.
                if (pixel % 2 == 0)
                    codes.push_back(4); // clear
                // Adding the frame number shifts the bands by one pixel, so the frames of an
                // animation differ.
                codes.push_back(indexAt(x + m_frames, y, 4));
            }
        codes.push_back(5); // end
        Bytes packed;
        int acc = 0, bits = 0;
        // GIF packs codes from the lowest bit up, the reverse of pixelRows. The stream opens with
        // 4, 0, 0, which make 9 bits: byte 0x04 goes out and one bit is carried into the next. The
        // 133 pixels take 67 clears and one end code, so 201 codes or 603 bits, and the last 3
        // bits need a byte of their own.
        for (int c : codes) {
            acc |= c << bits;
            bits += 3;
            while (bits >= 8) {
                packed.u8(acc & 0xff);
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits)
            packed.u8(acc);
        // Each block is preceded by its length in one byte, hence at most 255. These frames pack
        // to 76 bytes, so one block holds them; the loop matters only for larger pictures.
        for (qsizetype at = 0; at < packed.data.size(); at += 255) {
            const QByteArray block = packed.data.mid(at, 255);
            m_f.u8(int(block.size()));
            m_f.data += block;
        }
        // A block of length zero ends the frame's data.
        m_f.u8(0);
        ++m_frames;
    }
    // Appends the trailer and returns the file. A second call would append a second trailer.
    QByteArray finish()
    {
        m_f.u8(0x3b);
        return m_f.data;
    }

private:
    Bytes m_f;
    bool m_animated;
    int m_frames = 0;
};

// The test colours in the given format. Converting from ARGB32 drops the alpha where the format
// has none.
QImage testImage(QImage::Format format)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, colourAt(x, y));
    // These flags ask for the nearest colour instead of scattering the error over neighbouring
    // pixels, which keeps the bands solid.
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        return image.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return image.convertToFormat(format);
}

// Encodes in memory. The format has to be named, as a buffer has no file suffix to take it from; a
// quality of -1 leaves the writer's default. After a failure the bytes returned may be empty or
// partial, and savePicture then checks them like any others.
QByteArray written(const QImage &image, const char *format, int quality = -1, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) {
        std::fprintf(stderr, "could not write %s: %s\n", format, qPrintable(writer.errorString()));
        ++failures;
    }
    return buffer.data();
}

void pictureSeeds()
{
    const struct {
        const char *name;
        BitmapLayout layout;
    } bitmaps[] = {
        {"bmp-1bit.bmp", {1}},
        {"bmp-1bit-top-down.bmp", {1, true}},
        {"bmp-4bit.bmp", {4}},
        {"bmp-8bit.bmp", {8}},
        {"bmp-8bit-top-down.bmp", {8, true}},
        {"bmp-16bit-555.bmp", {16}},
        {"bmp-16bit-565-bitfields.bmp", {16, false, Header::Info, kBitFields}},
        {"bmp-24bit.bmp", {24}},
        {"bmp-24bit-top-down.bmp", {24, true}},
        {"bmp-32bit.bmp", {32}},
        {"bmp-32bit-alpha-v5.bmp", {32, true, Header::V5, kBitFields}},
        {"bmp-os2-1bit.bmp", {1, false, Header::Core}},
        {"bmp-os2-8bit.bmp", {8, false, Header::Core}},
        {"bmp-os2-24bit.bmp", {24, false, Header::Core}},
        {"bmp-rle8.bmp", {8, false, Header::Info, kRle8}},
        {"bmp-rle8-delta.bmp", {8, false, Header::Info, kRle8, true}},
        {"bmp-rle4.bmp", {4, false, Header::Info, kRle4}},
        {"bmp-rle4-delta.bmp", {4, false, Header::Info, kRle4, true}},
    };
    // Passing the hand-built files through savePicture means that a slip in a header or offset
    // which stops Qt reading one is reported here.
    for (const auto &b : bitmaps)
        savePicture(QString::fromLatin1(b.name), bitmap(b.layout));
    savePicture(QStringLiteral("bmp-qt.bmp"), written(testImage(QImage::Format_RGB32), "bmp"));

    savePicture(QStringLiteral("png-rgb.png"), written(testImage(QImage::Format_RGB32), "png"));
    savePicture(QStringLiteral("png-alpha.png"), written(testImage(QImage::Format_ARGB32), "png"));
    savePicture(QStringLiteral("png-indexed.png"), written(testImage(QImage::Format_Indexed8), "png"));
    savePicture(QStringLiteral("png-grey.png"), written(testImage(QImage::Format_Grayscale8), "png"));
    savePicture(QStringLiteral("png-mono.png"), written(testImage(QImage::Format_Mono), "png"));
    savePicture(QStringLiteral("png-16bit.png"), written(testImage(QImage::Format_RGBA64), "png"));

    savePicture(QStringLiteral("jpeg-baseline.jpg"), written(testImage(QImage::Format_RGB32), "jpeg", 75));
    savePicture(QStringLiteral("jpeg-progressive.jpg"), written(testImage(QImage::Format_RGB32), "jpeg", 60, true));
    savePicture(QStringLiteral("jpeg-grey.jpg"), written(testImage(QImage::Format_Grayscale8), "jpeg", 90));

    // Between them the three GIFs cover a global table alone, interlacing with a local table, and
    // two frames with index 2 transparent, the second with its own table.
    Gif still(false);
    still.frame(false, -1, false);
    savePicture(QStringLiteral("gif-still.gif"), still.finish());
    Gif interlaced(false);
    interlaced.frame(true, -1, true);
    savePicture(QStringLiteral("gif-interlaced-local-colours.gif"), interlaced.finish());
    Gif animated(true);
    animated.frame(false, 2, false);
    animated.frame(false, 2, true);
    savePicture(QStringLiteral("gif-animated-transparent.gif"), animated.finish());

    // 32 pixels wide: Qt's icon writer leaves the padding of the mask's rows unwritten.
    savePicture(QStringLiteral("ico.ico"), written(testImage(QImage::Format_ARGB32).scaled(32, 8), "ico"));
    savePicture(QStringLiteral("ppm.ppm"), written(testImage(QImage::Format_RGB32), "ppm"));
    savePicture(QStringLiteral("pgm.pgm"), written(testImage(QImage::Format_Grayscale8), "pgm"));
    savePicture(QStringLiteral("pbm.pbm"), written(testImage(QImage::Format_Mono), "pbm"));
    savePicture(QStringLiteral("pbm-ascii.pbm"), "P1\n# a seed\n3 2\n0 1 0\n1 0 1\n");
    savePicture(QStringLiteral("ppm-ascii.ppm"), "P3\n2 2\n255\n255 0 0  0 255 0\n0 0 255  9 9 9\n");
    savePicture(QStringLiteral("xbm.xbm"), written(testImage(QImage::Format_Mono), "xbm"));
    savePicture(QStringLiteral("xpm.xpm"), written(testImage(QImage::Format_Indexed8), "xpm"));

    // Formats the program refuses by name, which Qt reads only where a plugin for them is: written
    // here byte by byte, so that the seeds are the same with and without those plugins.
    save(QStringLiteral("picture_file"), QStringLiteral("svg.svg"),
         "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\">"
         "<rect width=\"2\" height=\"3\" fill=\"#c80a0a\"/></svg>\n");
    Bytes tiff; // one grey pixel, uncompressed, in one strip
    // The length keeps the zero byte that ends the signature.
    tiff.data = QByteArray("II*\0", 4);
    // The directory follows directly on the 8-byte header.
    tiff.u32(8);
    tiff.u16(8);
    // Each entry takes 12 bytes, and the entries stand in rising order of tag. The 110 under tag
    // 273 is the position of the pixel byte: 8 of header, 2 of count, 8 * 12 of entries and 4 of
    // closing offset. Another entry would move it by 12, and the count above would change too.
    for (const auto [tag, type, value] : {std::array{256, 3, 1},
                                          {257, 3, 1},
                                          {258, 3, 8},
                                          {259, 3, 1},
                                          {262, 3, 1},
                                          {273, 4, 110},
                                          {278, 3, 1},
                                          {279, 4, 1}}) {
        tiff.u16(tag);
        tiff.u16(type);
        tiff.u32(1);
        // Type 3 values are 16 bits wide and belong in the first half of the field, which is where
        // little-endian order puts them.
        tiff.u32(value);
    }
    // No further directory.
    tiff.u32(0);
    tiff.u8(0x80);
    save(QStringLiteral("picture_file"), QStringLiteral("tiff.tiff"), tiff.data);
    save(QStringLiteral("picture_file"), QStringLiteral("webp-lossless.webp"),
         QByteArray::fromHex(
             "5249464626000000574542505650384c190000002f014000000f300a83fc85fff90f1e28041000054d44ff630100"));
}

void numberSeeds()
{
    // Many of these sit on or beside a rounding or range edge. 2.5 rounds to 2 and 3.5 to 4, but
    // 2.500000000000000009 rounds to 3, though a double cannot tell it from 2.5. 32767.5 rounds to
    // 32768 and leaves the Integer range, while -32768.5 rounds to the even -32768 and stays in.
    // 21474836474e-1 is 2147483647.4, which still fits a Long.
    const char *const texts[] = {"12", " -3 ", "+4.", ".5", "1.5e2", "2500E-2", "1e+0002", "2.5", "3.5", "-2.5", "0.5",
                                 "-0.50001", "32767.49999999999999999", "2.500000000000000009", "-20000.5000000000004",
                                 "1E-2777", "-1e-99999999999999999999", "0e99999999999", "0.0000123456e5", "32767",
                                 "-32768", "32767.5", "-32768.5", "2147483647", "-2147483648", "21474836474e-1",
                                 "-2147483648.5", "2147483647.5", "9999999999", "1e400",
                                 // Full-width forms, the minus sign and typographic spaces, in UTF-8.
                                 "１２３", "－４５", "１ｅ２", "２．５", "＋７",
                                 "\u2212"
                                 "8",
                                 "\u3000"
                                 "9\u3000",
                                 "\u00a0"
                                 "6\u202f",
                                 "\u2003\u2009"
                                 "6\u200a\u205f",
                                 // What is no number.
                                 "", "   ", "12px", "1 2", "1,5", "-", ".", "1.2.3", "--3", "- 3", "0x10", "inf", "nan",
                                 "1e", "1e-", "e5", ".e1", "1e2.5", "1\t2", "12\n", "12\r\n", "12\u0085", "12\u2028",
                                 "\u1680"
                                 "5",
                                 "1\u200b"
                                 "2",
                                 "10²", "①②", "⒈5", "٣"};
    // Names follow the position in the list, from utf8-01 on, so inserting a text renumbers the
    // seeds after it. Adding at the end leaves the others as they are.
    int n = 0;
    for (const char *text : texts)
        save(QStringLiteral("number_text"), QStringLiteral("utf8-%1").arg(++n, 2, 10, QLatin1Char('0')),
             QByteArray(text));
    // The same target reads every input as UTF-16 too.
    const std::u16string wide[] = {u"\uff11\uff12\uff13", u"\u2212\uff14\uff15\uff0e\uff15\uff25\uff0b\uff11",
                                   u"\u3000 \uff19\u3000", u"1e99999999999999999999",
                                   std::u16string(1, char16_t(0xd800)) + u"1"}; // a lone surrogate
    // Starting again is fine because the prefix differs. The bytes are the char16_t units as this
    // machine stores them, which is how the target copies them back into a string.
    n = 0;
    for (const std::u16string &text : wide)
        save(QStringLiteral("number_text"), QStringLiteral("utf16-%1").arg(++n, 2, 10, QLatin1Char('0')),
             QByteArray(reinterpret_cast<const char *>(text.data()), qsizetype(text.size() * 2)));
}

void drawingSeeds()
{
    using namespace drawing_input;
    // Each block below fills a Writer of its own, so a seed sets up whatever pen and tool it needs
    // and takes nothing from the seed before it.
    const auto seed = [](const char *name, const Writer &w) {
        save(QStringLiteral("drawing"), QString::fromLatin1(name), QByteArray::fromStdString(w.bytes));
    };
    // An operation is written first and its arguments straight after, with no lengths or
    // separators, so their order and widths here must be those the input is read with. The width
    // goes in less one: 6 is stored as 5.
    const auto setPen = [](Writer &w, int strokes, int16_t style, int16_t colour, int width) {
        w.op(kSetPen);
        w.byte(uint8_t(strokes));
        w.value(style);
        w.value(colour);
        w.byte(uint8_t(width - 1));
    };
    // Serves presses and both kinds of release, at whole pixels within the int16_t range.
    // Fractions and values that are not finite are written out by hand below.
    const auto pointer = [](Writer &w, Op op, int16_t x, int16_t y) {
        w.op(op);
        w.pixels(x);
        w.pixels(y);
    };
    const auto tool = [](Writer &w, int word) {
        w.op(kSelectTool);
        w.byte(uint8_t(word));
    };
    // The reply to the question COPY asks for a destination. It has no operation of its own and
    // stands right after the release it belongs to. Kinds 1 and 2 carry two zeros, so that every
    // answer is equally long.
    const auto answer = [](Writer &w, int kind, int32_t x, int32_t y) {
        w.byte(uint8_t(kind));
        w.value(x);
        w.value(y);
    };

    {
        Writer w;
        setPen(w, 21, 0, 0, 1);
        pointer(w, kPress, 100, 100);
        pointer(w, kReleasePointer, 300, 200);
        seed("line-21-strokes", w);
    }
    {
        Writer w;
        setPen(w, 1, 1, 1, 1);
        tool(w, 1); // HV-LINE
        pointer(w, kPress, 20, 300);
        w.op(kRelease);
        w.pixels(480, 128); // 480.5
        w.pixels(310);
        seed("hv-line-dashed", w);
    }
    {
        Writer w;
        tool(w, 2); // CIRCLE
        setPen(w, 11, 3, 3, 1);
        pointer(w, kPress, 246, 185);
        pointer(w, kReleasePointer, 32767, -32768);
        seed("circle-tool-huge", w);
    }
    {
        Writer w;
        tool(w, 3); // ERASE
        setPen(w, 16, 0, 0, 1);
        pointer(w, kPress, -30, 50);
        pointer(w, kReleasePointer, 600, 50);
        seed("erase", w);
    }
    {
        Writer w;
        tool(w, 4); // COPY
        pointer(w, kPress, 10, 10);
        pointer(w, kReleasePointer, 60, 50);
        answer(w, 0, 200, 150);
        pointer(w, kPress, 480, 360);
        pointer(w, kReleasePointer, -32768, -32768);
        answer(w, 0, 451, 321);
        seed("copy-typed", w);
    }
    {
        Writer w;
        tool(w, 4);
        pointer(w, kPress, -32768, -32768);
        pointer(w, kReleasePointer, 32767, 32767);
        // The lowest int32_t is spelled as a subtraction because 2147483648 on its own does not
        // fit an int.
        answer(w, 0, -2147483647 - 1, 2147483647);
        pointer(w, kPress, 300, 200);
        pointer(w, kRelease, 290, 190);
        answer(w, 1, 0, 0); // closed: the last destination stays
        pointer(w, kReleasePointer, 310, 210);
        answer(w, 2, 0, 0); // the window went away
        seed("copy-past-every-edge", w);
    }
    {
        Writer w;
        setPen(w, 21, 0, 4, 1);
        // A typed line takes four values and typed rings three, as the lists show; the last ring
        // value is the radius, here both the largest int16_t and a negative one.
        w.op(kTypedLine);
        for (int16_t v : {int16_t(-32768), int16_t(-32768), int16_t(32767), int16_t(32767)})
            w.value(v);
        w.op(kTypedRings);
        for (int16_t v : {int16_t(246), int16_t(185), int16_t(32767)})
            w.value(v);
        w.op(kTypedRings);
        for (int16_t v : {int16_t(491), int16_t(371), int16_t(-5)})
            w.value(v);
        seed("typed-corner-to-corner-and-rings", w);
    }
    {
        Writer w;
        setPen(w, 21, 2, 2, 1);
        // Thick and axis strokes carry four coordinates and rings three, each followed by one more
        // byte. named picks a special value by its number, so far, huge and not-finite values can
        // be mixed with ordinary pixels in one stroke.
        w.op(kThickStroke);
        w.named(9); // the coordinate limit
        w.pixels(100);
        w.named(10);
        w.pixels(200);
        w.byte(0);
        w.op(kAxisStroke);
        w.named(3); // the largest float
        w.named(4);
        // Below the smallest normal float, so a subnormal value.
        w.bits(1e-40f);
        w.pixels(100, 128);
        w.byte(1);
        w.op(kRings);
        w.named(0); // NaN
        w.pixels(100);
        w.pixels(50);
        w.byte(2);
        w.op(kRings);
        w.pixels(246);
        w.pixels(185);
        w.named(11); // just past the limit
        w.byte(3);
        setPen(w, 6, 0, 0, 6);
        w.op(kThickStroke);
        w.named(13); // 1e30
        w.pixels(185);
        w.named(14);
        w.pixels(186);
        w.byte(0);
        seed("strokes-far-and-not-finite", w);
    }
    {
        Writer w;
        // These two operations take no arguments. Alternating them steps both pen settings on from
        // wherever the last round left them.
        for (int i = 0; i < 4; ++i) {
            w.op(kStepStrokes);
            w.op(kStepStyle);
        }
        seed("pen-steps", w);
    }
    {
        Writer w;
        // Written out by hand, as pointer takes integers and could not pass on a NaN.
        w.op(kPress);
        w.named(0);
        w.named(1);
        pointer(w, kReleasePointer, 100, 100);
        w.op(kReleasePointer);
        w.named(2);
        w.named(0);
        tool(w, 9); // a word that names no tool
        seed("not-finite-pointer", w);
    }
}

} // namespace

// Returns 0 when each seed was written and each checked picture read back, 1 when something
// failed, and 2 for wrong usage.
int main(int argc, char **argv)
{
    // Must exist before any picture is read or written: Qt uses the application object to find its
    // image format plugins.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    pictureSeeds();
    numberSeeds();
    drawingSeeds();
    return failures ? 1 : 0;
}
