#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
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

// One journal file, written off the GUI thread: each record handed to append() is written and made
// durable (fdatasync) by a thread of its own, together with those appended in the 50 ms after it, so
// that a change is on the disk well within a second of being made, a burst of changes costs one
// sync, and the GUI thread never waits for the disk. The file is the user's alone
// (mode 0600, in a folder of mode 0700) and is held with a lock file for as long as the program
// runs, so that no other running program offers it back or writes to it.
//
// When a write fails (the disk is full, the folder read-only or gone, a quota reached) the journal
// stops, failed() says why once, and what follows is not written until restart() begins it again
// from a whole picture of the history.
class JournalWriter : public QObject
{
    Q_OBJECT

public:
    explicit JournalWriter(QObject *parent = nullptr);
    ~JournalWriter() override;
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Begins a new journal in folder (made when missing) holding start, the records of the history
    // as it is. False, with failed() emitted, when it cannot; the program goes on without one.
    bool begin(const QString &folder, const QByteArray &start);
    // Takes over the journal at path, whose lock the caller holds in lock, as this program's own,
    // written again whole as start.
    void adopt(const QString &path, std::unique_ptr<QLockFile> lock, const QByteArray &start);
    // Appends a record; nothing while the journal is stopped.
    void append(const QByteArray &record);
    // Replaces the whole journal with start, safely (a new file made durable, then renamed over
    // the old one): a journal made compact, or begun again after a failure.
    void restart(const QByteArray &start);
    // Waits until everything appended so far is durable, or msecs have passed; returns whether it is.
    bool waitDurable(int msecs) const;
    // Ends the journal and removes it: the drawing needs no recovery.
    void remove();

    QString path() const { return m_path; }
    bool isWriting() const;
    // The bytes the journal holds on disk, or will once what is queued is written.
    qint64 size() const;

signals:
    // A write failed: changes are not being kept for recovery, and why.
    void failed(const QString &why);

private:
    struct Job {
        QByteArray bytes;
        bool whole = false; // the journal's whole content, replacing what was there
    };
    void run();
    bool writeAll(int fd, const QByteArray &bytes, QString *error);
    bool replaceWhole(const QByteArray &bytes, QString *error);
    void stop();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    int m_fd = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    mutable std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_busy = false;   // the thread is writing a job it took
    bool m_idle = false;   // the thread waits to be woken for the next job
    bool m_broken = false; // a write failed: nothing is written until restart()
    bool m_quit = false;
    bool m_hurry = false; // the program goes: what is queued is written without waiting for more
    qint64 m_size = 0;
    std::thread m_thread;
};

} // namespace velmora
