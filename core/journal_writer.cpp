#include "core/journal_writer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// How long the sync waits for the writes that follow the first: well within the second in which a
// change is to be durable.
constexpr std::chrono::milliseconds kGatherTime(50);

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder the journals go in. Made here, it is made the user's alone; one already there keeps its
// mode, and is taken only when it is the user's: a symbolic link to a folder of someone else's
// (/tmp, say) would put the journals where others can remove or replace them.
bool makeFolder(const QString &folder, QString *error)
{
    const QByteArray name = QFile::encodeName(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    const auto cannotBeMade = [&] {
        *error = QCoreApplication::translate("velmora::JournalWriter", "the folder %1 cannot be made").arg(shown);
        return false;
    };
    struct stat entry {
    };
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(folder).absolutePath()))
            return cannotBeMade();
        if (::mkdir(name.constData(), 0700) == 0) {
            // Exactly the user's alone, whatever the umask took away.
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool made = fd >= 0 && ::fchmod(fd, 0700) == 0;
            const int why = errno;
            if (fd >= 0)
                ::close(fd);
            if (!made) {
                *error =
                    QCoreApplication::translate("velmora::JournalWriter", "the folder %1 cannot be made private: %2")
                        .arg(shown, systemError(why));
                return false;
            }
        } else if (errno != EEXIST) {
            return cannotBeMade();
        }
        if (::lstat(name.constData(), &entry) != 0)
            return cannotBeMade();
    }
    struct stat folderItself {
    };
    if (::stat(name.constData(), &folderItself) != 0 || !S_ISDIR(folderItself.st_mode))
        return cannotBeMade();
    if (folderItself.st_uid != ::geteuid()) {
        *error = S_ISLNK(entry.st_mode)
                     ? QCoreApplication::translate("velmora::JournalWriter",
                                                   "the folder %1 is a symbolic link to %2, which is not yours")
                           .arg(shown, QDir::toNativeSeparators(QFileInfo(folder).symLinkTarget()))
                     : QCoreApplication::translate("velmora::JournalWriter", "the folder %1 is not yours").arg(shown);
        return false;
    }
    return true;
}

// A new file of the user's alone, made here and now: never one that was there, nor the target of a
// symbolic link put in its place.
int makeFile(const QByteArray &name)
{
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
}

bool writeAll(int fd, const QByteArray &bytes, QString *error)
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

QByteArray freshName(const QString &path)
{
    return QFile::encodeName(path + QStringLiteral(".new"));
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
    // expression, which loads PCRE2 as the window opens. The case of the name does not count. A
    // symbolic link is no journal this program made.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time);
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

JournalWriter::JournalWriter(QObject *parent, SyncFunction sync) : QObject(parent), m_sync(sync ? sync : ::fdatasync) {}

JournalWriter::~JournalWriter()
{
    // What was written is made durable before the program goes, at once, not after the writes that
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
        emit failed(tr("the journal %1 cannot be locked").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QByteArray fileName = QFile::encodeName(path);
    const int fd = makeFile(fileName);
    if (fd < 0) {
        emit failed(tr("the journal %1 cannot be made: %2").arg(QDir::toNativeSeparators(path), systemError(errno)));
        return false;
    }
    if (!writeAll(fd, start, &error)) {
        ::close(fd);
        ::unlink(fileName.constData());
        emit failed(tr("the journal %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    stop();
    m_path = path;
    m_lock = std::move(lock);
    m_fd = fd;
    m_fdInStep = true;
    m_size = start.size();
    startThread();
    // Its first bytes are written and wait to be made durable.
    {
        const std::lock_guard guard(m_mutex);
        ++m_written;
    }
    m_wake.notify_one();
    return true;
}

void JournalWriter::adopt(const QString &path, std::unique_ptr<QLockFile> lock, const QByteArray &start)
{
    stop();
    m_path = path;
    m_lock = std::move(lock);
    // The journal as it was takes the records that come until its replacement is in place, so that
    // a program killed meanwhile leaves them in one or the other.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    m_fdInStep = m_fd >= 0;
    m_size = 0;
    startThread();
    restart(start);
}

void JournalWriter::startThread()
{
    m_broken = false;
    m_quit = false;
    m_written = 0;
    m_synced = 0;
    m_thread = std::thread([this] { run(); });
}

void JournalWriter::append(const QByteArray &record)
{
    std::unique_lock guard(m_mutex);
    if (m_broken || !m_thread.joinable())
        return;
    // Into the journal, or into the whole one that is to replace it; the journal it replaces takes
    // the record too while it holds all the others. While the journal's thread still writes the
    // whole one, the record waits for it there, and is in the journal it replaces meanwhile.
    QString error;
    if (m_fresh >= 0 && !m_freshCaughtUp) {
        if (!writeAll(m_fd, record, &error))
            m_fdInStep = false;
        m_freshPending.push_back(record);
    } else if (!writeAll(m_fresh >= 0 ? m_fresh : m_fd, record, &error)) {
        guard.unlock();
        breakOff(tr("the journal %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), error));
        return;
    } else if (m_fresh >= 0 && m_fdInStep && !writeAll(m_fd, record, &error)) {
        m_fdInStep = false;
    }
    ++m_written;
    m_size += record.size();
    // A thread at work, or gathering writes, syncs this one with them, unwoken: a stroke then costs
    // no wake-up while the last one is being synced.
    const bool wake = m_idle;
    guard.unlock();
    if (wake)
        m_wake.notify_one();
}

void JournalWriter::restart(const QByteArray &start)
{
    std::unique_lock guard(m_mutex);
    if (!m_thread.joinable())
        return;
    // One replace at a time: the next waits for the last to be in place.
    m_done.wait(guard, [this] { return m_fresh < 0; });
    const QByteArray name = freshName(m_path);
    int fd = makeFile(name);
    // A file left there by a program that ended while replacing its journal, or anything else in
    // its place, is removed (a symbolic link itself, never what it points to), and the file made anew.
    if (fd < 0 && errno == EEXIST && ::unlink(name.constData()) == 0)
        fd = makeFile(name);
    QString error = fd < 0 ? systemError(errno) : QString();
    // While the journal holds every record, the journal's thread writes the whole new one, which
    // may be many megabytes, and the records that come meanwhile are in the journal; else (begun
    // again after a failure) it is written here, before any record that follows it.
    const bool inThread = m_fd >= 0 && m_fdInStep && !m_broken;
    if (fd >= 0 && !inThread && !writeAll(fd, start, &error)) {
        ::close(fd);
        ::unlink(name.constData());
        fd = -1;
    }
    if (fd < 0) {
        guard.unlock();
        breakOff(tr("the journal %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), error));
        return;
    }
    m_fresh = fd;
    m_freshStart = inThread ? start : QByteArray();
    m_freshPending.clear();
    m_freshCaughtUp = !inThread;
    m_broken = false;
    m_size = start.size();
    ++m_written;
    guard.unlock();
    // Whether the thread waits to be woken or gathers writes: a replace cuts the gathering short.
    m_wake.notify_one();
}

void JournalWriter::breakOff(const QString &why)
{
    {
        const std::lock_guard guard(m_mutex);
        if (m_broken)
            return;
        m_broken = true;
        m_fdInStep = false; // it misses what follows
        m_synced = m_written;
    }
    m_done.notify_all();
    // Said once the change that failed is done, on the writer's own thread.
    QMetaObject::invokeMethod(
        this, [this, why] { emit failed(why); }, Qt::QueuedConnection);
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
    return m_done.wait_for(guard, std::chrono::milliseconds(msecs),
                           [this] { return !m_busy && m_fresh < 0 && m_synced == m_written; });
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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_fdInStep = false;
}

bool JournalWriter::catchUp(std::unique_lock<std::mutex> &guard, QString *error)
{
    // The whole journal first, then what was appended meanwhile, until nothing waits: from then on
    // append() writes into it itself.
    QByteArray start = std::exchange(m_freshStart, QByteArray());
    guard.unlock();
    bool ok = writeAll(m_fresh, start, error);
    guard.lock();
    while (ok && !m_freshPending.empty()) {
        std::vector<QByteArray> pending = std::exchange(m_freshPending, {});
        guard.unlock();
        for (const QByteArray &record : pending)
            ok = ok && writeAll(m_fresh, record, error);
        guard.lock();
    }
    m_freshPending.clear();
    m_freshCaughtUp = ok;
    return ok;
}

void JournalWriter::run()
{
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_idle = true;
        m_wake.wait(guard, [this] { return m_quit || m_written != m_synced || m_fresh >= 0; });
        m_idle = false;
        if (m_written == m_synced && m_fresh < 0)
            return; // quit, with everything durable
        // The first write waits a little for those that follow it, so that a burst of changes costs
        // one sync, and the interrupts of one disk write, not one each. A replace, or the end, cuts
        // it short.
        m_wake.wait_for(guard, kGatherTime, [this] { return m_quit || m_hurry || m_fresh >= 0; });
        const bool replacing = m_fresh >= 0;
        const int fd = replacing ? m_fresh : m_fd;
        m_busy = true;
        QString error;
        bool ok = !replacing || m_freshCaughtUp || catchUp(guard, &error);
        const quint64 written = m_written;
        guard.unlock();
        // Everything written before now is durable once this returns. A replacing file takes the
        // journal's name once it is durable: a power cut leaves either the old journal or the new
        // one, whole.
        ok = ok && m_sync(fd) == 0;
        if (!ok && error.isEmpty())
            error = systemError(errno);
        if (ok && replacing) {
            ok = ::rename(freshName(m_path).constData(), QFile::encodeName(m_path).constData()) == 0;
            if (ok)
                syncFolderOf(m_path);
            else
                error = systemError(errno);
        }
        guard.lock();
        m_busy = false;
        if (replacing) {
            if (ok) {
                if (m_fd >= 0)
                    ::close(m_fd);
                m_fd = m_fresh;
                m_fdInStep = !m_broken;
            } else {
                ::close(m_fresh);
                ::unlink(freshName(m_path).constData());
            }
            m_fresh = -1;
        }
        if (ok && !m_broken)
            m_synced = std::max(m_synced, written);
        if (!ok) {
            guard.unlock();
            breakOff(tr("the journal %1 cannot be written: %2").arg(QDir::toNativeSeparators(m_path), error));
            guard.lock();
        }
        m_done.notify_all();
    }
}

} // namespace velmora
