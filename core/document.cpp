#include "core/document.h"

#include "core/swatch.h"
#include "surface/picture_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace velmora {

namespace {

// Whether the file at path holds the drawing exactly as a save would write it now.
bool fileHoldsDrawing(const QString &path, const Surface &surface)
{
    if (path.isEmpty())
        return false;
    const PictureRead read = readPicture(path);
    return read.ok() && read.image.convertToFormat(QImage::Format_RGB32) ==
                            pictureAsSaved(surface).convertToFormat(QImage::Format_RGB32);
}

} // namespace

Document::Document(DrawSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_history(m_surface)
{
    ResetPen(m_settings);
    // Drawn straight, not performed: no change of the user's, nor a step to undo.
    FirstSwatchLine(m_surface, m_settings);
    m_history.takeChangeAsNoStep();
    connect(&m_history, &DrawingHistory::changed, this, &Document::stepsChanged);
}

Document::~Document() = default;

Change Document::perform(const Command &command)
{
    const int indexBefore = m_history.index();
    const CommandPen pen = penOf(m_settings, m_surface.pen());
    Recording recording = Recording::Step;
    Change change = apply(command, &recording);
    commit(commandName(command), &command, pen, change, recording, indexBefore);
    // What a successful open or save leaves: the file in the caption, where Save writes, a drawing
    // that closes without a question. After the change's own record, so that the journal says the
    // drawing was saved as it then is.
    if (change.error.isEmpty()) {
        if (const auto *open = std::get_if<OpenFile>(&command)) {
            m_openedFrom = change.savePath.isEmpty() ? QString() : QFileInfo(change.savePath).canonicalFilePath();
            markSaved(open->path, change.savePath);
        } else if (const auto *save = std::get_if<SaveFile>(&command)) {
            m_savedTo.insert(QFileInfo(save->path).canonicalFilePath());
            markSaved(save->path, change.savePath);
        }
    }
    return change;
}

Change Document::apply(const Command &command, Recording *recording)
{
    if (std::holds_alternative<PenStep>(command) || std::holds_alternative<SaveFile>(command))
        *recording = Recording::NoStep;
    std::optional<OldFile> old;
    if (const auto *save = std::get_if<SaveFile>(&command)) {
        const QString file = QFileInfo(save->path).canonicalFilePath(); // empty: there is no file yet
        old = !file.isEmpty() && (m_savedTo.contains(file) || file == m_openedFrom) ? OldFile::Replaced
                                                                                    : OldFile::ToTrash;
    }
    return performCommand(command, {m_surface, m_settings, m_captured, old});
}

void Document::undo()
{
    turn(true);
}

void Document::redo()
{
    turn(false);
}

void Document::turn(bool undo)
{
    const int indexBefore = m_history.index();
    const QString name = (undo ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) +
                         (undo ? m_history.undoText() : m_history.redoText());
    Change change;
    commit(name, nullptr, {}, change, Recording::Turn, indexBefore, undo ? m_history.undo() : m_history.redo());
}

void Document::commit(const QString &name, const Command *command, const CommandPen &pen, Change &change,
                      Recording recording, int indexBefore, std::optional<Surface::Turn> turn)
{
    // What the change touched, once: the view shows it and the repaint covers it, then the history
    // takes it as the step's difference, and the journal keeps what the history kept: the command
    // that can be performed again, with the pen it drew with and a checksum of what it changed, or
    // else what it changed.
    const TouchedRows &touched = m_surface.touchedRows();
    const QRect rect = touched.bounds();
    emit drawn(touched);
    // The turn of an undo or a redo lets the rows go once they are shown.
    turn.reset();
    QByteArray record;
    if (recording == Recording::Turn) {
        if (m_history.index() != indexBefore)
            record = turnRecord(m_history.index() < indexBefore);
    } else if (recording == Recording::Step && change.error.isEmpty()) {
        std::optional<StepCommand> again;
        if (command && change.repeatable)
            again = stepCommandOf(*command, pen, m_settings);
        if (m_history.recordStep(name, change.points, again) && m_journal) {
            const DrawingDiff &diff = m_history.undoDifference();
            record = again ? commandRecord(*command, pen, {m_settings.CopyX, m_settings.CopyY}, runsChecksum(diff))
                           : stepRecord(name, diff, m_history.stepPoints(m_history.index() - 1));
        }
    } else {
        if (!touched.isEmpty() && m_journal)
            record = command && recording == Recording::NoStep && change.error.isEmpty()
                         ? commandRecord(*command, pen, {}, pixelsChecksum(touched, m_surface.image()))
                         : noStepRecord(touched, m_surface.image());
        m_history.takeChangeAsNoStep();
    }
    if (!record.isEmpty())
        journalRecord(record);
    // A pen step, or a save setting the line width back: the pen comes back with the drawing.
    if (const CommandPen after = penOf(m_settings, m_surface.pen()); m_journal && after != m_journalPen) {
        m_journalPen = after;
        journalRecord(penRecord(after));
    }
    for (int i = 0; i < change.warnings; ++i)
        emit warned();
    if (!rect.isEmpty())
        emit changed(name, rect);
}

void Document::markSaved(const QString &file, const QString &savePath)
{
    m_fileName = file;
    m_savePath = savePath;
    m_history.setSaved();
    emit fileChanged();
    if (!m_journal)
        return;
    // A journal that could not be written is tried again, whole, after each save.
    if (m_journal->isWriting())
        m_journal->append(savedRecord(savePath));
    else if (m_journal->path().isEmpty())
        m_journal->begin(m_journalFolder, journalStart());
    else
        m_journal->restart(journalStart());
}

QByteArray Document::journalStart()
{
    m_journalPen = penOf(m_settings, m_surface.pen());
    return journalOfHistory(m_surface, m_history, m_savePath, m_journalPen);
}

void Document::journalRecord(const QByteArray &record)
{
    if (!m_journal || !m_journal->isWriting())
        return;
    m_journal->append(record);
    // Made compact again once it holds much more than the history and a few pictures: the steps
    // the history has dropped go, a fresh base in their place.
    constexpr qint64 kPictureBytes = qint64(kSurfaceWidth) * kSurfaceHeight * 4;
    if (m_journal->size() > qint64(m_history.bytes()) + 3 * kPictureBytes)
        m_journal->restart(journalStart());
}

void Document::forgetJournal()
{
    if (m_journal)
        m_journal->remove();
}

QStringList Document::keepJournal(const QString &folder, const std::function<JournalAnswer(const JournalOffer &)> &ask)
{
    if (m_journal)
        return {};
    m_journalFolder = folder;
    m_journal = std::make_unique<JournalWriter>();
    connect(m_journal.get(), &JournalWriter::failed, this, &Document::journalFailed);
    std::vector<LeftJournal> left = leftJournals(folder);
    // A journal this program cannot read (of a newer version, say) stays where it is, for a
    // program that can, and is named; an empty one was begun and never written, and goes.
    QStringList unreadable;
    std::vector<LeftJournal *> offered;
    for (LeftJournal &journal : left) {
        QFile file(journal.path);
        const QString path = QDir::toNativeSeparators(journal.path);
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable << path + QLatin1Char('\n') +
                              QCoreApplication::translate("velmora::Document", "It cannot be opened: %1.")
                                  .arg(file.errorString());
        } else if (file.size() == 0) {
            file.remove();
            journal.lock.reset();
        } else if (const QString problem = journalHeaderProblem(file); !problem.isEmpty()) {
            unreadable << path + QLatin1Char('\n') + problem;
        } else {
            offered.push_back(&journal);
        }
    }
    bool restored = false;
    for (LeftJournal *journal : offered) {
        const JournalAnswer answer = offer(*journal, ask);
        restored = answer == JournalAnswer::Restore;
        if (answer != JournalAnswer::Discard)
            break;
    }
    if (!restored)
        m_journal->begin(folder, journalStart());
    return unreadable;
}

JournalAnswer Document::offer(LeftJournal &left, const std::function<JournalAnswer(const JournalOffer &)> &ask)
{
    // Read once to say what it holds, into a drawing of its own; once more into this one on Restore.
    QFile file(left.path);
    if (!file.open(QIODevice::ReadOnly))
        return JournalAnswer::Discard;
    JournalOffer offered;
    bool nothing = false; // no step, and nothing drawn but the swatch: a new drawing
    bool kept = false;    // the drawing is where it was saved, as it is
    {
        Surface surface;
        DrawingHistory history(surface);
        const JournalRead read = readJournal(file, surface, history);
        offered = {read.savePath, history.index(), left.lastChanged, read.problem};
        nothing = read.lost == 0 && history.count() == 0 && pictureAsSaved(surface) == pictureAsSaved(Surface());
        kept = read.problem.isEmpty() && history.isSaved() && fileHoldsDrawing(read.savePath, surface);
    }
    const auto discard = [&] {
        file.close();
        QFile::remove(left.path);
        left.lock.reset();
        return JournalAnswer::Discard;
    };
    // A journal of no change holds nothing a new drawing lacks, one whose drawing was saved nothing
    // the file lacks: either goes without a question, as the window closed then would remove it.
    if (nothing || kept)
        return discard();
    const JournalAnswer answer = ask(offered);
    if (answer == JournalAnswer::Discard)
        return discard();
    if (answer != JournalAnswer::Restore)
        return answer;
    file.seek(0);
    const JournalRead restored = readJournal(file, m_surface, m_history);
    file.close();
    if (restored.pen)
        setPen(*restored.pen, m_settings, m_surface.pen());
    if (restored.copyDestination) {
        m_settings.CopyX = restored.copyDestination->x();
        m_settings.CopyY = restored.copyDestination->y();
    }
    // The whole drawing changed: it is shown again, and it counts as unsaved.
    TouchedRows everything(kSurfaceHeight);
    everything.addRect(m_surface.rect());
    emit drawn(everything);
    emit changed(QStringLiteral("restore"), m_surface.rect());
    m_savePath = restored.savePath;
    m_fileName = restored.savePath;
    m_history.forgetSavedPoint();
    emit fileChanged();
    m_journal->adopt(left.path, std::move(left.lock), journalStart());
    return JournalAnswer::Restore;
}

} // namespace velmora
