#pragma once

#include <QString>

#include <optional>
#include <string>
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

// One log file of a walk, with its status then (all zero when the status
// could not be read, as for a dangling link).
struct ListedFile {
    std::string nativePath;
    FileStatus status;
};

// The folder one read scans.
struct LogAccess {
    QString sessionsPath;
    bool usesStoredFolder = false;
};

// `root` when given; else the stored folder when it resolves and its sessions
// folder holds a log file (a stored folder without one is removed); else
// `home`/.codex/sessions.
LogAccess chooseLogAccess(const std::optional<QString>& root, UserDefaults& defaults,
                          const QString& home);

// The sessions folder of a chosen folder: a "sessions" folder itself, the
// "sessions" of a ".codex" folder, or for another folder its
// ".codex/sessions", else its "sessions", else the folder itself.
QString sessionsDirectory(const QString& folder);

// Every item below `folder` whose name has the extension "jsonl" (exact
// case), hidden items skipped, in walk order: depth first, names in byte
// order. Linked folders are not entered. Empty when the folder cannot be
// walked.
std::vector<ListedFile> jsonlFiles(const QString& folder);

// Whether the walk above would list at least one item.
bool containsJSONL(const QString& folder);

// Opens a file for reading only when it is a regular file (a link to one is
// followed); a FIFO, socket or device is refused without blocking. Gives the
// descriptor, or -1; `status` receives the opened file's status.
int openRegularFile(const std::string& nativePath, FileStatus* status);

} // namespace CodexLogFolder
