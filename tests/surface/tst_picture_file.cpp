#include "foreign_pictures.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"
#include "written_bitmap.h"
#include "written_png.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace velmora;

namespace {

QByteArray bitmapBytes(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

// How the bitmap writer stores a picture, by what it is given: 24 bits a pixel from RGB32, 8 from a
// table of 256 greys, 4 from a two-colour table, 1 from a one-bit picture.
enum class Depth { Bits24, Bits8, Bits4, Bits1 };

// A 5 × 3 black and white picture: an odd width, so rows of every depth carry padding.
QImage sample(Depth depth = Depth::Bits24)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(4, 0, qRgb(0, 0, 0));
    image.setPixel(2, 2, qRgb(0, 0, 0));
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.append(qRgb(i, i, i));
    switch (depth) {
    case Depth::Bits24:
        return image;
    case Depth::Bits8:
        return image.convertToFormat(QImage::Format_Indexed8, greys);
    case Depth::Bits4:
        return image.convertToFormat(QImage::Format_Indexed8);
    case Depth::Bits1:
        return image.convertToFormat(QImage::Format_Mono);
    }
    return {};
}

// A bitmap's file and information headers alone, as a damaged or hostile file may declare them.
QByteArray bitmapHeader(qint32 width, qint32 height, quint16 bitCount = 24)
{
    QByteArray header = bitmapBytes(sample()).left(54);
    qToLittleEndian<qint32>(width, header.data() + 18);
    qToLittleEndian<qint32>(height, header.data() + 22);
    qToLittleEndian<quint16>(bitCount, header.data() + 28);
    return header;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The paths that stat finds to be no regular file, and a link that leads nowhere.
enum class Special { Pipe, LinkToPipe, Socket, CharacterDevice, BlockDevice, DanglingLink };

struct Identity {
    mode_t type = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

// What the path itself is, not following a link: a replaced file shows as another type or inode.
Identity identity(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {mode_t(status.st_mode & S_IFMT), status.st_ino};
}

// Eight colours, one table for a GIF's screen and one for its frame: colour 1 is what the frame is
// drawn in, colour 5 the screen's background.
using GifColours = std::array<QRgb, 8>;
const GifColours kScreenColours = {0, qRgb(0x90, 0x90, 0x20), 0, 0, 0, qRgb(0x65, 0x43, 0x21), 0, 0};
const GifColours kFrameColours = {0, qRgb(0x10, 0x80, 0x10), 0, 0, 0, qRgb(0x12, 0x34, 0x56), 0, 0};

QByteArray gifTable(const GifColours &colours)
{
    QByteArray table;
    for (QRgb colour : colours)
        for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
            table += char(channel);
    return table;
}

// A GIF of a 6 × 4 screen whose first frame, 2 × 2 pixels of colour 1, lies at frameAt; with or
// without a colour table for the screen and one of the frame's own, colour 5 transparent or not, and
// the extensions given before the frame.
QByteArray smallFrameGif(bool screenTable, bool frameTable, bool transparent, QPoint frameAt,
                         const QByteArray &extensions = {})
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char(value >> 8);
    };
    u16(6);
    u16(4);
    gif += char(screenTable ? 0x80 | 0x70 | 0x02 : 0x70);
    gif += QByteArray("\x05\x00", 2); // background colour 5, no aspect ratio
    if (screenTable)
        gif += gifTable(kScreenColours);
    gif += extensions;
    if (transparent)
        gif += QByteArray("\x21\xf9\x04\x01\x00\x00\x05\x00", 8);
    gif += ',';
    u16(frameAt.x());
    u16(frameAt.y());
    u16(2);
    u16(2);
    gif += char(frameTable ? 0x80 | 0x02 : 0x00);
    if (frameTable)
        gif += gifTable(kFrameColours);
    // Codes of 4 bits, least significant first: clear, colour 1 four times, end.
    gif += QByteArray("\x03\x03\x18\x11\x91\x00;", 7);
    return gif;
}

// A white GIF of width × height pixels, colour 1 of a table of black and white, its pixels coded
// one code of 8 bits each (a clear code every 100 pixels keeps the codes that wide), in sub-blocks
// of 255 bytes: long enough to cut anywhere.
QByteArray whiteGif(int width, int height)
{
    QByteArray gif("GIF89a");
    const auto u16 = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char(value >> 8);
    };
    u16(width);
    u16(height);
    gif += QByteArray("\xf0\x00\x00", 3); // a table of 2 colours, background 0, no aspect ratio
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += ',';
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    gif += char(0); // no table of its own, not interlaced
    constexpr char kCodeSize = 7, kClear = char(0x80), kEnd = char(0x81);
    gif += kCodeSize;
    QByteArray codes;
    for (int pixel = 0; pixel < width * height; ++pixel) {
        if (pixel % 100 == 0)
            codes += kClear;
        codes += char(1);
    }
    codes += kEnd;
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0); // the empty block that ends the pixels
    gif += ';';
    return gif;
}

// Small blocks of the size of a GIF reader's colour table, filled and freed, so that a table the
// reader uses before reading it holds these bytes rather than, by chance, zero.
void dirtyFreeBlocks()
{
    std::vector<void *> blocks;
    for (int i = 0; i < 512; ++i) {
        blocks.push_back(std::malloc(36));
        std::memset(blocks.back(), 0xa5, 36);
    }
    for (void *block : blocks)
        std::free(block);
}

// Stack below the caller filled with byte, so that a reader's variable it never set holds it.
[[gnu::noinline]] void dirtyStack(char byte)
{
    volatile char stack[256 * 1024];
    std::memset(const_cast<char *>(stack), byte, sizeof stack);
}

// A 4-bit run-length coded bitmap of 3 × 1 pixels, a table of 16 colours (0 blue, 1 red, 2 green,
// the rest white), and the runs given.
QByteArray runLengthBitmap(const QByteArray &runs)
{
    QByteArray bitmap = bitmapHeader(3, 1, 4);
    qToLittleEndian<quint32>(2, bitmap.data() + 30); // run-length coded, 4 bits
    qToLittleEndian<quint32>(54 + 64, bitmap.data() + 10);
    const QByteArray table = QByteArray::fromHex("ff000000" // blue, green, red, unused
                                                 "0000ff00"
                                                 "00ff0000") +
                             QByteArray(13 * 4, char(0xff));
    bitmap += table + runs;
    qToLittleEndian<quint32>(quint32(bitmap.size()), bitmap.data() + 2);
    return bitmap;
}

// A path as a .trashinfo's Path holds it: each byte of its UTF-8 but the unreserved characters and
// '/' as %XX.
QByteArray urlEncoded(const QString &path)
{
    QByteArray encoded;
    for (char c : path.toUtf8()) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          QByteArrayView("-._~/").contains(c);
        encoded += kept ? QByteArray(1, c) : "%" + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    return encoded;
}

// Sets an environment variable, or unsets it for a null value, until the end of the scope.
auto withEnvironment(const char *name, const QByteArray &value)
{
    const bool was = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
    return qScopeGuard([=] {
        if (was)
            qputenv(name, old);
        else
            qunsetenv(name);
    });
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void savedBitmapReadsBackAs24Bit();
    void savedBitmapIsWhatQtsWriterMakes_data();
    void savedBitmapIsWhatQtsWriterMakes();
    void largerPictureIsCut();
    void bitmapsOfEveryLayoutRead_data();
    void bitmapsOfEveryLayoutRead();
    void bitmapOneByteShortIsRefused_data();
    void bitmapOneByteShortIsRefused();
    void bitmapHeaderNoBitmapHasIsRefused_data();
    void bitmapHeaderNoBitmapHasIsRefused();
    void pathThatIsNoFileIsRefusedUntouched_data();
    void pathThatIsNoFileIsRefusedUntouched();
    void linkToPictureIsOpenedAndSavedThrough();
    void saveBeyondFileSizeLimitFails();
    void pictureNamedForDoubleDensityReadsAtItsOwnSize();
    void pngByExtensionBitmapOtherwise_data();
    void pngByExtensionBitmapOtherwise();
    void pngHasTheFewestBitsItsColoursNeed_data();
    void pngHasTheFewestBitsItsColoursNeed();
    void pngOfFewColoursIsSmallerThan24Bit();
    void gifAroundSmallFirstFrameIsKnownColour_data();
    void gifAroundSmallFirstFrameIsKnownColour();
    void nameWithNulIsRefused();
    void fileBeyondByteLimitIsRefusedUnread_data();
    void fileBeyondByteLimitIsRefusedUnread();
    void picturesReadAlikeFromFileAndBytes_data();
    void picturesReadAlikeFromFileAndBytes();
    void damagedBytesRefusedAsDamagedFiles_data();
    void damagedBytesRefusedAsDamagedFiles();
    void otherFormatsRefusedByName_data();
    void otherFormatsRefusedByName();
    void nameFilterListsTheFormatsRead();
    void runCutShortReadsTheSameEveryTime_data();
    void runCutShortReadsTheSameEveryTime();
    void gifCutShortIsRefused_data();
    void gifCutShortIsRefused();
    void pngReadsAsLibpngTransformsIt_data();
    void pngReadsAsLibpngTransformsIt();
    void pngWithAlphaDrawsAsBefore();
    void replacedFileGoesToTheTrash_data();
    void replacedFileGoesToTheTrash();
    void saveWithNoTrashIsRefused();

private:
    QTemporaryDir m_dir;
};

// Every header field of the bitmap a save writes, and its pixels as drawn, the corners included.
void TestPictureFile::savedBitmapReadsBackAs24Bit()
{
    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    surface.Circle(100, 100, 40, kCyan);
    const QString path = m_dir.filePath(QStringLiteral("drawing")); // no extension, used as given
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY2(written.ok, qPrintable(written.error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    VERIFY_WRITTEN_BITMAP(bytes, QSize(492, 371));

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), surface.image());
}

// The save makes its bitmaps itself: byte for byte what Qt's writer makes of the same 32-bit pixels,
// at every row padding, whatever pixels per metre the image holds, and from pixels with alpha.
void TestPictureFile::savedBitmapIsWhatQtsWriterMakes_data()
{
    QTest::addColumn<QImage>("image");

    // Colours whose channels all differ, so that a swapped or shifted byte shows.
    const auto coloured = [](int width, int height, QImage::Format format = QImage::Format_RGB32) {
        QImage image(width, height, format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgba(x * 37 + 1, y * 59 + 2, (x + y) * 13 + 3, 255 - x - y));
        return image;
    };
    for (int width : {1, 2, 3, 4, 5})
        QTest::newRow(
            qPrintable(QStringLiteral("width %1, padding of %2 bytes").arg(width).arg((4 - width * 3 % 4) % 4)))
            << coloured(width, 3);
    QImage dense = coloured(7, 2);
    dense.setDotsPerMeterX(5000);
    dense.setDotsPerMeterY(3780);
    QTest::newRow("pixels per metre of its own") << dense;
    QTest::newRow("pixels with alpha") << coloured(6, 4, QImage::Format_ARGB32);
    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    surface.Circle(100, 100, 40, kCyan);
    QTest::newRow("the drawing") << surface.image();
}

void TestPictureFile::savedBitmapIsWhatQtsWriterMakes()
{
    QFETCH(QImage, image);
    const QString path = m_dir.filePath(QStringLiteral("same.bmp"));
    const PictureWrite written = writePicture(image, path);
    QVERIFY2(written.ok, qPrintable(written.error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bitmapBytes(image.convertToFormat(QImage::Format_RGB32)));
}

void TestPictureFile::largerPictureIsCut()
{
    QImage big(600, 500, QImage::Format_RGB32);
    big.fill(qRgb(0, 128, 0));
    big.setPixel(491, 370, qRgb(128, 0, 0));
    Surface surface;
    surface.Line(5, 5, 50, 5, kBlack);
    surface.setPicture(big);
    QCOMPARE(surface.image().size(), QSize(492, 371));
    QCOMPARE(surface.image().pixel(5, 5), qRgb(0, 128, 0));
    QCOMPARE(surface.image().pixel(491, 370), qRgb(128, 0, 0));

    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 128));
    surface.setPicture(small);
    QCOMPARE(surface.image().pixel(9, 9), qRgb(0, 0, 128));
    QCOMPARE(surface.image().pixel(10, 10), qRgb(255, 255, 255)); // beyond the picture: white
}

// The check for bitmaps cut short must pass every whole bitmap, whatever its depth, row padding,
// row order or header form.
void TestPictureFile::bitmapsOfEveryLayoutRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");

    for (auto [name, depth] : {std::pair{"24-bit", Depth::Bits24},
                               {"8-bit", Depth::Bits8},
                               {"4-bit", Depth::Bits4},
                               {"1-bit", Depth::Bits1}})
        QTest::newRow(name) << bitmapBytes(sample(depth)) << sample();

    // A negative height stores the rows top-down: the same bytes read upside down.
    QByteArray topDown = bitmapBytes(sample());
    qToLittleEndian<qint32>(-3, topDown.data() + 22);
    QTest::newRow("24-bit, rows top-down") << topDown << sample().mirrored();

    QImage orange(1, 1, QImage::Format_RGB32);
    orange.fill(qRgb(255, 128, 0));
    QTest::newRow("32-bit") << QByteArray::fromHex("424d3a0000000000000036000000"     // file header
                                                   "28000000010000000100000001002000" // 1 × 1, 32 bits
                                                   "00000000040000000000000000000000" // uncompressed
                                                   "0000000000000000"
                                                   "0080ff00") // blue, green, red, unused
                            << orange;

    // The old 12-byte header with 16-bit sizes: 2 × 2 pixels, rows of 6 bytes padded to 8.
    QImage core(2, 2, QImage::Format_RGB32);
    core.setPixel(0, 0, qRgb(255, 0, 0));
    core.setPixel(1, 0, qRgb(0, 255, 0));
    core.setPixel(0, 1, qRgb(0, 0, 255));
    core.setPixel(1, 1, qRgb(255, 255, 255));
    QTest::newRow("OS/2 header") << QByteArray::fromHex("424d2a000000000000001a000000" // file header
                                                        "0c000000020002000100"         // 2 × 2
                                                        "1800"                         // 24 bits
                                                        "ff0000ffffff0000"             // bottom row
                                                        "0000ff00ff000000")            // top row
                                 << core;
}

void TestPictureFile::bitmapsOfEveryLayoutRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);

    const QString path = m_dir.filePath(QStringLiteral("whole.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), expected);
}

void TestPictureFile::bitmapOneByteShortIsRefused_data()
{
    QTest::addColumn<Depth>("depth");
    QTest::addColumn<int>("needed"); // header, colour table and padded rows

    QTest::newRow("24-bit") << Depth::Bits24 << 54 + 3 * 16;
    QTest::newRow("8-bit") << Depth::Bits8 << 54 + 256 * 4 + 3 * 8;
    QTest::newRow("4-bit") << Depth::Bits4 << 54 + 2 * 4 + 3 * 4;
    QTest::newRow("1-bit") << Depth::Bits1 << 54 + 2 * 4 + 3 * 4;
}

void TestPictureFile::bitmapOneByteShortIsRefused()
{
    QFETCH(Depth, depth);
    QFETCH(int, needed);

    const QByteArray whole = bitmapBytes(sample(depth));
    QCOMPARE(whole.size(), needed);
    const QString path = m_dir.filePath(QStringLiteral("short.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.chopped(1));
    file.close();
    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QStringLiteral("Could not open the picture \"%1\": the file is cut short: it has %2 bytes, "
                                        "but its header declares 5 × 3 pixels, which need %3.")
                             .arg(path)
                             .arg(needed - 1)
                             .arg(needed));
}

// Headers whose sizes or depth no bitmap has are refused for that reason, whatever they would make of
// a size computed from them: no side below 1, no product that overflows, no depth read as "cut short".
void TestPictureFile::bitmapHeaderNoBitmapHasIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    constexpr qint32 kMax = std::numeric_limits<qint32>::max(), kMin = std::numeric_limits<qint32>::min();
    const QString tooLarge = QStringLiteral("the picture declares %1 pixels, more than the limit of 256 MiB "
                                            "(4 bytes a pixel) for a picture this program opens");
    QTest::newRow("sides whose product overflows")
        << bitmapHeader(kMax, kMax) << tooLarge.arg("2147483647 × 2147483647");
    QTest::newRow("one row beyond the limit, top-down") << bitmapHeader(8192, -8193) << tooLarge.arg("8192 × 8193");
    QTest::newRow("exactly the limit") // passes the size check, so only its length is wrong
        << bitmapHeader(8192, 8192)
        << QStringLiteral("the file is cut short: it has 54 bytes, but its header declares 8192 × 8192 pixels, "
                          "which need %1")
               .arg(54 + 8192 * 3 * 8192);
    QTest::newRow("zero width") << bitmapHeader(0, 3)
                                << QStringLiteral("the bitmap declares a width of 0 pixels, which no bitmap has");
    QTest::newRow("negative width") << bitmapHeader(-5, 3)
                                    << QStringLiteral("the bitmap declares a width of -5 pixels, which no bitmap has");
    QTest::newRow("negative width whose product overflows")
        << bitmapHeader(kMin, kMax)
        << QStringLiteral("the bitmap declares a width of -2147483648 pixels, which no bitmap has");
    QTest::newRow("zero height") << bitmapHeader(5, 0)
                                 << QStringLiteral("the bitmap declares a height of 0 pixels, which no bitmap has");
    QTest::newRow("height of -2^31") << bitmapHeader(kMax, kMin)
                                     << QStringLiteral("the bitmap declares a height of -2147483648 pixels, which no "
                                                       "bitmap has");
    QTest::newRow("OS/2 header, zero height")
        << QByteArray::fromHex("424d1a000000000000001a0000000c000000020000000100"
                               "1800")
        << QStringLiteral("the bitmap declares a height of 0 pixels, which no bitmap has");
    // An 8-bit bitmap whose colour table of 256 colours would lie where its pixels are.
    QTest::newRow("colour table running into the pixels")
        << bitmapHeader(4, 2, 8) + QByteArray(8, '\0')
        << QStringLiteral("its colour table of 256 colours runs into its pixels or past its end");
    QByteArray tooManyColours = bitmapHeader(4, 2, 4);
    qToLittleEndian<quint32>(17, tooManyColours.data() + 46);
    QTest::newRow("more colours than the bits index")
        << tooManyColours << QStringLiteral("the bitmap declares 17 colours for 4 bits a pixel, which no bitmap has");
    for (int bits : {0, 7, 64})
        QTest::addRow("%d bits a pixel", bits)
            << bitmapHeader(5, 3, bits)
            << QStringLiteral("the bitmap declares %1 bits a pixel, which no bitmap has").arg(bits);
}

void TestPictureFile::bitmapHeaderNoBitmapHasIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    const QString path = m_dir.filePath(QStringLiteral("header.bmp"));
    writeFile(path, bytes);
    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QStringLiteral("Could not open the picture \"%1\": %2.").arg(path, reason));
}

void TestPictureFile::pathThatIsNoFileIsRefusedUntouched_data()
{
    QTest::addColumn<Special>("special");
    QTest::addColumn<QString>("openReason");
    QTest::addColumn<QString>("saveReason");

    QTest::newRow("named pipe") << Special::Pipe << "it is a named pipe, not a picture file"
                                << "it is a named pipe";
    QTest::newRow("link to a named pipe") << Special::LinkToPipe << "it is a named pipe, not a picture file"
                                          << "it is a named pipe";
    QTest::newRow("socket") << Special::Socket << "it is a socket, not a picture file"
                            << "it is a socket";
    QTest::newRow("character device") << Special::CharacterDevice << "it is a character device, not a picture file"
                                      << "it is a character device";
    QTest::newRow("block device") << Special::BlockDevice << "it is a block device, not a picture file"
                                  << "it is a block device";
    const QString nowhere = QStringLiteral("it is a symbolic link to a file that does not exist");
    QTest::newRow("dangling link") << Special::DanglingLink << nowhere << nowhere;
}

void TestPictureFile::pathThatIsNoFileIsRefusedUntouched()
{
    QFETCH(Special, special);
    QFETCH(QString, openReason);
    QFETCH(QString, saveReason);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("special"));
    const QString pipe = special == Special::LinkToPipe ? dir.filePath(QStringLiteral("pipe")) : path;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    int pipeEnds = -1;
    const auto closePipe = qScopeGuard([&] {
        if (pipeEnds >= 0)
            ::close(pipeEnds);
    });
    switch (special) {
    case Special::Pipe:
    case Special::LinkToPipe:
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Both ends held open here, so an open of the pipe by the program returns at once instead
        // of waiting for a writer forever: without the check, this test fails rather than hangs.
        pipeEnds = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(pipeEnds >= 0);
        if (special == Special::LinkToPipe)
            QVERIFY(QFile::link(pipe, path));
        break;
    case Special::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (size_t(name.size()) >= sizeof address.sun_path)
            QSKIP("the temporary folder's path is too long for a socket's name");
        std::memcpy(address.sun_path, name.constData(), name.size());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket >= 0);
        const int bound = ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::close(socket); // the socket's file stays
        QCOMPARE(bound, 0);
        break;
    }
    case Special::CharacterDevice:
    case Special::BlockDevice: {
        // The numbers of /dev/null and of the first loop device: harmless should a regression open them.
        const bool character = special == Special::CharacterDevice;
        if (::mknod(QFile::encodeName(path).constData(), (character ? S_IFCHR : S_IFBLK) | 0600,
                    character ? makedev(1, 3) : makedev(7, 0)) != 0)
            QSKIP(qPrintable(QStringLiteral("a device node cannot be made here (%1); making one takes root, "
                                            "or CAP_MKNOD")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        break;
    }
    case Special::DanglingLink:
        QVERIFY(QFile::link(missing, path));
        break;
    }
    const Identity before = identity(path);
    QVERIFY(before.type != 0);

    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QStringLiteral("Could not open the picture \"%1\": %2.").arg(path, openReason));

    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY(!written.ok);
    QCOMPARE(written.error, QStringLiteral("Could not save the drawing to \"%1\": %2.").arg(path, saveReason));

    QCOMPARE(identity(path), before);
    if (special == Special::LinkToPipe)
        QCOMPARE(identity(pipe).type, mode_t(S_IFIFO));
    QVERIFY(!QFileInfo::exists(missing)); // nothing was made through the dangling link either
    const QStringList expected =
        special == Special::LinkToPipe ? QStringList{"pipe", "special"} : QStringList{"special"};
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
}

void TestPictureFile::linkToPictureIsOpenedAndSavedThrough()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("picture.bmp"));
    const QString link = dir.filePath(QStringLiteral("link.bmp"));
    writeFile(target, bitmapBytes(sample()));
    QVERIFY(QFile::link(QStringLiteral("picture.bmp"), link)); // relative, as links often are

    const PictureRead read = readPicture(link);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), sample());

    Surface surface;
    surface.Circle(100, 100, 40, kCyan);
    const PictureWrite written = writePicture(surface.image(), link);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(identity(link).type, mode_t(S_IFLNK));
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    const PictureRead saved = readPicture(target);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(saved.image.convertToFormat(QImage::Format_RGB32), surface.image());
}

// The test does not ignore SIGXFSZ itself: the program's own keepRunningAtFileSizeLimit() is what
// keeps this process alive at the limit, so without it the signal ends the test run, which fails it.
void TestPictureFile::saveBeyondFileSizeLimitFails()
{
    keepRunningAtFileSizeLimit();
    QTemporaryDir dir;
    const auto data = withEnvironment("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    const QByteArray old = "the old file, which must survive";
    writeFile(path, old);

    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    rlimit fileSize{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
    rlimit small = fileSize;
    small.rlim_cur = 4096; // far below the 547,650 bytes of the drawing's bitmap
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const PictureWrite written = writePicture(surface.image(), path);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &fileSize), 0);

    QVERIFY(!written.ok);
    QCOMPARE(written.error, QStringLiteral("Could not save the drawing to \"%1\": File too large.").arg(path));
    // The old file was never put in the trash: the new one was not written.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("data/Trash/files"))).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"drawing.bmp"});
}

// Qt takes a device pixel ratio of 2 from a name such as plan@2x.png; the picture must still cover
// its own 100 × 100 pixels of the drawing, not a quarter of them.
void TestPictureFile::pictureNamedForDoubleDensityReadsAtItsOwnSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan@2x.png"));
    const QRgb blue = qRgb(0, 0, 128);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(blue);
    QVERIFY(picture.save(path, "PNG"));

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.devicePixelRatio(), 1.0);
    Surface surface;
    surface.setPicture(read.image);
    int covered = 0;
    for (int y = 0; y < surface.image().height(); ++y)
        for (int x = 0; x < surface.image().width(); ++x)
            covered += surface.image().pixel(x, y) == blue;
    QCOMPARE(covered, 100 * 100);
    QCOMPARE(surface.image().pixel(99, 99), blue);
}

void TestPictureFile::pngByExtensionBitmapOtherwise_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("png");

    QTest::newRow(".png") << "drawing.png" << true;
    QTest::newRow(".PNG") << "drawing.PNG" << true;
    QTest::newRow(".Png") << "drawing.Png" << true;
    QTest::newRow(".bmp") << "drawing.bmp" << false;
    QTest::newRow("no extension") << "drawing" << false;
    QTest::newRow(".jpg") << "drawing.jpg" << false; // a bitmap all the same, named as typed
    QTest::newRow("a.png.bmp") << "a.png.bmp" << false;
}

// The format follows the end of the path alone; the file is written exactly at the path typed, and
// reads back with every palette colour as it was drawn.
void TestPictureFile::pngByExtensionBitmapOtherwise()
{
    QFETCH(QString, name);
    QFETCH(bool, png);

    Surface surface;
    for (int colour = 0; colour < kPaletteSize; ++colour) {
        surface.Line(10, 10 + 20 * colour, 480, 10 + 20 * colour, colour);
        surface.Circle(245, 185, 5 + 10 * colour, colour);
    }
    surface.Line(0, 370, 491, 0, kRed); // the corners, where a row order or padding slip shows
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY2(written.ok, qPrintable(written.error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() >= 54);
    if (png) {
        QCOMPARE(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 16), 492u);
        QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 20), 371u);
    } else {
        QCOMPARE(bytes.left(2), QByteArray("BM")); // its headers: savedBitmapReadsBackAs24Bit
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{name});

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), surface.image());
    const QByteArray format = png ? "png" : "bmp";
    QCOMPARE(savedFormat(path), format);
    QCOMPARE(read.format, format);
}

namespace {

// A picture of the drawing's size holding exactly that many colours, each at least once in the
// first row, close colours side by side. Rows of 492 pixels end within a byte at 1, 2 and 4 bits
// a pixel, where a packing slip shows.
QImage pictureOfColours(int colours)
{
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int i = (7 * x + y) % colours; // 7 shares no factor with any count tested
            picture.setPixel(x, y, qRgb(i & 0xff, (i * 53) & 0xff, i >> 8 ? 200 : 17));
        }
    return picture;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestPictureFile::pngHasTheFewestBitsItsColoursNeed_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("bitDepth");   // IHDR's: bits a pixel with a palette, a channel without
    QTest::addColumn<int>("colourType"); // 3 with a palette, 2 RGB

    QTest::newRow("1 colour, a blank drawing's") << 1 << 1 << 3;
    QTest::newRow("2 colours") << 2 << 1 << 3;
    QTest::newRow("3 colours") << 3 << 2 << 3;
    QTest::newRow("4 colours") << 4 << 2 << 3;
    QTest::newRow("16 colours") << 16 << 4 << 3;
    QTest::newRow("17 colours") << 17 << 8 << 3;
    QTest::newRow("256 colours") << 256 << 8 << 3;
    QTest::newRow("257 colours") << 257 << 8 << 2;
}

// A PNG of at most 256 colours is written with a palette at the fewest bits a pixel that index
// them, one of more colours as 24-bit RGB; either reads back pixel for pixel.
void TestPictureFile::pngHasTheFewestBitsItsColoursNeed()
{
    QFETCH(int, colours);
    QFETCH(int, bitDepth);
    QFETCH(int, colourType);

    const QImage picture = pictureOfColours(colours);
    const QString path = m_dir.filePath(QStringLiteral("colours.png"));
    const PictureWrite written = writePicture(picture, path);
    QVERIFY2(written.ok, qPrintable(written.error));
    const QByteArray bytes = bytesOf(path);
    QVERIFY(bytes.size() > 29);
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(bytes[24]), bitDepth);
    QCOMPARE(int(bytes[25]), colourType);
    QCOMPARE(bytes.mid(26, 3), QByteArray(3, '\0')); // deflate, adaptive filters, not interlaced

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), picture);
}

// The drawing of a pen's colours on white takes fewer bytes than the same pixels as 24-bit RGB.
void TestPictureFile::pngOfFewColoursIsSmallerThan24Bit()
{
    Surface surface;
    for (int colour : {kBlack, kBlue, kGreen, kCyan, kRed}) {
        surface.Line(10, 10 + 60 * colour, 480, 300 - 40 * colour, colour);
        surface.Circle(245, 185, 20 + 30 * colour, colour);
    }
    QSet<QRgb> drawn;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            drawn.insert(surface.image().pixel(x, y));
    QCOMPARE(drawn.size(), 6); // white and the five
    const QString path = m_dir.filePath(QStringLiteral("six.png"));
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY2(written.ok, qPrintable(written.error));
    const QByteArray saved = bytesOf(path);
    QBuffer rgb;
    rgb.open(QIODevice::WriteOnly);
    QVERIFY(QImageWriter(&rgb, "png").write(surface.image()));
    QVERIFY(saved.size() > 26 && rgb.data().size() > 26);
    QCOMPARE(int(saved[25]), 3);
    QCOMPARE(int(rgb.data()[25]), 2); // RGB, 8 bits a channel
    QVERIFY2(saved.size() < rgb.data().size(),
             qPrintable(QStringLiteral("%1 bytes, 24-bit %2").arg(saved.size()).arg(rgb.data().size())));
}

void TestPictureFile::gifAroundSmallFirstFrameIsKnownColour_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QRgb>("around"); // the pixel at (0, 0), outside the frame
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QRgb>("frame");

    const QRgb frameBackground = qRgb(0x12, 0x34, 0x56), frameColour = qRgb(0x10, 0x80, 0x10);
    const QByteArray netscape("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // An application extension whose first sub-block is empty: the reader reads the block after it
    // as part of the extension too.
    const QByteArray emptyFirstBlock("\x21\xff\x00\x03"
                                     "abc\x00",
                                     8);
    QTest::newRow("both tables") << smallFrameGif(true, true, false, {1, 1}) << frameBackground << QPoint(1, 1)
                                 << frameColour;
    QTest::newRow("both tables, looping")
        << smallFrameGif(true, true, false, {1, 1}, netscape) << frameBackground << QPoint(1, 1) << frameColour;
    QTest::newRow("both tables, extension with an empty first block")
        << smallFrameGif(true, true, false, {1, 1}, emptyFirstBlock) << frameBackground << QPoint(1, 1) << frameColour;
    QTest::newRow("both tables, frame past the screen")
        << smallFrameGif(true, true, false, {5, 3}) << frameBackground << QPoint(5, 3) << frameColour;
    QTest::newRow("both tables, transparent")
        << smallFrameGif(true, true, true, {1, 1}) << QRgb(0) << QPoint(1, 1) << frameColour;
    QTest::newRow("frame's table only, transparent")
        << smallFrameGif(false, true, true, {1, 1}) << QRgb(0) << QPoint(1, 1) << frameColour;
    QTest::newRow("screen's table only") << smallFrameGif(true, false, false, {1, 1}) << qRgb(0x65, 0x43, 0x21)
                                         << QPoint(1, 1) << qRgb(0x90, 0x90, 0x20);
}

// Around a first frame smaller than the screen a GIF shows its background, in a colour read from
// the file, the same every time the file is opened.
void TestPictureFile::gifAroundSmallFirstFrameIsKnownColour()
{
    QFETCH(QByteArray, gif);
    QFETCH(QRgb, around);
    QFETCH(QPoint, inside);
    QFETCH(QRgb, frame);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.gif"));
    writeFile(path, gif);
    dirtyFreeBlocks();
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.format, QByteArray("gif"));
    QCOMPARE(read.image.size(), QSize(6, 4));
    // Premultiplied, so that a wholly transparent pixel is the same whatever colour it carries.
    const QImage shown = read.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.pixel(0, 0), around);
    QCOMPARE(shown.pixel(inside), frame);
    // On the drawing, a transparent background is the drawing's white.
    Surface surface;
    surface.setPicture(read.image);
    QCOMPARE(surface.image().pixel(0, 0), qAlpha(around) ? around : paletteColour(kBrightWhite));
}

// Encoded for the system a name ends at its first NUL, so "picture.png\0.bmp" would open, or be
// saved over, "picture.png".
void TestPictureFile::nameWithNulIsRefused()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(sample().save(picture, "PNG"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    const QString path = picture + QChar(0) + QStringLiteral(".bmp");
    const QString shown = picture + QChar(0x2400) + QStringLiteral(".bmp");
    const QString reason = QStringLiteral("the name contains a NUL character, which no file name can contain");

    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QStringLiteral("Could not open the picture \"%1\": %2.").arg(shown, reason));

    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY(!written.ok);
    QCOMPARE(written.error, QStringLiteral("Could not save the drawing to \"%1\": %2.").arg(shown, reason));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"picture.png"});
}

// Sparse files, made by growing a file past its bytes: they take no room on the disk, but reading
// them would take as long as reading as many real bytes.
void TestPictureFile::fileBeyondByteLimitIsRefusedUnread_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason"); // empty: refused as no picture, not for its size

    constexpr qint64 kLimit = qint64(kPictureFileLimitMiB) << 20;
    const QString tooLarge = QStringLiteral("the file has %1 bytes, more than the limit of 536870912 bytes (512 MiB) "
                                            "for a picture this program opens");
    const QByteArray gif = smallFrameGif(true, true, false, {1, 1});
    QTest::newRow("a GIF of 20 GiB") << gif << (qint64(20) << 30) << tooLarge.arg(qint64(20) << 30);
    QTest::newRow("a bitmap one byte past the limit")
        << bitmapBytes(sample()) << kLimit + 1 << tooLarge.arg(kLimit + 1);
    QTest::newRow("no picture, exactly the limit") << QByteArray("no picture") << kLimit << QString();
}

void TestPictureFile::fileBeyondByteLimitIsRefusedUnread()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(QString, reason);

    const QString path = m_dir.filePath(QStringLiteral("large"));
    writeFile(path, head);
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    QVERIFY(QFile::resize(path, size));
    QCOMPARE(QFileInfo(path).size(), size);
    const PictureRead read = readPicture(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.error,
             QStringLiteral("Could not open the picture \"%1\": %2.")
                 .arg(path, reason.isEmpty() ? QStringLiteral("it is not a picture in a format this program reads")
                                             : reason));
}

// Pasted bytes read as the same bytes in a file do, pixel for pixel, whatever the file's name: a
// GIF whose first frame's table is made the global one too.
void TestPictureFile::picturesReadAlikeFromFileAndBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QImage>("expected"); // null: not exactly known
    QTest::addColumn<QSize>("size");

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(sample().save(&buffer, "PNG"));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(sample().save(&buffer, "JPEG"));
    }
    QImage gif(6, 4, QImage::Format_RGB32);
    gif.fill(qRgb(0x12, 0x34, 0x56));
    for (QPoint at : {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2), QPoint(2, 2)})
        gif.setPixel(at, qRgb(0x10, 0x80, 0x10));

    const QSize sampleSize = sample().size();
    QTest::newRow("BMP") << bitmapBytes(sample()) << "picture.bmp" << QByteArray("bmp") << sample() << sampleSize;
    QTest::newRow("8-bit BMP") << bitmapBytes(sample(Depth::Bits8)) << "picture.bmp" << QByteArray("bmp") << sample()
                               << sampleSize;
    // A header of a size no bitmap has, left to the reader, which seeks past the end for pixels.
    QTest::newRow("BMP of an odd header, pixels past its end")
        << QByteArray::fromHex("424d3c000000000000001ff80000130000000700000c01000100ff0000ee3561332d2000cccc"
                               "c00033332000cccc"
                               "c00033332000cccc"
                               "c00033332000")
        << "picture.bmp" << QByteArray("bmp") << QImage() << QSize(7, 3072);
    QTest::newRow("PNG") << png << "picture.png" << QByteArray("png") << sample() << sampleSize;
    QTest::newRow("PNG named .gif") << png << "picture.gif" << QByteArray("png") << sample() << sampleSize;
    QTest::newRow("JPEG") << jpeg << "picture.jpg" << QByteArray("jpeg") << QImage() << sampleSize;
    QTest::newRow("GIF, both tables") << smallFrameGif(true, true, false, {1, 1}) << "picture.gif" << QByteArray("gif")
                                      << gif << gif.size();
    QTest::newRow("GIF87a, both tables") << QByteArray("GIF87a") + smallFrameGif(true, true, false, {1, 1}).mid(6)
                                         << "picture" << QByteArray("gif") << gif << gif.size();
}

void TestPictureFile::picturesReadAlikeFromFileAndBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QImage, expected);
    QFETCH(QSize, size);

    const QString path = m_dir.filePath(name);
    writeFile(path, bytes);
    const PictureRead file = readPicture(path);
    QVERIFY2(file.ok(), qPrintable(file.error));
    dirtyFreeBlocks();
    const PictureRead pasted = readPictureData(bytes, QStringLiteral("the clipboard"));
    QVERIFY2(pasted.ok(), qPrintable(pasted.error));
    QCOMPARE(pasted.error, QString());
    QCOMPARE(file.format, format);
    QCOMPARE(pasted.format, format);
    QCOMPARE(pasted.image.devicePixelRatio(), 1.0);
    QCOMPARE(pasted.image.convertToFormat(QImage::Format_RGB32), file.image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(pasted.image.size(), size);
    if (!expected.isNull())
        QCOMPARE(pasted.image.convertToFormat(QImage::Format_RGB32), expected);
}

// Every check on a file's bytes is made on pasted ones too, and says why in words for bytes.
void TestPictureFile::damagedBytesRefusedAsDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileReason");
    QTest::addColumn<QString>("pasteReason"); // empty: as the file's

    const QByteArray whole = bitmapBytes(sample());
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(sample().save(&buffer, "PNG"));
    }
    // The sides of the screen and of the first frame, behind the screen's colour table.
    QByteArray largeGif = smallFrameGif(true, true, false, {0, 0});
    for (int at : {6, 42}) {
        qToLittleEndian<quint16>(9000, largeGif.data() + at);
        qToLittleEndian<quint16>(8000, largeGif.data() + at + 2);
    }
    const QString tooLarge = QStringLiteral("the picture declares %1 pixels, more than the limit of 256 MiB "
                                            "(4 bytes a pixel) for a picture this program %2");
    const QString noPicture = QStringLiteral("it is not a picture in a format this program reads");

    QTest::newRow("empty") << QByteArray() << "the file is empty"
                           << "the picture is empty";
    QTest::newRow("no picture") << QByteArray(1000, 'x') << noPicture << "";
    QTest::newRow("a JPEG's first marker, then no marker") << QByteArray("\xff\xd8\x00\x10JFIF", 8) << noPicture << "";
    QTest::newRow("GIF of a version that is none")
        << QByteArray("GIF88a") + smallFrameGif(true, true, false, {1, 1}).mid(6) << noPicture << "";
    QTest::newRow("bitmap one byte short")
        << whole.chopped(1)
        << "the file is cut short: it has 101 bytes, but its header declares 5 × 3 pixels, which need 102"
        << "the picture is cut short: it has 101 bytes, but its header declares 5 × 3 pixels, which need 102";
    QTest::newRow("bitmap header cut short")
        << whole.left(20) << "the file is cut short: it has 20 bytes, not even a whole bitmap header"
        << "the picture is cut short: it has 20 bytes, not even a whole bitmap "
           "header";
    QTest::newRow("bitmap beyond the limit")
        << bitmapHeader(8192, -8193) << tooLarge.arg("8192 × 8193", "opens") << tooLarge.arg("8192 × 8193", "pastes");
    QTest::newRow("bitmap of zero width")
        << bitmapHeader(0, 3) << "the bitmap declares a width of 0 pixels, which no bitmap has"
        << "";
    QTest::newRow("bitmap colour table running into the pixels")
        << bitmapHeader(4, 2, 8) + QByteArray(8, '\0')
        << "its colour table of 256 colours runs into its pixels or past its end"
        << "";
    QTest::newRow("GIF beyond the limit")
        << largeGif << tooLarge.arg("9000 × 8000", "opens") << tooLarge.arg("9000 × 8000", "pastes");
    const QString endsWithin = QStringLiteral("%1 is cut short: it has %2 bytes, and it ends before its picture does");
    QTest::newRow("PNG cut short") << png.left(png.size() / 2) << endsWithin.arg("the file").arg(png.size() / 2)
                                   << endsWithin.arg("the picture").arg(png.size() / 2);
    QByteArray badCrc = png;
    badCrc[29] = char(badCrc[29] ^ 1); // the IHDR chunk's CRC
    QTest::newRow("PNG whose header fails its CRC") << badCrc << "the picture is damaged or cut short (IHDR: CRC error)"
                                                    << "";
}

void TestPictureFile::damagedBytesRefusedAsDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileReason);
    QFETCH(QString, pasteReason);

    const QString path = m_dir.filePath(QStringLiteral("damaged.bmp"));
    writeFile(path, bytes);
    const PictureRead file = readPicture(path);
    QVERIFY(!file.ok());
    QCOMPARE(file.error, QStringLiteral("Could not open the picture \"%1\": %2.").arg(path, fileReason));
    QCOMPARE(file.format, QByteArray());
    const PictureRead pasted = readPictureData(bytes, QStringLiteral("the clipboard"));
    QVERIFY(!pasted.ok());
    QCOMPARE(pasted.error, QStringLiteral("Could not paste the picture from the clipboard: %1.")
                               .arg(pasteReason.isEmpty() ? fileReason : pasteReason));
    QCOMPARE(pasted.format, QByteArray());
}

// Whatever image plugins this machine has, a picture in another format is refused, from a file of
// its own name or from bytes, and named where its first bytes tell what it is.
void TestPictureFile::otherFormatsRefusedByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    for (const ForeignPicture &picture : foreignPictures())
        QTest::newRow(picture.row) << picture.fileName << picture.format << picture.bytes << picture.reason;
}

void TestPictureFile::otherFormatsRefusedByName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    // Where a reader of the format is here, it reads the file: the refusal is this program's own.
    if (QImageReader::supportedImageFormats().contains(format))
        QVERIFY(!QImage::fromData(bytes, format.constData()).isNull());

    const QString path = m_dir.filePath(name);
    writeFile(path, bytes);
    const PictureRead file = readPicture(path);
    QVERIFY(!file.ok());
    QCOMPARE(file.error, QStringLiteral("Could not open the picture \"%1\": %2.").arg(path, reason));
    const QString misnamed = m_dir.filePath(QStringLiteral("picture.png"));
    writeFile(misnamed, bytes);
    QCOMPARE(readPicture(misnamed).error,
             QStringLiteral("Could not open the picture \"%1\": %2.").arg(misnamed, reason));
    const PictureRead pasted = readPictureData(bytes, QStringLiteral("the clipboard"));
    QVERIFY(!pasted.ok());
    QCOMPARE(pasted.error, QStringLiteral("Could not paste the picture from the clipboard: %1.").arg(reason));
}

void TestPictureFile::nameFilterListsTheFormatsRead()
{
    QCOMPARE(pictureNameFilter(), QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
}

// Qt's bitmap reader takes the bytes within a run without checking it got them; at the end of the
// bytes, what it did not get must not be whatever its stack held, but colour 0, the same every time.
// Pixels no run reaches are colour 0 too: the reader is given a picture of index 0 to fill.
void TestPictureFile::runCutShortReadsTheSameEveryTime_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QList<QRgb>>("pixels");

    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    QTest::newRow("whole") << QByteArray::fromHex("0003121000000001") << QList<QRgb>{red, green, red};
    QTest::newRow("stretch of 3, the last pixel's byte missing")
        << QByteArray::fromHex("000312") << QList<QRgb>{red, green, blue};
    QTest::newRow("repeat, its colour missing") << QByteArray::fromHex("03") << QList<QRgb>{blue, blue, blue};
}

void TestPictureFile::runCutShortReadsTheSameEveryTime()
{
    QFETCH(QByteArray, runs);
    QFETCH(QList<QRgb>, pixels);

    const QByteArray bitmap = runLengthBitmap(runs);
    const QString path = m_dir.filePath(QStringLiteral("runs.bmp"));
    writeFile(path, bitmap);
    for (char byte : {char(0x11), char(0xee)}) {
        dirtyStack(byte);
        const PictureRead file = readPicture(path);
        dirtyStack(byte);
        const PictureRead pasted = readPictureData(bitmap, QStringLiteral("the clipboard"));
        for (const PictureRead &read : {file, pasted}) {
            QVERIFY2(read.ok(), qPrintable(read.error));
            QCOMPARE(read.image.size(), QSize(3, 1));
            QList<QRgb> read3;
            for (int x = 0; x < 3; ++x)
                read3 << read.image.pixel(x, 0);
            QCOMPARE(read3, pixels);
        }
    }
}

// A GIF that ends before its first frame does is refused as a bitmap cut short is, wherever it is
// cut; one whose first frame is whole opens, even without the trailer after it.
void TestPictureFile::gifCutShortIsRefused_data()
{
    QTest::addColumn<int>("length"); // of the 40 × 30 GIF's 1,250 bytes; 0: all of them
    QTest::addColumn<bool>("opens");

    const int whole = int(whiteGif(40, 30).size());
    QTest::newRow("whole") << 0 << true;
    QTest::newRow("without its trailer") << whole - 1 << true;
    QTest::newRow("without the block that ends the pixels") << whole - 2 << false;
    QTest::newRow("within the last block of pixels") << whole - 20 << false;
    for (int length : {60, 100, 300})
        QTest::addRow("%d bytes, within the pixels", length) << length << false;
    QTest::newRow("within the screen's descriptor") << 11 << false;
    QTest::newRow("within the colour table") << 16 << false;
    QTest::newRow("within the frame's descriptor") << 25 << false;
    QTest::newRow("before the code size") << 29 << false;
}

void TestPictureFile::gifCutShortIsRefused()
{
    QFETCH(int, length);
    QFETCH(bool, opens);

    const QByteArray whole = whiteGif(40, 30);
    QCOMPARE(whole.size(), 1250);
    const QByteArray bytes = length ? whole.left(length) : whole;
    const QString path = m_dir.filePath(QStringLiteral("cut.gif"));
    writeFile(path, bytes);
    const PictureRead file = readPicture(path);
    const PictureRead pasted = readPictureData(bytes, QStringLiteral("the clipboard"));
    if (opens) {
        QVERIFY2(file.ok(), qPrintable(file.error));
        QVERIFY2(pasted.ok(), qPrintable(pasted.error));
        QImage white(40, 30, QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(file.image.convertToFormat(QImage::Format_RGB32), white);
        QCOMPARE(pasted.image.convertToFormat(QImage::Format_RGB32), white);
        return;
    }
    QVERIFY(!file.ok());
    QCOMPARE(file.error, QStringLiteral("Could not open the picture \"%1\": the file is cut short: it has %2 bytes, "
                                        "and it ends before its picture does.")
                             .arg(path)
                             .arg(bytes.size()));
    QVERIFY(!pasted.ok());
    QCOMPARE(pasted.error, QStringLiteral("Could not paste the picture from the clipboard: the picture is cut short: "
                                          "it has %1 bytes, and it ends before its picture does.")
                               .arg(bytes.size()));
}

namespace {

// A sample of the bits given as 8 bits: 16 scaled with rounding, as png_set_scale_16 does (not its
// high byte, as png_set_strip_16 would give).
int eightBits(int value, int bits)
{
    return bits == 16 ? (value * 255 + 32767) / 65535 : value;
}

// The picture the PNG a fixture describes holds, worked out from its samples: 32-bit ARGB where the file has
// alpha or tRNS, with a tRNS colour's pixels transparent and their colour kept; 32-bit RGB otherwise.
QImage pictureOf(const PngFixture &fixture)
{
    const bool alpha = (fixture.colourType & PNG_COLOR_MASK_ALPHA) || !fixture.paletteAlpha.isEmpty() ||
                       !fixture.transparent.isEmpty();
    QImage picture(fixture.width, fixture.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int channels = fixture.channels();
    for (int y = 0; y < fixture.height; ++y)
        for (int x = 0; x < fixture.width; ++x) {
            const QList<int> sample = fixture.samples.mid((y * fixture.width + x) * channels, channels);
            const auto to8 = [&fixture](int value) { return eightBits(value, fixture.bitDepth); };
            QRgb pixel = 0;
            switch (fixture.colourType) {
            case PNG_COLOR_TYPE_PALETTE:
                pixel = fixture.palette[sample[0]];
                pixel = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), fixture.paletteAlpha.value(sample[0], 255));
                break;
            case PNG_COLOR_TYPE_GRAY:
                pixel = qRgba(to8(sample[0]), to8(sample[0]), to8(sample[0]), sample == fixture.transparent ? 0 : 255);
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                pixel = qRgba(to8(sample[0]), to8(sample[0]), to8(sample[0]), to8(sample[1]));
                break;
            case PNG_COLOR_TYPE_RGB:
                pixel = qRgba(to8(sample[0]), to8(sample[1]), to8(sample[2]), sample == fixture.transparent ? 0 : 255);
                break;
            default:
                pixel = qRgba(to8(sample[0]), to8(sample[1]), to8(sample[2]), to8(sample[3]));
            }
            picture.setPixel(x, y, pixel);
        }
    return picture;
}

} // namespace

// Every kind of PNG that needs one of libpng's transformations, written by libpng from known
// samples: the picture read is what the samples are, worked out here, pixel for pixel.
void TestPictureFile::pngReadsAsLibpngTransformsIt_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<bool>("narrowed");

    const auto add = [](const char *name, const PngFixture &fixture) {
        const QByteArray png = writtenPng(fixture);
        QVERIFY2(!png.isEmpty(), name);
        QTest::newRow(name) << png << pictureOf(fixture) << (fixture.bitDepth == 16);
    };
    // The transparent colour, one a low byte away from it, one with its high bytes (what a strip to
    // 8 bits would make transparent too), and values where scaling and stripping round apart.
    add("16-bit RGB, a tRNS colour",
        {.width = 3,
         .height = 2,
         .bitDepth = 16,
         .colourType = PNG_COLOR_TYPE_RGB,
         .samples = {0x1234, 0x5678, 0x9abc, 0x1235, 0x5678, 0x9abc, 0x12ff, 0x56ff, 0x9aff, //
                     0xffff, 0x0000, 0x8000, 0x7f80, 0x807f, 0x00ff, 0x1234, 0x5678, 0x9abd},
         .transparent = {0x1234, 0x5678, 0x9abc}});
    add("16-bit grey, a tRNS grey", {.width = 4,
                                     .height = 1,
                                     .bitDepth = 16,
                                     .colourType = PNG_COLOR_TYPE_GRAY,
                                     .samples = {0x4321, 0x4322, 0x43ff, 0xffff},
                                     .transparent = {0x4321}});
    add("2-bit palette, tRNS for two of its colours",
        {.width = 5,
         .height = 1,
         .bitDepth = 2,
         .colourType = PNG_COLOR_TYPE_PALETTE,
         .samples = {0, 1, 2, 3, 1},
         .palette = {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(250, 251, 252)},
         .paletteAlpha = {0, 0x80}});
    add("4-bit palette, no tRNS", {.width = 3,
                                   .height = 1,
                                   .bitDepth = 4,
                                   .colourType = PNG_COLOR_TYPE_PALETTE,
                                   .samples = {2, 0, 1},
                                   .palette = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)}});
    add("8-bit grey", {.width = 3, .height = 1, .colourType = PNG_COLOR_TYPE_GRAY, .samples = {0, 128, 255}});
    // 9 × 9: pixels in each of the 7 passes.
    PngFixture interlaced{
        .width = 9, .height = 9, .bitDepth = 16, .colourType = PNG_COLOR_TYPE_RGB, .interlaced = true};
    for (int i = 0; i < 9 * 9 * 3; ++i)
        interlaced.samples << (i * 7919 + 12345) % 65536;
    add("interlaced 16-bit RGB", interlaced);
    add("grey and alpha, 8 bits", {.width = 4,
                                   .height = 1,
                                   .colourType = PNG_COLOR_TYPE_GRAY_ALPHA,
                                   .samples = {0, 0, 200, 1, 100, 128, 255, 255}});
    add("grey and alpha, 16 bits", {.width = 4,
                                    .height = 1,
                                    .bitDepth = 16,
                                    .colourType = PNG_COLOR_TYPE_GRAY_ALPHA,
                                    .samples = {0x0000, 0x0000, 0xc8ff, 0x0180, 0x6464, 0x8000, 0xffff, 0xffff}});
    add("RGBA, 16 bits",
        {.width = 3,
         .height = 1,
         .bitDepth = 16,
         .colourType = PNG_COLOR_TYPE_RGBA,
         .samples = {0x1234, 0x5678, 0x9abc, 0x0000, 0xfedc, 0xba98, 0x7654, 0x7f80, 0x00ff, 0xff00, 0x8080, 0xffff}});
    // No gamma is applied: the values stored are the picture, whatever gAMA says.
    add("8-bit RGB, a gAMA of 1.0", {.width = 2,
                                     .height = 1,
                                     .colourType = PNG_COLOR_TYPE_RGB,
                                     .samples = {10, 128, 240, 64, 32, 16},
                                     .gamma = 1.0});
}

void TestPictureFile::pngReadsAsLibpngTransformsIt()
{
    QFETCH(QByteArray, png);
    QFETCH(QImage, expected);
    QFETCH(bool, narrowed);

    const QString path = m_dir.filePath(QStringLiteral("samples.png"));
    writeFile(path, png);
    const PictureRead file = readPicture(path);
    const PictureRead pasted = readPictureData(png, QStringLiteral("the clipboard"));
    for (const PictureRead &read : {file, pasted}) {
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.format, QByteArray("png"));
        QCOMPARE(read.image.format(), expected.format());
        QVERIFY2(read.image == expected, qPrintable(firstDifference(read.image, expected)));
        QCOMPARE(read.narrowed, narrowed);
    }

    // On the drawing, a pixel is drawn over white by its alpha: wholly transparent is white, opaque
    // its colour. Between them Qt's premultiplying may round a channel either way: within 1.
    Surface surface;
    surface.setPicture(file.image);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb pixel = expected.pixel(x, y), shown = surface.image().pixel(x, y);
            const int alpha = qAlpha(pixel);
            const auto onWhite = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            for (auto [was, drawn] :
                 {std::pair{qRed(pixel), qRed(shown)}, {qGreen(pixel), qGreen(shown)}, {qBlue(pixel), qBlue(shown)}})
                QVERIFY2(std::abs(drawn - onWhite(was)) <= (alpha % 255 ? 1 : 0),
                         qPrintable(QStringLiteral("(%1, %2) drawn as %3 from %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown, 8, 16)
                                        .arg(pixel, 8, 16)));
        }
}

// An 8-bit RGBA PNG, which Qt's reader read rightly and which the program read through it, draws
// exactly as it did: every level of alpha over white, the colours of transparent pixels ignored.
void TestPictureFile::pngWithAlphaDrawsAsBefore()
{
    PngFixture fixture{.width = 16, .height = 16, .colourType = PNG_COLOR_TYPE_RGBA};
    for (int i = 0; i < 16 * 16; ++i)
        fixture.samples << (i * 37) % 256 << (i * 101 + 7) % 256 << (255 - i) % 256 << i;
    const QByteArray png = writtenPng(fixture);
    const QString path = m_dir.filePath(QStringLiteral("alpha.png"));
    writeFile(path, png);
    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QImageReader qtReader(path, "png");
    const QImage before = qtReader.read();
    QVERIFY2(!before.isNull(), qPrintable(qtReader.errorString()));

    Surface now, then;
    now.setPicture(read.image);
    then.setPicture(before);
    QVERIFY2(now.image() == then.image(), qPrintable(firstDifference(now.image(), then.image())));
}

// A file a save replaces goes to the desktop's trash, byte for byte, with the .trashinfo a file
// manager puts it back from; a second file of the same name takes a numbered name beside it. A
// file replaced for good leaves nothing there.
void TestPictureFile::replacedFileGoesToTheTrash_data()
{
    QTest::addColumn<QString>("dataHome"); // XDG_DATA_HOME, under the test's folder; null: not set
    QTest::addColumn<QString>("trash");    // where the trash is, under the test's folder

    QTest::newRow("XDG_DATA_HOME set") << "data"
                                       << "data/Trash";
    QTest::newRow("XDG_DATA_HOME not set") << QString() << "home/.local/share/Trash";
    QTest::newRow("XDG_DATA_HOME relative, which is ignored") << "relative"
                                                              << "home/.local/share/Trash";
}

void TestPictureFile::replacedFileGoesToTheTrash()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, trash);

    QTemporaryDir dir;
    const auto data =
        withEnvironment("XDG_DATA_HOME", dataHome.isNull()        ? QByteArray()
                                         : dataHome == "relative" ? QByteArray("relative/data")
                                                                  : QFile::encodeName(dir.filePath(dataHome)));
    const auto home = withEnvironment("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    const QString trashFolder = dir.filePath(trash);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("first")) && QDir(dir.path()).mkpath(QStringLiteral("second")));
    const QString name = QStringLiteral("plan 100% é.bmp");
    const QString first = dir.filePath(QStringLiteral("first/") + name),
                  second = dir.filePath(QStringLiteral("second/") + name);
    writeFile(first, "the first old picture");
    writeFile(second, "the second old picture");

    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const QString &path : {first, second}) {
        const PictureWrite written = writePicture(surface.image(), path);
        QVERIFY2(written.ok, qPrintable(written.error));
        QCOMPARE(bytesOf(path), bitmapBytes(surface.image()));
    }
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QString numbered = QStringLiteral("plan 100% é.2.bmp");
    QCOMPARE(QDir(trashFolder + "/files").entryList(QDir::Files | QDir::Hidden), (QStringList{numbered, name}));
    QCOMPARE(bytesOf(trashFolder + "/files/" + name), QByteArray("the first old picture"));
    QCOMPARE(bytesOf(trashFolder + "/files/" + numbered), QByteArray("the second old picture"));
    for (auto [inTrash, path] : {std::pair{name, first}, {numbered, second}}) {
        const QList<QByteArray> lines = bytesOf(trashFolder + "/info/" + inTrash + ".trashinfo").split('\n');
        QCOMPARE(lines.size(), 4); // the last one empty, after the final newline
        QCOMPARE(lines[0], QByteArray("[Trash Info]"));
        QCOMPARE(lines[1], "Path=" + urlEncoded(path));
        QVERIFY2(lines[2].startsWith("DeletionDate="), lines[2].constData());
        const QDateTime deleted = QDateTime::fromString(QString::fromLatin1(lines[2].mid(13)), "yyyy-MM-ddTHH:mm:ss");
        QVERIFY2(deleted >= before && deleted <= after, lines[2].constData());
        QCOMPARE(lines[3], QByteArray());
    }
    QCOMPARE(QDir(trashFolder + "/info").entryList(QDir::Files | QDir::Hidden).size(), 2);
    struct stat folder = {};
    QCOMPARE(::stat(QFile::encodeName(trashFolder).constData(), &folder), 0);
    QCOMPARE(folder.st_mode & 07777, mode_t(0700)); // made for this user alone

    // Replaced for good: the trash stays as it was, and nothing is left beside the file.
    const PictureWrite again = writePicture(surface.image(), first, OldFile::Replaced);
    QVERIFY2(again.ok, qPrintable(again.error));
    QCOMPARE(QDir(trashFolder + "/files").entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(QDir(dir.filePath("first")).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// Where the old file has no trash to go to, the save writes nothing and says why; the old file is
// as it was.
void TestPictureFile::saveWithNoTrashIsRefused()
{
    QTemporaryDir dir;
    const QString blocking = dir.filePath(QStringLiteral("a file"));
    writeFile(blocking, "where the data home's folder would be");
    const auto data = withEnvironment("XDG_DATA_HOME", QFile::encodeName(blocking + "/data"));
    const QString path = dir.filePath(QStringLiteral("drawing.bmp"));
    writeFile(path, "the old picture");

    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    const PictureWrite written = writePicture(surface.image(), path);
    QVERIFY(!written.ok);
    QCOMPARE(written.error,
             QStringLiteral("Could not save the drawing to \"%1\": the file there cannot be moved to the "
                            "trash, so it is left as it was: the trash \"%2/data/Trash\" cannot be "
                            "made: Not a directory.")
                 .arg(path, blocking));
    QCOMPARE(bytesOf(path), QByteArray("the old picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"a file", "drawing.bmp"}));
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
