/*
 * Checks how blocks of pixels are copied: between plain QImages with blockTransfer, and out of a
 * Surface with captureBlock. A slot ending in _data fills a table, and Qt Test then runs the slot
 * it is named after once for each row. The AND tests compare the returned rectangle as well as the
 * pixels, so a right answer about the changed area cannot hide a wrong copy. The tests share no
 * state, since each builds its own images or Surface.
 */
#include "image_difference.h"
#include "surface/block_transfer.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

#include <limits>

using namespace velmora;

namespace {

// A new QImage holds uninitialised pixels until fill. RGB32 reads back with alpha 0xff, as qRgb
// gives, so pixel() compares directly with a palette colour.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestBlockTransfer : public QObject
{
    Q_OBJECT

private slots:
    void andMerge_data();
    void andMerge();
    void copyReplaces();
    void clipping_data();
    void clipping();
    void surfaceCaptureKeepsThePartInside_data();
    void surfaceCaptureKeepsThePartInside();
};

void TestBlockTransfer::andMerge_data()
{
    QTest::addColumn<QRgb>("destination");
    QTest::addColumn<QRgb>("source");
    QTest::addColumn<QRgb>("result");
    const QRgb white = paletteColour(kBrightWhite), black = paletteColour(kBlack);
    QTest::newRow("white keeps red") << paletteColour(kRed) << white << paletteColour(kRed);
    QTest::newRow("white keeps white") << white << white << white;
    QTest::newRow("black makes black") << paletteColour(kCyan) << black << black;
    QTest::newRow("cyan and blue is blue") << paletteColour(kCyan) << paletteColour(kBlue) << paletteColour(kBlue);
    QTest::newRow("red and green is black") << paletteColour(kRed) << paletteColour(kGreen) << black;
    // Each channel is merged by itself: 0xF0 & 0x3F = 0x30, 0x3C & 0xF0 = 0x30, 0xAA & 0x55 =
    // 0x00.
    QTest::newRow("bit by bit") << qRgb(0xF0, 0x3C, 0xAA) << qRgb(0x3F, 0xF0, 0x55) << qRgb(0x30, 0x30, 0x00);
}

void TestBlockTransfer::andMerge()
{
    QFETCH(QRgb, destination);
    QFETCH(QRgb, source);
    QFETCH(QRgb, result);
    // The drawing's own format takes a path of its own; any other goes through QPainter. Both merge alike.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        // The colours are opaque, so premultiplying leaves them unchanged and one expected result
        // serves both formats.
        QImage dst = filled(8, 8, destination).convertToFormat(format);
        const QImage src = filled(4, 4, source).convertToFormat(format);
        QCOMPARE(blockTransfer(dst, 2, 2, 4, 4, src, 0, 0, RasterOp::SrcAnd), QRect(2, 2, 4, 4));
        QCOMPARE(dst.pixel(3, 3), result);
        // The block covers 2 to 5 on both axes, so (1, 1) and (6, 6) are its nearest diagonal
        // neighbours outside.
        QCOMPARE(dst.pixel(1, 1), destination);
        QCOMPARE(dst.pixel(6, 6), destination);
    }
}

void TestBlockTransfer::copyReplaces()
{
    QImage dst = filled(8, 8, paletteColour(kRed));
    QImage src = filled(4, 4, paletteColour(kBrightWhite));
    // One odd pixel away from the source's origin shows whether srcX and srcY are applied; a plain
    // white source would look the same from wherever it was read.
    src.setPixel(1, 2, paletteColour(kBlue));
    blockTransfer(dst, 3, 1, 3, 3, src, 0, 1, RasterOp::SrcCopy);
    QCOMPARE(dst.pixel(4, 2), paletteColour(kBlue));        // src (1, 2) lands at (3 + 1, 1 + 1)
    QCOMPARE(dst.pixel(3, 1), paletteColour(kBrightWhite)); // white replaces red
    QCOMPARE(dst.pixel(6, 1), paletteColour(kRed));         // right of the 3-wide block
    QCOMPARE(dst.pixel(3, 4), paletteColour(kRed));         // below the 3-high block
}

void TestBlockTransfer::clipping_data()
{
    QTest::addColumn<int>("dstX");
    QTest::addColumn<int>("dstY");
    QTest::addColumn<int>("srcX");
    QTest::addColumn<int>("srcY");
    QTest::addColumn<QRect>("changed");
    // At these extremes a sum such as dstX + 4 does not fit in an int, and signed overflow is
    // undefined in C++.
    const int kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    QTest::newRow("inside") << 2 << 3 << 0 << 0 << QRect(2, 3, 4, 4);
    // Columns -2 to 1 and rows -3 to 0 are asked for; columns 0 and 1 and row 0 remain, hence 2 ×
    // 1.
    QTest::newRow("past the top-left") << -2 << -3 << 0 << 0 << QRect(0, 0, 2, 1);
    QTest::newRow("past the bottom-right") << 8 << 7 << 0 << 0 << QRect(8, 7, 2, 3);
    QTest::newRow("wholly outside") << 10 << 0 << 0 << 0 << QRect();
    QTest::newRow("source partly outside") << 0 << 0 << 2 << 2 << QRect(0, 0, 2, 2);
    QTest::newRow("source wholly outside") << 0 << 0 << 4 << 0 << QRect();
    QTest::newRow("largest destination") << kMax << kMax << 0 << 0 << QRect();
    QTest::newRow("smallest destination") << kMin << kMin << 0 << 0 << QRect();
    QTest::newRow("smallest source") << 0 << 0 << kMin << kMin << QRect();
}

void TestBlockTransfer::clipping()
{
    QFETCH(int, dstX);
    QFETCH(int, dstY);
    QFETCH(int, srcX);
    QFETCH(int, srcY);
    QFETCH(QRect, changed);
    QImage dst = filled(10, 10, paletteColour(kBrightWhite));
    const QImage src = filled(4, 4, paletteColour(kBlack));
    QCOMPARE(blockTransfer(dst, dstX, dstY, 4, 4, src, srcX, srcY, RasterOp::SrcAnd), changed);
    // Black ANDed onto white gives black, so black marks exactly the pixels written. An empty
    // rectangle contains no point, so those rows demand an untouched image.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(dst.pixel(x, y) == paletteColour(kBlack), changed.contains(x, y));
}

void TestBlockTransfer::surfaceCaptureKeepsThePartInside_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("part"); // the drawing's pixels the captured part holds
    // Where the part begins within the block asked for: one at (-5, -3) loses 5 columns and 3
    // rows, so its pixels start at (5, 3).
    QTest::addColumn<QPoint>("offset");

    QTest::newRow("inside") << QPoint(10, 20) << QSize(30, 5) << QRect(10, 20, 30, 5) << QPoint(0, 0);
    // The expected parts rest on a drawing of 492 × 371 pixels: 492 - 480 = 12 columns and 371 -
    // 369 = 2 rows remain.
    QTest::newRow("over the bottom-right corner")
        << QPoint(480, 369) << QSize(20, 5) << QRect(480, 369, 12, 2) << QPoint(0, 0);
    QTest::newRow("from above and left") << QPoint(-5, -3) << QSize(10, 10) << QRect(0, 0, 5, 7) << QPoint(5, 3);
    // A drag to the corner of a large screen: only the drawing's part is held, not 2 GiB.
    QTest::newRow("reaching far past") << QPoint(100, 200) << QSize(2147483647, 2147483647) << QRect(100, 200, 392, 171)
                                       << QPoint(0, 0);
    QTest::newRow("wholly outside") << QPoint(492, 0) << QSize(5, 5) << QRect() << QPoint(0, 0);
    QTest::newRow("no width") << QPoint(10, 10) << QSize(0, 5) << QRect() << QPoint(0, 0);
    QTest::newRow("negative height") << QPoint(10, 10) << QSize(5, -1) << QRect() << QPoint(0, 0);
}

void TestBlockTransfer::surfaceCaptureKeepsThePartInside()
{
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QRect, part);
    QFETCH(QPoint, offset);

    Surface surface;
    // Every pixel different, so that a shifted or uninitialised part shows.
    QImage pattern(surface.image().size(), QImage::Format_RGB32);
    // Blue carries the high bits that red and green drop: x = 300 gives red 44 and blue 16, while
    // x = 44 gives red 44 and blue 0.
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8)));
    surface.transferBlock(pattern, 0, 0, RasterOp::SrcCopy);

    // Positions are narrowed to 16 bits, so a new row's must lie within -32768 to 32767; sizes
    // pass as full ints.
    const Surface::BlockPart captured =
        surface.captureBlock(int16_t(at.x()), int16_t(at.y()), size.width(), size.height());
    if (part.isEmpty()) {
        QVERIFY(captured.pixels.isNull());
        return;
    }
    QCOMPARE(captured.offset, offset);
    // Comparing the text with an empty one makes a failure name the first wrong pixel or the
    // differing sizes.
    QCOMPARE(firstDifference(captured.pixels, pattern.copy(part)), QString());
}

QTEST_GUILESS_MAIN(TestBlockTransfer)
#include "tst_block_transfer.moc"
