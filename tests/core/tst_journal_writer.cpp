#include "core/journal_writer.h"
#include "file_size_limit.h"
#include "surface/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
        return path;
    };
    const QString killed = journal("journal-killed.vlj", 300);
    const QString ended = journal("journal-ended.vlj", 100);
    journal("notes.txt", 0); // no journal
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
    QCOMPARE(paths, (QStringList{ended, killed}));
    // Held while offered: a second look finds none of them.
    QCOMPARE(leftJournals(dir.path()).size(), std::size_t(0));
    left.clear();
    QCOMPARE(leftJournals(dir.path()).size(), std::size_t(2));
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

QTEST_GUILESS_MAIN(TestJournalWriter)
#include "tst_journal_writer.moc"
