#include "surface/trash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::detail {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).path();
}

// The device a path is on, or, where it does not exist yet, the device of the nearest folder
// above it that does: where it would be made.
std::optional<dev_t> deviceOf(QString path)
{
    for (;;) {
        struct stat status = {};
        if (::stat(native(path).constData(), &status) == 0)
            return status.st_dev;
        const QString parent = parentOf(path);
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

// Makes the folder and those above it that are missing, each of mode 0700. Why it could not, or
// nothing.
QString makeFolders(const QString &folder)
{
    struct stat status = {};
    if (::stat(native(folder).constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? QString() : systemReason(ENOTDIR);
    if (errno != ENOENT)
        return systemReason(errno);
    if (const QString parent = parentOf(folder); parent != folder)
        if (QString why = makeFolders(parent); !why.isEmpty())
            return why;
    if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
        return systemReason(errno);
    return {};
}

// Whether path is a folder of this user's, itself and no link.
bool ownFolder(const QString &path)
{
    struct stat status = {};
    return ::lstat(native(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid();
}

// A trash folder made where it is missing, with its files and info: why it could not be, or nothing.
QString madeTrash(const QString &trash)
{
    for (const char *part : {"files", "info"})
        if (QString why = makeFolders(trash + QLatin1Char('/') + QLatin1String(part)); !why.isEmpty())
            return why;
    return {};
}

QString homeTrash()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is no data home at all, and is ignored.
    const QString folder = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)
                               ? QDir::cleanPath(dataHome)
                               : QDir::homePath() + QStringLiteral("/.local/share");
    return folder + QStringLiteral("/Trash");
}

// The top folder of the file system the file is on: the highest folder above it on its device.
QString topFolderOf(const QString &file, dev_t device)
{
    QString folder = parentOf(file);
    for (QString parent = parentOf(folder); parent != folder; parent = parentOf(folder)) {
        struct stat status = {};
        if (::stat(native(parent).constData(), &status) != 0 || status.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The trash of the file system whose top folder is top, made where it is missing: why there is
// none, or nothing.
std::optional<QString> topTrash(const QString &top, QString *why)
{
    const QString uid = QString::number(::getuid());
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat status = {};
    if (::lstat(native(shared).constData(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)) {
        const QString mine = shared + QLatin1Char('/') + uid;
        if (::mkdir(native(mine).constData(), 0700) == 0 || errno == EEXIST)
            if (ownFolder(mine) && madeTrash(mine).isEmpty())
                return mine;
    }
    const QString mine = top + QStringLiteral("/.Trash-") + uid;
    if (::mkdir(native(mine).constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("\"%1\": %2").arg(mine, systemReason(errno));
        return std::nullopt;
    }
    if (!ownFolder(mine)) {
        *why = QCoreApplication::translate("velmora::PictureFile", "\"%1\" is not a folder of this user's").arg(mine);
        return std::nullopt;
    }
    if (QString made = madeTrash(mine); !made.isEmpty()) {
        *why = QStringLiteral("\"%1\": %2").arg(mine, made);
        return std::nullopt;
    }
    return mine;
}

// The name a file takes in the trash at its nth try: its own, then "plan.2.bmp", "plan.3.bmp"…
QString trashName(const QString &name, int n)
{
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QLatin1Char('.') + QString::number(n);
    return name.left(dot) + QLatin1Char('.') + QString::number(n) + name.mid(dot);
}

// Writes the whole of bytes to a new file, made exclusively: false, with errno set, when it could not.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(native(path).constData());
            errno = error;
            return false;
        }
        done += written;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(native(path).constData());
        errno = error;
        return false;
    }
    return true;
}

} // namespace

std::optional<QString> trashFor(const QString &file, QString *why)
{
    const QString home = homeTrash();
    struct stat status = {};
    if (::stat(native(file).constData(), &status) != 0) {
        *why = systemReason(errno);
        return std::nullopt;
    }
    if (deviceOf(home) == status.st_dev) {
        if (const QString made = madeTrash(home); !made.isEmpty()) {
            *why = QCoreApplication::translate("velmora::PictureFile", "the trash \"%1\" cannot be made: %2")
                       .arg(home, made);
            return std::nullopt;
        }
        return home;
    }
    QString reason;
    std::optional<QString> trash = topTrash(topFolderOf(file, status.st_dev), &reason);
    if (!trash)
        *why = QCoreApplication::translate("velmora::PictureFile",
                                           "it is on another file system than the trash \"%1\", and that file system "
                                           "has no trash of its own (%2)")
                   .arg(home, reason);
    return trash;
}

QString putInTrash(const QString &trash, const QString &file, Trashed *trashed)
{
    // Path: the absolute path, each byte outside the unreserved characters and '/' as %XX.
    const QByteArray info = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(native(file), "/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
                            "\n";
    const QString name = QFileInfo(file).fileName();
    constexpr int kTries = 10000;
    for (int n = 1; n <= kTries; ++n) {
        const QString inName = trashName(name, n);
        const QString inInfo = trash + QStringLiteral("/info/") + inName + QStringLiteral(".trashinfo");
        const QString inFiles = trash + QStringLiteral("/files/") + inName;
        // The information file is made first and exclusively: it reserves the name.
        if (!writeNewFile(inInfo, info)) {
            if (errno == EEXIST)
                continue;
            return systemReason(errno);
        }
        bool moved = false;
        if (::link(native(file).constData(), native(inFiles).constData()) != 0) {
            int error = errno;
            // No hard links on this file system: moved, never over a file already there.
            if (error != EEXIST && ::renameat2(AT_FDCWD, native(file).constData(), AT_FDCWD,
                                               native(inFiles).constData(), RENAME_NOREPLACE) == 0)
                moved = true;
            else if (error != EEXIST)
                error = errno;
            if (!moved) {
                ::unlink(native(inInfo).constData());
                if (error == EEXIST)
                    continue;
                return systemReason(error);
            }
        }
        *trashed = {file, inInfo, inFiles, moved};
        return {};
    }
    return systemReason(EEXIST);
}

void takeOutOfTrash(const Trashed &trashed)
{
    // Its info goes only once the file is out of files/: a file left there keeps what a file
    // manager needs to put it back.
    const bool out = trashed.moved ? ::renameat2(AT_FDCWD, native(trashed.inFiles).constData(), AT_FDCWD,
                                                 native(trashed.file).constData(), RENAME_NOREPLACE) == 0
                                   : ::unlink(native(trashed.inFiles).constData()) == 0;
    if (out)
        ::unlink(native(trashed.inInfo).constData());
}

} // namespace velmora::detail
