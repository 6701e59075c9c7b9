#pragma once

#include "platform/unique_fd.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <optional>

// The desktop's Trash, as the freedesktop.org Trash standard (1.0) lays
// it out, so that every file manager lists and restores what we move there.
//
// An item on the home Trash's file system goes to the home Trash
// ($XDG_DATA_HOME/Trash). An item on another file system goes to the Trash
// of that file system's top folder: "$topdir/.Trash/$uid" when an
// administrator made a sticky, non-link "$topdir/.Trash", otherwise
// "$topdir/.Trash-$uid" (made with mode 0700, used only when it is a real
// folder of ours with that mode).
//
// Each move writes the record "info/NAME.trashinfo" first (created
// exclusively), then renames the item into "files/NAME" with renameat from
// the folder descriptor the caller checked, never replacing anything there.
// Nothing is ever copied or deleted: an item that cannot be renamed into a
// Trash stays where it is, and the record made for it is taken back.
namespace Trash {

// Moves the entry `name` (one name, any bytes but "/" and NUL) of the folder
// open as `parentFd` to the Trash, without following it if it is a link.
// Gives none on success, or the message to show.
std::optional<QString> moveEntry(int parentFd, const QByteArray& name);

// The same for an item given by path: the folder holding it is opened (links
// on the way to it followed), the item itself is not followed.
std::optional<QString> moveItem(const QString& path);

// Message for an item for which no Trash can be used; the reason follows it.
inline constexpr char kTrashUnavailableMessage[] = "废纸篓不可用 / Trash is not available";

// The pieces below are exposed for tests.

// "Path=" of a record: every byte but the unreserved ones and "/" written as
// %XX, so any name (spaces, "%", newlines, bytes that are not UTF-8)
// survives a file manager's restore.
QByteArray encodeInfoPath(const QByteArray& path);

// The whole record of an item trashed from `path` (absolute for the home
// Trash, relative to the top folder for a top-folder Trash) at `deletedAt`,
// in local time.
QByteArray infoRecord(const QByteArray& path, const QDateTime& deletedAt);

// The folder of the home Trash: $XDG_DATA_HOME/Trash, or
// $HOME/.local/share/Trash when XDG_DATA_HOME is unset or not absolute.
QByteArray homeTrashPath();

// Opens (making it when allowed) the Trash of the user `uid` below the top
// folder open as `topdirFd`, following the standard's order and checks.
// On success `relativeName` is ".Trash/<uid>" or ".Trash-<uid>".
struct TopDirectoryTrash {
    UniqueFd fd;
    QByteArray relativeName;
};
std::optional<TopDirectoryTrash> openTopDirectoryTrash(int topdirFd, uid_t uid, QString* reason = nullptr);

} // namespace Trash
