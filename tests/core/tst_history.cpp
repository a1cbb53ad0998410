#include "core/history.h"
#include "core/strokes.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

using namespace velmora;

namespace {

// A drawing with its history, changed as the main window changes it: each change done, then
// recorded as a step or taken as no step.
struct Drawing {
    Drawing(std::size_t budget = kHistoryBudgetBytes) : history(surface, settings, budget)
    {
        ResetPen(settings);
        FirstSwatchLine(surface, settings);
        history.absorb();
    }
    bool line(QPoint from, QPoint to, int colour = kBlack, const QString &name = QStringLiteral("LINE"))
    {
        ThickStroke(surface, settings, from.x(), from.y(), to.x(), to.y(), colour);
        return history.recordStep(name);
    }
    void stepPen()
    {
        StepStrokes(surface, settings);
        StepStyle(surface, settings);
        history.absorb();
    }

    DrawSettings settings;
    Surface surface;
    DrawingHistory history;
};

// Pixels outside the band the swatch blanking covers.
QImage outsideSwatch(QImage image)
{
    for (int y = 47; y <= 57; ++y)
        for (int x = 167; x <= 237; ++x)
            image.setPixel(x, y, 0);
    return image;
}

// The swatch band as the current pen draws it afresh.
QImage swatchBand(const Surface &surface)
{
    return surface.image().copy(QRect(QPoint(167, 47), QPoint(237, 57)));
}

QImage freshSwatch(const DrawSettings &settings)
{
    Surface fresh;
    RedrawSwatch(fresh, settings);
    return swatchBand(fresh);
}

// How the drawing differs from a state of its history: exact outside the swatch band, and in the
// band the swatch of the current pen.
QString differenceFrom(const Drawing &d, const QImage &state)
{
    const QString outside = firstDifference(outsideSwatch(d.surface.image()), outsideSwatch(state));
    if (!outside.isEmpty())
        return outside;
    const QString band = firstDifference(swatchBand(d.surface), freshSwatch(d.settings));
    return band.isEmpty() ? band : QStringLiteral("swatch band: ") + band;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoAreExact();
    void everyKindOfSurfaceChange_data();
    void everyKindOfSurfaceChange();
    void swatchFollowsThePen();
    void noChangeIsNoStep();
    void stepsKeepOnlyTheirDifference();
    void oldestStepsGoBeyondTheBudget();
};

void TestHistory::undoAndRedoAreExact()
{
    Drawing d;
    QList<QImage> states{d.surface.image().copy()};
    d.settings.PenStrokes = 21;
    QVERIFY(d.line({0, 0}, {491, 370}));
    states << d.surface.image().copy();
    QVERIFY(d.line({0, 370}, {491, 0}, kRed));
    states << d.surface.image().copy();
    QVERIFY(d.line({0, 0}, {491, 370}, kBrightWhite, QStringLiteral("ERASE")));
    states << d.surface.image().copy();
    QCOMPARE(d.history.stack().undoText(), QStringLiteral("ERASE"));

    for (int i = int(states.size()) - 2; i >= 0; --i) {
        d.history.stack().undo();
        QCOMPARE(differenceFrom(d, states[i]), QString());
    }
    QVERIFY(!d.history.stack().canUndo());
    for (int i = 1; i < int(states.size()); ++i) {
        d.history.stack().redo();
        QCOMPARE(differenceFrom(d, states[i]), QString());
    }
    // A new change after an undo drops the redo steps.
    d.history.stack().undo();
    QVERIFY(d.line({10, 300}, {200, 300}));
    QVERIFY(!d.history.stack().canRedo());
    QCOMPARE(d.history.stack().count(), 3);
}

void TestHistory::everyKindOfSurfaceChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("one-pixel dashed circle") << 0;
    QTest::newRow("wide line") << 1;
    QTest::newRow("block merged by AND") << 2;
    QTest::newRow("picture") << 3;
}

void TestHistory::everyKindOfSurfaceChange()
{
    QFETCH(int, kind);
    Drawing d;
    d.settings.PenStrokes = 6;
    QVERIFY(d.line({0, 100}, {491, 300}, kGreen)); // something to change over
    const QImage before = d.surface.image().copy();
    QImage block(200, 150, QImage::Format_RGB32);
    block.fill(paletteColour(kCyan));
    switch (kind) {
    case 0:
        d.surface.pen().DrawStyle = kDashDot;
        d.surface.Circle(250, 200, 120, kRed);
        d.surface.pen().DrawStyle = kSolid;
        break;
    case 1:
        d.surface.pen().DrawWidth = 6;
        d.surface.Line(10, 350, 480, 20, kBlue);
        d.surface.pen().DrawWidth = 1;
        break;
    case 2:
        d.surface.transferBlock(block, 400, 300, RasterOp::SrcAnd); // reaching past the edges
        break;
    case 3:
        d.surface.setPicture(block);
        break;
    }
    QVERIFY(d.history.recordStep(QStringLiteral("change")));
    const QImage after = d.surface.image().copy();
    d.history.stack().undo();
    QCOMPARE(differenceFrom(d, before), QString());
    d.history.stack().redo();
    QCOMPARE(differenceFrom(d, after), QString());
}

void TestHistory::swatchFollowsThePen()
{
    Drawing d;
    d.settings.PenStrokes = 21;
    QVERIFY(d.line({100, 51}, {300, 51})); // right across the swatch
    const QImage afterLine = d.surface.image().copy();
    d.stepPen(); // 1 stroke, dashed blue: no step
    QCOMPARE(d.history.stack().count(), 1);
    QVERIFY(d.line({100, 200}, {300, 200}, kBlue));
    const QImage afterSecond = d.surface.image().copy();

    d.history.stack().undo();
    QCOMPARE(firstDifference(outsideSwatch(d.surface.image()), outsideSwatch(afterLine)), QString());
    QCOMPARE(firstDifference(swatchBand(d.surface), freshSwatch(d.settings)), QString());
    d.history.stack().undo();
    QCOMPARE(firstDifference(outsideSwatch(d.surface.image()), outsideSwatch(Surface().image())), QString());
    QCOMPARE(firstDifference(swatchBand(d.surface), freshSwatch(d.settings)), QString());
    d.stepPen(); // the pen changes while steps wait to be redone
    d.history.stack().redo();
    d.history.stack().redo();
    QCOMPARE(firstDifference(outsideSwatch(d.surface.image()), outsideSwatch(afterSecond)), QString());
    QCOMPARE(firstDifference(swatchBand(d.surface), freshSwatch(d.settings)), QString());
    QCOMPARE(d.surface.pen().DrawWidth, 1); // later strokes are one-pixel lines, as after a pen step
}

void TestHistory::noChangeIsNoStep()
{
    Drawing d;
    QVERIFY(d.line({10, 100}, {200, 100}));
    QVERIFY(!d.line({10, 100}, {200, 100}));                                        // black over black
    QVERIFY(!d.line({10, 300}, {200, 300}, kBrightWhite, QStringLiteral("ERASE"))); // white over white
    QCOMPARE(d.history.stack().count(), 1);
}

void TestHistory::stepsKeepOnlyTheirDifference()
{
    // A full diagonal of 21 strokes has a 492 × 371 rectangle, but changes only a band of it.
    Drawing d;
    d.settings.PenStrokes = 21;
    QVERIFY(d.line({0, 0}, {491, 370}));
    QVERIFY2(d.history.bytes() < 8 * 1024, qPrintable(QString::number(d.history.bytes())));
}

void TestHistory::oldestStepsGoBeyondTheBudget()
{
    Drawing d(64 * 1024);
    d.settings.PenStrokes = 21;
    QList<QImage> states{d.surface.image().copy()};
    for (int i = 0; i < 60; ++i) {
        QVERIFY(d.line({0, 3 * i}, {491, 3 * i + 100}, i % 2 ? kRed : kBlue));
        states << d.surface.image().copy();
        if (i == 45)
            d.history.stack().setClean();
        QVERIFY2(d.history.bytes() <= 64 * 1024, qPrintable(QString::number(d.history.bytes())));
    }
    const int kept = d.history.stack().count();
    QVERIFY(kept > 10 && kept < 60);
    // The newest steps still undo exactly, down to the oldest kept; the saved state is where it was.
    for (int i = 0; i < kept; ++i) {
        QCOMPARE(d.history.stack().isClean(), 60 - i == 46);
        d.history.stack().undo();
        QCOMPARE(differenceFrom(d, states[59 - i]), QString());
    }
    QVERIFY(!d.history.stack().canUndo());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
