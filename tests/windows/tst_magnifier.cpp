#include "image_difference.h"

#include "core/changes.h"

#include "surface/magnified.h"
#include "surface/palette.h"
#include "windows/drawing_area.h"
#include "windows/magnifier.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace velmora;

namespace {

int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

// What the magnifier should show of screen around centre in an image of size out (device pixels),
// pixel by pixel as the rule says: each screen pixel a square of factor × factor window pixels,
// the square of the centre's top-left corner at ((width − cell) / 2, (height − cell) / 2); dark
// grey beyond the screen's edge; from 4 times up, the first column and row of each square grid
// grey; the cross, black in white around the centre's square and in four arms a square long.
QImage expectedPicture(const QImage &screen, QPoint centre, int factor, qreal ratio, QSize out)
{
    const int cell = qRound(factor * ratio);
    const int left = floorDiv(out.width() - cell, 2), top = floorDiv(out.height() - cell, 2);
    QImage expected(out, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QPoint pixel = centre + QPoint(floorDiv(x - left, cell), floorDiv(y - top, cell));
            const bool onGrid = factor >= 4 && (floorMod(x - left, cell) == 0 || floorMod(y - top, cell) == 0);
            expected.setPixel(x, y,
                              onGrid                          ? kMagnifiedGrid
                              : screen.rect().contains(pixel) ? screen.pixel(pixel)
                                                              : kMagnifiedOutside);
        }
    // Written out by hand: the frames 1 and 2 pixels out from the square, the arms from 3 out.
    const int right = left + cell - 1, bottom = top + cell - 1, middleX = left + cell / 2, middleY = top + cell / 2;
    const QRect arms[] = {QRect(left - 2 - cell, middleY, cell, 1), QRect(right + 3, middleY, cell, 1),
                          QRect(middleX, top - 2 - cell, 1, cell), QRect(middleX, bottom + 3, 1, cell)};
    QPainter painter(&expected);
    painter.setPen(Qt::white);
    painter.drawRect(QRect(left - 2, top - 2, cell + 3, cell + 3)); // a 1-pixel pen covers width + 1
    for (const QRect &arm : arms)
        painter.fillRect(arm.adjusted(-1, -1, 1, 1), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(left - 1, top - 1, cell + 1, cell + 1));
    for (const QRect &arm : arms)
        painter.fillRect(arm, Qt::black);
    return expected;
}

} // namespace

class TestMagnifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paintsAtTheScreensRatio();
    void pictureIsTheScreenEnlarged_data();
    void pictureIsTheScreenEnlarged();
    void followsThePointerAndKeepsItsPlaceOutside();
    void repaintsWhenTheScreenChangesUnderIt_data();
    void repaintsWhenTheScreenChangesUnderIt();
    void keysStepTheFactor_data();
    void keysStepTheFactor();
    void keepsPlaceSizeAndFactorWhenOpenedAgain();
    void neverChangesTheDrawing();
    void focusComesBackWhenClosed_data();
    void focusComesBackWhenClosed();

private:
    QWidget *area() const { return m_window->drawingArea(); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    Magnifier *magnifier() const { return m_window->magnifier(); }
    void open();
    void openAside();
    // Moves the pointer to at on the drawing, with the left button held or not.
    void pointAt(QPoint at, bool held = false);
    void setFactor(int factor);
    // The magnified picture as the magnifier's window painted it, in device pixels.
    QImage shown() const;
    // What it should show now.
    QImage expected() const;

    DrawSettings m_settings;
    std::unique_ptr<MainWindow> m_window;
};

void TestMagnifier::init()
{
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMagnifier::cleanup()
{
    m_window->history().setSaved(); // close without the question
    m_window.reset();
}

void TestMagnifier::open()
{
    QVERIFY(!magnifier()->isVisible());
    action("Magnifier")->trigger();
    QVERIFY(action("Magnifier")->isChecked());
    QVERIFY(QTest::qWaitForWindowExposed(magnifier()));
}

void TestMagnifier::openAside()
{
    open();
    // Beside the drawing window on the wide offscreen screen the tests run on, so that the
    // pointer moved over the drawing is never over the magnifier instead.
    QVERIFY(!magnifier()->frameGeometry().intersects(m_window->frameGeometry()));
}

void TestMagnifier::pointAt(QPoint at, bool held)
{
    if (held) {
        // Sent as it is: QTest takes (0, 0) for the middle of the widget.
        QMouseEvent move(QEvent::MouseMove, at, area()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(area(), &move);
        return;
    }
    // With no button held, the pointer moves through the platform, which sends no move where it
    // already is (as it may be from an earlier test): it comes from one pixel beside.
    QTest::mouseMove(area(), at + QPoint(1, 1));
    QTest::mouseMove(area(), at);
}

void TestMagnifier::setFactor(int factor)
{
    while (magnifier()->factor() < factor)
        QTest::keyClick(magnifier(), Qt::Key_Plus);
    while (magnifier()->factor() > factor)
        QTest::keyClick(magnifier(), Qt::Key_Minus);
}

QImage TestMagnifier::shown() const
{
    // The window's backing store, as it was last painted: what the screen shows. The offscreen
    // platform paints into an image of the window's device pixels.
    QPaintDevice *device = magnifier()->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    const QWidget *view = magnifier()->view();
    const qreal ratio = view->devicePixelRatioF();
    const QRect place(view->mapTo(magnifier(), QPoint()) * ratio, view->size() * ratio);
    return static_cast<QImage *>(device)->copy(place).convertToFormat(QImage::Format_RGB32);
}

QImage TestMagnifier::expected() const
{
    const QWidget *view = magnifier()->view();
    const qreal ratio = view->devicePixelRatioF();
    return expectedPicture(m_window->screen().image(), magnifier()->centre(), magnifier()->factor(), ratio,
                           QSize(qCeil(view->width() * ratio), qCeil(view->height() * ratio)));
}

// The run under QT_SCALE_FACTOR=2 paints at a device pixel ratio of 2.
void TestMagnifier::paintsAtTheScreensRatio()
{
    open();
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(magnifier()->view()->devicePixelRatioF(), ratio);
    QCOMPARE(shown().size(), magnifier()->view()->size() * ratio);
}

void TestMagnifier::pictureIsTheScreenEnlarged_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("held"); // a LINE held from (100, 100) to the pointer
    QTest::addColumn<QPoint>("at");
    for (int factor : Magnifier::kFactors) {
        QTest::addRow("%d×, grid, held LINE", factor) << factor << true << true << QPoint(203, 150);
        QTest::addRow("%d×, on a stroke", factor) << factor << false << false << QPoint(300, 250);
    }
    QTest::newRow("8×, grid, on a line of the grid") << 8 << true << false << QPoint(250, 200);
    // The tool bar lies over the top of the drawing: a pointer reaches it with a button held.
    QTest::newRow("2×, top-left corner, held") << 2 << false << true << QPoint(0, 0);
    QTest::newRow("8×, top-left corner, grid, held") << 8 << true << true << QPoint(0, 0);
    QTest::newRow("8×, left edge, grid") << 8 << true << false << QPoint(0, 200);
    QTest::newRow("16×, bottom-right corner, held") << 16 << true << true << QPoint(491, 370);
    QTest::newRow("4×, right edge") << 4 << false << false << QPoint(491, 200);
    QTest::newRow("8×, held beyond the bottom") << 8 << false << true << QPoint(300, 380);
}

void TestMagnifier::pictureIsTheScreenEnlarged()
{
    QFETCH(int, factor);
    QFETCH(bool, grid);
    QFETCH(bool, held);
    QFETCH(QPoint, at);
    // A black stroke with white around it, and the pen at 6 strokes in dashed blue.
    QTest::mousePress(area(), Qt::LeftButton, {}, {20, 350});
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {480, 150});
    QWidget *spin = m_window->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QToolButton *>(QStringLiteral("SpinDown")), Qt::LeftButton);
    action("Grid")->setChecked(grid);
    openAside();
    setFactor(factor);
    QCOMPARE(magnifier()->factor(), factor);
    if (held)
        QTest::mousePress(area(), Qt::LeftButton, {}, {100, 100});
    pointAt(at, held);
    QCOMPARE(magnifier()->centre(), at);
    QCOMPARE(m_window->screen().preview().drawn().isEmpty(), !held);
    QCOMPARE(magnifier()->place(), m_window->findChild<QLineEdit *>(QStringLiteral("Text1"))->text());
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    // Painted anywhere else than into its window (here a picture of it), the same.
    QCOMPARE(firstDifference(magnifier()->view()->grab().toImage().convertToFormat(QImage::Format_RGB32), expected()),
             QString());
    if (held)
        QTest::mouseRelease(area(), Qt::LeftButton, {}, at);
}

void TestMagnifier::followsThePointerAndKeepsItsPlaceOutside()
{
    openAside();
    for (QPoint at : {QPoint(10, 120), QPoint(11, 120), QPoint(400, 300)}) {
        pointAt(at);
        QCOMPARE(magnifier()->centre(), at);
        QCOMPARE(magnifier()->place(), QStringLiteral("%1,%2").arg(at.x()).arg(at.y()));
        QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    }
    // Off the drawing and out of the window: it stays where the pointer last was on the drawing.
    QCursor::setPos(m_window->mapToGlobal(QPoint(-40, -40)));
    QTRY_VERIFY(!area()->underMouse());
    QCOMPARE(magnifier()->centre(), QPoint(400, 300));
    QCOMPARE(magnifier()->place(), QStringLiteral("400,300"));

    // Closed, it follows the pointer all the same, and opens where it last was.
    QVERIFY(magnifier()->close());
    pointAt({120, 90});
    open();
    QCOMPARE(magnifier()->centre(), QPoint(120, 90));
    QCOMPARE(magnifier()->place(), QStringLiteral("120,90"));
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());

    // With Snap to Grid on, it shows the grid point a press would take, as POINT does.
    action("SnapToGrid")->setChecked(true);
    pointAt({123, 127});
    QCOMPARE(magnifier()->centre(), QPoint(120, 130));
    QCOMPARE(magnifier()->place(), m_window->findChild<QLineEdit *>(QStringLiteral("Text1"))->text());
    QCOMPARE(magnifier()->place(), QStringLiteral("120,130"));
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
}

void TestMagnifier::repaintsWhenTheScreenChangesUnderIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a stroke") << "stroke";
    QTest::newRow("an undo") << "undo";
    QTest::newRow("the grid shown") << "grid";
    QTest::newRow("typed values previewed") << "typed";
}

// Changes of the screen picture made with the pointer still: the magnifier shows each.
void TestMagnifier::repaintsWhenTheScreenChangesUnderIt()
{
    QFETCH(QString, change);
    openAside();
    const QPoint at(250, 200);
    if (change == QLatin1String("undo")) {
        QTest::mousePress(area(), Qt::LeftButton, {}, {200, 150});
        QTest::mouseRelease(area(), Qt::LeftButton, {}, {300, 250});
    }
    pointAt(at);
    NumericEntryDialog *dialog = nullptr;
    if (change == QLatin1String("typed")) {
        m_window->findChild<QToolButton *>(QStringLiteral("INPUT"))->click();
        dialog = m_window->findChild<NumericEntryDialog *>();
        QVERIFY(dialog);
    }
    // Once every window has taken its part in the activation: a change of the active window
    // repaints the magnifier whole, which would hide a change it was not told of.
    QWidget *active = dialog ? static_cast<QWidget *>(dialog) : magnifier();
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    QCoreApplication::processEvents();
    const QImage before = shown();
    if (change == QLatin1String("stroke")) {
        // A line across the pointer's place.
        m_window->perform(TypedLine{240, 190, 260, 210});
    } else if (change == QLatin1String("undo")) {
        action("Undo")->trigger();
    } else if (change == QLatin1String("grid")) {
        action("Grid")->setChecked(true);
    } else {
        const QStringList values = {QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("300"),
                                    QStringLiteral("250")};
        for (int i = 0; i < values.size(); ++i)
            dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i + 1))->setText(values[i]);
        QVERIFY(!m_window->screen().preview().drawn().isEmpty());
    }
    QCOMPARE(magnifier()->centre(), at);
    QVERIFY(firstDifference(expected(), before) != QString()); // the change shows there
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    if (dialog)
        dialog->close();
}

void TestMagnifier::keysStepTheFactor_data()
{
    QTest::addColumn<QList<int>>("keys"); // key and modifiers
    QTest::addColumn<QList<int>>("factors");
    const int keypad = int(Qt::KeypadModifier), shift = int(Qt::ShiftModifier);
    QTest::newRow("+ up to 16 and no further")
        << QList<int>{Qt::Key_Plus | shift, Qt::Key_Plus | shift} << QList<int>{16, 16};
    QTest::newRow("= as +") << QList<int>{Qt::Key_Equal} << QList<int>{16};
    QTest::newRow("keypad +") << QList<int>{Qt::Key_Plus | keypad} << QList<int>{16};
    QTest::newRow("− down to 2 and no further")
        << QList<int>{Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus} << QList<int>{4, 2, 2, 2};
    QTest::newRow("keypad −") << QList<int>{Qt::Key_Minus | keypad} << QList<int>{4};
    QTest::newRow("through every factor and back")
        << QList<int>{Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus}
        << QList<int>{4, 2, 4, 8, 16, 8};
    QTest::newRow("Ctrl with them leaves it")
        << QList<int>{Qt::Key_Plus | int(Qt::ControlModifier), Qt::Key_Minus | int(Qt::ControlModifier)}
        << QList<int>{8, 8};
}

void TestMagnifier::keysStepTheFactor()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, factors);
    open();
    QCOMPARE(magnifier()->factor(), 8);
    QLabel *label = magnifier()->findChild<QLabel *>(QStringLiteral("MagnifierFactor"));
    QCOMPARE(label->text(), QStringLiteral("8×"));
    for (int i = 0; i < keys.size(); ++i) {
        QTest::keyClick(magnifier(), Qt::Key(keys[i] & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(keys[i] & int(Qt::KeyboardModifierMask)));
        QCOMPARE(magnifier()->factor(), factors[i]);
        QCOMPARE(label->text(), QStringLiteral("%1×").arg(factors[i]));
    }
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
}

void TestMagnifier::keepsPlaceSizeAndFactorWhenOpenedAgain()
{
    QAction *item = action("Magnifier");
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    open();
    QCOMPARE(magnifier()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(magnifier()->parentWidget(), m_window.get());
    magnifier()->move(magnifier()->pos() + QPoint(-30, 20));
    magnifier()->resize(magnifier()->size() + QSize(40, 24));
    QTest::keyClick(magnifier(), Qt::Key_Minus);
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    const QRect place = magnifier()->geometry();

    // Closed with its close box: the item goes out; opened again as it was.
    QVERIFY(magnifier()->close());
    QVERIFY(!magnifier()->isVisible());
    QVERIFY(!item->isChecked());
    open();
    QCOMPARE(magnifier()->geometry(), place);
    QCOMPARE(magnifier()->factor(), 4);
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());

    // Closed and opened again with its key, in the drawing window and in the magnifier itself.
    QTest::keySequence(magnifier(), item->shortcut());
    QVERIFY(!magnifier()->isVisible());
    QVERIFY(!item->isChecked());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keySequence(m_window.get(), item->shortcut());
    QVERIFY(magnifier()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(magnifier()));
    QCOMPARE(magnifier()->geometry(), place);
    QCOMPARE(magnifier()->factor(), 4);

    // Made wider than would fit the screen at its first place, and moved to the screen's corner:
    // it opens again there, not moved back towards its first place.
    const QRect available = magnifier()->screen()->availableGeometry();
    magnifier()->resize(available.width() - 300, magnifier()->height());
    magnifier()->move(available.topLeft() + QPoint(10, 10));
    const QRect corner = magnifier()->geometry();
    QVERIFY(magnifier()->close());
    open();
    QCOMPARE(magnifier()->geometry(), corner);
}

void TestMagnifier::neverChangesTheDrawing()
{
    QTest::mousePress(area(), Qt::LeftButton, {}, {20, 350});
    QTest::mouseRelease(area(), Qt::LeftButton, {}, {480, 150});
    const QImage drawing = m_window->surface().image().copy();
    const int steps = m_window->history().index();
    openAside();
    for (int key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus}) {
        QTest::keyClick(magnifier(), Qt::Key(key));
        for (QPoint at : {QPoint(0, 0), QPoint(240, 180), QPoint(491, 370)})
            pointAt(at);
        QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    }
    action("Grid")->toggle();
    magnifier()->resize(magnifier()->size() / 2);
    magnifier()->close();
    open();
    QTRY_COMPARE(firstDifference(shown(), expected()), QString());
    QCOMPARE(firstDifference(m_window->surface().image(), drawing), QString());
    QCOMPARE(m_window->history().index(), steps);
}

void TestMagnifier::focusComesBackWhenClosed_data()
{
    QTest::addColumn<bool>("byKey"); // its key in the magnifier, or its close box
    QTest::newRow("close box") << false;
    QTest::newRow("its key") << true;
}

// Closed, the magnifier gives the keyboard back to the drawing window at once: the first key
// typed after it is the window's.
void TestMagnifier::focusComesBackWhenClosed()
{
    QFETCH(bool, byKey);
    open();
    magnifier()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(magnifier()));
    if (byKey)
        QTest::keySequence(magnifier(), action("Magnifier")->shortcut());
    else
        QVERIFY(magnifier()->close());
    QVERIFY(!magnifier()->isVisible());
    // The activation arrives through the event loop, as from a window system.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->window(), m_window.get());
    const QSignalSpy quit(m_window.get(), &MainWindow::quitRequested);
    QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(quit.count(), 1);
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestMagnifier)
#include "tst_magnifier.moc"
