#pragma once

#include "core/changes.h"
#include "core/command.h"
#include "core/draw_settings.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/journal_writer.h"
#include "surface/surface.h"
#include "surface/touched_rows.h"

#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// A journal left unsaved by a program that no longer runs, as it is offered back.
struct JournalOffer {
    QString savePath; // where its drawing was last saved or opened; empty when it never was
    int undoable = 0; // the steps an undo could take back once it is restored
    QDateTime lastChanged;
    QString problem; // what of it could not be read, for the user; empty when all of it could
};
enum class JournalAnswer { Restore, Discard, NotNow };

// The drawing as a document: the surface, the history of its steps, the journal that keeps every
// change for recovery, and the file it was last opened from or saved to. It knows no window: a view
// shows what it emits, and hands it what the user did as commands.
//
// Every change goes through perform(), undo() or redo(), in the same order each time: the command
// draws, the view is shown what it touched (drawn()), the history takes it (as a step, or as a
// change that is no step; stepsChanged() as it does), the journal writes it down, then the
// warnings (warned()) and where the drawing changed (changed()); after an open or a save, the
// file (fileChanged()). An undo or a redo says stepsChanged() as it turns, before drawn().
class Document : public QObject
{
    Q_OBJECT

public:
    // A fresh drawing, as the drawing window shows it first: white, the pen as at start and the
    // swatch's first line drawn, with no step to undo and no file. settings is the pen and the typed
    // values the commands use and store, and outlives the document.
    explicit Document(DrawSettings &settings, QObject *parent = nullptr);
    ~Document() override;

    const Surface &surface() const { return m_surface; }
    // The surface to draw on directly, as a test's or a benchmark's fixture does: what is drawn so
    // is no change of the document's until a command's step takes it in.
    Surface &surface() { return m_surface; }
    DrawingHistory &history() { return m_history; }
    const DrawingHistory &history() const { return m_history; }
    DrawSettings &settings() { return m_settings; }

    // Performs one change and returns what it did. A COPY release changes nothing yet: it takes the
    // block, returned as captured, and the BlockMerge that follows merges it.
    Change perform(const Command &command);
    // Turns the drawing back by one step, or on by one; nothing when there is none.
    void undo();
    void redo();

    // The file last opened or saved, which the caption names; empty when there is none.
    QString fileName() const { return m_fileName; }
    // Where File ▸ Save writes without asking; empty when it asks.
    QString savePath() const { return m_savePath; }
    // Whether closing loses nothing: the drawing is as it was last saved or opened (or made).
    bool isSaved() const { return m_history.isSaved(); }

    // Keeps a journal of every change in folder, so that a program killed loses no change: first
    // offers back, one after another and the newest first, the drawings that programs which no
    // longer run left there unsaved, asking ask about each, until one is restored or put off.
    // Returns the journals that could not be read, each as its path, a line break and why.
    QStringList keepJournal(const QString &folder, const std::function<JournalAnswer(const JournalOffer &)> &ask);
    const JournalWriter *journal() const { return m_journal.get(); }
    // Ends the journal and removes it: the drawing needs no recovery (it is saved, or given up).
    void forgetJournal();

signals:
    // During a change, once the surface holds it: where the drawing may have changed, for whoever
    // shows it. The rows are let go once the signal returns.
    void drawn(const TouchedRows &touched);
    // After a change that touched the drawing: its name ("LINE", "Undo LINE", …) and the union of
    // what it touched.
    void changed(const QString &name, const QRect &rect);
    // A typed point or destination beyond its limits, used all the same: once for each.
    void warned();
    // The file's name or where Save writes changed.
    void fileChanged();
    // The steps, the point the drawing is at among them, or the saved point changed: what Undo and
    // Redo name, and whether the drawing is saved.
    void stepsChanged();
    // Changes are not being kept for recovery, and why; once for each failure.
    void journalFailed(const QString &why);

private:
    enum class Recording { Step, NoStep, Turn };
    Change apply(const Command &command, Recording *recording);
    // pen: the pen as it was before the command.
    void commit(const QString &name, const Command *command, const CommandPen &pen, Change &change, Recording recording,
                int indexBefore, std::optional<Surface::Turn> turn = std::nullopt);
    void markSaved(const QString &file, const QString &savePath);
    void journalRecord(const QByteArray &record);
    QByteArray journalStart();
    JournalAnswer offer(LeftJournal &left, const std::function<JournalAnswer(const JournalOffer &)> &ask);
    void turn(bool undo);

    DrawSettings &m_settings;
    Surface m_surface;
    DrawingHistory m_history;
    // The block the last COPY release took, until its merge.
    std::optional<CapturedBlock> m_captured;
    QString m_fileName; // the file last opened or saved
    QString m_savePath; // where Save writes without asking; empty: it asks
    // The files a save replaces for good, the old one not going to the trash, each as its path with no
    // link in it: those this document saved to, and the one it opened last when a save there writes
    // its whole picture back. Any other file a save replaces goes to the trash.
    QSet<QString> m_savedTo;
    QString m_openedFrom;
    std::unique_ptr<JournalWriter> m_journal; // null: no change is kept for recovery
    QString m_journalFolder;
    CommandPen m_journalPen; // the pen as the journal last holds it
};

} // namespace velmora
