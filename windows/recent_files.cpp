/*
 * Keeps a short list of picture paths and one folder under two keys of a settings file. Nothing is
 * held in memory but the file's path: each change reads the list, alters it and writes it back
 * whole, and passes on the problem text SettingsFile reports.
 */
#include "windows/recent_files.h"

#include "windows/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {
const QString kKey = QStringLiteral("RecentFiles/paths");
const QString kFolderKey = QStringLiteral("RecentFiles/lastFolder");
} // namespace

RecentFiles::RecentFiles(QString path) : m_path(std::move(path)) {}

QString RecentFiles::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/velmora.conf");
}

QStringList RecentFiles::paths() const
{
    // The file can be edited by hand, so empty entries, repeats and any beyond kMost are dropped
    // on reading.
    QStringList paths = SettingsFile(m_path).value(kKey).toStringList();
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths.mid(0, kMost);
}

QString RecentFiles::add(const QString &path)
{
    // Without this, one picture could be listed twice: in /home/u, both a/../b.png and b.png
    // become /home/u/b.png.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList list = paths();
    list.removeAll(absolute);
    list.prepend(absolute);
    return write(list.mid(0, kMost));
}

QString RecentFiles::remove(const QString &path)
{
    QStringList list = paths();
    // Compares the text exactly, so path must be spelt as paths() gives it.
    list.removeAll(path);
    return write(list);
}

QString RecentFiles::clear()
{
    return write({});
}

QString RecentFiles::lastFolder() const
{
    return SettingsFile(m_path).value(kFolderKey).toString();
}

QString RecentFiles::setLastFolder(const QString &path)
{
    return SettingsFile(m_path).write({{kFolderKey, QFileInfo(path).absolutePath()}});
}

QString RecentFiles::write(const QStringList &paths)
{
    // A null value makes SettingsFile remove the key, so an empty list leaves no entry behind.
    return SettingsFile(m_path).write({{kKey, paths.isEmpty() ? QVariant() : QVariant(paths)}});
}

} // namespace velmora
