#include "platform/bound_socket_files.h"

#include "platform/directory_fd.h"
#include "platform/unique_fd.h"

#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace BoundSocketFiles {

namespace {

// The inode and the bound path of a line of net/unix
// ("Num RefCount Protocol Flags Type St Inode Path"): the path is the rest of
// the line after the inode and one space; unbound sockets have none.
std::optional<std::pair<QByteArray, QByteArray>> boundSocket(QByteArrayView line) {
    qsizetype at = 0;
    QByteArrayView inode;
    for (int field = 0; field < 7; ++field) {
        while (at < line.size() && line[at] == ' ') ++at;
        const qsizetype start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        if (start == at) return std::nullopt;
        inode = line.sliced(start, at - start);
    }
    if (at + 1 >= line.size()) return std::nullopt;
    return std::make_pair(inode.toByteArray(), line.sliced(at + 1).toByteArray());
}

bool isSocketFile(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The last names of a relative path, as the file lies below whatever folder
// it was bound from.
QByteArray lastNames(const QByteArray& relativePath) {
    QList<QByteArray> names;
    for (const QByteArray& name : relativePath.split('/')) {
        if (name == "..")
            names.clear();
        else if (!name.isEmpty() && name != ".")
            names.append(name);
    }
    return names.join('/');
}

// Real paths of socket files. A socket file is made by bind under the name
// given, so only its folder may be reached through links; folders are
// resolved once each, as many sockets share one.
class SocketPaths {
public:
    // The real path the absolute `path` of a socket file has, or empty when
    // its folder is gone; whether a socket file is there is not looked at.
    QByteArray resolve(const QByteArray& path) {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = path.left(std::max<qsizetype>(slash, 1));
        auto known = m_folders.constFind(folder);
        if (known == m_folders.cend()) {
            const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr), &std::free);
            known = m_folders.insert(folder, real ? QByteArray(real.get()) : QByteArray());
        }
        if (known->isEmpty()) return {};
        return (known->endsWith('/') ? *known : *known + '/') + path.mid(slash + 1);
    }

private:
    QHash<QByteArray, QByteArray> m_folders;
};

} // namespace

Found read(const QByteArray& table, const Holders& holders, const QByteArray& within) {
    Found found;
    SocketPaths sockets;
    // Most sockets lie outside the folder: look at their files last.
    const auto keep = [&](const QByteArray& real) {
        if (real.startsWith(within) && isSocketFile(real)) found.paths.push_back(real);
    };
    qsizetype start = table.indexOf('\n') + 1;  // after the heading
    while (start > 0 && start < table.size()) {
        qsizetype end = table.indexOf('\n', start);
        if (end < 0) end = table.size();
        const std::optional<std::pair<QByteArray, QByteArray>> socket =
            boundSocket(QByteArrayView(table).sliced(start, end - start));
        start = end + 1;
        if (!socket || socket->second.startsWith('@')) continue;
        const auto& [inode, bound] = *socket;
        if (bound.startsWith('/')) {
            keep(sockets.resolve(bound));
            continue;
        }
        // A relative path names its file from the folder the holder was in
        // when it bound it: its working folder, unless it has moved since.
        bool placed = false;
        for (const QByteArray& cwd : holders.value(inode)) {
            if (!cwd.startsWith('/') || cwd.endsWith(" (deleted)")) continue;
            if (const QByteArray real = sockets.resolve(cwd + '/' + bound); !real.isEmpty() && isSocketFile(real)) {
                keep(real);
                placed = true;
            }
        }
        if (!placed) {
            if (const QByteArray names = lastNames(bound); !names.isEmpty()) found.relativePaths.push_back(names);
        }
    }
    std::sort(found.relativePaths.begin(), found.relativePaths.end());
    found.relativePaths.erase(std::unique(found.relativePaths.begin(), found.relativePaths.end()),
                              found.relativePaths.end());
    return found;
}

bool holdsSocketEndingIn(int parentFd, const QByteArray& name, const QByteArray& path,
                         const std::vector<QByteArray>& relativePaths) {
    if (relativePaths.empty()) return false;
    QSet<QByteArray> socketNames;
    for (const QByteArray& relative : relativePaths) socketNames.insert(relative.mid(relative.lastIndexOf('/') + 1));
    const auto matches = [&](const QByteArray& socketPath) {
        return std::any_of(relativePaths.begin(), relativePaths.end(), [&](const QByteArray& relative) {
            return socketPath.endsWith(relative) && socketPath.size() > relative.size() &&
                   socketPath[socketPath.size() - relative.size() - 1] == '/';
        });
    };

    struct stat st {};
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISSOCK(st.st_mode)) return socketNames.contains(name) && matches(path);
    if (!S_ISDIR(st.st_mode)) return false;

    // Depth first; a folder is opened when it is listed, so few are open at
    // a time however wide the tree.
    struct Folder {
        std::shared_ptr<const UniqueFd> parent;  // null: `parentFd`
        QByteArray name;
        QByteArray path;
    };
    std::vector<Folder> folders{{nullptr, name, path}};
    while (!folders.empty()) {
        const Folder folder = std::move(folders.back());
        folders.pop_back();
        const int fd = ::openat(folder.parent ? folder.parent->get() : parentFd, folder.name.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        const auto opened = std::make_shared<const UniqueFd>(fd);
        bool found = false;
        DirectoryFd::forEachEntry(fd, [&](std::string_view entry, DirectoryFd::EntryType type) {
            if (found || type == DirectoryFd::EntryType::regularFile || type == DirectoryFd::EntryType::symbolicLink)
                return;
            const QByteArray entryName(entry.data(), qsizetype(entry.size()));
            if (type == DirectoryFd::EntryType::directory) {
                folders.push_back({opened, entryName, folder.path + '/' + entryName});
                return;
            }
            // Another kind (sockets among them), or one the listing didn't say.
            if (type == DirectoryFd::EntryType::other && !socketNames.contains(entryName)) return;
            struct stat entryStat {};
            if (::fstatat(fd, entryName.constData(), &entryStat, AT_SYMLINK_NOFOLLOW) != 0) return;
            if (S_ISDIR(entryStat.st_mode))
                folders.push_back({opened, entryName, folder.path + '/' + entryName});
            else if (S_ISSOCK(entryStat.st_mode) && socketNames.contains(entryName))
                found = matches(folder.path + '/' + entryName);
        });
        if (found) return true;
    }
    return false;
}

} // namespace BoundSocketFiles
