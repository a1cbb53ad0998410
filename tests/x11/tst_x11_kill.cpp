// The built program killed right after a stroke, on an X server of the test's own: the stroke's
// release is seen repainted through the X server's DAMAGE events, the program is sent SIGKILL that
// many milliseconds after, and the next start must give the stroke back on Restore.
//
// The program is driven with real pointer and key events from xdotool (XTEST); what it shows is
// read from the X server with GetImage, each time a DAMAGE event says the window was drawn on.
// Every wait is bounded.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kDrawingWidth = 492;
constexpr int kDrawingHeight = 371;
constexpr int kToolButtonWidth = 53;
constexpr int kToolButtonHeight = 35;
constexpr int kCircleTool = 2; // its place in the tool bar
// Deadlines only: every wait ends as soon as what it waits for is there.
constexpr int kStepTimeoutMs = 20000;
constexpr QRect kStartOk(100, 190, 151, 41); // within the start window

// The stroke: a circle about centre through edge, drawn with the pointer passing through middle
// first, so that the preview of the whole drag is told from the one on the way.
constexpr QPoint kCentre(246, 230);
constexpr int kRadius = 60;
constexpr QPoint kMiddle(kCentre.x() + kRadius / 2, kCentre.y());
constexpr QPoint kEdge(kCentre.x() + kRadius, kCentre.y());
// Around the circle, with a margin, in drawing coordinates.
constexpr QRect kAround(kCentre.x() - kRadius - 4, kCentre.y() - kRadius - 4, 2 * kRadius + 9, 2 * kRadius + 9);

void dieWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

std::unique_ptr<QProcess> childProcess()
{
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier(dieWithParent);
    return process;
}

void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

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

struct WindowGeometry {
    quint32 id = 0;
    QRect rect; // on the screen
};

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
    QByteArray runTool(const QString &program, const QStringList &arguments);
    bool xdotool(const QStringList &arguments) { return !runTool(QStringLiteral("xdotool"), arguments).isNull(); }
    QList<quint32> visibleWindows(const QString &titlePattern);
    WindowGeometry geometry(quint32 id);
    QString programLog() const;
    // The xdotool arguments that move the pointer to onScreen and wait until it is there; none when
    // it is there already, where xdotool would wait for a motion that never comes.
    QStringList moveTo(QPoint onScreen);

    // Starts the program on a state folder of its own and presses OK in its start window; the main
    // window, watched for DAMAGE from then on, or none.
    WindowGeometry startProgram();
    // The question a start asks when a journal is left, once it shows; 0 when none does.
    quint32 restoreQuestion(const WindowGeometry &main);
    // Presses the question's Restore button, by its mnemonic ("&Restore").
    bool pressRestore(quint32 question);

    // The patch kAround of the drawing as the X server holds it.
    QImage drawingPatch(const WindowGeometry &main);
    // Waits until the patch satisfies wanted, looking again after each DAMAGE event; whether it did.
    bool waitForPatch(const WindowGeometry &main, const std::function<bool(const QImage &)> &wanted);
    // Waits for a DAMAGE event of the main window of exactly rect (window coordinates).
    bool waitForDamageOf(const QRect &rect);
    xcb_generic_event_t *nextDamage(const QElapsedTimer &timer);

    QPoint drawingOrigin(const WindowGeometry &main) const { return QPoint(0, main.rect.height() - kDrawingHeight); }

    QTemporaryDir m_temp;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_program;
    QString m_display;
    QProcessEnvironment m_toolEnvironment;
    xcb_connection_t *m_connection = nullptr;
    uint8_t m_damageEvent = 0;
    xcb_damage_damage_t m_damage = 0;
};

void TestX11Kill::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool"})
        QVERIFY2(
            !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
            qPrintable(QStringLiteral("%1 is not installed (tools/setup.sh installs it)").arg(QLatin1String(tool))));
    QVERIFY2(QFile::exists(QStringLiteral(VELMORA_PROGRAM)), VELMORA_PROGRAM " is not built");
    QVERIFY(m_temp.isValid());

    // -displayfd 1: the server picks a free display and writes its number once it takes
    // connections. -noreset: it does not reset when the last program of a case leaves.
    m_xvfb = childProcess();
    m_xvfb->setStandardErrorFile(m_temp.filePath(QStringLiteral("xvfb.log")));
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"), QStringLiteral("96"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QVERIFY2(m_xvfb->waitForStarted(kStepTimeoutMs), "Xvfb did not start");
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    while (!number.contains('\n') && timer.elapsed() < kStepTimeoutMs && m_xvfb->state() == QProcess::Running) {
        m_xvfb->waitForReadyRead(200);
        number += m_xvfb->readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    QVERIFY2(ok, "Xvfb named no display");
    m_display = QStringLiteral(":%1").arg(display);
    m_toolEnvironment = QProcessEnvironment::systemEnvironment();
    m_toolEnvironment.insert(QStringLiteral("DISPLAY"), m_display);

    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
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
    stop(m_xvfb.get());
}

QByteArray TestX11Kill::runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setChildProcessModifier(dieWithParent);
    process.setProcessEnvironment(m_toolEnvironment);
    process.start(program, arguments);
    if (!process.waitForFinished(kStepTimeoutMs)) {
        stop(&process);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

QList<quint32> TestX11Kill::visibleWindows(const QString &titlePattern)
{
    QList<quint32> ids;
    const QByteArray output =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
    for (const QByteArray &line : output.split('\n'))
        if (const quint32 id = line.trimmed().toUInt())
            ids << id;
    return ids;
}

WindowGeometry TestX11Kill::geometry(quint32 id)
{
    const QString shell =
        QString::fromLatin1(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                                QStringLiteral("--shell"), QString::number(id)}));
    const auto value = [&shell](const char *name) {
        const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(shell).captured(1).toInt();
    };
    return {id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))};
}

QStringList TestX11Kill::moveTo(QPoint onScreen)
{
    const QString shell = QString::fromLatin1(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}));
    if (shell.startsWith(QStringLiteral("X=%1\nY=%2\n").arg(onScreen.x()).arg(onScreen.y())))
        return {};
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
            QString::number(onScreen.y())};
}

QString TestX11Kill::programLog() const
{
    QFile log(m_temp.filePath(QStringLiteral("velmora.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
}

WindowGeometry TestX11Kill::startProgram()
{
    QProcessEnvironment environment = m_toolEnvironment;
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_temp.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_temp.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_temp.filePath(QStringLiteral("config")));
    m_program = childProcess();
    m_program->setProcessEnvironment(environment);
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    m_program->setStandardOutputFile(m_temp.filePath(QStringLiteral("velmora.log")), QIODevice::Append);
    m_program->start(QStringLiteral(VELMORA_PROGRAM), {});
    if (!m_program->waitForStarted(kStepTimeoutMs))
        return {};

    QElapsedTimer timer;
    timer.start();
    QList<quint32> start;
    while (start.isEmpty() && timer.elapsed() < kStepTimeoutMs && m_program->state() == QProcess::Running)
        if ((start = visibleWindows(QStringLiteral("^start for VELMORA$"))).isEmpty())
            QThread::msleep(50);
    if (start.isEmpty())
        return {};
    const QPoint ok = geometry(start.first()).rect.topLeft() + kStartOk.center();
    if (!xdotool(moveTo(ok) + QStringList{QStringLiteral("click"), QStringLiteral("1")}))
        return {};
    // The program's hidden leader window and its menus carry the same title; the main window is
    // the one as wide as the drawing.
    while (timer.elapsed() < kStepTimeoutMs && m_program->state() == QProcess::Running) {
        for (quint32 id : visibleWindows(QStringLiteral("^VELMORA$"))) {
            const WindowGeometry candidate = geometry(id);
            if (candidate.rect.width() == kDrawingWidth && candidate.rect.height() > kDrawingHeight) {
                m_damage = xcb_generate_id(m_connection);
                xcb_damage_create(m_connection, m_damage, candidate.id, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(m_connection);
                return candidate;
            }
        }
        QThread::msleep(50);
    }
    return {};
}

quint32 TestX11Kill::restoreQuestion(const WindowGeometry &main)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && m_program->state() == QProcess::Running) {
        for (quint32 id : visibleWindows(QStringLiteral("^VELMORA$")))
            if (id != main.id && geometry(id).rect.height() < kDrawingHeight)
                return id;
        QThread::msleep(50);
    }
    return 0;
}

bool TestX11Kill::pressRestore(quint32 question)
{
    // No window manager hands out the keyboard focus, so the test gives it to the question.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(question)}) &&
           xdotool({QStringLiteral("key"), QStringLiteral("alt+r")});
}

QImage TestX11Kill::drawingPatch(const WindowGeometry &main)
{
    const QPoint at = drawingOrigin(main) + kAround.topLeft();
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, main.id, int16_t(at.x()),
                                          int16_t(at.y()), uint16_t(kAround.width()), uint16_t(kAround.height()), ~0u),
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
    QDir(m_temp.filePath(QStringLiteral("state"))).removeRecursively();
    QDir(m_temp.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(m_temp.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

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
    QVERIFY(xdotool(moveTo(origin + circleButton) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(xdotool(onScreen(kCentre) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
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
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY2(waitForDamageOf(changed), "the release was not repainted");
    timespec repainted{};
    clock_gettime(CLOCK_MONOTONIC, &repainted);
    sleepUntil(repainted, delayMs);
    QVERIFY(::kill(pid_t(m_program->processId()), SIGKILL) == 0);
    QVERIFY(m_program->waitForFinished(kStepTimeoutMs));
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);

    main = startProgram();
    QVERIFY2(main.id, qPrintable(QStringLiteral("no main window after the kill: ") + programLog()));
    const quint32 question = restoreQuestion(main);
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
