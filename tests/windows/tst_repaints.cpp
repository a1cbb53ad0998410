#include "core/draw_settings.h"
#include "windows/drawing_area.h"
#include "windows/main_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

using namespace velmora;

namespace {

// Counts the paint events each widget of a window is sent, and keeps what they painted, in the
// coordinates of the window's drawing area.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(MainWindow *window) : m_area(window->drawingArea())
    {
        for (QWidget *widget : window->findChildren<QWidget *>())
            widget->installEventFilter(this);
    }
    int paints(const QObject *widget) const
    {
        const auto found = m_paints.find(widget);
        return found == m_paints.end() ? 0 : found->second;
    }
    QRegion painted(const QObject *widget) const
    {
        const auto found = m_painted.find(widget);
        return found == m_painted.end() ? QRegion() : found->second;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            ++m_paints[watched];
            m_painted[watched] += static_cast<QPaintEvent *>(event)->region().translated(
                widget->mapTo(widget->window(), QPoint()) - m_area->mapTo(m_area->window(), QPoint()));
        }
        return false;
    }

private:
    const QWidget *m_area;
    std::map<const QObject *, int> m_paints;
    std::map<const QObject *, QRegion> m_painted;
};

} // namespace

class TestRepaints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heldDragRepaintsOnlyWhatChanged_data();
    void heldDragRepaintsOnlyWhatChanged();
    void pointBoxRepaintsOnlyWhenItsTextChanges();

private:
    DrawingArea *area() const { return m_window->drawingArea(); }
    void send(QEvent::Type type, Qt::MouseButtons buttons, QPoint at);
    // The window as its backing store holds it.
    QImage onScreen() const
    {
        const QWidget *window = m_window.get(); // MainWindow::screen() is the picture it shows
        return window->screen()->grabWindow(window->winId()).toImage();
    }
    // The window's pending repaints, as the event loop runs them.
    void paintPending() { QCoreApplication::processEvents(); }

    DrawSettings m_settings;
    std::unique_ptr<MainWindow> m_window;
};

void TestRepaints::init()
{
    m_settings = DrawSettings{};
    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    paintPending();
}

void TestRepaints::cleanup()
{
    m_window->history().setSaved(); // close without the question
    m_window.reset();
}

void TestRepaints::send(QEvent::Type type, Qt::MouseButtons buttons, QPoint at)
{
    QMouseEvent event(type, at, area()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &event);
}

void TestRepaints::heldDragRepaintsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("away"); // a pixel no stroke comes near, which no move repaints
    // Down from under the first caption: the stroke's rectangle covers every control but the
    // tool bar, the stroke itself none.
    QTest::newRow("LINE down from the first caption")
        << "LINE" << QPoint(3, 48) << QList<QPoint>{{485, 360}, {480, 350}, {470, 365}, {485, 355}} << QPoint(400, 100);
    // Under the tool bar and the captions, which hide the drawing wholly.
    QTest::newRow("LINE under the tool bar")
        << "LINE" << QPoint(60, 14) << QList<QPoint>{{300, 14}, {320, 15}, {310, 16}, {330, 14}} << QPoint(200, 100);
    QTest::newRow("HV-LINE under the captions")
        << "HV-LINE" << QPoint(10, 40) << QList<QPoint>{{40, 40}, {45, 41}, {42, 40}} << QPoint(100, 200);
    // A ring's rows are repainted where the ring runs, not across its inside.
    QTest::newRow("CIRCLE below the controls")
        << "CIRCLE" << QPoint(246, 230) << QList<QPoint>{{346, 230}, {350, 230}, {340, 232}} << QPoint(246, 300);
}

void TestRepaints::heldDragRepaintsOnlyWhatChanged()
{
    QFETCH(QString, tool);
    QFETCH(QPoint, from);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, away);
    QTest::mouseClick(m_window->findChild<QToolButton *>(tool), Qt::LeftButton);
    // The pen at 21 strokes.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("SpinUp")), Qt::LeftButton);
    paintPending();
    send(QEvent::MouseButtonPress, Qt::LeftButton, from);
    send(QEvent::MouseMove, Qt::LeftButton, from + QPoint(1, 0));
    paintPending();

    PaintCounter counter(m_window.get());
    for (const QPoint &at : moves) {
        send(QEvent::MouseMove, Qt::LeftButton, at);
        paintPending();
    }
    // The drawing once for each move; the point box, whose text each move changes, as often.
    QCOMPARE(counter.paints(area()), moves.size());
    QVERIFY(!counter.painted(area()).contains(away));
    QLineEdit *pointBox = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(counter.paints(pointBox), moves.size());
    // No other control, but where it lies under the point box, through whose corners it shows:
    // not the captions, the tool bar and its buttons, the command box or the pen.
    for (QWidget *control : area()->findChildren<QWidget *>()) {
        if (control == pointBox || pointBox->isAncestorOf(control))
            continue;
        const QRegion outside = counter.painted(control) - pointBox->geometry();
        QVERIFY2(outside.isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2) was repainted %3 times, over %4 pixels")
                                .arg(control->objectName(), QLatin1String(control->metaObject()->className()))
                                .arg(counter.paints(control))
                                .arg(outside.boundingRect().width() * outside.boundingRect().height())));
    }
    // What the moves left on the screen, where no control lies over the drawing, is the picture
    // the view shows, the preview in it.
    const QImage shown = onScreen();
    const QPoint at = area()->mapTo(m_window.get(), QPoint());
    QRegion uncovered(area()->rect());
    for (const QWidget *control : area()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisible())
            uncovered -= control->geometry();
    int wrong = 0;
    for (const QRect &rect : uncovered)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                wrong += shown.pixel(at + QPoint(x, y)) != m_window->screen().image().pixel(x, y);
    QCOMPARE(wrong, 0);
    send(QEvent::MouseButtonRelease, Qt::NoButton, moves.last());
}

void TestRepaints::pointBoxRepaintsOnlyWhenItsTextChanges()
{
    QLineEdit *pointBox = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    send(QEvent::MouseMove, Qt::NoButton, {100, 200});
    paintPending();
    PaintCounter counter(m_window.get());
    send(QEvent::MouseMove, Qt::NoButton, {100, 200});
    paintPending();
    QCOMPARE(counter.paints(pointBox), 0);
    QCOMPARE(counter.paints(area()), 0);
    send(QEvent::MouseMove, Qt::NoButton, {101, 200});
    paintPending();
    QCOMPARE(pointBox->text(), QStringLiteral("101,200"));
    QCOMPARE(counter.paints(pointBox), 1);
    // The drawing under the box, in the same pass.
    QCOMPARE(counter.paints(area()), 1);
    QCOMPARE(counter.painted(area()).boundingRect(), pointBox->geometry());
}

QTEST_MAIN(TestRepaints)
#include "tst_repaints.moc"
