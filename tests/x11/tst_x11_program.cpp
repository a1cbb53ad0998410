// The built program in a real X server. The test starts its own Xvfb (XServer, with -noreset, so
// that the server does not reset each time a case's program, its last client, goes and the next
// program's connection fails), runs the program on it, drives it with real pointer and key events from xdotool (XTEST),
// and looks at what the X server shows through ImageMagick's import, or at the file the program saved.
//
// Each case starts the program afresh and presses OK in the start window, so that a case left
// half done (a dialog that never closes) cannot spoil the next one. Every wait is bounded.

#include "core/history.h"
#include "core/journal.h"
#include "picture_bytes.h"
#include "written_bitmap.h"
#include "x_server.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <poll.h>
#include <sys/resource.h>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace {

constexpr int kPaintTimeoutMs = 10000; // how long a change may take to reach the screen, at the most

// Where the start window and the main window are laid out, in pixels of the screen.
constexpr QRect kStartWindow(132, 325, 358, 256);
constexpr QPoint kMainWindowAt(221, 346);

enum Tool { Line, HvLine, Circle, Erase, Copy, Input };

QPoint centre(const QRect &rect)
{
    return rect.topLeft() + QPoint(rect.width() / 2, rect.height() / 2);
}

QString hex(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xffffff, 6, 16, QLatin1Char('0'));
}

// A white patch of the drawing with black one-pixel lines in it, built by hand, to hold against
// the same patch of a screenshot or a saved file.
class Expected
{
public:
    explicit Expected(const QRect &area) : m_area(area), m_image(area.size(), QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
    }

    // A horizontal, vertical or 45° line, both ends included: exactly the pixels the program's
    // one-pixel lines cover, with no choice left to the rasteriser.
    Expected &line(QPoint from, QPoint to)
    {
        const QPoint d = to - from;
        Q_ASSERT(d.x() == 0 || d.y() == 0 || qAbs(d.x()) == qAbs(d.y()));
        const int steps = qMax(qAbs(d.x()), qAbs(d.y()));
        const QPoint step(d.x() > 0 ? 1 : d.x() < 0 ? -1 : 0, d.y() > 0 ? 1 : d.y() < 0 ? -1 : 0);
        for (int k = 0; k <= steps; ++k) {
            const QPoint p = from + k * step;
            if (m_area.contains(p))
                m_image.setPixel(p - m_area.topLeft(), qRgb(0, 0, 0));
        }
        return *this;
    }

    // A solid rectangle, as a pasted picture of one colour lies on the drawing.
    Expected &block(const QRect &rect, QRgb colour)
    {
        const QRect inside = rect.intersected(m_area);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                m_image.setPixel(x - m_area.x(), y - m_area.y(), colour);
        return *this;
    }

    // Empty when the patch of actual, whose drawing origin lies at origin, matches pixel for pixel;
    // otherwise how many pixels differ and the first few of them.
    QString differences(const QImage &actual, QPoint origin) const
    {
        const QRect patch = m_area.translated(origin);
        if (!actual.rect().contains(patch))
            return QStringLiteral("the picture of %1 × %2 does not hold the patch at %3,%4 %5 × %6")
                .arg(actual.width())
                .arg(actual.height())
                .arg(patch.x())
                .arg(patch.y())
                .arg(patch.width())
                .arg(patch.height());
        int wrong = 0;
        QStringList first;
        for (int y = 0; y < m_area.height(); ++y) {
            for (int x = 0; x < m_area.width(); ++x) {
                const QRgb want = m_image.pixel(x, y) & 0xffffff;
                const QRgb got = actual.pixel(patch.x() + x, patch.y() + y) & 0xffffff;
                if (want == got)
                    continue;
                if (++wrong <= 8)
                    first << QStringLiteral("(%1,%2) is %3, not %4")
                                 .arg(m_area.x() + x)
                                 .arg(m_area.y() + y)
                                 .arg(hex(got), hex(want));
            }
        }
        if (wrong == 0)
            return {};
        return QStringLiteral("%1 of %2 pixels of the drawing differ: %3")
            .arg(wrong)
            .arg(m_area.width() * m_area.height())
            .arg(first.join(QStringLiteral("; ")));
    }

private:
    QRect m_area; // in drawing coordinates
    QImage m_image;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Another program holding the X clipboard, on the test's display: from its construction it owns
// the CLIPBOARD selection with a window of its own, and a thread of its own answers the requests
// for it, for as long as it lives. Given a type, it offers that type with the bytes (and TARGETS);
// given none, it never answers at all, as a program that hangs. Given a part size, it hands the
// bytes over in parts of that size (INCR), announcing announced bytes, or their own size, each
// part partEveryMs after the one before was taken.
class ClipboardOwner
{
public:
    explicit ClipboardOwner(const QString &display, const QByteArray &type = {}, const QByteArray &bytes = {},
                            int partSize = 0, quint32 announced = 0, int partEveryMs = 0)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr)), m_bytes(bytes), m_partSize(partSize),
          m_announced(announced ? announced : quint32(bytes.size())), m_partEveryMs(partEveryMs)
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_clipboard = internAtom(m_connection, "CLIPBOARD");
        m_targets = internAtom(m_connection, "TARGETS");
        m_incr = internAtom(m_connection, "INCR");
        m_type = type.isEmpty() ? xcb_atom_t(XCB_ATOM_NONE) : internAtom(m_connection, type.constData());
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
        m_owns = owner && owner->owner == m_window;
        std::free(owner);
        m_thread.reset(QThread::create([this] { serve(); }));
        m_thread->start();
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        if (m_thread)
            m_thread->wait();
        xcb_disconnect(m_connection);
    }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;

    bool owns() const { return m_owns; }
    int requests() const { return m_requests; } // how many requests reached it

private:
    void serve()
    {
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            pollfd wait = {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&wait, 1, m_partDue ? int(qBound<qint64>(0, m_partDue->remainingTime(), qint64(50))) : 50);
            if (m_partDue && m_partDue->hasExpired()) {
                m_partDue.reset();
                sendPart();
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const int type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST) {
                    ++m_requests;
                    if (m_type != XCB_ATOM_NONE)
                        answer(*reinterpret_cast<const xcb_selection_request_event_t *>(event));
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    nextPart(*reinterpret_cast<const xcb_property_notify_event_t *>(event));
                }
                std::free(event);
            }
        }
    }

    void answer(const xcb_selection_request_event_t &request)
    {
        const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        if (request.target == m_targets) {
            const xcb_atom_t offered[] = {m_targets, m_type};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                offered);
        } else if (request.target == m_type && m_partSize > 0) {
            // The requestor deletes the property to ask for each next part.
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &events);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1,
                                &m_announced);
            m_partTo = request.requestor;
            m_partProperty = property;
            m_sent = 0;
        } else if (request.target == m_type) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_type, 8,
                                uint32_t(m_bytes.size()), m_bytes.constData());
        } else {
            notify.property = XCB_NONE;
        }
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(m_connection);
    }

    // The next part, or the empty one that ends the transfer, once the last was taken.
    void nextPart(const xcb_property_notify_event_t &event)
    {
        if (event.window != m_partTo || event.atom != m_partProperty || event.state != XCB_PROPERTY_DELETE)
            return;
        if (m_partEveryMs > 0)
            m_partDue.emplace(m_partEveryMs);
        else
            sendPart();
    }

    void sendPart()
    {
        const qsizetype size = qMin<qsizetype>(m_partSize, m_bytes.size() - m_sent);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_partTo, m_partProperty, m_type, 8, uint32_t(size),
                            m_bytes.constData() + m_sent);
        m_sent += size;
        if (size == 0)
            m_partTo = XCB_NONE;
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
    QByteArray m_bytes;
    int m_partSize = 0;
    quint32 m_announced = 0;
    int m_partEveryMs = 0;
    std::optional<QDeadlineTimer> m_partDue; // when the next part goes
    xcb_window_t m_partTo = XCB_NONE;        // the requestor of the transfer in parts under way
    xcb_atom_t m_partProperty = XCB_NONE;
    qsizetype m_sent = 0;
    xcb_atom_t m_clipboard = XCB_NONE, m_targets = XCB_NONE, m_incr = XCB_NONE, m_type = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
    bool m_owns = false;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_requests = 0;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestX11Program : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void windowsOpenWhereLaidOut();
    void windowsAskToBePlacedByTheirFrames();
    void captionsKeepTheirSizeWithALargeDesktopFont();
    void dragDrawsOnePixelLine_data();
    void dragDrawsOnePixelLine();
    void copyMergesBlockAtTypedPoint();
    void inputLineDrawsTypedLine();
    void saveAsWritesBitmap();
    void undoTakesBackAStroke();
    void dragSnapsToTheEndsOfEarlierLines();
    void closingAsksBeforeTheDrawingIsLost();
    void copyPutsThePictureOnTheClipboard();
    void saveAgainWithCtrlS();
    void heldDragShowsTheComingLine();
    void silentClipboardOwnerHoldsNothingUp();
    void cutShortBitmapIsNotPasted();
    void pictureInParts();
    void tricklingClipboardOwnerHasOneDeadline();
    void saveAtTheFileSizeLimit();
    void journalGivesBackWhatAKillLost();
    void quitKeyEndsTheProgram_data();
    void quitKeyEndsTheProgram();

private:
    // Waits until the window's caption, as the desktop reads it (_NET_WM_NAME), is caption; the
    // caption it has at the deadline.
    QString waitForCaption(quint64 window, const QString &caption);
    WindowGeometry waitForWindow(const QString &titlePattern)
    {
        return m_server.waitForWindow(titlePattern, *m_program);
    }
    bool waitUntilGone(const QString &titlePattern);
    QString programLog() const;

    void click(QPoint onScreen);
    void drag(QPoint from, QPoint to); // in drawing coordinates
    void pressTool(Tool tool);
    void typeLine();
    void typeInto(const QString &text); // replaces the text of the focused box
    void key(const QString &name);
    bool focus(quint64 window);
    bool closeBox(quint64 window);
    quint64 closeQuestion();

    // Starts the program, with childSetup run in it before it starts, and presses OK in its
    // start window; m_main is then its main window, and m_okToMainMs how long after OK it showed.
    void startProgram(const std::function<void()> &childSetup = {});
    void restartProgram(const std::function<void()> &childSetup = {});
    // A window titled as titlePattern that is none of known, once it shows; 0 when none does.
    quint64 waitForNewWindow(const QString &titlePattern, const QList<quint64> &known);
    // Answers the message window with its OK button; false when it stays.
    bool answerMessage(quint64 message);
    // Shows the FILE dialog through File ▸ save As, types path and presses save; the dialog.
    quint64 saveAs(const QString &path);

    // The journals in the program's state folder, and how many changes the newest holds.
    QStringList journals() const;
    int journalChanges() const;
    // The question a start asks when a journal is left: its window, once it shows; 0 when none does.
    quint64 restoreQuestion() { return m_server.waitForQuestion(m_main.id, *m_program); }

    QImage screenshot(quint64 window);
    // The parts of the window once it is drawn: when two looks in a row find them the same, and
    // not all one colour; a null picture when they do not settle.
    QList<QImage> drawnParts(quint64 window, const QList<QRect> &parts);
    QPoint drawingOriginInWindow() const;
    QString waitForPicture(const Expected &expected);

    QTemporaryDir m_temp;
    XServer m_server;
    std::unique_ptr<QProcess> m_program;
    QProcessEnvironment m_programVariables; // set for the program beside the rest, for one case
    WindowGeometry m_main;
    qint64 m_okToMainMs = 0;
    int m_shots = 0;
};

void TestX11Program::initTestCase()
{
    const QString missing = missingTools(
        {QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("import"), QStringLiteral("xprop")});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY(m_temp.isValid());
    const QString failed = m_server.start(m_temp.filePath(QStringLiteral("xvfb.log")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestX11Program::init()
{
    // Each test starts with no journal left by the one before.
    freshProgramFolders(m_temp.path());

    startProgram();
}

void TestX11Program::startProgram(const std::function<void()> &childSetup)
{
    m_program = m_server.startProgram(m_temp.path(), m_temp.filePath(QStringLiteral("velmora.log")),
                                      QIODevice::Truncate, m_programVariables, childSetup);
    QVERIFY2(m_program->state() == QProcess::Running,
             qPrintable(QStringLiteral("the program did not start: ") + programLog()));

    const WindowGeometry start = waitForWindow(QStringLiteral("^start for VELMORA$"));
    QVERIFY2(start.id, qPrintable(QStringLiteral("no start window: ") + programLog()));
    click(start.rect.topLeft() + centre(kStartOk));
    QElapsedTimer sinceOk;
    sinceOk.start();

    m_main = m_server.waitForMainWindow(*m_program);
    QVERIFY2(m_main.id, qPrintable(QStringLiteral("OK opened no main window: ") + programLog()));
    m_okToMainMs = sinceOk.elapsed();
    // The first paint: the swatch line (170..235, 50) shows once the window is drawn.
    const QString firstPaint = waitForPicture(Expected(QRect(176, 50, 50, 1)).line({176, 50}, {225, 50}));
    QVERIFY2(firstPaint.isEmpty(), qPrintable(QStringLiteral("the main window was not painted: ") + firstPaint));
}

void TestX11Program::restartProgram(const std::function<void()> &childSetup)
{
    stop(m_program.get());
    m_program.reset();
    startProgram(childSetup);
}

void TestX11Program::cleanup()
{
    m_programVariables.clear();
    // The program is still running at the end of a case, and no sanitizer spoke up in it.
    const bool running = m_program && m_program->state() == QProcess::Running;
    stop(m_program.get());
    const QString log = programLog();
    m_program.reset();
    QVERIFY2(running, qPrintable(QStringLiteral("the program ended during the case: ") + log));
    QVERIFY2(!log.contains(QLatin1String("ERROR: AddressSanitizer")) && !log.contains(QLatin1String("runtime error:")),
             qPrintable(log));
    if (QTest::currentTestFailed())
        qWarning().noquote() << log;
}

void TestX11Program::cleanupTestCase()
{
    stop(m_program.get());
    m_server.shutDown();
}

bool TestX11Program::waitUntilGone(const QString &titlePattern)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs) {
        if (m_server.visibleWindows(titlePattern).isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString TestX11Program::waitForCaption(quint64 window, const QString &caption)
{
    QString shown;
    QElapsedTimer timer;
    timer.start();
    do {
        // _NET_WM_NAME(UTF8_STRING) = "name", each byte past ASCII written as \ooo.
        const QByteArray line = m_server.runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_NAME")});
        const qsizetype first = line.indexOf('"'), last = line.lastIndexOf('"');
        QByteArray bytes;
        for (qsizetype i = first + 1; first >= 0 && i < last; ++i) {
            if (line[i] == '\\' && i + 3 < last && line.mid(i + 1, 3).toInt(nullptr, 8) > 0) {
                bytes += char(line.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                bytes += line[i];
            }
        }
        shown = first < 0 ? QString::fromUtf8(line.trimmed()) : QString::fromUtf8(bytes);
        if (shown == caption)
            break;
        QThread::msleep(100);
    } while (timer.elapsed() < kStepTimeoutMs);
    return shown;
}

QString TestX11Program::programLog() const
{
    QFile log(m_temp.filePath(QStringLiteral("velmora.log")));
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
    const QString state = m_program && m_program->state() == QProcess::Running
                              ? QStringLiteral("the program is running")
                              : QStringLiteral("the program has ended");
    return text.isEmpty() ? state : state + QStringLiteral(", its output:\n") + text;
}

void TestX11Program::click(QPoint onScreen)
{
    QPoint at = m_server.pointer();
    QVERIFY2(at.x() >= 0, "xdotool told no pointer position");
    QVERIFY(m_server.xdotool(moveTo(onScreen, at) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
}

void TestX11Program::drag(QPoint from, QPoint to)
{
    const QPoint origin = m_main.rect.topLeft() + drawingOriginInWindow();
    const QPoint a = origin + from, b = origin + to, middle = (a + b) / 2;
    QPoint at = m_server.pointer();
    QVERIFY2(at.x() >= 0, "xdotool told no pointer position");
    QVERIFY(m_server.xdotool(moveTo(a, at) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                             moveTo(middle, at) + moveTo(b, at) +
                             QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
}

void TestX11Program::pressTool(Tool tool)
{
    const QRect button(tool * kToolButtonWidth, 0, kToolButtonWidth, kToolButtonHeight);
    click(m_main.rect.topLeft() + drawingOriginInWindow() + centre(button));
}

bool TestX11Program::focus(quint64 window)
{
    // No window manager hands out the keyboard focus, so the test gives it to the dialog.
    return m_server.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

// What the window's close box does: asks the window to close (WM_DELETE_WINDOW), as a window
// manager does for it. There is none on the test's server.
bool TestX11Program::closeBox(quint64 window)
{
    xcb_connection_t *connection = xcb_connect(m_server.display().toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const auto atom = [connection](const char *name) { return internAtom(connection, name); };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has taken the request before the connection goes: a request
    // only flushed can be dropped with the connection that sent it.
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char *>(&message)));
    const bool sent = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return sent;
}

// Presses the main window's close box until the question asked before an unsaved drawing is
// closed shows: a window titled as the main window, but smaller. A request that comes while the
// program is still leaving a dialog can go unanswered, so it is sent again every two seconds; a
// main window that closes instead is no question either. 0 when none shows.
quint64 TestX11Program::closeQuestion()
{
    QElapsedTimer timer, sent;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && m_program->state() == QProcess::Running) {
        if (!sent.isValid() || sent.elapsed() > 2000) {
            if (!closeBox(m_main.id))
                return 0;
            sent.start();
        }
        const QList<quint64> shown = m_server.visibleWindows(QStringLiteral("^VELMORA$"));
        if (!shown.contains(m_main.id))
            return 0;
        for (quint64 id : shown)
            if (id != m_main.id && m_server.geometry(id).rect.height() < kDrawingHeight)
                return id;
        QThread::msleep(100);
    }
    return 0;
}

void TestX11Program::typeInto(const QString &text)
{
    key(QStringLiteral("ctrl+a"));
    QVERIFY(m_server.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
}

void TestX11Program::key(const QString &name)
{
    QVERIFY(m_server.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), name}));
}

quint64 TestX11Program::waitForNewWindow(const QString &titlePattern, const QList<quint64> &known)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && m_program->state() == QProcess::Running) {
        for (quint64 id : m_server.visibleWindows(titlePattern))
            if (!known.contains(id))
                return id;
        QThread::msleep(50);
    }
    return 0;
}

bool TestX11Program::answerMessage(quint64 message)
{
    if (!focus(message) || !m_server.xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs) {
        if (!m_server.visibleWindows(QStringLiteral(".*")).contains(message))
            return true;
        QThread::msleep(100);
    }
    return false;
}

quint64 TestX11Program::saveAs(const QString &path)
{
    // File, then "save &As" by its mnemonic in the open menu.
    click(m_main.rect.topLeft() + QPoint(14, drawingOriginInWindow().y() / 2));
    key(QStringLiteral("a"));
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^FILE$"));
    if (!dialog.id || !focus(dialog.id))
        return 0;
    typeInto(path);
    key(QStringLiteral("Tab")); // save
    key(QStringLiteral("space"));
    return dialog.id;
}

QImage TestX11Program::screenshot(quint64 window)
{
    const QString file = m_temp.filePath(QStringLiteral("shot-%1.png").arg(++m_shots));
    if (m_server
            .runTool(QStringLiteral("import"),
                     {QStringLiteral("-window"), QString::number(window), QStringLiteral("png:") + file})
            .isNull())
        return {};
    QImage image(file);
    QFile::remove(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

QList<QImage> TestX11Program::drawnParts(quint64 window, const QList<QRect> &parts)
{
    const auto plain = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    };
    QList<QImage> last;
    QElapsedTimer timer;
    timer.start();
    do {
        const QImage shot = screenshot(window);
        QList<QImage> now;
        for (const QRect &part : parts)
            if (shot.rect().contains(part) && !plain(shot.copy(part)))
                now << shot.copy(part);
        if (now.size() == parts.size() && now == last)
            return now;
        last = std::move(now);
        QThread::msleep(100);
    } while (timer.elapsed() < kPaintTimeoutMs);
    return QList<QImage>(parts.size());
}

// The client area is the menu bar with the 492 × 371 drawing under it.
QPoint TestX11Program::drawingOriginInWindow() const
{
    return QPoint(0, m_main.rect.height() - kDrawingHeight);
}

// Looks at the main window until it shows what is expected, for up to kPaintTimeoutMs; empty when
// it does, otherwise what the last look found.
QString TestX11Program::waitForPicture(const Expected &expected)
{
    QElapsedTimer timer;
    timer.start();
    QString found;
    do {
        const QImage shot = screenshot(m_main.id);
        found = shot.isNull() ? QStringLiteral("import took no screenshot")
                              : expected.differences(shot, drawingOriginInWindow());
        if (found.isEmpty())
            return found;
        QThread::msleep(100);
    } while (timer.elapsed() < kPaintTimeoutMs);
    return found;
}

void TestX11Program::windowsOpenWhereLaidOut()
{
    const WindowGeometry start = waitForWindow(QStringLiteral("^start for VELMORA$"));
    QCOMPARE(start.rect, kStartWindow);
    QCOMPARE(m_main.rect.topLeft(), kMainWindowAt);
    QCOMPARE(m_main.rect.width(), kDrawingWidth);
    QVERIFY2(m_main.rect.height() > kDrawingHeight, "no menu bar above the drawing");
}

void TestX11Program::windowsAskToBePlacedByTheirFrames()
{
    // With no window manager on the test's server a window's frame is its client area, so what is
    // looked at is what a window manager would follow: the place a window asks for, and its
    // gravity, which says whether that place is the frame's (north-west) or the client area's
    // (static, where the frame would stand above the place).
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection(
        xcb_connect(m_server.display().toLatin1().constData(), nullptr), xcb_disconnect);
    QVERIFY(!xcb_connection_has_error(connection.get()));
    const auto asked = [&connection](quint64 window) {
        // WM_NORMAL_HINTS: flags, then x and y; the gravity is the 18th value.
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection.get(), 0, xcb_window_t(window), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection.get(), cookie, nullptr);
        QString text = QStringLiteral("no size hints");
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 18 * 4) {
            const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            constexpr uint32_t kPosition = 1 | 4;                         // USPosition, PPosition
            constexpr uint32_t kGravity = 1 << 9;                         // PWinGravity
            const uint32_t gravity = value[0] & kGravity ? value[17] : 1; // north-west unless given
            text = (value[0] & kPosition ? QStringLiteral("at %1,%2").arg(int32_t(value[1])).arg(int32_t(value[2]))
                                         : QStringLiteral("anywhere")) +
                   (gravity == 1    ? QStringLiteral(", the frame's place")
                    : gravity == 10 ? QStringLiteral(", the client area's place")
                                    : QStringLiteral(", gravity %1").arg(gravity));
        }
        std::free(reply);
        return text;
    };

    const QList<quint64> start = m_server.visibleWindows(QStringLiteral("^start for VELMORA$"));
    QVERIFY(!start.isEmpty());
    QCOMPARE(asked(start.first()), QStringLiteral("at 132,325, the frame's place"));
    QCOMPARE(asked(m_main.id), QStringLiteral("at 221,346, the frame's place"));
    pressTool(Input);
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^DETA INPUT$"));
    QVERIFY2(dialog.id, qPrintable(QStringLiteral("no DETA INPUT dialog: ") + programLog()));
    QCOMPARE(asked(dialog.id), QStringLiteral("at 350,330, the frame's place"));
    QVERIFY(closeBox(dialog.id));
    QVERIFY2(waitUntilGone(QStringLiteral("^DETA INPUT$")), "DETA INPUT stayed open after its close box");
}

// The drawing window's tool bar and captions, and DETA INPUT's, look the same, pixel for pixel,
// with the desktop's font twice as large: its 9-point font at 149 dpi (QT_FONT_DPI, with no
// scaling by it), as large as 14 points at 96, leaves the captions at their size and whole, where
// before it made them larger than their boxes and cut them. Only the menu bar grows.
void TestX11Program::captionsKeepTheirSizeWithALargeDesktopFont()
{
    // The tool bar, and the row of captions and boxes under it but for the point box, whose text
    // follows the pointer, and the spin button, whose arrows the style sizes by the resolution;
    // DETA INPUT's left column, its captions and a button, not its boxes and their cursor.
    const QList<QRect> row = {QRect(0, 0, kDrawingWidth, 39), QRect(0, 39, 60, 23), QRect(122, 39, 118, 23),
                              QRect(262, 39, 230, 23)};
    const QList<QRect> column = {QRect(0, 0, 109, 180)};
    const auto look = [this, &row, &column](QList<QImage> &drawing, QList<QImage> &dialog) {
        const QPoint origin = drawingOriginInWindow();
        QList<QRect> onWindow;
        for (const QRect &part : row)
            onWindow << part.translated(origin);
        drawing = drawnParts(m_main.id, onWindow);
        pressTool(Input);
        const WindowGeometry entry = waitForWindow(QStringLiteral("^DETA INPUT$"));
        QVERIFY2(entry.id, qPrintable(QStringLiteral("no DETA INPUT dialog: ") + programLog()));
        dialog = drawnParts(entry.id, column);
        QVERIFY(closeBox(entry.id));
        QVERIFY2(waitUntilGone(QStringLiteral("^DETA INPUT$")), "DETA INPUT stayed open after its close box");
    };
    QList<QImage> drawing, dialog;
    look(drawing, dialog);
    const int menuBarHeight = drawingOriginInWindow().y();

    m_programVariables.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    m_programVariables.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("149"));
    restartProgram();
    QVERIFY2(drawingOriginInWindow().y() > menuBarHeight + 4,
             qPrintable(QStringLiteral("the menu bar is %1 pixels high, as with the smaller font")
                            .arg(drawingOriginInWindow().y())));
    QList<QImage> largeDrawing, largeDialog;
    look(largeDrawing, largeDialog);
    for (const auto &[small, large, what] :
         {std::tuple(drawing, largeDrawing, "the drawing window"), std::tuple(dialog, largeDialog, "DETA INPUT")}) {
        QCOMPARE(large.size(), small.size());
        for (qsizetype i = 0; i < small.size(); ++i) {
            QVERIFY2(!small[i].isNull() && !large[i].isNull(), what);
            // A difference would be a caption drawn larger, and cut where its box ends.
            const QRect area = (small.size() == row.size() ? row : column)[i];
            QString differs;
            for (int y = 0; y < area.height() && differs.isEmpty(); ++y)
                for (int x = 0; x < area.width() && differs.isEmpty(); ++x)
                    if (small[i].pixel(x, y) != large[i].pixel(x, y))
                        differs = QStringLiteral("%1: at %2,%3 of %4,%5 %6×%7 the larger desktop font shows %8, not %9")
                                      .arg(QLatin1String(what))
                                      .arg(x)
                                      .arg(y)
                                      .arg(area.x())
                                      .arg(area.y())
                                      .arg(area.width())
                                      .arg(area.height())
                                      .arg(hex(large[i].pixel(x, y)), hex(small[i].pixel(x, y)));
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }
}

void TestX11Program::dragDrawsOnePixelLine_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("horizontal, left to right") << QPoint(100, 120) << QPoint(300, 120);
    QTest::newRow("vertical, upwards") << QPoint(400, 330) << QPoint(400, 100);
    QTest::newRow("diagonal, down and right") << QPoint(150, 150) << QPoint(250, 250);
}

void TestX11Program::dragDrawsOnePixelLine()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    drag(from, to);

    // The line and a white margin of 4 pixels around it: one pixel thick, not a pixel off.
    const QRect around = QRect(from, to).normalized().adjusted(-4, -4, 4, 4);
    const QString found = waitForPicture(Expected(around).line(from, to));
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestX11Program::copyMergesBlockAtTypedPoint()
{
    // A cross to copy, and a line already at the destination that the block's white must keep.
    drag({100, 150}, {140, 150});
    drag({120, 140}, {120, 160});
    drag({280, 225}, {370, 225});

    // The block (95,135)..(145,165), 51 × 31, merged at (300,200).
    pressTool(Copy);
    drag({95, 135}, {145, 165});
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^COPY POINT$"));
    QVERIFY2(dialog.id, qPrintable(QStringLiteral("no COPY POINT dialog: ") + programLog()));
    QVERIFY(focus(dialog.id));
    typeInto(QStringLiteral("300")); // X, focused at the start
    key(QStringLiteral("Tab"));
    typeInto(QStringLiteral("200")); // Y
    key(QStringLiteral("Tab"));
    key(QStringLiteral("space")); // OK
    QVERIFY2(waitUntilGone(QStringLiteral("^COPY POINT$")), "COPY POINT stayed open after OK");

    Expected merged(QRect(270, 190, 111, 51));
    merged.line({305, 215}, {345, 215}).line({325, 205}, {325, 225}).line({280, 225}, {370, 225});
    const QString atDestination = waitForPicture(merged);
    QVERIFY2(atDestination.isEmpty(), qPrintable(atDestination));

    Expected source(QRect(90, 130, 61, 41));
    source.line({100, 150}, {140, 150}).line({120, 140}, {120, 160});
    const QString atSource = waitForPicture(source);
    QVERIFY2(atSource.isEmpty(), qPrintable(QStringLiteral("the copied block changed: ") + atSource));
}

// Types the line from (60, 200) to (160, 300) into DETA INPUT and presses INPUT LINE.
void TestX11Program::typeLine()
{
    pressTool(Input);
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^DETA INPUT$"));
    QVERIFY2(dialog.id, qPrintable(QStringLiteral("no DETA INPUT dialog: ") + programLog()));
    QVERIFY(focus(dialog.id));

    // Keyboard order: start X, start Y, end X, Cancel, end Y, radius, INPUT LINE.
    typeInto(QStringLiteral("60"));
    key(QStringLiteral("Tab"));
    typeInto(QStringLiteral("200"));
    key(QStringLiteral("Tab"));
    typeInto(QStringLiteral("160"));
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab")); // past Cancel
    typeInto(QStringLiteral("300"));
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));   // past the radius
    key(QStringLiteral("space")); // INPUT LINE
    QVERIFY2(waitUntilGone(QStringLiteral("^DETA INPUT$")), "DETA INPUT stayed open after INPUT LINE");
}

void TestX11Program::inputLineDrawsTypedLine()
{
    typeLine();
    const QString found = waitForPicture(Expected(QRect(50, 190, 121, 121)).line({60, 200}, {160, 300}));
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestX11Program::saveAsWritesBitmap()
{
    // A diagonal, and a vertical line whose upper end runs under the command box and the tool bar.
    drag({100, 300}, {300, 100});
    drag({460, 300}, {460, 5});

    // File, then "save &As" by its mnemonic in the open menu.
    click(m_main.rect.topLeft() + QPoint(14, drawingOriginInWindow().y() / 2));
    key(QStringLiteral("a"));
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^FILE$"));
    QVERIFY2(dialog.id, qPrintable(QStringLiteral("no FILE dialog: ") + programLog()));
    QVERIFY(focus(dialog.id));
    const QString path = m_temp.filePath(QStringLiteral("drawing.bmp"));
    typeInto(path);
    key(QStringLiteral("Tab")); // save
    key(QStringLiteral("space"));
    QVERIFY2(waitUntilGone(QStringLiteral("^FILE$")), "FILE stayed open after save");

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    // A bitmap of the whole drawing: the two lines on white, the swatch blanked by the save.
    const QImage saved = bitmapPixels(file.readAll());
    QVERIFY2(!saved.isNull(), "the file is no bitmap");
    Expected whole(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    whole.line({100, 300}, {300, 100}).line({460, 300}, {460, 5});
    const QString found = whole.differences(saved, {0, 0});
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestX11Program::undoTakesBackAStroke()
{
    drag({100, 200}, {300, 200});
    const QRect around(90, 190, 221, 21);
    QVERIFY2(waitForPicture(Expected(around).line({100, 200}, {300, 200})).isEmpty(), "the stroke is not there");
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+z"));
    const QString undone = waitForPicture(Expected(around));
    QVERIFY2(undone.isEmpty(), qPrintable(QStringLiteral("Ctrl+Z left: ") + undone));
    key(QStringLiteral("ctrl+y"));
    const QString redone = waitForPicture(Expected(around).line({100, 200}, {300, 200}));
    QVERIFY2(redone.isEmpty(), qPrintable(QStringLiteral("Ctrl+Y did not bring it back: ") + redone));
}

// With View ▸ Snap to Points (Ctrl+Shift+P), a drag pressed and released a few pixels from the
// ends of two earlier lines joins them: in the saved bitmap the three lines meet, not a pixel off.
void TestX11Program::dragSnapsToTheEndsOfEarlierLines()
{
    drag({100, 300}, {300, 300});
    drag({300, 100}, {300, 200});
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+shift+p"));
    drag({304, 296}, {297, 204}); // 5.7 and 5 pixels from the ends
    Expected joined(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    joined.line({100, 300}, {300, 300}).line({300, 100}, {300, 200}).line({300, 300}, {300, 200});
    const QRect around(90, 90, 221, 221);
    const QString shown = waitForPicture(Expected(around).line({100, 300}, {300, 300}).line({300, 100}, {300, 300}));
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    const QString path = m_temp.filePath(QStringLiteral("snapped.bmp"));
    QVERIFY2(saveAs(path), qPrintable(QStringLiteral("no FILE dialog: ") + programLog()));
    QVERIFY2(waitUntilGone(QStringLiteral("^FILE$")), "FILE stayed open after save");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QImage saved = bitmapPixels(file.readAll());
    QVERIFY2(!saved.isNull(), "the file is no bitmap");
    const QString found = joined.differences(saved, {0, 0});
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestX11Program::closingAsksBeforeTheDrawingIsLost()
{
    // A typed line: drawn as DETA INPUT goes, in the same handler, so that once the dialog is gone
    // the change is in the drawing. (A drag's line shows on the screen already while the button is
    // held, before the release has made it a change.)
    typeLine();
    QVERIFY2(waitForPicture(Expected(QRect(50, 190, 121, 121)).line({60, 200}, {160, 300})).isEmpty(),
             "the typed line is not there");

    const quint64 question = closeQuestion();
    QStringList windows;
    for (quint64 id : m_server.visibleWindows(QStringLiteral(".*")))
        windows << QStringLiteral("%1 %2").arg(id).arg(QString::fromLatin1(
            m_server.runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(id)})
                .trimmed()));
    QVERIFY2(question, qPrintable(QStringLiteral("no question before closing; windows shown: ") +
                                  windows.join(QStringLiteral(", ")) + QStringLiteral("; ") + programLog()));
    QVERIFY(focus(question));
    key(QStringLiteral("alt+d")); // Discard
    QElapsedTimer timer;
    timer.start();
    while (m_server.visibleWindows(QStringLiteral("^VELMORA$")).contains(m_main.id) && timer.elapsed() < kStepTimeoutMs)
        QThread::msleep(100);
    QVERIFY2(!m_server.visibleWindows(QStringLiteral("^VELMORA$")).contains(m_main.id), "the main window stayed open");
    QVERIFY2(waitForWindow(QStringLiteral("^start for VELMORA$")).id, "the start window is gone too");
}

void TestX11Program::copyPutsThePictureOnTheClipboard()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is not installed (tools/setup.sh installs it)");
    drag({100, 300}, {300, 100});
    QVERIFY2(waitForPicture(Expected(QRect(90, 90, 221, 221)).line({100, 300}, {300, 100})).isEmpty(),
             "the stroke is not there");
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+c"));
    // Another program asks for the picture as PNG, as a word processor pasting it would.
    QByteArray png;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs) {
        png = m_server.runTool(QStringLiteral("xclip"),
                               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                QStringLiteral("image/png"), QStringLiteral("-o")});
        if (png.startsWith("\x89PNG"))
            break;
        QThread::msleep(100);
    }
    QVERIFY2(png.startsWith("\x89PNG"), "no image/png on the clipboard");

    // Offered only in the forms that hold it exactly, beside the requests every owner answers:
    // not as JPEG (lossy), a 1-bit PBM or BITMAP, nor an icon, whose header cannot hold the
    // drawing's size.
    const QString targets = QString::fromLatin1(m_server.runTool(
        QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                  QStringLiteral("TARGETS"), QStringLiteral("-o")}));
    QStringList offered = targets.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char *form :
         {"image/jpeg", "image/x-portable-bitmap", "image/pbm", "image/x-icon", "image/vnd.microsoft.icon", "BITMAP"})
        QVERIFY2(!offered.contains(QLatin1String(form)),
                 qPrintable(QStringLiteral("%1 is offered: %2").arg(QLatin1String(form), offered.join(' '))));
    for (const char *request : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
        offered.removeAll(QLatin1String(request));
    offered.sort();
    QCOMPARE(offered, (QStringList{"image/bmp", "image/png"}));
    const QByteArray bmp = m_server.runTool(QStringLiteral("xclip"),
                                            {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                             QStringLiteral("-t"), QStringLiteral("image/bmp"), QStringLiteral("-o")});
    QVERIFY2(bmp.startsWith("BM"), "no image/bmp on the clipboard");

    // The whole drawing as a save writes it, in both: the stroke, and the swatch blanked.
    Expected whole(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    whole.line({100, 300}, {300, 100});
    for (const auto &[bytes, format] : {std::pair{png, "PNG"}, std::pair{bmp, "BMP"}}) {
        const QImage copied = QImage::fromData(bytes, format).convertToFormat(QImage::Format_RGB32);
        const QString found = whole.differences(copied, {0, 0});
        QVERIFY2(found.isEmpty(), qPrintable(QLatin1String(format) + QStringLiteral(": ") + found));
    }

    // Pasted back, from the program's own clipboard, without a question over X to itself that
    // nothing would answer while it waits: the stroke drawn since is gone.
    drag({400, 300}, {400, 100});
    const QRect around(90, 90, 320, 221);
    QVERIFY2(waitForPicture(Expected(around).line({100, 300}, {300, 100}).line({400, 300}, {400, 100})).isEmpty(),
             "the second stroke is not there");
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+v"));
    const QString pasted = waitForPicture(Expected(around).line({100, 300}, {300, 100}));
    QVERIFY2(pasted.isEmpty(), qPrintable(QStringLiteral("pasted back: ") + pasted));
    QCOMPARE(m_server.visibleWindows(QStringLiteral("^VELMORA$")), QList<quint64>{m_main.id}); // no message
}

void TestX11Program::saveAgainWithCtrlS()
{
    // The first Ctrl+S asks where, through the FILE dialog; the next saves there at once.
    drag({100, 300}, {300, 100});
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+s"));
    const WindowGeometry dialog = waitForWindow(QStringLiteral("^FILE$"));
    QVERIFY2(dialog.id, qPrintable(QStringLiteral("Ctrl+S showed no FILE dialog: ") + programLog()));
    QVERIFY(focus(dialog.id));
    const QString path = m_temp.filePath(QStringLiteral("again.bmp"));
    typeInto(path);
    key(QStringLiteral("Tab")); // save
    key(QStringLiteral("space"));
    QVERIFY2(waitUntilGone(QStringLiteral("^FILE$")), "FILE stayed open after save");
    // The caption names the file Save writes to, with a mark while a change is not saved.
    const QString saved = QStringLiteral("again.bmp — VELMORA");
    QCOMPARE(waitForCaption(m_main.id, saved), saved);

    drag({400, 300}, {400, 100});
    QVERIFY2(waitForPicture(Expected(QRect(395, 95, 11, 211)).line({400, 300}, {400, 100})).isEmpty(),
             "the second stroke is not there");
    const QString unsaved = QStringLiteral("again.bmp* — VELMORA");
    QCOMPARE(waitForCaption(m_main.id, unsaved), unsaved);
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+s"));
    Expected whole(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    whole.line({100, 300}, {300, 100}).line({400, 300}, {400, 100});
    QString found = QStringLiteral("not saved again");
    QElapsedTimer timer;
    timer.start();
    while (!found.isEmpty() && timer.elapsed() < kStepTimeoutMs) {
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
        found = saved.isNull() ? QStringLiteral("no picture at the path") : whole.differences(saved, {0, 0});
        if (!found.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(found.isEmpty(), qPrintable(found));
    QVERIFY2(m_server.visibleWindows(QStringLiteral("^FILE$")).isEmpty(), "the second Ctrl+S showed the dialog");
    QCOMPARE(waitForCaption(m_main.id, saved), saved);
}

void TestX11Program::heldDragShowsTheComingLine()
{
    const QPoint origin = m_main.rect.topLeft() + drawingOriginInWindow();
    QPoint at = m_server.pointer();
    QVERIFY2(at.x() >= 0, "xdotool told no pointer position");
    QVERIFY(m_server.xdotool(moveTo(origin + QPoint(100, 250), at) +
                             QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                             moveTo(origin + QPoint(200, 250), at) + moveTo(origin + QPoint(300, 250), at)));
    // Before the release the coming line is on the screen already.
    const QRect around(90, 240, 221, 21);
    const QString held = waitForPicture(Expected(around).line({100, 250}, {300, 250}));
    QVERIFY(m_server.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("while held: ") + held));
    const QString released = waitForPicture(Expected(around).line({100, 250}, {300, 250}));
    QVERIFY2(released.isEmpty(), qPrintable(QStringLiteral("after the release: ") + released));
}

// Another program holding the clipboard that never answers holds nothing of this one up: Qt's own
// clipboard would wait 5 seconds for each question, and ask once for every image form it reads.
void TestX11Program::silentClipboardOwnerHoldsNothingUp()
{
    std::unique_ptr<ClipboardOwner> silent = std::make_unique<ClipboardOwner>(m_server.display());
    QVERIFY2(silent->owns(), "the silent program did not get the clipboard");
    restartProgram();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_okToMainMs < 4000,
             qPrintable(QStringLiteral("the main window showed %1 ms after OK").arg(m_okToMainMs)));

    // Another that takes the clipboard while the window is open does not stop it either.
    silent = std::make_unique<ClipboardOwner>(m_server.display());
    QVERIFY2(silent->owns(), "the second silent program did not get the clipboard");
    const QRect around(90, 190, 221, 21);
    QElapsedTimer timer;
    timer.start();
    drag({100, 200}, {300, 200});
    const QString drawn = waitForPicture(Expected(around).line({100, 200}, {300, 200}));
    QVERIFY2(drawn.isEmpty(), qPrintable(QStringLiteral("the stroke is not there: ") + drawn));
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QStringLiteral("the stroke took %1 ms").arg(timer.elapsed())));

    // A paste asks once, waits 2 seconds for the answer, and then gives up with a message.
    QVERIFY(focus(m_main.id));
    timer.start();
    key(QStringLiteral("ctrl+v"));
    const quint64 message = waitForNewWindow(QStringLiteral("^VELMORA$"), {m_main.id});
    const qint64 waited = timer.elapsed();
    QVERIFY2(message, qPrintable(QStringLiteral("Ctrl+V showed no message: ") + programLog()));
    QVERIFY2(waited >= 2000 && waited < 3000,
             qPrintable(QStringLiteral("the message came %1 ms after Ctrl+V, not 2 s").arg(waited)));
    QVERIFY2(silent->requests() >= 1, "the program holding the clipboard was never asked");
    QVERIFY2(answerMessage(message), "the message stayed after OK");

    // The Edit menu asks only briefly, and without an answer leaves Paste on, to try and report.
    QVERIFY(focus(m_main.id));
    const QList<quint64> shown = m_server.visibleWindows(QStringLiteral(".*"));
    timer.start();
    key(QStringLiteral("alt+e"));
    // A menu's window carries its title only as _NET_WM_NAME, where xdotool's search does not look.
    const quint64 menu = waitForNewWindow(QStringLiteral(".*"), shown);
    QVERIFY2(menu, qPrintable(QStringLiteral("Alt+E showed no Edit menu: ") + programLog()));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QStringLiteral("the Edit menu took %1 ms").arg(timer.elapsed())));
    key(QStringLiteral("p"));
    const quint64 again = waitForNewWindow(QStringLiteral("^VELMORA$"), {m_main.id, menu});
    QVERIFY2(again, qPrintable(QStringLiteral("Edit ▸ Paste showed no message: ") + programLog()));
    QVERIFY2(answerMessage(again), "the message stayed after OK");

    const QString kept = waitForPicture(Expected(around).line({100, 200}, {300, 200}));
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("after the pastes: ") + kept));
}

// A large picture comes from another program in parts (INCR); one announced as larger than the
// limit of a picture this program reads is refused before any of it is taken.
void TestX11Program::pictureInParts()
{
    QImage picture(kDrawingWidth, kDrawingHeight, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    const QRect block(20, 80, 200, 120);
    picture.fill(qRgb(255, 255, 255));
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    const QByteArray bitmap = encoded(picture, "BMP");
    const QRect patch(0, 70, kDrawingWidth, 200);
    {
        const ClipboardOwner tooLarge(m_server.display(), "image/bmp", bitmap, 4096, 300u << 20);
        QVERIFY2(tooLarge.owns(), "the other program did not get the clipboard");
        QVERIFY(focus(m_main.id));
        key(QStringLiteral("ctrl+v"));
        const quint64 message = waitForNewWindow(QStringLiteral("^VELMORA$"), {m_main.id});
        QVERIFY2(message, qPrintable(QStringLiteral("300 MiB were pasted without a word: ") + programLog()));
        QVERIFY2(answerMessage(message), "the message stayed after OK");
        const QString kept = waitForPicture(Expected(patch));
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("after the refused paste: ") + kept));
    }
    // The bitmap, of 547,650 bytes, in parts of 64 KiB.
    const ClipboardOwner inParts(m_server.display(), "image/bmp", bitmap, 65536);
    QVERIFY2(inParts.owns(), "the other program did not get the clipboard");
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+v"));
    const QString found = waitForPicture(Expected(patch).block(block, qRgb(0, 0, 0)));
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("the picture in parts: ") + found));
}

// A program that hands a picture over in parts of a byte, one every 0.2 s, has 2 s for the whole
// of it, not for each part; and while the paste waits the window goes on drawing and painting.
void TestX11Program::tricklingClipboardOwnerHasOneDeadline()
{
    QImage black(150, 150, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    const ClipboardOwner trickling(m_server.display(), "image/bmp", encoded(black, "BMP"), 1, 0, 200);
    QVERIFY2(trickling.owns(), "the other program did not get the clipboard");
    QVERIFY(focus(m_main.id));
    QElapsedTimer timer;
    timer.start();
    key(QStringLiteral("ctrl+v"));
    // Near the bottom, where the message will not cover it.
    drag({20, 340}, {120, 340});
    const QRect patch(0, 70, 160, 280);
    const Expected stroke = Expected(patch).line({20, 340}, {120, 340});
    const QString drawn = waitForPicture(stroke);
    QVERIFY2(drawn.isEmpty(), qPrintable(QStringLiteral("the stroke drawn while the paste waits: ") + drawn));

    const quint64 message = waitForNewWindow(QStringLiteral("^VELMORA$"), {m_main.id});
    const qint64 waited = timer.elapsed();
    QVERIFY2(message, qPrintable(QStringLiteral("the trickling paste showed no message: ") + programLog()));
    QVERIFY2(waited >= 2000 && waited < 4000,
             qPrintable(QStringLiteral("the message came %1 ms after Ctrl+V, not 2 s").arg(waited)));
    QVERIFY2(answerMessage(message), "the message stayed after OK");
    const QString kept = waitForPicture(stroke);
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("after the paste given up: ") + kept));
}

// A bitmap on the clipboard whose header declares 150 × 150 pixels and which holds only half its
// rows is refused, after a good paste of the same size whose pixels a careless reader would show
// where rows are missing: neither the screen nor a save holds anything of it.
void TestX11Program::cutShortBitmapIsNotPasted()
{
    QImage black(150, 150, QImage::Format_RGB32);
    black.fill(qRgb(0, 0, 0));
    const QByteArray bitmap = encoded(black, "BMP");
    const QRect patch(0, 70, 300, 150); // below the controls
    Expected pasted(patch);
    pasted.block(QRect(0, 0, 150, 150), qRgb(0, 0, 0));
    {
        const ClipboardOwner good(m_server.display(), "image/bmp", bitmap);
        QVERIFY2(good.owns(), "the other program did not get the clipboard");
        QVERIFY(focus(m_main.id));
        key(QStringLiteral("ctrl+v"));
        const QString found = waitForPicture(pasted);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("the good bitmap was not pasted: ") + found));
    }
    drag({250, 80}, {250, 200});
    pasted.line({250, 80}, {250, 200});
    QVERIFY2(waitForPicture(pasted).isEmpty(), "the stroke is not there");

    // White, and cut after its lower 75 rows (a bitmap holds its rows from the bottom up), each
    // of 450 bytes and 2 of padding: the upper rows are missing.
    QImage white(150, 150, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    const ClipboardOwner cutShort(m_server.display(), "image/bmp", encoded(white, "BMP").left(54 + 75 * 452));
    QVERIFY2(cutShort.owns(), "the other program did not get the clipboard");
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+v"));
    const quint64 message = waitForNewWindow(QStringLiteral("^VELMORA$"), {m_main.id});
    QVERIFY2(message, qPrintable(QStringLiteral("the cut-short bitmap was pasted without a word: ") + programLog()));
    QVERIFY2(answerMessage(message), "the message stayed after OK");
    const QString kept = waitForPicture(pasted);
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("after the refused paste: ") + kept));

    const QString path = m_temp.filePath(QStringLiteral("after-paste.bmp"));
    QVERIFY2(saveAs(path), qPrintable(QStringLiteral("no FILE dialog: ") + programLog()));
    QVERIFY2(waitUntilGone(QStringLiteral("^FILE$")), "FILE stayed open after save");
    Expected whole(QRect(0, 0, kDrawingWidth, kDrawingHeight));
    whole.block(QRect(0, 0, 150, 150), qRgb(0, 0, 0)).line({250, 80}, {250, 200});
    const QString saved = whole.differences(QImage(path).convertToFormat(QImage::Format_RGB32), {0, 0});
    QVERIFY2(saved.isEmpty(), qPrintable(QStringLiteral("the save: ") + saved));
}

// Under a file size limit smaller than the bitmap a save writes, the save fails with the system's
// reason and the program keeps running with the drawing, leaving no part of a file behind. The
// signal the system sends at the limit would otherwise end it.
void TestX11Program::saveAtTheFileSizeLimit()
{
    constexpr rlim_t kLimit = 400000; // the drawing's bitmap has 547,650 bytes
    restartProgram([] {
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (QTest::currentTestFailed())
        return;
    drag({100, 300}, {300, 100});
    const Expected drawn = Expected(QRect(90, 90, 221, 221)).line({100, 300}, {300, 100});
    QVERIFY2(waitForPicture(drawn).isEmpty(), "the stroke is not there");

    const QString folder = m_temp.filePath(QStringLiteral("limited"));
    QVERIFY(QDir().mkpath(folder));
    const quint64 dialog = saveAs(QDir(folder).filePath(QStringLiteral("drawing.bmp")));
    QVERIFY2(dialog, qPrintable(QStringLiteral("no FILE dialog: ") + programLog()));
    const quint64 message = waitForNewWindow(QStringLiteral("^FILE$"), {dialog});
    QVERIFY2(message, qPrintable(QStringLiteral("no message of the failed save: ") + programLog()));
    QVERIFY2(answerMessage(message), "the message stayed after OK");
    QVERIFY2(m_program->state() == QProcess::Running, qPrintable(programLog()));
    // The dialog stays for another path; closed, it shows the drawing under it again.
    // A close request that comes while the program is still leaving the message can go
    // unanswered, so it is sent again every two seconds until the dialog goes.
    bool gone = false;
    for (QElapsedTimer timer; !gone && (!timer.isValid() || timer.elapsed() < kStepTimeoutMs);) {
        if (!timer.isValid())
            timer.start();
        QVERIFY(closeBox(dialog));
        QElapsedTimer sent;
        sent.start();
        while (!(gone = m_server.visibleWindows(QStringLiteral("^FILE$")).isEmpty()) && sent.elapsed() < 2000)
            QThread::msleep(100);
    }
    QVERIFY2(gone, "FILE stayed open after its close box");
    const QString kept = waitForPicture(drawn);
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("after the failed save: ") + kept));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestX11Program)
QStringList TestX11Program::journals() const
{
    const QDir folder(m_temp.filePath(QStringLiteral("state/velmora")));
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("journal-*.vlj")}, QDir::Files, QDir::Time))
        paths << folder.filePath(name);
    return paths;
}

int TestX11Program::journalChanges() const
{
    const QStringList paths = journals();
    QFile file(paths.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    velmora::Surface surface;
    velmora::DrawingHistory history(surface);
    return velmora::readJournal(file, surface, history).changes;
}

// Killed at once, the program loses no change: the next start offers the drawing back, which
// Restore brings back pixel for pixel with its undo steps. Ended by SIGTERM, it leaves its journal
// too. Discard leaves a white drawing, and nothing for the start after.
void TestX11Program::journalGivesBackWhatAKillLost()
{
    const QRect around(90, 190, 221, 71);
    const Expected first = Expected(around).line({100, 200}, {300, 200});
    const Expected both = Expected(around).line({100, 200}, {300, 200}).line({100, 250}, {300, 250});
    drag({100, 200}, {300, 200});
    drag({100, 250}, {300, 250});
    QVERIFY2(waitForPicture(both).isEmpty(), "the strokes are not there");
    QElapsedTimer timer;
    timer.start();
    while (journalChanges() < 2 && timer.elapsed() < kStepTimeoutMs)
        QThread::msleep(50);
    QCOMPARE(journalChanges(), 2);

    m_program->kill();
    QVERIFY(m_program->waitForFinished(kStepTimeoutMs));
    startProgram();
    quint64 question = restoreQuestion();
    QVERIFY2(question, qPrintable(QStringLiteral("no offer after a kill: ") + programLog()));
    QVERIFY(focus(question));
    key(QStringLiteral("Return")); // Restore, the default
    QString shown = waitForPicture(both);
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("Restore did not bring back the strokes: ") + shown));
    QVERIFY(focus(m_main.id));
    key(QStringLiteral("ctrl+z"));
    shown = waitForPicture(first);
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("Ctrl+Z after Restore left: ") + shown));
    timer.restart();
    while (journalChanges() < 3 && timer.elapsed() < kStepTimeoutMs)
        QThread::msleep(50);

    // SIGTERM: the program ends, its journal stays, and the next start offers it.
    m_program->terminate();
    QVERIFY(m_program->waitForFinished(kStepTimeoutMs));
    QCOMPARE(m_program->exitStatus(), QProcess::CrashExit); // ended by the signal
    QCOMPARE(journals().size(), 1);
    startProgram();
    question = restoreQuestion();
    QVERIFY2(question, qPrintable(QStringLiteral("no offer after SIGTERM: ") + programLog()));
    QVERIFY(focus(question));
    key(QStringLiteral("alt+d")); // Discard
    shown = waitForPicture(Expected(around));
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("Discard left: ") + shown));

    // Nothing is offered after a Discard: the start after shows no question.
    restartProgram();
    QVERIFY2(waitForPicture(Expected(around)).isEmpty(), "the drawing after a Discard is not white");
    QCOMPARE(m_server.visibleWindows(QStringLiteral("^VELMORA$")), QList<quint64>{m_main.id});
}

// Ctrl+Q with nothing unsaved ends the program at once, as closing both windows would.
void TestX11Program::quitKeyEndsTheProgram_data()
{
    QTest::addColumn<bool>("afterMagnifier");
    QTest::newRow("in the drawing window") << false;
    // The magnifier had the keyboard and closed with its own key: the keyboard is the drawing
    // window's again, and the first key typed is its.
    QTest::newRow("after the magnifier closed") << true;
}

void TestX11Program::quitKeyEndsTheProgram()
{
    QFETCH(bool, afterMagnifier);
    QVERIFY(focus(m_main.id));
    if (afterMagnifier) {
        key(QStringLiteral("ctrl+shift+m"));
        const quint64 magnifier = waitForNewWindow(QStringLiteral("^Magnifier$"), {m_main.id});
        QVERIFY2(magnifier, "the magnifier did not open");
        QVERIFY(focus(magnifier));
        key(QStringLiteral("ctrl+shift+m"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.visibleWindows(QStringLiteral("^Magnifier$")).isEmpty(), kStepTimeoutMs);
    }
    key(QStringLiteral("ctrl+q"));
    QVERIFY2(m_program->waitForFinished(kStepTimeoutMs), "the program is still running after Ctrl+Q");
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
    QVERIFY2(journals().isEmpty(), qPrintable(journals().join(QStringLiteral(", "))));
    startProgram(); // for the checks every case ends with
}

#include "tst_x11_program.moc"
