#include "core/draw_settings.h"
#include "windows/display_box.h"
#include "windows/drawing_area.h"
#include "windows/main_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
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
    // The window as its backing store holds it, in device pixels: what the screen shows. The
    // offscreen platform paints into an image of them.
    QImage onScreen() const
    {
        QPaintDevice *device = m_window->backingStore()->paintDevice();
        return device->devType() == QInternal::Image ? *static_cast<QImage *>(device) : QImage();
    }
    // What the window shows over widget.
    QImage shownOf(const QWidget *widget) const
    {
        const QRect at(widget->mapTo(m_window.get(), QPoint()), widget->size());
        QImage shown = onScreen().copy(
            QRect(at.topLeft() * m_window->devicePixelRatio(), at.size() * m_window->devicePixelRatio()));
        shown.setDevicePixelRatio(m_window->devicePixelRatio());
        return shown.convertToFormat(QImage::Format_RGB32);
    }
    // The pixels of a box, in the drawing area's coordinates, through which the drawing shows.
    static QRegion cornersOf(const QLineEdit *box)
    {
        return qobject_cast<const DisplayBox *>(box)->seeThrough().translated(box->pos());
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
    QTest::addColumn<QPoint>("away");     // a pixel no stroke comes near, which no move repaints
    QTest::addColumn<bool>("shows");      // whether the stroke shows anywhere, so that the drawing is repainted
    QTest::addColumn<bool>("throughBox"); // whether it runs under the command box's corners
    // Down from under the first caption: the stroke's rectangle covers every control but the
    // tool bar, the stroke itself none.
    QTest::newRow("LINE down from the first caption")
        << "LINE" << QPoint(3, 48) << QList<QPoint>{{485, 360}, {480, 350}, {470, 365}, {485, 355}} << QPoint(400, 100)
        << true << false;
    // Under the tool bar, which hides the drawing wholly: nothing of the drawing is repainted.
    QTest::newRow("LINE under the tool bar")
        << "LINE" << QPoint(60, 14) << QList<QPoint>{{300, 14}, {320, 15}, {310, 16}, {330, 14}} << QPoint(200, 100)
        << false << false;
    QTest::newRow("HV-LINE under the captions")
        << "HV-LINE" << QPoint(10, 40) << QList<QPoint>{{40, 40}, {45, 41}, {42, 40}} << QPoint(100, 200) << true
        << false;
    // A ring's rows are repainted where the ring runs, not across its inside.
    QTest::newRow("CIRCLE below the controls")
        << "CIRCLE" << QPoint(246, 230) << QList<QPoint>{{346, 230}, {350, 230}, {340, 232}} << QPoint(246, 300) << true
        << false;
    // Up into the middle of the command box, far from its corners: the box hides what changes
    // under it, and is not painted again.
    QTest::newRow("LINE up under the command box")
        << "LINE" << QPoint(410, 120) << QList<QPoint>{{410, 50}, {411, 51}, {409, 52}} << QPoint(100, 200) << true
        << false;
    // Across the bottom left corner of the command box, through which the drawing shows: it is
    // painted again there, and shows the stroke through it (below).
    QTest::newRow("LINE across the command box's corner")
        << "LINE" << QPoint(320, 92) << QList<QPoint>{{380, 32}, {381, 32}, {379, 33}} << QPoint(100, 200) << true
        << true;
    QTest::newRow("HV-LINE along the point box's top")
        << "HV-LINE" << QPoint(30, 40) << QList<QPoint>{{150, 40}, {151, 40}, {149, 40}} << QPoint(100, 200) << true
        << false;
}

void TestRepaints::heldDragRepaintsOnlyWhatChanged()
{
    QFETCH(QString, tool);
    QFETCH(QPoint, from);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, away);
    QFETCH(bool, shows);
    QFETCH(bool, throughBox);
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
    // The drawing once for each move where the stroke shows; the point box, whose text each move
    // changes, as often.
    QCOMPARE(counter.paints(area()), shows ? moves.size() : 0);
    QVERIFY(!counter.painted(area()).contains(away));
    QLineEdit *pointBox = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(counter.paints(pointBox), moves.size());
    // No other control but the boxes where the stroke runs under their corners: not the captions,
    // the tool bar and its buttons or the pen, and the command box not where it hides the drawing.
    QLineEdit *commandBox = m_window->findChild<QLineEdit *>(QStringLiteral("Text2"));
    const QRegion corners = cornersOf(commandBox);
    QCOMPARE(counter.paints(commandBox) > 0, throughBox);
    for (QWidget *control : area()->findChildren<QWidget *>()) {
        if (control == pointBox)
            continue;
        const QRegion outside = counter.painted(control) - corners;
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
    const int ratio = int(m_window->devicePixelRatio());
    int wrong = 0;
    for (const QRect &rect : uncovered)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                wrong += shown.pixel((at + QPoint(x, y)) * ratio) != m_window->screen().image().pixel(x, y);
    QCOMPARE(wrong, 0);
    // Each box shows, through its corners, the drawing under it as it is now.
    for (QLineEdit *box : {pointBox, commandBox})
        QCOMPARE(shownOf(box), box->grab().toImage().convertToFormat(QImage::Format_RGB32));
    send(QEvent::MouseButtonRelease, Qt::NoButton, moves.last());
}

void TestRepaints::pointBoxRepaintsOnlyWhenItsTextChanges()
{
    QLineEdit *pointBox = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
    // A line under its corners first, which must still show through them after.
    QTest::mouseClick(m_window->findChild<QToolButton *>(QStringLiteral("LINE")), Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, {40, 60});
    send(QEvent::MouseButtonRelease, Qt::NoButton, {110, 25});
    paintPending();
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
    // The box paints the drawing under its corners itself: nothing else is painted.
    QCOMPARE(counter.paints(area()), 0);
    for (QWidget *control : m_window->findChildren<QWidget *>())
        if (control != pointBox)
            QCOMPARE(counter.paints(control), 0);
    const QImage grabbed = pointBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shownOf(pointBox), grabbed);
    // Painted on a device that is no image (here a picture played back after), it looks the same.
    // A picture records at a device pixel ratio of 1.
    if (grabbed.devicePixelRatio() != 1)
        return;
    QPicture recorded;
    {
        QPainter painter(&recorded);
        pointBox->render(&painter);
    }
    QImage played(grabbed.size(), QImage::Format_RGB32);
    played.fill(Qt::black);
    {
        QPainter painter(&played);
        recorded.play(&painter);
    }
    QCOMPARE(played, grabbed);
}

QTEST_MAIN(TestRepaints)
#include "tst_repaints.moc"
