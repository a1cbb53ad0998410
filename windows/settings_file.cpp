#include "windows/settings_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

QString tooLarge()
{
    return QCoreApplication::translate("velmora::Settings", "it is larger than %1 KiB").arg(kSettingsLimitBytes >> 10);
}

// The file's bytes, read through one descriptor that was checked for what it is.
struct FileBytes {
    bool missing = false;
    QByteArray bytes;
    QString problem; // why it cannot be used; empty when it can (or is missing)
};

FileBytes readChecked(const QString &path)
{
    FileBytes read;
    // O_NONBLOCK: the open of a FIFO with no writer returns at once instead of waiting for one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.missing = errno == ENOENT;
        if (!read.missing)
            read.problem = QString::fromLocal8Bit(std::strerror(errno));
        return read;
    }
    struct stat status {
    };
    if (::fstat(fd, &status) != 0)
        read.problem = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        read.problem = QCoreApplication::translate("velmora::Settings", "it is not a regular file");
    else if (status.st_size > kSettingsLimitBytes)
        read.problem = tooLarge();
    // It may have grown since: no more than the limit is read, and a byte beyond it refuses it.
    for (char buffer[16384]; read.problem.isEmpty();) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.problem = QString::fromLocal8Bit(std::strerror(errno));
        } else if (got == 0) {
            break;
        } else if (read.bytes.size() + got > kSettingsLimitBytes) {
            read.problem = tooLarge();
        } else {
            read.bytes.append(buffer, got);
        }
    }
    ::close(fd);
    if (!read.problem.isEmpty())
        read.bytes.clear();
    return read;
}

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

QVariant SettingsFile::value(const QString &key) const
{
    const FileBytes read = readChecked(m_path);
    if (read.missing || !read.problem.isEmpty() || read.bytes.isEmpty())
        return {};
    // Read again by QSettings once checked, under its own name, so that what it caches of the file
    // is kept up to date by its own writes.
    return QSettings(m_path, QSettings::IniFormat).value(key);
}

QString SettingsFile::write(const QList<std::pair<QString, QVariant>> &values)
{
    if (const FileBytes read = readChecked(m_path); !read.problem.isEmpty())
        return read.problem;
    QSettings settings(m_path, QSettings::IniFormat);
    for (const auto &[key, value] : values) {
        if (value.isNull())
            settings.remove(key);
        else
            settings.setValue(key, value);
    }
    settings.sync();
    return settings.status() == QSettings::NoError
               ? QString()
               : QCoreApplication::translate("velmora::Settings", "it could not be written");
}

} // namespace velmora
