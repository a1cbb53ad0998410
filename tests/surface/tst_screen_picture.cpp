#include "surface/palette.h"
#include "surface/screen_picture.h"
#include "surface/surface.h"

#include <QTest>

#include <functional>

using namespace velmora;

class TestScreenPicture : public QObject
{
    Q_OBJECT

private slots:
    void copyIntoShowsEachPixelAsASquare_data();
    void copyIntoShowsEachPixelAsASquare();
    void spansOfARow_data();
    void spansOfARow();
    void boundsOfSpans();
    void ringPreviewHoldsItsRowsTwoSpans();
    void strokeRowsHoldWhatTheStrokeSets_data();
    void strokeRowsHoldWhatTheStrokeSets();
    void layerHoldsAllThePreviewDrew_data();
    void layerHoldsAllThePreviewDrew();
};

using Spans = QList<QPair<int, int>>;
struct Ring {
    int x, y, r;
};
using Rings = QList<Ring>;
using Lines = QList<QLineF>;

void TestScreenPicture::copyIntoShowsEachPixelAsASquare_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("copies");
    QTest::newRow("ratio 1") << 1 << QImage::Format_RGB32 << true;
    QTest::newRow("ratio 2") << 2 << QImage::Format_RGB32 << true;
    QTest::newRow("ratio 3, premultiplied") << 3 << QImage::Format_ARGB32_Premultiplied << true;
    QTest::newRow("16 bits a pixel") << 1 << QImage::Format_RGB16 << false;
}

// A copy of a rectangle with the grid and a stroke in it, as a view paints it: every pixel of the
// rectangle as a square of its colour, and nothing around it written.
void TestScreenPicture::copyIntoShowsEachPixelAsASquare()
{
    QFETCH(int, scale);
    QFETCH(QImage::Format, format);
    QFETCH(bool, copies);
    Surface surface;
    surface.Line(3, 5, 40, 30, 0);
    ScreenPicture screen(surface);
    screen.setGridShown(true);
    const QRect rect(7, 9, 31, 17);
    const QPoint at(5, 3);
    QImage target(rect.size() * scale + QSize(10, 8), format);
    const QRgb around = qRgb(255, 0, 0); // red, which every format holds exactly
    target.fill(QColor(around));
    QCOMPARE(screen.copyInto(target, rect, at, scale), copies);
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QPoint pixel = QPoint(x, y) - at;
            const bool inside = copies && pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < rect.width() * scale &&
                                pixel.y() < rect.height() * scale;
            const QRgb expected =
                inside ? screen.image().pixel(rect.topLeft() + QPoint(pixel.x() / scale, pixel.y() / scale)) : around;
            wrong += target.pixel(x, y) != expected;
        }
    QCOMPARE(wrong, 0);
}

void TestScreenPicture::spansOfARow_data()
{
    QTest::addColumn<Spans>("added");
    QTest::addColumn<Spans>("spans");
    QTest::newRow("one") << Spans{{10, 20}} << Spans{{10, 20}};
    // Within 8 pixels of each other, spans are one.
    QTest::newRow("side by side") << Spans{{10, 20}, {28, 30}, {2, 5}} << Spans{{2, 30}};
    QTest::newRow("two side by side") << Spans{{10, 20}, {25, 30}} << Spans{{10, 30}};
    QTest::newRow("apart, right first") << Spans{{100, 110}, {10, 20}} << Spans{{10, 20}, {100, 110}};
    QTest::newRow("apart, left first") << Spans{{10, 20}, {100, 110}} << Spans{{10, 20}, {100, 110}};
    QTest::newRow("to the nearer of two") << Spans{{10, 20}, {100, 110}, {40, 45}} << Spans{{10, 45}, {100, 110}};
    QTest::newRow("beyond the right") << Spans{{10, 20}, {100, 110}, {200, 201}} << Spans{{10, 20}, {100, 201}};
    QTest::newRow("beyond the left") << Spans{{100, 110}, {200, 210}, {3, 4}} << Spans{{3, 110}, {200, 210}};
    QTest::newRow("bridging both") << Spans{{10, 20}, {100, 110}, {15, 105}} << Spans{{10, 110}};
    QTest::newRow("grown into the other") << Spans{{10, 20}, {40, 50}, {25, 33}} << Spans{{10, 50}};
}

void TestScreenPicture::spansOfARow()
{
    QFETCH(Spans, added);
    QFETCH(Spans, spans);
    TouchedSpans rows(20);
    for (const auto &[left, right] : added)
        rows.add(7, left, right);
    Spans kept;
    for (int span = 0; span < rows.spans(7); ++span)
        kept.append({rows.left(7, span), rows.right(7, span)});
    QCOMPARE(kept, spans);
    QCOMPARE(rows.top(), 7);
    QCOMPARE(rows.bottom(), 7);
    QCOMPARE(rows.left(7), spans.first().first);
    QCOMPARE(rows.right(7), spans.last().second);
    rows.clear();
    QVERIFY(rows.isEmpty());
    QCOMPARE(rows.spans(7), 0);
    // Two spans laid in at once, into an empty row or over what it holds, as one after the other.
    if (added.size() >= 2 && added[0].second < added[1].first) {
        TouchedSpans atOnce(20);
        for (qsizetype i = 2; i < added.size(); ++i)
            atOnce.add(7, added[i].first, added[i].second);
        atOnce.add(7, added[0].first, added[0].second, added[1].first, added[1].second);
        TouchedSpans inTurn(20);
        for (qsizetype i = 2; i < added.size(); ++i)
            inTurn.add(7, added[i].first, added[i].second);
        inTurn.add(7, added[0].first, added[0].second);
        inTurn.add(7, added[1].first, added[1].second);
        QCOMPARE(atOnce.spans(7), inTurn.spans(7));
        for (int span = 0; span < inTurn.spans(7); ++span) {
            QCOMPARE(atOnce.left(7, span), inTurn.left(7, span));
            QCOMPARE(atOnce.right(7, span), inTurn.right(7, span));
        }
        QCOMPARE(atOnce.top(), 7);
        QCOMPARE(atOnce.bottom(), 7);
    }
}

// Around every span of every row, whichever row reaches furthest.
void TestScreenPicture::boundsOfSpans()
{
    TouchedSpans rows(20);
    QCOMPARE(rows.bounds(), QRect());
    rows.add(3, 5, 6);
    QCOMPARE(rows.bounds(), QRect(QPoint(5, 3), QPoint(6, 3)));
    rows.add(9, 1, 2);
    rows.add(9, 40, 41);
    QCOMPARE(rows.bounds(), QRect(QPoint(1, 3), QPoint(41, 9)));
    rows.add(2, 0, 0);
    QCOMPARE(rows.bounds(), QRect(QPoint(0, 2), QPoint(41, 9)));
    rows.clear();
    QCOMPARE(rows.bounds(), QRect());
}

// A ring's preview holds its arcs, left and right, not the inside between them; cleared, the
// picture shows the drawing there again.
void TestScreenPicture::ringPreviewHoldsItsRowsTwoSpans()
{
    Surface surface;
    ScreenPicture screen(surface);
    const QImage before = screen.image().copy();
    screen.preview().Circle(246, 185, 100, 0);
    const TouchedSpans &rows = screen.preview().rows();
    QCOMPARE(rows.spans(185), 2);
    QVERIFY(rows.right(185, 0) < 160 && rows.left(185, 1) > 330);
    // No row but those near the top and the bottom, where the arcs come together, holds the inside.
    for (int y = 185 - 90; y <= 185 + 90; ++y)
        for (int span = 0; span < rows.spans(y); ++span)
            QVERIFY2(rows.right(y, span) < 246 || rows.left(y, span) > 246, qPrintable(QString::number(y)));
    QCOMPARE(rows.spans(85), 1); // the top, where the arcs meet
    // Around it all: the ring's square, its rows' spans looked through.
    QCOMPARE(screen.preview().drawn(), QRect(QPoint(146, 85), QPoint(346, 285)));
    screen.clearPreview();
    QCOMPARE(screen.image(), before);
    QCOMPARE(screen.preview().drawn(), QRect());
}

void TestScreenPicture::strokeRowsHoldWhatTheStrokeSets_data()
{
    QTest::addColumn<Rings>("rings");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("tight"); // every pixel of the rows near one the stroke set
    const auto run = [](int x, int y, int from, int to) {
        Rings rings;
        for (int r = from; r <= to; ++r)
            rings.append({x, y, r});
        return rings;
    };
    QTest::newRow("a thick ring about the centre") << run(246, 185, 178, 182) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("a ring one pixel wide") << run(246, 185, 100, 100) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("radii 0 to 2") << run(60, 60, 0, 2) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("cut by the corner") << run(5, 5, 40, 43) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("about a centre far outside") << run(-300, 185, 350, 353) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("so large it is nearly straight")
        << run(246, 100000, 99900, 99903) << Lines{} << 1 << int(kSolid) << true;
    QTest::newRow("the drawing wholly inside") << run(246, 185, 1000, 1002) << Lines{} << 1 << int(kSolid) << true;
    // Four arcs in a row, and a row holds two spans: the gaps between them are held too.
    QTest::newRow("two runs of radii") << run(246, 185, 50, 51) + run(246, 185, 80, 81) << Lines{} << 1 << int(kSolid)
                                       << false;
    QTest::newRow("two centres") << run(120, 185, 60, 61) + run(360, 185, 60, 61) << Lines{} << 1 << int(kSolid)
                                 << false;
    QTest::newRow("a wide pen") << Rings{{246, 185, 90}, {246, 185, 93}} << Lines{} << 5 << int(kSolid) << true;
    QTest::newRow("dashed") << run(246, 185, 120, 122) << Lines{} << 1 << int(kDash) << false;
    // A stroke of lines: the passes of a thick line, side by side.
    const auto band = [](QLineF line, int passes, QPointF apart) {
        Lines lines;
        for (int pass = 0; pass < passes; ++pass)
            lines.append(line.translated(apart * pass));
        return lines;
    };
    QTest::newRow("the LINE tool's full diagonal")
        << Rings{} << band({0, 0, 491, 370}, 21, {0.1, -0.1}) << 1 << int(kSolid) << true;
    // What lies between the passes fills rows that no pass runs in.
    QTest::newRow("a level band") << Rings{} << band({20, 100, 400, 100}, 3, {0, 2}) << 1 << int(kSolid) << true;
    QTest::newRow("an upright band") << Rings{} << band({100, 20, 100, 300}, 3, {2, 0}) << 1 << int(kSolid) << true;
    QTest::newRow("a steep band") << Rings{} << band({300, 10, 200, 360}, 6, {0.4, 0.1}) << 1 << int(kSolid) << true;
    QTest::newRow("a band at 45 degrees")
        << Rings{} << band({10, 10, 300, 300}, 5, {0.5, -0.5}) << 1 << int(kSolid) << true;
    QTest::newRow("a single pixel") << Rings{} << Lines{{50, 50, 50, 50}} << 1 << int(kSolid) << true;
    QTest::newRow("running off the drawing")
        << Rings{} << band({-100, -50, 600, 420}, 4, {0.6, -0.3}) << 1 << int(kSolid) << true;
    QTest::newRow("lines with a wide pen")
        << Rings{} << band({30, 200, 450, 60}, 2, {0, 3}) << 5 << int(kSolid) << true;
    QTest::newRow("dashed lines") << Rings{} << band({30, 30, 450, 330}, 3, {0.5, -0.5}) << 1 << int(kDash) << false;
    // No tool draws both in one stroke; they are held together all the same.
    QTest::newRow("lines and rings") << run(246, 185, 100, 102) << band({20, 20, 470, 350}, 3, {0.5, -0.5}) << 1
                                     << int(kSolid) << false;
}

// The rows a thick stroke's preview holds are found from its rings' circles or its lines' ends,
// not from its pixels: they hold every pixel it set, hug the stroke, and clearing them shows the
// drawing again.
void TestScreenPicture::strokeRowsHoldWhatTheStrokeSets()
{
    QFETCH(Rings, rings);
    QFETCH(Lines, lines);
    QFETCH(int, width);
    QFETCH(int, style);
    QFETCH(bool, tight);
    Surface surface;
    ScreenPicture screen(surface);
    const QImage before = screen.image().copy();
    PreviewLayer &preview = screen.preview();
    preview.pen().DrawWidth = width;
    preview.pen().DrawStyle = style;
    preview.beginStroke();
    for (const Ring &ring : rings)
        preview.Circle(float(ring.x), float(ring.y), float(ring.r), kRed);
    for (const QLineF &line : lines)
        preview.Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()), kRed);
    preview.endStroke();
    const QImage &shown = screen.image();
    const TouchedSpans &rows = preview.rows();
    const auto held = [&](int x, int y) {
        for (int span = 0; span < rows.spans(y); ++span)
            if (x >= rows.left(y, span) && x <= rows.right(y, span))
                return true;
        return false;
    };
    const auto set = [&](int x, int y) {
        return shown.rect().contains(x, y) && shown.pixel(x, y) != before.pixel(x, y);
    };
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (set(x, y)) {
                ++count;
                if (!held(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) set, not held").arg(x).arg(y)));
            }
    if (tight) {
        const int near = width + 1;
        for (int y = 0; y < shown.height(); ++y)
            for (int span = 0; span < rows.spans(y); ++span)
                for (int x = rows.left(y, span); x <= rows.right(y, span); ++x) {
                    bool close = false;
                    for (int dy = -near; dy <= near && !close; ++dy)
                        for (int dx = -near; dx <= near && !close; ++dx)
                            close = set(x + dx, y + dy);
                    if (!close)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) held, nothing set near").arg(x).arg(y)));
                }
    }
    QCOMPARE(count > 0, QTest::currentDataTag() != QByteArray("the drawing wholly inside"));
    screen.clearPreview();
    QCOMPARE(screen.image(), before);
}

void TestScreenPicture::layerHoldsAllThePreviewDrew_data()
{
    QTest::addColumn<int>("askedAfter");
    QTest::newRow("asked for at the end only") << 0;
    QTest::newRow("asked for after the outline") << 1;
    QTest::newRow("asked for after the dashed line") << 2;
    QTest::newRow("asked for after the ring") << 3;
    QTest::newRow("asked for after the thick stroke") << 4;
}

// The preview shows exactly the strokes it was given, each with the pen it was drawn with, and its
// layer is the preview alone: opaque where the preview drew, in the colour it shows there,
// transparent elsewhere, however often it was looked at while the preview was drawn.
void TestScreenPicture::layerHoldsAllThePreviewDrew()
{
    QFETCH(int, askedAfter);
    Surface surface, strokes;
    ScreenPicture screen(surface);
    PreviewLayer &preview = screen.preview();
    const QRect block(50, 50, 100, 60);
    // The same strokes on the preview and on a drawing of their own; the outline on the preview.
    const std::function<void(Canvas &)> steps[] = {
        [&](Canvas &canvas) {
            if (&canvas == &preview)
                preview.outline(block);
        },
        [](Canvas &canvas) {
            canvas.pen().DrawStyle = kDash; // a line outside a stroke is drawn at once, with this pen
            canvas.Line(10, 300, 480, 20, kRed);
            canvas.pen().DrawStyle = kSolid;
        },
        [](Canvas &canvas) { canvas.Circle(246, 185, 120, kGreen); },
        [](Canvas &canvas) {
            canvas.beginStroke();
            for (int pass = 0; pass < 3; ++pass)
                canvas.Line(20, 100 + 3 * pass, 400, 200 + 3 * pass, kBlue);
            canvas.endStroke();
        },
        [](Canvas &canvas) { canvas.Circle(100, 300, 30, kRed); },
    };
    for (int step = 0; step < 5; ++step) {
        steps[step](preview);
        steps[step](strokes);
        if (step + 1 == askedAfter)
            QVERIFY(!preview.image().isNull());
    }
    const QImage &layer = preview.image(), &shown = screen.image(), &drawing = surface.image();
    QCOMPARE(shown.pixel(block.topLeft() - QPoint(1, 1)), qRgb(0, 0, 0)); // the outline's first dash
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QString at = QStringLiteral("(%1, %2): ").arg(x).arg(y);
            if (!block.adjusted(-1, -1, 1, 1).contains(x, y) && shown.pixel(x, y) != strokes.image().pixel(x, y))
                QFAIL(qPrintable(at + QStringLiteral("shown %1, drawn %2")
                                          .arg(shown.pixel(x, y), 8, 16)
                                          .arg(strokes.image().pixel(x, y), 8, 16)));
            const QRgb over = layer.pixel(x, y);
            const bool opaque = qAlpha(over) == 255;
            drawn += opaque;
            if (opaque ? over != shown.pixel(x, y) : qAlpha(over) != 0 || shown.pixel(x, y) != drawing.pixel(x, y))
                QFAIL(qPrintable(
                    at + QStringLiteral("the layer %1, shown %2").arg(over, 8, 16).arg(shown.pixel(x, y), 8, 16)));
        }
    QVERIFY(drawn > 1000);
}

QTEST_MAIN(TestScreenPicture)
#include "tst_screen_picture.moc"
