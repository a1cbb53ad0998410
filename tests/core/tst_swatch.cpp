#include "recording_canvas.h"

#include "core/swatch.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

using namespace velmora;
using Call = RecordingCanvas::Call;

namespace {

DrawSettings startPen()
{
    DrawSettings settings;
    ResetPen(settings);
    return settings;
}

// The rows of the swatch drawn at column x, between y 44 and 60.
QList<int> swatchRows(const QImage &image, int x = 200)
{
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
    void stepStrokes();
    void stepStyle();
    void stepsKeepTheOtherSetting();
};

void TestSwatch::firstLine()
{
    RecordingCanvas canvas;
    FirstSwatchLine(canvas, startPen());
    QCOMPARE(canvas.calls.size(), 1);
    const Call &line = canvas.calls[0];
    QCOMPARE(QLineF(line.a, line.b, line.c, line.d), QLineF(170, 50, 235, 50));
    QCOMPARE(line.colour, int(kBlack));
}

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
    QCOMPARE(canvas.calls.size(), 2 + n);
    for (int i = 1; i <= n; ++i) {
        const Call &line = canvas.calls[1 + i];
        QCOMPARE(line.pen.DrawWidth, 1);
        QCOMPARE(line.b, static_cast<float>(50 + 0.1 * i));
        QCOMPARE(line.colour, int(settings.PenColorNo));
    }
    QCOMPARE(canvas.pen().DrawWidth, 1);
}

void TestSwatch::stepStrokes()
{
    Surface surface;
    DrawSettings settings = startPen();
    FirstSwatchLine(surface, settings);
    const QList<int> counts = {6, 11, 16, 21, 1};
    const QList<QList<int>> rows = {{50, 51}, {50, 51}, {50, 51, 52}, {50, 51, 52}, {50}};
    for (int step = 0; step < counts.size(); ++step) {
        StepStrokes(surface, settings);
        QCOMPARE(int(settings.PenStrokes), counts[step]);
        QCOMPARE(swatchRows(surface.image()), rows[step]);
        QCOMPARE(surface.pen().DrawWidth, 1);
    }
    // The white lines cover the frame's inside and a little around it, not more.
    QCOMPARE(surface.image().pixel(200, 46), paletteColour(kBrightWhite));
    QCOMPARE(surface.image().pixel(170, 50), paletteColour(kBlack));
}

void TestSwatch::stepStyle()
{
    Surface surface;
    DrawSettings settings = startPen();
    const QList<int> colours = {kBlue, kGreen, kCyan, kRed, kBlack};
    for (int step = 0; step < colours.size(); ++step) {
        StepStyle(surface, settings);
        const int preset = (step + 1) % 5;
        QCOMPARE(int(settings.PenStyle), preset);
        QCOMPARE(int(settings.PenColorNo), preset);
        QCOMPARE(surface.pen().DrawStyle, preset);
        QCOMPARE(surface.pen().DrawWidth, 1);
        // The swatch starts with a dash (or dot) in the preset's colour; a gap follows in the
        // dashed presets, none in solid.
        QCOMPARE(surface.image().pixel(170, 50), paletteColour(colours[step]));
        const int firstGap = preset == kDash ? 188 : preset == kDot ? 173 : 179;
        QCOMPARE(surface.image().pixel(firstGap, 50) == paletteColour(kBrightWhite), preset != kSolid);
    }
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
    QCOMPARE(surface.image().pixel(170, 51), paletteColour(kGreen));
    StepStyle(surface, settings);
    QCOMPARE(int(settings.PenStrokes), 6);
    QCOMPARE(int(settings.PenColorNo), int(kCyan));
    QCOMPARE(swatchRows(surface.image(), 171), QList<int>({50, 51}));
}

QTEST_GUILESS_MAIN(TestSwatch)
#include "tst_swatch.moc"
