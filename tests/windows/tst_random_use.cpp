// Random use of the drawing window: tens of thousands of user actions chosen by a seeded generator —
// tool clicks and keys, drags with any button from and to anywhere, the spin arrows, typed values,
// block copies, saves and opens that work and that fail, the clipboard, undo and redo — with the
// window's state checked after every action and the undo history every hundred.
//
// The seed is fixed, so that every run tests the same actions; VELMORA_SEED=<n> plays the run of
// another seed, VELMORA_SEED=random one of a seed taken from the clock (for a run by hand), and
// VELMORA_ACTIONS=<n> sets how many (20000 by default). The seed is printed, and a failure says
// how to play its run again. Every dialog is answered from a timer inside its own event loop, and
// each has a deadline: one that stays open through too many answers fails the run.

#include "core/draw_settings.h"
#include "core/history.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "sample_picture.h"
#include "surface/palette.h"
#include "surface/picture_file.h"
#include "surface/surface.h"
#include "windows/copy_point_dialog.h"
#include "windows/display_box.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>

using namespace velmora;

namespace {

constexpr quint64 kDefaultSeed = 1;
constexpr int kDefaultActions = 20000;
constexpr int kCheckEvery = 100;      // actions between two checks of the undo history
constexpr int kRecentKept = 30;       // actions a failure lists
constexpr int kMostAnswers = 100;     // a dialog still open after this many answers fails the run
constexpr qint64 kDeadlineMs = 30000; // and so does one open this long

// What BlankSwatch covers: a pen step and a save rewrite it, and no undo or redo turns what they
// wrote there until a step draws over it.
const QRect kSwatchBand(QPoint(167, 47), QPoint(237, 57));

bool namesATool(const QString &text)
{
    return std::any_of(kTools.begin(), kTools.end(),
                       [&](const ToolRow &row) { return text == QLatin1String(row.word); });
}
const QString kOverValue = QStringLiteral("OVER VALUE!!");

// The dice: every choice of the run comes from one engine, so that a seed plays the same run again.
class Dice
{
public:
    void seed(quint64 seed) { m_engine.seed(seed); }
    // A whole number from 0 to n - 1.
    int below(int n) { return int(m_engine() % quint64(n)); }
    qint64 between(qint64 low, qint64 high) { return low + qint64(m_engine() % quint64(high - low + 1)); }
    bool percent(int p) { return below(100) < p; }
    template <class T>
    T pick(std::initializer_list<T> items)
    {
        return items.begin()[below(int(items.size()))];
    }
    QString pick(const QStringList &items) { return items.at(below(int(items.size()))); }

private:
    std::mt19937_64 m_engine;
};

QRgb white()
{
    return paletteColour(kBrightWhite);
}

// Where two drawings differ outside skip, as text: how many pixels and the first; empty when none.
QString difference(const QImage &actual, const QImage &expected, const QRect &skip = QRect(), QPoint origin = QPoint())
{
    if (const QString sizes = sizeDifference(actual, expected); !sizes.isEmpty())
        return sizes;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    long long count = 0;
    QPoint first;
    const int width = a.width(), height = a.height();
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *want = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        const bool skipped = y >= skip.top() && y <= skip.bottom();
        if (std::memcmp(row, want, std::size_t(width) * sizeof(QRgb)) == 0)
            continue; // the usual case, and a quick one
        for (int x = 0; x < width; ++x) {
            if (row[x] == want[x] || (skipped && x >= skip.left() && x <= skip.right()))
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
        }
    }
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4, expected %5")
        .arg(count)
        .arg(origin.x() + first.x())
        .arg(origin.y() + first.y())
        .arg(a.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(e.pixel(first), 8, 16, QLatin1Char('0'));
}

bool same(const QImage &a, const QImage &b)
{
    return difference(a, b).isEmpty();
}

// The drawing open or paste makes of a picture: white, with every opaque pixel of the picture from
// the top-left, pixel for pixel, as far as the drawing reaches. (The pictures here have only
// opaque and wholly transparent pixels.)
QImage drawingOf(const QImage &picture)
{
    QImage drawing(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    drawing.fill(white());
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < std::min(source.height(), kSurfaceHeight); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(drawing.scanLine(y));
        for (int x = 0; x < std::min(source.width(), kSurfaceWidth); ++x)
            if (qAlpha(from[x]) == 255)
                to[x] = from[x];
    }
    return drawing;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray fileStart(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// Typed text as a failure message shows it: quoted, control characters spelled out, long text cut.
QString quoted(const QString &text)
{
    QString shown = text.size() > 24 ? text.left(20) : text;
    shown.replace(QLatin1Char('\t'), QLatin1String("\\t")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > 24)
        shown += QStringLiteral("…(%1 characters)").arg(text.size());
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

QString buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    case Qt::MiddleButton:
        return QStringLiteral("middle");
    case Qt::BackButton:
        return QStringLiteral("back");
    case Qt::ForwardButton:
        return QStringLiteral("forward");
    default:
        return QStringLiteral("button %1").arg(int(button));
    }
}

QString modifiersName(Qt::KeyboardModifiers modifiers)
{
    QString name;
    if (modifiers & Qt::ShiftModifier)
        name += QStringLiteral("+Shift");
    if (modifiers & Qt::ControlModifier)
        name += QStringLiteral("+Ctrl");
    if (modifiers & Qt::AltModifier)
        name += QStringLiteral("+Alt");
    return name;
}

QString keyName(Qt::Key key)
{
    return QKeySequence(key).toString();
}

QString pointText(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// The offscreen platform says, for each dialog, what it cannot do; thousands of dialogs would bury
// the run's own messages (and exceed the test log's count of warnings).
QtMessageHandler gPreviousHandler = nullptr;

void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    gPreviousHandler(type, context, message);
}

const char *const kAnswers = "randomUseAnswers";
const char *const kBusy = "randomUseBusy";
const char *const kSince = "randomUseSince";

} // namespace

class TestRandomUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomUse();

private:
    // The window's state before an action, for what the action must leave as it was.
    struct Snapshot {
        QImage image;
        int index = 0;
        int count = 0;
        bool clean = false;
        PenState pen;
    };
    // The drawing and the history's place at the last check of the history.
    struct Checkpoint {
        QImage image;
        int index = 0;
        int action = 0;
    };

    DrawingHistory &history() { return m_window->history(); }
    const QImage &image() { return m_window->surface().image(); }
    QAction *action(const char *name) { return m_window->findChild<QAction *>(QLatin1String(name)); }
    QWidget *area() { return m_window->drawingArea(); }
    QLineEdit *commandBox()
    {
        return area()->findChild<QLineEdit *>(QStringLiteral("Text2"), Qt::FindDirectChildrenOnly);
    }
    QString inDirName(const QString &path)
    {
        return path.startsWith(m_dir->path() + QLatin1Char('/')) ? path.mid(m_dir->path().size() + 1) : path;
    }
    // A path as a message shows it: within the run's folder, quoted.
    QString pathText(const QString &path) { return QLatin1Char('\'') + inDirName(path) + QLatin1Char('\''); }
    QString inDir(const QString &name) { return name.isEmpty() ? QString() : m_dir->path() + QLatin1Char('/') + name; }

    // The record of the run, for a failure message.
    void begin(const QString &what);
    void note(const QString &what);
    void fail(const QString &problem);
    QString report(const QString &problem) const;

    // The checks after every action and every hundred.
    QString stateProblem();
    void checkHistory();
    bool moveInHistory(int target);
    QString swatchProblem();
    void bandRewritten();
    void expectNoModal(const QString &what);

    // The dialogs' answers.
    void poll();
    void answer(QWidget *modal);
    void answerMessage(QMessageBox *box);
    void answerEntry(NumericEntryDialog *dialog);
    void answerCopyPoint(CopyPointDialog *dialog);
    void answerFile(FileDialog *dialog);
    void closeModal(QWidget *modal);
    void type(QLineEdit *box, const QString &text);
    QString valueText(bool longBox);

    // The files.
    Snapshot snapshot();
    void expectUnchanged(const Snapshot &before, const QString &what);
    void expectSaved(const QString &path, const Snapshot &before);
    void expectOpened(const QString &path, const Snapshot &before);
    QString historyProblem(const Snapshot &before, bool changed);
    QString asSavedProblem(const QImage &picture);
    bool canOpen(const QString &path) const;
    bool canSave(const QString &path) const;
    void forgetPicturesAt(const QString &path);

    // Input.
    void activate();
    void keys(const QKeySequence &sequence);
    void settle();
    void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void mouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers);
    QPoint randomPoint(bool press = false);
    Qt::MouseButton randomButton();
    Qt::KeyboardModifiers randomModifiers();
    // How run() reached an item: its key, its menu, straight, or not at all (off in its menu).
    enum class Route { Key, Menu, Straight, OffInMenu };
    Route useMenu(const char *menuName, QAction *item);
    Route run(QAction *item, const char *menuName, const QKeySequence &sequence, const QString &what);
    bool pasteOnInEditMenu();
    QImage foreignImage();

    // The actions.
    void randomAction();
    void drag();
    void hover();
    void selectTool(bool byKey);
    void stepPen(bool byKey);
    void undoOrRedo(int how);
    void copy();
    void paste();
    void foreignClipboard();
    void save();
    void showFileDialog(bool open);
    void dropFile();
    void toggleGrid();
    void focusKeys();
    void tryToClose();
    void changeFiles();

    Dice m_dice;
    quint64 m_seed = 0;
    int m_actions = kDefaultActions;
    int m_action = 0;
    QElapsedTimer m_clock;
    QString m_failure;
    std::deque<QString> m_recent;
    QStringList m_shown; // the modal windows shown during the action, by name, as they came

    DrawSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data; // the trash's data home
    std::unique_ptr<MainWindow> m_window;
    QTimer m_poll;

    // What the run expects of the files and the clipboard.
    QHash<QString, QImage> m_pictures; // path → the drawing an open of it makes
    QString m_lastPath;                // of the last successful open or save
    QImage m_clip;                     // the image on the clipboard; null when it holds none
    bool m_grid = false;

    // Whether the action may have pushed steps onto the history, and the lowest index the history
    // reported meanwhile: a step pushed below the checkpoint's index replaces the checkpoint's drawing.
    bool m_noPush = false;
    int m_lowestSignalled = INT_MAX;
    Checkpoint m_checkpoint;
    QHash<int, QImage> m_swatches; // the swatch of each pen, as a pen step draws it

    QHash<QString, int> m_counts; // what the run did, for the summary
};

void TestRandomUse::initTestCase()
{
    bool ok = false;
    const QString seedText = qEnvironmentVariable("VELMORA_SEED");
    if (seedText.isEmpty())
        m_seed = kDefaultSeed;
    else if (seedText == QLatin1String("random"))
        m_seed = quint64(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 (quint64(std::random_device()()) << 32);
    else {
        m_seed = seedText.toULongLong(&ok);
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("VELMORA_SEED is \"%1\": a whole number, or random").arg(seedText)));
    }
    const int actions = qEnvironmentVariableIntValue("VELMORA_ACTIONS", &ok);
    m_actions = ok && actions > 0 ? actions : kDefaultActions;
    m_dice.seed(m_seed);
    qInfo("Random use: VELMORA_SEED=%llu VELMORA_ACTIONS=%d", static_cast<unsigned long long>(m_seed), m_actions);

    gPreviousHandler = qInstallMessageHandler(dropPlatformNotes);
    // In memory where the system has a folder there: a save syncs its file to the disk, and the run
    // saves a thousand times.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    m_dir = memory.isDir() && memory.isWritable()
                ? std::make_unique<QTemporaryDir>(memory.filePath() + QStringLiteral("/tst_random_use-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The files saves replace go to a trash on the same file system, kept with the run's files.
    m_data = std::make_unique<QTemporaryDir>(QFileInfo(m_dir->path()).path() +
                                             QStringLiteral("/tst_random_use-data-XXXXXX"));
    QVERIFY(m_data->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(samplePicture().save(inDir(QStringLiteral("picture.bmp")), "BMP"));
    m_pictures.insert(inDir(QStringLiteral("picture.bmp")), drawingOf(samplePicture()));
    writeFile(inDir(QStringLiteral("notes.txt")), "Not a picture: <b>12</b>\n");
    writeFile(inDir(QStringLiteral("short.bmp")), QByteArray("BM\x36\x10\x0e\x00", 6));
    QGuiApplication::clipboard()->clear();

    m_window = std::make_unique<MainWindow>(m_settings);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Pen steps and saves come from the keys on the spin button and the close question too.
    connect(m_window.get(), &MainWindow::drawingChanged, this, [this](const QString &name) {
        if (name == QLatin1String("pen strokes") || name == QLatin1String("pen style") || name == QLatin1String("save"))
            bandRewritten();
    });
    connect(&history(), &DrawingHistory::changed, this,
            [this] { m_lowestSignalled = std::min(m_lowestSignalled, history().index()); });

    // Answers whatever modal window shows, from inside its event loop. The answer itself runs from
    // the queue, so that a window it opens in turn is answered by the next round of the timer.
    m_poll.setInterval(0);
    connect(&m_poll, &QTimer::timeout, this, &TestRandomUse::poll);
    m_poll.start();
}

void TestRandomUse::cleanupTestCase()
{
    m_poll.stop();
    qInstallMessageHandler(gPreviousHandler);
    m_window.reset();
    m_dir.reset();
}

void TestRandomUse::begin(const QString &what)
{
    m_recent.push_back(QStringLiteral("#%1 %2").arg(m_action).arg(what));
    while (m_recent.size() > kRecentKept)
        m_recent.pop_front();
}

void TestRandomUse::note(const QString &what)
{
    if (m_recent.empty())
        begin(QString());
    m_recent.back() += QStringLiteral("; ") + what;
}

void TestRandomUse::fail(const QString &problem)
{
    if (m_failure.isEmpty())
        m_failure = problem;
}

QString TestRandomUse::report(const QString &problem) const
{
    QString text = QStringLiteral("Seed %1, action %2: %3\nThe last actions:\n").arg(m_seed).arg(m_action).arg(problem);
    for (const QString &line : m_recent)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    text += QStringLiteral("Replay with VELMORA_SEED=%1 VELMORA_ACTIONS=%2").arg(m_seed).arg(m_action);
    return text;
}

void TestRandomUse::randomUse()
{
    m_clock.start();
    m_checkpoint = {image().copy(), history().index(), 0};
    for (m_action = 1; m_action <= m_actions; ++m_action) {
        m_shown.clear();
        m_noPush = false;
        m_lowestSignalled = INT_MAX;
        const int before = history().index();
        const int count = history().count();
        randomAction();
        if (m_noPush && history().count() != count)
            fail(QStringLiteral("the history went from %1 to %2 steps").arg(count).arg(history().count()));
        // A step pushed below the checkpoint's index, or the oldest steps dropped to keep within
        // the history's budget, leaves no way back to the checkpoint's drawing: the next check starts afresh.
        if (m_lowestSignalled != INT_MAX && !m_noPush && (before < m_checkpoint.index || m_lowestSignalled <= before)) {
            m_checkpoint = {image().copy(), history().index(), m_action};
            ++m_counts[QStringLiteral("checkpoints taken again")];
        }
        if (m_failure.isEmpty())
            fail(stateProblem());
        if (m_failure.isEmpty() && m_action % kCheckEvery == 0)
            checkHistory();
        if (!m_failure.isEmpty())
            QFAIL(qPrintable(report(m_failure)));
    }
    const qint64 elapsed = m_clock.elapsed();
    QStringList counts;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    counts.sort();
    qInfo("%d actions in %.1f s (seed %llu): %s", m_actions, double(elapsed) / 1000,
          static_cast<unsigned long long>(m_seed), qPrintable(counts.join(QStringLiteral(", "))));
}

// The state every action must leave.
QString TestRandomUse::stateProblem()
{
    if (image().size() != QSize(kSurfaceWidth, kSurfaceHeight))
        return QStringLiteral("the drawing is %1 × %2").arg(image().width()).arg(image().height());
    const int strokes = m_settings.PenStrokes;
    if (strokes != 1 && strokes != 6 && strokes != 11 && strokes != 16 && strokes != 21)
        return QStringLiteral("PenStrokes is %1").arg(strokes);
    if (m_settings.PenStyle != m_settings.PenColorNo || m_settings.PenStyle < 0 || m_settings.PenStyle > 4)
        return QStringLiteral("PenStyle is %1 and PenColorNo %2").arg(m_settings.PenStyle).arg(m_settings.PenColorNo);
    const QString command = commandBox()->text();
    if (!namesATool(command) && command != QLatin1String("FILE") && command != kOverValue)
        return QStringLiteral("the command box holds %1").arg(quoted(command));
    const int mode = int(m_window->tools().ToolMode);
    if (mode < 0 || mode >= int(kTools.size()))
        return QStringLiteral("ToolMode is %1").arg(mode);
    if (QWidget *modal = QApplication::activeModalWidget())
        return QStringLiteral("a modal window is left open: %1 \"%2\"").arg(modal->objectName(), modal->windowTitle());
    if (QWidget *popup = QApplication::activePopupWidget())
        return QStringLiteral("a popup is left open: %1").arg(popup->objectName());
    for (QDialog *dialog : m_window->findChildren<QDialog *>())
        if (dialog->isVisible())
            return QStringLiteral("a dialog is left showing: %1").arg(dialog->objectName());
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            return QStringLiteral("a dialog is left showing: %1").arg(widget->objectName());
    if (!m_window->screen().preview().drawn().isEmpty())
        return QStringLiteral("with no button held, the preview still shows %1 × %2 at (%3, %4)")
            .arg(m_window->screen().preview().drawn().width())
            .arg(m_window->screen().preview().drawn().height())
            .arg(m_window->screen().preview().drawn().x())
            .arg(m_window->screen().preview().drawn().y());
    if (!m_window->isVisible())
        return QStringLiteral("the window closed");
    if (history().index() < 0 || history().index() > history().count())
        return QStringLiteral("the history is at %1 of %2").arg(history().index()).arg(history().count());
    return {};
}

// Undoes every step since the last check and compares with the drawing then; redoes them all and
// compares with the drawing now.
void TestRandomUse::checkHistory()
{
    if (!m_window->findChildren<QDialog *>().isEmpty()) {
        fail(QStringLiteral("a dialog was left behind: %1")
                 .arg(m_window->findChildren<QDialog *>().first()->objectName()));
        return;
    }
    const int now = history().index();
    const QImage current = image().copy();
    const int steps = now - m_checkpoint.index;
    begin(QStringLiteral("check: %1 %2 steps back to the drawing of action #%3, then forward again")
              .arg(steps >= 0 ? QStringLiteral("undo") : QStringLiteral("redo"))
              .arg(std::abs(steps))
              .arg(m_checkpoint.action));
    if (!moveInHistory(m_checkpoint.index))
        return;
    if (const QString problem = difference(image(), m_checkpoint.image); !problem.isEmpty()) {
        fail(QStringLiteral("back at index %1, the drawing is not that of action #%2: %3")
                 .arg(m_checkpoint.index)
                 .arg(m_checkpoint.action)
                 .arg(problem));
        return;
    }
    if (!moveInHistory(now))
        return;
    if (const QString problem = difference(image(), current); !problem.isEmpty()) {
        fail(QStringLiteral("forward again at index %1, the drawing is not what it was: %2").arg(now).arg(problem));
        return;
    }
    ++m_counts[QStringLiteral("checks")];
    m_counts[QStringLiteral("steps checked")] += std::abs(steps);
    m_checkpoint = {current, now, m_action};
}

bool TestRandomUse::moveInHistory(int target)
{
    while (history().index() != target) {
        const int was = history().index();
        const int count = history().count();
        action(was > target ? "Undo" : "Redo")->trigger();
        if (history().index() != was + (was > target ? -1 : 1) || history().count() != count) {
            fail(QStringLiteral("%1 from index %2 of %3 left index %4 of %5")
                     .arg(was > target ? QStringLiteral("Undo") : QStringLiteral("Redo"))
                     .arg(was)
                     .arg(count)
                     .arg(history().index())
                     .arg(history().count()));
            return false;
        }
    }
    return true;
}

// After a pen step the swatch band must show the pen as it is now: blanked, then one one-pixel
// line for each stroke of the pen in its colour and dash style.
QString TestRandomUse::swatchProblem()
{
    const int key = m_settings.PenStrokes * 10 + m_settings.PenStyle;
    if (!m_swatches.contains(key)) {
        Surface swatch;
        BlankSwatch(swatch);
        swatch.pen().DrawWidth = 1;
        swatch.pen().DrawStyle = m_settings.PenStyle;
        DrawSwatch(swatch, m_settings);
        m_swatches.insert(key, swatch.image().copy(kSwatchBand));
    }
    const QString problem =
        difference(image().copy(kSwatchBand), m_swatches.value(key), QRect(), kSwatchBand.topLeft());
    if (problem.isEmpty())
        return {};
    return QStringLiteral("the swatch does not show the pen of %1 strokes in style %2: %3")
        .arg(m_settings.PenStrokes)
        .arg(m_settings.PenStyle)
        .arg(problem);
}

// A pen step or a save has rewritten the swatch band: what it wrote there stays through every undo
// and redo, so the checkpoint's drawing has it too.
void TestRandomUse::bandRewritten()
{
    const QImage band = image().copy(kSwatchBand);
    QPainter painter(&m_checkpoint.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(kSwatchBand.topLeft(), band);
}

void TestRandomUse::expectNoModal(const QString &what)
{
    if (!m_shown.isEmpty())
        fail(QStringLiteral("%1 showed %2").arg(what, m_shown.join(QStringLiteral(", "))));
}

// ---- The dialogs ------------------------------------------------------------------------------

void TestRandomUse::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property(kBusy).toBool())
        return;
    const int answers = modal->property(kAnswers).toInt();
    if (answers == 0) {
        m_shown << modal->objectName();
        modal->setProperty(kSince, m_clock.elapsed());
    }
    const bool overdue =
        answers >= kMostAnswers || m_clock.elapsed() - modal->property(kSince).toLongLong() > kDeadlineMs;
    modal->setProperty(kAnswers, answers + 1);
    modal->setProperty(kBusy, true);
    const QPointer<QWidget> guard(modal);
    QMetaObject::invokeMethod(
        this,
        [this, guard, overdue, answers] {
            if (!guard)
                return;
            guard->setProperty(kBusy, false);
            // Another window came over it meanwhile, or it went: that one is answered first.
            if (QApplication::activeModalWidget() != guard || !guard->isVisible())
                return;
            guard->setProperty(kBusy, true);
            if (overdue) {
                fail(QStringLiteral("%1 \"%2\" stayed open through %3 answers")
                         .arg(guard->objectName(), guard->windowTitle())
                         .arg(answers));
                closeModal(guard);
            } else {
                answer(guard);
            }
            if (guard)
                guard->setProperty(kBusy, false);
        },
        Qt::QueuedConnection);
}

void TestRandomUse::closeModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void TestRandomUse::answer(QWidget *modal)
{
    ++m_counts[QStringLiteral("answers")];
    if (!m_failure.isEmpty()) {
        closeModal(modal); // the run has failed: out of every dialog, to report it
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        answerMessage(box);
    else if (auto *entry = qobject_cast<NumericEntryDialog *>(modal))
        answerEntry(entry);
    else if (auto *copyPoint = qobject_cast<CopyPointDialog *>(modal))
        answerCopyPoint(copyPoint);
    else if (auto *file = qobject_cast<FileDialog *>(modal))
        answerFile(file);
    else {
        fail(QStringLiteral("an unexpected modal window: %1 \"%2\"").arg(modal->objectName(), modal->windowTitle()));
        closeModal(modal);
    }
}

void TestRandomUse::answerMessage(QMessageBox *box)
{
    QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
    const int r = m_dice.below(100);
    if (box->objectName() == QLatin1String("CloseQuestion")) {
        // Never Save or Discard: the window stays.
        if (r < 50) {
            note(QStringLiteral("CloseQuestion: Cancel"));
            QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
        } else if (r < 75) {
            note(QStringLiteral("CloseQuestion: Escape"));
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            note(QStringLiteral("CloseQuestion: close box"));
            box->close();
        }
        return;
    }
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    if (!ok) {
        fail(QStringLiteral("the message %1 has no OK button: %2").arg(box->objectName(), quoted(box->text())));
        box->close();
        return;
    }
    if (r < 50) {
        note(box->objectName() + QStringLiteral(": OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    } else if (r < 65) {
        note(box->objectName() + QStringLiteral(": Enter"));
        QTest::keyClick(focus, Qt::Key_Return);
    } else if (r < 80) {
        note(box->objectName() + QStringLiteral(": Escape"));
        QTest::keyClick(focus, Qt::Key_Escape);
    } else if (r < 90) {
        note(box->objectName() + QStringLiteral(": Space on OK"));
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, Qt::Key_Space);
    } else {
        note(box->objectName() + QStringLiteral(": close box"));
        box->close();
    }
}

// Text as it might be typed into a box: numbers in and beyond the drawing and the ranges, halves,
// other ways of writing numbers, full-width digits, markup, nothing at all.
QString TestRandomUse::valueText(bool longBox)
{
    const auto number = [this](qint64 low, qint64 high) { return QString::number(m_dice.between(low, high)); };
    // Half of them plain numbers on the drawing: the rest are the odd cases, and a typed line far
    // beyond the drawing costs its whole length each time it is drawn.
    const int r = m_dice.below(40);
    if (r < 20)
        return number(-20, 510);
    if (r >= 34)
        return number(0, 300);
    switch (r) {
    case 20:
    case 21:
        return number(-700, 1200);
    case 22:
        return m_dice.pick({"0",     "490",        "491",        "370",         "371",         "450",        "451",
                            "320",   "321",        "-1",         "32767",       "32768",       "-32768",     "-32769",
                            "65535", "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999"});
    case 23:
        return number(-600, 900) + QStringLiteral(".5");
    case 24:
        return longBox ? number(-5000000000LL, 5000000000LL) : number(-40000, 40000);
    case 25:
        return m_dice.pick({"12.25",
                            "-0.4",
                            "+4.",
                            ".5",
                            "1.5e2",
                            "2500E-2",
                            "1e5",
                            "-1e-3",
                            "9e99999",
                            "1e-99999",
                            "0.0000001",
                            "1E4",
                            "3.4999999999999999999",
                            "2.500000000000000009",
                            "-0",
                            "+0",
                            "00012",
                            "32767.5",
                            "-32768.5",
                            "2147483647.4"});
    case 26: {
        // As a Japanese input method types it.
        QString text = number(-100, 600) + (m_dice.percent(30) ? QStringLiteral(".5") : QString());
        for (QChar &c : text) {
            if (c.isDigit())
                c = QChar(0xFF10 + c.digitValue());
            else if (c == QLatin1Char('-'))
                c = QChar(m_dice.percent(50) ? 0xFF0D : 0x2212);
            else if (c == QLatin1Char('.'))
                c = QChar(0xFF0E);
        }
        return text;
    }
    case 27:
        return m_dice.pick({QStringLiteral(" 12 "), QStringLiteral("\u3000") + number(0, 400),
                            number(0, 400) + QStringLiteral("\u00a0"), QStringLiteral("1 2"), QStringLiteral("\t5"),
                            QStringLiteral("5\n"), QStringLiteral("\u2009-7")});
    case 28:
        return m_dice.pick({"<b>12</b>", "<img src=\"missing.png\">", "&amp;", "%1", "%2%1", "<i>", "12<br>",
                            "<a href='x'>3</a>", "&#49;"});
    case 29:
        return m_dice.pick({QStringLiteral(" "), QStringLiteral("abc"), QStringLiteral("1,5"), QStringLiteral("0x1F"),
                            QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("e5"),
                            QStringLiteral("1e"), QStringLiteral("∞"), QStringLiteral("NaN"), QStringLiteral("inf"),
                            QStringLiteral("١٢"), QStringLiteral("½"), QStringLiteral("1/2"), QStringLiteral("--5"),
                            QStringLiteral("+-5"), QStringLiteral("5-")});
    case 30:
    case 31:
    case 32:
        return QString();
    case 33:
        // Longer than most, now and then longer than a box holds.
        if (m_dice.percent(5))
            return QString(kBoxLengthLimit + int(m_dice.between(-2, 3)), QLatin1Char('7'));
        return QString(int(m_dice.between(20, 60)), QLatin1Char('0')) + number(0, 400);
    default:
        return number(0, 300);
    }
}

// Into a box as a user puts text there: mostly pasted whole, short text now and then key by key.
void TestRandomUse::type(QLineEdit *box, const QString &text)
{
    // Key by key only what a plain keyboard types: the keys of printable ASCII.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char(' ') && c <= QLatin1Char('~'); });
    if (plain && text.size() <= 8 && m_dice.percent(25)) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        return;
    }
    box->setText(text);
}

// DETA INPUT: some of the five boxes retyped, then INPUT LINE, CIRCLE, Cancel, the close box, or
// keys that do nothing there.
void TestRandomUse::answerEntry(NumericEntryDialog *dialog)
{
    const QPointer<NumericEntryDialog> alive(dialog);
    QStringList what;
    for (int i = 1; i <= 5 && alive; ++i) {
        if (!m_dice.percent(40))
            continue;
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i));
        const QString text = valueText(false);
        type(box, text);
        what << QStringLiteral("Text%1 %2").arg(i).arg(quoted(text));
    }
    if (!alive)
        return;
    const auto button = [dialog](const char *name) { return dialog->findChild<QPushButton *>(QLatin1String(name)); };
    const int r = m_dice.below(100);
    if (r < 35) {
        note(QStringLiteral("Form4 %1: INPUT LINE").arg(what.join(QLatin1Char(' '))));
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
    } else if (r < 65) {
        note(QStringLiteral("Form4 %1: CIRCLE").arg(what.join(QLatin1Char(' '))));
        QTest::mouseClick(button("Command4"), Qt::LeftButton);
    } else if (r < 75) {
        note(QStringLiteral("Form4 %1: Cancel").arg(what.join(QLatin1Char(' '))));
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
    } else if (r < 83) {
        note(QStringLiteral("Form4 %1: close box").arg(what.join(QLatin1Char(' '))));
        dialog->close();
    } else if (r < 93) {
        const char *name = m_dice.pick({"Command3", "Command4", "Command2"});
        const Qt::Key key = m_dice.pick({Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter});
        note(QStringLiteral("Form4 %1: key %2 on %3").arg(what.join(QLatin1Char(' '))).arg(keyName(key)).arg(name));
        button(name)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button(name), key);
    } else {
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(m_dice.between(1, 5)));
        const Qt::Key key = m_dice.pick({Qt::Key_Return, Qt::Key_Escape});
        note(QStringLiteral("Form4 %1: key %2 in %3")
                 .arg(what.join(QLatin1Char(' ')))
                 .arg(keyName(key))
                 .arg(box->objectName()));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, key);
    }
}

// COPY POINT: the destination retyped or not, then OK, the close box, or keys that do nothing there.
void TestRandomUse::answerCopyPoint(CopyPointDialog *dialog)
{
    const QPointer<CopyPointDialog> alive(dialog);
    QStringList what;
    for (int i = 1; i <= 2 && alive; ++i) {
        if (!m_dice.percent(70))
            continue;
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i));
        const QString text = valueText(true);
        type(box, text);
        what << QStringLiteral("Text%1 %2").arg(i).arg(quoted(text));
    }
    if (!alive)
        return;
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("Command1"));
    const int r = m_dice.below(100);
    if (r < 60) {
        note(QStringLiteral("Form5 %1: OK").arg(what.join(QLatin1Char(' '))));
        QTest::mouseClick(ok, Qt::LeftButton);
    } else if (r < 82) {
        note(QStringLiteral("Form5 %1: close box").arg(what.join(QLatin1Char(' '))));
        dialog->close();
    } else if (r < 90) {
        const Qt::Key key = m_dice.pick({Qt::Key_Space, Qt::Key_Return});
        note(QStringLiteral("Form5 %1: key %2 on OK").arg(what.join(QLatin1Char(' '))).arg(keyName(key)));
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, key);
    } else {
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(m_dice.between(1, 2)));
        const Qt::Key key = m_dice.pick({Qt::Key_Return, Qt::Key_Escape});
        note(QStringLiteral("Form5 %1: key %2 in %3")
                 .arg(what.join(QLatin1Char(' ')))
                 .arg(keyName(key))
                 .arg(box->objectName()));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, key);
    }
}

// FILE: a path typed, then open or save — checked against what the files allow — Cancel, or the
// close box.
void TestRandomUse::answerFile(FileDialog *dialog)
{
    auto *pathBox = dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
    const auto button = [dialog](const char *name) { return dialog->findChild<QPushButton *>(QLatin1String(name)); };
    const int r = m_dice.below(100);
    if (r >= 70) {
        if (r < 85) {
            note(QStringLiteral("Form3: Cancel"));
            QTest::mouseClick(button("Command2"), Qt::LeftButton);
        } else if (r < 95) {
            note(QStringLiteral("Form3: close box"));
            dialog->close();
        } else {
            note(QStringLiteral("Form3: Escape"));
            QTest::keyClick(pathBox, Qt::Key_Escape);
        }
        return;
    }
    const bool open = r < 35;
    static const QStringList kBoth = {
        "a.bmp", "b.png", "sub/c.bmp", "ドロー 1.bmp", "picture.bmp", "e", "d.BMP", "missing/x.bmp", "sub", "sub/", ""};
    static const QStringList kOpenOnly = {"notes.txt", "short.bmp"};
    if (pathBox->text().isEmpty() || m_dice.percent(85)) {
        QString name = m_dice.pick(kBoth);
        if (open && m_dice.percent(15))
            name = m_dice.pick(kOpenOnly);
        type(pathBox, inDir(name));
    }
    const QString path = pathBox->text();
    const bool expected = open ? canOpen(path) : canSave(path);
    const Snapshot before = snapshot();
    const qsizetype shownBefore = m_shown.size();
    note(QStringLiteral("Form3 %1 %2").arg(open ? QStringLiteral("open") : QStringLiteral("save"), pathText(path)));
    const QPointer<FileDialog> alive(dialog);
    QPushButton *pressed = button(open ? "Command3" : "Command1");
    if (m_dice.percent(10)) {
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Space);
    } else {
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    if (!alive) {
        fail(QStringLiteral("the FILE dialog went away while it %1")
                 .arg(open ? QStringLiteral("opened") : QStringLiteral("saved")));
        return;
    }
    const QStringList messages = m_shown.mid(shownBefore);
    const bool done = !dialog->isVisible();
    const QString what =
        QStringLiteral("%1 of %2").arg(open ? QStringLiteral("open") : QStringLiteral("save"), pathText(path));
    ++m_counts[QStringLiteral("%1 %2").arg(what.left(4), done ? QStringLiteral("done") : QStringLiteral("refused"))];
    if (done != expected) {
        fail(QStringLiteral("the %1 %2").arg(what, done ? QStringLiteral("went through") : QStringLiteral("failed")));
        return;
    }
    if (done) {
        if (!messages.isEmpty())
            fail(QStringLiteral("the %1 went through and showed %2").arg(what, messages.join(QStringLiteral(", "))));
        else if (open)
            expectOpened(path, before);
        else
            expectSaved(path, before);
    } else {
        if (messages != QStringList{QStringLiteral("FileMessage")})
            fail(QStringLiteral("the %1 failed and showed [%2]").arg(what, messages.join(QStringLiteral(", "))));
        expectUnchanged(before, QStringLiteral("the failed ") + what);
    }
}

// ---- The files --------------------------------------------------------------------------------

TestRandomUse::Snapshot TestRandomUse::snapshot()
{
    // A shallow copy: the drawing's first change after it detaches the drawing from it.
    return {image(), history().index(), history().count(), history().isSaved(), m_window->surface().pen()};
}

void TestRandomUse::expectUnchanged(const Snapshot &before, const QString &what)
{
    if (const QString problem = difference(image(), before.image); !problem.isEmpty())
        fail(QStringLiteral("%1 changed the drawing: %2").arg(what, problem));
    else if (history().index() != before.index || history().count() != before.count ||
             history().isSaved() != before.clean)
        fail(QStringLiteral("%1 moved the history from index %2 of %3%4 to %5 of %6%7")
                 .arg(what)
                 .arg(before.index)
                 .arg(before.count)
                 .arg(before.clean ? QStringLiteral(", saved") : QString())
                 .arg(history().index())
                 .arg(history().count())
                 .arg(history().isSaved() ? QStringLiteral(", saved") : QString()));
    else if (m_window->surface().pen().DrawWidth != before.pen.DrawWidth ||
             m_window->surface().pen().DrawStyle != before.pen.DrawStyle)
        fail(QStringLiteral("%1 changed the pen from width %2 style %3 to width %4 style %5")
                 .arg(what)
                 .arg(before.pen.DrawWidth)
                 .arg(before.pen.DrawStyle)
                 .arg(m_window->surface().pen().DrawWidth)
                 .arg(m_window->surface().pen().DrawStyle));
}

// A save that went through: the file reads back as the drawing as saved, which is the drawing now;
// nothing but the swatch changed, and the history is at a saved state.
void TestRandomUse::expectSaved(const QString &path, const Snapshot &before)
{
    const PictureRead read = readPicture(path);
    const QByteArray start = fileStart(path);
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    if (!read.ok())
        fail(QStringLiteral("the file saved to %1 does not open: %2").arg(pathText(path), read.error));
    else if (const QString problem = asSavedProblem(read.image); !problem.isEmpty())
        fail(QStringLiteral("the file saved to %1 is not the drawing as saved: %2").arg(pathText(path), problem));
    else if (png ? !start.startsWith("\x89PNG") : !start.startsWith("BM"))
        fail(QStringLiteral("the file saved to %1 starts with %2")
                 .arg(pathText(path), QString::fromLatin1(start.toHex())));
    else if (const QString problem = asSavedProblem(image()); !problem.isEmpty())
        fail(QStringLiteral("after the save to %1 the drawing is not as saved: %2").arg(pathText(path), problem));
    else if (const QString changed = difference(image(), before.image, kSwatchBand); !changed.isEmpty())
        fail(QStringLiteral("the save to %1 changed the drawing outside the swatch: %2").arg(pathText(path), changed));
    else if (history().index() != before.index || history().count() != before.count || !history().isSaved())
        fail(QStringLiteral("after the save to %1 the history is at %2 of %3, %4saved")
                 .arg(pathText(path))
                 .arg(history().index())
                 .arg(history().count())
                 .arg(history().isSaved() ? QString() : QStringLiteral("not ")));
    m_pictures.insert(path, read.image.convertToFormat(QImage::Format_RGB32));
    m_lastPath = path;
}

// Where a picture differs from the drawing as a save writes it: the drawing as it is now, with the
// swatch band white.
QString TestRandomUse::asSavedProblem(const QImage &picture)
{
    if (const QString problem = difference(picture, image(), kSwatchBand); !problem.isEmpty())
        return problem;
    const QImage band = picture.copy(kSwatchBand).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            if (band.pixel(x, y) != white())
                return QStringLiteral("the swatch band is not blank: (%1, %2) is %3")
                    .arg(kSwatchBand.left() + x)
                    .arg(kSwatchBand.top() + y)
                    .arg(band.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

// An open that went through: the drawing is the picture, one step more unless it was already.
void TestRandomUse::expectOpened(const QString &path, const Snapshot &before)
{
    const QImage expected = m_pictures.value(path);
    if (const QString problem = difference(image(), expected); !problem.isEmpty())
        fail(QStringLiteral("the drawing opened from %1 is not the picture: %2").arg(pathText(path), problem));
    else if (const QString problem = historyProblem(before, !same(before.image, expected)); !problem.isEmpty())
        fail(QStringLiteral("after the open of %1 %2").arg(pathText(path), problem));
    else if (!history().isSaved())
        fail(QStringLiteral("after the open of %1 the history is not at a saved state").arg(pathText(path)));
    // Save writes back only a picture it keeps whole. Every file of the run is a bitmap or a PNG as
    // its name says, so that is one of the drawing's size: the ones the run saved, not the sample.
    m_lastPath = QImageReader(path).size() == QSize(kSurfaceWidth, kSurfaceHeight) ? path : QString();
}

// After a change that makes the drawing a picture: one step more when that changed the drawing, and
// none to redo; or, when the history dropped its oldest steps to keep within its budget, fewer
// steps, and still none to redo.
QString TestRandomUse::historyProblem(const Snapshot &before, bool changed)
{
    const bool dropped = m_lowestSignalled <= before.index;
    if (dropped)
        ++m_counts[QStringLiteral("oldest steps dropped")];
    const int index = history().index(), count = history().count();
    if (changed ? (dropped ? index <= before.index && index == count : index == before.index + 1 && count == index)
                : index == before.index && count == before.count)
        return {};
    return QStringLiteral("the history went from index %1 of %2 to %3 of %4, the drawing %5")
        .arg(before.index)
        .arg(before.count)
        .arg(index)
        .arg(count)
        .arg(changed ? QStringLiteral("changed") : QStringLiteral("the same"));
}

bool TestRandomUse::canOpen(const QString &path) const
{
    return m_pictures.contains(path) && QFileInfo(path).isFile();
}

bool TestRandomUse::canSave(const QString &path) const
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    const QFileInfo info(path);
    return QFileInfo(info.absolutePath()).isDir() && !info.isDir();
}

void TestRandomUse::forgetPicturesAt(const QString &path)
{
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        if (it.key() == path || it.key().startsWith(path + QLatin1Char('/')))
            it = m_pictures.erase(it);
        else
            ++it;
}

// ---- Input ------------------------------------------------------------------------------------

// Keys reach the window's shortcuts only while it is the active window; after a dialog the
// activation may still be on its way.
void TestRandomUse::activate()
{
    if (QApplication::activeWindow() == m_window.get())
        return;
    m_window->activateWindow();
    const QDeadlineTimer deadline(5000);
    // One pass of the event loop at a time: the answering timer never lets the queue run dry.
    while (QApplication::activeWindow() != m_window.get() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    if (QApplication::activeWindow() != m_window.get())
        fail(QStringLiteral("the window did not become active again"));
}

// Keys go where the keyboard sends them: to the widget with the focus.
void TestRandomUse::keys(const QKeySequence &sequence)
{
    activate();
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : m_window.get(), sequence);
    settle();
}

void TestRandomUse::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activate();
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window.get(), key, modifiers);
    settle();
}

// One mouse event, delivered as the window system delivers it to the widget that has the mouse.
void TestRandomUse::mouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    if (type == QEvent::MouseButtonRelease)
        settle();
}

// A dialog is shown with open(): it is answered, and its answer makes its change, after the input
// that showed it has returned. Waits for that, as a user would.
void TestRandomUse::settle()
{
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000))
        fail(QStringLiteral("a dialog stayed open"));
}

// Mostly on the drawing, then just beside it, beyond the window, and now and then at the ends of
// what a coordinate holds or beyond what any stroke reaches. A press lands on the drawing more
// often than a move or a release does. Long strokes are kept rare: a stroke walks its whole length
// however little of it lies on the drawing.
QPoint TestRandomUse::randomPoint(bool press)
{
    const auto coordinate = [this](int low, int high) { return int(m_dice.between(low, high)); };
    const auto signedSize = [this](qint64 low, qint64 high) {
        const qint64 size = m_dice.between(low, high);
        return int(m_dice.percent(50) ? size : -size);
    };
    // One coordinate or both far out, the other on or near the drawing.
    const auto outward = [&](qint64 low, qint64 high) {
        const int which = m_dice.below(3);
        return QPoint(which == 1 ? coordinate(-50, 550) : signedSize(low, high),
                      which == 0 ? coordinate(-50, 420) : signedSize(low, high));
    };
    const int r = m_dice.below(1000);
    if (r < (press ? 860 : 760))
        return QPoint(coordinate(0, kSurfaceWidth - 1), coordinate(0, kSurfaceHeight - 1));
    if (r < (press ? 983 : 935))
        return QPoint(coordinate(-300, 800), coordinate(-300, 700));
    if (r < (press ? 996 : 980))
        return outward(600, 1500);
    if (r < (press ? 998 : 992))
        return outward((1 << 20) + 1, 1000000000);
    if (r < (press ? 1000 : 998)) {
        const auto edge = [this] {
            return m_dice.pick({-32769, -32768, -1, 0, 1, 169, 236, 370, 371, 491, 492, 32767, 32768});
        };
        return QPoint(edge(), edge());
    }
    return outward(1500, 40000);
}

Qt::MouseButton TestRandomUse::randomButton()
{
    const int r = m_dice.below(100);
    return r < 55   ? Qt::LeftButton
           : r < 80 ? Qt::RightButton
           : r < 92 ? Qt::MiddleButton
           : r < 96 ? Qt::BackButton
                    : Qt::ForwardButton;
}

Qt::KeyboardModifiers TestRandomUse::randomModifiers()
{
    return m_dice.pick<Qt::KeyboardModifiers>({Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier, Qt::AltModifier,
                                               Qt::ShiftModifier | Qt::ControlModifier});
}

// Opens the menu from the menu bar and clicks its item; whatever the item shows is answered before
// the click returns. An item off in the open menu is not clicked, and the menu is closed.
TestRandomUse::Route TestRandomUse::useMenu(const char *menuName, QAction *item)
{
    QMenuBar *bar = m_window->menuBar();
    auto *menu = m_window->findChild<QMenu *>(QLatin1String(menuName));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) {
        fail(QStringLiteral("the %1 menu did not open").arg(QLatin1String(menuName)));
        return Route::Menu;
    }
    if (!item->isEnabled()) {
        note(QStringLiteral("%1 is off in the %2 menu").arg(item->text(), QLatin1String(menuName)));
        menu->hide();
        return Route::OffInMenu;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settle();
    if (menu->isVisible()) {
        fail(QStringLiteral("the %1 menu stayed open after its item %2").arg(QLatin1String(menuName), item->text()));
        menu->hide();
    }
    return Route::Menu;
}

// An item of the menus in one of the ways a user reaches it: its key, the menu, or (as a toolbar
// or another program would) triggered straight.
TestRandomUse::Route TestRandomUse::run(QAction *item, const char *menuName, const QKeySequence &sequence,
                                        const QString &what)
{
    const int r = m_dice.below(100);
    if (!sequence.isEmpty() && r < 50) {
        begin(what + QStringLiteral(" (") + sequence.toString() + QLatin1Char(')'));
        keys(sequence);
        return Route::Key;
    }
    if (item->isEnabled() && r < 75) {
        begin(what + QStringLiteral(" (menu)"));
        return useMenu(menuName, item);
    }
    begin(what);
    item->trigger();
    settle();
    return Route::Straight;
}

// Whether Paste is on while the Edit menu shows; outside the menu it is always on, so that Ctrl+V
// always tries.
bool TestRandomUse::pasteOnInEditMenu()
{
    auto *edit = m_window->findChild<QMenu *>(QStringLiteral("Edit"));
    edit->popup(m_window->mapToGlobal(QPoint(0, 0)));
    const bool on = action("Paste")->isEnabled();
    edit->hide();
    if (!action("Paste")->isEnabled())
        fail(QStringLiteral("Paste stayed off after the Edit menu closed"));
    return on;
}

// A picture from another program: any size, now and then partly transparent or at a device
// pixel ratio of 2.
QImage TestRandomUse::foreignImage()
{
    const bool transparent = m_dice.percent(30);
    QImage picture(int(m_dice.between(1, 700)), int(m_dice.between(1, 520)),
                   transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto colour = [this, transparent] {
        if (transparent && m_dice.percent(30))
            return QRgb(0);
        return QRgb(0xff000000u | quint32(m_dice.between(0, 0xffffff)));
    };
    picture.fill(colour());
    for (int n = int(m_dice.between(1, 6)); n > 0; --n) {
        const QRect rect =
            QRect(int(m_dice.between(0, picture.width() - 1)), int(m_dice.between(0, picture.height() - 1)),
                  int(m_dice.between(1, 300)), int(m_dice.between(1, 300)))
                .intersected(picture.rect());
        const QRgb fill = colour();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(y)) + rect.left(), rect.width(), fill);
    }
    if (m_dice.percent(15))
        picture.setDevicePixelRatio(2);
    return picture;
}

// ---- The actions ------------------------------------------------------------------------------

void TestRandomUse::randomAction()
{
    struct Choice {
        int weight;
        std::function<void()> run;
    };
    // Relative weights: mostly strokes, the pen and undo, as a drawing session goes;
    // the files, the clipboard and the window less often.
    const Choice choices[] = {
        {360, [this] { drag(); }},
        {90, [this] { hover(); }},
        {70, [this] { selectTool(false); }},
        {60, [this] { selectTool(true); }},
        {55, [this] { stepPen(false); }},
        {35, [this] { stepPen(true); }},
        {80, [this] { undoOrRedo(0); }},
        {60, [this] { undoOrRedo(1); }},
        {10, [this] { copy(); }},
        {9, [this] { paste(); }},
        {12, [this] { foreignClipboard(); }},
        {12, [this] { save(); }},
        {8, [this] { showFileDialog(true); }},
        {8, [this] { showFileDialog(false); }},
        {5, [this] { dropFile(); }},
        {10, [this] { toggleGrid(); }},
        {80, [this] { focusKeys(); }},
        {5, [this] { tryToClose(); }},
        {5, [this] { changeFiles(); }},
    };
    int total = 0;
    for (const Choice &choice : choices)
        total += choice.weight;
    int r = m_dice.below(total);
    for (const Choice &choice : choices) {
        if (r < choice.weight) {
            choice.run();
            return;
        }
        r -= choice.weight;
    }
}

// A press, a few moves and a release, with any button, delivered to the widget under the press as
// the mouse grab delivers them: the drawing, or a control on it. Now and then a second button joins
// in, or the press is a double click.
void TestRandomUse::drag()
{
    const QPoint from = randomPoint(true);
    QWidget *target = area();
    if (area()->rect().contains(from))
        if (QWidget *child = area()->childAt(from))
            target = child;
    const auto at = [this, target](QPoint p) { return target == area() ? p : target->mapFrom(area(), p); };
    const Qt::MouseButton button = randomButton();
    const Qt::KeyboardModifiers modifiers = randomModifiers();
    const int kind = m_dice.below(100);
    const auto coordinate = [this](int low, int high) { return int(m_dice.between(low, high)); };
    QString what = QStringLiteral("drag %1%2 on %3 [%4] from %5")
                       .arg(buttonName(button), modifiersName(modifiers),
                            target == area() ? QStringLiteral("the drawing") : target->objectName(),
                            toolWord(m_window->tools().ToolMode), pointText(from));
    begin(what);
    mouse(target, QEvent::MouseButtonPress, at(from), button, button, modifiers);
    if (kind < 5) {
        // A double click.
        note(QStringLiteral("double click"));
        mouse(target, QEvent::MouseButtonRelease, at(from), button, Qt::NoButton, modifiers);
        mouse(target, QEvent::MouseButtonDblClick, at(from), button, button, modifiers);
    }
    // A release or move near the last point now and then: short strokes, as most are.
    QPoint last = from;
    const auto next = [&] {
        last = m_dice.percent(50) ? last + QPoint(coordinate(-60, 60), coordinate(-60, 60)) : randomPoint();
        return last;
    };
    for (int moves = m_dice.pick({0, 0, 0, 0, 0, 0, 1, 1, 1, 2}); moves > 0; --moves) {
        const QPoint p = next();
        note(QStringLiteral("move %1").arg(pointText(p)));
        mouse(target, QEvent::MouseMove, at(p), Qt::NoButton, button, modifiers);
    }
    if (kind >= 5 && kind < 12) {
        // A second button pressed and released while the first is held.
        Qt::MouseButton second = randomButton();
        if (second == button)
            second = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
        const QPoint p = randomPoint(), q = randomPoint();
        note(QStringLiteral("%1 pressed at %2, released at %3").arg(buttonName(second), pointText(p), pointText(q)));
        mouse(target, QEvent::MouseButtonPress, at(p), second, button | second, modifiers);
        mouse(target, QEvent::MouseMove, at(q), Qt::NoButton, button | second, modifiers);
        mouse(target, QEvent::MouseButtonRelease, at(q), second, button, modifiers);
    }
    const QPoint to = next();
    note(QStringLiteral("release %1").arg(pointText(to)));
    mouse(target, QEvent::MouseButtonRelease, at(to), button, Qt::NoButton, modifiers);
}

// The pointer over the drawing with no button held, or leaving it: no preview.
void TestRandomUse::hover()
{
    m_noPush = true;
    const QPoint p = randomPoint();
    begin(QStringLiteral("hover %1").arg(pointText(p)));
    mouse(area(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    if (m_dice.percent(30)) {
        note(QStringLiteral("leave"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(area(), &leave);
    }
    expectNoModal(QStringLiteral("a hover"));
}

void TestRandomUse::selectTool(bool byKey)
{
    // The drawing tools more often than COPY and INPUT, which ask a question each time.
    const int k = m_dice.pick({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5});
    const ToolRow &row = kTools[k];
    QString word = QLatin1String(row.word);
    Tool tool = row.tool;
    bool ignored = false;
    if (byKey) {
        // Typed into the point or command box, the key goes nowhere: the tool stays.
        activate();
        const QWidget *focus = QApplication::focusWidget();
        ignored = focus && qobject_cast<const DisplayBox *>(focus);
        begin(QStringLiteral("key %1 (%2)%3")
                  .arg(QKeySequence(row.key).toString(), word,
                       ignored ? QStringLiteral(" into ") + focus->objectName() : QString()));
        if (ignored) {
            tool = m_window->tools().ToolMode;
            word = commandBox()->text();
        }
        keyClick(row.key);
    } else {
        begin(QStringLiteral("click %1").arg(word));
        QTest::mouseClick(m_window->findChild<QToolButton *>(word), Qt::LeftButton);
        settle();
    }
    if (m_window->tools().ToolMode != tool)
        fail(QStringLiteral("the tool is %1 after %2").arg(toolWord(m_window->tools().ToolMode), word));
    const QString command = commandBox()->text();
    if (command != word && (tool != Tool::Input || command != kOverValue))
        fail(QStringLiteral("the command box holds %1 after %2").arg(quoted(command), word));
    if (row.tool != Tool::Input || ignored)
        expectNoModal(word);
}

// The spin button's arrows, or Up and Down with the focus on it: the next stroke count or the next
// style and colour, the swatch drawn afresh, and no step.
void TestRandomUse::stepPen(bool byKey)
{
    m_noPush = true;
    const bool up = m_dice.percent(50);
    // Now and then the upper arrow again and again, back to the thin pen, as one draws mostly.
    const int steps = up && m_settings.PenStrokes > 1 && m_dice.percent(40) ? (21 - m_settings.PenStrokes) / 5 + 1 : 1;
    const QString arrow = up ? QStringLiteral("SpinUp") : QStringLiteral("SpinDown");
    auto *spin = area()->findChild<QWidget *>(QStringLiteral("SpinButton1"));
    const QString times = steps > 1 ? QStringLiteral(", %1 times").arg(steps) : QString();
    if (byKey)
        begin(QStringLiteral("key %1 on the spin button%2")
                  .arg(up ? QStringLiteral("Up") : QStringLiteral("Down"), times));
    else
        begin(QStringLiteral("click %1%2").arg(arrow, times));
    for (int i = 0; i < steps && m_failure.isEmpty(); ++i) {
        const DrawSettings was = m_settings;
        const int index = history().index(), count = history().count();
        if (byKey) {
            activate();
            spin->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != spin) {
                fail(QStringLiteral("the spin button did not take the focus"));
                return;
            }
            QTest::keyClick(spin, up ? Qt::Key_Up : Qt::Key_Down);
        } else {
            QTest::mouseClick(spin->findChild<QToolButton *>(arrow), Qt::LeftButton);
        }
        const int strokes = up ? (was.PenStrokes >= 21 ? 1 : was.PenStrokes + 5) : was.PenStrokes;
        const int style = up ? was.PenStyle : (was.PenStyle + 1) % 5;
        if (m_settings.PenStrokes != strokes || m_settings.PenStyle != style || m_settings.PenColorNo != style)
            fail(QStringLiteral("the pen went from %1 strokes, style %2, colour %3 to %4, %5, %6")
                     .arg(was.PenStrokes)
                     .arg(was.PenStyle)
                     .arg(was.PenColorNo)
                     .arg(m_settings.PenStrokes)
                     .arg(m_settings.PenStyle)
                     .arg(m_settings.PenColorNo));
        else if (history().index() != index || history().count() != count)
            fail(QStringLiteral("a pen step moved the history from %1 of %2 to %3 of %4")
                     .arg(index)
                     .arg(count)
                     .arg(history().index())
                     .arg(history().count()));
        else
            fail(swatchProblem());
    }
    expectNoModal(QStringLiteral("a pen step"));
}

// 0: undo, 1: redo; by Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z or the Edit menu. One step when there is one.
void TestRandomUse::undoOrRedo(int how)
{
    m_noPush = true;
    const bool undo = how == 0;
    const int index = history().index(), count = history().count();
    const bool possible = undo ? history().canUndo() : history().canRedo();
    const QKeySequence sequence = undo                 ? QKeySequence(Qt::CTRL | Qt::Key_Z)
                                  : m_dice.percent(50) ? QKeySequence(Qt::CTRL | Qt::Key_Y)
                                                       : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    run(action(undo ? "Undo" : "Redo"), "Edit", sequence, undo ? QStringLiteral("undo") : QStringLiteral("redo"));
    const int expected = index + (possible ? (undo ? -1 : 1) : 0);
    if (history().index() != expected || history().count() != count)
        fail(QStringLiteral("%1 at index %2 of %3 left index %4 of %5")
                 .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"))
                 .arg(index)
                 .arg(count)
                 .arg(history().index())
                 .arg(history().count()));
    expectNoModal(undo ? QStringLiteral("undo") : QStringLiteral("redo"));
    ++m_counts[possible ? QStringLiteral("undo and redo steps") : QStringLiteral("undo and redo with none")];
}

// Ctrl+C or Edit ▸ Copy: the drawing as a save would write it on the clipboard, and the drawing as
// it was.
void TestRandomUse::copy()
{
    m_noPush = true;
    const Snapshot before = snapshot();
    run(action("Copy"), "Edit", QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("copy"));
    const QImage copied = QGuiApplication::clipboard()->image();
    if (const QString problem = asSavedProblem(copied); !problem.isEmpty())
        fail(QStringLiteral("the clipboard does not hold the drawing as saved: %1").arg(problem));
    expectUnchanged(before, QStringLiteral("the copy"));
    expectNoModal(QStringLiteral("the copy"));
    m_clip = copied;
    if (!pasteOnInEditMenu())
        fail(QStringLiteral("Paste is off in the Edit menu with the drawing on the clipboard"));
}

// Ctrl+V or Edit ▸ Paste: an image on the clipboard becomes the drawing, as an open makes it; with
// none, Paste is off in the menu, and Ctrl+V says so and changes nothing.
void TestRandomUse::paste()
{
    const Snapshot before = snapshot();
    m_noPush = m_clip.isNull();
    const Route route =
        run(action("Paste"), "Edit", QKeySequence(Qt::CTRL | Qt::Key_V),
            m_clip.isNull() ? QStringLiteral("paste without an image")
                            : QStringLiteral("paste of %1 × %2").arg(m_clip.width()).arg(m_clip.height()));
    if (m_clip.isNull()) {
        const QStringList expected =
            route == Route::OffInMenu ? QStringList() : QStringList{QStringLiteral("PasteMessage")};
        if (m_shown != expected)
            fail(QStringLiteral("a paste without an image showed [%1]").arg(m_shown.join(QStringLiteral(", "))));
        expectUnchanged(before, QStringLiteral("a paste without an image"));
        return;
    }
    if (route == Route::OffInMenu)
        fail(QStringLiteral("Paste is off in the Edit menu with an image on the clipboard"));
    expectNoModal(QStringLiteral("the paste"));
    const QImage expected = drawingOf(m_clip);
    if (const QString problem = difference(image(), expected); !problem.isEmpty())
        fail(QStringLiteral("the pasted drawing is not the clipboard's image: %1").arg(problem));
    else if (const QString problem = historyProblem(before, !same(before.image, expected)); !problem.isEmpty())
        fail(QStringLiteral("after the paste %1").arg(problem));
    ++m_counts[QStringLiteral("pastes")];
}

// Another program puts text, an image or nothing on the clipboard.
void TestRandomUse::foreignClipboard()
{
    m_noPush = true;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const int r = m_dice.below(100);
    if (r < 40) {
        const QString text = valueText(false);
        begin(QStringLiteral("text %1 put on the clipboard").arg(quoted(text)));
        clipboard->setText(text);
        m_clip = QImage();
    } else if (r < 55) {
        begin(QStringLiteral("clipboard cleared"));
        clipboard->clear();
        m_clip = QImage();
    } else {
        m_clip = foreignImage();
        begin(QStringLiteral("a %1 × %2 image%3%4 put on the clipboard")
                  .arg(m_clip.width())
                  .arg(m_clip.height())
                  .arg(m_clip.hasAlphaChannel() ? QStringLiteral(" with transparency") : QString(),
                       m_clip.devicePixelRatio() != 1 ? QStringLiteral(" at ratio 2") : QString()));
        clipboard->setImage(m_clip);
    }
    if (const bool on = pasteOnInEditMenu(); on != !m_clip.isNull())
        fail(QStringLiteral("Paste is %1 in the Edit menu").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
}

// Ctrl+S or File ▸ Save: to the path of the last open or save without a dialog, or through the FILE
// dialog when there is none yet.
void TestRandomUse::save()
{
    const QString path = m_lastPath;
    const Snapshot before = snapshot();
    m_noPush = !path.isEmpty();
    run(action("Save"), "File", QKeySequence(Qt::CTRL | Qt::Key_S),
        QStringLiteral("save to %1").arg(path.isEmpty() ? QStringLiteral("no path yet") : pathText(path)));
    if (path.isEmpty()) {
        if (m_shown.value(0) != QLatin1String("Form3"))
            fail(QStringLiteral("Save with no path yet showed [%1], not the FILE dialog")
                     .arg(m_shown.join(QStringLiteral(", "))));
        return;
    }
    const bool expected = canSave(path);
    const bool done = !m_shown.contains(QStringLiteral("FileMessage"));
    ++m_counts[done ? QStringLiteral("save again done") : QStringLiteral("save again refused")];
    if (m_shown.contains(QStringLiteral("Form3")))
        fail(QStringLiteral("Save showed the FILE dialog, with %1 the last path").arg(pathText(path)));
    else if (done != expected)
        fail(QStringLiteral("the save to %1 %2")
                 .arg(pathText(path), done ? QStringLiteral("went through") : QStringLiteral("failed")));
    else if (done && !m_shown.isEmpty())
        fail(QStringLiteral("the save to %1 showed %2").arg(pathText(path), m_shown.join(QStringLiteral(", "))));
    else if (done)
        expectSaved(path, before);
    else if (m_shown != QStringList{QStringLiteral("FileMessage")})
        fail(QStringLiteral("the failed save to %1 showed [%2]")
                 .arg(pathText(path), m_shown.join(QStringLiteral(", "))));
    else
        expectUnchanged(before, QStringLiteral("the failed save to ") + pathText(path));
}

// File ▸ Open or File ▸ save As: the FILE dialog, answered and checked by answerFile().
void TestRandomUse::showFileDialog(bool open)
{
    run(action(open ? "Open" : "Saveas"), "File", QKeySequence(),
        open ? QStringLiteral("File ▸ Open") : QStringLiteral("File ▸ save As"));
    if (m_shown.value(0) != QLatin1String("Form3"))
        fail(QStringLiteral("File ▸ %1 showed [%2]")
                 .arg(open ? QStringLiteral("Open") : QStringLiteral("save As"), m_shown.join(QStringLiteral(", "))));
}

// A file dropped onto the drawing opens as File ▸ Open opens it.
void TestRandomUse::dropFile()
{
    static const QStringList kNames = {"a.bmp", "b.png",         "sub/c.bmp", "ドロー 1.bmp", "picture.bmp", "e",
                                       "d.BMP", "missing/x.bmp", "sub",       "notes.txt",    "short.bmp"};
    const QString path = inDir(m_dice.pick(kNames));
    begin(QStringLiteral("drop %1").arg(pathText(path)));
    const Snapshot before = snapshot();
    const bool expected = canOpen(path);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(int(m_dice.between(0, kSurfaceWidth - 1)), int(m_dice.between(60, kSurfaceHeight - 1)));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(area(), &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(area(), &drop);
    const bool done = m_shown.isEmpty();
    ++m_counts[done ? QStringLiteral("drops done") : QStringLiteral("drops refused")];
    if (done != expected)
        fail(QStringLiteral("the drop of %1 %2")
                 .arg(pathText(path), done ? QStringLiteral("went through") : QStringLiteral("failed")));
    else if (done)
        expectOpened(path, before);
    else if (m_shown != QStringList{QStringLiteral("FileMessage")})
        fail(QStringLiteral("the failed drop of %1 showed [%2]")
                 .arg(pathText(path), m_shown.join(QStringLiteral(", "))));
    else
        expectUnchanged(before, QStringLiteral("the failed drop of ") + pathText(path));
}

void TestRandomUse::toggleGrid()
{
    m_noPush = true;
    const Snapshot before = snapshot();
    run(action("Grid"), "View", QKeySequence(Qt::CTRL | Qt::Key_G), QStringLiteral("grid"));
    m_grid = !m_grid;
    auto *drawing = qobject_cast<DrawingArea *>(area());
    if (drawing->gridShown() != m_grid)
        fail(QStringLiteral("the grid is %1")
                 .arg(drawing->gridShown() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    expectUnchanged(before, QStringLiteral("the grid"));
    expectNoModal(QStringLiteral("the grid"));
}

// The keyboard about the window: Tab through its stops, arrows along the tool bar, Space and Enter
// on what has the focus.
void TestRandomUse::focusKeys()
{
    const Qt::Key key =
        m_dice.pick({Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space,
                     Qt::Key_Return, Qt::Key_Escape, Qt::Key_A, Qt::Key_Delete, Qt::Key_Home});
    activate();
    QWidget *focus = QApplication::focusWidget();
    begin(QStringLiteral("key %1 on %2")
              .arg(QKeySequence(key).toString(), focus ? focus->objectName() : QStringLiteral("nothing")));
    keyClick(key);
}

// The window's close box with unsaved changes: the question, answered Cancel, and the window stays.
void TestRandomUse::tryToClose()
{
    m_noPush = true;
    if (history().isSaved()) {
        hover(); // nothing to ask about: the window would close
        return;
    }
    begin(QStringLiteral("close the window"));
    const bool closed = m_window->close();
    if (closed || !m_window->isVisible())
        fail(QStringLiteral("the window closed although the question was not answered Save or Discard"));
    else if (m_shown != QStringList{QStringLiteral("CloseQuestion")})
        fail(QStringLiteral("closing showed [%1]").arg(m_shown.join(QStringLiteral(", "))));
}

// The files change behind the program's back, as in a file manager.
void TestRandomUse::changeFiles()
{
    m_noPush = true;
    const QString sub = inDir(QStringLiteral("sub"));
    const QString c = inDir(QStringLiteral("sub/c.bmp"));
    const QString a = inDir(QStringLiteral("a.bmp"));
    switch (m_dice.below(5)) {
    case 0:
        begin(QStringLiteral("the folder sub removed"));
        if (QFileInfo(sub).isDir())
            QDir(sub).removeRecursively();
        else
            QFile::remove(sub);
        forgetPicturesAt(sub);
        break;
    case 1:
        begin(QStringLiteral("the folder sub made"));
        if (!QFileInfo(sub).isDir()) {
            QFile::remove(sub);
            forgetPicturesAt(sub);
            QDir(m_dir->path()).mkdir(QStringLiteral("sub"));
        }
        break;
    case 2:
        begin(QStringLiteral("a folder made at sub/c.bmp"));
        if (QFileInfo(sub).isDir()) {
            QFile::remove(c);
            forgetPicturesAt(c);
            QDir(sub).mkdir(QStringLiteral("c.bmp"));
        }
        break;
    case 3:
        begin(QStringLiteral("a.bmp written over with text"));
        if (!QFileInfo(a).isDir()) {
            writeFile(a, "<html>not a picture</html>\n");
            forgetPicturesAt(a);
        }
        break;
    default:
        begin(QStringLiteral("a.bmp removed"));
        QFile::remove(a);
        forgetPicturesAt(a);
        break;
    }
}

QTEST_MAIN(TestRandomUse)
#include "tst_random_use.moc"
