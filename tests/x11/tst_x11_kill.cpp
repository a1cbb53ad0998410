// The built program killed right after a stroke, on an X server of the test's own (an Xvfb started
// by XServer with -noreset, so that the program killed, its last client, does not reset it under
// the program started next): the stroke's release is seen repainted through the X server's DAMAGE
// events, the program is sent SIGKILL that many milliseconds after, and the next start must give
// the stroke back on Restore.
//
// The program is driven with real pointer and key events from xdotool (XTEST); what it shows is
// read from the X server with GetImage, each time a DAMAGE event says the window was drawn on.
// Every wait is bounded.

#include "x_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <time.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kCircleTool = 2; // its place in the tool bar

// The stroke: a circle about centre through edge, drawn with the pointer passing through middle
// first, so that the preview of the whole drag is told from the one on the way.
constexpr QPoint kCentre(246, 230);
constexpr int kRadius = 60;
constexpr QPoint kMiddle(kCentre.x() + kRadius / 2, kCentre.y());
constexpr QPoint kEdge(kCentre.x() + kRadius, kCentre.y());
// Around the circle, with a margin, in drawing coordinates.
constexpr QRect kAround(kCentre.x() - kRadius - 4, kCentre.y() - kRadius - 4, 2 * kRadius + 9, 2 * kRadius + 9);

// Sleeps until ms milliseconds after since: the delay under test, not a wait for anything.
void sleepUntil(const timespec &since, int ms)
{
    timespec until = since;
    until.tv_nsec += long(ms) * 1000000L;
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

class TestX11Kill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void strokeOutlivesAKill_data();
    void strokeOutlivesAKill();

private:
    QString programLog() const;
    // The xdotool arguments that move the pointer from where it is now to onScreen.
    QStringList moveTo(QPoint onScreen);

    // Starts the program on a state folder of its own and presses OK in its start window; the main
    // window, watched for DAMAGE from then on, or none.
    WindowGeometry startProgram();
    // Presses Restore, by its mnemonic ("&Restore"), in the question a start asks when a journal
    // is left.
    bool pressRestore(quint64 question);

    // The patch kAround of the drawing as the X server holds it.
    QImage drawingPatch(const WindowGeometry &main);
    // Waits until the patch satisfies wanted, looking again after each DAMAGE event; whether it did.
    bool waitForPatch(const WindowGeometry &main, const std::function<bool(const QImage &)> &wanted);
    // Waits for a DAMAGE event of the main window of exactly rect (window coordinates).
    bool waitForDamageOf(const QRect &rect);
    xcb_generic_event_t *nextDamage(const QElapsedTimer &timer);

    QPoint drawingOrigin(const WindowGeometry &main) const { return QPoint(0, main.rect.height() - kDrawingHeight); }

    QTemporaryDir m_temp;
    XServer m_server;
    std::unique_ptr<QProcess> m_program;
    xcb_connection_t *m_connection = nullptr;
    uint8_t m_damageEvent = 0;
    xcb_damage_damage_t m_damage = 0;
};

void TestX11Kill::initTestCase()
{
    const QString missing = missingTools({QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(m_temp.isValid());
    const QString failed = m_server.start(m_temp.filePath(QStringLiteral("xvfb.log")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    m_connection = xcb_connect(m_server.display().toLatin1().constData(), nullptr);
    QVERIFY(!xcb_connection_has_error(m_connection));
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    QVERIFY2(damage && damage->present, "the X server has no DAMAGE extension");
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
}

void TestX11Kill::cleanup()
{
    stop(m_program.get());
    if (QTest::currentTestFailed())
        qWarning().noquote() << programLog();
    m_program.reset();
}

void TestX11Kill::cleanupTestCase()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.shutDown();
}

QStringList TestX11Kill::moveTo(QPoint onScreen)
{
    QPoint at = m_server.pointer();
    return ::moveTo(onScreen, at);
}

QString TestX11Kill::programLog() const
{
    QFile log(m_temp.filePath(QStringLiteral("velmora.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
}

WindowGeometry TestX11Kill::startProgram()
{
    m_program = m_server.startProgram(m_temp.path(), m_temp.filePath(QStringLiteral("velmora.log")), QIODevice::Append);
    const WindowGeometry start = m_server.waitForWindow(QStringLiteral("^start for VELMORA$"), *m_program);
    if (!start.id)
        return {};
    if (!m_server.xdotool(moveTo(start.rect.topLeft() + kStartOk.center()) +
                          QStringList{QStringLiteral("click"), QStringLiteral("1")}))
        return {};
    const WindowGeometry main = m_server.waitForMainWindow(*m_program);
    if (main.id) {
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, xcb_window_t(main.id), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
    }
    return main;
}

bool TestX11Kill::pressRestore(quint64 question)
{
    // No window manager hands out the keyboard focus, so the test gives it to the question.
    return m_server.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(question)}) &&
           m_server.xdotool({QStringLiteral("key"), QStringLiteral("alt+r")});
}

QImage TestX11Kill::drawingPatch(const WindowGeometry &main)
{
    const QPoint at = drawingOrigin(main) + kAround.topLeft();
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(main.id), int16_t(at.x()), int16_t(at.y()),
                      uint16_t(kAround.width()), uint16_t(kAround.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage patch;
    if (xcb_get_image_data_length(reply) == kAround.width() * kAround.height() * 4)
        patch = QImage(xcb_get_image_data(reply), kAround.width(), kAround.height(), QImage::Format_RGB32).copy();
    std::free(reply);
    return patch;
}

xcb_generic_event_t *TestX11Kill::nextDamage(const QElapsedTimer &timer)
{
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_damageEvent)
                return event;
            std::free(event);
        }
        const qint64 left = kStepTimeoutMs - timer.elapsed();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return nullptr;
        pollfd watched{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&watched, 1, int(left));
    }
}

bool TestX11Kill::waitForPatch(const WindowGeometry &main, const std::function<bool(const QImage &)> &wanted)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QImage patch = drawingPatch(main);
        if (!patch.isNull() && wanted(patch))
            return true;
        xcb_generic_event_t *event = nextDamage(timer);
        if (!event)
            return false;
        std::free(event);
    }
}

bool TestX11Kill::waitForDamageOf(const QRect &rect)
{
    QElapsedTimer timer;
    timer.start();
    while (xcb_generic_event_t *event = nextDamage(timer)) {
        const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        const QRect area(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
        std::free(event);
        if (area == rect)
            return true;
    }
    return false;
}

namespace {

bool isWhite(const QImage &patch, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((patch.pixel(at - kAround.topLeft() + QPoint(dx, dy)) & 0xffffff) != 0xffffff)
                return false;
    return true;
}

} // namespace

void TestX11Kill::strokeOutlivesAKill_data()
{
    QTest::addColumn<int>("delayMs");
    for (int delay : {0, 1, 2, 5, 10, 20})
        QTest::addRow("%d ms after the release", delay) << delay;
}

// Killed any time after the release of a stroke was repainted, the program has the stroke in its
// journal: the next start offers it, and Restore shows it pixel for pixel.
void TestX11Kill::strokeOutlivesAKill()
{
    QFETCH(int, delayMs);
    freshProgramFolders(m_temp.path());

    WindowGeometry main = startProgram();
    QVERIFY2(main.id, qPrintable(QStringLiteral("no main window: ") + programLog()));
    QImage white(kAround.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY2(waitForPatch(main, [&white](const QImage &patch) { return patch == white; }),
             "the drawing was not painted white");

    const QPoint origin = main.rect.topLeft() + drawingOrigin(main);
    // Each point of the drag differs from the one before.
    const auto onScreen = [&origin](QPoint at) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(origin.x() + at.x()),
                           QString::number(origin.y() + at.y())};
    };
    const QPoint circleButton(kCircleTool * kToolButtonWidth + kToolButtonWidth / 2, kToolButtonHeight / 2);
    QVERIFY(
        m_server.xdotool(moveTo(origin + circleButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(m_server.xdotool(onScreen(kCentre) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                             onScreen(kMiddle) + onScreen(kEdge)));
    // The preview of the whole drag, and nothing of the one on the way: the program has taken the
    // last move. It shows exactly the pixels the stroke will set.
    QImage stroke;
    QVERIFY2(waitForPatch(main,
                          [&stroke](const QImage &patch) {
                              stroke = patch;
                              return !isWhite(patch, kEdge) && isWhite(patch, kMiddle);
                          }),
             "the preview of the drag did not show");
    // The release repaints the rectangle the stroke changed, in one piece, and only it: a preview
    // frame repaints bands of rows of the circle, and a repaint of the whole window (as the window
    // is first shown or made active) is larger, so neither is taken for it.
    const QRect changed = QRect(kCentre.x() - kRadius, kCentre.y() - kRadius, 2 * kRadius + 1, 2 * kRadius + 1)
                              .translated(drawingOrigin(main));
    QVERIFY(m_server.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY2(waitForDamageOf(changed), "the release was not repainted");
    timespec repainted{};
    clock_gettime(CLOCK_MONOTONIC, &repainted);
    sleepUntil(repainted, delayMs);
    QVERIFY(::kill(pid_t(m_program->processId()), SIGKILL) == 0);
    QVERIFY(m_program->waitForFinished(kStepTimeoutMs));
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);

    main = startProgram();
    QVERIFY2(main.id, qPrintable(QStringLiteral("no main window after the kill: ") + programLog()));
    const quint64 question = m_server.waitForQuestion(main.id, *m_program);
    QVERIFY2(question, qPrintable(QStringLiteral("no offer after the kill: ") + programLog()));
    QVERIFY(pressRestore(question));
    QImage shown;
    const bool restored = waitForPatch(main, [&](const QImage &patch) {
        shown = patch;
        return patch == stroke;
    });
    if (!restored) {
        stroke.save(m_temp.filePath(QStringLiteral("stroke.png")));
        shown.save(m_temp.filePath(QStringLiteral("shown.png")));
    }
    QVERIFY2(
        restored,
        qPrintable(
            QStringLiteral("Restore did not bring back the stroke (see %1): %2").arg(m_temp.path(), programLog())));
}

QTEST_GUILESS_MAIN(TestX11Kill)
#include "tst_x11_kill.moc"
