#include "surface/block_transfer.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

#include <limits>

using namespace velmora;

namespace {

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
    void surfaceCaptureOutsideIsWhite();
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
    QTest::newRow("bit by bit") << qRgb(0xF0, 0x3C, 0xAA) << qRgb(0x3F, 0xF0, 0x55) << qRgb(0x30, 0x30, 0x00);
}

void TestBlockTransfer::andMerge()
{
    QFETCH(QRgb, destination);
    QFETCH(QRgb, source);
    QFETCH(QRgb, result);
    // The drawing's own format takes a path of its own; any other goes through QPainter. Both merge alike.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage dst = filled(8, 8, destination).convertToFormat(format);
        const QImage src = filled(4, 4, source).convertToFormat(format);
        QCOMPARE(blockTransfer(dst, 2, 2, 4, 4, src, 0, 0, RasterOp::SrcAnd), QRect(2, 2, 4, 4));
        QCOMPARE(dst.pixel(3, 3), result);
        QCOMPARE(dst.pixel(1, 1), destination);
        QCOMPARE(dst.pixel(6, 6), destination);
    }
}

void TestBlockTransfer::copyReplaces()
{
    QImage dst = filled(8, 8, paletteColour(kRed));
    QImage src = filled(4, 4, paletteColour(kBrightWhite));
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
    const int kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    QTest::newRow("inside") << 2 << 3 << 0 << 0 << QRect(2, 3, 4, 4);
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
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(dst.pixel(x, y) == paletteColour(kBlack), changed.contains(x, y));
}

void TestBlockTransfer::surfaceCaptureOutsideIsWhite()
{
    Surface surface;
    surface.Line(0, 370, 491, 370, kRed); // the bottom row
    const QImage block = surface.captureBlock(480, 369, 20, 5);
    QCOMPARE(block.size(), QSize(20, 5));
    QCOMPARE(block.pixel(0, 1), paletteColour(kRed));
    QCOMPARE(block.pixel(11, 1), paletteColour(kRed));         // x 491, the last column
    QCOMPARE(block.pixel(12, 1), paletteColour(kBrightWhite)); // beyond the drawing
    QCOMPARE(block.pixel(0, 2), paletteColour(kBrightWhite));  // below it
}

QTEST_GUILESS_MAIN(TestBlockTransfer)
#include "tst_block_transfer.moc"
