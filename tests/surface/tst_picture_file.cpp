#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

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

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void savedBitmapReadsBackAs24Bit();
    void largerPictureIsCut();
    void bitmapsOfEveryLayoutRead_data();
    void bitmapsOfEveryLayoutRead();
    void bitmapOneByteShortIsRefused_data();
    void bitmapOneByteShortIsRefused();

private:
    QTemporaryDir m_dir;
};

void TestPictureFile::savedBitmapReadsBackAs24Bit()
{
    Surface surface;
    surface.Line(0, 0, 491, 370, kRed);
    surface.Circle(100, 100, 40, kCyan);
    const QString path = m_dir.filePath(QStringLiteral("drawing")); // no extension, used as given
    const BitmapWrite written = writeBitmap(surface.image(), path);
    QVERIFY2(written.ok, qPrintable(written.error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), 492);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), 371);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));

    const PictureRead read = readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.image.convertToFormat(QImage::Format_RGB32), surface.image());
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

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
