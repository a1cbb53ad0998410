/*
 * Checks which points a drawing offers for later strokes to snap to, and where a pointer position
 * lands once snapped. The table-driven tests give fixed input to the grid rounding, the points of
 * a release, the nearest-point index and the choice between point and grid. The history tests go
 * through a Drawing, where a change is made on the surface first and then recorded with its
 * points, so that undo, redo, an opened picture and a stroke without effect can be followed in the
 * list offered. A brute-force search serves as the reference for the index on random points.
 */
#include "core/block_copy.h"
#include "core/changes.h"
#include "core/history.h"
#include "core/snap.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

#include <limits>
#include <random>
#include <vector>

using namespace velmora;

// Makes Tool known to Qt's meta-type system, so that it can be a column in releasePoints_data()
// and be fetched with QFETCH. The macro has to stand outside the namespaces, hence the qualified
// name.
Q_DECLARE_METATYPE(velmora::Tool)

namespace {

using Points = std::vector<QPoint>;

// A drawing and its history, changed as the main window changes them: each change done, then
// recorded as a step with the points it offers.
struct Drawing {
    // history is built from surface, and members are built in the order they are declared, so
    // surface must stay declared above history.
    Drawing() : history(surface)
    {
        ResetPen(settings);
        FirstSwatchLine(surface, settings);
        // Whatever the two calls above changed is taken in without a step. The tests rely on this:
        // after a single drag, count() has to be 1.
        history.takeChangeAsNoStep();
    }
    // Recording draws nothing: the surface must have been changed before this call. The result is
    // false when the change made no step, which changeThatIsNoStepOffersNone() relies on.
    bool record(const QString &name, const Change &change) { return history.recordStep(name, change.points); }
    bool drag(Tool tool, QPointF from, QPointF to)
    {
        tools.ToolMode = tool;
        Press(tools, Qt::LeftButton, Qt::NoModifier, float(from.x()), float(from.y()));
        // The release does the drawing, and as an argument it is finished before recordStep()
        // looks at the surface. Its Change brings the points along.
        return record(toolWord(tool), releasePointer(tools, settings, surface, Qt::LeftButton, Qt::NoModifier,
                                                     float(to.x()), float(to.y())));
    }
    bool open(const QImage &picture)
    {
        surface.setPicture(picture);
        // The fourth member of Change is its points. The picture is already set by now, so the
        // step recorded is the one that replaced the drawing.
        return record(QStringLiteral("open"), {0, {}, {}, picturePoints()});
    }
    void undo() { const Surface::Turn turn = history.undo(); }
    void redo() { const Surface::Turn turn = history.redo(); }
    // Asked of the history afresh at each call, so the list fits whatever undo or redo has just
    // done.
    Points offered() const { return offeredPoints(history); }

    DrawSettings settings;
    Surface surface;
    DrawingHistory history;
    PointerTools tools;
};

// As large as the drawing and of one colour, so that setting it changes pixels and the open or
// paste is recorded as a step.
QImage plainPicture()
{
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    picture.fill(paletteColour(kCyan));
    return picture;
}

// The reference for SnapIndex: it looks at each point in the order given, oldest first, and
// returns nothing when none is in reach.
std::optional<QPoint> nearestByHand(const Points &points, QPointF at)
{
    std::optional<QPoint> best;
    double bestDistance = 0;
    for (const QPoint &point : points) {
        // Squared distances are compared with the squared reach, so no root is needed. With a
        // reach of 6, a point 4, 4 away gives 32 against 36 and counts, while one 5, 4 away gives
        // 41 and does not.
        const double dx = point.x() - at.x(), dy = point.y() - at.y(), distance = dx * dx + dy * dy;
        // The newest of those equally near.
        if (distance <= double(kSnapReach) * kSnapReach && (!best || distance <= bestDistance)) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: such a slot fills the
// table first, and the test of the same name then runs once for each row.
class TestSnap : public QObject
{
    Q_OBJECT

private slots:
    void gridPoint_data();
    void gridPoint();
    void releasePoints_data();
    void releasePoints();
    void typedAndMergedPoints();
    void nearestPoint_data();
    void nearestPoint();
    void indexFindsWhatEveryPointWouldGive();
    void pointsBeforeTheGrid_data();
    void pointsBeforeTheGrid();
    void pointsFollowTheHistory();
    void pictureHidesEarlierPoints();
    void changeThatIsNoStepOffersNone();
};

// Grid lines lie 10 pixels apart, and halves round right and down. The result is then held to
// 0..490 by 0..370: 497 would round to 500, which is off the drawing, so 490 is expected.
void TestSnap::gridPoint_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("grid");
    QTest::newRow("near the top-left corner") << QPointF(3, 4) << QPoint(0, 0);
    QTest::newRow("past the middle of a cell") << QPointF(16, 14) << QPoint(20, 10);
    QTest::newRow("on a grid point") << QPointF(250, 180) << QPoint(250, 180);
    QTest::newRow("halfway: the right and the lower line") << QPointF(5, 15) << QPoint(10, 20);
    QTest::newRow("just short of halfway") << QPointF(4.5, 14.75) << QPoint(0, 10);
    QTest::newRow("the last pixel of the drawing") << QPointF(491, 370) << QPoint(490, 370);
    QTest::newRow("near the bottom-right corner") << QPointF(486, 366) << QPoint(490, 370);
    QTest::newRow("left of and above the drawing") << QPointF(-7, -40) << QPoint(0, 0);
    QTest::newRow("right of and below the drawing") << QPointF(700, 376) << QPoint(490, 370);
    QTest::newRow("beyond the right edge, nearer 500") << QPointF(497, 100) << QPoint(490, 100);
}

void TestSnap::gridPoint()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, grid);
    QCOMPARE(nearestGridPoint(at), grid);
}

void TestSnap::releasePoints_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<Points>("points");
    QTest::newRow("LINE: both ends") << Tool::Line << QPoint(100, 120) << QPointF(300, 200)
                                     << Points{{100, 120}, {300, 200}};
    QTest::newRow("ERASE: both ends") << Tool::Erase << QPoint(10, 300) << QPointF(480, 20)
                                      << Points{{10, 300}, {480, 20}};
    // The longer direction of the drag decides. From (100, 100) to (90, 300) it is 10 across and
    // 200 down, so the line is upright and its end keeps the x of the press.
    QTest::newRow("HV-LINE, steep: the end below the press")
        << Tool::HvLine << QPoint(100, 100) << QPointF(90, 300) << Points{{100, 100}, {100, 300}};
    QTest::newRow("HV-LINE, flat: the end beside the press")
        << Tool::HvLine << QPoint(100, 100) << QPointF(300, 90) << Points{{100, 100}, {300, 100}};
    QTest::newRow("HV-LINE, an exact diagonal runs down")
        << Tool::HvLine << QPoint(100, 100) << QPointF(150, 150) << Points{{100, 100}, {100, 150}};
    QTest::newRow("HV-LINE, no drag up or down runs across")
        << Tool::HvLine << QPoint(100, 100) << QPointF(102, 100) << Points{{100, 100}, {102, 100}};
    // A drag of 30 across and 40 down gives a radius of 50. The order expected is the centre, then
    // right, below, left and above; QCOMPARE on the vectors fails if it changes.
    QTest::newRow("CIRCLE: the centre and the radius on the axes")
        << Tool::Circle << QPoint(200, 200) << QPointF(230, 240)
        << Points{{200, 200}, {250, 200}, {200, 250}, {150, 200}, {200, 150}};
    QTest::newRow("CIRCLE: a radius of 1.41 rounded")
        << Tool::Circle << QPoint(200, 200) << QPointF(201, 201)
        << Points{{200, 200}, {201, 200}, {200, 201}, {199, 200}, {200, 199}};
    QTest::newRow("CIRCLE: only the points inside the drawing")
        << Tool::Circle << QPoint(20, 360) << QPointF(20, 330) << Points{{20, 360}, {50, 360}, {20, 330}};
    QTest::newRow("CIRCLE of no radius: the centre")
        << Tool::Circle << QPoint(40, 50) << QPointF(40, 50) << (Points{{40, 50}});
    // An end outside the drawing is dropped, not moved to the edge.
    QTest::newRow("LINE to beyond the drawing: the end inside")
        << Tool::Line << QPoint(10, 20) << QPointF(-30, 500) << Points{{10, 20}};
    QTest::newRow("LINE from the last pixel")
        << Tool::Line << QPoint(491, 370) << QPointF(491, 0) << Points{{491, 370}, {491, 0}};
    // NaN and values such as 3e38 have no defined conversion to int in C++. These rows hold that
    // such an end, or such a radius, gives no point while the press or centre is still offered.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("LINE to no number: the press")
        << Tool::Line << QPoint(10, 20) << QPointF(nan, 5) << Points{{10, 20}};
    QTest::newRow("CIRCLE to no number: the centre")
        << Tool::Circle << QPoint(200, 200) << QPointF(nan, nan) << Points{{200, 200}};
    QTest::newRow("CIRCLE of a radius past the float range: the centre")
        << Tool::Circle << QPoint(200, 200) << QPointF(3e38, 3e38) << Points{{200, 200}};
    QTest::newRow("HV-LINE to the float range's end: the press")
        << Tool::HvLine << QPoint(200, 200) << QPointF(3e38, 190) << Points{{200, 200}};
    QTest::newRow("COPY: none, the merge offers its block")
        << Tool::Copy << QPoint(10, 20) << QPointF(100, 200) << Points{};
    QTest::newRow("INPUT: none") << Tool::Input << QPoint(10, 20) << QPointF(100, 200) << Points{};
}

void TestSnap::releasePoints()
{
    QFETCH(Tool, tool);
    QFETCH(QPoint, press);
    QFETCH(QPointF, release);
    QFETCH(Points, points);
    PointerTools tools;
    tools.ToolMode = tool;
    Press(tools, Qt::LeftButton, Qt::NoModifier, press.x(), press.y());
    // Asked while the button is still down, since the press held in tools is half of the answer.
    // The namespace is spelled out because the test's own name hides the function here.
    const StepPoints offered = velmora::releasePoints(tools, float(release.x()), float(release.y()));
    QCOMPARE(offered.points, points);
    // Points of a stroke add to the earlier ones; hiding those is left to changes such as an
    // opened picture, see pictureHidesEarlierPoints().
    QVERIFY(!offered.hidesEarlier);
    // The release hands them on as the change's points.
    Surface surface;
    DrawSettings settings;
    ResetPen(settings);
    QCOMPARE(
        releasePointer(tools, settings, surface, Qt::LeftButton, Qt::NoModifier, float(release.x()), float(release.y()))
            .points,
        offered);
}

void TestSnap::typedAndMergedPoints()
{
    Surface surface;
    DrawSettings settings;
    ResetPen(settings);
    QCOMPARE(drawTypedLine(surface, settings, {10, 20, 300, 40}).points.points, (Points{{10, 20}, {300, 40}}));
    // Both ends are outside: -5 is left of the drawing, and 371 is one past its last row, 370.
    QCOMPARE(drawTypedLine(surface, settings, {-5, 20, 300, 371}).points.points, Points{});
    QCOMPARE(drawTypedRings(surface, settings, {100, 150, 40}).points.points,
             (Points{{100, 150}, {140, 150}, {100, 190}, {60, 150}, {100, 110}}));
    QCOMPARE(drawTypedRings(surface, settings, {100, 150, 0}).points.points, (Points{{100, 150}}));
    // Rings of a radius below zero draw nowhere near it: the centre alone.
    QCOMPARE(drawTypedRings(surface, settings, {100, 150, -40}).points.points, (Points{{100, 150}}));

    // A block of 31 × 21 pixels taken at (20, 30) and merged at (200, 100): its four corners.
    surface.Line(20, 30, 50, 50, kBlack);
    BlockCapture capture(surface);
    // The last two arguments are the first corner minus the opposite one: 20 - 50 = -30 and 30 -
    // 50 = -20. Both corners belong to the block, hence 31 × 21 pixels.
    capture.copyBlock(20, 30, -30, -20);
    QVERIFY(capture.captured());
    Change merged = mergeCopy(surface, settings, *capture.captured(), {DestinationAnswer::Typed, 200, 100});
    // The far corners lie at 200 + 30 and 100 + 20, one less than the block's width and height
    // away. The order is top left, top right, bottom left, bottom right.
    QCOMPARE(merged.points.points, (Points{{200, 100}, {230, 100}, {200, 120}, {230, 120}}));
    // Merged where it runs off the drawing's right edge: the corners inside it.
    merged = mergeCopy(surface, settings, *capture.captured(), {DestinationAnswer::Typed, 470, 360});
    QCOMPARE(merged.points.points, (Points{{470, 360}}));
    // The question closed: merged again at the last destination.
    merged = mergeCopy(surface, settings, *capture.captured(), {DestinationAnswer::Closed, 0, 0});
    QCOMPARE(merged.points.points, (Points{{470, 360}}));
    // A block taken partly off the drawing: only its part inside is merged, and gives the corners.
    BlockCapture offTheEdge(surface);
    offTheEdge.copyBlock(-10, -10, -30, -30); // 31 × 31 from (-10, -10): its 21 × 21 inside
    merged = mergeCopy(surface, settings, *offTheEdge.captured(), {DestinationAnswer::Typed, 100, 100});
    // The part inside keeps its place within the block: it starts 10 pixels in, so it lands at 100
    // + 10 = 110 and ends at 100 + 30 = 130.
    QCOMPARE(merged.points.points, (Points{{110, 110}, {130, 110}, {110, 130}, {130, 130}}));
}

// The reach is a circle of 6 pixels with its edge included, and of two equally near points the
// later in the list wins. Positions off the drawing are valid questions: from (494, 373) the last
// pixel is 3, 3 away, about 4.2 pixels, and so is found.
void TestSnap::nearestPoint_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<std::optional<QPoint>>("nearest");
    const Points one{{100, 100}};
    QTest::newRow("on the point") << one << QPointF(100, 100) << std::optional<QPoint>(QPoint(100, 100));
    QTest::newRow("6 pixels across: in reach") << one << QPointF(106, 100) << std::optional<QPoint>(QPoint(100, 100));
    QTest::newRow("6 pixels up: in reach") << one << QPointF(100, 94) << std::optional<QPoint>(QPoint(100, 100));
    QTest::newRow("just past 6 pixels") << one << QPointF(106.01, 100) << std::optional<QPoint>();
    QTest::newRow("4, 4 away: 5.7 pixels, in reach")
        << one << QPointF(96, 104) << std::optional<QPoint>(QPoint(100, 100));
    QTest::newRow("5, 4 away: 6.4 pixels, out of reach") << one << QPointF(105, 104) << std::optional<QPoint>();
    QTest::newRow("the nearer of two") << Points{{100, 100}, {108, 100}} << QPointF(105, 100)
                                       << std::optional<QPoint>(QPoint(108, 100));
    QTest::newRow("two equally near: the newer")
        << Points{{108, 100}, {100, 100}} << QPointF(104, 100) << std::optional<QPoint>(QPoint(100, 100));
    QTest::newRow("across the buckets' borders")
        << Points{{15, 15}, {40, 40}} << QPointF(18, 19) << std::optional<QPoint>(QPoint(15, 15));
    QTest::newRow("the drawing's last pixel, from beyond it")
        << Points{{491, 370}} << QPointF(494, 373) << std::optional<QPoint>(QPoint(491, 370));
    QTest::newRow("the top-left pixel, from beyond it")
        << Points{{0, 0}} << QPointF(-4, -4) << std::optional<QPoint>(QPoint(0, 0));
    QTest::newRow("far beyond the drawing") << Points{{0, 0}} << QPointF(-2000, 5000) << std::optional<QPoint>();
    QTest::newRow("no points") << Points{} << QPointF(0, 0) << std::optional<QPoint>();
}

void TestSnap::nearestPoint()
{
    QFETCH(Points, points);
    QFETCH(QPointF, at);
    QFETCH(std::optional<QPoint>, nearest);
    QCOMPARE(SnapIndex(points).nearest(at), nearest);
}

// Thousands of points, many in the same few places, against every point looked at in turn.
void TestSnap::indexFindsWhatEveryPointWouldGive()
{
    // A fixed seed makes a failure repeatable with the same build. Other standard libraries may
    // draw other numbers, as the distributions are not fixed by the C++ standard.
    std::mt19937 random(20270102);
    Points points;
    for (int i = 0; i < 5000; ++i) {
        std::uniform_int_distribution<int> x(0, kSurfaceWidth - 1), y(0, kSurfaceHeight - 1), near(0, 20);
        // Each third point falls in a patch of 21 × 21 pixels. That is 1667 points on 441 places,
        // so repeated points are certain.
        points.push_back(i % 3 ? QPoint(x(random), y(random)) : QPoint(240 + near(random), 180 + near(random)));
    }
    const SnapIndex index(points);
    // Repeated points are counted one by one, not merged.
    QCOMPARE(index.size(), 5000);
    // The margin of 10 is wider than the reach of 6, so some positions off the drawing can find a
    // point near the edge and others cannot find any.
    std::uniform_real_distribution<double> x(-10, kSurfaceWidth + 10), y(-10, kSurfaceHeight + 10);
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const QPointF at(x(random), y(random));
        const std::optional<QPoint> expected = nearestByHand(points, at);
        // Random positions hardly ever lie equally far from two different points, so the rule for
        // ties rests on its own row in nearestPoint_data().
        if (index.nearest(at) != expected)
            QFAIL(qPrintable(QStringLiteral("at %1, %2").arg(at.x()).arg(at.y())));
        found += expected.has_value();
    }
    // Both kinds of answer were asked for often.
    QVERIFY2(found > 2000 && found < 18000, qPrintable(QString::number(found)));
}

void TestSnap::pointsBeforeTheGrid_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("points");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("snapped");
    // One earlier point, at (103, 97).
    QTest::newRow("both off: where it is") << false << false << QPointF(101, 99) << QPointF(101, 99);
    QTest::newRow("both off, off the drawing: where it is") << false << false << QPointF(-3, 600) << QPointF(-3, 600);
    // The grid point is about 1.4 pixels away and the earlier point about 2.8. With both on, the
    // earlier point still wins, so the order of the two decides and not the distance.
    QTest::newRow("grid: the grid point") << true << false << QPointF(101, 99) << QPointF(100, 100);
    QTest::newRow("points: the point in reach") << false << true << QPointF(101, 99) << QPointF(103, 97);
    QTest::newRow("points, none in reach: where it is") << false << true << QPointF(113, 97) << QPointF(113, 97);
    QTest::newRow("both: the point in reach wins") << true << true << QPointF(101, 99) << QPointF(103, 97);
    QTest::newRow("both, none in reach: the grid") << true << true << QPointF(113, 97) << QPointF(110, 100);
}

void TestSnap::pointsBeforeTheGrid()
{
    QFETCH(bool, grid);
    QFETCH(bool, points);
    QFETCH(QPointF, at);
    QFETCH(QPointF, snapped);
    // The braces give the grid switch first and the points switch second; both are bool, so
    // swapping them would still compile. The namespace is needed because the local variable has
    // the function's name.
    QCOMPARE(velmora::snapped(at, {grid, points}, SnapIndex({{103, 97}})), snapped);
}

void TestSnap::pointsFollowTheHistory()
{
    Drawing d;
    QVERIFY(d.drag(Tool::Line, {10, 20}, {300, 40}));
    QVERIFY(d.drag(Tool::HvLine, {100, 100}, {90, 300}));
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}, {100, 100}, {100, 300}}));
    // An undone step's points go; redone, they come back.
    d.undo();
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}}));
    d.redo();
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}, {100, 100}, {100, 300}}));
    // A new change after an undo drops those of the step undone, for good.
    d.undo();
    QVERIFY(d.drag(Tool::Circle, {200, 200}, {230, 240}));
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}, {200, 200}, {250, 200}, {200, 250}, {150, 200}, {200, 150}}));
    // Two undos must empty the list: the circle goes, then the first line. Were the undone HV-LINE
    // step still in the history, the first line's points would remain.
    d.undo();
    d.undo();
    QCOMPARE(d.offered(), Points{});
    d.redo();
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}}));
}

void TestSnap::pictureHidesEarlierPoints()
{
    Drawing d;
    QVERIFY(d.drag(Tool::Line, {10, 20}, {300, 40}));
    QVERIFY(d.open(plainPicture()));
    // The strokes before the open are gone from the drawing, and so are their points.
    QCOMPARE(d.offered(), Points{});
    // Only points from before the open are hidden; a stroke made on the new picture offers its own
    // as usual.
    QVERIFY(d.drag(Tool::Erase, {50, 60}, {70, 80}));
    QCOMPARE(d.offered(), (Points{{50, 60}, {70, 80}}));
    // The open undone: the drawing before it, with its points, is back.
    d.undo();
    d.undo();
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}}));
    d.redo();
    QCOMPARE(d.offered(), Points{});
    // A paste is such a change too.
    Drawing pasted;
    QVERIFY(pasted.drag(Tool::Line, {10, 20}, {300, 40}));
    QImage picture = plainPicture();
    picture.fill(paletteColour(kRed));
    pasted.surface.setPicture(picture);
    // Only the points mark this change as a new picture; the members not named keep their
    // defaults. The picture has to be on the surface before record() is called.
    const Change paste{.points = picturePoints()};
    QVERIFY(pasted.record(QStringLiteral("paste"), paste));
    QCOMPARE(pasted.offered(), Points{});
}

void TestSnap::changeThatIsNoStepOffersNone()
{
    Drawing d;
    QVERIFY(d.drag(Tool::Line, {10, 20}, {300, 40}));
    // The same stroke again changes no pixel: no step, and no points of its own.
    QVERIFY(!d.drag(Tool::Line, {10, 20}, {300, 40}));
    QCOMPARE(d.history.count(), 1);
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}}));
    // A pen step is none either.
    stepPenStrokes(d.surface, d.settings);
    // Takes in what the pen step may have changed on the surface, as Drawing's constructor does,
    // so that it is not counted with the next recorded step.
    d.history.takeChangeAsNoStep();
    QCOMPARE(d.offered(), (Points{{10, 20}, {300, 40}}));
}

QTEST_MAIN(TestSnap)
#include "tst_snap.moc"
