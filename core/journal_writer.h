#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

// Where the journals of unsaved drawings live: $XDG_STATE_HOME/velmora, or ~/.local/state/velmora
// when that is not set (or not an absolute path), as the freedesktop base directories say for state
// that outlives a run. Never a folder a reboot empties.
QString journalFolder();

// A journal left by a program that no longer runs, held with its lock while it is offered back.
// Without a lock when none can be made there (a full disk, a folder that cannot be written): no
// program that runs holds the journal then either, since each makes its lock before its journal.
struct LeftJournal {
    QString path;
    QDateTime lastChanged;
    std::unique_ptr<QLockFile> lock;
};
// The journals in folder whose programs no longer run, the newest first. A journal whose program
// still runs is locked by it, and is not among them. A lock is stale when the process it names is
// gone, or when it names none (empty, or not a lock at all): a program makes its lock whole before
// it makes its journal. A lock naming a process of another machine is never taken for stale.
std::vector<LeftJournal> leftJournals(const QString &folder);

// One journal file. Each record handed to append() is written into it at once, on the caller's
// thread, before append() returns: it is then in the kernel's hands, and a program killed the
// moment after loses nothing, since the kernel's copy of the file outlives the process. A thread of
// the journal's own makes what was written durable (fdatasync) for a power cut too, together with
// what is written in the 50 ms after it, so that a change is on the disk well within a second of
// being made, a burst of changes costs one sync, and the caller never waits for the disk. The file
// is the user's alone (mode 0600, in a folder of mode 0700 when the program makes it) and is held
// with a lock file for as long as the program runs, so that no other running program offers it
// back or writes to it. No file the journal makes in its folder is ever opened through a symbolic
// link, and a folder that is not the user's is refused.
//
// When a write fails (the disk is full, the folder read-only or gone, a quota reached) the journal
// stops, failed() says why once, and what follows is not written until restart() begins it again
// from a whole picture of the history.
class JournalWriter : public QObject
{
    Q_OBJECT

public:
    // What makes the data written to a file durable: fdatasync, or a test's stand-in for it.
    using SyncFunction = int (*)(int fd);

    explicit JournalWriter(QObject *parent = nullptr, SyncFunction sync = nullptr);
    ~JournalWriter() override;
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Begins a new journal in folder (made when missing) holding start, the records of the history
    // as it is. False, with failed() emitted, when it cannot; the program goes on without one.
    bool begin(const QString &folder, const QByteArray &start);
    // Takes over the journal at path, whose lock the caller holds in lock, as this program's own,
    // written again whole as start.
    void adopt(const QString &path, std::unique_ptr<QLockFile> lock, const QByteArray &start);
    // Writes a record into the journal; nothing while the journal is stopped.
    void append(const QByteArray &record);
    // Replaces the whole journal with start, safely: a new file beside it, made durable, then renamed
    // over the old one, which takes the records that come meanwhile too. A journal made compact, or
    // begun again after a failure. While the old journal holds every record, the journal's thread
    // writes start (the whole history, up to its budget) and the caller does not wait for it.
    void restart(const QByteArray &start);
    // Waits until everything appended so far is durable, or msecs have passed; returns whether it is.
    bool waitDurable(int msecs) const;
    // Ends the journal and removes it: the drawing needs no recovery.
    void remove();

    QString path() const { return m_path; }
    bool isWriting() const;
    // The bytes the journal holds.
    qint64 size() const;

signals:
    // A write failed: changes are not being kept for recovery, and why.
    void failed(const QString &why);

private:
    void run();
    void startThread();
    // Stops the journal and says why, once the caller's change is done.
    void breakOff(const QString &why);
    void stop();
    // On the journal's thread: writes the whole journal that is to replace the journal, and the
    // records appended since; false, with why, when a write failed.
    bool catchUp(std::unique_lock<std::mutex> &guard, QString *error);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    SyncFunction m_sync;

    // Written by the caller's thread while it holds m_mutex; the journal's thread syncs them, and
    // closes and swaps them only while it holds it.
    int m_fd = -1;                          // the journal
    bool m_fdInStep = false;                // the journal holds every record so far: a replace writes to it too
    int m_fresh = -1;                       // the whole journal that is to replace it, until it is durable and renamed
    QByteArray m_freshStart;                // what the journal's thread is to write into it first
    std::vector<QByteArray> m_freshPending; // the records appended before it has, to follow it
    bool m_freshCaughtUp = true;            // it holds every record: append() writes into it

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    mutable std::condition_variable m_done;
    quint64 m_written = 0; // writes made, counted
    quint64 m_synced = 0;  // of them, those made durable
    bool m_busy = false;   // the thread is syncing
    bool m_idle = false;   // the thread waits to be woken for the next sync
    bool m_broken = false; // a write failed: nothing is written until restart()
    bool m_quit = false;
    bool m_hurry = false; // the program goes: what was written is synced without waiting for more
    qint64 m_size = 0;
    std::thread m_thread;
};

} // namespace velmora
