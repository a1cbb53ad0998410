/*
 * Checks the pen swatch, a short line from x 170 to 235 at y 50 that is blanked and redrawn each
 * time the stroke count or the line style is stepped. Which calls are made, and in what order, is
 * checked on a RecordingCanvas; what ends up in the picture is checked on a Surface. Each test
 * starts from startPen() and makes its own canvas or surface, so none relies on another having
 * run.
 */
#include "recording_canvas.h"

#include "core/swatch.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

using namespace velmora;
using Call = RecordingCanvas::Call;

namespace {

// The step counts in the data tables are counted from this pen, so a change to what ResetPen sets
// shifts the rows expected there.
DrawSettings startPen()
{
    DrawSettings settings;
    ResetPen(settings);
    return settings;
}

// The rows of the swatch drawn at column x, between y 44 and 60.
QList<int> swatchRows(const QImage &image, int x = 200)
{
    // A row counts when its pixel is anything but white, whatever the colour, so x must lie on a
    // dash: in a gap of a dashed style the row would be missed.
    QList<int> rows;
    for (int y = 44; y <= 60; ++y)
        if (image.pixel(x, y) != paletteColour(kBrightWhite))
            rows.append(y);
    return rows;
}

} // namespace

class TestSwatch : public QObject
{
    Q_OBJECT

private slots:
    void firstLine();
    void blankOrder_data();
    void blankOrder();
    void stepStrokes_data();
    void stepStrokes();
    void stepStyle_data();
    void stepStyle();
    void stepsKeepTheOtherSetting();
};

void TestSwatch::firstLine()
{
    RecordingCanvas canvas;
    FirstSwatchLine(canvas, startPen());
    // QCOMPARE leaves the test on a mismatch, so calls[0] is read only when a call was recorded.
    QCOMPARE(canvas.calls.size(), 1);
    const Call &line = canvas.calls[0];
    QCOMPARE(QLineF(line.a, line.b, line.c, line.d), QLineF(170, 50, 235, 50));
    QCOMPARE(line.colour, int(kBlack));
}

// The two steps blank the same two lines in opposite order, which the finished picture need not
// show; hence the recorded calls.
void TestSwatch::blankOrder_data()
{
    QTest::addColumn<bool>("strokes"); // which step
    QTest::addColumn<float>("firstBlankY");
    QTest::addColumn<float>("secondBlankY");
    QTest::newRow("stroke step blanks y 55 first") << true << 55.0f << 50.0f;
    QTest::newRow("style step blanks y 50 first") << false << 50.0f << 55.0f;
}

void TestSwatch::blankOrder()
{
    QFETCH(bool, strokes);
    QFETCH(float, firstBlankY);
    QFETCH(float, secondBlankY);
    RecordingCanvas canvas;
    DrawSettings settings = startPen();
    strokes ? StepStrokes(canvas, settings) : StepStyle(canvas, settings);
    QVERIFY(canvas.calls.size() >= 3);
    for (int i = 0; i < 2; ++i) {
        const Call &blank = canvas.calls[i];
        QCOMPARE(QLineF(blank.a, blank.b, blank.c, blank.d).y1(), i == 0 ? firstBlankY : secondBlankY);
        QCOMPARE(blank.c, 235.0f);
        QCOMPARE(blank.colour, int(kBrightWhite));
        QCOMPARE(blank.pen.DrawWidth, 6);
    }
    // The swatch itself in one-pixel lines from y 50.1, one for each stroke.
    const int n = settings.PenStrokes;
    // Calls 0 and 1 are the blanks, so stroke i is call 1 + i. After a stroke step n is 6: eight
    // calls, the last at y 50.6.
    QCOMPARE(canvas.calls.size(), 2 + n);
    for (int i = 1; i <= n; ++i) {
        const Call &line = canvas.calls[1 + i];
        QCOMPARE(line.pen.DrawWidth, 1);
        QCOMPARE(line.b, static_cast<float>(50 + 0.1 * i));
        QCOMPARE(line.colour, int(settings.PenColorNo));
    }
    // The six-pixel width is for blanking only and must not stay in the pen for later drawing.
    QCOMPARE(canvas.pen().DrawWidth, 1);
}

// Strokes lie 0.1 apart, so many share a pixel row: 6 strokes end at y 50.6, which lands in row
// 51, and 16 end at 51.6, in row 52.
void TestSwatch::stepStrokes_data()
{
    QTest::addColumn<int>("steps"); // from the pen the window starts with
    QTest::addColumn<int>("strokes");
    QTest::addColumn<QList<int>>("rows"); // of the swatch at x 200
    QTest::newRow("1 step: 6 strokes") << 1 << 6 << QList<int>{50, 51};
    QTest::newRow("2 steps: 11 strokes") << 2 << 11 << QList<int>{50, 51};
    QTest::newRow("3 steps: 16 strokes") << 3 << 16 << QList<int>{50, 51, 52};
    QTest::newRow("4 steps: 21 strokes") << 4 << 21 << QList<int>{50, 51, 52};
    QTest::newRow("5 steps: back to 1 stroke") << 5 << 1 << QList<int>{50};
}

void TestSwatch::stepStrokes()
{
    QFETCH(int, steps);
    QFETCH(int, strokes);
    QFETCH(QList<int>, rows);
    Surface surface;
    DrawSettings settings = startPen();
    FirstSwatchLine(surface, settings);
    for (int step = 0; step < steps; ++step)
        StepStrokes(surface, settings);
    QCOMPARE(int(settings.PenStrokes), strokes);
    // In the five-step case this also proves the blanking, as rows 51 and 52 of the 21-stroke
    // swatch must be gone.
    QCOMPARE(swatchRows(surface.image()), rows);
    QCOMPARE(surface.pen().DrawWidth, 1);
    // The white lines cover the frame's inside and a little around it, not more.
    QCOMPARE(surface.image().pixel(200, 46), paletteColour(kBrightWhite));
    QCOMPARE(surface.image().pixel(170, 50), paletteColour(kBlack));
}

void TestSwatch::stepStyle_data()
{
    QTest::addColumn<int>("steps"); // from the pen the window starts with
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("colour");
    // The swatch starts with a dash (or dot) in the preset's colour; a gap follows at firstGap in
    // the dashed presets, none in solid.
    QTest::addColumn<int>("firstGap");
    QTest::addColumn<bool>("gapped");
    QTest::newRow("1 step: dashed blue") << 1 << int(kDash) << int(kBlue) << 188 << true;
    QTest::newRow("2 steps: dotted green") << 2 << int(kDot) << int(kGreen) << 173 << true;
    QTest::newRow("3 steps: dash-dot cyan") << 3 << int(kDashDot) << int(kCyan) << 179 << true;
    QTest::newRow("4 steps: dash-dot-dot red") << 4 << int(kDashDotDot) << int(kRed) << 179 << true;
    // Solid has no gap, so 179 is just a point that must not be white.
    QTest::newRow("5 steps: back to solid black") << 5 << int(kSolid) << int(kBlack) << 179 << false;
}

void TestSwatch::stepStyle()
{
    QFETCH(int, steps);
    QFETCH(int, preset);
    QFETCH(int, colour);
    QFETCH(int, firstGap);
    QFETCH(bool, gapped);
    Surface surface;
    DrawSettings settings = startPen();
    for (int step = 0; step < steps; ++step)
        StepStyle(surface, settings);
    QCOMPARE(int(settings.PenStyle), preset);
    // Style and colour step together and share one number, so the preset is compared with both.
    QCOMPARE(int(settings.PenColorNo), preset);
    QCOMPARE(surface.pen().DrawStyle, preset);
    QCOMPARE(surface.pen().DrawWidth, 1);
    QCOMPARE(surface.image().pixel(170, 50), paletteColour(colour));
    QCOMPARE(surface.image().pixel(firstGap, 50) == paletteColour(kBrightWhite), gapped);
}

void TestSwatch::stepsKeepTheOtherSetting()
{
    Surface surface;
    DrawSettings settings = startPen();
    StepStyle(surface, settings);
    StepStyle(surface, settings); // dotted green
    StepStrokes(surface, settings);
    QCOMPARE(int(settings.PenStrokes), 6);
    QCOMPARE(int(settings.PenStyle), int(kDot));
    QCOMPARE(int(settings.PenColorNo), int(kGreen));
    QCOMPARE(surface.pen().DrawStyle, int(kDot));
    // Row 51 is reached only with more than one stroke, so green here shows that the stroke step
    // kept the colour.
    QCOMPARE(surface.image().pixel(170, 51), paletteColour(kGreen));
    StepStyle(surface, settings);
    QCOMPARE(int(settings.PenStrokes), 6);
    QCOMPARE(int(settings.PenColorNo), int(kCyan));
    // Column 171 lies in the first dash of dash-dot, which runs from 170 to 178. The parentheses
    // around the braces keep the macro from splitting its arguments at the comma.
    QCOMPARE(swatchRows(surface.image(), 171), QList<int>({50, 51}));
}

// No GUI application is needed, since the drawing is checked in a QImage and no window is opened.
QTEST_GUILESS_MAIN(TestSwatch)
#include "tst_swatch.moc"
