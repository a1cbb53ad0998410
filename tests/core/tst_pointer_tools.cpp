/*
 * Plays mouse presses, moves and releases against the drawing tools and checks what reaches the
 * canvas or the block copier. Press stores the rounded start point in a PointerTools, and Release
 * reads it together with the selected tool and the DrawSettings, so a press has to come first; the
 * drag helper keeps that order. A RecordingCanvas shows the calls with their colour and pen, a
 * RecordingCopier shows the copy request, and a real Surface shows the resulting pixels.
 */
#include "recording_canvas.h"

#include "core/pointer_tools.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QTest>

using namespace velmora;
using Call = RecordingCanvas::Call;

// Makes both types known to Qt's metatype system for use as test columns. The macro belongs at
// global scope, hence the qualified name.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(velmora::Tool)

namespace {

// Copies nothing: it keeps the arguments of the latest call and counts the calls, so a missing or
// repeated copy shows up in count.
class RecordingCopier : public BlockCopier
{
public:
    void copyBlock(int16_t pressX, int16_t pressY, float dx, float dy) override
    {
        ++count;
        x = pressX;
        y = pressY;
        // The parameters hide the fields of the same name, so this-> is needed to store them.
        this->dx = dx;
        this->dy = dy;
    }
    int count = 0;
    int x = 0, y = 0;
    float dx = 0, dy = 0;
};

// The dash-dot-dot red preset with six strokes.
DrawSettings redDashDotDot()
{
    DrawSettings settings;
    settings.PenStyle = kDashDotDot;
    settings.PenColorNo = kRed;
    // Each stroke draws a pair of lines or circles, so six strokes make the 12 calls that
    // releaseByTool_data expects.
    settings.PenStrokes = 6;
    return settings;
}

// Presses at one point and releases at the other with the same button. No Move comes between,
// since Move takes no PointerTools and only returns text. The copier may be null when the drawing
// alone is of interest.
void drag(PointerTools &tools, const DrawSettings &settings, Canvas &canvas, BlockCopier *copier, QPoint from,
          QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    Press(tools, button, Qt::NoModifier, from.x(), from.y());
    Release(tools, settings, canvas, copier, button, Qt::NoModifier, to.x(), to.y());
}

} // namespace

class TestPointerTools : public QObject
{
    Q_OBJECT

private slots:
    void selectTool_data();
    void selectTool();
    void pressAndMove();
    void releaseByTool_data();
    void releaseByTool();
    void circleDragIsSolidBlack();
    void eraseIsAsThickAsThePen_data();
    void eraseIsAsThickAsThePen();
    void dragToTheSamePoint_data();
    void dragToTheSamePoint();
};

void TestPointerTools::selectTool_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("names"); // whether the word names a tool
    QTest::addColumn<Tool>("tool");  // the tool afterwards, CIRCLE before
    // Going through kTools covers each tool in the table without a list to keep up here. The rows
    // after the loop are refused words, which must leave the tool as it was.
    for (const ToolRow &row : kTools)
        QTest::newRow(row.word) << QString::fromLatin1(row.word) << true << row.tool;
    QTest::newRow("a word in small letters") << "line" << false << Tool::Circle;
    QTest::newRow("a tool's number") << "0" << false << Tool::Circle;
    // The word is matched exactly: neither its case nor surrounding spaces are adjusted.
    QTest::newRow("a word with a space after it") << "COPY " << false << Tool::Circle;
}

void TestPointerTools::selectTool()
{
    QFETCH(QString, word);
    QFETCH(bool, names);
    QFETCH(Tool, tool);
    PointerTools tools;
    // Circle is set first so that a refused word can be seen to change nothing.
    tools.ToolMode = Tool::Circle;
    QCOMPARE(SelectTool(tools, word), names);
    QCOMPARE(tools.ToolMode, tool);
}

void TestPointerTools::pressAndMove()
{
    QCOMPARE(Move(Qt::NoButton, Qt::NoModifier, 135, 87), QStringLiteral("135,87"));
    QCOMPARE(Move(Qt::LeftButton, Qt::ShiftModifier, 0, -3), QStringLiteral("0,-3"));
    // Move reports fractions as they are, whereas Press rounds to whole 16-bit coordinates.
    QCOMPARE(Move(Qt::NoButton, Qt::NoModifier, 12.5f, 7.25f), QStringLiteral("12.5,7.25"));
    PointerTools tools;
    Press(tools, Qt::RightButton, Qt::NoModifier, 135, 87);
    QCOMPARE(tools.PressX, int16_t(135));
    QCOMPARE(tools.PressY, int16_t(87));
    // This press reuses the same PointerTools and must replace the first point. The two values
    // tell the rounding rule: halves up would give 11 and 12, halves to even give 10 and 12.
    Press(tools, Qt::LeftButton, Qt::NoModifier, 10.5f, 11.5f); // halves to even
    QCOMPARE(tools.PressX, int16_t(10));
    QCOMPARE(tools.PressY, int16_t(12));
}

void TestPointerTools::releaseByTool_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("circles");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("style"); // the dash style the calls are drawn with
    QTest::addColumn<bool>("copies");
    const QList<QPair<const char *, Qt::MouseButton>> buttons = {
        {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    // Every tool is tried with all three buttons and the same expectations, so the button must
    // make no difference.
    for (const auto &[name, button] : buttons) {
        // Returns the row by reference so that the caller can go on streaming the remaining
        // columns into it.
        auto row = [&](Tool tool) -> QTestData & {
            return QTest::addRow("%s, %s button", toolRow(tool).word, name) << tool << button;
        };
        row(Tool::Line) << 12 << 0 << int(kRed) << int(kDashDotDot) << false;
        row(Tool::HvLine) << 12 << 0 << int(kRed) << int(kDashDotDot) << false;
        // Circles ignore the preset's red and its dashes, and the eraser does too; only the two
        // line tools take them over.
        row(Tool::Circle) << 0 << 12 << int(kBlack) << int(kSolid) << false;
        row(Tool::Erase) << 12 << 0 << int(kBrightWhite) << int(kSolid) << false;
        // With no calls expected, the colour and style columns are never compared, and 0 is just a
        // filler.
        row(Tool::Copy) << 0 << 0 << 0 << 0 << true;
        row(Tool::Input) << 0 << 0 << 0 << 0 << false;
    }
}

void TestPointerTools::releaseByTool()
{
    QFETCH(Tool, tool);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, lines);
    QFETCH(int, circles);
    QFETCH(int, colour);
    QFETCH(int, style);
    QFETCH(bool, copies);
    PointerTools tools;
    tools.ToolMode = tool;
    RecordingCanvas canvas;
    RecordingCopier copier;
    // The drag goes 30 right and 40 down, so the distance from press to release is 50, the radius
    // checked below.
    drag(tools, redDashDotDot(), canvas, &copier, {100, 100}, {130, 140}, button);

    int lineCalls = 0, circleCalls = 0;
    for (const Call &call : canvas.calls) {
        (call.kind == Call::Line ? lineCalls : circleCalls) += 1;
        QCOMPARE(call.colour, colour);
        // The style is the one in force when the call was made. The pen's state after the release
        // is checked separately below.
        QCOMPARE(call.pen.DrawStyle, style);
        QCOMPARE(call.pen.DrawMode, kCopyPen);
        QCOMPARE(call.pen.DrawWidth, 1);
        if (call.kind == Call::Circle) { // about the press point, through the release point
            QCOMPARE(QPointF(call.a, call.b), QPointF(100, 100));
            // Six strokes have offsets from 0 to 0.5, so the radii run from 49.5 to 50.5.
            QVERIFY(std::fabs(call.c - 50.0f) <= 0.5f);
        }
    }
    QCOMPARE(lineCalls, lines);
    QCOMPARE(circleCalls, circles);
    // Whatever the tool, the pen's dash style is the preset's afterwards.
    QCOMPARE(canvas.pen().DrawStyle, int(kDashDotDot));
    QCOMPARE(copier.count, copies ? 1 : 0);
    if (copies) {
        QCOMPARE(QPoint(copier.x, copier.y), QPoint(100, 100));
        // The offset is press minus release: 100 - 130 = -30 and 100 - 140 = -40, pointing back to
        // where the drag began.
        QCOMPARE(copier.dx, -30.0f);
        QCOMPARE(copier.dy, -40.0f);
    }
}

void TestPointerTools::circleDragIsSolidBlack()
{
    PointerTools tools;
    tools.ToolMode = Tool::Circle;
    DrawSettings settings = redDashDotDot();
    // One stroke draws the same ring twice at offset 0, so the image must equal that of a single
    // Circle call.
    settings.PenStrokes = 1;
    Surface drawn, expected;
    drag(tools, settings, drawn, nullptr, {200, 200}, {230, 240});
    expected.Circle(200, 200, 50, kBlack);
    QCOMPARE(drawn.image(), expected.image());
    // This pixel lies on the ring, 50 to the right of the centre. It shows that the images agree
    // on a drawn circle and not on two blank surfaces.
    QCOMPARE(drawn.image().pixel(250, 200), paletteColour(kBlack));
    QCOMPARE(drawn.pen().DrawStyle, int(kDashDotDot));
}

void TestPointerTools::eraseIsAsThickAsThePen_data()
{
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("rows");
    QTest::newRow("1 stroke") << 1 << 1;
    // The outermost lines of 21 strokes lie 2.0 pixels either side, covering rows 98 to 102.
    QTest::newRow("21 strokes") << 21 << 5;
}

void TestPointerTools::eraseIsAsThickAsThePen()
{
    QFETCH(int, strokes);
    QFETCH(int, rows);
    Surface surface;
    // A black band wider than the eraser, so that the white pixels counted below come from the
    // erasing alone.
    for (int y = 80; y <= 120; ++y)
        surface.Line(0, y, 491, y, kBlack);
    PointerTools tools;
    tools.ToolMode = Tool::Erase;
    DrawSettings settings = redDashDotDot(); // a dashed pen still erases solidly
    settings.PenStrokes = int16_t(strokes);
    drag(tools, settings, surface, nullptr, {50, 100}, {400, 100});
    // Takes both ends of the drag and two columns between them, where a dashed line could leave
    // gaps.
    for (int x : {50, 51, 200, 400}) {
        int white = 0;
        for (int y = 80; y <= 120; ++y)
            white += surface.image().pixel(x, y) == paletteColour(kBrightWhite);
        QCOMPARE(white, rows);
    }
    // The erased line includes its end pixel at 400 and stops there.
    QCOMPARE(surface.image().pixel(401, 100), paletteColour(kBlack));
}

void TestPointerTools::dragToTheSamePoint_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<int>("strokes");
    for (int strokes : {1, 21})
        for (const ToolRow &row : kTools)
            QTest::addRow("%s, %d strokes", row.word, strokes) << row.tool << strokes;
}

void TestPointerTools::dragToTheSamePoint()
{
    QFETCH(Tool, tool);
    QFETCH(int, strokes);
    PointerTools tools;
    tools.ToolMode = tool;
    DrawSettings settings;
    ResetPen(settings);
    settings.PenStrokes = int16_t(strokes);
    RecordingCanvas canvas;
    RecordingCopier copier;
    drag(tools, settings, canvas, &copier, {60, 70}, {60, 70});
    // A drag without length has no direction, and dividing by its length of 0 would give
    // coordinates that are not finite.
    QCOMPARE(canvas.nonFinite, 0);

    // On the drawing, LINE, HV-LINE and CIRCLE leave a mark at the point, ERASE a white one.
    Surface surface;
    // The black line underneath makes ERASE's white point visible. COPY and INPUT draw nothing and
    // leave it black.
    surface.Line(50, 70, 70, 70, kBlack);
    drag(tools, settings, surface, nullptr, {60, 70}, {60, 70});
    const QRgb at = surface.image().pixel(60, 70);
    QCOMPARE(at, paletteColour(tool == Tool::Erase ? kBrightWhite : kBlack));
}

QTEST_GUILESS_MAIN(TestPointerTools)
#include "tst_pointer_tools.moc"
