#pragma once

#include <QString>

#include <optional>

namespace velmora::detail {

// The desktop's trash, laid out as freedesktop.org's file managers share it: a folder holding
// files/, the trashed files, and info/, a NAME.trashinfo for each saying where it was and when it
// was trashed, from which a file manager puts it back.

// The trash a file goes to, made where it is missing (folders of mode 0700): the home trash,
// $XDG_DATA_HOME/Trash (~/.local/share/Trash when that is not set or not an absolute path), for a
// file on the home trash's file system; for a file on another, that file system's own,
// $topdir/.Trash/$uid where an administrator made $topdir/.Trash (a folder with the sticky bit, not a
// link), else $topdir/.Trash-$uid, either a folder of this user's and no link. A file is never
// copied into a trash on another file system: with no trash of its own there is none, and why is
// told in *why. file is an absolute path with no link in it.
std::optional<QString> trashFor(const QString &file, QString *why);

// A file put into a trash, until it is taken out again.
struct Trashed {
    QString file;   // where it was
    QString inInfo; // its .trashinfo
    QString inFiles;
    bool moved = false; // moved into the trash rather than linked there: gone from where it was
};

// Puts file into trash under its own name, or a numbered one where that is taken: the .trashinfo
// first, made exclusively, then the file itself hard-linked in, so that it stays where it is, at
// the same time, until it is replaced; where the file system has no hard links, moved in. Why it
// failed, with nothing left behind, or nothing.
QString putInTrash(const QString &trash, const QString &file, Trashed *trashed);

// Takes a file put into the trash out again: back where it was, and its .trashinfo gone.
void takeOutOfTrash(const Trashed &trashed);

} // namespace velmora::detail
