#include "core/changes.h"
#include "core/history.h"
#include "core/strokes.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace velmora;

namespace {

// What BlankSwatch covers, and so what a pen step and the blanking of a save rewrite.
const QRect kSwatchBand(QPoint(167, 47), QPoint(237, 57));

// A drawing with its history, changed as the main window changes it: each change done, then
// recorded as a step or, when it is none, taken as the new baseline.
struct Drawing {
    explicit Drawing(std::size_t budget = kHistoryBudgetBytes) : history(surface, budget)
    {
        ResetPen(settings);
        FirstSwatchLine(surface, settings);
        history.takeChangeAsNoStep();
    }
    bool line(QPoint from, QPoint to, int colour = kBlack, const QString &name = QStringLiteral("LINE"))
    {
        ThickStroke(surface, settings, from.x(), from.y(), to.x(), to.y(), colour);
        return history.recordStep(name);
    }
    bool dot(QPoint at)
    {
        surface.Line(at.x(), at.y(), at.x(), at.y(), kBlack);
        return history.recordStep(QStringLiteral("LINE"));
    }
    bool typedLine(const TypedLine &typed)
    {
        drawTypedLine(surface, settings, typed);
        return history.recordStep(QStringLiteral("INPUT LINE"));
    }
    void stepPen()
    {
        StepStrokes(surface, settings);
        StepStyle(surface, settings);
        history.takeChangeAsNoStep();
    }
    // An undo or a redo, as the window performs it: the turn ends once it is shown.
    void undo() { const Surface::Turn turn = history.undo(); }
    void redo() { const Surface::Turn turn = history.redo(); }
    // A save, as the window performs it: no step, and the drawing counts as saved when it went through.
    bool save(const QString &path)
    {
        const Change change = saveDrawing(surface, path);
        history.takeChangeAsNoStep();
        if (change.error.isEmpty())
            history.setSaved();
        return change.error.isEmpty();
    }

    DrawSettings settings;
    Surface surface;
    DrawingHistory history;
};

int colourAt(const Surface &surface, QPoint at)
{
    for (int colour = 0; colour < 16; ++colour)
        if (surface.image().pixel(at) == paletteColour(colour))
            return colour;
    return -1;
}

// Where now differs from was outside the pixels a step changed when it was made (from before to
// after); empty when it differs nowhere else.
QString changedOutsideStep(const QImage &was, const QImage &now, const QImage &before, const QImage &after)
{
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != was.pixel(x, y) && before.pixel(x, y) == after.pixel(x, y))
                return QStringLiteral("(%1, %2) changed, which its step never did").arg(x).arg(y);
    return {};
}

// What the history holds: its steps, each step's runs, where it is and its bytes, and the drawing.
QString historyState(const Drawing &d)
{
    QString state = QStringLiteral("%1 of %2 steps, %3 bytes; ")
                        .arg(d.history.index())
                        .arg(d.history.count())
                        .arg(d.history.bytes());
    for (int i = 0; i < d.history.count(); ++i)
        for (const DrawingDiff::Run &run : d.history.stepDifference(i).runs())
            state += QStringLiteral("%1,%2,%3,%4 ").arg(run.x).arg(run.y).arg(run.count).arg(run.bits);
    return state;
}

// Where the illegal call of a row is made, once what comes before it is set up: empty when it was
// refused and left the history and the drawing as they were, else what went wrong.
QString refused(Drawing &d, const std::function<void()> &call)
{
    const QString state = historyState(d);
    const QImage image = d.surface.image().copy();
    try {
        call();
    } catch (const std::logic_error &) {
        if (historyState(d) != state)
            return QStringLiteral("refused, but the history changed: ") + historyState(d);
        if (const QString at = firstDifference(d.surface.image(), image); !at.isEmpty())
            return QStringLiteral("refused, but the drawing changed: ") + at;
        return {};
    }
    return QStringLiteral("not refused");
}

// A row of the illegal orders: it sets the drawing up and makes its illegal call through refused().
using Misuse = std::function<QString(Drawing &)>;

} // namespace

Q_DECLARE_METATYPE(Misuse)

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoAreExact();
    void firstStepUndoesToWhite_data();
    void firstStepUndoesToWhite();
    void everyKindOfSurfaceChange_data();
    void everyKindOfSurfaceChange();
    void swatchBandThroughUndoAndRedo_data();
    void swatchBandThroughUndoAndRedo();
    void noChangeIsNoStep();
    void savedPoint_data();
    void savedPoint();
    void stepsKeepOnlyTheirDifference();
    void oldestStepsGoBeyondTheBudget();
    void budgetDropsOnlyWhatItMust();
    void historyKeeps64MiB();
    void bytesAreWhatTheStepsHold_data();
    void bytesAreWhatTheStepsHold();
    void stepCosts();
    void replayedStepsAreRecordedOnes();
    void outOfTurnIsRefused_data();
    void outOfTurnIsRefused();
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
    QCOMPARE(d.history.undoText(), QStringLiteral("ERASE"));

    for (int i = int(states.size()) - 2; i >= 0; --i) {
        d.undo();
        QCOMPARE(firstDifference(d.surface.image(), states[i]), QString());
    }
    QVERIFY(!d.history.canUndo());
    QCOMPARE(d.history.undoText(), QString());
    for (int i = 1; i < int(states.size()); ++i) {
        d.redo();
        QCOMPARE(firstDifference(d.surface.image(), states[i]), QString());
    }
    QVERIFY(!d.history.canRedo());
    // A new change after an undo drops the redo steps.
    d.undo();
    QCOMPARE(d.history.redoText(), QStringLiteral("ERASE"));
    QVERIFY(d.line({10, 300}, {200, 300}));
    QVERIFY(!d.history.canRedo());
    QCOMPARE(d.history.count(), 3);
    QCOMPARE(d.history.index(), 3);
}

void TestHistory::firstStepUndoesToWhite_data()
{
    QTest::addColumn<bool>("rings");
    QTest::addColumn<int>("strokes");
    QTest::newRow("line, 1 stroke") << false << 1;
    QTest::newRow("line, 21 strokes") << false << 21;
    QTest::newRow("rings, 6 strokes") << true << 6;
}

// The first step of a drawing just made, with nothing drawn before it: its undo gives the white
// drawing back, and its redo the step again.
void TestHistory::firstStepUndoesToWhite()
{
    QFETCH(bool, rings);
    QFETCH(int, strokes);
    DrawSettings settings;
    ResetPen(settings);
    settings.PenStrokes = int16_t(strokes);
    Surface surface;
    DrawingHistory history(surface);
    const QImage white = surface.image().copy();
    if (rings)
        Rings(surface, settings, 240, 180, 90, kBlue);
    else
        ThickStroke(surface, settings, 10, 20, 480, 350, kRed);
    const QImage drawn = surface.image().copy();
    QVERIFY(firstDifference(drawn, white) != QString());
    QVERIFY(history.recordStep(QStringLiteral("LINE")));
    {
        const Surface::Turn undone = history.undo();
    }
    QCOMPARE(firstDifference(surface.image(), white), QString());
    {
        const Surface::Turn redone = history.redo();
    }
    QCOMPARE(firstDifference(surface.image(), drawn), QString());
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
    d.undo();
    QCOMPARE(firstDifference(d.surface.image(), before), QString());
    d.redo();
    QCOMPARE(firstDifference(d.surface.image(), after), QString());
}

void TestHistory::swatchBandThroughUndoAndRedo_data()
{
    // A script, one character a change:
    //   a, b   a typed line along y 50 and one along y 55, from x 175 to 230, inside the swatch frame
    //   w      a typed line along y 51 from x 100 to 300, right through the swatch
    //   c      a stroke of the pointer right across the swatch, from (150, 20) to (260, 80)
    //   o      a stroke elsewhere, from (20, 300) to (470, 250)
    //   p, q   the pen steps: the next stroke count, the next style and colour
    //   s, f   a save, and one that fails
    //   z, y   undo and redo
    // and a pixel of the band with the colour it must have at the end.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("colour");

    QTest::newRow("line along y 55, another stroke undone") << "pboz" << QPoint(200, 55) << int(kBlack);
    QTest::newRow("line along y 50, another stroke undone") << "qaoz" << QPoint(190, 50) << int(kBlue);
    QTest::newRow("stroke across the swatch, another undone") << "coz" << QPoint(214, 55) << int(kBlack);
    // The pen step left the pixel black where the stroke had made it black: no hole in the swatch.
    QTest::newRow("stroke across, pen step, stroke undone") << "cpz" << QPoint(205, 50) << int(kBlack);
    QTest::newRow("stroke across, pen step, undone and redone") << "cpzy" << QPoint(214, 55) << int(kBrightWhite);
    QTest::newRow("line through the swatch, pen step, undone") << "wpz" << QPoint(120, 51) << int(kBrightWhite);
    QTest::newRow("line through the swatch, save, undone and redone") << "wszy" << QPoint(300, 51) << int(kBlack);
    QTest::newRow("stroke across, save, undone") << "csz" << QPoint(205, 50) << int(kBrightWhite);
    QTest::newRow("stroke across, save, undone and redone") << "cszy" << QPoint(205, 50) << int(kBrightWhite);
    QTest::newRow("line along y 55, save, undone and redone") << "pbszy" << QPoint(200, 55) << int(kBrightWhite);
    QTest::newRow("save, line along y 55, undone") << "psbz" << QPoint(200, 55) << int(kBrightWhite);
    QTest::newRow("save, line along y 55, undone and redone") << "psbzy" << QPoint(200, 55) << int(kBlack);
    QTest::newRow("save, pen step, undone to the start") << "cbsqzz" << QPoint(200, 55) << int(kBrightWhite);
    QTest::newRow("failed save, stroke undone") << "cfz" << QPoint(214, 55) << int(kBrightWhite);
    QTest::newRow("failed save, stroke undone and redone") << "cfzy" << QPoint(214, 55) << int(kBlack);
    QTest::newRow("pen step while steps wait to be redone") << "cbzzpyy" << QPoint(200, 55) << int(kBrightWhite);
    QTest::newRow("lines on both sides of a pen step, undone") << "qapbzz" << QPoint(200, 50) << int(kBlue);
    QTest::newRow("lines on both sides of a pen step, redone") << "qapbzzyy" << QPoint(200, 55) << int(kBlue);
    QTest::newRow("pen steps between the undos") << "cbaoqzpzqzpyqyy" << QPoint(214, 55) << int(kBrightWhite);
}

// Plays the script against a model of the rule: the drawing at each point of the history, where
// a pen step or a save rewrites the swatch band at every point, as it is now. After every undo and
// redo the drawing must be the model's exactly, and changed only where its step changed pixels
// when it was made.
void TestHistory::swatchBandThroughUndoAndRedo()
{
    QFETCH(QString, script);
    QFETCH(QPoint, pixel);
    QFETCH(int, colour);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());

    Drawing d;
    std::vector<QImage> states{d.surface.image().copy()};
    std::size_t at = 0;
    // The drawing before and after each step, as the step was made.
    struct Made {
        QImage before, after;
    };
    std::vector<Made> made;
    const auto rewriteBand = [&] {
        const QImage band = d.surface.image().copy(kSwatchBand);
        for (QImage &state : states)
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x)
                    state.setPixel(kSwatchBand.left() + x, kSwatchBand.top() + y, band.pixel(x, y));
    };
    QImage was;
    const auto recorded = [&](bool step) {
        if (!step)
            return;
        states.resize(at + 1);
        states.push_back(d.surface.image().copy());
        made.resize(at);
        made.push_back({was, d.surface.image().copy()});
        ++at;
    };
    for (const QChar token : script) {
        const QString when = QStringLiteral("'%1' of \"%2\"").arg(token).arg(script);
        was = d.surface.image().copy();
        switch (token.unicode()) {
        case 'a':
            recorded(d.typedLine({175, 50, 230, 50}));
            break;
        case 'b':
            recorded(d.typedLine({175, 55, 230, 55}));
            break;
        case 'w':
            recorded(d.typedLine({100, 51, 300, 51}));
            break;
        case 'c':
            recorded(d.line({150, 20}, {260, 80}));
            break;
        case 'o':
            recorded(d.line({20, 300}, {470, 250}));
            break;
        case 'p':
            StepStrokes(d.surface, d.settings);
            d.history.takeChangeAsNoStep();
            rewriteBand();
            break;
        case 'q':
            StepStyle(d.surface, d.settings);
            d.history.takeChangeAsNoStep();
            rewriteBand();
            break;
        case 's':
            QVERIFY2(d.save(dir.filePath(QStringLiteral("drawing.bmp"))), qPrintable(when));
            rewriteBand();
            break;
        case 'f':
            QVERIFY2(!d.save(dir.filePath(QStringLiteral("absent/drawing.bmp"))), qPrintable(when));
            QCOMPARE(firstDifference(d.surface.image(), was), QString()); // a failed save draws nothing
            break;
        case 'z':
        case 'y': {
            const bool undo = token == QLatin1Char('z');
            QVERIFY2(undo ? d.history.canUndo() : d.history.canRedo(), qPrintable(when));
            const Made &step = made[undo ? at - 1 : at];
            if (undo)
                d.undo();
            else
                d.redo();
            at = undo ? at - 1 : at + 1;
            QVERIFY2(firstDifference(d.surface.image(), states[at]).isEmpty(),
                     qPrintable(when + QStringLiteral(": ") + firstDifference(d.surface.image(), states[at])));
            const QString outside = changedOutsideStep(was, d.surface.image(), step.before, step.after);
            QVERIFY2(outside.isEmpty(), qPrintable(when + QStringLiteral(": ") + outside));
            break;
        }
        default:
            QFAIL(qPrintable(QStringLiteral("no such token: ") + when));
        }
        QVERIFY2(firstDifference(d.surface.image(), states[at]).isEmpty(),
                 qPrintable(when + QStringLiteral(": ") + firstDifference(d.surface.image(), states[at])));
        QCOMPARE(d.history.index(), int(at));
        QCOMPARE(d.history.count(), int(states.size()) - 1);
    }
    QCOMPARE(colourAt(d.surface, pixel), colour);
    QCOMPARE(d.surface.pen().DrawWidth, 1); // later strokes are one-pixel lines, after an undo too
}

void TestHistory::noChangeIsNoStep()
{
    Drawing d;
    QVERIFY(d.line({10, 100}, {200, 100}));
    QVERIFY(!d.line({10, 100}, {200, 100}));                                        // black over black
    QVERIFY(!d.line({10, 300}, {200, 300}, kBrightWhite, QStringLiteral("ERASE"))); // white over white
    QCOMPARE(d.history.count(), 1);
    // Nor does it drop the steps to redo.
    d.undo();
    QVERIFY(!d.line({10, 300}, {200, 300}, kBrightWhite, QStringLiteral("ERASE")));
    QCOMPARE(d.history.redoText(), QStringLiteral("LINE"));
}

void TestHistory::savedPoint_data()
{
    // A script: L a one-pixel step, S a save, z and y undo and redo; the history holds ten such
    // steps. Then the point the drawing counts as saved at, or -1 for none.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("saved");

    QTest::newRow("never saved, nothing dropped") << "LLL" << 0;
    QTest::newRow("never saved, the start dropped") << "LLLLLLLLLLLLLLL" << -1;
    QTest::newRow("save among the dropped steps") << "LLLSLLLLLLLLLLLL" << -1;
    QTest::newRow("save at the oldest point kept") << "LLLLLSLLLLLLLLLL" << 0;
    QTest::newRow("save among the kept steps") << "LLLLLLLLLSLLLLLL" << 4;
    QTest::newRow("save at the newest step") << "LLLLLLLLLLLLLLLS" << 10;
    QTest::newRow("save among the steps a new change drops") << "LLLLSzzL" << -1;
    QTest::newRow("save below a new change after an undo") << "LLSLLzzL" << 2;
    QTest::newRow("save where a new change starts from") << "LLLzSL" << 2;
    QTest::newRow("undone past the save") << "LLSz" << 2;
    QTest::newRow("undone past the save, dropped by a new change") << "LLSzLLLLLLLLLL" << -1;
}

void TestHistory::savedPoint()
{
    QFETCH(QString, script);
    QFETCH(int, saved);
    std::size_t stepBytes = 0;
    {
        Drawing probe;
        QVERIFY(probe.dot({10, 300}));
        stepBytes = probe.history.bytes();
    }
    Drawing d(10 * stepBytes);
    QSignalSpy changes(&d.history, &DrawingHistory::changed);
    int dots = 0;
    for (const QChar token : script) {
        changes.clear();
        if (token == QLatin1Char('L'))
            QVERIFY(d.dot({10 + dots++, 300}));
        else if (token == QLatin1Char('S'))
            d.history.setSaved();
        else if (token == QLatin1Char('z'))
            d.undo();
        else if (token == QLatin1Char('y'))
            d.redo();
        // One signal for each change, however many steps a new one drops.
        if (token != QLatin1Char('S'))
            QCOMPARE(changes.count(), 1);
    }
    QVERIFY(d.history.count() <= 10);
    // From the newest step to the oldest and back: saved at that one point only.
    const auto check = [&] {
        const bool expected = d.history.index() == saved;
        QVERIFY2(d.history.isSaved() == expected, qPrintable(QStringLiteral("at %1 of %2 the drawing counts as %3saved")
                                                                 .arg(d.history.index())
                                                                 .arg(d.history.count())
                                                                 .arg(d.history.isSaved() ? "" : "not ")));
    };
    while (d.history.canRedo())
        d.redo();
    check();
    while (d.history.canUndo()) {
        changes.clear();
        d.undo();
        QCOMPARE(changes.count(), 1);
        check();
    }
    while (d.history.canRedo()) {
        d.redo();
        check();
    }
}

void TestHistory::stepsKeepOnlyTheirDifference()
{
    // A full diagonal of 21 strokes has a 492 × 371 rectangle, but changes only a band of it.
    Drawing d;
    d.settings.PenStrokes = 21;
    QVERIFY(d.line({0, 0}, {491, 370}));
    // About 4.5 KiB, as the README says: a run in each of its 371 rows.
    QVERIFY2(d.history.bytes() > 4.4 * 1024 && d.history.bytes() < 4.6 * 1024,
             qPrintable(QString::number(d.history.bytes())));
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
            d.history.setSaved();
        QVERIFY2(d.history.bytes() <= 64 * 1024, qPrintable(QString::number(d.history.bytes())));
    }
    const int kept = d.history.count();
    QVERIFY(kept > 10 && kept < 60);
    // The newest steps still undo exactly, down to the oldest kept; the saved state is where it was.
    for (int i = 0; i < kept; ++i) {
        QCOMPARE(d.history.isSaved(), 60 - i == 46);
        d.undo();
        QCOMPARE(firstDifference(d.surface.image(), states[59 - i]), QString());
    }
    QVERIFY(!d.history.canUndo());
}

void TestHistory::budgetDropsOnlyWhatItMust()
{
    // One-pixel steps all cost the same; a 21-stroke full diagonal as much as many of them.
    std::size_t dotBytes = 0, diagonalBytes = 0;
    {
        Drawing probe;
        QVERIFY(probe.dot({0, 300}));
        dotBytes = probe.history.bytes();
        probe.settings.PenStrokes = 21;
        QVERIFY(probe.line({0, 0}, {491, 370}));
        diagonalBytes = probe.history.bytes() - dotBytes;
    }
    QVERIFY2(diagonalBytes > 10 * dotBytes, qPrintable(QStringLiteral("%1, %2").arg(diagonalBytes).arg(dotBytes)));
    const std::size_t budget = 100 * dotBytes;
    Drawing d(budget);
    const QImage start = d.surface.image().copy();
    const auto dotAt = [](int i) { return QPoint(i % 400, 300 + i / 400); };
    for (int i = 0; i < 100; ++i)
        QVERIFY(d.dot(dotAt(i)));
    QCOMPARE(d.history.count(), 100);
    QCOMPARE(d.history.bytes(), budget);
    // One more: the oldest goes, and only it.
    QVERIFY(d.dot(dotAt(100)));
    QCOMPARE(d.history.count(), 100);
    QCOMPARE(d.history.bytes(), budget);
    // The diagonal: as many of the oldest as make room for it.
    QVERIFY(d.line({0, 0}, {491, 370}, kRed));
    const std::size_t dropped = (diagonalBytes - dotBytes + dotBytes - 1) / dotBytes + 1;
    QCOMPARE(d.history.count(), int(101 - dropped));
    QVERIFY(d.history.bytes() <= budget);
    QVERIFY(d.history.bytes() + dotBytes > budget);
    // Undone to the oldest step kept: the dots of the dropped steps stay, the others are gone.
    while (d.history.canUndo())
        d.undo();
    for (int i = 0; i <= 100; ++i) {
        const bool kept = i >= int(dropped) + 1;
        QVERIFY2(d.surface.image().pixel(dotAt(i)) == start.pixel(dotAt(i)) || !kept, qPrintable(QString::number(i)));
        QVERIFY2(d.surface.image().pixel(dotAt(i)) == paletteColour(kBlack) || kept, qPrintable(QString::number(i)));
    }
}

// The history of a window keeps 64 MiB: steps that come to a dot's cost short of it all stay, and
// one dot more drops the oldest. A probe with no budget to speak of makes the same steps and says
// what they cost together.
void TestHistory::historyKeeps64MiB()
{
    constexpr std::size_t kPromised = std::size_t(64) << 20;
    Drawing d, probe(std::numeric_limits<std::size_t>::max());
    // Each step made in both; what it cost, from the probe.
    const auto both = [&](const std::function<bool(Drawing &)> &step) {
        const std::size_t before = probe.history.bytes();
        return step(d) && step(probe) ? probe.history.bytes() - before : 0;
    };
    // Pictures of noise, more than a MiB each, while another surely fits.
    QImage noise(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    std::size_t firstCost = 0, largest = 0;
    for (int i = 0; probe.history.bytes() + 2 * largest + 1 < kPromised; ++i) {
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, paletteColour((x * 7 + y * 13 + i * 5) % 16));
        const std::size_t cost = both([&](Drawing &drawing) {
            drawing.surface.setPicture(noise);
            return drawing.history.recordStep(QStringLiteral("open"));
        });
        QVERIFY2(cost > std::size_t(1) << 20, qPrintable(QString::number(cost)));
        firstCost = i == 0 ? cost : firstCost;
        largest = qMax(largest, cost);
    }
    // Then one-pixel steps, each turning a pixel to the next colour, up to a dot's cost from it.
    int dots = 0;
    const auto dot = [&dots](Drawing &drawing) {
        const QPoint at(dots % 400, 200 + dots / 400);
        const int colour = (colourAt(drawing.surface, at) + 1) % 16;
        drawing.surface.Line(at.x(), at.y(), at.x(), at.y(), colour);
        return drawing.history.recordStep(QStringLiteral("LINE"));
    };
    std::size_t dotCost = 0;
    do {
        dotCost = both(dot);
        QVERIFY(dotCost > 0);
        ++dots;
    } while (probe.history.bytes() + dotCost <= kPromised);
    QVERIFY2(probe.history.bytes() <= kPromised, qPrintable(QString::number(probe.history.bytes())));
    QCOMPARE(d.history.count(), probe.history.count());
    QCOMPARE(d.history.bytes(), probe.history.bytes());

    // One more takes it past: the oldest picture goes, and nothing else.
    QCOMPARE(both(dot), dotCost);
    QCOMPARE(d.history.count(), probe.history.count() - 1);
    QCOMPARE(d.history.bytes(), probe.history.bytes() - firstCost);
}

void TestHistory::bytesAreWhatTheStepsHold_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("steps");
    QTest::newRow("one-pixel steps") << 0 << 20000;
    QTest::newRow("21-stroke full diagonals") << 1 << 400;
    QTest::newRow("pictures of noise") << 2 << 4;
}

// What the allocator has handed out for the steps, against what the history counts for them:
// within 2%, for the map of the list's blocks grows by doubling, and a picture's runs take whole
// pages.
void TestHistory::bytesAreWhatTheStepsHold()
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    QSKIP("the heap is measured through glibc's allocator, which is not in use here");
#else
    QFETCH(int, kind);
    QFETCH(int, steps);
    QImage noise(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    Drawing d;
    d.settings.PenStrokes = 21;
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    // The first step of each kind is left out: the drawing takes the room its strokes need then.
    std::size_t heapBefore = 0, countBefore = 0;
    for (int i = 0; i <= steps; ++i) {
        if (i == 1) {
            heapBefore = heap();
            countBefore = d.history.bytes();
        }
        switch (kind) {
        case 0:
            QVERIFY(d.dot({i % 400, 200 + i / 400}));
            break;
        case 1:
            QVERIFY(d.line(i % 2 ? QPoint(0, 370) : QPoint(0, 0), i % 2 ? QPoint(491, 0) : QPoint(491, 370),
                           i % 4 < 2 ? kBlack : kBrightWhite));
            break;
        case 2:
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, paletteColour((x * 7 + y * 13 + i * 5) % 16));
            d.surface.setPicture(noise);
            QVERIFY(d.history.recordStep(QStringLiteral("open")));
            break;
        }
    }
    QCOMPARE(d.history.count(), steps + 1);
    const double held = double(heap() - heapBefore), counted = double(d.history.bytes() - countBefore);
    qInfo("%d steps: %.0f bytes counted, %.0f on the heap", steps, counted, held);
    QVERIFY2(counted >= held * 0.98 && counted <= held * 1.02,
             qPrintable(QStringLiteral("%1 bytes counted, %2 on the heap").arg(counted).arg(held)));
#endif
}

// What a step costs, as the comment above the history gives it: a one-pixel step 166 bytes, and
// with the two ends of a line and the command it was made by 246, or 294 named by a tool's word.
void TestHistory::stepCosts()
{
    Drawing d;
    std::size_t before = d.history.bytes();
    QVERIFY(d.dot({10, 300}));
    QCOMPARE(d.history.bytes() - before, std::size_t(166));
    before = d.history.bytes();
    const TypedLine typed{20, 300, 20, 300};
    const Change change = drawTypedLine(d.surface, d.settings, typed);
    QVERIFY(d.history.recordStep(QStringLiteral("INPUT LINE"), change.points, StepCommand{typed, {}}));
    QCOMPARE(d.history.bytes() - before, std::size_t(246));
    QVERIFY(d.history.stepCommand(1) && !d.history.stepCommand(0));
    // A tool's word is made at run time, and its name takes a block of its own.
    before = d.history.bytes();
    const ToolRelease release{Tool::Line, Qt::LeftButton, {}, 40, 300, 40, 300};
    PointerTools tools{Tool::Line, 40, 300};
    const Change released = releasePointer(tools, d.settings, d.surface, release.button, {}, 40, 300);
    QVERIFY(d.history.recordStep(toolWord(Tool::Line), released.points, StepCommand{release, {}}));
    QCOMPARE(d.history.bytes() - before, std::size_t(294));
}

// Steps made again from their differences, with an undo, a redo and a pen step between, give the
// history recorded live: the same drawing, steps and point in them, and once the replay has died
// the next step recorded is the same, and so is every undo after it.
void TestHistory::replayedStepsAreRecordedOnes()
{
    Drawing live, replayed;
    QVERIFY(live.line({0, 0}, {491, 370}));
    QVERIFY(live.line({0, 370}, {491, 0}, kRed));
    live.undo();
    live.redo();
    live.stepPen();
    QVERIFY(live.line({0, 50}, {491, 320}, kBlue));
    {
        DrawingHistory::Replay replay = replayed.history.replay();
        replay.step(live.history.stepName(0), live.history.stepDifference(0));
        replay.step(live.history.stepName(1), live.history.stepDifference(1));
        replayed.undo();
        replayed.redo();
        replayed.stepPen();
        replay.step(live.history.stepName(2), live.history.stepDifference(2));
        // A step recorded now would hold every step replayed.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, replayed.line({0, 185}, {491, 185}, kGreen));
        replayed.history.takeChangeAsNoStep();
        ThickStroke(live.surface, live.settings, 0, 185, 491, 185, kGreen);
        live.history.takeChangeAsNoStep();
    }
    QCOMPARE(historyState(replayed), historyState(live));
    QCOMPARE(firstDifference(replayed.surface.image(), live.surface.image()), QString());
    QVERIFY(live.line({0, 185}, {491, 185}, kBlack));
    QVERIFY(replayed.line({0, 185}, {491, 185}, kBlack));
    QCOMPARE(historyState(replayed), historyState(live));
    while (live.history.canUndo()) {
        live.undo();
        replayed.undo();
        QCOMPARE(firstDifference(replayed.surface.image(), live.surface.image()), QString());
    }
}

void TestHistory::outOfTurnIsRefused_data()
{
    QTest::addColumn<Misuse>("misuse");
    QTest::newRow("step recorded in the turn of an undo") << Misuse([](Drawing &d) {
        const Surface::Turn turn = d.history.undo();
        return refused(d, [&] { d.history.recordStep(QStringLiteral("LINE")); });
    });
    QTest::newRow("change taken as no step in the turn of an undo") << Misuse([](Drawing &d) {
        const Surface::Turn turn = d.history.undo();
        return refused(d, [&] { d.history.takeChangeAsNoStep(); });
    });
    QTest::newRow("history started again in the turn of an undo") << Misuse([](Drawing &d) {
        const Surface::Turn turn = d.history.undo();
        return refused(d, [&] { d.history.startAgain(); });
    });
    QTest::newRow("undo in the turn of a redo") << Misuse([](Drawing &d) {
        d.undo();
        const Surface::Turn turn = d.history.redo();
        return refused(d, [&] { const Surface::Turn again = d.history.undo(); });
    });
    QTest::newRow("pen stepped in the turn of an undo") << Misuse([](Drawing &d) {
        const Surface::Turn turn = d.history.undo();
        return refused(d, [&] { StepStrokes(d.surface, d.settings); });
    });
    QTest::newRow("step recorded while a replay lives") << Misuse([](Drawing &d) {
        const DrawingDiff diff = d.history.undoDifference();
        d.undo();
        DrawingHistory::Replay replay = d.history.replay();
        replay.step(QStringLiteral("LINE"), diff);
        ThickStroke(d.surface, d.settings, 0, 185, 491, 185, kGreen);
        const QString result = refused(d, [&] { d.history.recordStep(QStringLiteral("LINE")); });
        // Taken as none before the replay dies, which must not end over a change not taken.
        d.history.takeChangeAsNoStep();
        return result;
    });
    QTest::newRow("replay begun while one lives") << Misuse([](Drawing &d) {
        const DrawingHistory::Replay replay = d.history.replay();
        return refused(d, [&] { const DrawingHistory::Replay again = d.history.replay(); });
    });
}

// Each order out of turn throws before the history or the drawing changes; once what the row
// began has died, the history goes on as it would have.
void TestHistory::outOfTurnIsRefused()
{
    QFETCH(Misuse, misuse);
    Drawing d;
    QVERIFY(d.line({0, 0}, {491, 370}));
    QVERIFY(d.line({0, 370}, {491, 0}, kRed));
    QCOMPARE(misuse(d), QString());
    d.history.takeChangeAsNoStep();
    const QImage before = d.surface.image().copy();
    QVERIFY(d.line({0, 100}, {491, 100}, kBlue));
    d.undo();
    QCOMPARE(firstDifference(d.surface.image(), before), QString());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
