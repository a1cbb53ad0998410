#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The pictures last opened or saved, the newest first, and the folder the file chooser was last
// used in, kept between runs in the user's config folder ($XDG_CONFIG_HOME/velmora/velmora.conf,
// ~/.config when that is not set) through SettingsFile. Each call reads the file again, so that
// every window and every run sees the same list. A file that cannot be used (no regular file, too
// large) counts as an empty list and is never written: each change then returns why it was not
// kept, for the user.
class RecentFiles
{
public:
    static constexpr int kMost = 8;

    // The list kept in the settings file at path; by default, the user's.
    explicit RecentFiles(QString path = defaultPath());
    static QString defaultPath();
    const QString &path() const { return m_path; }

    QStringList paths() const;
    // Puts path first, as an absolute path, dropping it from further down and the oldest beyond kMost.
    QString add(const QString &path);
    QString remove(const QString &path);
    QString clear();

    // The folder of the last path the FILE dialog opened, saved or chose; empty when none is kept.
    QString lastFolder() const;
    QString setLastFolder(const QString &path);

private:
    QString write(const QStringList &paths);

    QString m_path;
};

} // namespace velmora
