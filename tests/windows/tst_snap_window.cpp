#include "image_difference.h"
#include "modal_answer.h"

#include "surface/palette.h"
#include "windows/drawing_area.h"
#include "windows/main_window.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace velmora;

namespace {

// The earlier stroke every case starts from: a LINE whose ends lie off the grid.
const QPoint kEarlierStart(103, 157), kEarlierEnd(251, 303);

// A main window shown, its pen at 6 strokes, with the earlier stroke drawn.
struct Window {
    Window()
    {
        window = std::make_unique<MainWindow>(settings);
        window->show();
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
        drag(kEarlierStart, kEarlierEnd);
    }
    ~Window() { window->history().setSaved(); } // closes without the question

    QWidget *area() const { return window->drawingArea(); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    QString pointBox() const { return window->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(); }
    void snap(bool grid, bool points)
    {
        action("SnapToGrid")->setChecked(grid);
        action("SnapToPoints")->setChecked(points);
    }
    void tool(const QString &word) { window->findChild<QToolButton *>(word)->click(); }
    void press(QPoint at)
    {
        QTest::mousePress(area(), Qt::LeftButton, {}, at);
        m_held = Qt::LeftButton;
    }
    // Straight to the drawing area, with the buttons held: a move through the window system would
    // go to a control lying over the drawing there.
    void move(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, at, area()->mapToGlobal(at), Qt::NoButton, m_held, Qt::NoModifier);
        QCoreApplication::sendEvent(area(), &event);
    }
    void release(QPoint at)
    {
        // COPY asks where the block goes: the question closed, it goes where the last one went.
        const bool copy = window->tools().ToolMode == Tool::Copy;
        if (copy)
            answerModal<QDialog>([](QDialog *dialog) { dialog->close(); });
        QTest::mouseRelease(area(), Qt::LeftButton, {}, at);
        m_held = Qt::NoButton;
        if (copy)
            QVERIFY(dialogsAnswered());
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(to);
        release(to);
    }
    const QImage &drawing() const { return window->surface().image(); }
    QImage preview() const { return window->screen().preview().image().copy(); }

    DrawSettings settings;
    std::unique_ptr<MainWindow> window;
    Qt::MouseButtons m_held = Qt::NoButton;
};

// The preview layer with the square where a snap mark may show blanked.
QImage withoutMark(QImage layer, QPoint mark)
{
    for (int y = mark.y() - 3; y <= mark.y() + 3; ++y)
        for (int x = mark.x() - 3; x <= mark.x() + 3; ++x)
            if (layer.rect().contains(x, y))
                layer.setPixel(x, y, 0);
    return layer;
}

} // namespace

class TestSnapWindow : public QObject
{
    Q_OBJECT

private slots:
    void viewMenuItems();
    void strokeLandsWhereTheSnapsSay_data();
    void strokeLandsWhereTheSnapsSay();
    void pointBoxShowsTheSnappedPoint_data();
    void pointBoxShowsTheSnappedPoint();
    void markShowsNearAPoint();
    void pointsFollowTheHistory();
};

void TestSnapWindow::viewMenuItems()
{
    Window w;
    const QList<QAction *> items = w.window->findChild<QMenu *>(QStringLiteral("View"))->actions();
    const qsizetype grid = items.indexOf(w.action("Grid"));
    QVERIFY(grid >= 0 && grid + 2 < items.size());
    QCOMPARE(items[grid + 1], w.action("SnapToGrid"));
    QCOMPARE(items[grid + 2], w.action("SnapToPoints"));
    QCOMPARE(w.action("SnapToGrid")->text(), QStringLiteral("S&nap to Grid"));
    QCOMPARE(w.action("SnapToPoints")->text(), QStringLiteral("Snap to &Points"));
    QCOMPARE(w.action("SnapToGrid")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    QCOMPARE(w.action("SnapToPoints")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    for (const char *name : {"SnapToGrid", "SnapToPoints"}) {
        QVERIFY(w.action(name)->isCheckable());
        QVERIFY(!w.action(name)->isChecked());
    }
    // The keys switch them, whether the grid shows or not.
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QTest::keyClick(w.window.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.action("SnapToGrid")->isChecked());
    QVERIFY(w.action("SnapToPoints")->isChecked());
    QVERIFY(!w.window->drawingArea()->gridShown());
}

void TestSnapWindow::strokeLandsWhereTheSnapsSay_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("points");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("landsFrom");
    QTest::addColumn<QPoint>("landsTo");
    // The earlier stroke runs from (103, 157) to (251, 303).
    const QPoint nearStart(104, 159), nearEnd(247, 306); // 2.2 and 5 pixels from its ends
    const QPoint farFromBoth(164, 188), alsoFar(322, 217);
    for (const char *tool : {"LINE", "HV-LINE", "CIRCLE", "ERASE", "COPY"}) {
        const auto row = [&](const char *what) {
            return QStringLiteral("%1, %2").arg(QLatin1String(tool), QLatin1String(what));
        };
        QTest::newRow(qPrintable(row("both off, near the points: where the pointer is")))
            << tool << false << false << nearStart << nearEnd << nearStart << nearEnd;
        QTest::newRow(qPrintable(row("both off, off the grid: where the pointer is")))
            << tool << false << false << farFromBoth << alsoFar << farFromBoth << alsoFar;
        QTest::newRow(qPrintable(row("grid: the nearest grid points")))
            << tool << true << false << nearStart << nearEnd << QPoint(100, 160) << QPoint(250, 310);
        QTest::newRow(qPrintable(row("grid, far from the points: the nearest grid points")))
            << tool << true << false << farFromBoth << alsoFar << QPoint(160, 190) << QPoint(320, 220);
        QTest::newRow(qPrintable(row("points: the earlier stroke's ends")))
            << tool << false << true << nearStart << nearEnd << kEarlierStart << kEarlierEnd;
        QTest::newRow(qPrintable(row("points, far from them: where the pointer is")))
            << tool << false << true << farFromBoth << alsoFar << farFromBoth << alsoFar;
        QTest::newRow(qPrintable(row("both: the points before the grid")))
            << tool << true << true << nearStart << nearEnd << kEarlierStart << kEarlierEnd;
        QTest::newRow(qPrintable(row("both, far from the points: the grid")))
            << tool << true << true << farFromBoth << alsoFar << QPoint(160, 190) << QPoint(320, 220);
        QTest::newRow(qPrintable(row("both, one end near a point, the other the grid")))
            << tool << true << true << farFromBoth << nearEnd << QPoint(160, 190) << kEarlierEnd;
    }
    // Reach: 6 pixels, measured straight.
    QTest::newRow("points, 6 pixels across: taken")
        << "LINE" << false << true << QPoint(109, 157) << QPoint(251, 297) << kEarlierStart << kEarlierEnd;
    QTest::newRow("points, 7 pixels across: not taken")
        << "LINE" << false << true << QPoint(110, 157) << QPoint(251, 296) << QPoint(110, 157) << QPoint(251, 296);
    QTest::newRow("points, 5 and 4 away (6.4 pixels): not taken")
        << "LINE" << false << true << QPoint(108, 161) << QPoint(300, 200) << QPoint(108, 161) << QPoint(300, 200);
    // The drawing's edges: its last pixels are (491, 370), and no grid point lies past them.
    QTest::newRow("grid, to the last pixel")
        << "LINE" << true << false << QPoint(14, 14) << QPoint(491, 370) << QPoint(10, 10) << QPoint(490, 370);
    QTest::newRow("grid, released beyond the bottom-right corner")
        << "LINE" << true << false << QPoint(23, 366) << QPoint(530, 420) << QPoint(20, 370) << QPoint(490, 370);
    QTest::newRow("grid, released beyond the top-left corner")
        << "ERASE" << true << false << QPoint(300, 200) << QPoint(-40, -9) << QPoint(300, 200) << QPoint(0, 0);
    QTest::newRow("both off, released beyond the corner")
        << "LINE" << false << false << QPoint(23, 366) << QPoint(530, 420) << QPoint(23, 366) << QPoint(530, 420);
}

// A drag with the snaps as the row says lands exactly as a drag with both off at the points the
// row names, in a window of the same history; its preview follows the same points.
void TestSnapWindow::strokeLandsWhereTheSnapsSay()
{
    QFETCH(QString, tool);
    QFETCH(bool, grid);
    QFETCH(bool, points);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPoint, landsFrom);
    QFETCH(QPoint, landsTo);

    Window snapping, plain;
    snapping.snap(grid, points);
    snapping.tool(tool);
    plain.tool(tool);
    snapping.press(press);
    snapping.move(release);
    plain.press(landsFrom);
    plain.move(landsTo);
    QCOMPARE(firstDifference(withoutMark(snapping.preview(), landsTo), withoutMark(plain.preview(), landsTo)),
             QString());
    snapping.release(release);
    plain.release(landsTo);
    QCOMPARE(firstDifference(snapping.drawing(), plain.drawing()), QString());
    QCOMPARE(snapping.window->history().count(), plain.window->history().count());
}

void TestSnapWindow::pointBoxShowsTheSnappedPoint_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("points");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both off") << false << false << QPoint(105, 160) << "105,160";
    QTest::newRow("grid") << true << false << QPoint(105, 160) << "110,160";
    QTest::newRow("points, near the start") << false << true << QPoint(105, 160) << "103,157";
    QTest::newRow("points, far from both") << false << true << QPoint(164, 188) << "164,188";
    QTest::newRow("both, far from both") << true << true << QPoint(164, 188) << "160,190";
}

void TestSnapWindow::pointBoxShowsTheSnappedPoint()
{
    QFETCH(bool, grid);
    QFETCH(bool, points);
    QFETCH(QPoint, at);
    QFETCH(QString, shown);
    Window w;
    w.snap(grid, points);
    // With no button held, and with one.
    w.move(at);
    QCOMPARE(w.pointBox(), shown);
    w.press({300, 300});
    w.move(at);
    QCOMPARE(w.pointBox(), shown);
    w.release(at);
}

// A small square around the point a press or a release would take, with or without a button held,
// gone once the pointer is out of reach; never in the drawing.
void TestSnapWindow::markShowsNearAPoint()
{
    Window w;
    const QImage drawing = w.drawing().copy();
    const QRect mark(kEarlierEnd - QPoint(3, 3), QSize(7, 7));
    // How many pixels of the square's outline show on the preview layer: all 24, or none.
    const auto outlineShown = [&w](QRect square) {
        const QImage layer = w.preview();
        int shown = 0;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (x == square.left() || x == square.right() || y == square.top() || y == square.bottom())
                    shown += qAlpha(layer.pixel(x, y)) ? 1 : 0;
        return shown;
    };
    // Only with Snap to Points.
    w.move({248, 300});
    QVERIFY(w.window->screen().preview().drawn().isEmpty());
    w.snap(true, false);
    w.move({249, 300});
    QVERIFY(w.window->screen().preview().drawn().isEmpty());

    w.snap(false, true);
    w.move({248, 300});
    QCOMPARE(w.window->screen().preview().drawn(), mark);
    QCOMPARE(outlineShown(mark), 24);
    QVERIFY(!qAlpha(w.preview().pixel(kEarlierEnd))); // the point itself stays in sight
    QImage shown(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    w.area()->render(&shown);
    QCOMPARE(shown.pixel(mark.topLeft()), w.preview().pixel(mark.topLeft()));
    // Switched off where it shows, it goes at once; switched on again, it is back.
    w.snap(false, false);
    QVERIFY(w.window->screen().preview().drawn().isEmpty());
    w.snap(false, true);
    QCOMPARE(w.window->screen().preview().drawn(), mark);
    // Out of reach: gone, on the layer and on the screen.
    w.move({258, 303});
    QVERIFY(w.window->screen().preview().drawn().isEmpty());
    w.area()->render(&shown);
    QCOMPARE(shown.pixel(mark.topLeft()), drawing.pixel(mark.topLeft()));
    // With a button held: beside the coming stroke, and gone with it out of reach.
    w.press({400, 300});
    const QRect startMark(kEarlierStart - QPoint(3, 3), QSize(7, 7));
    w.move({106, 160});
    QCOMPARE(outlineShown(startMark), 24);
    // Switched off during the drag: the coming stroke stays, without the mark, as with no snaps.
    w.snap(false, false);
    {
        Window unsnapped;
        unsnapped.press({400, 300});
        unsnapped.move({106, 160});
        QCOMPARE(firstDifference(w.preview(), unsnapped.preview()), QString());
        unsnapped.release({106, 160});
    }
    w.snap(false, true);
    QCOMPARE(outlineShown(startMark), 24);
    w.move({120, 160});
    QCOMPARE(outlineShown(startMark), 0);
    w.release({120, 160});
    QVERIFY(w.window->screen().preview().drawn().isEmpty());
    // None of it in the drawing: the release drew the stroke alone.
    Window plain;
    plain.drag({400, 300}, {120, 160});
    QCOMPARE(firstDifference(w.drawing(), plain.drawing()), QString());
}

// The points of undone steps go, those of redone ones come back, a new change after an undo drops
// the undone ones, and an open hides those before it while it is done.
void TestSnapWindow::pointsFollowTheHistory()
{
    Window w;
    w.snap(false, true);
    w.drag({20, 330}, {470, 100});
    const auto takes = [&w](QPoint at) {
        w.move(at);
        return w.pointBox();
    };
    QCOMPARE(takes({467, 103}), QStringLiteral("470,100"));
    w.action("Undo")->trigger();
    QCOMPARE(takes({467, 103}), QStringLiteral("467,103"));
    QCOMPARE(takes({250, 300}), QStringLiteral("251,303"));
    w.action("Redo")->trigger();
    QCOMPARE(takes({467, 103}), QStringLiteral("470,100"));
    w.action("Undo")->trigger();
    w.drag({30, 300}, {400, 300});
    w.action("Undo")->trigger();
    w.action("Redo")->trigger();
    QVERIFY(!w.window->history().canRedo());
    QCOMPARE(takes({467, 103}), QStringLiteral("467,103"));
    QCOMPARE(takes({402, 302}), QStringLiteral("400,300"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    picture.fill(paletteColour(kCyan));
    QVERIFY(picture.save(path));
    w.window->openFile(path);
    QCOMPARE(w.window->history().undoText(), QStringLiteral("open"));
    QCOMPARE(takes({402, 302}), QStringLiteral("402,302"));
    QCOMPARE(takes({250, 300}), QStringLiteral("250,300"));
    w.drag({60, 70}, {80, 90});
    QCOMPARE(takes({78, 88}), QStringLiteral("80,90"));
    w.action("Undo")->trigger();
    w.action("Undo")->trigger(); // the open
    QCOMPARE(takes({402, 302}), QStringLiteral("400,300"));
    QCOMPARE(takes({78, 88}), QStringLiteral("78,88"));
}

QTEST_MAIN(TestSnapWindow)
#include "tst_snap_window.moc"
