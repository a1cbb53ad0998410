/*
 * Runs a private Xvfb display and starts the program under test on it, then lets tests look at its
 * windows from outside through xdotool. XServer::start must succeed first, because it fills the
 * environment with DISPLAY that both runTool and startProgram use. Window queries all go through
 * runTool and parse its text. The waitFor functions repeat those queries until a window fits or
 * kStepTimeoutMs has passed.
 */
#include "x_server.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

// Runs in the child between fork and exec; the setting survives the exec. The kernel sends SIGTERM
// when the thread that started the child ends, so a crashed test leaves no Xvfb or program behind.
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

// Does nothing for a null or finished process, so repeated calls are harmless. Otherwise it may
// block for about six seconds: three after SIGTERM and three more after SIGKILL.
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

// Returns a message for the first thing missing, or an empty string when everything is there.
QString missingTools(const QStringList &tools)
{
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 is not installed (tools/setup.sh installs it)").arg(tool);
    if (!QFile::exists(QStringLiteral(VELMORA_PROGRAM)))
        return QStringLiteral(VELMORA_PROGRAM " is not built");
    return {};
}

// The folder itself must already exist, since mkdir creates only the last level. Only the state
// folder is emptied; anything under config or data stays for the next program.
void freshProgramFolders(const QString &folder)
{
    QDir(QDir(folder).filePath(QStringLiteral("state"))).removeRecursively();
    QDir(folder).mkdir(QStringLiteral("runtime"));
    // XDG_RUNTIME_DIR has to be accessible to its owner alone, mode 0700.
    QFile::setPermissions(QDir(folder).filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Builds xdotool arguments without running them, and returns none if the pointer is already there.
// The pointer variable takes the new position at once, so the caller must run the returned
// arguments to keep the two in step.
QStringList moveTo(QPoint onScreen, QPoint &pointer)
{
    if (onScreen == pointer)
        return {};
    pointer = onScreen;
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
            QString::number(onScreen.y())};
}

// Returns an empty string on success, otherwise the reason for the failure.
QString XServer::start(const QString &log)
{
    // -displayfd 1: the server picks a free display itself and writes its number to our pipe
    // once it takes connections. -noreset: without it the server resets whenever its last client
    // leaves, as each case's program does, and the next program may find it unable to connect.
    m_xvfb = childProcess();
    m_xvfb->setStandardErrorFile(log);
    m_xvfb->start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"), QStringLiteral("96"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_xvfb->waitForStarted(kStepTimeoutMs))
        return QStringLiteral("Xvfb did not start");
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    // The number may arrive in pieces: for display 12, a read could give "1" before "2\n". Only
    // the newline shows that it is complete.
    while (!number.contains('\n') && timer.elapsed() < kStepTimeoutMs && m_xvfb->state() == QProcess::Running) {
        m_xvfb->waitForReadyRead(200);
        number += m_xvfb->readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Xvfb named no display");
    m_display = QStringLiteral(":%1").arg(display);
    m_toolEnvironment = QProcessEnvironment::systemEnvironment();
    m_toolEnvironment.insert(QStringLiteral("DISPLAY"), m_display);
    return {};
}

void XServer::shutDown()
{
    stop(m_xvfb.get());
}

// A null result means the tool failed or timed out, while an empty but non-null one means it
// succeeded and printed nothing.
QByteArray XServer::runTool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setChildProcessModifier(dieWithParent);
    process.setProcessEnvironment(m_toolEnvironment);
    process.start(program, arguments);
    if (!process.waitForFinished(kStepTimeoutMs)) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "did not finish in time";
        stop(&process);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QByteArray output = process.readAllStandardOutput();
    // Reading no output can give a null array, which callers would take for a failure.
    if (output.isNull())
        output = QByteArray("");
    return output;
}

QList<quint64> XServer::visibleWindows(const QString &titlePattern) const
{
    QList<quint64> ids;
    const QByteArray output =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
    // Output of "4194307\n" splits into "4194307" and an empty piece. The empty piece converts to
    // 0, which is no window id, and is dropped.
    for (const QByteArray &line : output.split('\n'))
        if (const quint64 id = line.trimmed().toULongLong())
            ids << id;
    return ids;
}

WindowGeometry XServer::geometry(quint64 id) const
{
    const QString shell =
        QString::fromLatin1(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                                QStringLiteral("--shell"), QString::number(id)}));
    // The ^ and $ match at each line, so "X" finds only the line "X=10". A missing line gives 0,
    // so a failed query yields an empty rectangle that still carries the id.
    const auto value = [&shell](const char *name) {
        const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(shell).captured(1).toInt();
    };
    return {id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))};
}

QPoint XServer::pointer() const
{
    const QString shell = QString::fromLatin1(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}));
    const QRegularExpression pattern(QStringLiteral("^X=(\\d+)\\nY=(\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(shell);
    // Valid coordinates here are never negative, so (-1, -1) marks an unknown position.
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

std::unique_ptr<QProcess> XServer::startProgram(const QString &folder, const QString &log, QIODevice::OpenMode mode,
                                                const QProcessEnvironment &variables,
                                                const std::function<void()> &childSetup) const
{
    QProcessEnvironment environment = m_toolEnvironment;
    // Inherited settings could send the program to another display or scale its windows, and the
    // size checks below count in screen pixels.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR"})
        environment.remove(QLatin1String(name));
    const QDir under(folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), under.filePath(QStringLiteral("runtime")));
    // The journals of unsaved drawings go into the test's own folder, not the user's.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), under.filePath(QStringLiteral("state")));
    // And so do its settings, the recent pictures.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), under.filePath(QStringLiteral("config")));
    // And its trash, where a save puts the files it replaces.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), under.filePath(QStringLiteral("data")));
    // Inserted last, so a test's own variables win over everything set above.
    environment.insert(variables);

    std::unique_ptr<QProcess> program = childProcess();
    if (childSetup)
        program->setChildProcessModifier([childSetup] {
            dieWithParent();
            childSetup();
        });
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->setStandardOutputFile(log, mode);
    program->start(QStringLiteral(VELMORA_PROGRAM), {});
    // The process is returned even if it failed to start. The waitFor functions then see that it
    // isn't running and give up at once.
    program->waitForStarted(kStepTimeoutMs);
    return program;
}

WindowGeometry XServer::waitForWindow(const QString &titlePattern, const QProcess &program) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && program.state() == QProcess::Running) {
        const QList<quint64> ids = visibleWindows(titlePattern);
        if (!ids.isEmpty())
            return geometry(ids.first());
        QThread::msleep(50);
    }
    return {};
}

WindowGeometry XServer::waitForMainWindow(const QProcess &program) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && program.state() == QProcess::Running) {
        for (quint64 id : visibleWindows(QStringLiteral("^VELMORA$"))) {
            const WindowGeometry candidate = geometry(id);
            // Other windows can share the title, so size decides: exactly as wide as the drawing,
            // and taller than it. A failed geometry query has width 0 and is simply tried again.
            if (candidate.rect.width() == kDrawingWidth && candidate.rect.height() > kDrawingHeight)
                return candidate;
        }
        QThread::msleep(50);
    }
    return {};
}

// Finds a second window with the main window's title, told apart by its id and by being lower than
// the drawing. Returns 0 if none appears in time.
quint64 XServer::waitForQuestion(quint64 main, const QProcess &program) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStepTimeoutMs && program.state() == QProcess::Running) {
        for (quint64 id : visibleWindows(QStringLiteral("^VELMORA$")))
            if (id != main && geometry(id).rect.height() < kDrawingHeight)
                return id;
        QThread::msleep(50);
    }
    return 0;
}
