// Writes the seed corpus of fuzz_journal into <folder>/journal:
//   make_journal_seeds tests/fuzz/corpus
// Each seed is the journal of changes made as the main window makes them, written by the
// program's own record functions: strokes of several pens, pen steps, undo and redo, a save and an
// open, a journal made shorter with a second base, enough steps to pass the target's budget, steps
// with the points they offer to snap to; the journal a document writes, of commands performed
// again with their pens, and one made compact of its history; and those the reader refuses in
// part or whole: one cut short in mid-record, one of a newer version, and one whose command does
// not change the drawing as its checksum says.

#include "core/changes.h"
#include "core/command.h"
#include "core/document.h"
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
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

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

// The journal a document writes of commands: strokes of every tool at points of no whole pixel,
// a COPY merged at a typed destination and one at the last, typed line and rings, pen steps
// (their Pen records), a save, undo and redo; and the journal made compact of its history, where
// the stroke across the swatch that the pen step cut is its runs.
std::pair<QByteArray, QByteArray> documentJournals()
{
    QTemporaryDir dir;
    DrawSettings settings;
    Document document(settings);
    document.keepJournal(dir.path(), [](const JournalOffer &) { return JournalAnswer::Discard; });
    const auto release = [&](Tool tool, int x1, int y1, float x2, float y2) {
        document.perform(ToolRelease{tool, Qt::LeftButton, Qt::NoModifier, int16_t(x1), int16_t(y1), x2, y2});
    };
    const auto copy = [&](int x1, int y1, float x2, float y2, DestinationAnswer answer) {
        release(Tool::Copy, x1, y1, x2, y2);
        document.perform(BlockMerge{int16_t(x1), int16_t(y1), float(x1) - x2, float(y1) - y2, answer});
    };
    release(Tool::Line, 10, 100, 400.3f, 300.7f);
    release(Tool::Line, 150, 20, 260.5f, 80.5f); // across the swatch
    document.perform(PenStep{PenStep::Strokes});
    release(Tool::HvLine, 100, 100, 90.4f, 300.6f);
    release(Tool::Circle, 200, 200, 230.5f, 240.25f);
    document.perform(PenStep{PenStep::Style});
    release(Tool::Erase, 10, 100, 400.3f, 300.7f);
    copy(20, 90, 140.5f, 200.5f, {DestinationAnswer::Typed, 250, 150});
    copy(20, 90, 140.5f, 200.5f, {});
    document.perform(TypedLine{10, 120, 300, 130});
    document.perform(TypedRings{400, 300, 40});
    document.perform(SaveFile{dir.filePath(QStringLiteral("drawing.bmp"))});
    document.undo();
    document.undo();
    document.redo();
    document.journal()->waitDurable(5000);
    QFile file(document.journal()->path());
    const QByteArray journal = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray compact = journalOfHistory(document.surface(), document.history(), document.savePath(),
                                                penOf(settings, document.surface().pen()));
    document.forgetJournal();
    return {journal, compact};
}

// The journal with the checksum of the change in its first Command record turned, and the
// record's own checksum made right: the reader performs it and refuses it.
QByteArray mismatching(QByteArray journal)
{
    for (qsizetype at = 12; at + 9 <= journal.size();) {
        const qsizetype checked = 5 + qsizetype(qFromLittleEndian<uint32_t>(journal.constData() + at + 1));
        if (uint8_t(journal[at]) == uint8_t(JournalRecord::Command)) {
            journal[at + 5 + 7] = char(journal[at + 5 + 7] ^ 0x01);
            qToLittleEndian(
                uint32_t(crc32(0, reinterpret_cast<const Bytef *>(journal.constData() + at), uInt(checked))),
                journal.data() + at + checked);
            break;
        }
        at += checked + 4;
    }
    return journal;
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
    const auto [commands, compact] = documentJournals();
    save(QStringLiteral("commands"), commands);
    save(QStringLiteral("commands-compact"), compact);
    save(QStringLiteral("command-mismatch"), mismatching(commands));
    QByteArray newer = oneOfEachSmall();
    newer[8] = 4;
    save(QStringLiteral("newer-version"), newer);
    return failures ? 1 : 0;
}
