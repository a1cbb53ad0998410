// The orders in which the drawing is changed, turned and replayed: a change then its take, a turn
// that lets its rows go as it dies, a replay that catches the state up as it dies. Each legal
// order gives the drawing and the next difference it would give done live; each other order is
// refused before it changes anything.
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"
#include "white_drawing.h"

#include <QTest>

#include <functional>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Three strokes that cross, so that each step turns pixels another turned before it.
void drawStroke(Surface &surface, int i)
{
    switch (i) {
    case 0:
        surface.Line(10, 10, 480, 360, kRed);
        break;
    case 1:
        surface.Circle(240, 180, 90, kBlue);
        break;
    default:
        surface.pen().DrawWidth = 5;
        surface.beginStroke();
        surface.Line(10, 360, 480, 10, kGreen);
        surface.endStroke();
        surface.pen().DrawWidth = 1;
    }
}

// A change that is no step: pixels of a band across every stroke written, as a journal writes them
// back.
void writeBand(Surface &surface)
{
    QImage picture = whiteDrawing();
    picture.fill(paletteColour(kCyan));
    TouchedRows rows(kSurfaceHeight);
    for (int y = 170; y < 190; ++y)
        rows.add(y, 0, kSurfaceWidth - 1);
    surface.writePixels(rows, picture);
}

bool sameRuns(const DrawingDiff &a, const DrawingDiff &b)
{
    return std::equal(a.runs().begin(), a.runs().end(), b.runs().begin(), b.runs().end(),
                      [](const DrawingDiff::Run &r, const DrawingDiff::Run &s) {
                          return r.x == s.x && r.y == s.y && r.count == s.count && r.bits == s.bits;
                      });
}

// Where the illegal call in a row is made, once what comes before it is set up: empty when it was
// refused and left the drawing and its touched rows as they were, else what went wrong.
QString refused(Surface &surface, const std::function<void()> &call)
{
    const QImage image = surface.image().copy();
    const QRect touched = surface.touchedRows().bounds();
    try {
        call();
    } catch (const std::logic_error &) {
        if (const QString at = firstDifference(surface.image(), image); !at.isEmpty())
            return QStringLiteral("refused, but the drawing changed: ") + at;
        if (surface.touchedRows().bounds() != touched)
            return QStringLiteral("refused, but the touched rows changed");
        return {};
    }
    return QStringLiteral("not refused");
}

// A row of the illegal orders: it sets the surface up and makes its illegal call through refused().
using Misuse = std::function<QString(Surface &)>;

} // namespace

Q_DECLARE_METATYPE(Misuse)

class TestSurfaceProtocol : public QObject
{
    Q_OBJECT

private slots:
    void turnShowsItsRowsUntilItDies();
    void replayCatchesUp_data();
    void replayCatchesUp();
    void outOfOrderIsRefused_data();
    void outOfOrderIsRefused();
    void replayEndedOverAChangeEndsTheProgram();
};

// Undone by a turn, the drawing is white again, the touched rows say where the turn turned it until
// the turn dies, and the state the next difference is taken against turned with it: there is no
// difference to take, and the next change is taken against white.
void TestSurfaceProtocol::turnShowsItsRowsUntilItDies()
{
    Surface surface;
    drawStroke(surface, 0);
    const DrawingDiff line = surface.takeDifference();
    QVERIFY(!line.isEmpty());
    {
        Surface::Turn turn = surface.beginTurn();
        QVERIFY(surface.touchedRows().isEmpty());
        turn.apply(line);
        QCOMPARE(firstDifference(surface.image(), whiteDrawing()), QString());
        QCOMPARE(surface.touchedRows().bounds(), line.rect());
    }
    QVERIFY(surface.touchedRows().isEmpty());
    QVERIFY(surface.takeDifference().isEmpty());
    drawStroke(surface, 1);
    const DrawingDiff circle = surface.takeDifference();
    surface.beginTurn().apply(circle);
    QCOMPARE(firstDifference(surface.image(), whiteDrawing()), QString());
}

void TestSurfaceProtocol::replayCatchesUp_data()
{
    QTest::addColumn<bool>("turns");
    QTest::addColumn<bool>("noStep");
    QTest::newRow("steps alone") << false << false;
    QTest::newRow("an undo and a redo between") << true << false;
    QTest::newRow("a change that is no step between") << false << true;
    QTest::newRow("both between") << true << true;
}

// The differences of a drawing made live, replayed onto a new surface with the same turns and
// changes that are no step between: the same drawing, and once the replay has died, the next
// change gives the same difference as on the drawing made live.
void TestSurfaceProtocol::replayCatchesUp()
{
    QFETCH(bool, turns);
    QFETCH(bool, noStep);
    Surface live;
    std::vector<DrawingDiff> steps;
    for (int i = 0; i < 3; ++i) {
        drawStroke(live, i);
        steps.push_back(live.takeDifference());
        if (i == 1 && turns) {
            live.beginTurn().apply(steps.back());
            live.beginTurn().apply(steps.back());
        }
        if (i == 1 && noStep) {
            writeBand(live);
            live.takeAsBaseline();
        }
    }

    Surface replayed;
    {
        Surface::Replay replay = replayed.beginReplay();
        for (int i = 0; i < 3; ++i) {
            replay.apply(steps[std::size_t(i)]);
            QVERIFY(replayed.touchedRows().isEmpty());
            if (i == 1 && turns) {
                replayed.beginTurn().apply(steps[1]);
                replayed.beginTurn().apply(steps[1]);
            }
            if (i == 1 && noStep) {
                writeBand(replayed);
                QCOMPARE(replayed.takeAsBaseline().bounds(), QRect(0, 170, kSurfaceWidth, 20));
            }
        }
        QCOMPARE(firstDifference(replayed.image(), live.image()), QString());
    }
    QCOMPARE(firstDifference(replayed.image(), live.image()), QString());
    // Drawn over every step, a change gives the same difference: the state it is taken against was
    // brought up with the drawing. It undoes to the drawing replayed.
    const QImage before = replayed.image().copy();
    for (Surface *surface : {&live, &replayed}) {
        surface->pen().DrawWidth = 9;
        surface->beginStroke();
        surface->Line(0, 180, 491, 180, kBlack);
        surface->endStroke();
    }
    const DrawingDiff liveDiff = live.takeDifference(), replayedDiff = replayed.takeDifference();
    QVERIFY(!liveDiff.isEmpty());
    QVERIFY(sameRuns(replayedDiff, liveDiff));
    replayed.beginTurn().apply(replayedDiff);
    QCOMPARE(firstDifference(replayed.image(), before), QString());
}

void TestSurfaceProtocol::outOfOrderIsRefused_data()
{
    QTest::addColumn<Misuse>("misuse");
    // A difference taken from the drawing a red line left, for the rows to turn and replay.
    const auto lineDiff = [] {
        Surface other;
        drawStroke(other, 0);
        return other.takeDifference();
    };
    QTest::newRow("difference taken for a step while a replay lives") << Misuse([=](Surface &s) {
        Surface::Replay replay = s.beginReplay();
        replay.apply(lineDiff());
        return refused(s, [&] { s.takeDifference(); });
    });
    QTest::newRow("difference taken while a replay lives that replayed none") << Misuse([](Surface &s) {
        const Surface::Replay replay = s.beginReplay();
        drawStroke(s, 1);
        return refused(s, [&] { s.takeDifference(); });
    });
    QTest::newRow("difference taken in a turn") << Misuse([=](Surface &s) {
        Surface::Turn turn = s.beginTurn();
        turn.apply(lineDiff());
        return refused(s, [&] { s.takeDifference(); });
    });
    QTest::newRow("baseline taken in a turn") << Misuse([=](Surface &s) {
        Surface::Turn turn = s.beginTurn();
        turn.apply(lineDiff());
        return refused(s, [&] { s.takeAsBaseline(); });
    });
    QTest::newRow("line drawn in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { s.Line(0, 0, 100, 100, kBlack); });
    });
    QTest::newRow("circle drawn in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { s.Circle(100, 100, 50, kBlack); });
    });
    QTest::newRow("thick stroke ended in a turn") << Misuse([](Surface &s) {
        QString fault;
        {
            const Surface::Turn turn = s.beginTurn();
            s.pen().DrawWidth = 3;
            s.beginStroke();
            s.Line(0, 0, 100, 100, kBlack);
            fault = refused(s, [&] { s.endStroke(); });
        }
        // Still held back, the stroke is drawn once the turn has died.
        s.endStroke();
        s.pen().DrawWidth = 1;
        return fault;
    });
    QTest::newRow("block transferred in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { s.transferBlock(QImage(10, 10, QImage::Format_RGB32), 5, 5, RasterOp::SrcCopy); });
    });
    QTest::newRow("picture set in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { s.setPicture(QImage(10, 10, QImage::Format_RGB32)); });
    });
    QTest::newRow("pixels written in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { writeBand(s); });
    });
    QTest::newRow("turn begun in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { const Surface::Turn second = s.beginTurn(); });
    });
    QTest::newRow("turn begun over a change not taken") << Misuse([](Surface &s) {
        drawStroke(s, 1);
        return refused(s, [&] { const Surface::Turn turn = s.beginTurn(); });
    });
    QTest::newRow("replay begun over a change not taken") << Misuse([](Surface &s) {
        drawStroke(s, 1);
        return refused(s, [&] { const Surface::Replay replay = s.beginReplay(); });
    });
    QTest::newRow("replay begun while one lives") << Misuse([](Surface &s) {
        const Surface::Replay replay = s.beginReplay();
        return refused(s, [&] { const Surface::Replay second = s.beginReplay(); });
    });
    QTest::newRow("replay begun in a turn") << Misuse([](Surface &s) {
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { const Surface::Replay replay = s.beginReplay(); });
    });
    QTest::newRow("difference replayed in a turn") << Misuse([=](Surface &s) {
        Surface::Replay replay = s.beginReplay();
        const Surface::Turn turn = s.beginTurn();
        return refused(s, [&] { replay.apply(lineDiff()); });
    });
    QTest::newRow("difference replayed over a change not taken") << Misuse([=](Surface &s) {
        Surface::Replay replay = s.beginReplay();
        drawStroke(s, 1);
        return refused(s, [&] { replay.apply(lineDiff()); });
    });
    QTest::newRow("moved turn applied") << Misuse([=](Surface &s) {
        Surface::Turn turn = s.beginTurn();
        const Surface::Turn taken = std::move(turn);
        return refused(s, [&] { turn.apply(lineDiff()); });
    });
}

// Each order out of the protocol throws before it changes anything, in every build; what was
// begun ends as it dies, and the drawing goes on as if the call had not been made.
void TestSurfaceProtocol::outOfOrderIsRefused()
{
    QFETCH(Misuse, misuse);
    Surface surface;
    surface.Line(200, 10, 200, 360, kBlue);
    surface.takeAsBaseline();
    QCOMPARE(misuse(surface), QString());
    // The turn or replay the row began has died: a change is taken again, and undone by a turn.
    surface.takeAsBaseline();
    const QImage before = surface.image().copy();
    surface.Line(0, 100, 491, 100, kBlack);
    const DrawingDiff diff = surface.takeDifference();
    QVERIFY(!diff.isEmpty());
    surface.beginTurn().apply(diff);
    QCOMPARE(firstDifference(surface.image(), before), QString());
}

// A replay that dies over a change written and not taken would take that change into the state the
// next difference is taken against: in the drawing, and in no step. A destructor cannot throw, so
// the program ends there (in a child, here); a replay that ends with nothing touched goes on, and
// the next difference is the one the replay left none of.
void TestSurfaceProtocol::replayEndedOverAChangeEndsTheProgram()
{
    const auto endsInChild = [](bool writeFirst) {
        const pid_t child = fork();
        if (child == 0) {
            Surface surface;
            drawStroke(surface, 0);
            const DrawingDiff diff = surface.takeDifference();
            {
                Surface::Turn turn = surface.beginTurn();
                turn.apply(diff);
            }
            {
                Surface::Replay replay = surface.beginReplay();
                replay.apply(diff);
                if (writeFirst)
                    writeBand(surface);
            }
            _exit(surface.takeDifference().isEmpty() ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const int ended = endsInChild(true);
    QVERIFY2(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGABRT, "a replay ended over a change not taken");
    const int wentOn = endsInChild(false);
    QVERIFY(WIFEXITED(wentOn) && WEXITSTATUS(wentOn) == 0);
}

QTEST_GUILESS_MAIN(TestSurfaceProtocol)
#include "tst_surface_protocol.moc"
