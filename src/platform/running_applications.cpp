/*
 * Builds a Snapshot by listing the numeric folders of a /proc-like root. It keeps processes of the
 * given real user id that have a command line, reading comm, exe, environ and cgroup for
 * identifiers. When a folder prefix is given, it also reads cwd, the fd links and maps for held
 * paths. Socket inodes seen among the fd links are gathered with each holder's cwd and matched
 * against net/unix by BoundSocketFiles, whose paths join the list. The paths are sorted and made
 * unique last, which the binary searches in Snapshot::isInUse need.
 */
#include "platform/running_applications.h"

#include "platform/bound_socket_files.h"
#include "platform/directory_fd.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace RunningApplications {

namespace {

// Cap of 1 MiB for ordinary /proc files; maps and net/unix are read with no cap.
constexpr qint64 kMaxProcFileBytes = 1 << 20;

// Reads a /proc file of the process folder open as `processFd`; such files
// report no size, so they are read until the end.
QByteArray readProcFile(int processFd, const char* name, qint64 limit = kMaxProcFileBytes) {
    const UniqueFd fd(::openat(processFd, name, O_RDONLY | O_CLOEXEC));
    if (!fd.isValid()) return {};
    QByteArray data;
    char buffer[16384];
    // The limit is checked before each read, so up to one buffer more may come in; with a limit of
    // 1, one read of up to 16384 bytes still happens.
    while (data.size() < limit) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, qsizetype(n));
    }
    return data;
}

// The real user id from a status file's "Uid:" line.
std::optional<uint> realUserId(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        // The line holds the real, effective, saved and filesystem ids, the real one first:
        // "Uid:\t1000\t1000\t1000\t1000" gives 1000.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = fields.value(0).toUInt(&ok);
        if (ok) return uid;
    }
    return std::nullopt;
}

// systemd writes bytes of a unit name other than [A-Za-z0-9:_.] as "\xNN".
QString unescapeUnitPart(const QString& part) {
    QByteArray out;
    const QByteArray in = part.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A backslash, 'x' and two hex digits become one byte, and i moves past the digits;
        // anything else, a bad digit pair included, is copied as it stands.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int byte = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

QString desktopFileId(const QByteArray& path) {
    QString name = QFileInfo(QFile::decodeName(path)).fileName();
    // 8 is the length of ".desktop".
    if (name.endsWith(QLatin1String(".desktop"))) name.chop(8);
    return name;
}

void addFromEnvironment(const QByteArray& environ, QSet<QString>& ids) {
    for (const QByteArray& entry : environ.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0) continue;
        const QByteArray name = entry.left(equals);
        const QByteArray value = entry.mid(equals + 1);
        // Flatpak and snap names are ids as they stand; the desktop-file variables hold a path,
        // reduced to the file's name.
        if (name == "FLATPAK_ID" || name == "SNAP_NAME" || name == "SNAP_INSTANCE_NAME")
            ids.insert(QString::fromUtf8(value));
        else if (name == "GIO_LAUNCHED_DESKTOP_FILE" || name == "BAMF_DESKTOP_FILE_HINT")
            ids.insert(desktopFileId(value));
    }
}

void addFromCgroup(const QByteArray& cgroup, QSet<QString>& ids) {
    for (const QByteArray& line : cgroup.split('\n')) {
        // Each line is "hierarchy:controllers:path", and the path's last segment is the unit name;
        // units identifierOfUnit does not know give an empty text, removed at the end of snapshot.
        const QString path = QString::fromUtf8(line.mid(line.lastIndexOf(':') + 1));
        ids.insert(identifierOfUnit(path.section(QLatin1Char('/'), -1)));
    }
}

QByteArray readLinkAt(int directoryFd, const char* name) {
    char target[4096];
    const ssize_t length = ::readlinkat(directoryFd, name, target, sizeof target);
    // A failed read, an empty target or one that fills the whole buffer, and so may be cut short,
    // gives an empty result.
    if (length <= 0 || size_t(length) >= sizeof target) return {};
    return QByteArray(target, qsizetype(length));
}

// Keeps a held path when it lies in `within` ("/x/y/"). The kernel marks
// files removed while held with " (deleted)".
void keepPath(QByteArray path, const QByteArray& within, std::vector<QByteArray>& paths) {
    if (!path.startsWith(within)) return;
    // 10 is the length of " (deleted)".
    if (path.endsWith(" (deleted)")) path.chop(10);
    paths.push_back(std::move(path));
}

// The files named in a maps file: the sixth field, running to the end of
// the line (names may hold spaces).
void addMappedFiles(const QByteArray& maps, const QByteArray& within, std::vector<QByteArray>& paths) {
    qsizetype start = 0;
    while (start < maps.size()) {
        qsizetype end = maps.indexOf('\n', start);
        if (end < 0) end = maps.size();
        // The line's first '/' starts the path; anonymous mappings have none and are skipped.
        const qsizetype slash = maps.indexOf('/', start);
        if (slash >= 0 && slash < end) {
            const QByteArray path = maps.mid(slash, end - slash);
            // The same file mapped in several pieces comes on adjacent lines.
            if (paths.empty() || paths.back() != path) keepPath(path, within, paths);
        }
        start = end + 1;
    }
}

// Every path the process holds below `within`, and the sockets it holds with
// its working folder.
void addHeldPaths(int processFd, const QByteArray& within, std::vector<QByteArray>& paths,
                  BoundSocketFiles::Holders& sockets) {
    // The cwd is kept as a held path and also handed to each socket the process holds, so a socket
    // bound by a relative name can be placed.
    const QByteArray cwd = readLinkAt(processFd, "cwd");
    keepPath(cwd, within, paths);
    const UniqueFd fds(::openat(processFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fds.isValid()) {
        DirectoryFd::forEachEntry(fds.get(), [&](std::string_view name, DirectoryFd::EntryType) {
            const QByteArray target = readLinkAt(fds.get(), name.data());
            // An fd link "socket:[12345]" yields the inode text: mid(8, size - 9) drops the
            // 8-character prefix and the closing bracket.
            if (target.startsWith("socket:[") && target.endsWith(']'))
                sockets[target.mid(8, target.size() - 9)].append(cwd);
            else
                keepPath(target, within, paths);
        });
    }
    addMappedFiles(readProcFile(processFd, "maps", std::numeric_limits<qint64>::max()), within, paths);
}

void addProcess(int processFd, QSet<QString>& ids) {
    // comm ends in a newline, which trimmed() removes.
    ids.insert(QString::fromUtf8(readProcFile(processFd, "comm")).trimmed());

    QByteArray exe = readLinkAt(processFd, "exe");
    if (!exe.isEmpty()) {
        if (exe.endsWith(" (deleted)")) exe.chop(10);
        // Only the executable's file name is an identifier.
        ids.insert(QFile::decodeName(exe.mid(exe.lastIndexOf('/') + 1)));
    }

    addFromEnvironment(readProcFile(processFd, "environ"), ids);
    addFromCgroup(readProcFile(processFd, "cgroup"), ids);
}

} // namespace

QString identifierOfUnit(const QString& unitName) {
    QString unit = unitName;
    bool scope = false;
    if (unit.endsWith(QLatin1String(".scope"))) {
        unit.chop(6);
        scope = true;
    } else if (unit.endsWith(QLatin1String(".service"))) {
        unit.chop(8);
    } else {
        return {};
    }
    // The snap name is the second dot-separated field: "snap.firefox.firefox-….scope" gives
    // "firefox".
    if (unit.startsWith(QLatin1String("snap."))) return unescapeUnitPart(unit.section(QLatin1Char('.'), 1, 1));
    if (!unit.startsWith(QLatin1String("app-"))) return {};
    unit.remove(0, 4);
    // Scopes end in "-RANDOM", services may end in "@RANDOM".
    if (scope) {
        const qsizetype dash = unit.lastIndexOf(QLatin1Char('-'));
        if (dash <= 0) return {};
        unit.truncate(dash);
    } else if (const qsizetype at = unit.indexOf(QLatin1Char('@')); at >= 0) {
        unit.truncate(at);
    }
    // What is left is "[launcher-]ApplicationID"; dashes inside the id are escaped.
    const qsizetype dash = unit.indexOf(QLatin1Char('-'));
    const QString id = unescapeUnitPart(dash >= 0 ? unit.mid(dash + 1) : unit);
    // D-Bus activation names the bus peer first: "dbus-:1.2-org.gnome.Nautilus".
    if (id.startsWith(QLatin1String("dbus-:"))) return id.section(QLatin1Char('-'), 2);
    return id;
}

// Exact match, or any held path starting with path plus '/'. lower_bound on "/a/b/" lands on the
// smallest such path, since the list is sorted. Held "/a/b/c" makes "/a/b" in use but not "/a/bc".
bool Snapshot::isInUse(const QByteArray& path) const {
    if (std::binary_search(pathsInUse.begin(), pathsInUse.end(), path)) return true;
    const QByteArray folder = path.endsWith('/') ? path : path + '/';
    const auto below = std::lower_bound(pathsInUse.begin(), pathsInUse.end(), folder);
    return below != pathsInUse.end() && below->startsWith(folder);
}

bool Snapshot::isInUse(int parentFd, const QByteArray& name, const QByteArray& path) const {
    return isInUse(path) || BoundSocketFiles::holdsSocketEndingIn(parentFd, name, path, relativeSocketPaths);
}

Snapshot snapshot(const QString& procRoot, uint uid, const QByteArray& within, qint64 skippedPid) {
    Snapshot result;
    // The trailing slash keeps "/x/y" from matching paths in "/x/yz".
    const QByteArray prefix = within.isEmpty() || within.endsWith('/') ? within : within + '/';
    const UniqueFd proc(::open(QFile::encodeName(procRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> pids;
    BoundSocketFiles::Holders sockets;
    if (proc.isValid()) {
        // Process ids are collected first and opened one by one afterwards; a process that ends in
        // between is skipped below.
        DirectoryFd::forEachEntry(proc.get(), [&](std::string_view name, DirectoryFd::EntryType) {
            if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                std::stoll(std::string(name)) != skippedPid)
                pids.emplace_back(name);
        });
    }
    for (const std::string& pid : pids) {
        const UniqueFd process(::openat(proc.get(), pid.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!process.isValid()) continue;  // ended meanwhile
        // A status without a readable Uid line yields no value, which never equals uid, so that
        // process is left out.
        if (realUserId(readProcFile(process.get(), "status")) != uid) continue;
        // Kernel threads (and zombies) have no command line; they are no applications.
        if (readProcFile(process.get(), "cmdline", 1).isEmpty()) continue;
        addProcess(process.get(), result.identifiers);
        if (!prefix.isEmpty()) addHeldPaths(process.get(), prefix, result.pathsInUse, sockets);
    }
    // Every socket bound below the folder is in use, whoever holds it, so the
    // whole table is read, once.
    if (!prefix.isEmpty()) {
        BoundSocketFiles::Found bound = BoundSocketFiles::read(
            readProcFile(proc.get(), "net/unix", std::numeric_limits<qint64>::max()), sockets, prefix);
        result.pathsInUse.insert(result.pathsInUse.end(), bound.paths.begin(), bound.paths.end());
        result.relativeSocketPaths = std::move(bound.relativePaths);
    }
    // Unreadable comm files and units identifierOfUnit does not know leave empty identifiers.
    result.identifiers.remove(QString());
    // Sorted and made unique so that Snapshot::isInUse can binary search; entries from fd, maps,
    // cwd and net/unix often repeat.
    std::sort(result.pathsInUse.begin(), result.pathsInUse.end());
    result.pathsInUse.erase(std::unique(result.pathsInUse.begin(), result.pathsInUse.end()), result.pathsInUse.end());
    return result;
}

Snapshot snapshot(const QByteArray& within) {
    // Leaves out this process, whose own open files would otherwise count as in use.
    return snapshot(QStringLiteral("/proc"), uint(::getuid()), within, qint64(::getpid()));
}

} // namespace RunningApplications
