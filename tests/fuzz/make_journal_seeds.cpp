// Writes the seed corpus of fuzz_journal into <folder>/journal:
//   make_journal_seeds tests/fuzz/corpus
// Each seed is the journal of changes made as the main window makes them, written by the
// program's own record functions: strokes of several pens, pen steps, undo and redo, a save and an
// open, a journal made shorter with a second base, enough steps to pass the target's budget, steps
// with the points they offer to snap to; and two the reader refuses in part or whole, one cut
// short in mid-record and one of a newer version.

#include "core/changes.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/pointer_tools.h"
#include "core/snap.h"
#include "core/strokes.h"
#include "core/swatch.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace velmora;

namespace {

QDir out;
int failures = 0;

void save(const QString &name, const QByteArray &bytes)
{
    out.mkpath(QStringLiteral("journal"));
    QFile file(out.filePath(QStringLiteral("journal/") + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
        ++failures;
    }
}

// A drawing, its history and its journal, changed as the main window changes them.
struct Session {
    Session() : history(surface)
    {
        ResetPen(settings);
        FirstSwatchLine(surface, settings);
        history.takeChangeAsNoStep();
        journal = journalHeader() + baseRecord(surface.image());
    }
    void step(const QString &name)
    {
        if (history.recordStep(name))
            journal += stepRecord(name, history.undoDifference());
    }
    // A change that offers points to snap to, journaled with them as the window does.
    void pointed(const QString &name, const StepPoints &points)
    {
        if (history.recordStep(name, points))
            journal += stepRecord(name, history.undoDifference(), history.stepPoints(history.index() - 1));
    }
    void noStep()
    {
        journal += noStepRecord(surface.touchedRows(), surface.image());
        history.takeChangeAsNoStep();
    }
    void line(int strokes, int colour, int x1, int y1, int x2, int y2)
    {
        settings.PenStrokes = int16_t(strokes);
        ThickStroke(surface, settings, float(x1), float(y1), float(x2), float(y2), colour);
        step(toolWord(Tool::Line));
    }
    void turn(bool undo)
    {
        const Surface::Turn turned = undo ? history.undo() : history.redo();
        journal += turnRecord(undo);
    }
    void saved(const QString &path)
    {
        history.setSaved();
        journal += savedRecord(path);
    }

    DrawSettings settings;
    Surface surface;
    DrawingHistory history;
    QByteArray journal;
};

QByteArray windowSession()
{
    Session s;
    s.line(1, kBlack, 20, 300, 470, 250);
    s.line(6, kRed, 150, 20, 260, 80); // across the swatch
    stepPenStrokes(s.surface, s.settings);
    s.noStep();
    s.turn(true);
    s.turn(false);
    BlankSwatch(s.surface, BlankOrder::LowerFirst); // a save
    s.noStep();
    s.saved(QStringLiteral("/home/user/drawing.bmp"));
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, paletteColour((x / 8 + y / 6) % 16));
    s.surface.setPicture(picture); // an open
    s.step(QStringLiteral("open"));
    s.saved(QString());
    s.line(11, kBlue, 0, 370, 491, 0);
    s.turn(true);
    return s.journal;
}

QByteArray madeShorter()
{
    Session s;
    s.line(3, kGreen, 10, 10, 400, 300);
    s.line(1, kBlack, 10, 300, 400, 10);
    s.turn(true);
    s.history.startAgain();
    s.journal += baseRecord(s.surface.image());
    s.line(1, kRed, 100, 100, 101, 100);
    s.turn(true);
    s.turn(false);
    return s.journal;
}

// Full diagonals of 21 strokes, some 4.4 KiB each in the history: past the target's budget.
QByteArray pastTheBudget()
{
    Session s;
    for (int i = 0; i < 12; ++i)
        s.line(21, i, 0, i % 2 ? 370 : 0, 491, i % 2 ? 0 : 370); // another colour each time
    s.turn(true);
    s.turn(true);
    return s.journal;
}

QByteArray oneOfEachSmall()
{
    Session s;
    s.surface.Line(5, 5, 9, 5, kRed);
    s.step(QStringLiteral("LINE"));
    s.surface.Line(5, 6, 6, 6, kBlue);
    s.noStep();
    s.turn(true);
    s.turn(false);
    s.saved(QStringLiteral("d.png"));
    return s.journal;
}

// Steps with the points they offer to snap to: pointer strokes of each tool, typed rings, an open
// that hides the points before it, undone and redone, and a step dropped by a new one.
QByteArray snapPoints()
{
    Session s;
    PointerTools tools;
    const auto drag = [&](Tool tool, int x1, int y1, float x2, float y2) {
        tools.ToolMode = tool;
        Press(tools, Qt::LeftButton, Qt::NoModifier, float(x1), float(y1));
        s.pointed(toolWord(tool),
                  releasePointer(tools, s.settings, s.surface, Qt::LeftButton, Qt::NoModifier, x2, y2).points);
    };
    drag(Tool::Line, 10, 20, 300, 40);
    drag(Tool::HvLine, 100, 100, 90, 300);
    drag(Tool::Circle, 200, 200, 230, 240);
    s.pointed(QStringLiteral("INPUT CIRCLE"), drawTypedRings(s.surface, s.settings, {400, 300, 60}).points);
    s.turn(true);
    drag(Tool::Erase, 20, 300, 480, 20);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(paletteColour(kGreen));
    s.surface.setPicture(picture);
    s.pointed(QStringLiteral("open"), picturePoints());
    drag(Tool::Line, 0, 0, 491, 370);
    s.turn(true);
    s.turn(true);
    s.turn(false);
    return s.journal;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_journal_seeds <corpus folder>\n");
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    const QByteArray session = windowSession();
    save(QStringLiteral("window-session"), session);
    save(QStringLiteral("made-shorter"), madeShorter());
    save(QStringLiteral("past-the-budget"), pastTheBudget());
    save(QStringLiteral("one-of-each"), oneOfEachSmall());
    save(QStringLiteral("snap-points"), snapPoints());
    save(QStringLiteral("cut-short"), session.left(session.size() - 7));
    QByteArray newer = oneOfEachSmall();
    newer[8] = 2;
    save(QStringLiteral("newer-version"), newer);
    return failures ? 1 : 0;
}
