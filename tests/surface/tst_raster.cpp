/*
 * Checks the drawing operations of Surface by drawing lines and circles and reading back the
 * pixels and the touched area. Expected results come either from fixed numbers or from simple
 * models in the tests: a circle plotted in full for any size of image, and a wide line built by
 * stamping a brush over a thin one. Each test draws on fresh surfaces, so no test depends on what
 * another drew. The table-driven tests take their rows from the function with the same name plus
 * _data, which runs before them.
 */
#include "surface/palette.h"
#include "surface/raster.h"
#include "surface/surface.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlackRgb = qRgb(0, 0, 0);

// Both bounds are inclusive, because QRect's bottom() and right() name the last row and column
// inside it. The area has to lie within the image, since pixel() has no valid answer outside it.
// Each comparison adds 0 or 1 to the count.
int countNonWhite(const QImage &image, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) != kWhite;
    return n;
}

int countNonWhite(const QImage &image)
{
    return countNonWhite(image, image.rect());
}

// The textbook midpoint circle, walked octant by octant around the whole circle with the dash
// pattern counted along it, plotted onto an image of any size: what the rasteriser must match
// however much of the circle it skips as invisible.
QImage referenceCircle(QSize size, int x0, int y0, int r, int style)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    QList<QPoint> octant;
    // Collects one octant, from (0, r) until a passes b. The sign of d decides whether b stays or
    // drops by one. For r = 3, d starts at -2 and the points are (0,3), (1,3) and (2,2).
    for (int a = 0, b = r, d = 1 - r; a <= b;) {
        octant.append(QPoint(a, b));
        ++a;
        if (d < 0) {
            d += 2 * a + 1;
        } else {
            --b;
            d += 2 * (a - b) + 1;
        }
    }
    // Each row holds the factors of a and b for x, then those for y. Row 0 gives x = b, y = -a,
    // which starts at the rightmost point and climbs the screen. The rows that follow carry on
    // anticlockwise as seen on screen until the walk is back at the start, so their order matters
    // to the dashes.
    const int t[8][4] = {{0, 1, -1, 0}, {1, 0, 0, -1}, {-1, 0, 0, -1}, {0, -1, -1, 0},
                         {0, -1, 1, 0}, {-1, 0, 0, 1}, {1, 0, 0, 1},   {0, 1, 1, 0}};
    PenState pen;
    pen.DrawStyle = style;
    // The dash pattern comes from the rasteriser's own class, so this model tests where along the
    // circle each dash falls. The run lengths themselves are pinned by dashes().
    const raster::DashPattern dashes(pen);
    const int m = int(octant.size());
    for (int o = 0; o < 8; ++o) {
        for (int j = 0; j < m; ++j) {
            // Odd octants are read backwards so that the path stays continuous: octant 0 ends at
            // the diagonal, and octant 1 must start there and run to the top.
            const QPoint p = octant[(o % 2) ? m - 1 - j : j];
            const QPoint at(x0 + t[o][0] * p.x() + t[o][1] * p.y(), y0 + t[o][2] * p.x() + t[o][3] * p.y());
            // The position counts every octant point, including those off the image, so clipping
            // never shifts the pattern. A point where two octants meet has two positions: with r =
            // 3 (m = 3) the top pixel is both 5 and 6, and it is black if either of them is on.
            if (dashes.on(o * m + j) && image.rect().contains(at))
                image.setPixel(at, kBlackRgb);
        }
    }
    return image;
}

} // namespace

class TestRaster : public QObject
{
    Q_OBJECT

private slots:
    void startsWhite();
    void palette_data();
    void palette();
    void rounding_data();
    void rounding();
    void lineIncludesBothEnds();
    void dashes_data();
    void dashes();
    void wideLineIsTheBrushAlongThePath_data();
    void wideLineIsTheBrushAlongThePath();
    void circleRadius();
    void circleEdgeRadii_data();
    void circleEdgeRadii();
    void dashedCircleHasGaps();
    void circleMatchesMidpoint_data();
    void circleMatchesMidpoint();
    void unusableCoordinatesDrawNothing_data();
    void unusableCoordinatesDrawNothing();
    void changedRectangle();
};

void TestRaster::startsWhite()
{
    Surface surface;
    QCOMPARE(surface.image().size(), QSize(492, 371));
    QCOMPARE(countNonWhite(surface.image()), 0);
    QCOMPARE(surface.pen().DrawWidth, 1);
    QCOMPARE(surface.pen().DrawStyle, 0);
    QCOMPARE(surface.pen().DrawMode, 13);
}

void TestRaster::palette_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QRgb>("rgb");
    QTest::newRow("0 black") << 0 << qRgb(0, 0, 0);
    QTest::newRow("1 blue") << 1 << qRgb(0, 0, 128);
    QTest::newRow("2 green") << 2 << qRgb(0, 128, 0);
    QTest::newRow("3 cyan") << 3 << qRgb(0, 128, 128);
    QTest::newRow("4 red") << 4 << qRgb(128, 0, 0);
    QTest::newRow("7 light grey") << 7 << qRgb(192, 192, 192);
    QTest::newRow("12 bright red") << 12 << qRgb(255, 0, 0);
    QTest::newRow("15 bright white") << 15 << qRgb(255, 255, 255);
}

void TestRaster::palette()
{
    QFETCH(int, number);
    QFETCH(QRgb, rgb);
    QCOMPARE(paletteColour(number), rgb);
    // The drawn pixel is exactly the palette colour: drawing is aliased.
    Surface surface;
    surface.Line(10, 10, 20, 10, number);
    QCOMPARE(surface.image().pixel(15, 10), rgb);
}

// Halves round towards larger values: 100.5 goes to row 101 and -0.5 to row 0. Rounding halves
// away from zero would send -0.5 to row -1, off the surface, and rounding them to even would send
// 100.5 to row 100.
void TestRaster::rounding_data()
{
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("row");
    QTest::newRow("whole") << 100.0f << 100;
    QTest::newRow("0.4 down") << 100.4f << 100;
    QTest::newRow("0.5 up") << 100.5f << 101;
    QTest::newRow("0.6 up") << 100.6f << 101;
    QTest::newRow("-0.4 down to the edge") << 99.6f << 100;
    QTest::newRow("top edge half") << -0.5f << 0;
}

void TestRaster::rounding()
{
    QFETCH(float, y);
    QFETCH(int, row);
    Surface surface;
    surface.Line(50.0f, y, 60.0f, y, kBlack);
    // The two counts work together: 11 pixels in all and 11 in the expected row mean that no other
    // row was marked. Columns 50 to 60 inclusive make 11.
    QCOMPARE(countNonWhite(surface.image()), 11);
    QCOMPARE(countNonWhite(surface.image(), QRect(50, row, 11, 1)), 11);
}

void TestRaster::lineIncludesBothEnds()
{
    Surface surface;
    surface.Line(10, 20, 30, 25, kBlack);
    QCOMPARE(surface.image().pixel(10, 20), kBlackRgb);
    QCOMPARE(surface.image().pixel(30, 25), kBlackRgb);
    QCOMPARE(countNonWhite(surface.image()), 21); // one pixel a column
    Surface dot;
    dot.Line(7, 8, 7, 8, kBlack);
    QCOMPARE(countNonWhite(dot.image()), 1);
    QCOMPARE(dot.image().pixel(7, 8), kBlackRgb);
}

void TestRaster::dashes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstRun"); // length of the first drawn run from the start
    QTest::addColumn<bool>("gaps");
    QTest::newRow("solid") << 0 << 1 << 301 << false;
    QTest::newRow("dash") << 1 << 1 << 18 << true;
    QTest::newRow("dot") << 2 << 1 << 3 << true;
    QTest::newRow("dash-dot") << 3 << 1 << 9 << true;
    QTest::newRow("dash-dot-dot") << 4 << 1 << 9 << true;
    QTest::newRow("dash at width 6 is solid") << 1 << 6 << 301 << false;
    QTest::newRow("dash-dot-dot at width 6 is solid") << 4 << 6 << 301 << false;
}

void TestRaster::dashes()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(int, firstRun);
    QFETCH(bool, gaps);
    Surface surface;
    surface.pen().DrawStyle = style;
    surface.pen().DrawWidth = width;
    surface.Line(100, 100, 400, 100, kBlack);
    int run = 0;
    // The bound ends the scan at column 400, the last of the line, so a solid line gives a run of
    // 301.
    while (run <= 300 && surface.image().pixel(100 + run, 100) == kBlackRgb)
        ++run;
    QCOMPARE(run, firstRun);
    QCOMPARE(countNonWhite(surface.image(), QRect(100, 100, 301, 1)) < 301, gaps);
    // Searching 20 rows in one column shows the whole thickness. With a count of 6, black at rows
    // 97 and 102 fixes the brush to exactly 97 to 102 around the path at row 100.
    if (width == 6) {
        // A wide pen is a square brush: six rows, three above the path and two below.
        QCOMPARE(countNonWhite(surface.image(), QRect(250, 90, 1, 20)), 6);
        QCOMPARE(surface.image().pixel(250, 97), kBlackRgb);
        QCOMPARE(surface.image().pixel(250, 102), kBlackRgb);
    }
}

void TestRaster::wideLineIsTheBrushAlongThePath_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QLine>("line");
    QTest::newRow("6, level") << 6 << QLine(170, 55, 235, 55);
    QTest::newRow("6, steep, upward") << 6 << QLine(100, 300, 130, 20);
    QTest::newRow("6, shallow, leftward") << 6 << QLine(400, 100, 20, 160);
    QTest::newRow("3, diagonal") << 3 << QLine(10, 10, 60, 60);
    QTest::newRow("6, a dot") << 6 << QLine(200, 200, 200, 200);
}

void TestRaster::wideLineIsTheBrushAlongThePath()
{
    QFETCH(int, width);
    QFETCH(QLine, line);
    Surface surface;
    surface.pen().DrawWidth = width;
    surface.pen().DrawStyle = kDash; // wide is solid whatever the style
    surface.Line(line.x1(), line.y1(), line.x2(), line.y2(), kBlack);
    // The square brush stamped on each pixel of the one-pixel line.
    Surface thin;
    thin.Line(line.x1(), line.y1(), line.x2(), line.y2(), kBlack);
    QImage expected(thin.image().size(), QImage::Format_RGB32);
    expected.fill(kWhite);
    // Works backwards from each target pixel to the path pixels whose brush would cover it, so the
    // offsets are mirrored. At width 6 row y looks at rows y - 2 to y + 3, so a path pixel on row
    // 100 blackens rows 97 to 102. At width 3 the range is y - 1 to y + 1. The model knows only
    // path pixels that lie on the thin image, so the lines in the table stay inside the surface.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            for (int by = y - width + 1 + width / 2; by <= y + width / 2; ++by)
                for (int bx = x - width + 1 + width / 2; bx <= x + width / 2; ++bx)
                    if (thin.image().rect().contains(bx, by) && thin.image().pixel(bx, by) == kBlackRgb)
                        expected.setPixel(x, y, kBlackRgb);
    QCOMPARE(surface.image(), expected);
}

void TestRaster::circleRadius()
{
    Surface surface;
    surface.Circle(200.0f, 200.0f, 50.0f, kBlack);
    const QImage &image = surface.image();
    for (const QPoint p : {QPoint(250, 200), QPoint(150, 200), QPoint(200, 150), QPoint(200, 250)})
        QCOMPARE(image.pixel(p), kBlackRgb);
    QCOMPARE(image.pixel(200, 200), kWhite);
    // Every drawn pixel lies within half a pixel of the circle, and the outline is closed: each
    // drawn pixel has at least two drawn 8-neighbours.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kWhite)
                continue;
            ++drawn;
            const double distance = std::hypot(x - 200.0, y - 200.0);
            // This check has to come before the neighbour count: it ends the test for a stray
            // pixel, so the neighbour reads below stay within about 51 pixels of the centre and on
            // the image.
            QVERIFY2(std::fabs(distance - 50.0) <= 0.5, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            int neighbours = 0;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    neighbours += (nx || ny) && image.pixel(x + nx, y + ny) != kWhite;
            QVERIFY(neighbours >= 2);
        }
    }
    QVERIFY(drawn > 270 && drawn < 300); // eight octants of about 50/√2 pixels each
}

// The radius is rounded before its sign matters: -0.4 becomes 0 and still marks the centre, while
// -1 draws nothing. Rejecting negative values before rounding would break the last row.
void TestRaster::circleEdgeRadii_data()
{
    QTest::addColumn<float>("radius");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero is the centre pixel") << 0.0f << 1;
    QTest::newRow("0.4 rounds to zero") << 0.4f << 1;
    QTest::newRow("negative draws nothing") << -1.0f << 0;
    QTest::newRow("-0.4 rounds to zero") << -0.4f << 1;
}

void TestRaster::circleEdgeRadii()
{
    QFETCH(float, radius);
    QFETCH(int, pixels);
    Surface surface;
    surface.Circle(100, 100, radius, kBlack);
    QCOMPARE(countNonWhite(surface.image()), pixels);
}

void TestRaster::dashedCircleHasGaps()
{
    Surface solid, dashed;
    dashed.pen().DrawStyle = kDash;
    solid.Circle(200, 200, 100, kBlack);
    dashed.Circle(200, 200, 100, kBlack);
    const int all = countNonWhite(solid.image());
    const int some = countNonWhite(dashed.image());
    // 18 on, 6 off: about three quarters of the outline.
    QVERIFY2(some > all * 0.65 && some < all * 0.85, qPrintable(QStringLiteral("%1 of %2").arg(some).arg(all)));
}

// The first huge circle has its top at 32852 - 32767 = row 85 and crosses the drawing almost flat;
// the second passes far outside, so the expected image is blank. About the centre outside, the
// nearest image corner is some 251 pixels away, so radii 240 and 247 leave the surface white and
// 254 is the first to show.
void TestRaster::circleMatchesMidpoint_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("firstRadius");
    QTest::addColumn<int>("lastRadius");
    QTest::newRow("small, whole, solid") << 0 << QPoint(246, 185) << 1 << 184;
    QTest::newRow("small, whole, dashed") << int(kDashDot) << QPoint(246, 185) << 1 << 184;
    QTest::newRow("cut by the edges, solid") << 0 << QPoint(20, 350) << 150 << 420;
    QTest::newRow("cut by the edges, dotted") << int(kDot) << QPoint(480, 10) << 300 << 520;
    QTest::newRow("about a centre outside") << int(kDash) << QPoint(-100, 600) << 240 << 700;
    QTest::newRow("huge, an arc through the drawing") << int(kDashDotDot) << QPoint(246, 32852) << 32767 << 32767;
    QTest::newRow("huge, about the centre") << 0 << QPoint(246, 185) << 32767 << 32767;
}

void TestRaster::circleMatchesMidpoint()
{
    QFETCH(int, style);
    QFETCH(QPoint, centre);
    QFETCH(int, firstRadius);
    QFETCH(int, lastRadius);
    // The step of 7 samples the range; the first two rows test radii 1, 8, 15 and so on up to 183.
    for (int r = firstRadius; r <= lastRadius; r += 7) {
        Surface surface;
        surface.pen().DrawStyle = style;
        surface.Circle(centre.x(), centre.y(), r, kBlack);
        // QImage equality also compares size and format, so the surface's image has to be
        // Format_RGB32 like the reference.
        QVERIFY2(surface.image() == referenceCircle(surface.image().size(), centre.x(), centre.y(), r, style),
                 qPrintable(QStringLiteral("radius %1").arg(r)));
    }
}

void TestRaster::unusableCoordinatesDrawNothing_data()
{
    QTest::addColumn<float>("value");
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
    QTest::newRow("far beyond any drawing") << 1e30f;
}

// The bad value is tried as a start x, an end y, a centre and a radius. Converting a float that
// does not fit an int is undefined in C++, so such values have to be turned away before any
// conversion. The touched rows must stay empty too, not just the pixels.
void TestRaster::unusableCoordinatesDrawNothing()
{
    QFETCH(float, value);
    Surface surface;
    surface.Line(value, 10, 20, 20, kBlack);
    surface.Line(10, 10, 20, value, kBlack);
    surface.Circle(value, 100, 10, kBlack);
    surface.Circle(100, 100, value, kBlack);
    QCOMPARE(countNonWhite(surface.image()), 0);
    QVERIFY(surface.touchedRows().isEmpty());
}

void TestRaster::changedRectangle()
{
    Surface surface;
    // What each operation touched, taken after it.
    const auto touched = [&surface] {
        const QRect rect = surface.touchedRows().bounds();
        surface.takeDifference();
        return rect;
    };
    surface.Line(10, 20, 30, 25, kBlack);
    QCOMPARE(touched(), QRect(QPoint(10, 20), QPoint(30, 25)));
    // Partly outside: only the part inside is touched.
    surface.Line(-50, 5, 600, 5, kBlack);
    QCOMPARE(touched(), QRect(0, 5, 492, 1));
    surface.Circle(0, 0, 10, kBlack);
    // Only the quarter circle right of and below the corner is visible, columns and rows 0 to 10,
    // hence 11 by 11.
    QCOMPARE(touched(), QRect(0, 0, 11, 11));
    // Wholly outside: nothing drawn, nothing touched.
    surface.Line(-50, -5, -10, -5, kBlack);
    surface.Circle(1000, 1000, 10, kBlack);
    QCOMPARE(touched(), QRect());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestRaster)
#include "tst_raster.moc"
