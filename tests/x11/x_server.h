#pragma once

// An X server of the test's own (Xvfb), the tools that drive and look at it (xdotool, xprop,
// import, xclip) and the built program run on it. Every wait is bounded.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Deadlines only: every wait ends as soon as what it waits for is there, so they can be generous
// enough for a sanitizer build on a loaded machine.
constexpr int kStepTimeoutMs = 20000; // the longest any one step may take

// The program's windows as it lays them out, in pixels.
constexpr int kDrawingWidth = 492;
constexpr int kDrawingHeight = 371;
constexpr int kToolButtonWidth = 53;
constexpr int kToolButtonHeight = 35;
constexpr QRect kStartOk(100, 190, 151, 41); // within the start window

struct WindowGeometry {
    quint64 id = 0;
    QRect rect; // on the screen
};

// Children die with the test, even when ctest kills it at its timeout.
void dieWithParent();
std::unique_ptr<QProcess> childProcess();
// Asks the process to end, and kills it when it does not.
void stop(QProcess *process);

// Empty when each of tools is installed and the program is built; otherwise what is missing.
QString missingTools(const QStringList &tools);

// Empties the state folder under folder, so that no journal is left from before, and makes the
// runtime folder the program wants there, open to its owner only.
void freshProgramFolders(const QString &folder);

// The xdotool arguments that move the pointer from pointer to onScreen, and wait until it is there.
// None when it is there already: xdotool would wait for a motion that never comes.
QStringList moveTo(QPoint onScreen, QPoint &pointer);

class XServer
{
public:
    XServer() = default;
    ~XServer() { shutDown(); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Starts Xvfb, its messages going into log; empty once it takes connections, otherwise why not.
    QString start(const QString &log);
    void shutDown();
    QString display() const { return m_display; }

    // Runs a tool on the display; its output, or a null array on failure.
    QByteArray runTool(const QString &program, const QStringList &arguments) const;
    bool xdotool(const QStringList &arguments) const { return !runTool(QStringLiteral("xdotool"), arguments).isNull(); }
    QList<quint64> visibleWindows(const QString &titlePattern) const;
    WindowGeometry geometry(quint64 id) const;
    // Where the pointer is on the screen; (-1, -1) when xdotool cannot tell.
    QPoint pointer() const;

    // Starts the built program on the display, with nothing that would send it elsewhere or scale
    // it, its runtime, state, settings and data folders under folder, variables set beside the
    // rest and childSetup run in it before it starts. Its output goes into log, opened with mode
    // (QIODevice::Append keeps what the starts before wrote). The process, started or not.
    std::unique_ptr<QProcess> startProgram(const QString &folder, const QString &log, QIODevice::OpenMode mode,
                                           const QProcessEnvironment &variables = {},
                                           const std::function<void()> &childSetup = {}) const;

    // A window titled as titlePattern, once one shows while program runs; none when none does.
    WindowGeometry waitForWindow(const QString &titlePattern, const QProcess &program) const;
    // The program's main window, once it shows: of the windows titled as it (its hidden leader
    // window and its menus carry the same title), the one as wide as the drawing.
    WindowGeometry waitForMainWindow(const QProcess &program) const;
    // A question over the main window: titled as it, but lower than the drawing; 0 when none shows.
    quint64 waitForQuestion(quint64 main, const QProcess &program) const;

private:
    std::unique_ptr<QProcess> m_xvfb;
    QString m_display;
    QProcessEnvironment m_toolEnvironment;
};
