#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

class UserDefaults;

// Where the Codex session logs are and which files they are.
namespace CodexLogFolder {

// The stored folder: its absolute path as UTF-8 data (a text is taken too).
inline constexpr char kSessionsFolderKey[] = "Brannock.codexSessionsBookmark";

// What the file system says about a file, links followed.
struct FileStatus {
    bool isRegular = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since 1970
    qint64 changedNs = 0;  // status change, nanoseconds since 1970
};

// Same identity, size and times.
bool sameStatus(const FileStatus& a, const FileStatus& b);

// One log file of a walk, with its status then (all zero when the status
// could not be read, as for a dangling link).
struct ListedFile {
    std::string nativePath;
    FileStatus status;
    bool isLink = false; // listed through a symbolic link
};

// The folder one read scans.
struct LogAccess {
    QString sessionsPath;
    bool usesStoredFolder = false;
};

// `root` when given; else the stored folder when it resolves and its sessions
// folder holds a log file (a stored folder without one is removed); else
// the "sessions" folder of `codexHome`, the Codex tool's own folder.
LogAccess chooseLogAccess(const std::optional<QString>& root, UserDefaults& defaults,
                          const QString& codexHome);

// The sessions folder of a chosen folder: a "sessions" folder itself, the
// "sessions" of a ".codex" folder, or for another folder its
// ".codex/sessions", else its "sessions", else the folder itself.
QString sessionsDirectory(const QString& folder);

// Every item below `folder` whose name has the extension "jsonl" (exact
// case), hidden items skipped, in walk order: depth first, names in byte
// order. Linked folders are not entered. Empty when the folder cannot be
// walked.
std::vector<ListedFile> jsonlFiles(const QString& folder);

// One entry of a folder that a walk cares about.
struct FolderEntry {
    std::string name;
    bool isDirectory = false; // not through a link
    bool isListed = false;    // has the extension
    bool isLink = false;
};

// Listings of folders kept from one walk to the next, so that a walk lists
// again only the folders whose entries may have changed.
struct FolderListing {
    std::vector<FolderEntry> entries; // sorted by name
    FileStatus status;
    qint64 checkedNs = 0; // 0 until listed
    quint64 walkedBy = 0;
};
struct FolderListingCache {
    std::unordered_map<std::string, FolderListing> folders;
    quint64 walks = 0;
};

// The walk above, listing again only folders that changed since the
// listings in `cache`. `nowNs` is the coarse wall clock before the walk.
// `entering`, when given, is called with each folder's path before the
// folder is looked at, so that a watch set there sees every later change.
std::vector<ListedFile> jsonlFiles(const QString& folder, FolderListingCache& cache, qint64 nowNs,
                                   const std::function<void(const std::string&)>& entering = {});

// The status of `nativePath` with links followed; all zero when it cannot be
// read.
FileStatus statusOf(const std::string& nativePath);

// Whether times seen at `checkedNs` are so recent that a later change could
// have left them as they were: they advance with the kernel's coarse clock,
// and on file systems that keep whole seconds (times without a fraction) in
// steps of up to two seconds.
bool timesInDoubt(qint64 modifiedNs, qint64 changedNs, qint64 checkedNs);

// Whether the walk above would list at least one item.
bool containsJSONL(const QString& folder);

// Opens a file for reading only when it is a regular file (a link to one is
// followed); a FIFO, socket or device is refused without blocking. Gives the
// descriptor, or -1; `status` receives the opened file's status.
int openRegularFile(const std::string& nativePath, FileStatus* status);

} // namespace CodexLogFolder
