#pragma once

#include "platform/unique_fd.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

// Folder access through directory descriptors that never follows a symbolic
// link: a path below an opened folder is walked one name at a time, so a link
// anywhere on the way cannot lead out of the tree.
namespace DirectoryFd {

enum class OpenStatus {
    opened,
    missing,       // nothing at that path
    symbolicLink,  // the path, or a folder on the way to it, is a link
    notDirectory,  // something other than a folder is in the way
    failed,        // refused by the system (permissions, I/O); see `error`
};

struct OpenedDirectory {
    OpenStatus status = OpenStatus::failed;
    int error = 0;  // errno for `failed`
    UniqueFd fd;    // valid only when opened
    // When not opened: how many names on the way were opened before the one
    // that failed (that name is the link, the missing entry, …).
    int openedNames = 0;
};

// Opens a folder by its path, links followed (this is the folder the user
// chose), and gives its real path (no links, no "." or "..").
struct OpenedRoot {
    OpenedDirectory directory;
    QString realPath;
};
OpenedRoot openRoot(const QString& path);

// Opens the folder reached from `directoryFd` through `components`, each a
// single name. "", "." and ".." and names holding "/" are refused as failed
// (EINVAL). With no components the folder itself is opened again.
OpenedDirectory openBeneath(int directoryFd, const QStringList& components);
// The same with names as the file system spells them.
OpenedDirectory openBeneathBytes(int directoryFd, const QList<QByteArray>& components);

// The real path of an open folder, as the kernel knows it; empty on failure.
QString realPath(int directoryFd);
// The same as the file system spells it.
QByteArray nativeRealPath(int directoryFd);

// Kinds of directory entries, as listed (never resolved through links).
enum class EntryType { directory, regularFile, symbolicLink, other, unknown };

// Calls `visit` for each entry of the folder except "." and "..", in the
// order the file system lists them. Returns false when listing failed; the
// entries seen before the failure have been visited. The descriptor's read
// position moves, so each descriptor is listed once and by one thread.
bool forEachEntry(int directoryFd, const std::function<void(std::string_view name, EntryType type)>& visit);

// The kind of the entry `name` of the folder, without following a link; none
// when it cannot be read, with errno in `error` (ENOENT: nothing there).
std::optional<EntryType> entryTypeAt(int directoryFd, const QByteArray& name, int* error = nullptr);
std::optional<EntryType> entryTypeAt(int directoryFd, const QString& name, int* error = nullptr);

} // namespace DirectoryFd
