#include "surface/screen_picture.h"
#include "surface/surface.h"

#include <QTest>

using namespace velmora;

class TestScreenPicture : public QObject
{
    Q_OBJECT

private slots:
    void copyIntoShowsEachPixelAsASquare_data();
    void copyIntoShowsEachPixelAsASquare();
};

void TestScreenPicture::copyIntoShowsEachPixelAsASquare_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("copies");
    QTest::newRow("ratio 1") << 1 << QImage::Format_RGB32 << true;
    QTest::newRow("ratio 2") << 2 << QImage::Format_RGB32 << true;
    QTest::newRow("ratio 3, premultiplied") << 3 << QImage::Format_ARGB32_Premultiplied << true;
    QTest::newRow("16 bits a pixel") << 1 << QImage::Format_RGB16 << false;
}

// A copy of a rectangle with the grid and a stroke in it, as a view paints it: every pixel of the
// rectangle as a square of its colour, and nothing around it written.
void TestScreenPicture::copyIntoShowsEachPixelAsASquare()
{
    QFETCH(int, scale);
    QFETCH(QImage::Format, format);
    QFETCH(bool, copies);
    Surface surface;
    surface.Line(3, 5, 40, 30, 0);
    ScreenPicture screen(surface);
    screen.setGridShown(true);
    const QRect rect(7, 9, 31, 17);
    const QPoint at(5, 3);
    QImage target(rect.size() * scale + QSize(10, 8), format);
    const QRgb around = qRgb(255, 0, 0); // red, which every format holds exactly
    target.fill(QColor(around));
    QCOMPARE(screen.copyInto(target, rect, at, scale), copies);
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QPoint pixel = QPoint(x, y) - at;
            const bool inside = copies && pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < rect.width() * scale &&
                                pixel.y() < rect.height() * scale;
            const QRgb expected =
                inside ? screen.image().pixel(rect.topLeft() + QPoint(pixel.x() / scale, pixel.y() / scale)) : around;
            wrong += target.pixel(x, y) != expected;
        }
    QCOMPARE(wrong, 0);
}

QTEST_MAIN(TestScreenPicture)
#include "tst_screen_picture.moc"
