#include "core/changes.h"
#include "core/command.h"
#include "core/document.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/pointer_tools.h"
#include "core/snap.h"
#include "core/strokes.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <vector>

using namespace velmora;

namespace {

// A drawing with its history and its journal, changed as the main window changes it: each change
// done, then recorded as a step or taken as none, and its record written as it is. After each
// record it keeps the drawing and the number of changes so far, for what a journal cut there
// must give back; before the first, a new drawing's.
struct Session {
    explicit Session(const QString &folder = {}, std::size_t budget = kHistoryBudgetBytes)
        : history(surface, budget), folder(folder)
    {
        journal = journalHeader();
        marks.push_back({journal.size(), Surface().image(), 0});
        ResetPen(settings);
        FirstSwatchLine(surface, settings);
        history.takeChangeAsNoStep();
        add(baseRecord(surface.image()), false);
    }
    void add(const QByteArray &record, bool change)
    {
        journal += record;
        changes += change;
        marks.push_back({journal.size(), surface.image().copy(), changes});
    }
    void step(const QString &name)
    {
        if (history.recordStep(name))
            add(stepRecord(name, history.undoDifference()), true);
    }
    // A change that offers points to snap to, recorded with them.
    void pointed(const QString &name, const Change &change)
    {
        if (history.recordStep(name, change.points))
            add(stepRecord(name, history.undoDifference(), history.stepPoints(history.index() - 1)), true);
    }
    void noStep()
    {
        add(noStepRecord(surface.touchedRows(), surface.image()), true);
        history.takeChangeAsNoStep();
    }
    void line(QPoint from, QPoint to, int colour = kBlack)
    {
        ThickStroke(surface, settings, from.x(), from.y(), to.x(), to.y(), colour);
        step(toolWord(Tool::Line));
    }
    void typedLine(int y)
    {
        drawTypedLine(surface, settings, {10, int16_t(y), 300, int16_t(y)});
        step(QStringLiteral("INPUT LINE"));
    }
    void penStep()
    {
        stepPenStrokes(surface, settings);
        noStep();
    }
    void turn(bool undo)
    {
        {
            const Surface::Turn turned = undo ? history.undo() : history.redo();
        }
        add(turnRecord(undo), true);
    }
    void saved(const QString &path)
    {
        history.setSaved();
        savePath = path;
        add(savedRecord(path), false);
    }
    void save()
    {
        const Change change = saveDrawing(surface, folder + QStringLiteral("/drawing.bmp"));
        QVERIFY(change.error.isEmpty());
        noStep();
        saved(change.savePath);
    }
    void open(const QString &path)
    {
        const Change change = openPicture(surface, path);
        QVERIFY(change.error.isEmpty());
        step(QStringLiteral("open"));
        saved(change.savePath);
    }
    // The journal made shorter: the drawing as it is, as the start of a history.
    void startAgain()
    {
        history.startAgain();
        add(baseRecord(surface.image()), false);
    }

    struct Mark {
        qsizetype end; // where the record ends in the journal
        QImage drawing;
        int changes;
    };
    DrawSettings settings;
    Surface surface;
    DrawingHistory history;
    QString folder, savePath;
    QByteArray journal;
    int changes = 0;
    std::vector<Mark> marks;
};

// A journal read back into a new drawing and history.
struct Restored {
    explicit Restored(const QByteArray &journal, std::size_t budget = kHistoryBudgetBytes) : history(surface, budget)
    {
        QBuffer buffer;
        buffer.setData(journal);
        buffer.open(QIODevice::ReadOnly);
        read = readJournal(buffer, surface, history);
    }
    Surface surface;
    DrawingHistory history;
    JournalRead read;
};

QByteArray u16(int v)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(uint16_t(v), bytes.data());
    return bytes;
}

QByteArray u32(uint32_t v)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(v, bytes.data());
    return bytes;
}

// A record of any kind and payload, with the right checksum.
QByteArray rawRecord(int kind, const QByteArray &payload)
{
    QByteArray bytes = QByteArray(1, char(kind)) + u32(uint32_t(payload.size())) + payload;
    return bytes + u32(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))));
}

QByteArray run(int x, int y, int count, uint32_t bits)
{
    return u16(x) + u16(y) + u16(count) + u32(bits);
}

QByteArray stepOf(const QByteArray &runs)
{
    return rawRecord(2, u16(4) + "LINE" + runs);
}

QByteArray span(int y, int left, int count, int pixels)
{
    QByteArray bytes = u16(y) + u16(left) + u16(count);
    for (int i = 0; i < pixels; ++i)
        bytes += u32(paletteColour(kRed));
    return bytes;
}

QByteArray compressed(const QByteArray &bytes)
{
    QByteArray out(qsizetype(compressBound(uLong(bytes.size()))), Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
             uLong(bytes.size()));
    out.truncate(qsizetype(size));
    return out;
}

// The first pixel where two drawings differ, looked for only when they do.
QString drawingDifference(const QImage &actual, const QImage &expected)
{
    return actual == expected ? QString() : firstDifference(actual, expected);
}

// Everything the Edit menu and closing show of a history, and the drawing; whether it is saved
// unless saved is false (a journal made compact counts its end as saved).
void compareHistories(const Surface &restored, const DrawingHistory &history, const Surface &surface,
                      const DrawingHistory &original, bool saved = true)
{
    QCOMPARE(drawingDifference(restored.image(), surface.image()), QString());
    QCOMPARE(history.undoText(), original.undoText());
    QCOMPARE(history.redoText(), original.redoText());
    QCOMPARE(history.index(), original.index());
    QCOMPARE(history.count(), original.count());
    if (saved)
        QCOMPARE(history.isSaved(), original.isSaved());
    QCOMPARE(history.bytes(), original.bytes());
    // Each step turns the same pixels, and says where they lie, for what repaints and cuts it later.
    const auto same = [](const DrawingDiff::Run &a, const DrawingDiff::Run &b) {
        return a.x == b.x && a.y == b.y && a.count == b.count && a.bits == b.bits;
    };
    for (int i = 0; i < std::min(history.count(), original.count()); ++i) {
        const DrawingDiff &step = history.stepDifference(i), &made = original.stepDifference(i);
        QCOMPARE(step.rect(), made.rect());
        QVERIFY2(std::equal(step.runs().begin(), step.runs().end(), made.runs().begin(), made.runs().end(), same),
                 qPrintable(QStringLiteral("step %1").arg(i)));
    }
}

// The small journal the damaged ones are made from, one record of each kind: its base, a line, a
// change of two pixels that is no step, an undo, a redo and a save. (A pen step rewrites the
// swatch's whole band, 3 KB, which would make many more places to cut at, and none of another kind.)
Session &smallSession()
{
    static Session s;
    [[maybe_unused]] static const bool made = [] {
        s.line({20, 300}, {60, 310});
        s.surface.Line(20, 305, 21, 305, kRed);
        s.noStep();
        s.turn(true);
        s.turn(false);
        s.saved(QStringLiteral("/tmp/drawing.bmp"));
        return true;
    }();
    return s;
}

enum SmallRecord { kBase, kLine, kNoStep, kUndo, kRedo, kSaved, kSmallRecords };

// A document keeping its journal in a folder of its own, changed by commands as the window
// changes it. After each change it keeps where the journal then ended, the drawing and the
// history's place, for what a journal refused there must give back.
struct Journaled {
    Journaled() : document(settings)
    {
        document.keepJournal(dir.path(), [](const JournalOffer &) { return JournalAnswer::Discard; });
        mark();
    }
    ~Journaled() { document.forgetJournal(); }
    QByteArray journal() const
    {
        document.journal()->waitDurable(5000);
        QFile file(document.journal()->path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void mark()
    {
        const DrawingHistory &history = document.history();
        marks.push_back(
            {document.journal()->size(), document.surface().image().copy(), history.count(), history.index(), changes});
    }
    // A change by token, each elsewhere by the count i:
    //   l h c e  a LINE, HV-LINE, CIRCLE, ERASE release, at points of no whole pixel; the ERASE
    //            over the first LINE
    //   w        a LINE right across the swatch
    //   a        a LINE along the swatch's first line, black over its black; A one pixel longer
    //   q        a short LINE wholly inside the band a pen step blanks
    //   k        a COPY merged at a typed destination; m the same of a block that holds the swatch
    //   n        a COPY of white that changes nothing, merged at (300, 40)
    //   K        a COPY merged at the last destination (the question closed)
    //   t r      a typed line, typed rings
    //   s S      the pen's stroke step, its style step
    //   v        a save; o an open; p a paste
    //   z y      undo, redo
    void perform(QChar token, int i)
    {
        const auto release = [&](Tool tool, int x1, int y1, float x2, float y2) {
            document.perform(ToolRelease{tool, Qt::LeftButton, Qt::NoModifier, int16_t(x1), int16_t(y1), x2, y2});
        };
        const auto copy = [&](int x1, int y1, float x2, float y2, DestinationAnswer answer) {
            release(Tool::Copy, x1, y1, x2, y2);
            document.perform(BlockMerge{int16_t(x1), int16_t(y1), float(x1) - x2, float(y1) - y2, answer});
        };
        switch (token.unicode()) {
        case 'l':
            release(Tool::Line, 10 + 7 * i, 100 + 3 * i, 400.3f - 5 * i, 300.7f - 9 * i);
            break;
        case 'h':
            release(Tool::HvLine, 100 + i, 100, 90.4f, 300.6f);
            break;
        case 'c':
            release(Tool::Circle, 200, 200 + i, 230.5f, 240.25f);
            break;
        case 'e':
            release(Tool::Erase, 10, 100, 400.3f, 300.7f - float(i)); // over the first LINE
            break;
        case 'w':
            release(Tool::Line, 150, 20 + i, 260.5f, 80.5f);
            break;
        case 'q':
            release(Tool::Line, 180, 52, 200.5f, 52.5f);
            break;
        case 'a':
        case 'A':
            release(Tool::Line, 100, 50, token == QLatin1Char('a') ? 300 : 301, 50);
            break;
        case 'k':
            copy(20, 90, 140.5f, 200.5f, {DestinationAnswer::Typed, 250, 150 + i});
            break;
        case 'm':
            copy(150, 30, 260.5f, 70.5f, {DestinationAnswer::Typed, 100, 250 + i});
            break;
        case 'n':
            copy(470, 350, 490.5f, 368.5f, {DestinationAnswer::Typed, 300, 40});
            break;
        case 'K':
            copy(20, 90, 140.5f, 200.5f, {});
            break;
        case 't':
            document.perform(TypedLine{10, int16_t(120 + 2 * i), 300, int16_t(130 + 2 * i)});
            break;
        case 'r':
            document.perform(TypedRings{400, 300, int16_t(40 + i)});
            break;
        case 's':
        case 'S':
            document.perform(PenStep{token == QLatin1Char('s') ? PenStep::Strokes : PenStep::Style});
            break;
        case 'v':
            QVERIFY(document.perform(SaveFile{dir.filePath(QStringLiteral("drawing.bmp"))}).error.isEmpty());
            break;
        case 'o': {
            QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, paletteColour((x / 20 + y / 30 + i) % 16));
            const QString path = dir.filePath(QStringLiteral("picture%1.bmp").arg(i));
            QVERIFY(picture.save(path));
            QVERIFY(document.perform(OpenFile{path}).error.isEmpty());
            break;
        }
        case 'p': {
            QImage picture(120, 90, QImage::Format_RGB32);
            picture.fill(paletteColour(kCyan));
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&png, "PNG"));
            QVERIFY(document.perform(PastePicture{png.data(), QStringLiteral("the clipboard")}).error.isEmpty());
            break;
        }
        case 'z':
            document.undo();
            break;
        case 'y':
            document.redo();
            break;
        default:
            QFAIL("no such token");
        }
    }
    void perform(const QString &script)
    {
        for (int i = 0; i < script.size(); ++i) {
            perform(script[i], i);
            ++changes;
            mark();
        }
    }

    struct Mark {
        qint64 end; // where the journal ends after the change
        QImage drawing;
        int count, index;
        int changes;
    };
    QTemporaryDir dir;
    DrawSettings settings;
    Document document;
    int changes = 0;
    std::vector<Mark> marks;
};

// The kinds of the journal's records, in order.
QList<int> recordKinds(const QByteArray &journal)
{
    QList<int> kinds;
    for (qsizetype at = 12; at + 5 <= journal.size();) {
        kinds << int(uint8_t(journal[at]));
        at += 5 + qsizetype(qFromLittleEndian<uint32_t>(journal.constData() + at + 1)) + 4;
    }
    return kinds;
}

// The record that starts at, with its checksum made right again.
void mendChecksum(QByteArray &journal, qsizetype at)
{
    const qsizetype checked = 5 + qsizetype(qFromLittleEndian<uint32_t>(journal.constData() + at + 1));
    qToLittleEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(journal.constData() + at), uInt(checked))),
                    journal.data() + at + checked);
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void recordLayout();
    void replaysTheHistory_data();
    void replaysTheHistory();
    void cutShortAtEveryByte_data();
    void cutShortAtEveryByte();
    void unreadableRecord_data();
    void unreadableRecord();
    void pointedStepLayout();
    void snapPointsComeBack();
    void journalWithoutPoints();
    void penComesBack_data();
    void penComesBack();
    void commandRecordLayout_data();
    void commandRecordLayout();
    void commandsComeBack_data();
    void commandsComeBack();
    void mismatchIsRefused_data();
    void mismatchIsRefused();
};

// The bytes as journals of earlier runs hold them: a header, and a step of one run.
void TestJournal::recordLayout()
{
    QCOMPARE(journalHeader(), QByteArray("VELMORAJ\x03\0\0\0", 12));
    Surface surface;
    surface.Line(10, 20, 12, 20, kRed);
    const DrawingDiff diff = surface.takeDifference();
    const QByteArray payload = QByteArray("\x04\0LINE", 6) + QByteArray("\x0a\0\x14\0\x03\0", 6) +
                               u32(paletteColour(kRed) ^ paletteColour(kBrightWhite));
    QCOMPARE(stepRecord(QStringLiteral("LINE"), diff), rawRecord(2, payload));
    QCOMPARE(turnRecord(true), rawRecord(4, {}));
    QCOMPARE(savedRecord(QStringLiteral("/tmp/ä.bmp")), rawRecord(6, QStringLiteral("/tmp/ä.bmp").toUtf8()));
    // A LINE release as its command: the kind, the pen, the checksum of its runs, the tool, the
    // buttons and the modifiers, the press point and the release point's bits.
    const ToolRelease line{Tool::Line, Qt::LeftButton, Qt::ShiftModifier, 10, -20, 300.5f, -0.0f};
    QCOMPARE(commandRecord(line, {6, 1, 1, 1, 1, kCopyPen}, {}, 0x12345678),
             rawRecord(8, QByteArray("\x01\x06\x01\x01\x01\x01\x0d", 7) + u32(0x12345678) + QByteArray(1, '\0') +
                              u32(1) + u32(0x02000000) + u16(10) + u16(-20) + u32(0x43964000) + u32(0x80000000)));
    // The checksum of a step is that of its runs as a Step holds them.
    QCOMPARE(runsChecksum(diff), uint32_t(crc32(0, reinterpret_cast<const Bytef *>(payload.constData() + 6), 10)));
}

void TestJournal::replaysTheHistory_data()
{
    // A script, one character a change, as the window makes them:
    //   l      a line, each elsewhere; c one right across the swatch
    //   t      a typed line, whose name is a literal of the window's
    //   p      a pen step, which is no step
    //   z, y   undo and redo
    //   s      a save: the swatch blanked, which is no step, and the drawing saved
    //   o      an open of a picture of the drawing's size, a step, the drawing saved
    //   b      the journal made shorter: a new base, the history starting again from it
    // and the budget of both histories, in typed-line steps (0: the program's own).
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("budgetSteps");

    QTest::newRow("lines undone and redone") << "lllzzy" << 0;
    QTest::newRow("a pen step over a stroke, which leaves its step") << "cpzy" << 0;
    QTest::newRow("the window's session") << "llcpzysolzp" << 0;
    QTest::newRow("undone past the save, a new line drops the saved point") << "lslzzl" << 0;
    QTest::newRow("an open undone, its path kept") << "soz" << 0;
    QTest::newRow("made shorter, then more changes") << "lzsbllz" << 0;
    QTest::newRow("the oldest steps dropped by the budget") << "tttttttttttttttzzy" << 10;
    QTest::newRow("the budget filled exactly") << "tttttttttt" << 10;
}

void TestJournal::replaysTheHistory()
{
    QFETCH(QString, script);
    QFETCH(int, budgetSteps);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A picture to open, saved back whole to where it came from.
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, paletteColour((x / 20 + y / 30) % 16));
    const QString picturePath = dir.filePath(QStringLiteral("picture.bmp"));
    QVERIFY(picture.save(picturePath));

    std::size_t budget = kHistoryBudgetBytes;
    if (budgetSteps > 0) {
        Session probe;
        probe.typedLine(100);
        budget = std::size_t(budgetSteps) * probe.history.bytes();
    }
    Session s(dir.path(), budget);
    int lines = 0, typed = 0;
    for (const QChar token : script) {
        switch (token.unicode()) {
        case 'l':
            ++lines;
            s.line({10 * lines, 100 + 9 * lines}, {480 - 7 * lines, 360 - 11 * lines}, lines % 2 ? kBlue : kRed);
            break;
        case 'c':
            s.line({150, 20}, {260, 80});
            break;
        case 't':
            s.typedLine(120 + 2 * typed++);
            break;
        case 'p':
            s.penStep();
            break;
        case 'z':
        case 'y':
            s.turn(token == QLatin1Char('z'));
            break;
        case 's':
            s.save();
            break;
        case 'o':
            s.open(picturePath);
            break;
        case 'b':
            s.startAgain();
            QCOMPARE(s.history.count(), 0);
            QVERIFY(s.history.isSaved());
            break;
        default:
            QFAIL("no such token");
        }
    }
    if (budgetSteps > 0)
        QVERIFY(s.history.count() <= budgetSteps);

    // A journal of version 2, which held every step as its runs, reads alike.
    QByteArray version2 = s.journal;
    version2[8] = 2;
    const Restored old(version2, budget);
    QCOMPARE(old.read.problem, QString());
    compareHistories(old.surface, old.history, s.surface, s.history);
    Restored r(s.journal, budget);
    QCOMPARE(r.read.problem, QString());
    QCOMPARE(r.read.lost, 0);
    QCOMPARE(r.read.changes, s.changes);
    QCOMPARE(r.read.savePath, s.savePath);
    compareHistories(r.surface, r.history, s.surface, s.history);
    // The journal begun again from the history gives the drawing and its steps back, and making
    // it, which turns an image of the drawing back through every step done, leaves the drawing as
    // it was.
    const QImage drawing = s.surface.image().copy();
    const Restored again(journalOfHistory(s.surface, s.history, s.savePath), budget);
    QCOMPARE(drawingDifference(s.surface.image(), drawing), QString());
    QCOMPARE(again.read.problem, QString());
    QCOMPARE(drawingDifference(again.surface.image(), drawing), QString());
    QCOMPARE(again.history.count(), s.history.count());
    QCOMPARE(again.history.index(), s.history.index());
    // A change made on the restored drawing is the same step as on the first: what its difference
    // is taken against was brought up with the drawing, which the steps turned alone.
    s.line({0, 0}, {491, 370}, kGreen);
    ThickStroke(r.surface, s.settings, 0, 0, 491, 370, kGreen);
    QVERIFY(r.history.recordStep(toolWord(Tool::Line)));
    QCOMPARE(stepRecord(r.history.undoText(), r.history.undoDifference()),
             stepRecord(s.history.undoText(), s.history.undoDifference()));
    compareHistories(r.surface, r.history, s.surface, s.history);
    // Undone all the way back and redone all the way on, the two go alike.
    while (s.history.canUndo()) {
        {
            const Surface::Turn written = s.history.undo(), read = r.history.undo();
        }
        compareHistories(r.surface, r.history, s.surface, s.history);
    }
    while (s.history.canRedo()) {
        {
            const Surface::Turn written = s.history.redo(), read = r.history.redo();
        }
        compareHistories(r.surface, r.history, s.surface, s.history);
    }
}

void TestJournal::cutShortAtEveryByte_data()
{
    QTest::addColumn<int>("cut");
    const Session &s = smallSession();
    const char *const names[] = {
        "the header", "the base", "the line", "the pen step", "the undo", "the redo", "the blanking of the swatch",
        "the save"};
    std::size_t in = 0;
    for (int cut = 0; cut <= s.journal.size(); ++cut) {
        while (in < s.marks.size() && cut >= s.marks[in].end)
            ++in;
        if (in < s.marks.size())
            QTest::addRow("%d bytes, in %s", cut, names[in]) << cut;
        else
            QTest::addRow("%d bytes, the whole journal", cut) << cut;
    }
}

// What was whole is restored, what was being written is lost.
void TestJournal::cutShortAtEveryByte()
{
    QFETCH(int, cut);
    const Session &s = smallSession();
    const Restored r(s.journal.left(cut));
    if (cut < s.marks[0].end) {
        QCOMPARE(r.read.problem, QStringLiteral("The journal is cut short in its header; nothing could be restored."));
        QCOMPARE(r.read.changes, 0);
        QCOMPARE(r.read.lost, 0);
        QCOMPARE(drawingDifference(r.surface.image(), s.marks[0].drawing), QString());
        return;
    }
    std::size_t whole = 0;
    while (whole + 1 < s.marks.size() && s.marks[whole + 1].end <= cut)
        ++whole;
    const Session::Mark &mark = s.marks[whole];
    QCOMPARE(drawingDifference(r.surface.image(), mark.drawing), QString());
    QCOMPARE(r.read.changes, mark.changes);
    if (cut == mark.end) {
        QCOMPARE(r.read.lost, 0);
        QCOMPARE(r.read.problem, QString());
    } else {
        QCOMPARE(r.read.lost, 1);
        const QString after = mark.changes == 0   ? QStringLiteral("Before any change")
                              : mark.changes == 1 ? QStringLiteral("After 1 change")
                                                  : QStringLiteral("After %1 changes").arg(mark.changes);
        QCOMPARE(r.read.problem, after + QStringLiteral(", the journal is cut short; 1 record is lost."));
    }
    QCOMPARE(r.read.savePath, whole > kSaved ? s.savePath : QString());
}

void TestJournal::unreadableRecord_data()
{
    // A journal, how many of its records are made again, how many are lost, and what the problem
    // says. The records made again are those of the small journal.
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("problem");

    const Session &s = smallSession();
    const char *const kinds[] = {"base", "step", "no step", "undo", "redo", "saved"};
    for (int record = kBase; record < kSmallRecords; ++record) {
        QByteArray damaged = s.journal;
        damaged[s.marks[std::size_t(record) + 1].end - 1] ^= 0x40; // the last byte of its checksum
        QTest::addRow("checksum of the %s", kinds[record])
            << damaged << record << kSmallRecords - record << QStringLiteral("checksum does not match");
    }

    QByteArray cutShort = s.journal.chopped(3);
    cutShort[s.marks[kLine + 1].end - 1] ^= 0x40;
    QTest::newRow("checksum of the step, the save cut short")
        << cutShort << int(kLine) << kSmallRecords - kLine << QStringLiteral("checksum does not match");

    // After the base and the line, a record that cannot be made again, and an undo after it.
    const QByteArray start = s.journal.left(s.marks[2].end);
    const QByteArray undo = turnRecord(true);
    const auto add = [&](const char *name, const QByteArray &record, const char *problem) {
        QTest::newRow(name) << start + record + undo << 2 << 2 << QString::fromUtf8(problem);
    };
    const uint32_t red = paletteColour(kRed) ^ paletteColour(kBrightWhite);
    add("a step's run past the right edge", stepOf(run(490, 10, 3, red)), "step's difference does not fit");
    add("a step's run below the bottom", stepOf(run(0, 371, 1, red)), "step's difference does not fit");
    add("a step's runs out of the order of rows", stepOf(run(0, 20, 1, red) + run(0, 10, 1, red)),
        "step's difference does not fit");
    add("a step's runs over each other", stepOf(run(0, 10, 5, red) + run(4, 10, 1, red)),
        "step's difference does not fit");
    add("a step's run of no pixel", stepOf(run(0, 10, 0, red)), "step's difference does not fit");
    add("a step's run that changes nothing", stepOf(run(0, 10, 4, 0)), "step's difference does not fit");
    add("a step's run cut short", stepOf(run(0, 10, 4, red).left(7)), "no whole number of runs");
    add("a step's name past its record", rawRecord(2, u16(40) + "LINE"), "name runs past its record");
    add("a no-step span past the right edge", rawRecord(3, span(50, 490, 3, 3)), "pixels do not fit");
    add("no-step spans out of the order of rows", rawRecord(3, span(50, 0, 1, 1) + span(50, 4, 1, 1)),
        "pixels do not fit");
    add("a no-step span of no pixel", rawRecord(3, span(50, 0, 0, 0)), "pixels do not fit");
    add("a no-step span cut short", rawRecord(3, span(50, 0, 5, 2)), "pixels do not fit");
    add("a base of the wrong size", rawRecord(1, compressed(QByteArray(4 * 492 * 370, '\xff'))),
        "damaged or not of the drawing's size");
    add("a base with bytes after its picture", rawRecord(1, compressed(QByteArray(4 * 492 * 371, '\xff')) + "x"),
        "damaged or not of the drawing's size");
    add("a base that is no compressed picture", rawRecord(1, QByteArray(300, 'x')),
        "damaged or not of the drawing's size");
    add("a redo with nothing to redo", turnRecord(false), "a redo comes with nothing to redo");
    const QByteArray pointedLine = u16(4) + "LINE";
    add("a pointed step's points past its record",
        rawRecord(0x82, pointedLine + QByteArray("\0\x05", 2) + u16(1) + u16(1)), "step's points run past its record");
    add("a pointed step cut short before its points", rawRecord(0x82, pointedLine + QByteArray(1, '\0')),
        "step's points run past its record");
    add("a pointed step's point beyond the drawing",
        rawRecord(0x82, pointedLine + QByteArray("\0\x01", 2) + u16(492) + u16(0) + run(0, 10, 1, red)),
        "step's points are not of the drawing");
    add("a pointed step's point below the drawing",
        rawRecord(0x82, pointedLine + QByteArray("\0\x01", 2) + u16(0) + u16(371) + run(0, 10, 1, red)),
        "step's points are not of the drawing");
    add("a pointed step hiding the earlier points by 2",
        rawRecord(0x82, pointedLine + QByteArray("\x02\0", 2) + run(0, 10, 1, red)),
        "step's points are not of the drawing");
    add("an undo with a payload", rawRecord(4, "x"), "a record's length, 1 bytes, is more than one of its kind holds");
    add("a kind this program does not know", rawRecord(9, "new"), "of a kind this program does not know (9)");
    QTest::newRow("an undo with nothing to undo")
        << s.journal.left(s.marks[1].end) + undo + undo << 1 << 2 << "an undo comes with nothing to undo";

    // A length that cannot be believed, of the line: nothing after it can be found.
    QByteArray huge = start + undo;
    huge.replace(s.marks[kLine].end + 1, 4, u32(0xffffffff));
    QTest::newRow("a payload length of 4 GiB")
        << huge << 1 << 1 << "a record's length, 4294967295 bytes, is more than one of its kind holds";

    QByteArray newer = s.journal;
    newer[8] = 4;
    QTest::newRow("a newer version") << newer << 0 << 0 << "from a newer version of the program";
    QTest::newRow("no journal") << QByteArray("VELMORA!") + s.journal.mid(8) << 0 << 0
                                << "The file is no journal of this program; nothing could be restored.";
    QTest::newRow("an empty file") << QByteArray() << 0 << 0
                                   << "The journal is cut short in its header; nothing could be restored.";
}

void TestJournal::unreadableRecord()
{
    QFETCH(QByteArray, journal);
    QFETCH(int, whole);
    QFETCH(int, lost);
    QFETCH(QString, problem);
    const Session::Mark &mark = smallSession().marks[std::size_t(whole)];
    const Restored r(journal);
    QCOMPARE(drawingDifference(r.surface.image(), mark.drawing), QString());
    QCOMPARE(r.read.changes, mark.changes);
    QCOMPARE(r.read.lost, lost);
    QVERIFY2(r.read.problem.contains(problem), qPrintable(r.read.problem));
}

// A step with points: its kind 0x82, the points between its name and its runs.
void TestJournal::pointedStepLayout()
{
    Surface surface;
    surface.Line(10, 20, 12, 20, kRed);
    const DrawingDiff diff = surface.takeDifference();
    const QByteArray runs =
        QByteArray("\x0a\0\x14\0\x03\0", 6) + u32(paletteColour(kRed) ^ paletteColour(kBrightWhite));
    QCOMPARE(stepRecord(QStringLiteral("LINE"), diff, {{{10, 20}, {491, 370}}, false}),
             rawRecord(0x82, QByteArray("\x04\0LINE", 6) + QByteArray("\0\x02", 2) + u16(10) + u16(20) + u16(491) +
                                 u16(370) + runs));
    QCOMPARE(stepRecord(QStringLiteral("open"), diff, picturePoints()),
             rawRecord(0x82, QByteArray("\x04\0open", 6) + QByteArray("\x01\0", 2) + runs));
    // A step that offers none is written as steps were before there were points.
    QCOMPARE(stepRecord(QStringLiteral("LINE"), diff, {}), stepRecord(QStringLiteral("LINE"), diff));
    QCOMPARE(stepRecord(QStringLiteral("LINE"), diff, {}).at(0), char(2));
}

// Each step's points, read back record by record and from the whole history, as the window
// journals them: strokes of each kind, a step undone and dropped by a new one, an open that hides
// the points before it, undone again.
void TestJournal::snapPointsComeBack()
{
    Session s;
    const auto drag = [&](Tool tool, QPoint from, QPoint to) {
        PointerTools tools;
        tools.ToolMode = tool;
        Press(tools, Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        s.pointed(toolWord(tool),
                  releasePointer(tools, s.settings, s.surface, Qt::LeftButton, Qt::NoModifier, to.x(), to.y()));
    };
    drag(Tool::Line, {10, 20}, {300, 40});
    drag(Tool::Circle, {200, 200}, {230, 240});
    s.pointed(QStringLiteral("INPUT LINE"), drawTypedLine(s.surface, s.settings, {5, 300, 480, 310}));
    s.turn(true);
    drag(Tool::HvLine, {100, 100}, {90, 300});
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    picture.fill(paletteColour(kCyan));
    s.surface.setPicture(picture);
    s.pointed(QStringLiteral("open"), {0, {}, {}, picturePoints()});
    drag(Tool::Erase, {50, 60}, {70, 80});
    s.turn(true);
    s.turn(true);
    QCOMPARE(s.history.count(), 5);
    const std::vector<QPoint> beforeTheOpen{{10, 20},   {300, 40},  {200, 200}, {250, 200}, {200, 250},
                                            {150, 200}, {200, 150}, {100, 100}, {100, 300}};
    QCOMPARE(offeredPoints(s.history), beforeTheOpen);

    for (const QByteArray &journal : {s.journal, journalOfHistory(s.surface, s.history, {})}) {
        Restored r(journal);
        QCOMPARE(r.read.problem, QString());
        compareHistories(r.surface, r.history, s.surface, s.history);
        for (int i = 0; i < s.history.count(); ++i)
            QCOMPARE(r.history.stepPoints(i), s.history.stepPoints(i));
        QCOMPARE(offeredPoints(r.history), beforeTheOpen);
        // Redone past the open: only the points after it.
        {
            const Surface::Turn turn = r.history.redo();
        }
        QCOMPARE(offeredPoints(r.history), std::vector<QPoint>());
        {
            const Surface::Turn turn = r.history.redo();
        }
        QCOMPARE(offeredPoints(r.history), (std::vector<QPoint>{{50, 60}, {70, 80}}));
    }
}

// A journal written before steps had points: its steps come back, offering none.
void TestJournal::journalWithoutPoints()
{
    Session s;
    s.line({20, 300}, {60, 310});
    s.typedLine(100);
    s.turn(true);
    s.turn(false);
    const Restored r(s.journal);
    QCOMPARE(r.read.problem, QString());
    compareHistories(r.surface, r.history, s.surface, s.history);
    QCOMPARE(r.history.count(), 2);
    for (int i = 0; i < r.history.count(); ++i)
        QVERIFY(r.history.stepPoints(i).isEmpty());
    QCOMPARE(offeredPoints(r.history), std::vector<QPoint>());
}

// The pen as the journal last holds it: a Pen record of strokes, style, colour, then the drawing's
// line width, dash style and mode; none in a journal of version 1, which is read all the same.
void TestJournal::penComesBack_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QByteArray>("pen");  // the payload of the pen read back; empty: none
    QTest::addColumn<QString>("problem"); // what the reading says, in part; empty: nothing

    QImage white(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray start = journalHeader() + baseRecord(white);
    const QByteArray dashDotCyan("\x0b\x03\x03\x01\x03\x0d", 6);
    QTest::newRow("a pen step") << start + rawRecord(7, dashDotCyan) << dashDotCyan << QString();
    const QByteArray thickSolidBlack("\x15\0\0\x06\0\x0d", 6);
    QTest::newRow("the last of two") << start + rawRecord(7, dashDotCyan) + rawRecord(7, thickSolidBlack)
                                     << thickSolidBlack << QString();
    QTest::newRow("none") << start << QByteArray() << QString();
    QTest::newRow("version 1, which had none")
        << QByteArray("VELMORAJ\x01\0\0\0", 12) + baseRecord(white) << QByteArray() << QString();
    const auto bad = [&](const char *name, const QByteArray &payload) {
        QTest::newRow(name) << start + rawRecord(7, dashDotCyan) + rawRecord(7, payload) << dashDotCyan
                            << QStringLiteral("a pen is none the program draws with");
    };
    bad("2 strokes", QByteArray("\x02\0\0\x01\0\x0d", 6));
    bad("26 strokes", QByteArray("\x1a\0\0\x01\0\x0d", 6));
    bad("a sixth style", QByteArray("\x01\x05\0\x01\0\x0d", 6));
    bad("a sixth colour", QByteArray("\x01\0\x05\x01\0\x0d", 6));
    bad("a line width of 0", QByteArray("\x01\0\0\0\0\x0d", 6));
    bad("a sixth dash style", QByteArray("\x01\0\0\x01\x05\x0d", 6));
    bad("another mode", QByteArray("\x01\0\0\x01\0\x07", 6));
    bad("one byte short", QByteArray("\x01\0\0\x01\0", 5));
}

void TestJournal::penComesBack()
{
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, pen);
    QFETCH(QString, problem);
    const Restored r(journal);
    QVERIFY2(problem.isEmpty() ? r.read.problem.isEmpty() : r.read.problem.contains(problem),
             qPrintable(r.read.problem));
    QCOMPARE(r.read.pen.has_value(), !pen.isEmpty());
    if (r.read.pen)
        QCOMPARE(penRecord(*r.read.pen), rawRecord(7, pen));
    // The whole history holds the pen it is given.
    const CommandPen given{16, 2, 2, 1, 2, kCopyPen};
    const Restored again(journalOfHistory(r.surface, r.history, {}, given));
    QVERIFY(again.read.pen == given);
}

void TestJournal::commandRecordLayout_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("kind");  // of the first record the last change writes
    QTest::addColumn<int>("bytes"); // and its size
    QTest::newRow("a LINE release") << "l" << 8 << 41;
    QTest::newRow("an ERASE release") << "le" << 8 << 41;
    QTest::newRow("a merge, with its destination") << "lk" << 8 << 49;
    QTest::newRow("a typed line") << "t" << 8 << 28;
    QTest::newRow("typed rings") << "r" << 8 << 26;
    QTest::newRow("a pen step") << "s" << 8 << 21;
    // The path, after the command's start; the Saved record follows.
    QTest::newRow("a save") << "v" << 8 << 20 + int(QStringLiteral("/drawing.bmp").size());
    // What cannot be performed again from the journal: its runs, a run a row of the picture and
    // one of the swatch it covers.
    QTest::newRow("a paste") << "p" << 0x82 << 5 + 7 + 2 + 91 * 10 + 4;
}

// Each change's first record, in the journal the document writes: its command, a few tens of
// bytes, where the command can be performed again.
void TestJournal::commandRecordLayout()
{
    QFETCH(QString, script);
    QFETCH(int, kind);
    QFETCH(int, bytes);
    Journaled j;
    j.perform(script);
    const QByteArray journal = j.journal();
    const qsizetype at = j.marks[j.marks.size() - 2].end, path = j.dir.path().toUtf8().size();
    QCOMPARE(int(uint8_t(journal[at])), kind);
    const qsizetype size = 5 + qsizetype(qFromLittleEndian<uint32_t>(journal.constData() + at + 1)) + 4;
    QCOMPARE(size, bytes + (script == QLatin1String("v") ? path : 0));
}

void TestJournal::commandsComeBack_data()
{
    // A script of Journaled's tokens, and how many of the document's steps are written as their
    // runs in the journal made compact of its history.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("runsSteps");
    QTest::newRow("strokes of each tool") << "lhcew" << 0;
    QTest::newRow("a copy merged at a typed destination") << "lk" << 0;
    QTest::newRow("a merge at the last destination, which one that changed nothing set") << "lnK" << 0;
    QTest::newRow("typed line and rings") << "tr" << 0;
    QTest::newRow("strokes between pen steps, each with its pen") << "lsSlsSSlsr" << 0;
    QTest::newRow("a save between strokes") << "lvl" << 0;
    QTest::newRow("an open and a paste, by their runs") << "lolpl" << 2;
    QTest::newRow("undone, redone, undone past and dropped") << "lllzzyzlzy" << 0;
    QTest::newRow("a pen step over an earlier stroke") << "lwslz" << 1;
    QTest::newRow("a save over an earlier stroke, undone") << "wvzy" << 1;
    QTest::newRow("a pen step over the block a merge took") << "msl" << 1;
    // The second stroke's difference is its last pixel alone: the rest it drew black over black,
    // the swatch's among them. The style step then draws the swatch otherwise, and the stroke
    // performed again would turn it too.
    QTest::newRow("a pen step where a stroke drew over pixels of its own colour") << "aAS" << 2;
    // The pen step takes every pixel of the stroke back: a step of no runs, still one to undo.
    QTest::newRow("a stroke a pen step took back whole") << "qs" << 1;
    QTest::newRow("a stroke a pen step took back whole, undone and redone") << "lqszzyy" << 1;
    QTest::newRow("the window's session") << "lwsvlkSzzyotrnKz" << 2;
}

// The journal as the document writes it, and the journal made compact of its history: each gives
// back the drawing, every step with its name, points and difference, the place among them, whether
// each is still its command, and the pen.
void TestJournal::commandsComeBack()
{
    QFETCH(QString, script);
    QFETCH(int, runsSteps);
    Journaled j;
    j.perform(script);
    const Document &d = j.document;
    const DrawingHistory &history = d.history();
    int withoutCommand = 0;
    for (int i = 0; i < history.count(); ++i)
        withoutCommand += history.stepCommand(i) ? 0 : 1;
    QCOMPARE(withoutCommand, runsSteps);

    const QByteArray live = j.journal();
    // The document's own journal holds no pixels but of the opens and the pastes.
    const int pictures = int(script.count(QLatin1Char('o')) + script.count(QLatin1Char('p')));
    QCOMPARE(recordKinds(live).count(0x82), pictures);
    QCOMPARE(recordKinds(live).count(int(JournalRecord::NoStep)), 0);
    const CommandPen pen = penOf(j.settings, d.surface().pen());
    const QByteArray compact = journalOfHistory(d.surface(), history, d.savePath(), pen);
    QCOMPARE(recordKinds(compact).count(0x82) + recordKinds(compact).count(2), runsSteps);
    // A save read back writes no file.
    const QString saved = j.dir.filePath(QStringLiteral("drawing.bmp"));
    QFile::remove(saved);
    for (const QByteArray &journal : {live, compact}) {
        Restored r(journal);
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(r.read.problem, QString());
        QCOMPARE(r.read.lost, 0);
        QCOMPARE(r.read.savePath, d.savePath());
        QVERIFY(r.read.pen == pen);
        compareHistories(r.surface, r.history, d.surface(), history, journal == live);
        for (int i = 0; i < history.count(); ++i) {
            QCOMPARE(r.history.stepName(i), history.stepName(i));
            QCOMPARE(r.history.stepPoints(i), history.stepPoints(i));
            QCOMPARE(r.history.stepCommand(i) != nullptr, history.stepCommand(i) != nullptr);
        }
        // Made compact again from the restored history, the journal is the same.
        QCOMPARE(journalOfHistory(r.surface, r.history, r.read.savePath, *r.read.pen), compact);
    }
}

void TestJournal::mismatchIsRefused_data()
{
    // The script, the change whose first record is damaged (and its record checksum made right),
    // how, and what the reading says of it.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("at");   // the payload's byte damaged
    QTest::addColumn<int>("byte"); // what it is made; -1: its bits turned
    QTest::addColumn<QString>("problem");
    const QString differs = QStringLiteral("a command performed again does not change the drawing as the journal says");
    const QString none = QStringLiteral("a command is none the program performs");
    constexpr int kChecksum = 7, kValues = 11;
    QTest::newRow("the checksum of the first stroke") << "lsvlz" << 0 << kChecksum << -1 << differs;
    QTest::newRow("the checksum of a stroke after a pen step") << "lsvlz" << 3 << kChecksum + 3 << -1 << differs;
    QTest::newRow("the checksum of a pen step") << "lsvlz" << 1 << kChecksum << -1 << differs;
    QTest::newRow("the checksum of a save") << "lsvlz" << 2 << kChecksum + 1 << -1 << differs;
    QTest::newRow("the checksum of a merge") << "lkl" << 1 << kChecksum << -1 << differs;
    QTest::newRow("a release point moved") << "lll" << 1 << kValues + 16 << -1 << differs;
    QTest::newRow("the pen's strokes") << "lll" << 1 << 1 << 6 << differs;
    // A typed answer is its destination; a closed one uses the one kept.
    QTest::newRow("a typed merge's destination kept") << "lkl" << 1 << kValues + 21 << -1 << QString();
    QTest::newRow("a closed merge's destination") << "lnKl" << 2 << kValues + 21 << -1 << differs;
    QTest::newRow("a COPY release, which changes nothing") << "lll" << 1 << kValues << int(Tool::Copy) << differs;
    QTest::newRow("a tool of none") << "lll" << 1 << kValues << 6 << none;
    QTest::newRow("a kind of none") << "lll" << 1 << 0 << 7 << none;
    QTest::newRow("a pen step of none") << "lsl" << 1 << kValues << 2 << none;
    QTest::newRow("a merge's answer of none") << "lkl" << 1 << kValues + 12 << 2 << none;
    QTest::newRow("a pen of 2 strokes") << "lll" << 1 << 1 << 2
                                        << QStringLiteral("a pen is none the program draws with");
}

// A record whose command, performed again, does not make the change its checksum says is refused,
// as a damaged one is: the reading ends before it, and the drawing keeps nothing of it, not even in
// what its next step is taken against.
void TestJournal::mismatchIsRefused()
{
    QFETCH(QString, script);
    QFETCH(int, change);
    QFETCH(int, at);
    QFETCH(int, byte);
    QFETCH(QString, problem);
    Journaled j;
    j.perform(script);
    QByteArray journal = j.journal();
    const Journaled::Mark &mark = j.marks[std::size_t(change)];
    const qsizetype record = mark.end;
    QCOMPARE(int(uint8_t(journal[record])), 8);
    char &damaged = journal[record + 5 + at];
    damaged = byte < 0 ? char(damaged ^ 0x10) : char(byte);
    mendChecksum(journal, record);
    const int lost = int(recordKinds(journal.mid(record - 12)).size());

    Restored r(journal);
    if (problem.isEmpty()) {
        QCOMPARE(r.read.problem, QString());
        compareHistories(r.surface, r.history, j.document.surface(), j.document.history());
        return;
    }
    Restored cut(journal.left(record));
    QCOMPARE(cut.read.problem, QString());
    QCOMPARE(drawingDifference(r.surface.image(), mark.drawing), QString());
    QCOMPARE(r.history.count(), mark.count);
    QCOMPARE(r.history.index(), mark.index);
    QCOMPARE(r.read.changes, cut.read.changes);
    QCOMPARE(r.read.lost, lost);
    QVERIFY2(r.read.problem.contains(problem), qPrintable(r.read.problem));
    QVERIFY2(r.read.problem.endsWith(QStringLiteral("; %1 records are lost.").arg(lost)), qPrintable(r.read.problem));
    // The next stroke is the same step as on the journal cut before the record.
    for (Restored *restored : {&r, &cut}) {
        ThickStroke(restored->surface, j.settings, 0, 0, 491, 370, kGreen);
        QVERIFY(restored->history.recordStep(toolWord(Tool::Line)));
    }
    compareHistories(r.surface, r.history, cut.surface, cut.history);
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
