#include "surface/magnified.h"

#include <QTest>

using namespace velmora;

namespace {

int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A picture of many colours, each pixel its own.
QImage colourful(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y + 40) % 256));
    return picture;
}

} // namespace

class TestMagnified : public QObject
{
    Q_OBJECT

private slots:
    void squaresOfThePicture_data();
    void squaresOfThePicture();
    void crossAroundTheCentrePixel_data();
    void crossAroundTheCentrePixel();
    void sourceIsWhatShows_data();
    void sourceIsWhatShows();
};

void TestMagnified::squaresOfThePicture_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QSize>("out");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("8, grid, in the middle") << 8 << true << QSize(256, 256) << QPoint(20, 15);
    QTest::newRow("2, no grid") << 2 << false << QSize(256, 256) << QPoint(20, 15);
    QTest::newRow("16, grid, odd size") << 16 << true << QSize(201, 133) << QPoint(20, 15);
    QTest::newRow("32, grid (16 at ratio 2)") << 32 << true << QSize(512, 496) << QPoint(3, 3);
    QTest::newRow("3, grid (2 at ratio 1.5)") << 3 << true << QSize(100, 90) << QPoint(20, 15);
    QTest::newRow("24, grid (16 at ratio 1.5)") << 24 << true << QSize(384, 372) << QPoint(39, 29);
    QTest::newRow("1, the picture as it is") << 1 << true << QSize(64, 48) << QPoint(20, 15);
    QTest::newRow("top-left corner") << 8 << true << QSize(256, 256) << QPoint(0, 0);
    QTest::newRow("bottom-right corner") << 4 << true << QSize(256, 256) << QPoint(39, 29);
    QTest::newRow("wholly beyond the picture") << 8 << true << QSize(100, 100) << QPoint(-50, 200);
    QTest::newRow("smaller than a square") << 16 << true << QSize(10, 7) << QPoint(5, 5);
}

// Every pixel off the cross: the picture's pixel whose square it lies in, each square cell × cell
// with the centre's at ((width − cell) / 2, (height − cell) / 2); dark grey beyond the picture;
// with the grid, grey on each square's first column and row.
void TestMagnified::squaresOfThePicture()
{
    QFETCH(int, cell);
    QFETCH(bool, grid);
    QFETCH(QSize, out);
    QFETCH(QPoint, centre);
    const QImage picture = colourful({40, 30});
    const QImage image = magnified(picture, {centre, cell, grid}, out);
    QCOMPARE(image.size(), out);
    const int left = floorDiv(out.width() - cell, 2), top = floorDiv(out.height() - cell, 2);
    // The cross lies within two squares and three pixels of the centre's square.
    const QRect cross(left - cell - 3, top - cell - 3, 3 * cell + 6, 3 * cell + 6);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (cross.contains(x, y))
                continue;
            const int dx = x - left - floorDiv(x - left, cell) * cell, dy = y - top - floorDiv(y - top, cell) * cell;
            const QPoint pixel = centre + QPoint(floorDiv(x - left, cell), floorDiv(y - top, cell));
            const QRgb expected = grid && cell > 1 && (dx == 0 || dy == 0) ? kMagnifiedGrid
                                  : picture.rect().contains(pixel)         ? picture.pixel(pixel)
                                                                           : kMagnifiedOutside;
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, expected %4 (pixel %5, %6)")
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)
                                     .arg(pixel.x())
                                     .arg(pixel.y())));
        }
}

void TestMagnified::crossAroundTheCentrePixel_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("with the grid") << true;
    QTest::newRow("without") << false;
}

// At 8 in a 40 × 40 image, the centre's square is (16, 16) to (23, 23): a black frame one pixel
// around it, a white one around that, and arms from 3 pixels out, 8 long, through row and column
// 20, black with white on each side and at the end.
void TestMagnified::crossAroundTheCentrePixel()
{
    QFETCH(bool, grid);
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    picture.setPixel(2, 2, qRgb(30, 200, 30));
    const QImage image = magnified(picture, {{2, 2}, 8, grid}, {40, 40});
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(200, 30, 30), green = qRgb(30, 200, 30),
               line = grid ? kMagnifiedGrid : green;
    const struct {
        QPoint at;
        QRgb colour;
    } expected[] = {
        // The pixel, whole, with its grid lines.
        {{16, 16}, line},
        {{17, 17}, green},
        {{23, 23}, green},
        {{17, 16}, line},
        // The frames, on every side.
        {{15, 15}, black},
        {{24, 24}, black},
        {{15, 20}, black},
        {{24, 20}, black},
        {{20, 15}, black},
        {{20, 24}, black},
        {{14, 14}, white},
        {{25, 25}, white},
        {{14, 18}, white},
        {{18, 25}, white},
        // The arms: the left one from 13 to 6, edged in white, and the picture beyond.
        {{13, 20}, black},
        {{6, 20}, black},
        {{5, 20}, white},
        {{4, 20}, red},
        {{10, 19}, white},
        {{10, 21}, white},
        {{10, 22}, red},
        {{33, 20}, black},
        {{34, 20}, white},
        {{20, 6}, black},
        {{20, 33}, black},
        {{21, 33}, white},
        {{22, 33}, red},
        // Between the arms, the picture.
        {{12, 12}, red},
        {{27, 27}, red},
    };
    for (const auto &[at, colour] : expected)
        QVERIFY2(image.pixel(at) == colour, qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")
                                                           .arg(at.x())
                                                           .arg(at.y())
                                                           .arg(image.pixel(at), 8, 16)
                                                           .arg(colour, 8, 16)));
}

void TestMagnified::sourceIsWhatShows_data()
{
    QTest::addColumn<QSize>("out");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("source");
    // The centre's square at 124: 15.5 squares left of it, 16.4 right.
    QTest::newRow("256 at 8") << QSize(256, 256) << 8 << QPoint(100, 100) << QRect(QPoint(84, 84), QPoint(116, 116));
    QTest::newRow("256 at 16, at the corner")
        << QSize(256, 256) << 16 << QPoint(0, 0) << QRect(QPoint(-8, -8), QPoint(8, 8));
    QTest::newRow("odd size at 2") << QSize(11, 6) << 2 << QPoint(5, 5) << QRect(QPoint(3, 4), QPoint(8, 6));
}

void TestMagnified::sourceIsWhatShows()
{
    QFETCH(QSize, out);
    QFETCH(int, cell);
    QFETCH(QPoint, centre);
    QFETCH(QRect, source);
    QCOMPARE(magnifiedSource(out, {centre, cell, true}), source);
}

QTEST_MAIN(TestMagnified)
#include "tst_magnified.moc"
