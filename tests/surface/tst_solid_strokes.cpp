#include "core/recording_canvas.h"

#include "core/draw_settings.h"
#include "core/strokes.h"
#include "surface/palette.h"
#include "surface/raster.h"
#include "surface/screen_picture.h"
#include "surface/surface.h"

#include <QSet>
#include <QTest>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

using namespace velmora;
using Call = RecordingCanvas::Call;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRect kEverywhere(-(1 << 21), -(1 << 21), 1 << 22, 1 << 22);
const QPoint kMiddle(246, 185);

// A stroke to draw: rings of radius about start, or a straight stroke from start to end.
struct Stroke {
    bool rings = false;
    QPointF start, end;
    float radius = 0;
    int strokes = 21;
    int style = kSolid;
};

Stroke ringsOf(QPointF centre, float radius, int strokes, int style = kSolid)
{
    return {true, centre, {}, radius, strokes, style};
}

Stroke lineOf(QPointF start, QPointF end, int strokes, int style = kSolid)
{
    return {false, start, end, 0, strokes, style};
}

// A stroke of 150 pixels from the middle at angle degrees, counterclockwise from rightward; whole
// ends are where a mouse drag or a typed line puts them.
Stroke lineAt(int degrees, int strokes, bool wholeEnds, int style = kSolid)
{
    const double angle = degrees * std::numbers::pi / 180;
    QPointF end = QPointF(kMiddle) + 150 * QPointF(std::cos(angle), -std::sin(angle));
    if (wholeEnds)
        end = end.toPoint();
    return lineOf(kMiddle, end, strokes, style);
}

void draw(Canvas &canvas, const Stroke &stroke)
{
    DrawSettings settings;
    ResetPen(settings);
    settings.PenStrokes = int16_t(stroke.strokes);
    canvas.pen().DrawStyle = stroke.style;
    const float x = float(stroke.start.x()), y = float(stroke.start.y());
    if (stroke.rings)
        Rings(canvas, settings, x, y, stroke.radius, kBlack);
    else
        ThickStroke(canvas, settings, x, y, float(stroke.end.x()), float(stroke.end.y()), kBlack);
}

QList<Call> passesOf(const Stroke &stroke)
{
    RecordingCanvas canvas;
    draw(canvas, stroke);
    return canvas.calls;
}

// Which pixels of the drawing are set.
class Pixels
{
public:
    static bool inDrawing(int x, int y) { return x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight; }
    bool operator()(int x, int y) const { return inDrawing(x, y) && m_set[std::size_t(y * kSurfaceWidth + x)]; }
    void set(int x, int y)
    {
        if (inDrawing(x, y))
            m_set[std::size_t(y * kSurfaceWidth + x)] = true;
    }

private:
    std::vector<char> m_set = std::vector<char>(kSurfaceWidth * kSurfaceHeight);
};

// The pixels a stroke sets: on the drawing, or on the preview layer.
Pixels drawnPixels(const Stroke &stroke, bool onPreview)
{
    Surface surface;
    ScreenPicture screen(surface);
    if (onPreview)
        draw(screen.preview(), stroke);
    else
        draw(surface, stroke);
    Pixels drawn;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const QRgb *drawing = reinterpret_cast<const QRgb *>(surface.image().constScanLine(y));
        const QRgb *layer = reinterpret_cast<const QRgb *>(screen.preview().image().constScanLine(y));
        for (int x = 0; x < kSurfaceWidth; ++x)
            if (onPreview ? qAlpha(layer[x]) != 0 : drawing[x] != kWhite)
                drawn.set(x, y);
    }
    return drawn;
}

// The pixels of one pass drawn on its own, wherever they lie; only those its dashes leave on.
QList<QPoint> passPixels(const Call &call, int style = kSolid)
{
    PenState pen;
    pen.DrawStyle = style;
    QList<QPoint> pixels;
    const auto keep = [&pixels](int x, int y) { pixels.append(QPoint(x, y)); };
    if (call.kind == Call::Line)
        raster::line(pen, call.a, call.b, call.c, call.d, kEverywhere, keep);
    else
        raster::circle(pen, call.a, call.b, call.c, kEverywhere, keep);
    return pixels;
}

// Counts the holes (band pixels left white) and the pixels drawn outside the band; allowed are
// pixels that may be drawn but need not be.
QString bandFault(const Pixels &drawn, const Pixels &band, const Pixels &allowed = {})
{
    int holes = 0, outside = 0;
    QPoint firstHole, firstOutside;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            if (band(x, y) && !drawn(x, y) && holes++ == 0)
                firstHole = QPoint(x, y);
            if (!band(x, y) && !allowed(x, y) && drawn(x, y) && outside++ == 0)
                firstOutside = QPoint(x, y);
        }
    }
    if (holes == 0 && outside == 0)
        return {};
    return QStringLiteral("%1 holes (first at %2,%3), %4 pixels outside the band (first at %5,%6)")
        .arg(holes)
        .arg(firstHole.x())
        .arg(firstHole.y())
        .arg(outside)
        .arg(firstOutside.x())
        .arg(firstOutside.y());
}

// What the drawing reports and takes as changed covers every pixel the stroke set: the reported
// rectangle holds them all, and the difference taken turns the drawing white again.
QString changeFault(const Stroke &stroke)
{
    Surface surface;
    draw(surface, stroke);
    const QRect reported = surface.touchedRows().bounds();
    const auto firstSet = [&surface](const QRect &outside) -> QString {
        for (int y = 0; y < kSurfaceHeight; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(surface.image().constScanLine(y));
            for (int x = 0; x < kSurfaceWidth; ++x)
                if (row[x] != kWhite && !outside.contains(x, y))
                    return QStringLiteral("%1,%2").arg(x).arg(y);
        }
        return {};
    };
    if (const QString at = firstSet(reported); !at.isEmpty())
        return at + QStringLiteral(" drawn outside the reported rectangle");
    const DrawingDiff diff = surface.takeDifference();
    surface.beginTurn().apply(diff);
    if (const QString at = firstSet(QRect()); !at.isEmpty())
        return at + QStringLiteral(" left out of the difference taken");
    return {};
}

// The band of a ring stroke: in each row, on either side of the centre, from the innermost pixel
// of the inner circle to the outermost pixel of the outer one; a row beyond the inner circle runs
// right across.
Pixels ringBand(const QList<Call> &passes)
{
    const QPoint centre(raster::toPixel(passes[0].a), raster::toPixel(passes[0].b));
    int inner = INT_MAX, outer = INT_MIN;
    for (const Call &call : passes) {
        inner = std::min(inner, raster::toPixel(call.c));
        outer = std::max(outer, raster::toPixel(call.c));
    }
    std::vector<int> reach(kSurfaceHeight, -1), start(kSurfaceHeight, INT_MAX); // by row of the drawing
    Call circle = passes[0];
    for (const int r : {inner, outer}) {
        circle.c = float(r);
        for (const QPoint p : passPixels(circle)) {
            if (p.y() < 0 || p.y() >= kSurfaceHeight)
                continue;
            const int column = std::abs(p.x() - centre.x());
            if (r == outer)
                reach[std::size_t(p.y())] = std::max(reach[std::size_t(p.y())], column);
            if (r == inner)
                start[std::size_t(p.y())] = std::min(start[std::size_t(p.y())], column);
        }
    }
    Pixels band;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            if (const int column = std::abs(x - centre.x());
                column <= reach[std::size_t(y)] &&
                (start[std::size_t(y)] == INT_MAX || column >= start[std::size_t(y)]))
                band.set(x, y);
    return band;
}

// The band of a straight stroke, column by column (row by row when it is steep): from the lowest
// to the highest pixel its passes have there. Where some passes have none (at the ends) the
// pixels between those that do are only allowed.
struct LineBand {
    Pixels solid, allowed;
};

LineBand lineBand(const QList<Call> &passes, bool alongX)
{
    const int steps = alongX ? kSurfaceWidth : kSurfaceHeight;
    const std::size_t n = std::size_t(steps);
    std::vector<int> low(n, INT_MAX), high(n, INT_MIN), crossing(n);
    for (const Call &call : passes) {
        std::vector<bool> crossed(n);
        for (const QPoint p : passPixels(call)) {
            const int step = alongX ? p.x() : p.y(), across = alongX ? p.y() : p.x();
            if (step < 0 || step >= steps)
                continue;
            const std::size_t s = std::size_t(step);
            low[s] = std::min(low[s], across);
            high[s] = std::max(high[s], across);
            crossing[s] += !crossed[s];
            crossed[s] = true;
        }
    }
    LineBand band;
    for (int step = 0; step < steps; ++step) {
        const std::size_t s = std::size_t(step);
        for (int across = low[s]; across <= high[s]; ++across) {
            Pixels &part = crossing[s] == passes.size() ? band.solid : band.allowed;
            alongX ? part.set(step, across) : part.set(across, step);
        }
    }
    return band;
}

// Pixels of band that no pass runs through and that are white with all four neighbours set:
// pinholes. (A pixel that a pass leaves off is a gap, however it is surrounded.)
int pinholes(const Pixels &drawn, const Pixels &band, const QSet<QPoint> &paths)
{
    int n = 0;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            n += band(x, y) && !drawn(x, y) && drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) &&
                 drawn(x, y + 1) && !paths.contains(QPoint(x, y));
    return n;
}

// Whether a straight stroke steps along x: it runs at least as far across as up and down.
bool alongX(const Stroke &stroke)
{
    const QPointF d = stroke.end - stroke.start;
    return std::fabs(d.x()) >= std::fabs(d.y());
}

} // namespace

Q_DECLARE_METATYPE(Stroke)

class TestSolidStrokes : public QObject
{
    Q_OBJECT

private slots:
    void ringsAreSolidBands_data();
    void ringsAreSolidBands();
    void straightStrokesAreSolidBands_data();
    void straightStrokesAreSolidBands();
    void onePassIsThePlainPass_data();
    void onePassIsThePlainPass();
    void dashedStrokesKeepTheirGaps_data();
    void dashedStrokesKeepTheirGaps();
};

void TestSolidStrokes::ringsAreSolidBands_data()
{
    QTest::addColumn<Stroke>("stroke");
    QTest::addColumn<bool>("onPreview");
    struct Ring {
        const char *name;
        QPoint centre;
        float radius;
    };
    const Ring rings[] = {
        {"radius 5 about the middle", kMiddle, 5},
        {"radius 50 about the middle", kMiddle, 50},
        {"radius 50.35 about the middle (a drag)", kMiddle, 50.35f},
        {"radius 90 about the middle", kMiddle, 90},
        {"radius 5 about a centre just left of the drawing", QPoint(-3, 100), 5},
        {"radius 50 about a centre below the left corner", QPoint(-20, 380), 50},
        {"radius 90 about a centre right of the drawing", QPoint(540, 200), 90},
        {"radius 600 about a centre far above", QPoint(246, -450), 600},
        {"radius 600 about the middle, wholly outside", kMiddle, 600},
    };
    for (const Ring &ring : rings)
        for (int strokes : {6, 11, 16, 21})
            QTest::addRow("%s, %d strokes", ring.name, strokes) << ringsOf(ring.centre, ring.radius, strokes) << false;
    QTest::newRow("on the preview layer, radius 90, 21 strokes") << ringsOf(kMiddle, 90, 21) << true;
    QTest::newRow("on the preview layer, radius 600 from above") << ringsOf(QPoint(246, -450), 600, 21) << true;
}

void TestSolidStrokes::ringsAreSolidBands()
{
    QFETCH(Stroke, stroke);
    QFETCH(bool, onPreview);
    QCOMPARE(bandFault(drawnPixels(stroke, onPreview), ringBand(passesOf(stroke))), QString());
    if (!onPreview)
        QCOMPARE(changeFault(stroke), QString());
}

void TestSolidStrokes::straightStrokesAreSolidBands_data()
{
    QTest::addColumn<Stroke>("stroke");
    QTest::addColumn<bool>("onPreview");
    for (int degrees = 0; degrees < 360; degrees += 5)
        QTest::addRow("21 strokes at %d°", degrees) << lineAt(degrees, 21, true) << false;
    // Ends between pixels round apart: the passes are no longer copies of one line.
    for (int degrees : {30, 60, 120, 150, 39, 43, 47, 51, 225, 300})
        for (int strokes : {6, 11, 16, 21})
            QTest::addRow("%d strokes at %d°, ends between pixels", strokes, degrees)
                << lineAt(degrees, strokes, false) << false;
    QTest::newRow("in from beyond the left edge") << lineOf(QPointF(-100, 300), QPointF(300, 60), 21) << false;
    QTest::newRow("along the top edge, half outside") << lineOf(QPointF(-20, 1), QPointF(500, 30), 21) << false;
    QTest::newRow("reaching far past the drawing both ways")
        << lineOf(QPointF(246 - 30000, 185 - 17320), QPointF(246 + 30000, 185 + 17320), 21) << false;
    QTest::newRow("on the preview layer, 21 strokes at 30°") << lineAt(30, 21, true) << true;
    QTest::newRow("on the preview layer, 16 strokes at 120°") << lineAt(120, 16, false) << true;
}

void TestSolidStrokes::straightStrokesAreSolidBands()
{
    QFETCH(Stroke, stroke);
    QFETCH(bool, onPreview);
    const LineBand band = lineBand(passesOf(stroke), alongX(stroke));
    // Away from the ends the band is solid; at them nothing lies outside the passes there.
    QCOMPARE(bandFault(drawnPixels(stroke, onPreview), band.solid, band.allowed), QString());
    if (!onPreview)
        QCOMPARE(changeFault(stroke), QString());
}

void TestSolidStrokes::onePassIsThePlainPass_data()
{
    QTest::addColumn<Stroke>("stroke");
    QTest::newRow("line at 30°") << lineAt(30, 1, true);
    QTest::newRow("line at 30°, ends between pixels") << lineAt(30, 1, false);
    QTest::newRow("dashed line at 120°") << lineAt(120, 1, true, kDash);
    QTest::newRow("dash-dot-dot line at 250°") << lineAt(250, 1, false, kDashDotDot);
    QTest::newRow("line crossing the drawing") << lineOf(QPointF(-100, 300), QPointF(600, 60), 1, kDot);
    QTest::newRow("a dot") << lineOf(kMiddle, kMiddle, 1);
    QTest::newRow("ring of radius 90") << ringsOf(kMiddle, 90, 1);
    QTest::newRow("dash-dot ring of radius 50.35") << ringsOf(kMiddle, 50.35f, 1, kDashDot);
    QTest::newRow("dotted ring of radius 600 from above") << ringsOf(QPoint(246, -450), 600, 1, kDot);
}

void TestSolidStrokes::onePassIsThePlainPass()
{
    QFETCH(Stroke, stroke);
    Surface plain;
    plain.pen().DrawStyle = stroke.style;
    for (const Call &call : passesOf(stroke)) {
        if (call.kind == Call::Line)
            plain.Line(call.a, call.b, call.c, call.d, call.colour);
        else
            plain.Circle(call.a, call.b, call.c, call.colour);
    }
    Surface surface;
    draw(surface, stroke);
    QVERIFY(surface.image() == plain.image());
}

void TestSolidStrokes::dashedStrokesKeepTheirGaps_data()
{
    QTest::addColumn<Stroke>("stroke");
    QTest::addColumn<bool>("onPreview");
    QTest::newRow("dashed rings of radius 90") << ringsOf(kMiddle, 90, 21, kDash) << false;
    QTest::newRow("dotted rings of radius 50") << ringsOf(kMiddle, 50, 21, kDot) << false;
    QTest::newRow("dash-dot rings of radius 120.6") << ringsOf(kMiddle, 120.6f, 16, kDashDot) << false;
    QTest::newRow("dash-dot-dot rings of radius 300 from above")
        << ringsOf(QPoint(246, -100), 300, 21, kDashDotDot) << false;
    QTest::newRow("dashed line at 45°") << lineAt(45, 21, true, kDash) << false;
    QTest::newRow("dotted line at 43°, ends between pixels") << lineAt(43, 21, false, kDot) << false;
    QTest::newRow("dash-dot line at 135°") << lineAt(135, 16, true, kDashDot) << false;
    QTest::newRow("dash-dot-dot line at 321°, ends between pixels") << lineAt(321, 21, false, kDashDotDot) << false;
    QTest::newRow("dashed line at 30°") << lineAt(30, 21, true, kDash) << false;
    QTest::newRow("on the preview layer, dashed rings") << ringsOf(kMiddle, 90, 21, kDash) << true;
    QTest::newRow("on the preview layer, dashed line") << lineAt(45, 21, true, kDash) << true;
}

void TestSolidStrokes::dashedStrokesKeepTheirGaps()
{
    QFETCH(Stroke, stroke);
    QFETCH(bool, onPreview);
    const Pixels drawn = drawnPixels(stroke, onPreview);
    const QList<Call> passes = passesOf(stroke);
    // What a pass leaves off, and no other pass sets, stays white: the gaps are not filled.
    QSet<QPoint> on, paths;
    for (const Call &call : passes) {
        const QList<QPoint> dashed = passPixels(call, stroke.style), path = passPixels(call);
        on.unite(QSet<QPoint>(dashed.begin(), dashed.end()));
        paths.unite(QSet<QPoint>(path.begin(), path.end()));
    }
    const QSet<QPoint> gaps = QSet<QPoint>(paths).subtract(on);
    int filled = 0;
    for (const QPoint p : gaps)
        filled += drawn(p.x(), p.y());
    QCOMPARE(filled, 0);
    QVERIFY(gaps.size() > on.size() / 10); // there are gaps to keep
    // Inside the dashes the band is solid.
    QCOMPARE(pinholes(drawn, stroke.rings ? ringBand(passes) : lineBand(passes, alongX(stroke)).solid, paths), 0);
    if (!onPreview)
        QCOMPARE(changeFault(stroke), QString());
}

QTEST_GUILESS_MAIN(TestSolidStrokes)
#include "tst_solid_strokes.moc"
