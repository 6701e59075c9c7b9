/*
 * Moves a file-system entry into a freedesktop.org Trash by renaming it, never by copying or
 * deleting it. moveEntry checks the name and finds the item's file system and absolute path. It
 * first tries the home Trash when the data folder is on the item's device. It falls back to the
 * per-user Trash under the top folder of the item's mount when the item is on another device, or
 * when the rename fails with EXDEV. moveInto does the shared work for either Trash: it claims a
 * free name by creating the info record exclusively, then renames the item into files/, and takes
 * the record back if the rename fails. moveItem only opens the folder holding a path and hands the
 * last name to moveEntry.
 */
#include "platform/trash.h"

#include "platform/directory_fd.h"
#include "platform/file_writes.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace Trash {

namespace {

// A final symbolic link is not followed, so a link standing as ".Trash", "files", "info" or a uid
// folder makes the open fail instead of leading elsewhere.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// sizeof counts the terminating NUL, so kMaxBaseName takes off 1 to count the 10 visible bytes;
// with NAME_MAX 255 this leaves 239 bytes for the base name.
constexpr char kInfoSuffix[] = ".trashinfo";
// Room kept in a name for ".trashinfo" and a ".NNNN" of a collision.
constexpr qsizetype kMaxBaseName = NAME_MAX - qsizetype(sizeof kInfoSuffix - 1) - 6;
// The largest suffix, ".10000", is exactly the 6 bytes kept free in kMaxBaseName.
constexpr int kMaxCollisions = 10000;

// Used for every failure to reach or prepare a Trash; a failed rename of the item itself is
// reported without this prefix (see moveInto).
QString unavailable(const QString& reason) {
    return QString::fromUtf8(kTrashUnavailableMessage) + QStringLiteral(": ") + reason;
}

// Which mounted file system an entry is on. The mount id tells apart two
// mounts of one device (bind mounts), across which a rename fails as well.
struct FileSystemId {
    dev_t device = 0;
    // Stays 0 when statx does not report a mount id, and two ids then compare by device alone.
    quint64 mount = 0;
    bool operator==(const FileSystemId&) const = default;
};

// An empty name stats the descriptor itself through AT_EMPTY_PATH; otherwise the name is looked up
// without following a final link. On failure errno is left as statx set it, for callers to report.
std::optional<FileSystemId> fileSystemOf(int directoryFd, const char* name) {
    struct statx st {};
    unsigned mask = STATX_BASIC_STATS;
#ifdef STATX_MNT_ID
    mask |= STATX_MNT_ID;
#endif
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(directoryFd, name, flags, mask, &st) != 0) return std::nullopt;
    FileSystemId id;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
#ifdef STATX_MNT_ID
    if (st.stx_mask & STATX_MNT_ID) id.mount = st.stx_mnt_id;
#endif
    return id;
}

// An existing entry is accepted and then opened with kDirectoryFlags, so a non-folder or a link
// there gives an invalid descriptor, with errno from whichever call failed.
UniqueFd openSubfolder(int directoryFd, const char* name) {
    if (::mkdirat(directoryFd, name, 0700) != 0 && errno != EEXIST) return UniqueFd();
    return UniqueFd(::openat(directoryFd, name, kDirectoryFlags));
}

// The name an item takes in the Trash: its own, shortened when a record's
// name would not fit, then ".2", ".3", … on a collision.
QByteArray trashName(const QByteArray& name, int attempt) {
    // Attempt 1 keeps the (possibly shortened) name; attempt 3 for "a.txt" gives "a.txt.3", whose
    // record is "a.txt.3.trashinfo".
    QByteArray base = name.left(kMaxBaseName);
    if (attempt > 1) base += '.' + QByteArray::number(attempt);
    return base;
}

// One Trash folder, open, with the prefix to strip from an item's path for
// its record (empty for the home Trash, whose records hold absolute paths).
struct TrashFolder {
    UniqueFd fd;
    QByteArray topdir;  // ends in "/" when set
};

// Gives none on success. renameError is set only when the rename itself failed with something
// other than EEXIST, which lets moveEntry tell a cross-mount EXDEV apart from the other outcomes.
std::optional<QString> moveInto(const TrashFolder& trash, int parentFd, const QByteArray& name,
                                const QByteArray& itemPath, int* renameError) {
    const UniqueFd files = openSubfolder(trash.fd.get(), "files");
    const UniqueFd info = openSubfolder(trash.fd.get(), "info");
    if (!files.isValid() || !info.isValid()) return unavailable(qt_error_string(errno));
    // For a top-folder Trash the path becomes relative: "/media/disk/docs/a.txt" with topdir
    // "/media/disk/" gives "docs/a.txt"; the home Trash keeps the absolute path.
    const QByteArray recordPath = trash.topdir.isEmpty() ? itemPath : itemPath.mid(trash.topdir.size());
    // Built once, so every attempt's record carries the same deletion time.
    const QByteArray record = infoRecord(recordPath, QDateTime::currentDateTime());

    for (int attempt = 1; attempt <= kMaxCollisions; ++attempt) {
        const QByteArray target = trashName(name, attempt);
        const QByteArray infoName = target + kInfoSuffix;
        // O_EXCL claims the name atomically: an existing record, even one left over, sends the
        // loop to the next number instead of being overwritten.
        const int fd = ::openat(info.get(), infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return unavailable(qt_error_string(errno));
        }
        const bool written = writeWhole(fd, record);
        // errno is taken right after the write, before close can change it; when only close
        // failed, its errno is used instead.
        int failure = errno;
        const bool closed = ::close(fd) == 0;
        if (written && !closed)
            failure = errno;
        if (!written || !closed) {
            // Said before the unlink, which may change errno.
            ::unlinkat(info.get(), infoName.constData(), 0);
            return unavailable(qt_error_string(failure));
        }

        // The record already exists when the item arrives, so files/ never holds the item without
        // its record; an existing files/NAME is left untouched.
        if (renameWithoutReplacing(parentFd, name.constData(), files.get(), target.constData()) == 0)
            return std::nullopt;
        const int error = errno;
        // The record is ours and describes nothing now.
        ::unlinkat(info.get(), infoName.constData(), 0);
        // files/ already holds this name although info/ did not, so the next number is tried with
        // a new record.
        if (error == EEXIST) continue;
        *renameError = error;
        // Not wrapped in unavailable: the Trash was usable and only the item's rename failed, for
        // example with EXDEV, which moveEntry checks.
        return qt_error_string(error);
    }
    // After 10000 taken names the failure is reported with EEXIST's message.
    return unavailable(qt_error_string(EEXIST));
}

// Three outcomes: the open Trash; none with reason left empty when the item is on another device,
// so the caller turns to the top-folder Trash; or none with reason set when the data folder or
// Trash cannot be made or opened.
std::optional<TrashFolder> openHomeTrash(const std::optional<FileSystemId>& item, QString* reason) {
    const QByteArray path = homeTrashPath();
    // "/home/u/.local/share/Trash" gives "/home/u/.local/share", which mkpath then creates along
    // with any missing parents.
    const QByteArray dataHome = path.left(path.lastIndexOf('/'));
    if (!QDir().mkpath(QFile::decodeName(dataHome))) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    // Only an item on the data folder's file system goes to the home Trash.
    const UniqueFd dataFd(::open(dataHome.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dataFd.isValid()) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    const std::optional<FileSystemId> here = fileSystemOf(dataFd.get(), "");
    // Only the device is compared here; a second mount of the same device shows up later as EXDEV
    // from the rename.
    if (!item || !here || here->device != item->device) return std::nullopt;
    TrashFolder trash{openSubfolder(dataFd.get(), "Trash"), {}};
    if (!trash.fd.isValid()) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    return trash;
}

// The top folder of the file system holding the folder at `folderPath`: the
// highest folder on its way up that is on the same mount.
std::optional<QByteArray> topDirectoryOf(const QByteArray& folderPath, const FileSystemId& mount) {
    // Walks up one component at a time until the mount changes: for "/media/disk/docs" on a mount
    // at "/media/disk", "/media/disk" still matches and "/media" does not, so "/media/disk" is
    // returned. A folder whose mount reaches "/" gives "/", and a failed stat gives none with
    // errno set.
    QByteArray current = folderPath;
    while (current != "/") {
        const qsizetype slash = current.lastIndexOf('/');
        // slash is 0 for a folder directly under the root, such as "/media", whose parent is "/".
        const QByteArray up = slash <= 0 ? QByteArray("/") : current.left(slash);
        const std::optional<FileSystemId> above = fileSystemOf(AT_FDCWD, up.constData());
        if (!above) return std::nullopt;
        if (!(*above == mount)) return current;
        current = up;
    }
    return current;
}

// parentPath is the resolved real path of parentFd, so the upward walk follows the folder's actual
// location; the top folder found is then opened by path for openTopDirectoryTrash.
std::optional<TrashFolder> openTopdirTrashFor(int parentFd, const QByteArray& parentPath, QString* reason) {
    const std::optional<FileSystemId> mount = fileSystemOf(parentFd, "");
    const std::optional<QByteArray> topdir = mount ? topDirectoryOf(parentPath, *mount) : std::nullopt;
    if (!topdir) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    const UniqueFd topdirFd(::open(topdir->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topdirFd.isValid()) {
        *reason = qt_error_string(errno);
        return std::nullopt;
    }
    std::optional<TopDirectoryTrash> opened = openTopDirectoryTrash(topdirFd.get(), ::getuid(), reason);
    if (!opened) return std::nullopt;
    // The trailing slash lets moveInto strip the top folder whole; "/" is kept as it is, so a
    // record path then loses only its leading slash.
    return TrashFolder{std::move(opened->fd), *topdir == "/" ? QByteArray("/") : *topdir + '/'};
}

// Refuses anything that would not name an entry directly inside parentFd: empty, ".", "..", a
// slash, or a NUL that would cut the C string short.
bool isSingleName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

} // namespace

QByteArray homeTrashPath() {
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (!dataHome.startsWith('/')) dataHome = qgetenv("HOME") + "/.local/share";
    while (dataHome.size() > 1 && dataHome.endsWith('/')) dataHome.chop(1);
    return dataHome + "/Trash";
}

QByteArray encodeInfoPath(const QByteArray& path) {
    // Besides the unreserved characters only "/" is kept: "my file%.txt" becomes
    // "my%20file%25.txt".
    return path.toPercentEncoding("/");
}

QByteArray infoRecord(const QByteArray& path, const QDateTime& deletedAt) {
    return "[Trash Info]\nPath=" + encodeInfoPath(path) + "\nDeletionDate=" +
           deletedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
}

// The shared ".Trash" is tried first; when any of its checks fails the code falls back to
// ".Trash-uid" silently, and only the fallback's failures set reason.
std::optional<TopDirectoryTrash> openTopDirectoryTrash(int topdirFd, uid_t uid, QString* reason) {
    const QByteArray uidText = QByteArray::number(uint(uid));
    // An administrator's shared ".Trash": used only when it is a real folder
    // with the sticky bit, and then through a folder of ours inside it.
    struct stat st {};
    if (::fstatat(topdirFd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        const UniqueFd shared(::openat(topdirFd, ".Trash", kDirectoryFlags));
        struct stat again {};
        // The sticky bit is checked again on the opened descriptor, so the folder actually used is
        // the one that passed the check, even if the entry changed after fstatat.
        if (shared.isValid() && ::fstat(shared.get(), &again) == 0 && (again.st_mode & S_ISVTX)) {
            UniqueFd own = openSubfolder(shared.get(), uidText.constData());
            struct stat mine {};
            // The uid folder, whether just made or already there, must belong to this user.
            if (own.isValid() && ::fstat(own.get(), &mine) == 0 && mine.st_uid == uid)
                return TopDirectoryTrash{std::move(own), ".Trash/" + uidText};
        }
    }
    const QByteArray name = ".Trash-" + uidText;
    if (::mkdirat(topdirFd, name.constData(), 0700) != 0 && errno != EEXIST) {
        if (reason) *reason = qt_error_string(errno);
        return std::nullopt;
    }
    UniqueFd own(::openat(topdirFd, name.constData(), kDirectoryFlags));
    if (!own.isValid()) {
        if (reason) *reason = qt_error_string(errno == ENOTDIR ? ENOTDIR : errno);
        return std::nullopt;
    }
    struct stat mine {};
    // The mask keeps setuid, setgid and sticky bits along with the permissions, so only exactly
    // 0700 passes: 0750 or 01700 is refused.
    if (::fstat(own.get(), &mine) != 0 || mine.st_uid != uid || (mine.st_mode & 07777) != 0700) {
        if (reason) *reason = QString::fromUtf8(name) + QStringLiteral(" is not a private folder of this user");
        return std::nullopt;
    }
    return TopDirectoryTrash{std::move(own), name};
}

std::optional<QString> moveEntry(int parentFd, const QByteArray& name) {
    if (!isSingleName(name)) return qt_error_string(EINVAL);
    const std::optional<FileSystemId> item = fileSystemOf(parentFd, name.constData());
    if (!item) return qt_error_string(errno);
    const QByteArray parentPath = DirectoryFd::nativeRealPath(parentFd);
    if (parentPath.isEmpty()) return qt_error_string(ENOENT);
    // A parent of "/" with name "x" gives "/x", not "//x".
    const QByteArray itemPath = (parentPath == "/" ? QByteArray() : parentPath) + '/' + name;

    QString reason;
    int renameError = 0;
    if (const std::optional<TrashFolder> home = openHomeTrash(item, &reason)) {
        std::optional<QString> failure = moveInto(*home, parentFd, name, itemPath, &renameError);
        // Another mount of the same device: the top folder's Trash instead.
        if (!failure || renameError != EXDEV) return failure;
    } else if (!reason.isEmpty()) {
        // Reached when the home Trash is on the item's device but could not be made or opened; an
        // empty reason instead falls through to the top-folder Trash.
        return unavailable(reason);
    }
    const std::optional<TrashFolder> topdir = openTopdirTrashFor(parentFd, parentPath, &reason);
    if (!topdir) return unavailable(reason);
    renameError = 0;
    return moveInto(*topdir, parentFd, name, itemPath, &renameError);
}

// cleanPath drops trailing slashes and dot segments, so "/a/b/" names "b" in "/a". A path without
// a slash gives EINVAL, and "/" leaves an empty name, which isSingleName refuses.
std::optional<QString> moveItem(const QString& path) {
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    const qsizetype slash = encoded.lastIndexOf('/');
    if (slash < 0) return qt_error_string(EINVAL);
    const QByteArray folder = slash == 0 ? QByteArray("/") : encoded.left(slash);
    const UniqueFd parent(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isValid()) return qt_error_string(errno);
    return moveEntry(parent.get(), encoded.mid(slash + 1));
}

} // namespace Trash
