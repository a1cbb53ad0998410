#include "windows/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace velmora {

namespace {
const QString kKey = QStringLiteral("RecentFiles/paths");
}

RecentFiles::RecentFiles(QString path) : m_path(std::move(path)) {}

QString RecentFiles::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/velmora.conf");
}

QStringList RecentFiles::paths() const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    QStringList paths = settings.value(kKey).toStringList();
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths.mid(0, kMost);
}

void RecentFiles::add(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList list = paths();
    list.removeAll(absolute);
    list.prepend(absolute);
    write(list.mid(0, kMost));
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = paths();
    list.removeAll(path);
    write(list);
}

void RecentFiles::clear()
{
    write({});
}

void RecentFiles::write(const QStringList &paths)
{
    QSettings settings(m_path, QSettings::IniFormat);
    if (paths.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, paths);
}

} // namespace velmora
