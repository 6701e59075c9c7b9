#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <vector>

// The files of the Unix sockets bound to a path, from the kernel's table of
// the sockets of the machine (net/unix). The table lists every bound socket
// whoever holds it, so a socket stays known when its holder's /proc entries
// can't be read: a process that made itself non-dumpable (ssh-agent and
// gpg-agent do) or another user's.
namespace BoundSocketFiles {

// The working folders of the processes that hold each socket, by the inode
// fd shows it by ("socket:[INODE]"). Only for the processes whose fd could
// be read; the table needs none of them.
using Holders = QHash<QByteArray, QList<QByteArray>>;

struct Found {
    // The real paths of the socket files below the folder asked about.
    std::vector<QByteArray> paths;
    // Sockets bound by a relative path that no holder's working folder
    // places: the path's last names as bound, without "." and what a ".."
    // leaves behind ("keyring/control" for "../keyring/control"); sorted,
    // unique.
    std::vector<QByteArray> relativePaths;
};

// The bound sockets of the table `table` (the text of net/unix) whose files
// lie below `within` (a real folder path ending in "/"). An absolute path
// counts when a socket file is there now; a relative one is taken from a
// holder's working folder when it is known and a socket file is there, and
// is otherwise kept by its last names. Abstract names ("@…") are no files.
Found read(const QByteArray& table, const Holders& holders, const QByteArray& within);

// Whether the entry `name` of the folder open as `parentFd`, whose real path
// is `path`, is a socket file, or holds one, whose real path ends in "/" and
// one of `relativePaths` (as `read` gives them). Links are not followed.
bool holdsSocketEndingIn(int parentFd, const QByteArray& name, const QByteArray& path,
                         const std::vector<QByteArray>& relativePaths);

} // namespace BoundSocketFiles
