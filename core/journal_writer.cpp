#include "core/journal_writer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// How long the first record of a burst waits for the rest: well within the second in which a change
// is to be durable.
constexpr std::chrono::milliseconds kGatherTime(50);

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes folder and its missing parents, and the folder itself the user's alone.
bool makeFolder(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("velmora::JournalWriter", "the folder %1 cannot be made")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        *error = QCoreApplication::translate("velmora::JournalWriter", "the folder %1 cannot be made private: %2")
                     .arg(QDir::toNativeSeparators(folder), systemError(errno));
        return false;
    }
    return true;
}

// Makes the entry of a renamed file durable too.
void syncFolderOf(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString journalFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/velmora");
}

std::vector<LeftJournal> leftJournals(const QString &folder)
{
    std::vector<LeftJournal> left;
    // Every file, newest first, picked by name here: a name filter would compile a regular
    // expression, which loads PCRE2 as the window opens. The case of the name does not count.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (!name.startsWith(QLatin1String("journal-"), Qt::CaseInsensitive) ||
            !name.endsWith(QLatin1String(".vlj"), Qt::CaseInsensitive))
            continue;
        auto lock = std::make_unique<QLockFile>(file.filePath() + QStringLiteral(".lock"));
        // Only a lock whose program is gone is taken over; a running program's lock is never
        // taken for stale, however old.
        lock->setStaleLockTime(0);
        bool locked = lock->tryLock(0);
        // A lock that names no process is stale too. Qt removes it only if no program holds it
        // (it takes the lock file's own lock first), then it is made again.
        qint64 pid = 0;
        QString host, program;
        if (!locked && lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &program))
            locked = lock->removeStaleLockFile() && lock->tryLock(0);
        if (!locked && lock->error() == QLockFile::LockFailedError)
            continue; // a program that runs holds it
        // A lock that cannot be made is no reason to keep the drawing back: offered without one.
        left.push_back({file.filePath(), file.lastModified(), locked ? std::move(lock) : nullptr});
    }
    return left;
}

JournalWriter::JournalWriter(QObject *parent) : QObject(parent) {}

JournalWriter::~JournalWriter()
{
    // What was appended is written before the program goes, at once, not after the records that
    // would have followed; the journal stays for the next start.
    {
        const std::lock_guard guard(m_mutex);
        m_hurry = true;
    }
    m_wake.notify_one();
    waitDurable(1000);
    stop();
}

bool JournalWriter::begin(const QString &folder, const QByteArray &start)
{
    QString error;
    if (!makeFolder(folder, &error)) {
        emit failed(error);
        return false;
    }
    const QString name = QStringLiteral("journal-%1-%2.vlj")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz")))
                             .arg(QCoreApplication::applicationPid());
    const QString path = QDir(folder).filePath(name);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        emit failed(QCoreApplication::translate("velmora::JournalWriter", "the journal %1 cannot be locked")
                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        emit failed(QCoreApplication::translate("velmora::JournalWriter", "the journal %1 cannot be made: %2")
                        .arg(QDir::toNativeSeparators(path), systemError(errno)));
        return false;
    }
    stop();
    m_path = path;
    m_lock = std::move(lock);
    m_fd = fd;
    m_broken = false;
    m_quit = false;
    m_size = 0;
    m_thread = std::thread([this] { run(); });
    append(start);
    return true;
}

void JournalWriter::adopt(const QString &path, std::unique_ptr<QLockFile> lock, const QByteArray &start)
{
    stop();
    m_path = path;
    m_lock = std::move(lock);
    m_fd = -1;
    m_broken = false;
    m_quit = false;
    m_size = 0;
    m_thread = std::thread([this] { run(); });
    restart(start);
}

void JournalWriter::append(const QByteArray &record)
{
    {
        const std::lock_guard guard(m_mutex);
        if (m_broken || !m_thread.joinable())
            return;
        m_jobs.push_back({record, false});
        m_size += record.size();
        // A thread at work takes what was queued meanwhile when it is done, unwoken: a stroke
        // then costs no wake-up while the last one is being synced.
        if (!m_idle)
            return;
    }
    m_wake.notify_one();
}

void JournalWriter::restart(const QByteArray &start)
{
    {
        const std::lock_guard guard(m_mutex);
        if (!m_thread.joinable())
            return;
        m_jobs.clear();
        m_jobs.push_back({start, true});
        m_broken = false;
        m_size = start.size();
    }
    m_wake.notify_one();
}

bool JournalWriter::isWriting() const
{
    const std::lock_guard guard(m_mutex);
    return m_thread.joinable() && !m_broken;
}

qint64 JournalWriter::size() const
{
    const std::lock_guard guard(m_mutex);
    return m_size;
}

bool JournalWriter::waitDurable(int msecs) const
{
    std::unique_lock guard(m_mutex);
    return m_done.wait_for(guard, std::chrono::milliseconds(msecs), [this] { return m_jobs.empty() && !m_busy; });
}

void JournalWriter::remove()
{
    stop();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_lock.reset(); // unlocks, and removes the lock file
}

void JournalWriter::stop()
{
    {
        const std::lock_guard guard(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_jobs.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool JournalWriter::writeAll(int fd, const QByteArray &bytes, QString *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            *error = systemError(wrote < 0 ? errno : ENOSPC);
            return false;
        }
        done += wrote;
    }
    return true;
}

bool JournalWriter::replaceWhole(const QByteArray &bytes, QString *error)
{
    // A new file beside the journal, durable before it takes the journal's name: a power cut leaves
    // either the old journal or the new one, whole.
    const QString fresh = m_path + QStringLiteral(".new");
    const QByteArray freshName = QFile::encodeName(fresh);
    const int fd = ::open(freshName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    if (!writeAll(fd, bytes, error) || ::fdatasync(fd) != 0) {
        if (error->isEmpty())
            *error = systemError(errno);
        ::close(fd);
        ::unlink(freshName.constData());
        return false;
    }
    if (::rename(freshName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        *error = systemError(errno);
        ::close(fd);
        ::unlink(freshName.constData());
        return false;
    }
    syncFolderOf(m_path);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return true;
}

void JournalWriter::run()
{
    std::unique_lock guard(m_mutex);
    std::vector<QByteArray> records;
    for (;;) {
        m_idle = true;
        m_wake.wait(guard, [this] { return m_quit || !m_jobs.empty(); });
        m_idle = false;
        if (m_jobs.empty())
            return; // quit, with everything written
        // A record waits a little for those that follow it, so that a burst of changes costs one
        // write and one sync, and the interrupts of one disk write, not one each. A whole journal,
        // or the end, cuts it short.
        m_wake.wait_for(guard, kGatherTime,
                        [this] { return m_quit || m_hurry || m_jobs.empty() || m_jobs.back().whole; });
        if (m_jobs.empty())
            continue;
        // Every record queued goes in one write and one sync; a whole journal goes on its own. The
        // records are joined once the lock is let go, so that an append never waits for it.
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        records.clear();
        if (!job.whole)
            while (!m_jobs.empty() && !m_jobs.front().whole) {
                records.push_back(std::move(m_jobs.front().bytes));
                m_jobs.pop_front();
            }
        const bool skip = m_broken && !job.whole;
        m_busy = true;
        guard.unlock();
        for (const QByteArray &record : records)
            job.bytes += record;
        QString error;
        bool ok = true;
        if (!skip) {
            if (job.whole) {
                ok = replaceWhole(job.bytes, &error);
            } else {
                ok = m_fd >= 0 && writeAll(m_fd, job.bytes, &error) && ::fdatasync(m_fd) == 0;
                if (!ok && error.isEmpty())
                    error = m_fd < 0 ? QCoreApplication::translate("velmora::JournalWriter", "it is not open")
                                     : systemError(errno);
            }
        }
        guard.lock();
        m_busy = false;
        if (!ok && !m_broken) {
            m_broken = true;
            m_jobs.clear();
            const QString why =
                QCoreApplication::translate("velmora::JournalWriter", "the journal %1 cannot be written: %2")
                    .arg(QDir::toNativeSeparators(m_path), error);
            guard.unlock();
            emit failed(why);
            guard.lock();
        }
        m_done.notify_all();
    }
}

} // namespace velmora
