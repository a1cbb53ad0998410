// Every drawing action timed from the event that starts it to the changed pixels in the image and
// the repaint requested, each beside its floor: the same work done with nothing of ours in between
// (QPainter straight on a bare QImage, one memcpy, the saved bytes written through QSaveFile, a
// bare QImage::save or load). Prints a table of medians, the ratio to the floor and the share of a
// 60 Hz frame.
#include "core/block_copy.h"
#include "core/changes.h"
#include "core/command.h"
#include "core/draw_settings.h"
#include "core/journal.h"
#include "core/snap.h"
#include "core/strokes.h"
#include "core/swatch.h"
#include "surface/palette.h"
#include "surface/picture_file.h"
#include "windows/drawing_area.h"
#include "windows/magnifier.h"
#include "windows/main_window.h"
#include "windows/numeric_entry_dialog.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

constexpr double kFrameMicroseconds = 1e6 / 60.0;

// Records the lines and circles an action draws, to replay them with a bare QPainter.
class Recorder : public Canvas
{
public:
    struct Shape {
        bool circle;
        float a, b, c, d;
        int colour;
        int width;
    };
    void Line(float x1, float y1, float x2, float y2, int colour) override
    {
        shapes.push_back({false, x1, y1, x2, y2, colour, pen().DrawWidth});
    }
    void Circle(float x, float y, float r, int colour) override
    {
        shapes.push_back({true, x, y, r, 0, colour, pen().DrawWidth});
    }
    std::vector<Shape> shapes;
};

void replayWithQPainter(QImage &image, const std::vector<Recorder::Shape> &shapes)
{
    QPainter painter(&image);
    for (const Recorder::Shape &s : shapes) {
        painter.setPen(QPen(QColor(paletteColour(s.colour)), s.width));
        if (s.circle)
            painter.drawEllipse(QPointF(s.a, s.b), s.c, s.c);
        else
            painter.drawLine(QLineF(s.a, s.b, s.c, s.d));
    }
}

QImage bareImage()
{
    QImage image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The image as Qt's bitmap writer makes it.
QByteArray bitmapBytes(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A main window with the tool chosen and the pen at 21 strokes.
struct Window {
    DrawSettings settings;
    std::unique_ptr<MainWindow> window;

    explicit Window(Tool tool)
    {
        window = std::make_unique<MainWindow>(settings);
        window->findChild<QToolButton *>(toolWord(tool))->click();
        for (int i = 0; i < 4; ++i)
            window->findChild<QToolButton *>(QStringLiteral("SpinUp"))->click();
    }
    void mouse(QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, window->drawingArea()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->drawingArea(), &event);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseButtonRelease, to);
    }
};

DrawSettings pen21()
{
    DrawSettings settings;
    ResetPen(settings);
    settings.PenStrokes = 21;
    return settings;
}

void dragCase(benchmark::State &state, Tool tool, QPoint from, QPoint to)
{
    Window w(tool);
    for (auto _ : state)
        w.drag(from, to);
}

void floorCase(benchmark::State &state, const std::function<void(Canvas &)> &draw)
{
    Recorder recorder;
    draw(recorder);
    QImage image = bareImage();
    for (auto _ : state) {
        replayWithQPainter(image, recorder.shapes);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The durable replace of a file of the bitmap's size beside a plain write in place, measured for a
// figure of their own after the table.
const std::string kDurableReplace = "QSaveFile write and commit of a file of the bitmap's size";
const std::string kPlainWrite = "QFile write in place of the same bytes";

const QPoint kCentre(246, 185);

struct Row {
    std::string name;
    std::string floor; // unique: the case's name with the floor's description
    std::string floorLabel;
    std::vector<std::string> moreFloors; // further floors, each named like floor
    bool cpuToo = false;                 // the benchmark thread's CPU time shown too, beside the floor's
};

std::vector<Row> &rows()
{
    static std::vector<Row> table;
    return table;
}

// Registers a case with the unit of the table; VELMORA_BENCH_ITERATIONS=<n> runs each exactly n
// times, for counting instructions under callgrind, where timing would run it for ever.
void registerCase(const std::string &name, std::function<void(benchmark::State &)> run)
{
    benchmark::internal::Benchmark *bench =
        benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMicrosecond);
    if (const char *iterations = std::getenv("VELMORA_BENCH_ITERATIONS"))
        bench->Iterations(std::max(1, std::atoi(iterations)));
}

void pair(const std::string &name, std::function<void(benchmark::State &)> run, const std::string &floorLabel,
          std::function<void(benchmark::State &)> floorRun)
{
    const std::string floor = name + " /" + floorLabel;
    rows().push_back({name, floor, floorLabel, {}});
    registerCase(name, run);
    registerCase(floor, floorRun);
}

// A further floor for the case registered last, shown under the first with the case's ratio to it.
void alsoFloor(const std::string &floorLabel, std::function<void(benchmark::State &)> floorRun)
{
    Row &row = rows().back();
    row.moreFloors.push_back(row.name + " /" + floorLabel);
    registerCase(row.moreFloors.back(), floorRun);
}

// A widget that only paints an image in its paint event: what any program pays to repaint one.
class BareImageWidget : public QWidget
{
public:
    explicit BareImageWidget(const QImage &image) : m_image(image)
    {
        setFixedSize(image.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_image, event->rect());
    }

private:
    const QImage &m_image;
};

// The one target of every repaint at a device pixel ratio, made once: targets at other addresses
// would line up differently in memory, which moves a copy of this size by more than the
// differences looked for.
QImage &repaintTarget(int ratio)
{
    static std::map<int, QImage> targets;
    auto [at, made] = targets.try_emplace(ratio, kSurfaceWidth * ratio, kSurfaceHeight * ratio, QImage::Format_RGB32);
    if (made)
        at->second.setDevicePixelRatio(ratio);
    return at->second;
}

// A full repaint of the drawing area and its floors. All three draw the drawing's own image, for
// the same reason.
void repaintCases(int ratio)
{
    struct Setup {
        Window window{Tool::Line};
        QImage &target;
        BareImageWidget bare{window.window->surface().image()};
        explicit Setup(int ratio) : target(repaintTarget(ratio)) {}
    };
    auto setup = std::make_shared<std::unique_ptr<Setup>>();
    auto get = [setup, ratio]() -> Setup & {
        if (!*setup)
            *setup = std::make_unique<Setup>(ratio);
        return **setup;
    };
    pair(
        "full repaint of the drawing area, device pixel ratio " + std::to_string(ratio),
        [=](benchmark::State &s) {
            Setup &w = get();
            for (auto _ : s)
                w.window.window->drawingArea()->render(&w.target, QPoint(), QRegion(), QWidget::RenderFlags());
        },
        "  floor: QPainter::drawImage of the image",
        [=](benchmark::State &s) {
            Setup &w = get();
            const QImage &image = w.window.window->surface().image();
            for (auto _ : s) {
                QPainter painter(&w.target);
                painter.drawImage(image.rect(), image, image.rect());
            }
        });
    alsoFloor("  floor: a bare QWidget drawing it in its paintEvent", [=](benchmark::State &s) {
        Setup &w = get();
        for (auto _ : s)
            w.bare.render(&w.target, QPoint(), QRegion(), QWidget::RenderFlags());
    });
}

// Undo and redo of a 21-stroke full-diagonal LINE, and the recording of its step, each beside the
// LINE row's drag itself: an undo or a redo may take at most what drawing the stroke takes, and
// recording the step at most a quarter of it.
void historyCases()
{
    const QPoint corner(491, 370), origin(0, 0);
    const auto lineRow = [=](benchmark::State &s) { dragCase(s, Tool::Line, origin, corner); };
    const auto stepAction = [](Window &w, const char *name) {
        return w.window->findChild<QAction *>(QLatin1String(name));
    };
    pair(
        "undo of that LINE",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            w.drag(origin, corner);
            for (auto _ : s) {
                stepAction(w, "Undo")->trigger();
                s.PauseTiming();
                stepAction(w, "Redo")->trigger();
                s.ResumeTiming();
            }
        },
        "  floor: the LINE drag itself", lineRow);
    pair(
        "redo of that LINE",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            w.drag(origin, corner);
            for (auto _ : s) {
                s.PauseTiming();
                stepAction(w, "Undo")->trigger();
                s.ResumeTiming();
                stepAction(w, "Redo")->trigger();
            }
        },
        "  floor: the LINE drag itself", lineRow);
    pair(
        "recording the undo step of that LINE",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            Surface &surface = w.window->surface();
            int colour = kBlack;
            for (auto _ : s) {
                // Black and white in turn, so that every stroke changes its pixels.
                s.PauseTiming();
                ThickStroke(surface, w.settings, 0, 0, 491, 370, colour);
                colour = colour == kBlack ? kBrightWhite : kBlack;
                s.ResumeTiming();
                w.window->history().recordStep(toolWord(Tool::Line));
            }
        },
        "  floor: the LINE drag itself", lineRow);
}

// A history of 1,000 steps: 21-stroke full diagonals, the two diagonals in turn, drawn and erased in
// pairs, so that every drag is a step.
void drawThousandSteps(Window &w)
{
    for (int i = 0; i < 1000; ++i) {
        w.window->findChild<QToolButton *>(toolWord(i % 4 < 2 ? Tool::Line : Tool::Erase))->click();
        if (i % 2 == 0)
            w.drag({0, 0}, {491, 370});
        else
            w.drag({0, 370}, {491, 0});
    }
}

// The memory that history takes.
std::size_t thousandStepsBytes()
{
    Window w(Tool::Line);
    drawThousandSteps(w);
    return w.window->history().count() == 1000 ? w.window->history().bytes() : 0;
}

// The journal of that history, as a start writes it.
QByteArray thousandStepsJournal()
{
    Window w(Tool::Line);
    drawThousandSteps(w);
    return journalOfHistory(w.window->surface(), w.window->history(), {});
}

// The journal read back into surface and history, as a start reads it.
JournalRead restore(const QByteArray &journal, Surface &surface, DrawingHistory &history)
{
    QBuffer buffer;
    buffer.setData(journal);
    buffer.open(QIODevice::ReadOnly);
    return readJournal(buffer, surface, history);
}

// What the journal costs: a LINE step journaled beside the same step without a journal, by wall
// time and by the GUI thread's own CPU time (it writes each record; the syncing is on the journal's
// own thread); reading back a journal of 1,000 steps, which performs their 1,000 commands again,
// beside performing the same commands on a drawing and a history with no journal, and beside
// applying the same steps' differences to a drawing in memory.
void journalCases(const QString &folder)
{
    const auto alternating = [](Window &w, int i) {
        // LINE and ERASE in turn, so that every drag changes its pixels and is a step.
        w.window->findChild<QToolButton *>(toolWord(i % 2 ? Tool::Erase : Tool::Line))->click();
        w.drag({0, 0}, {491, 370});
    };
    pair(
        "LINE 21 strokes, full diagonal, journaled",
        [=](benchmark::State &s) {
            // A folder of its own each time, so that no journal is left to offer.
            QTemporaryDir journals(folder + QStringLiteral("/journal-XXXXXX"));
            Window w(Tool::Line);
            w.window->keepJournal(journals.path());
            int i = 0;
            for (auto _ : s)
                alternating(w, i++);
            w.window->history().setSaved();
        },
        "  floor: the same without a journal",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            int i = 0;
            for (auto _ : s)
                alternating(w, i++);
        });
    // The GUI thread's share: its own CPU time, which leaves out the journal's thread and its syncs.
    rows().back().cpuToo = true;
    const QByteArray journal = thousandStepsJournal();
    pair(
        "restore a journal of 1,000 such steps",
        [=](benchmark::State &s) {
            for (auto _ : s) {
                Surface surface;
                DrawingHistory history(surface);
                if (restore(journal, surface, history).changes != 1000)
                    s.SkipWithError("the journal did not restore");
            }
        },
        "  floor: the same 1,000 commands performed, with no journal",
        [=](benchmark::State &s) {
            // The commands and pens the restore performs, as its history keeps them.
            std::vector<std::pair<Command, CommandPen>> commands;
            {
                Surface surface;
                DrawingHistory history(surface);
                restore(journal, surface, history);
                for (int i = 0; i < history.count(); ++i)
                    if (const StepCommand *command = history.stepCommand(i))
                        commands.emplace_back(commandOf(*command), command->pen);
            }
            if (commands.size() != 1000)
                s.SkipWithError("the journal's steps are not all commands");
            for (auto _ : s) {
                Surface surface;
                DrawingHistory history(surface);
                DrawSettings settings;
                std::optional<CapturedBlock> captured;
                for (const auto &[command, pen] : commands) {
                    setPen(pen, settings, surface.pen());
                    const Change change = performCommand(command, {surface, settings, captured, std::nullopt});
                    history.recordStep(commandName(command), change.points);
                }
                benchmark::DoNotOptimize(surface.image().constBits());
            }
        });
    alsoFloor("  floor: the same 1,000 differences applied to a drawing", [=](benchmark::State &s) {
        Surface surface;
        DrawingHistory history(surface);
        restore(journal, surface, history);
        QImage image = surface.image().copy();
        for (auto _ : s)
            for (int i = 0; i < history.count(); ++i)
                history.stepDifference(i).applyTo(image);
    });
}

// From a change to its durable record in the journal, for 100 LINE steps: the median and the worst.
std::pair<double, double> journalLatencyMs(const QString &folder)
{
    QTemporaryDir journals(folder + QStringLiteral("/journal-XXXXXX"));
    Window w(Tool::Line);
    w.window->keepJournal(journals.path());
    std::vector<double> times;
    for (int i = 0; i < 100; ++i) {
        w.window->findChild<QToolButton *>(toolWord(i % 2 ? Tool::Erase : Tool::Line))->click();
        QElapsedTimer timer;
        timer.start();
        w.drag({0, 0}, {491, 370});
        w.window->journal()->waitDurable(5000);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    w.window->history().setSaved();
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// One preview frame while dragging: the preview redrawn for a pointer move and the repaint of the
// rectangles it changed, beside drawing the same stroke into the image and repainting the same
// rectangles. Both are sent the pointer move, which shows the pointer's place in the point box
// whether a button is held or not.
struct Preview {
    const char *name;
    Tool tool;
    QPoint from, to, other; // the move goes to to and other in turn
};
const Preview kLinePreview{"LINE 21 strokes, full diagonal", Tool::Line, {0, 0}, {491, 370}, {490, 370}};

// Preview frames of a held drag in the window, one a move.
void previewFrames(benchmark::State &s, Window &w, const Preview &p, int ratio)
{
    QImage &target = repaintTarget(ratio);
    QWidget *area = w.window->drawingArea();
    w.mouse(QEvent::MouseButtonPress, p.from);
    bool other = false;
    for (auto _ : s) {
        const QPoint at = (other = !other) ? p.other : p.to;
        const QRect before = w.window->screen().preview().drawn();
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        const QRect changed = before | w.window->screen().preview().drawn();
        area->render(&target, changed.topLeft(), QRegion(changed), QWidget::RenderFlags());
    }
}

void previewCases(int ratio)
{
    for (const Preview &p :
         {kLinePreview, Preview{"CIRCLE 21 strokes, radius 600", Tool::Circle, {246, 185}, {846, 185}, {845, 185}}}) {
        const std::string name =
            std::string("preview frame, ") + p.name + ", device pixel ratio " + std::to_string(ratio);
        pair(
            name,
            [=](benchmark::State &s) {
                Window w(p.tool);
                previewFrames(s, w, p, ratio);
            },
            "  floor: a move with no button held, the stroke drawn into the image, the same repaint",
            [=](benchmark::State &s) {
                Window w(p.tool);
                QImage &target = repaintTarget(ratio);
                QWidget *area = w.window->drawingArea();
                bool other = false;
                PointerTools tools;
                tools.ToolMode = p.tool;
                Press(tools, Qt::LeftButton, {}, p.from.x(), p.from.y());
                Surface surface;
                Release(tools, w.settings, surface, nullptr, Qt::LeftButton, {}, p.to.x(), p.to.y());
                const QRect changed = surface.touchedRows().bounds();
                for (auto _ : s) {
                    // Every move shows where the pointer is, with a button held or not.
                    const QPoint at = (other = !other) ? p.other : p.to;
                    QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                     Qt::NoModifier);
                    QCoreApplication::sendEvent(area, &move);
                    Release(tools, w.settings, surface, nullptr, Qt::LeftButton, {}, p.to.x(), p.to.y());
                    area->render(&target, changed.topLeft(), QRegion(changed), QWidget::RenderFlags());
                }
            });
    }
}

// 1,000 short LINE strokes all over the drawing, each a step offering its two ends, drawn with
// the snaps off.
void drawThousandStrokes(Window &w)
{
    for (int i = 0; i < 1000; ++i) {
        const QPoint from(i * 37 % 470, 60 + i * 53 % 300);
        w.drag(from, from + QPoint(3 + i % 17, 2 + i % 13));
    }
}

// Where a press, a move or a release lands with both snaps on, among the points of 1,000 strokes,
// beside the preview frame that every move of a held drag costs: the finding of the point must
// take a small share of it. And the points indexed again, as the first move after each change
// does. Half the places asked lie within reach of a point, half not, where the grid takes them.
void snapCases()
{
    struct Setup {
        Window window{Tool::Line};
        SnapIndex index;
        std::vector<QPointF> places;
        Setup()
        {
            drawThousandStrokes(window);
            const std::vector<QPoint> points = offeredPoints(window.window->history());
            index = SnapIndex(points);
            for (std::size_t i = 0; i < 64; ++i)
                places.push_back(i % 2 ? QPointF(points[i * 31 % points.size()]) + QPointF(2, -3)
                                       : QPointF(double(i * 97 % 492), double(i * 61 % 371)));
        }
    };
    auto setup = std::make_shared<std::unique_ptr<Setup>>();
    auto get = [setup]() -> Setup & {
        if (!*setup)
            *setup = std::make_unique<Setup>();
        return **setup;
    };
    const auto frameFloor = [](benchmark::State &s) {
        Window w(kLinePreview.tool);
        previewFrames(s, w, kLinePreview, 1);
    };
    const std::string floorLabel = std::string("  floor: a preview frame, ") + kLinePreview.name;
    // A move asks twice: where it lands (the POINT box, the preview), and which point to mark. A
    // hundred moves at a time, for the table's tenths of a microsecond.
    pair(
        "snap point among 1,000 strokes' points, 100 moves (both on)",
        [=](benchmark::State &s) {
            Setup &w = get();
            if (w.index.size() < 1900)
                s.SkipWithError("the strokes offer too few points");
            std::size_t i = 0;
            for (auto _ : s)
                for (int move = 0; move < 100; ++move) {
                    const QPointF at = w.places[i++ % w.places.size()];
                    benchmark::DoNotOptimize(snapped(at, {true, true}, w.index));
                    benchmark::DoNotOptimize(w.index.nearest(at));
                }
        },
        floorLabel, frameFloor);
    pair(
        "snap points of 1,000 strokes indexed again",
        [=](benchmark::State &s) {
            Setup &w = get();
            for (auto _ : s)
                benchmark::DoNotOptimize(SnapIndex(offeredPoints(w.window.window->history())).size());
        },
        floorLabel, frameFloor);
    pair(
        "preview frame among 1,000 strokes, both snaps on",
        [=](benchmark::State &s) {
            Window w(kLinePreview.tool);
            drawThousandStrokes(w);
            w.window->findChild<QAction *>(QStringLiteral("SnapToGrid"))->setChecked(true);
            w.window->findChild<QAction *>(QStringLiteral("SnapToPoints"))->setChecked(true);
            previewFrames(s, w, kLinePreview, 1);
        },
        "  floor: the same frame with both off",
        [=](benchmark::State &s) {
            Window w(kLinePreview.tool);
            drawThousandStrokes(w);
            previewFrames(s, w, kLinePreview, 1);
        });
}

// The device pixel ratio this run paints windows at: 2 in the child run main starts with
// QT_SCALE_FACTOR=2 for the real window's rows at that ratio, 1 otherwise.
int runRatio()
{
    return qRound(qApp->devicePixelRatio());
}

// The main window shown, with the tool chosen and the pen at 21 strokes, painted whole once into
// its backing store.
struct ShownWindow : Window {
    explicit ShownWindow(Tool tool) : Window(tool)
    {
        window->show();
        for (int i = 0; i < 100 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The window's pending repaint, and every other event the move posted, as the event loop runs
    // them: the widgets painted into the backing store over what was updated, then flushed. All
    // at once, as the loop does it: sent for one receiver, the events would stay in Qt's list,
    // and every later move would pass over them all again.
    void paintPending() { QCoreApplication::sendPostedEvents(); }
};

// One move of a held drag in the real window, painted: a function of its own, so that callgrind
// can collect inside it alone (--toggle-collect='*realWindowMove*').
[[gnu::noinline]] void realWindowMove(ShownWindow &w, QPoint at)
{
    QWidget *area = w.window->drawingArea();
    QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    w.paintPending();
}

// Its floor: the same stroke drawn into an image, and the rectangles it changed drawn into an image
// of the window's size at the ratio (--toggle-collect='*realWindowFloorMove*').
[[gnu::noinline]] void realWindowFloorMove(PointerTools &tools, const DrawSettings &settings, Surface &surface,
                                           QImage &target, QPoint offset, const QRegion &changed, QPoint at)
{
    Release(tools, settings, surface, nullptr, Qt::LeftButton, {}, at.x(), at.y());
    QPainter painter(&target);
    for (const QRect &rect : changed)
        painter.drawImage(rect.translated(offset), surface.image(), rect);
}

// A held drag in the real main window, each pointer move with its repaint of the whole widget tree
// into the window's backing store, beside its floor: the same preview stroke drawn into an image
// and the rectangles it changed (the bands of the spans the stroke held before the move and holds
// after it, as the window repaints them) drawn into an image of the window's size. The moves go to
// the end point and one pixel short of it in turn.
void realWindowCases()
{
    const int ratio = runRatio();
    struct Drag {
        const char *name;
        Tool tool;
        QPoint from, to, other;
    };
    for (const Drag &d : {Drag{"LINE 21 strokes, full diagonal", Tool::Line, {0, 0}, {491, 370}, {490, 370}},
                          Drag{"CIRCLE 21 strokes, radius 180 about the centre", Tool::Circle, kCentre,
                               kCentre + QPoint(180, 0), kCentre + QPoint(179, 0)}}) {
        pair(
            std::string("real window, held ") + d.name + ", a move, device pixel ratio " + std::to_string(ratio),
            [=](benchmark::State &s) {
                ShownWindow w(d.tool);
                if (w.window->backingStore()->paintDevice()->devicePixelRatio() != ratio) {
                    s.SkipWithError("the window is not painted at that device pixel ratio");
                    return;
                }
                w.mouse(QEvent::MouseButtonPress, d.from);
                realWindowMove(w, d.to);
                bool other = false;
                for (auto _ : s)
                    realWindowMove(w, (other = !other) ? d.other : d.to);
            },
            "  floor: the stroke drawn into an image, the bands of its spans into the window's",
            [=](benchmark::State &s) {
                ShownWindow w(d.tool);
                if (w.window->backingStore()->paintDevice()->devicePixelRatio() != ratio) {
                    s.SkipWithError("the window is not painted at that device pixel ratio");
                    return;
                }
                QImage target(w.window->size() * ratio, QImage::Format_RGB32);
                target.setDevicePixelRatio(ratio);
                target.fill(Qt::white);
                const QPoint offset = w.window->drawingArea()->mapTo(w.window.get(), QPoint());
                PointerTools tools;
                tools.ToolMode = d.tool;
                Press(tools, Qt::LeftButton, {}, d.from.x(), d.from.y());
                // What a move changes: the bands of the spans the stroke held before it and holds after.
                RowBands bands(w.window->surface().image().height());
                const Surface white;
                ScreenPicture scratch(white);
                for (QPoint at : {d.to, d.other}) {
                    Release(tools, w.settings, scratch.preview(), nullptr, Qt::LeftButton, {}, at.x(), at.y());
                    bands.add(scratch.preview().rows());
                    scratch.clearPreview();
                }
                const QRegion changed = bands.region();
                Surface surface;
                bool other = false;
                for (auto _ : s) {
                    realWindowFloorMove(tools, w.settings, surface, target, offset, changed,
                                        (other = !other) ? d.other : d.to);
                    benchmark::DoNotOptimize(target.constBits());
                }
            });
    }
}

// A pointer move over the drawing, no button held, in the real window, and then every event it
// posted, as the event loop runs them: the drawing window's repaint and, with the magnifier open,
// the magnifier's (--toggle-collect='*realWindowPointerMove*'). All at once, as the loop does it,
// so that Qt also drops the events it has sent from its list (sent for one receiver, they stay
// there, and every later move would pass over them again).
[[gnu::noinline]] void realWindowPointerMove(ShownWindow &w, QPoint at)
{
    QWidget *area = w.window->drawingArea();
    QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QCoreApplication::sendPostedEvents();
}

// The floor's copy: the pixels the magnifier shows around centre, scaled into target of the
// magnifier's picture's size (--toggle-collect='*magnifierFloorCopy*').
[[gnu::noinline]] void magnifierFloorCopy(QImage &target, QSize size, const QImage &screen, QPoint centre, int factor)
{
    const QSize pixels = size / factor;
    QPainter(&target).drawImage(QRect(QPoint(), size), screen,
                                QRect(centre - QPoint(pixels.width() / 2, pixels.height() / 2), pixels));
}

// The magnifier open at 8 times (its first factor) beside the drawing window while the pointer
// moves over the drawing, one pixel and back, each move showing another pixel in the middle,
// beside its floor: the same move with the magnifier closed, and one scaled copy of the pixels it
// shows (its picture's size over the factor) into an image of its picture's size at the ratio.
void magnifierCases()
{
    const int ratio = runRatio();
    const QPoint at(300, 200), other(301, 200);
    const auto shown = [ratio](benchmark::State &s) {
        auto w = std::make_unique<ShownWindow>(Tool::Line);
        if (w->window->backingStore()->paintDevice()->devicePixelRatio() != ratio) {
            s.SkipWithError("the window is not painted at that device pixel ratio");
            return std::unique_ptr<ShownWindow>();
        }
        return w;
    };
    pair(
        "real window, a pointer move with the magnifier open, device pixel ratio " + std::to_string(ratio),
        [=](benchmark::State &s) {
            const std::unique_ptr<ShownWindow> w = shown(s);
            if (!w)
                return;
            w->window->findChild<QAction *>(QStringLiteral("Magnifier"))->trigger();
            Magnifier *magnifier = w->window->magnifier();
            for (int i = 0; i < 100 && !(magnifier->windowHandle() && magnifier->windowHandle()->isExposed()); ++i)
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            bool second = false;
            for (auto _ : s)
                realWindowPointerMove(*w, (second = !second) ? other : at);
        },
        "  floor: the move, magnifier closed; its pixels scaled into an image",
        [=](benchmark::State &s) {
            const std::unique_ptr<ShownWindow> w = shown(s);
            if (!w)
                return;
            const QSize size = w->window->magnifier()->view()->size();
            const int factor = w->window->magnifier()->factor();
            QImage target(size * ratio, QImage::Format_RGB32);
            target.setDevicePixelRatio(ratio);
            const QImage &screen = w->window->screen().image();
            bool second = false;
            for (auto _ : s) {
                const QPoint centre = (second = !second) ? other : at;
                realWindowPointerMove(*w, centre);
                magnifierFloorCopy(target, size, screen, centre, factor);
                benchmark::DoNotOptimize(target.constBits());
            }
        });
}

// The grid over a full repaint, beside the same repaint without it; and a line and a ring shown
// under the grid, which brings the grid's picture up to date where the stroke changed the drawing,
// beside the same stroke shown without the grid.
void gridCases(int ratio)
{
    const std::string dpr = ", device pixel ratio " + std::to_string(ratio);
    // A LINE window with the grid on or off and a target at the ratio, for each repetition of step.
    const auto withGrid = [ratio](bool grid, std::function<void(Window &, QImage &)> step) {
        return [=](benchmark::State &s) {
            Window w(Tool::Line);
            w.window->findChild<QAction *>(QStringLiteral("Grid"))->setChecked(grid);
            for (auto _ : s)
                step(w, repaintTarget(ratio));
        };
    };
    const auto repaint = [](Window &w, QImage &target) {
        w.window->drawingArea()->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    };
    pair("full repaint with the grid" + dpr, withGrid(true, repaint), "  floor: the same repaint without it",
         withGrid(false, repaint));
    // Drawn and erased in turn, so that every drag changes the drawing.
    const auto stroke = [erase = false](Window &w, QImage &target) mutable {
        w.window->findChild<QToolButton *>(toolWord((erase = !erase) ? Tool::Erase : Tool::Line))->click();
        w.drag({0, 0}, {491, 370});
        w.window->drawingArea()->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    };
    pair("LINE 21 strokes, full diagonal, and its repaint, with the grid" + dpr, withGrid(true, stroke),
         "  floor: the same without it", withGrid(false, stroke));
    // A ring's rows are two short spans each, not one across the ring. The circle tool draws black
    // only, so every drag after the first draws the same pixels again; it touches the same rows.
    const auto ring = [](Window &w, QImage &target) {
        w.window->findChild<QToolButton *>(toolWord(Tool::Circle))->click();
        w.drag(kCentre, kCentre + QPoint(180, 0));
        w.window->drawingArea()->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    };
    pair("CIRCLE 21 strokes, radius 180 about the centre, and its repaint, with the grid" + dpr, withGrid(true, ring),
         "  floor: the same without it", withGrid(false, ring));
}

// The drawing of the README's screenshot, drawn as tools/screenshot.sh draws it, with the same
// drags through the same window (a plate with a bored hole, dash-dot centre lines, four fixing
// holes, a bracket), as a save writes it: the swatch blanked.
QImage screenshotDrawing()
{
    Window w(Tool::Line);
    const auto button = [&](const char *name) { w.window->findChild<QToolButton *>(QLatin1String(name))->click(); };
    const auto tool = [&](Tool tool) { w.window->findChild<QToolButton *>(toolWord(tool))->click(); };
    const auto drags = [&](std::initializer_list<std::array<int, 4>> lines) {
        for (const auto &[x1, y1, x2, y2] : lines)
            w.drag({x1, y1}, {x2, y2});
    };
    button("SpinUp"); // from 21 strokes to 1
    drags({{60, 110, 300, 110}, {300, 110, 300, 300}, {300, 300, 60, 300}, {60, 300, 60, 110}});
    tool(Tool::Circle);
    drags({{180, 205, 230, 205}});
    for (int i = 0; i < 3; ++i)
        button("SpinDown"); // dash-dot
    tool(Tool::Line);
    drags({{110, 205, 250, 205}, {180, 130, 180, 280}});
    for (int i = 0; i < 2; ++i)
        button("SpinDown"); // solid black again
    for (int i = 0; i < 2; ++i)
        button("SpinUp"); // 11 strokes
    tool(Tool::Circle);
    drags({{85, 135, 95, 135}, {275, 135, 285, 135}, {85, 275, 95, 275}, {275, 275, 285, 275}});
    tool(Tool::HvLine);
    drags({{340, 300, 460, 300}, {340, 300, 340, 140}, {340, 140, 370, 140}});
    return pictureAsSaved(w.window->surface());
}

// The save of the screenshot's drawing as PNG, with a palette, beside a bare QImage::save of the
// same image as 24-bit PNG at Qt's default compression.
void pngSaveCase(const QString &saved, const QString &bare)
{
    pair(
        "PNG save of the screenshot drawing",
        [=](benchmark::State &s) {
            const QImage image = screenshotDrawing();
            for (auto _ : s)
                if (!writePicture(image, saved, OldFile::Replaced).ok)
                    s.SkipWithError("save failed");
        },
        "  floor: QImage::save as 24-bit PNG",
        [=](benchmark::State &s) {
            const QImage image = screenshotDrawing();
            for (auto _ : s)
                image.save(bare, "PNG");
        });
}

// The bytes of the screenshot's drawing saved as PNG and as 24-bit PNG by QImage::save, as the
// case and its floor write them; none where a write failed.
std::pair<qint64, qint64> pngSizes(const QString &saved, const QString &bare)
{
    const QImage image = screenshotDrawing();
    const bool written = writePicture(image, saved, OldFile::Replaced).ok && image.save(bare, "PNG");
    return written ? std::pair{QFile(saved).size(), QFile(bare).size()} : std::pair{qint64(0), qint64(0)};
}

class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;    // wall time, microseconds
    std::map<std::string, double> cpuMedians; // the benchmark thread's own CPU time, microseconds
};

void registerCases(const QString &folder)
{
    const QPoint corner(491, 370), origin(0, 0);
    pair(
        "LINE 21 strokes, full diagonal", [=](benchmark::State &s) { dragCase(s, Tool::Line, origin, corner); },
        "  floor: QPainter, the same 42 lines",
        [=](benchmark::State &s) {
            floorCase(s, [&](Canvas &c) { ThickStroke(c, pen21(), 0, 0, 491, 370, kBlack); });
        });
    pair(
        "ERASE 21 strokes, full diagonal", [=](benchmark::State &s) { dragCase(s, Tool::Erase, origin, corner); },
        "  floor: QPainter, the same 42 white lines",
        [=](benchmark::State &s) {
            floorCase(s, [&](Canvas &c) { ThickStroke(c, pen21(), 0, 0, 491, 370, kBrightWhite); });
        });
    pair(
        "HV-LINE 21 strokes, full width",
        [=](benchmark::State &s) { dragCase(s, Tool::HvLine, QPoint(0, 185), QPoint(491, 180)); },
        "  floor: QPainter, the same 42 lines",
        [=](benchmark::State &s) {
            floorCase(s, [&](Canvas &c) { AxisStroke(c, pen21(), 0, 185, 491, 180, kBlack); });
        });
    pair(
        "CIRCLE 21 strokes, radius 600 about the centre",
        [=](benchmark::State &s) { dragCase(s, Tool::Circle, kCentre, kCentre + QPoint(600, 0)); },
        "  floor: QPainter, the same 42 circles",
        [=](benchmark::State &s) { floorCase(s, [&](Canvas &c) { Rings(c, pen21(), 246, 185, 600, kBlack); }); });
    pair(
        "typed rings 21 strokes, radius 32767 (CIRCLE click)",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            for (auto _ : s) {
                // The dialog is made for each showing; only the click on CIRCLE is timed.
                s.PauseTiming();
                NumericEntryDialog entry(nullptr);
                entry.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("246"));
                entry.findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("185"));
                entry.findChild<QLineEdit *>(QStringLiteral("Text5"))->setText(QStringLiteral("32767"));
                QPushButton *circle = entry.findChild<QPushButton *>(QStringLiteral("Command4"));
                s.ResumeTiming();
                // The click checks the boxes; the window then draws what was entered.
                circle->click();
                w.window->perform(std::get<TypedRings>(entry.entry()));
            }
        },
        "  floor: QPainter, the same 42 circles",
        [=](benchmark::State &s) { floorCase(s, [&](Canvas &c) { Rings(c, pen21(), 246, 185, 32767, kBlack); }); });
    pair(
        "COPY of the whole drawing, capture and AND merge at (0, 0)",
        [=](benchmark::State &s) {
            Surface surface;
            DrawSettings settings;
            const DestinationAnswer origin{DestinationAnswer::Typed, 0, 0};
            for (auto _ : s) {
                BlockCapture capture(surface);
                capture.copyBlock(0, 0, -491, -370);
                MergeCapturedBlock(surface, settings, *capture.captured(), origin);
            }
        },
        "  floor: one memcpy of the image",
        [=](benchmark::State &s) {
            const QImage from = bareImage();
            QImage to = bareImage();
            for (auto _ : s) {
                std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
                benchmark::ClobberMemory();
            }
        });
    pair(
        "pen step (swatch redrawn at 21 strokes)",
        [=](benchmark::State &s) {
            Window w(Tool::Line);
            QToolButton *up = w.window->findChild<QToolButton *>(QStringLiteral("SpinUp"));
            for (auto _ : s) {
                w.settings.PenStrokes = 16; // the step goes to 21
                up->click();
            }
        },
        "  floor: QPainter, the same swatch lines",
        [=](benchmark::State &s) {
            floorCase(s, [&](Canvas &c) {
                DrawSettings settings = pen21();
                settings.PenStrokes = 16;
                StepStrokes(c, settings);
            });
        });
    for (int ratio : {1, 2})
        repaintCases(ratio);
    for (int ratio : {1, 2})
        gridCases(ratio);
    historyCases();
    journalCases(folder);
    for (int ratio : {1, 2})
        previewCases(ratio);
    snapCases();
    realWindowCases();
    magnifierCases();
    const QString saved = folder + QStringLiteral("/drawing.bmp");
    const QString bare = folder + QStringLiteral("/bare.bmp");
    pair(
        "save the 492 × 371 bitmap",
        [=](benchmark::State &s) {
            Surface surface;
            for (auto _ : s)
                if (!writePicture(surface.image(), saved, OldFile::Replaced).ok)
                    s.SkipWithError("save failed");
        },
        "  floor: the same bytes through QSaveFile: write, commit",
        [=](benchmark::State &s) {
            // The very file the save writes, made once by Qt's writer; the save must write the same.
            const QByteArray bytes = bitmapBytes(bareImage());
            Surface surface;
            if (!writePicture(surface.image(), saved, OldFile::Replaced).ok || readAll(saved) != bytes)
                s.SkipWithError("the save writes other bytes");
            for (auto _ : s) {
                // open() makes an unnamed file in the folder; commit() calls fdatasync on it, links it
                // in under a temporary name and renames that over the old file.
                QSaveFile file(bare);
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                if (!file.commit())
                    s.SkipWithError("commit failed");
            }
        });
    // What the durable replace costs beside a plain write: two of Qt's calls, none of the program's
    // code, so a figure after the table and no row of it.
    registerCase(kDurableReplace, [=](benchmark::State &s) {
        const QByteArray bytes(kSurfaceWidth * kSurfaceHeight * 3 + 54, 'x');
        for (auto _ : s) {
            QSaveFile file(saved);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.commit();
        }
    });
    registerCase(kPlainWrite, [=](benchmark::State &s) {
        const QByteArray bytes(kSurfaceWidth * kSurfaceHeight * 3 + 54, 'x');
        for (auto _ : s) {
            QFile file(bare);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    });
    pngSaveCase(folder + QStringLiteral("/screenshot.png"), folder + QStringLiteral("/screenshot-24-bit.png"));
    pair(
        "open the 492 × 371 bitmap",
        [=](benchmark::State &s) {
            Surface surface;
            writePicture(surface.image(), saved, OldFile::Replaced);
            for (auto _ : s) {
                const PictureRead read = readPicture(saved);
                if (!read.ok())
                    s.SkipWithError("open failed");
                surface.setPicture(read.image);
            }
        },
        "  floor: QImage::load",
        [=](benchmark::State &s) {
            bareImage().save(bare, "BMP");
            QImage image;
            for (auto _ : s)
                image.load(bare);
        });
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;

    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9", aggregates = "--benchmark_report_aggregates_only=true",
                colour = "--benchmark_color=false";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data(), colour.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    // A run at device pixel ratio 2 (QT_SCALE_FACTOR=2) holds the real window's rows alone, which
    // it hands to the run that started it in the file VELMORA_BENCH_RESULTS names.
    const bool scaledRun = runRatio() != 1;
    if (scaledRun) {
        realWindowCases();
        magnifierCases();
    } else {
        registerCases(folder.path());
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const QString results = qEnvironmentVariable("VELMORA_BENCH_RESULTS");
    if (scaledRun) {
        QFile file(results);
        if (!results.isEmpty() && file.open(QIODevice::WriteOnly))
            for (const Row &row : rows())
                if (reporter.medians.count(row.name) && reporter.medians.count(row.floor))
                    file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                                   .arg(QString::fromStdString(row.name), QString::fromStdString(row.floor),
                                        QString::fromStdString(row.floorLabel))
                                   .arg(reporter.medians[row.name], 0, 'g', 17)
                                   .arg(reporter.medians[row.floor], 0, 'g', 17)
                                   .toUtf8());
    } else if (qEnvironmentVariableIsEmpty("VELMORA_BENCH_ITERATIONS") &&
               std::any_of(reporter.medians.begin(), reporter.medians.end(),
                           [](const auto &median) { return median.first.rfind("real window", 0) == 0; })) {
        // The same rows at device pixel ratio 2, in a run of this program with the whole window
        // scaled, whose rows join the table; when the filter took the real window's rows at all.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        environment.insert(QStringLiteral("VELMORA_BENCH_RESULTS"), folder.filePath(QStringLiteral("ratio2.tsv")));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        std::fflush(stdout);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        QFile file(folder.filePath(QStringLiteral("ratio2.tsv")));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() != 5)
                    continue;
                rows().push_back({fields[0].toStdString(), fields[1].toStdString(), fields[2].toStdString(), {}});
                reporter.medians[fields[0].toStdString()] = fields[3].toDouble();
                reporter.medians[fields[1].toStdString()] = fields[4].toDouble();
            }
    }

    // The scaled run's rows are printed by the run that started it, in its table.
    if (scaledRun) {
        benchmark::Shutdown();
        return 0;
    }
    std::printf("\n%-62s %12s %9s %11s\n", "case (median of 9 runs)", "time", "× floor", "of a frame");
    for (const Row &row : rows()) {
        const auto found = reporter.medians.find(row.name), floor = reporter.medians.find(row.floor);
        if (found == reporter.medians.end() || floor == reporter.medians.end())
            continue;
        std::printf("%-62s %9.1f µs %9.2f %10.2f%%\n", row.name.c_str(), found->second, found->second / floor->second,
                    100.0 * found->second / kFrameMicroseconds);
        std::printf("%-62s %9.1f µs\n", row.floorLabel.c_str(), floor->second);
        if (row.cpuToo)
            std::printf("%-62s %9.1f µs %9.2f   (floor %.1f µs)\n", "  the GUI thread's CPU time",
                        reporter.cpuMedians[row.name], reporter.cpuMedians[row.name] / reporter.cpuMedians[row.floor],
                        reporter.cpuMedians[row.floor]);
        for (const std::string &more : row.moreFloors)
            if (const auto other = reporter.medians.find(more); other != reporter.medians.end())
                std::printf("%-62s %9.1f µs %9.2f\n", more.substr(row.name.size() + 2).c_str(), other->second,
                            found->second / other->second);
    }
    if (const auto durable = reporter.medians.find(kDurableReplace), plain = reporter.medians.find(kPlainWrite);
        durable != reporter.medians.end() && plain != reporter.medians.end())
        std::printf("\nthe durable replace, which the save and its floor both pay: %s, %.1f µs, %.2f × a %s "
                    "(%.1f µs)\n",
                    kDurableReplace.c_str(), durable->second, durable->second / plain->second, kPlainWrite.c_str(),
                    plain->second);
    const std::size_t history = thousandStepsBytes();
    std::printf("\nhistory of 1,000 steps of 21-stroke full diagonals: %.2f MiB (at most 8 MiB)\n",
                double(history) / (1 << 20));
    const qint64 journal = thousandStepsJournal().size();
    std::printf("journal of those 1,000 steps on disk: %.2f MiB, %.2f × the history's memory (at most 1.25)\n",
                double(journal) / (1 << 20), double(journal) / double(history));
    const auto [median, worst] = journalLatencyMs(folder.path());
    std::printf("from a change to its durable record, 100 LINE steps: median %.1f ms, worst %.1f ms (at most 1 s)\n",
                median, worst);
    const auto [png, rgb] =
        pngSizes(folder.filePath(QStringLiteral("sizes.png")), folder.filePath(QStringLiteral("sizes-24-bit.png")));
    std::printf("PNG of the screenshot drawing: %lld bytes (24-bit PNG by QImage::save: %lld bytes)\n",
                static_cast<long long>(png), static_cast<long long>(rgb));
    benchmark::Shutdown();
    return 0;
}
