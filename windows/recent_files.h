#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The pictures last opened or saved, the newest first, kept between runs in the user's config
// folder ($XDG_CONFIG_HOME/velmora/velmora.conf, ~/.config when that is not set). Each call reads
// the file again, so that every window and every run sees the same list.
class RecentFiles
{
public:
    static constexpr int kMost = 8;

    // The list kept in the settings file at path; by default, the user's.
    explicit RecentFiles(QString path = defaultPath());
    static QString defaultPath();

    QStringList paths() const;
    // Puts path first, as an absolute path, dropping it from further down and the oldest beyond kMost.
    void add(const QString &path);
    void remove(const QString &path);
    void clear();

private:
    void write(const QStringList &paths);

    QString m_path;
};

} // namespace velmora
