/*
 * Checks how thick lines, axis-aligned lines and rings are built from many thin ones. Each pass
 * draws a pair, one on either side of the centre, and pass i is offset by 0.1·(i − 1) pixels, so
 * the first pass draws the centre twice. A RecordingCanvas gives the coordinates in drawing order,
 * with pass i at calls 2i − 2 and 2i − 1, and the tests index into that list. A Surface shows the
 * same strokes as pixels, where the offsets add up to a visible thickness.
 */
#include "recording_canvas.h"

#include "core/strokes.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QLineF>
#include <QTest>

#include <cmath>

using namespace velmora;
using Call = RecordingCanvas::Call;

namespace {

// The offsets 0.1·(i − 1) of passes 1 to 21 as the float literals they must come out as.
const float kTenths[21] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                           1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};

// The count is set after ResetPen, so it is the row's value that stands.
DrawSettings pen(int strokes)
{
    DrawSettings settings;
    ResetPen(settings);
    settings.PenStrokes = int16_t(strokes);
    return settings;
}

// Meaningful for Line calls only: their four numbers are the two end points, while a Circle call
// holds its centre and radius in the first three.
QLineF lineOf(const Call &call)
{
    return QLineF(call.a, call.b, call.c, call.d);
}

// The line moved by (dx, dy), worked in float as the stroke's own coordinates are.
QLineF shifted(const QLineF &line, float dx, float dy)
{
    return QLineF(float(line.x1()) + dx, float(line.y1()) + dy, float(line.x2()) + dx, float(line.y2()) + dy);
}

// Counts the pixels in column x that are not white, which relies on an untouched surface being
// white.
int rowsDrawnAt(const QImage &image, int x)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += image.pixel(x, y) != qRgb(255, 255, 255);
    return rows;
}

} // namespace

class TestStrokes : public QObject
{
    Q_OBJECT

private slots:
    void thickStrokeAlongAnAxis_data();
    void thickStrokeAlongAnAxis();
    void thickStrokeDiagonal();
    void zeroLengthStrokeIsADot_data();
    void zeroLengthStrokeIsADot();
    void axisStrokeDirection_data();
    void axisStrokeDirection();
    void axisStrokeOffsetsWorkedInDouble();
    void rings_data();
    void rings();
    void thicknessInPixels_data();
    void thicknessInPixels();
};

void TestStrokes::thickStrokeAlongAnAxis_data()
{
    QTest::addColumn<QLineF>("stroke");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<QPointF>("firstSide"); // which way the first line of each pair lies
    // With y growing downward, the first line of a pair lies to the left of the direction of
    // travel: above a rightward stroke, below a leftward one, to the right of a downward one.
    // Reversing a stroke therefore swaps the order within each pair.
    QTest::newRow("1 stroke, rightward") << QLineF(10, 10, 400, 10) << 1 << QPointF(0, -1);
    QTest::newRow("6 strokes, rightward") << QLineF(10, 10, 400, 10) << 6 << QPointF(0, -1);
    QTest::newRow("21 strokes, rightward") << QLineF(10, 10, 400, 10) << 21 << QPointF(0, -1);
    QTest::newRow("21 strokes, leftward") << QLineF(400, 10, 10, 10) << 21 << QPointF(0, 1);
    QTest::newRow("6 strokes, downward") << QLineF(50, 10, 50, 300) << 6 << QPointF(1, 0);
    QTest::newRow("11 strokes, upward") << QLineF(50, 300, 50, 10) << 11 << QPointF(-1, 0);
}

void TestStrokes::thickStrokeAlongAnAxis()
{
    QFETCH(QLineF, stroke);
    QFETCH(int, strokes);
    QFETCH(QPointF, firstSide);
    RecordingCanvas canvas;
    ThickStroke(canvas, pen(strokes), stroke.x1(), stroke.y1(), stroke.x2(), stroke.y2(), kBlue);
    // The first pass has offset 0 but still draws two lines, so the count is twice the strokes
    // even for one.
    QCOMPARE(canvas.calls.size(), 2 * strokes);
    for (int i = 0; i < strokes; ++i) {
        // The index counts from 0, so i = 5 is pass 6 with offset 0.5: a rightward stroke at y =
        // 10 then has its lines at 9.5 and 10.5.
        const float t = kTenths[i];
        const float across = float(firstSide.x()) * t, down = float(firstSide.y()) * t;
        QCOMPARE(lineOf(canvas.calls[2 * i]), shifted(stroke, across, down));
        QCOMPARE(lineOf(canvas.calls[2 * i + 1]), shifted(stroke, -across, -down));
        QCOMPARE(canvas.calls[2 * i].colour, int(kBlue));
    }
    if (strokes == 21) { // the outermost pair lies exactly 2.0 pixels either side
        // Calls 40 and 41 are the pair of pass 21. Only the axis across the stroke moves: a
        // horizontal one differs by 2.0 in y and by 0.0 in x.
        QCOMPARE(std::fabs(lineOf(canvas.calls[40]).y1() - stroke.y1()), firstSide.y() ? 2.0 : 0.0);
        QCOMPARE(std::fabs(lineOf(canvas.calls[41]).x1() - stroke.x1()), firstSide.x() ? 2.0 : 0.0);
    }
}

void TestStrokes::thickStrokeDiagonal()
{
    RecordingCanvas canvas;
    ThickStroke(canvas, pen(21), 100, 100, 200, 150, kBlack);
    QCOMPARE(canvas.calls.size(), 42);
    const QLineF centre(100, 100, 200, 150);
    // The stroke runs along (100, 50), and (-50, 100) is at right angles to it, since -5000 + 5000
    // = 0. Dividing by the length makes it a unit vector, so the products below are distances in
    // pixels.
    const QPointF normal = QPointF(-50, 100) / std::hypot(50.0, 100.0);
    for (int i = 0; i < 21; ++i) {
        for (int side = 0; side < 2; ++side) {
            const QLineF line = lineOf(canvas.calls[2 * i + side]);
            const QPointF direction = line.p2() - line.p1(); // parallel to the centre line, as long
            // Floats between 128 and 256 are about 1.5e-5 apart, so the end points cannot match
            // the exact direction more closely than that; 1e-4 leaves room for it.
            QVERIFY(std::fabs(direction.x() - 100) < 1e-4 && std::fabs(direction.y() - 50) < 1e-4);
            const QPointF shift = line.p1() - centre.p1();
            const double across = shift.x() * normal.x() + shift.y() * normal.y();
            // The distance is signed and the pair lies on opposite sides, so its size alone is
            // compared with the pass's offset.
            QVERIFY(std::fabs(std::fabs(across) - kTenths[i]) < 1e-5);
            QVERIFY(std::fabs(shift.x() * -normal.y() + shift.y() * normal.x()) < 1e-5); // no shift along
        }
    }
}

void TestStrokes::zeroLengthStrokeIsADot_data()
{
    QTest::addColumn<int>("strokes");
    QTest::addColumn<QRect>("dot");
    QTest::newRow("1 stroke: one pixel") << 1 << QRect(100, 100, 1, 1);
    // An even width cannot be centred on pixel 100, so the dot takes in 100 and 101. The 5 × 5 dot
    // is centred and runs from 98 to 102.
    QTest::newRow("6 strokes: 2 × 2") << 6 << QRect(100, 100, 2, 2);
    QTest::newRow("21 strokes: 5 × 5") << 21 << QRect(98, 98, 5, 5);
}

void TestStrokes::zeroLengthStrokeIsADot()
{
    QFETCH(int, strokes);
    QFETCH(QRect, dot);
    RecordingCanvas canvas;
    ThickStroke(canvas, pen(strokes), 100, 100, 100, 100, kBlack);
    QCOMPARE(canvas.nonFinite, 0);
    // Without this, a stroke that drew nothing at all would also pass the check for finite
    // coordinates.
    QVERIFY(!canvas.calls.isEmpty());

    Surface surface;
    ThickStroke(surface, pen(strokes), 100, 100, 100, 100, kBlack);
    const QImage &image = surface.image();
    // Looks at a 20 × 20 area around the point, so both a hole in the dot and a black pixel
    // outside it fail.
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x)
            QCOMPARE(image.pixel(x, y) == qRgb(0, 0, 0), dot.contains(x, y));
}

void TestStrokes::axisStrokeDirection_data()
{
    QTest::addColumn<QLineF>("drag");
    QTest::addColumn<bool>("horizontal");
    // The rows fit k = (x1 − x2) / (y1 − y2), with a height difference of 0 taken as 1, and a
    // horizontal line when k is above 1 or below -1. Here k = 10 / -200 = -0.05, so the line is
    // vertical.
    QTest::newRow("down and a little left: vertical") << QLineF(100, 100, 90, 300) << false;
    QTest::newRow("right and a little up: horizontal") << QLineF(100, 100, 300, 90) << true;
    QTest::newRow("level, 2 right: d = 0 gives k = dx") << QLineF(100, 100, 102, 100) << true;
    QTest::newRow("level, 2 left") << QLineF(100, 100, 98, 100) << true;
    // One pixel across gives k = -1, which is not beyond the limit. The line counts as vertical
    // and, having no height, ends where it starts.
    QTest::newRow("level, 1 right: k = -1") << QLineF(100, 100, 101, 100) << false;
    QTest::newRow("level, 1 left: k = 1") << QLineF(100, 100, 99, 100) << false;
    QTest::newRow("no movement") << QLineF(100, 100, 100, 100) << false;
    QTest::newRow("diagonal down-right: k = 1") << QLineF(100, 100, 150, 150) << false;
    QTest::newRow("diagonal up-right: k = -1") << QLineF(100, 100, 150, 50) << false;
    // k = -51 / -50 = 1.02, just over the limit, where the exact diagonals above stay vertical.
    QTest::newRow("just past the diagonal") << QLineF(100, 100, 151, 150) << true;
}

void TestStrokes::axisStrokeDirection()
{
    QFETCH(QLineF, drag);
    QFETCH(bool, horizontal);
    RecordingCanvas canvas;
    // One stroke means a single pair at offset 0, so both calls must be the same line.
    AxisStroke(canvas, pen(1), drag.x1(), drag.y1(), drag.x2(), drag.y2(), kGreen);
    QCOMPARE(canvas.calls.size(), 2);
    // Horizontal keeps the start's y and takes the end's x; vertical keeps the start's x.
    const QLineF expected = horizontal ? QLineF(drag.x1(), drag.y1(), drag.x2(), drag.y1())
                                       : QLineF(drag.x1(), drag.y1(), drag.x1(), drag.y2());
    QCOMPARE(lineOf(canvas.calls[0]), expected);
    QCOMPARE(lineOf(canvas.calls[1]), expected);
    QCOMPARE(canvas.calls[0].colour, int(kGreen));
}

void TestStrokes::axisStrokeOffsetsWorkedInDouble()
{
    // At y = 1 the offsets show that they are worked in double and narrowed once: pass 7 lies at
    // 0.4f (float working would give 0.39999998f) and pass 11 at 1 − 1.1 + 0.1 in double.
    RecordingCanvas canvas;
    AxisStroke(canvas, pen(11), 10, 1, 400, 1, kBlack);
    QCOMPARE(canvas.calls.size(), 22);
    // The last value is not quite 0: in double, 1 − 1.1 gives -0.10000000000000009, and adding 0.1
    // leaves about -8.3e-17.
    const float above[11] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, -8.32667268e-17f};
    const float below[11] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(lineOf(canvas.calls[2 * i]), QLineF(10, above[i], 400, above[i]));
        QCOMPARE(lineOf(canvas.calls[2 * i + 1]), QLineF(10, below[i], 400, below[i]));
    }
    // Call 12 is the upper line of pass 7, and call 20 that of pass 11.
    QCOMPARE(canvas.calls[12].b, 0.4f);
    // The sign shows the order of the arithmetic: subtracting a finished offset of 1.0 from 1
    // would give exactly 0.
    QVERIFY(canvas.calls[20].b < 0.0f);
}

void TestStrokes::rings_data()
{
    QTest::addColumn<float>("radius");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<QList<float>>("radii");
    QTest::newRow("1 stroke: the circle twice") << 30.0f << 1 << QList<float>{30, 30};
    // Each pass draws the inner ring before the outer one, and the radii are listed in that order.
    QTest::newRow("11 strokes: 29.0 to 31.0, 30 twice")
        << 30.0f << 11 << QList<float>{30,    30,    29.9f, 30.1f, 29.8f, 30.2f, 29.7f, 30.3f, 29.6f, 30.4f, 29.5f,
                                       30.5f, 29.4f, 30.6f, 29.3f, 30.7f, 29.2f, 30.8f, 29.1f, 30.9f, 29.0f, 31.0f};
    // Passes 4 to 6 would have inner radii of -0.1, -0.2 and -0.3. Those rings are left out while
    // their outer ones are drawn, so 12 circles become 9; the radius 0 of pass 3 is kept.
    QTest::newRow("6 strokes about radius 0.2: no negative radius")
        << 0.2f << 6 << QList<float>{0.2f, 0.2f, 0.1f, 0.3f, 0.0f, 0.4f, 0.5f, 0.6f, 0.7f};
    QTest::newRow("3 strokes about radius 0") << 0.0f << 3 << QList<float>{0, 0, 0.1f, 0.2f};
}

void TestStrokes::rings()
{
    QFETCH(float, radius);
    QFETCH(int, strokes);
    QFETCH(QList<float>, radii);
    RecordingCanvas canvas;
    Rings(canvas, pen(strokes), 100, 100, radius, kRed);
    QList<float> drawn;
    for (const Call &call : canvas.calls) {
        QCOMPARE(call.kind, Call::Circle);
        QCOMPARE(call.a, 100.0f);
        QCOMPARE(call.b, 100.0f);
        QCOMPARE(call.colour, int(kRed));
        drawn.append(call.c);
    }
    // Compared first because a failed QCOMPARE leaves the slot, which keeps the loop below within
    // both lists.
    QCOMPARE(drawn.size(), radii.size());
    // Floats near 30 are about 1.9e-6 apart, so for those radii the tolerance admits no
    // neighbouring float. The index is the message, to tell which ring was off.
    for (int i = 0; i < radii.size(); ++i)
        QVERIFY2(std::fabs(drawn[i] - radii[i]) < 1e-6f, qPrintable(QString::number(i)));
}

void TestStrokes::thicknessInPixels_data()
{
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("rows");
    QTest::newRow("1 stroke: 1 row") << 1 << 1;
    // Offsets up to 0.5 reach from 99.5 to 100.5, which takes in one more row besides row 100.
    // Offsets up to 1.0 give rows 99 to 101, and up to 2.0 rows 98 to 102.
    QTest::newRow("6 strokes: 2 rows") << 6 << 2;
    QTest::newRow("11 strokes: 3 rows") << 11 << 3;
    QTest::newRow("21 strokes: 5 rows") << 21 << 5;
}

void TestStrokes::thicknessInPixels()
{
    QFETCH(int, strokes);
    QFETCH(int, rows);
    Surface surface;
    ThickStroke(surface, pen(strokes), 20, 100, 470, 100, kBlack);
    QCOMPARE(rowsDrawnAt(surface.image(), 200), rows);
    Surface hv;
    // The end is 5 pixels higher, but the drag is mostly sideways, so the line stays level at y =
    // 100 and must be as thick as the plain stroke.
    AxisStroke(hv, pen(strokes), 20, 100, 470, 95, kBlack);
    QCOMPARE(rowsDrawnAt(hv.image(), 200), rows);
}

QTEST_GUILESS_MAIN(TestStrokes)
#include "tst_strokes.moc"
