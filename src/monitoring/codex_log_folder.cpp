/*
 * Finds the folder of Codex session logs and lists the ".jsonl" files below it. A depth-first walk
 * lists each folder either directly or through a cache keyed by the folder's path. A cached
 * listing is reused while the folder's status is unchanged and its times are old enough to trust.
 * Each cached walk stamps the folders it reaches with the walk count, and afterwards drops the
 * cached folders it did not reach. chooseLogAccess picks a given root, then a stored folder, then
 * the default under the tool's home.
 */
#include "monitoring/codex_log_folder.h"

#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CodexLogFolder {
namespace {

// For example, {tv_sec 2, tv_nsec 5} gives 2000000005.
qint64 nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Uses st_mtim and st_ctim so that the times keep their nanoseconds.
FileStatus statusFrom(const struct stat& info) {
    return {S_ISREG(info.st_mode), info.st_dev, info.st_ino, qint64(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

bool exists(const QString& path) {
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// The size check keeps a lone "/" intact: "/" stays "/", while "/a//" becomes "/a".
QString withoutTrailingSlashes(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// "/x/sessions/" gives "sessions"; with no slash, lastIndexOf gives -1 and the whole string is
// returned.
QString lastComponent(const QString& path) {
    const QString trimmed = withoutTrailingSlashes(path);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// After trimming, the base ends in '/' only when it is "/", so joining "sessions" gives
// "/sessions" and not "//sessions".
QString joined(const QString& folder, const char* name) {
    const QString base = withoutTrailingSlashes(folder);
    return base.endsWith(QLatin1Char('/')) ? base + QLatin1String(name)
                                           : base + QLatin1Char('/') + QLatin1String(name);
}

// At least one byte must come before the suffix: "a.jsonl" passes, while ".jsonl" alone (length 6)
// fails.
bool hasJsonlExtension(const char* name, size_t length) {
    static constexpr char suffix[] = ".jsonl";
    constexpr size_t suffixLength = sizeof suffix - 1;
    return length > suffixLength && std::memcmp(name + length - suffixLength, suffix, suffixLength) == 0;
}

// The folder's visible subfolders and items with the extension, sorted by
// name; false when it cannot be listed.
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    // Lets fstatat look up entries relative to the open folder, without joining paths.
    const int dirFd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        FolderEntry entry;
        entry.name = item->d_name;
        unsigned char type = item->d_type;
        // Some file systems leave d_type unknown. The fallback does not follow links. If fstatat
        // fails, the type stays unknown, and the entry can only be listed by its extension.
        if (type == DT_UNKNOWN) {
            struct stat info{};
            if (::fstatat(dirFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        // A link to a folder reports DT_LNK, not DT_DIR, so it is never entered, though a link
        // whose name has the extension is still listed.
        entry.isDirectory = type == DT_DIR;
        entry.isLink = type == DT_LNK;
        entry.isListed = hasJsonlExtension(item->d_name, entry.name.size());
        if (entry.isDirectory || entry.isListed)
            entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    // std::string's operator< compares bytes, so the order does not depend on readdir order or
    // locale.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

// A null cache lists every folder afresh. `entering` may be null or may hold an empty function,
// and either means no call.
struct Walk {
    bool withStatus = true;
    FolderListingCache* cache = nullptr;
    qint64 nowNs = 0;
    std::function<bool(ListedFile&&)> visit;
    const std::function<void(const std::string&)>* entering = nullptr;
};

// The entries of `folder`, from the cache while the folder is unchanged.
const std::vector<FolderEntry>* entriesOf(const std::string& folder, const Walk& walk,
                                          std::vector<FolderEntry>& uncached) {
    // Called before the stat and the listing, so a watch added in the callback sees any change
    // made after this point.
    if (walk.entering && *walk.entering)
        (*walk.entering)(folder);
    if (!walk.cache)
        return listFolder(folder, uncached) ? &uncached : nullptr;
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    // Map elements stay in place while the walk adds others.
    FolderListing& known = walk.cache->folders[folder];
    // Stamped even when listing fails below, so the sweep after the walk keeps the entry; its zero
    // checkedNs forces a new listing next time.
    known.walkedBy = walk.cache->walks;
    const FileStatus now = statusFrom(info);
    // Lists again when the folder was never listed, its status differs, or its times lay so close
    // to the last check that a later change could have left them unchanged.
    if (known.checkedNs == 0 || !sameStatus(known.status, now) ||
        timesInDoubt(known.status.modifiedNs, known.status.changedNs, known.checkedNs)) {
        known.entries.clear();
        if (!listFolder(folder, known.entries)) {
            known.checkedNs = 0;
            return nullptr;
        }
        known.status = now;
        // Records the clock from before the walk, so times set during the walk still count as in
        // doubt on the next one.
        known.checkedNs = walk.nowNs;
    }
    return &known.entries;
}

// Depth-first walk; `visit` gets each listed item and returns false to stop.
// Returns false when the walk stopped early. No folder is held open, so
// deep trees cannot run out of descriptors.
bool walkFolder(const std::string& folder, const Walk& walk) {
    std::vector<FolderEntry> uncached;
    const std::vector<FolderEntry>* entries = entriesOf(folder, walk, uncached);
    // A folder that cannot be listed is skipped, and the walk goes on with its siblings.
    if (!entries)
        return true;
    for (const FolderEntry& entry : *entries) {
        const std::string path = folder + '/' + entry.name;
        if (entry.isListed) {
            ListedFile file;
            file.nativePath = path;
            file.isLink = entry.isLink;
            if (walk.withStatus)
                file.status = statusOf(path);
            if (!walk.visit(std::move(file)))
                return false;
        }
        // An item that is both listed and a folder is visited first and then entered.
        if (entry.isDirectory && !walkFolder(path, walk))
            return false;
    }
    return true;
}

std::string nativeFolder(const QString& folder) {
    return QFile::encodeName(withoutTrailingSlashes(folder)).toStdString();
}

// The stored folder as an absolute path, when it resolves to a folder.
std::optional<QString> storedFolder(UserDefaults& defaults) {
    // Data is preferred over a string when both are stored under the key.
    const QString key = QString::fromLatin1(kSessionsFolderKey);
    QString path;
    if (const auto data = defaults.dataValue(key))
        path = QString::fromUtf8(*data);
    else if (const auto text = defaults.stringValue(key))
        path = *text;
    else
        return std::nullopt;
    // A relative path is rejected, not resolved against the working folder.
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return path;
}

} // namespace

LogAccess chooseLogAccess(const std::optional<QString>& root, UserDefaults& defaults,
                          const QString& codexHome) {
    // A given root is used without checking that it exists.
    if (root)
        return {withoutTrailingSlashes(*root), false};
    // A stored folder that does not resolve is kept for a later read; one
    // that resolves but holds no log file is forgotten.
    if (const auto folder = storedFolder(defaults)) {
        const QString sessions = sessionsDirectory(*folder);
        if (containsJSONL(sessions))
            return {withoutTrailingSlashes(sessions), true};
        // Reached only when the stored folder resolves, but its sessions folder holds no log.
        defaults.remove(QString::fromLatin1(kSessionsFolderKey));
    }
    return {joined(codexHome, "sessions"), false};
}

// For "/home/u": "/home/u/.codex/sessions" if it exists, else "/home/u/sessions" if that exists,
// else "/home/u" itself.
QString sessionsDirectory(const QString& folder) {
    const QString name = lastComponent(folder);
    if (name == QLatin1String("sessions"))
        return folder;
    if (name == QLatin1String(".codex"))
        return joined(folder, "sessions");
    const QString nested = joined(joined(folder, ".codex"), "sessions");
    if (exists(nested))
        return nested;
    const QString direct = joined(folder, "sessions");
    if (exists(direct))
        return direct;
    return folder;
}

std::vector<ListedFile> jsonlFiles(const QString& folder) {
    std::vector<ListedFile> files;
    walkFolder(nativeFolder(folder), {true, nullptr, 0, [&](ListedFile&& file) {
                   files.push_back(std::move(file));
                   return true;
               }});
    return files;
}

std::vector<ListedFile> jsonlFiles(const QString& folder, FolderListingCache& cache, qint64 nowNs,
                                   const std::function<void(const std::string&)>& entering) {
    std::vector<ListedFile> files;
    // Incremented first, so every folder this walk reaches gets walkedBy equal to the new count.
    ++cache.walks;
    walkFolder(nativeFolder(folder), {true, &cache, nowNs,
                                      [&](ListedFile&& file) {
                                          files.push_back(std::move(file));
                                          return true;
                                      },
                                      &entering});
    // Drops the folders that this walk did not reach, for example ones removed or moved away since
    // the last walk.
    std::erase_if(cache.folders, [&](const auto& entry) { return entry.second.walkedBy != cache.walks; });
    return files;
}

bool containsJSONL(const QString& folder) {
    // The visitor stops at the first listed item, and walkFolder returns false only when it is
    // stopped. An empty or unlistable tree therefore gives false.
    return !walkFolder(nativeFolder(folder), {false, nullptr, 0, [](ListedFile&&) { return false; }});
}

FileStatus statusOf(const std::string& nativePath) {
    struct stat info{};
    return ::stat(nativePath.c_str(), &info) == 0 ? statusFrom(info) : FileStatus();
}

bool sameStatus(const FileStatus& a, const FileStatus& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

// With checkedNs at 10 s, fractional times get a 50 ms window, so a time of 9.96 s is in doubt and
// 9.94 s is not. When both times are whole seconds, the window is 2 s, so 8 s is in doubt and 7 s
// is not.
bool timesInDoubt(qint64 modifiedNs, qint64 changedNs, qint64 checkedNs) {
    constexpr qint64 second = 1'000'000'000;
    const bool fineTimes = modifiedNs % second != 0 || changedNs % second != 0;
    const qint64 doubt = fineTimes ? 50'000'000 : 2 * second;
    return modifiedNs >= checkedNs - doubt || changedNs >= checkedNs - doubt;
}

int openRegularFile(const std::string& nativePath, FileStatus* status) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info{};
    // Checks the opened descriptor and not the path, so the status describes the very file that
    // will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    *status = statusFrom(info);
    return fd;
}

} // namespace CodexLogFolder
