/*
 * Opens and lists folders through descriptors without following symbolic links below a chosen
 * root. openRoot resolves the user's path once, with links followed, and opens the result.
 * openBeneathBytes then walks from a descriptor one validated name at a time; each openat refuses
 * links and non-folders, and failure() looks at the entry that stopped the walk to say why.
 * forEachEntry reads raw getdents64 records and entryTypeAt stats a single name, neither resolving
 * links, while nativeRealPath reads a descriptor's path back from /proc.
 */
#include "platform/directory_fd.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace DirectoryFd {

namespace {

// O_DIRECTORY fails on anything but a folder, and O_NOFOLLOW fails on a link as the last name. A
// failed open is therefore passed to failure() to tell these cases apart.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

EntryType typeOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryType::directory;
    if (S_ISREG(mode)) return EntryType::regularFile;
    if (S_ISLNK(mode)) return EntryType::symbolicLink;
    return EntryType::other;
}

// DT_UNKNOWN comes from file systems that do not fill in the type, so the entry has to be stat'ed
// to learn its kind.
EntryType typeOfDirent(unsigned char type) {
    switch (type) {
    case DT_DIR: return EntryType::directory;
    case DT_REG: return EntryType::regularFile;
    case DT_LNK: return EntryType::symbolicLink;
    case DT_UNKNOWN: return EntryType::unknown;
    default: return EntryType::other;
    }
}

// For example, "a/b", ".." and "" are refused, while "a.b" passes.
bool isSingleName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// Tells why opening `name` as a folder failed, looking at the entry itself.
OpenedDirectory failure(int directoryFd, const QByteArray& name, int openError) {
    OpenedDirectory result;
    struct stat st {};
    // The entry is stat'ed without following links. If even that fails, its errno decides: ENOENT
    // means missing, and anything else is failed with the stat's errno rather than the open's.
    if (::fstatat(directoryFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        result.status = errno == ENOENT ? OpenStatus::missing : OpenStatus::failed;
        result.error = errno;
        return result;
    }
    if (S_ISLNK(st.st_mode)) {
        result.status = OpenStatus::symbolicLink;
    } else if (!S_ISDIR(st.st_mode)) {
        result.status = OpenStatus::notDirectory;
    } else {
        // A folder that still would not open was refused by the system (permissions, for one), so
        // the open's errno is kept.
        result.status = OpenStatus::failed;
        result.error = openError;
    }
    return result;
}

} // namespace

OpenedRoot openRoot(const QString& path) {
    OpenedRoot root;
    const QByteArray encoded = QFile::encodeName(path);
    char resolved[PATH_MAX];
    // realpath follows every link into a PATH_MAX buffer. An empty path is reported as missing
    // with ENOENT without calling it.
    if (encoded.isEmpty() || ::realpath(encoded.constData(), resolved) == nullptr) {
        const int error = encoded.isEmpty() ? ENOENT : errno;
        root.directory.status = error == ENOENT ? OpenStatus::missing : OpenStatus::failed;
        root.directory.error = error;
        return root;
    }
    // The resolved path holds no links, so a link met here was put in place after realpath ran.
    const int fd = ::open(resolved, kDirectoryFlags);
    if (fd < 0) {
        root.directory = failure(AT_FDCWD, QByteArray(resolved), errno);
        return root;
    }
    root.directory.status = OpenStatus::opened;
    root.directory.fd.reset(fd);
    root.realPath = QFile::decodeName(resolved);
    return root;
}

OpenedDirectory openBeneath(int directoryFd, const QStringList& components) {
    QList<QByteArray> names;
    names.reserve(components.size());
    for (const QString& component : components) {
        // A name that holds NUL cannot be encoded faithfully; keep it refused.
        names.append(component.contains(QChar(0)) ? QByteArray() : QFile::encodeName(component));
    }
    return openBeneathBytes(directoryFd, names);
}

OpenedDirectory openBeneathBytes(int directoryFd, const QList<QByteArray>& components) {
    OpenedDirectory current;
    // The caller's descriptor is duplicated so the walk can replace the one it holds without
    // touching the caller's. With no components, this copy is what is returned; if duplicating
    // fails, the status stays at its default, failed.
    const int first = ::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
    if (first < 0) {
        current.error = errno;
        return current;
    }
    current.fd.reset(first);
    int opened = 0;
    for (const QByteArray& name : components) {
        if (!isSingleName(name)) {
            OpenedDirectory refused;
            refused.error = EINVAL;
            refused.openedNames = opened;
            // For example, with {"a", "b/c"}, "a" opens and the refusal reports openedNames 1.
            return refused;
        }
        const int next = ::openat(current.fd.get(), name.constData(), kDirectoryFlags);
        if (next < 0) {
            OpenedDirectory failed = failure(current.fd.get(), name, errno);
            failed.openedNames = opened;
            return failed;
        }
        current.fd.reset(next);
        ++opened;
    }
    current.status = OpenStatus::opened;
    return current;
}

QByteArray nativeRealPath(int directoryFd) {
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(directoryFd);
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    // readlink does not end its text with NUL, so the length is used instead. A length that fills
    // the buffer may have been cut short, and text not starting with '/' is no path, so both give
    // empty.
    if (length <= 0 || size_t(length) >= sizeof buffer || buffer[0] != '/') return {};
    const QByteArray path(buffer, qsizetype(length));
    // A folder removed while open reads back with this mark; it has no path.
    if (path.endsWith(" (deleted)")) return {};
    return path;
}

QString realPath(int directoryFd) {
    return QFile::decodeName(nativeRealPath(directoryFd));
}

bool forEachEntry(int directoryFd, const std::function<void(std::string_view, EntryType)>& visit) {
    // dirent64 records are read in place from this buffer, so it is aligned for them.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        // Each call continues where the previous one stopped. A result of 0 marks the end; below 0
        // is a failure coming after the entries already visited.
        const ssize_t count = ::getdents64(directoryFd, buffer, sizeof buffer);
        if (count < 0) return false;
        if (count == 0) return true;
        for (ssize_t offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            // Records vary in length, so d_reclen is used to step to the next one; count says how
            // many bytes of the buffer hold records.
            offset += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            visit(name, typeOfDirent(entry->d_type));
        }
    }
}

std::optional<EntryType> entryTypeAt(int directoryFd, const QByteArray& name, int* error) {
    struct stat st {};
    // Applies the same name rule as the walk, so a name like "a/b" cannot reach past this folder.
    if (!isSingleName(name)) {
        if (error) *error = EINVAL;
        return std::nullopt;
    }
    if (::fstatat(directoryFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    return typeOfMode(st.st_mode);
}

std::optional<EntryType> entryTypeAt(int directoryFd, const QString& name, int* error) {
    // A NUL would cut the encoded name short at the system call, so it is refused before encoding.
    if (name.contains(QChar(0))) {
        if (error) *error = EINVAL;
        return std::nullopt;
    }
    return entryTypeAt(directoryFd, QFile::encodeName(name), error);
}

} // namespace DirectoryFd
