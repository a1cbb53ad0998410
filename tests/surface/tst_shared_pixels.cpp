// The drawing, the state its next difference is taken against, the screen picture and the preview
// layer share pixels until one of them is written. These tests write each of them in every way it
// is written and check that no other one changes with it.
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/screen_picture.h"
#include "surface/surface.h"
#include "white_drawing.h"

#include <QTest>
#include <QtEndian>

#include <functional>

using namespace velmora;

namespace {

const QRgb kWhite = paletteColour(kBrightWhite);

QImage redBlock()
{
    QImage block(40, 30, QImage::Format_RGB32);
    block.fill(paletteColour(kRed));
    return block;
}

// The difference of a red 10 × 1 run at (100, 50) from white.
DrawingDiff redRun()
{
    char run[DrawingDiff::kPackedRunBytes];
    qToLittleEndian<uint16_t>(100, run);
    qToLittleEndian<uint16_t>(50, run + 2);
    qToLittleEndian<uint16_t>(10, run + 4);
    qToLittleEndian<uint32_t>(kWhite ^ paletteColour(kRed), run + 6);
    return *DrawingDiff::fromPackedRuns(run, 1, QSize(kSurfaceWidth, kSurfaceHeight));
}

// Each way the drawing is written.
using Write = std::function<void(Surface &)>;

} // namespace

Q_DECLARE_METATYPE(Write)

class TestSharedPixels : public QObject
{
    Q_OBJECT

private slots:
    void firstWriteLeavesWhiteBehind_data();
    void firstWriteLeavesWhiteBehind();
    void nextWriteLeavesTheFirstBehind_data() { firstWriteLeavesWhiteBehind_data(); }
    void nextWriteLeavesTheFirstBehind();
    void screenShowsWhatItWasShown();
    void previewStaysOffTheDrawing();
    void layerIsThereBeforeItIsDrawnOn();
};

void TestSharedPixels::firstWriteLeavesWhiteBehind_data()
{
    QTest::addColumn<Write>("write");
    QTest::newRow("line") << Write([](Surface &s) { s.Line(10, 10, 200, 120, kBlack); });
    QTest::newRow("circle") << Write([](Surface &s) { s.Circle(240, 180, 60, kBlue); });
    QTest::newRow("thick stroke") << Write([](Surface &s) {
        s.pen().DrawWidth = 3;
        s.beginStroke();
        s.Line(20, 300, 400, 30, kGreen);
        s.Line(21, 300, 401, 30, kGreen);
        s.endStroke();
    });
    QTest::newRow("block copy") << Write([](Surface &s) { s.transferBlock(redBlock(), 30, 40, RasterOp::SrcCopy); });
    QTest::newRow("block AND") << Write([](Surface &s) { s.transferBlock(redBlock(), 30, 40, RasterOp::SrcAnd); });
    QTest::newRow("picture") << Write([](Surface &s) { s.setPicture(redBlock()); });
    QTest::newRow("pixels written") << Write([](Surface &s) {
        QImage picture = whiteDrawing();
        picture.setPixel(7, 8, paletteColour(kCyan));
        TouchedRows rows(kSurfaceHeight);
        rows.add(8, 0, kSurfaceWidth - 1);
        s.writePixels(rows, picture);
    });
}

// The first change's difference is taken against white, however the change wrote: undoing it gives
// white again, and an image of the drawing taken before it stays white when the change is made and
// its difference taken.
void TestSharedPixels::firstWriteLeavesWhiteBehind()
{
    QFETCH(Write, write);
    Surface surface;
    const QImage before = surface.image();
    write(surface);
    QVERIFY(!firstDifference(surface.image(), whiteDrawing()).isEmpty());
    const DrawingDiff diff = surface.takeDifference();
    QVERIFY(!diff.isEmpty());
    QCOMPARE(firstDifference(before, whiteDrawing()), QString());
    surface.beginTurn().apply(diff); // the undo
    QCOMPARE(firstDifference(surface.image(), whiteDrawing()), QString());
    surface.beginTurn().apply(diff); // the redo
    QVERIFY(!firstDifference(surface.image(), whiteDrawing()).isEmpty());
}

// Once the first difference is taken, the drawing and the state the next is taken against are one
// image again, and a new drawing holds no other; the next change, however it writes, is still
// taken against the first and undoes to it.
void TestSharedPixels::nextWriteLeavesTheFirstBehind()
{
    QFETCH(Write, write);
    Surface surface;
    surface.Line(300, 300, 480, 360, kBlue);
    QVERIFY(!surface.takeDifference().isEmpty());
    QVERIFY(!surface.image().isDetached()); // shared with that state alone
    const QImage first = surface.image().copy();
    write(surface);
    const DrawingDiff diff = surface.takeDifference();
    QVERIFY(!diff.isEmpty());
    surface.beginTurn().apply(diff);
    QCOMPARE(firstDifference(surface.image(), first), QString());
}

// The screen picture changes only where it is shown a change, whatever it shares: the drawing
// written, shown and its difference taken (as every change goes), then a difference applied, and
// differences replayed and caught up with, while the picture still shares the white drawing.
void TestSharedPixels::screenShowsWhatItWasShown()
{
    Surface surface;
    ScreenPicture screen(surface);
    surface.Line(10, 10, 200, 120, kBlack);
    QCOMPARE(firstDifference(screen.image(), whiteDrawing()), QString());
    screen.showChanges(surface.touchedRows());
    QCOMPARE(firstDifference(screen.image(), surface.image()), QString());
    // Shown the drawing while it still held the white one, the picture holds no copy of its own.
    QCOMPARE(screen.image().constBits(), surface.image().constBits());
    const QImage line = surface.image().copy();
    QVERIFY(!surface.takeDifference().isEmpty());
    QCOMPARE(firstDifference(screen.image(), line), QString());

    {
        Surface::Turn turn = surface.beginTurn();
        turn.apply(redRun());
        QCOMPARE(firstDifference(screen.image(), line), QString());
        screen.showChanges(surface.touchedRows());
    }
    QCOMPARE(firstDifference(screen.image(), surface.image()), QString());

    Surface replayed;
    ScreenPicture replayedScreen(replayed);
    replayed.beginReplay().apply(redRun()); // caught up with as the replay goes
    QCOMPARE(firstDifference(replayedScreen.image(), whiteDrawing()), QString());
    replayedScreen.showChanges(replayed.touchedRows()); // none: a replay touches no rows
    replayed.beginTurn().apply(redRun());               // turns the run back
    QCOMPARE(firstDifference(replayed.image(), whiteDrawing()), QString());
}

// What the preview draws is in the screen picture and the layer, never in the drawing, nor in an
// image of the screen taken before it (as a view that keeps one holds it).
void TestSharedPixels::previewStaysOffTheDrawing()
{
    Surface surface;
    ScreenPicture screen(surface);
    const QImage before = screen.image();
    screen.preview().outline(QRect(50, 50, 100, 80));
    screen.preview().Line(10, 300, 480, 20, kRed);
    QCOMPARE(firstDifference(surface.image(), whiteDrawing()), QString());
    QCOMPARE(firstDifference(before, whiteDrawing()), QString());
    QCOMPARE(screen.image().pixel(49, 49), qRgb(0, 0, 0)); // the outline's first dash
    QCOMPARE(screen.preview().image().pixel(49, 49), qRgb(0, 0, 0));
    QVERIFY(!firstDifference(screen.image(), whiteDrawing()).isEmpty());

    screen.clearPreview();
    QCOMPARE(firstDifference(screen.image(), whiteDrawing()), QString());
    // Drawn after the preview went, the drawing shows once it is shown, and the screen is the
    // drawing again.
    surface.Circle(240, 180, 60, kBlue);
    QCOMPARE(firstDifference(screen.image(), whiteDrawing()), QString());
    screen.showChanges(surface.touchedRows());
    QCOMPARE(firstDifference(screen.image(), surface.image()), QString());
}

// The layer is the drawing's size and transparent before anything is drawn on it, and the grid
// turned on and off over a layer never drawn on shows the drawing alone.
void TestSharedPixels::layerIsThereBeforeItIsDrawnOn()
{
    Surface surface;
    ScreenPicture screen(surface);
    const QImage &layer = screen.preview().image();
    QCOMPARE(layer.size(), QSize(kSurfaceWidth, kSurfaceHeight));
    QImage transparent(layer.size(), QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    QCOMPARE(firstDifference(layer, transparent), QString());
    QVERIFY(screen.preview().rows().isEmpty());
    screen.clearPreview();
    screen.setGridShown(true);
    QCOMPARE(firstDifference(surface.image(), whiteDrawing()), QString());
    QVERIFY(!firstDifference(screen.image(), whiteDrawing()).isEmpty());
    screen.setGridShown(false);
    QCOMPARE(firstDifference(screen.image(), whiteDrawing()), QString());
}

QTEST_GUILESS_MAIN(TestSharedPixels)
#include "tst_shared_pixels.moc"
