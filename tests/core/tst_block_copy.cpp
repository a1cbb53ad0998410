#include "core/block_copy.h"
#include "core/pointer_tools.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QPainter>
#include <QTest>

#include <functional>
#include <limits>

using namespace velmora;

namespace {

// Stands in for the window: records what it is asked to do and answers the destination question
// with whatever the test gives it.
class FakeDestination
{
public:
    void showBlock(const QImage &block, QPoint at)
    {
        calls << QStringLiteral("show");
        shown = block;
        shownAt = at;
    }
    DestinationAnswer askDestination()
    {
        calls << QStringLiteral("ask");
        return answer ? answer() : DestinationAnswer{};
    }
    void hideBlock() { calls << QStringLiteral("hide"); }

    std::function<DestinationAnswer()> answer; // none: the question is closed without an answer
    QStringList calls;
    QImage shown;
    QPoint shownAt;
};

// Paints a solid rectangle straight into the drawing.
void fill(Surface &surface, const QRect &rect, int colour)
{
    QImage block(rect.size(), QImage::Format_RGB32);
    block.fill(paletteColour(colour));
    surface.transferBlock(block, rect.x(), rect.y(), RasterOp::SrcCopy);
}

void fill(QImage &image, const QRect &rect, int colour)
{
    QPainter(&image).fillRect(rect, QColor::fromRgb(paletteColour(colour)));
}

// A drawing, a destination question and the COPY tool, driven as the main window drives it: a
// press and a release in COPY mode, which takes the block; then the block shown over its place
// while the question is asked, and the answer merging it.
struct Copying {
    Copying() { tools.ToolMode = Tool::Copy; }

    void drag(QPoint from, QPoint to)
    {
        Press(tools, Qt::LeftButton, {}, from.x(), from.y());
        release(to.x(), to.y());
    }
    void release(float x, float y)
    {
        BlockCapture capture(surface);
        Release(tools, settings, surface, &capture, Qt::LeftButton, {}, x, y);
        if (!capture.captured())
            return;
        const CapturedBlock &captured = *capture.captured();
        window.showBlock(captured.block.pixels, captured.from);
        MergeCapturedBlock(surface, settings, captured, window.askDestination());
        window.hideBlock();
    }
    // The question answered with a destination, as OK in the dialog would.
    void answerWith(QPoint destination)
    {
        window.answer = [destination] {
            return DestinationAnswer{DestinationAnswer::Typed, destination.x(), destination.y()};
        };
    }

    Surface surface;
    DrawSettings settings;
    PointerTools tools;
    FakeDestination window;
};

const QRgb kWhite = paletteColour(kBrightWhite);

} // namespace

class TestBlockCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyOntoWhiteReproducesTheBlock();
    void copyOntoLinesKeepsThemUnderWhite();
    void blockSize_data();
    void blockSize();
    void destinationPartlyOutside_data();
    void destinationPartlyOutside();
    void blockReachingPastTheDrawing();
    void closedWithoutAnswerUsesLastDestination();
    void blockIsKeptWhileAsked();
    void releaseThatIsNoNumber_data();
    void releaseThatIsNoNumber();
};

void TestBlockCopy::copyOntoWhiteReproducesTheBlock()
{
    Copying c;
    // A block of all five pen colours and white.
    fill(c.surface, QRect(20, 30, 21, 16), kBlack);
    fill(c.surface, QRect(21, 31, 19, 14), kBrightWhite);
    fill(c.surface, QRect(22, 33, 5, 3), kBlue);
    fill(c.surface, QRect(28, 33, 5, 3), kGreen);
    fill(c.surface, QRect(22, 38, 5, 3), kCyan);
    fill(c.surface, QRect(28, 38, 5, 3), kRed);
    const QImage before = c.surface.image();
    c.answerWith({200, 150});
    c.drag({20, 30}, {40, 45});

    QCOMPARE(c.window.calls, QStringList({"show", "ask", "hide"}));
    QCOMPARE(c.window.shownAt, QPoint(20, 30));
    QCOMPARE(firstDifference(c.window.shown, before.copy(20, 30, 21, 16)), QString());
    QImage expected = before;
    QPainter(&expected).drawImage(200, 150, before.copy(20, 30, 21, 16));
    QCOMPARE(firstDifference(c.surface.image(), expected), QString());
}

void TestBlockCopy::copyOntoLinesKeepsThemUnderWhite()
{
    Copying c;
    // The block: a black horizontal line and two blue dots on white.
    fill(c.surface, QRect(10, 15, 21, 1), kBlack);
    fill(c.surface, QRect(20, 12, 1, 1), kBlue);
    fill(c.surface, QRect(25, 12, 1, 1), kBlue);
    // The destination: a vertical black line, a cyan one and a green dot under the blue dot.
    fill(c.surface, QRect(305, 100, 1, 21), kBlack);
    fill(c.surface, QRect(315, 100, 1, 21), kCyan);
    fill(c.surface, QRect(310, 102, 1, 1), kGreen);
    c.answerWith({300, 100});
    c.drag({10, 10}, {30, 30});

    // White leaves what lies below, black makes black, and colours mix bit by bit:
    // cyan AND black is black, green AND blue is black, cyan AND blue is blue.
    const QImage image = c.surface.image();
    for (int y = 100; y <= 120; ++y) {
        QCOMPARE(image.pixel(305, y), paletteColour(kBlack));
        const int below = y == 105 ? kBlack : y == 102 ? kBlue : kCyan;
        QCOMPARE(image.pixel(315, y), paletteColour(below));
    }
    for (int x = 300; x <= 320; ++x)
        QCOMPARE(image.pixel(x, 105), paletteColour(kBlack));
    QCOMPARE(image.pixel(310, 102), paletteColour(kBlack));
    QCOMPARE(image.pixel(311, 102), kWhite);
}

void TestBlockCopy::blockSize_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QRect>("block");

    // The block's top-left is the press point whichever way the drag went.
    QTest::newRow("down and right") << QPoint(200, 200) << QPoint(250, 220) << QRect(200, 200, 51, 21);
    QTest::newRow("up and left") << QPoint(200, 200) << QPoint(150, 180) << QRect(200, 200, 51, 21);
    QTest::newRow("up and right") << QPoint(200, 200) << QPoint(230, 190) << QRect(200, 200, 31, 11);
    QTest::newRow("click") << QPoint(100, 100) << QPoint(100, 100) << QRect(100, 100, 1, 1);
    QTest::newRow("one pixel sideways") << QPoint(100, 100) << QPoint(101, 100) << QRect(100, 100, 2, 1);
}

void TestBlockCopy::blockSize()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QRect, block);

    Copying c;
    // A black frame just around the block and black on the block's own corners: only the corners
    // may come along.
    const QRect around = block.adjusted(-1, -1, 1, 1);
    fill(c.surface, around, kBlack);
    fill(c.surface, block, kBrightWhite);
    for (const QPoint corner : {block.topLeft(), block.topRight(), block.bottomLeft(), block.bottomRight()})
        fill(c.surface, QRect(corner, QSize(1, 1)), kBlack);
    fill(c.surface, QRect(release, QSize(1, 1)), kBlack);
    const QImage before = c.surface.image();
    c.answerWith({0, 300});
    c.drag(press, release);

    QCOMPARE(c.window.shownAt, block.topLeft());
    QCOMPARE(c.window.shown.size(), block.size());
    QImage expected = before;
    QPainter(&expected).drawImage(0, 300, before.copy(block));
    QCOMPARE(firstDifference(c.surface.image(), expected), QString());
}

void TestBlockCopy::destinationPartlyOutside_data()
{
    QTest::addColumn<QPoint>("destination");
    QTest::addColumn<QRect>("landed"); // the part of the 21 × 21 black block inside the drawing

    QTest::newRow("over the right and bottom edges") << QPoint(480, 360) << QRect(480, 360, 12, 11);
    QTest::newRow("over the left and top edges") << QPoint(-10, -15) << QRect(0, 0, 11, 6);
    QTest::newRow("wholly outside, right") << QPoint(492, 0) << QRect();
    QTest::newRow("wholly outside, far away") << QPoint(-2147483647 - 1, 2147483647) << QRect();
}

void TestBlockCopy::destinationPartlyOutside()
{
    QFETCH(QPoint, destination);
    QFETCH(QRect, landed);

    Copying c;
    fill(c.surface, QRect(100, 100, 21, 21), kBlack);
    QImage expected = c.surface.image();
    fill(expected, landed, kBlack);
    c.answerWith(destination);
    c.drag({100, 100}, {120, 120});
    QCOMPARE(firstDifference(c.surface.image(), expected), QString());
}

void TestBlockCopy::blockReachingPastTheDrawing()
{
    Copying c;
    // The block from (480, 360) reaches 9 pixels past the right edge and 10 past the bottom.
    // What lies outside counts as white, so it leaves the destination's red as it was.
    fill(c.surface, QRect(480, 360, 12, 11), kBlack);
    fill(c.surface, QRect(100, 100, 21, 21), kRed);
    c.answerWith({100, 100});
    c.drag({480, 360}, {500, 380});

    // Only the part inside the drawing is captured and shown.
    QImage captured(12, 11, QImage::Format_RGB32);
    fill(captured, captured.rect(), kBlack);
    QCOMPARE(firstDifference(c.window.shown, captured), QString());
    QCOMPARE(c.window.shownAt, QPoint(480, 360));

    QImage expected(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    expected.fill(kWhite);
    fill(expected, QRect(480, 360, 12, 11), kBlack);
    fill(expected, QRect(100, 100, 21, 21), kRed);
    fill(expected, QRect(100, 100, 12, 11), kBlack);
    QCOMPARE(firstDifference(c.surface.image(), expected), QString());
}

void TestBlockCopy::closedWithoutAnswerUsesLastDestination()
{
    Copying c;
    fill(c.surface, QRect(10, 10, 5, 5), kBlack);
    c.settings.CopyX = 40;
    c.settings.CopyY = 50;
    c.drag({10, 10}, {14, 14});

    QCOMPARE(c.window.calls, QStringList({"show", "ask", "hide"}));
    QImage expected(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    expected.fill(kWhite);
    fill(expected, QRect(10, 10, 5, 5), kBlack);
    fill(expected, QRect(40, 50, 5, 5), kBlack);
    QCOMPARE(firstDifference(c.surface.image(), expected), QString());
}

void TestBlockCopy::blockIsKeptWhileAsked()
{
    Copying c;
    fill(c.surface, QRect(10, 10, 5, 5), kBlack);
    // While the question is open the block's place is painted over; the block merged is the one
    // captured before.
    c.window.answer = [&c] {
        fill(c.surface, QRect(10, 10, 5, 5), kGreen);
        return DestinationAnswer{DestinationAnswer::Typed, 100, 100};
    };
    c.drag({10, 10}, {14, 14});
    const QImage image = c.surface.image();
    QCOMPARE(image.pixel(100, 100), paletteColour(kBlack));
    QCOMPARE(image.pixel(104, 104), paletteColour(kBlack));
    QCOMPARE(image.pixel(105, 105), kWhite);
}

void TestBlockCopy::releaseThatIsNoNumber_data()
{
    QTest::addColumn<float>("at");
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
    QTest::newRow("far beyond the Long range") << 1e30f;
}

void TestBlockCopy::releaseThatIsNoNumber()
{
    // A drag of no size a number can hold reaches as far as a Long does: from the press point to
    // the drawing's far corner.
    QFETCH(float, at);
    Copying c;
    fill(c.surface, QRect(400, 300, 92, 71), kBlue);
    c.answerWith({0, 0});
    Press(c.tools, Qt::LeftButton, {}, 400, 300);
    c.release(at, at);
    QCOMPARE(c.window.shownAt, QPoint(400, 300));
    QCOMPARE(c.window.shown.size(), QSize(92, 71));
    QCOMPARE(c.surface.image().pixel(0, 0), paletteColour(kBlue));
    QCOMPARE(c.surface.image().pixel(91, 70), paletteColour(kBlue));
    QCOMPARE(c.surface.image().pixel(92, 71), kWhite);
}

QTEST_MAIN(TestBlockCopy)
#include "tst_block_copy.moc"
