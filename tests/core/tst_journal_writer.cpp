#include "core/journal_writer.h"
#include "file_size_limit.h"
#include "surface/picture_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat status {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

bool isLink(const QString &path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The syncs a writer asks for, in place of fdatasync: when, on which thread, and how many bytes the
// file then held. failWith, when set, is the error each then fails with.
struct SyncSeen {
    qint64 atMs;
    std::thread::id thread;
    qint64 fileBytes;
};
struct Syncs {
    std::mutex mutex;
    QElapsedTimer clock;
    std::vector<SyncSeen> seen;
    int failWith = 0;

    static int sync(int fd);
    std::vector<SyncSeen> taken()
    {
        const std::lock_guard guard(mutex);
        return std::exchange(seen, {});
    }
};
Syncs syncs;

int Syncs::sync(int fd)
{
    struct stat status {
    };
    ::fstat(fd, &status);
    const std::lock_guard guard(syncs.mutex);
    syncs.seen.push_back({syncs.clock.elapsed(), std::this_thread::get_id(), qint64(status.st_size)});
    if (syncs.failWith) {
        errno = syncs.failWith;
        return -1;
    }
    return ::fdatasync(fd);
}

// A sync that, while the gate is shut, holds the journal's thread until it opens again.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool shut = false;
    int held = 0; // syncs waiting at the gate

    static int sync(int fd);
    void setShut(bool to)
    {
        const std::lock_guard guard(mutex);
        shut = to;
        changed.notify_all();
    }
    bool waitForHeld()
    {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(5), [this] { return held > 0; });
    }
};
Gate gate;

int Gate::sync(int fd)
{
    std::unique_lock guard(gate.mutex);
    ++gate.held;
    gate.changed.notify_all();
    gate.changed.wait(guard, [] { return !gate.shut; });
    --gate.held;
    return ::fdatasync(fd);
}

// The journals in folder, by name.
QStringList journalsIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("journal-*.vlj")}, QDir::Files))
        paths << QDir(folder).filePath(name);
    return paths;
}

} // namespace

class TestJournalWriter : public QObject
{
    Q_OBJECT

private slots:
    void folderFollowsTheStateHome_data();
    void folderFollowsTheStateHome();
    void recordsAreOnDiskAndPrivate();
    void recordsAreWrittenWithinASecond();
    void restartReplacesTheJournalWhole();
    void removeLeavesNothing();
    void destroyedWriterLeavesTheJournal();
    void folderThatCannotBeMade();
    void leftJournalsAreThoseOfProgramsGone();
    void locksThatNameNoProgramAreStale_data();
    void locksThatNameNoProgramAreStale();
    void offeredWhenNoLockCanBeMade();
    void writeBeyondTheFileSizeLimit();
    void killedRightAfterAChangeLosesNothing_data();
    void killedRightAfterAChangeLosesNothing();
    void syncComesWithinASecondOffTheCallersThread();
    void failedSyncStopsTheJournal();
    void replaceMakesItsOwnNewFile_data();
    void replaceMakesItsOwnNewFile();
    void folderIsTakenOnlyWhenTheUsers_data();
    void folderIsTakenOnlyWhenTheUsers();
    void replaceIsWrittenOffTheCallersThread();
};

void TestJournalWriter::folderFollowsTheStateHome_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("set") << QByteArray("/srv/state") << "/srv/state/velmora";
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/velmora";
    QTest::newRow("relative, so ignored") << QByteArray("state") << QDir::homePath() + "/.local/state/velmora";
}

void TestJournalWriter::folderFollowsTheStateHome()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, folder);
    const QByteArray was = qgetenv("XDG_STATE_HOME");
    if (stateHome.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    const QString found = journalFolder();
    qputenv("XDG_STATE_HOME", was);
    QCOMPARE(found, folder);
}

// What is appended is on the disk once the writer says it is durable, in the order it came, in a
// file and a folder only the user can read, held by a lock while the writer lives.
void TestJournalWriter::recordsAreOnDiskAndPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/velmora"));
    JournalWriter writer;
    QSignalSpy failures(&writer, &JournalWriter::failed);
    QVERIFY(writer.begin(folder, "start|"));
    for (int i = 0; i < 100; ++i)
        writer.append(QByteArray::number(i) + '|');
    QVERIFY(writer.waitDurable(5000));
    QByteArray expected("start|");
    for (int i = 0; i < 100; ++i)
        expected += QByteArray::number(i) + '|';
    QCOMPARE(contents(writer.path()), expected);
    QCOMPARE(writer.size(), qint64(expected.size()));
    QCOMPARE(QFileInfo(writer.path()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(modeOf(writer.path()), mode_t(0600));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QLockFile other(writer.path() + QStringLiteral(".lock"));
    QVERIFY(!other.tryLock(0));
    QCOMPARE(failures.count(), 0);
}

// A record is written (and synced with it) well within a second, however many follow it: a burst
// of changes goes in one write, but none waits for the next to come, nor for someone to ask.
void TestJournalWriter::recordsAreWrittenWithinASecond()
{
    QTemporaryDir dir;
    JournalWriter writer;
    QVERIFY(writer.begin(dir.path(), "start|"));
    QTRY_COMPARE_WITH_TIMEOUT(contents(writer.path()), QByteArray("start|"), 1000);
    QByteArray expected("start|");
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 10; ++i) {
            const QByteArray record = QByteArray::number(burst * 10 + i) + '|';
            writer.append(record);
            expected += record;
        }
        QTRY_COMPARE_WITH_TIMEOUT(contents(writer.path()), expected, 1000);
    }
    // One record alone, the writer idle since the last.
    writer.append("last|");
    QTRY_COMPARE_WITH_TIMEOUT(contents(writer.path()), expected + "last|", 1000);
}

void TestJournalWriter::restartReplacesTheJournalWhole()
{
    QTemporaryDir dir;
    JournalWriter writer;
    QVERIFY(writer.begin(dir.path(), "old start|"));
    writer.append("old record|");
    writer.restart("new start|");
    writer.append("new record|");
    QVERIFY(writer.waitDurable(5000));
    QCOMPARE(contents(writer.path()), QByteArray("new start|new record|"));
    QCOMPARE(modeOf(writer.path()), mode_t(0600));
    QVERIFY(!QFile::exists(writer.path() + QStringLiteral(".new")));
}

void TestJournalWriter::removeLeavesNothing()
{
    QTemporaryDir dir;
    JournalWriter writer;
    QVERIFY(writer.begin(dir.path(), "start|"));
    writer.append("record|");
    writer.remove();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    writer.append("after|"); // nothing, and no crash
}

// A program that ends without removing its journal (killed, or ended by a signal) leaves it whole
// and unlocked, for the next start to offer.
void TestJournalWriter::destroyedWriterLeavesTheJournal()
{
    QTemporaryDir dir;
    QString path;
    {
        JournalWriter writer;
        QVERIFY(writer.begin(dir.path(), "start|"));
        writer.append("last|");
        path = writer.path();
    }
    QCOMPARE(contents(path), QByteArray("start|last|"));
    QLockFile lock(path + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock(0));
}

void TestJournalWriter::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("state"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the folder should be
    file.close();
    JournalWriter writer;
    QSignalSpy failures(&writer, &JournalWriter::failed);
    QVERIFY(!writer.begin(blocker + QStringLiteral("/velmora"), "start|"));
    QCOMPARE(failures.count(), 1);
    QVERIFY(failures.at(0).at(0).toString().contains(QStringLiteral("cannot be made")));
    QVERIFY(!writer.isWriting());
    writer.append("record|"); // nothing, and no crash
}

// A write that fails stops the journal and says so once; a restart begins it again whole.
void TestJournalWriter::writeBeyondTheFileSizeLimit()
{
    QTemporaryDir dir;
    JournalWriter writer;
    QSignalSpy failures(&writer, &JournalWriter::failed);
    QVERIFY(writer.begin(dir.path(), "start|"));
    QVERIFY(writer.waitDurable(5000));
    {
        FileSizeLimit limit(64);
        if (!limit.isSet())
            QSKIP("the file size limit cannot be set here");
        writer.append(QByteArray(100, 'x'));
        writer.append("more|");
        QVERIFY(writer.waitDurable(5000));
        QTRY_COMPARE(failures.count(), 1);
        QVERIFY(!writer.isWriting());
        writer.append("ignored|");
        QVERIFY(writer.waitDurable(5000));
    }
    QCOMPARE(failures.count(), 1);
    QVERIFY(failures.at(0).at(0).toString().contains(writer.path()));
    writer.restart("again|");
    writer.append("record|");
    QVERIFY(writer.waitDurable(5000));
    QVERIFY(writer.isWriting());
    QCOMPARE(contents(writer.path()), QByteArray("again|record|"));
}

// A journal is offered back only when its program no longer runs: one left by a killed program (its
// lock still there, naming a process that is gone) or one that ended by a signal (its lock let go),
// never one whose program still runs. The newest comes first.
void TestJournalWriter::leftJournalsAreThoseOfProgramsGone()
{
    QTemporaryDir dir;
    const auto journal = [&dir](const char *name, int secondsAgo) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("journal");
        file.flush(); // else the write at close would make it new again
        file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
        return path;
    };
    const QString killed = journal("journal-killed.vlj", 300);
    const QString ended = journal("journal-ended.vlj", 100);
    journal("notes.txt", 0); // no journal
    // No journal this program made: a symbolic link. A lock file that is one names no program: it is
    // stale, and made again in its place, never written through.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("journal-linked.vlj"))));
    const QString lockLinked = journal("journal-lock-linked.vlj", 200);
    QVERIFY(QFile::link(victim, lockLinked + QStringLiteral(".lock")));
    // The killed program: a child that takes the lock and dies holding it.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(killed + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFile::exists(killed + QStringLiteral(".lock")));
    // A program still running: this one, its lock an hour old.
    JournalWriter running;
    QVERIFY(running.begin(dir.path(), "start|"));
    QVERIFY(running.waitDurable(5000));
    QFile runningLock(running.path() + QStringLiteral(".lock"));
    QVERIFY(runningLock.open(QIODevice::ReadWrite));
    QVERIFY(runningLock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    runningLock.close();

    std::vector<LeftJournal> left = leftJournals(dir.path());
    QStringList paths;
    for (const LeftJournal &journal : left)
        paths << journal.path;
    QCOMPARE(contents(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(lockLinked + QStringLiteral(".lock")).isSymLink());
    QCOMPARE(paths, (QStringList{ended, lockLinked, killed}));
    // Held while offered: a second look finds none of them.
    QCOMPARE(leftJournals(dir.path()).size(), std::size_t(0));
    left.clear();
    QCOMPARE(leftJournals(dir.path()).size(), std::size_t(3));
    QCOMPARE(contents(victim), QByteArray("precious"));
}

// A lock that names no process (a program killed while the disk filled, a file made by hand) keeps
// no journal back; one naming a process that runs, here or on another machine, does.
void TestJournalWriter::locksThatNameNoProgramAreStale_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<bool>("offered");

    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("an empty lock") << QByteArray("") << true;
    QTest::newRow("a lock of garbage") << QByteArray("\0\xff not a lock\n", 15) << true;
    QTest::newRow("a lock of this program, running")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\ntst_journal_writer\n" + host + "\n"
        << false;
    QTest::newRow("a lock of another machine") << QByteArray("1\nvelmora\nelsewhere.invalid\n") << false;
}

void TestJournalWriter::locksThatNameNoProgramAreStale()
{
    QFETCH(QByteArray, lock);
    QFETCH(bool, offered);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal-left.vlj"));
    for (const auto &[name, bytes] : {std::pair{path, QByteArray("journal")}, {path + QStringLiteral(".lock"), lock}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::vector<LeftJournal> left = leftJournals(dir.path());
    QCOMPARE(left.size(), std::size_t(offered ? 1 : 0));
    if (offered) {
        QVERIFY(left[0].lock && left[0].lock->isLocked()); // its lock now this program's
        QLockFile other(path + QStringLiteral(".lock"));
        QVERIFY(!other.tryLock(0));
    } else {
        QCOMPARE(contents(path + QStringLiteral(".lock")), lock); // left as it was
    }
}

// On a full disk no lock can be made: the journal is offered all the same, without one, and no
// lock is left behind. One that a program that runs holds is still not offered.
void TestJournalWriter::offeredWhenNoLockCanBeMade()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal-left.vlj"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("journal");
    }
    JournalWriter running;
    QVERIFY(running.begin(dir.path(), "start|"));
    QVERIFY(running.waitDurable(5000));
    const FileSizeLimit full(8); // less than a lock's few lines
    if (!full.isSet())
        QSKIP("the file size limit cannot be set here");
    std::vector<LeftJournal> left = leftJournals(dir.path());
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(left[0].path, path);
    QVERIFY(!left[0].lock);
    QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
}

// A record is in the file's kernel copy once append() returns, so that a program killed the moment
// after leaves it for the next start: a child process appends and kills itself at once. Killed in
// the middle of a replace, the journal holds the records since too, as the old file or the new.
void TestJournalWriter::killedRightAfterAChangeLosesNothing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QList<QByteArray>>("either");
    QTest::newRow("append") << false << QList<QByteArray>{"start|stroke|"};
    QTest::newRow("append after a replace") << true << QList<QByteArray>{"start|stroke|after|", "new start|after|"};
}

void TestJournalWriter::killedRightAfterAChangeLosesNothing()
{
    QFETCH(bool, replace);
    QFETCH(QList<QByteArray>, either);
    QTemporaryDir dir;
    const pid_t child = fork();
    if (child == 0) {
        JournalWriter writer;
        if (!writer.begin(dir.path(), "start|"))
            _exit(1);
        writer.append("stroke|");
        if (replace) {
            writer.restart("new start|");
            writer.append("after|");
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child did not get as far as its kill");
    const QStringList journals = journalsIn(dir.path());
    QCOMPARE(journals.size(), 1);
    const QByteArray kept = contents(journals.first());
    QVERIFY2(either.contains(kept), kept.constData());
}

// What is written is made durable by the journal's own thread, never the caller's, well within a
// second of the change, and a burst of changes costs a sync or two, not one each.
void TestJournalWriter::syncComesWithinASecondOffTheCallersThread()
{
    QTemporaryDir dir;
    JournalWriter writer(nullptr, &Syncs::sync);
    syncs.clock.start();
    QVERIFY(writer.begin(dir.path(), "start|"));
    QVERIFY(writer.waitDurable(5000));
    syncs.taken();
    qint64 bytes = writer.size();
    for (int burst = 0; burst < 3; ++burst) {
        const qint64 changedAt = syncs.clock.elapsed();
        for (int i = 0; i < 20; ++i)
            writer.append(QByteArray::number(burst * 20 + i) + '|');
        bytes = writer.size();
        QVERIFY(writer.waitDurable(5000));
        const std::vector<SyncSeen> seen = syncs.taken();
        QVERIFY2(!seen.empty(), "no sync after the changes");
        QVERIFY2(seen.size() <= 2, qPrintable(QStringLiteral("%1 syncs for one burst").arg(seen.size())));
        // The last sync covers every byte written, and comes within a second of the first change.
        QCOMPARE(seen.back().fileBytes, bytes);
        QVERIFY2(seen.back().atMs - changedAt < 1000,
                 qPrintable(QStringLiteral("synced %1 ms after the change").arg(seen.back().atMs - changedAt)));
        for (const SyncSeen &sync : seen)
            QVERIFY(sync.thread != std::this_thread::get_id());
    }
    // A whole journal that replaces it is durable before it takes its name.
    writer.restart("new|");
    QVERIFY(writer.waitDurable(5000));
    const std::vector<SyncSeen> seen = syncs.taken();
    QVERIFY(!seen.empty());
    QCOMPARE(seen.front().fileBytes, qint64(4));
    QCOMPARE(contents(writer.path()), QByteArray("new|"));
}

void TestJournalWriter::failedSyncStopsTheJournal()
{
    QTemporaryDir dir;
    JournalWriter writer(nullptr, &Syncs::sync);
    QSignalSpy failures(&writer, &JournalWriter::failed);
    QVERIFY(writer.begin(dir.path(), "start|"));
    QVERIFY(writer.waitDurable(5000));
    syncs.failWith = EIO;
    writer.append("lost on a power cut|");
    writer.append("and this|");
    QVERIFY(writer.waitDurable(5000));
    syncs.failWith = 0;
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(!writer.isWriting());
    QCOMPARE(failures.at(0).at(0).toString(), QStringLiteral("the journal %1 cannot be written: %2")
                                                  .arg(writer.path(), QString::fromLocal8Bit(strerror(EIO))));
    writer.restart("again|");
    QVERIFY(writer.waitDurable(5000));
    QVERIFY(writer.isWriting());
    QCOMPARE(failures.count(), 1);
}

// Whatever is found at the name of the file that is to replace the journal, left by a program
// killed in a replace or put there by anyone else, the replace makes a file of its own there: it
// never writes through a link, and nothing left there keeps it from working.
void TestJournalWriter::replaceMakesItsOwnNewFile_data()
{
    QTest::addColumn<QString>("found");
    QTest::newRow("a symbolic link to someone's file") << "link";
    QTest::newRow("a symbolic link to nowhere") << "dangling";
    QTest::newRow("a file left by a crash") << "file";
}

void TestJournalWriter::replaceMakesItsOwnNewFile()
{
    QFETCH(QString, found);
    QTemporaryDir dir, elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    JournalWriter writer;
    QSignalSpy failures(&writer, &JournalWriter::failed);
    QVERIFY(writer.begin(dir.filePath(QStringLiteral("velmora")), "start|"));
    QVERIFY(writer.waitDurable(5000));
    const QString fresh = writer.path() + QStringLiteral(".new");
    if (found == QLatin1String("file")) {
        QFile file(fresh);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half a journal");
    } else {
        QVERIFY(
            QFile::link(found == QLatin1String("link") ? victim : elsewhere.filePath(QStringLiteral("none")), fresh));
    }
    writer.restart("new|");
    writer.append("record|");
    QVERIFY(writer.waitDurable(5000));
    QCOMPARE(failures.count(), 0);
    QVERIFY(!isLink(writer.path()));
    QCOMPARE(contents(writer.path()), QByteArray("new|record|"));
    QCOMPARE(modeOf(writer.path()), mode_t(0600));
    QVERIFY(!QFile::exists(fresh) && !isLink(fresh));
    QCOMPARE(contents(victim), QByteArray("precious"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("precious")});
}

// A state folder is taken as it is, its mode left alone, when it is the user's, through a symbolic
// link or not; one that is not the user's (a link to /tmp, say) is refused with the reason, and
// nothing is written into it nor changed about it. Only a folder the program makes is made 0700.
void TestJournalWriter::folderIsTakenOnlyWhenTheUsers_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("othersFolder");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the user's folder, open to all") << false << false << 01777 << QString();
    QTest::newRow("a link to a folder of the user's") << true << false << 0755 << QString();
    QTest::newRow("a link to a folder open to all, someone else's")
        << true << true << 01777 << QStringLiteral("the folder %1 is a symbolic link to %2, which is not yours");
    QTest::newRow("someone else's folder") << false << true << 0755 << QStringLiteral("the folder %1 is not yours");
}

void TestJournalWriter::folderIsTakenOnlyWhenTheUsers()
{
    QFETCH(bool, link);
    QFETCH(bool, othersFolder);
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkdir(target));
    if (othersFolder) {
        // Root can make one; anyone else takes the system's temporary folder, when it is not theirs.
        if (::geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
        } else {
            target = QDir::tempPath();
            struct stat status {
            };
            if (::stat(QFile::encodeName(target).constData(), &status) != 0 || status.st_uid == ::geteuid() ||
                (status.st_mode & 07777) != mode_t(mode))
                QSKIP("no folder of someone else's of that mode to point at");
        }
    }
    if (target.startsWith(dir.path()))
        QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(mode)) == 0);
    const QStringList before = QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString folder = link ? dir.filePath(QStringLiteral("velmora")) : target;
    if (link)
        QVERIFY(QFile::link(target, folder));

    JournalWriter writer;
    QSignalSpy failures(&writer, &JournalWriter::failed);
    const bool begun = writer.begin(folder, "start|");
    QCOMPARE(modeOf(target), mode_t(mode));
    if (refusal.isEmpty()) {
        QVERIFY(begun);
        QVERIFY(writer.waitDurable(5000));
        QCOMPARE(contents(writer.path()), QByteArray("start|"));
        QCOMPARE(failures.count(), 0);
        writer.remove();
        return;
    }
    QVERIFY(!begun);
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toString(), link ? refusal.arg(folder, target) : refusal.arg(folder));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QVERIFY(!writer.isWriting());
}

// A journal made compact again holds the whole history, up to its budget: the journal's thread
// writes it, and the caller goes on. Until it is in place, the journal it replaces takes every
// record, so that a kill meanwhile loses none; then the new one holds them after its start.
void TestJournalWriter::replaceIsWrittenOffTheCallersThread()
{
    QTemporaryDir dir;
    JournalWriter writer(nullptr, &Gate::sync);
    QVERIFY(writer.begin(dir.path(), "start|"));
    QVERIFY(writer.waitDurable(5000));
    gate.setShut(true);
    const auto open = qScopeGuard([] { gate.setShut(false); }); // a failed check lets the thread go
    writer.append("a|");
    QVERIFY2(gate.waitForHeld(), "the journal's thread did not sync");
    writer.restart("new start|");
    writer.append("b|");
    writer.append("c|");
    const QString journal = writer.path();
    QCOMPARE(contents(journal), QByteArray("start|a|b|c|"));
    QVERIFY(QFile::exists(journal + QStringLiteral(".new")));
    QCOMPARE(contents(journal + QStringLiteral(".new")), QByteArray()); // nothing of it written here
    QCOMPARE(writer.size(), qint64(sizeof("new start|b|c|") - 1));
    gate.setShut(false);
    QVERIFY(writer.waitDurable(5000));
    writer.append("d|");
    QVERIFY(writer.waitDurable(5000));
    QCOMPARE(contents(journal), QByteArray("new start|b|c|d|"));
    QVERIFY(!QFile::exists(journal + QStringLiteral(".new")));
    QVERIFY(writer.isWriting());
}

QTEST_GUILESS_MAIN(TestJournalWriter)
#include "tst_journal_writer.moc"
