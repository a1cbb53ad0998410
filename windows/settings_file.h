#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace velmora {

// The most a settings file may hold: a few hundred paths, many times over.
inline constexpr qint64 kSettingsLimitBytes = 256 << 10;

// The program's settings file, in QSettings' INI format. It is read only when it is a regular file
// (after links) of at most kSettingsLimitBytes, opened without blocking, so that a FIFO, a device or
// a huge file in its place holds nothing up; anything else is taken as holding no settings. It is
// written only where it is missing or such a file: one it cannot read is left as it is, never
// replaced by the little the program would write into it.
class SettingsFile
{
public:
    explicit SettingsFile(QString path);

    // The value of key in the file as it now is; none when the file is missing or cannot be used.
    QVariant value(const QString &key) const;
    // Sets each key to its value, or removes it where the value is null, in one write. Returns why
    // the file was not written (it is no regular file, it is too large, the system's reason), or an
    // empty text.
    QString write(const QList<std::pair<QString, QVariant>> &values);

private:
    QString m_path;
};

} // namespace velmora
