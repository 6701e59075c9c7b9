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

qint64 nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileStatus statusOf(const struct stat& info) {
    return {S_ISREG(info.st_mode), info.st_dev, info.st_ino, qint64(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

bool exists(const QString& path) {
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

QString withoutTrailingSlashes(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString lastComponent(const QString& path) {
    const QString trimmed = withoutTrailingSlashes(path);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString joined(const QString& folder, const char* name) {
    const QString base = withoutTrailingSlashes(folder);
    return base.endsWith(QLatin1Char('/')) ? base + QLatin1String(name)
                                           : base + QLatin1Char('/') + QLatin1String(name);
}

bool hasJsonlExtension(const char* name, size_t length) {
    static constexpr char suffix[] = ".jsonl";
    constexpr size_t suffixLength = sizeof suffix - 1;
    return length > suffixLength && std::memcmp(name + length - suffixLength, suffix, suffixLength) == 0;
}

struct Entry {
    std::string name;
    bool isDirectory = false;
    bool isListed = false;
    ListedFile file;
};

// Depth-first walk; `visit` gets each listed item and returns false to stop.
// Returns false when the walk stopped early. Only one folder is open at a
// time, so deep trees cannot run out of descriptors.
bool walk(const std::string& folder, bool withStatus, const std::function<bool(ListedFile&&)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return true;
    const int dirFd = ::dirfd(dir);
    std::vector<Entry> entries;
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        Entry entry;
        entry.name = item->d_name;
        unsigned char type = item->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info{};
            if (::fstatat(dirFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
        }
        entry.isDirectory = type == DT_DIR;
        entry.isListed = hasJsonlExtension(item->d_name, entry.name.size());
        if (entry.isListed) {
            entry.file.nativePath = folder + '/' + entry.name;
            struct stat info{};
            if (withStatus && ::fstatat(dirFd, item->d_name, &info, 0) == 0)
                entry.file.status = statusOf(info);
        }
        if (entry.isDirectory || entry.isListed)
            entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (Entry& entry : entries) {
        if (entry.isListed && !visit(std::move(entry.file)))
            return false;
        if (entry.isDirectory && !walk(folder + '/' + entry.name, withStatus, visit))
            return false;
    }
    return true;
}

std::string nativeFolder(const QString& folder) {
    return QFile::encodeName(withoutTrailingSlashes(folder)).toStdString();
}

// The stored folder as an absolute path, when it resolves to a folder.
std::optional<QString> storedFolder(UserDefaults& defaults) {
    const QString key = QString::fromLatin1(kSessionsFolderKey);
    QString path;
    if (const auto data = defaults.dataValue(key))
        path = QString::fromUtf8(*data);
    else if (const auto text = defaults.stringValue(key))
        path = *text;
    else
        return std::nullopt;
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return path;
}

} // namespace

LogAccess chooseLogAccess(const std::optional<QString>& root, UserDefaults& defaults,
                          const QString& home) {
    if (root)
        return {withoutTrailingSlashes(*root), false};
    // A stored folder that does not resolve is kept for a later read; one
    // that resolves but holds no log file is forgotten.
    if (const auto folder = storedFolder(defaults)) {
        const QString sessions = sessionsDirectory(*folder);
        if (containsJSONL(sessions))
            return {withoutTrailingSlashes(sessions), true};
        defaults.remove(QString::fromLatin1(kSessionsFolderKey));
    }
    return {joined(joined(home, ".codex"), "sessions"), false};
}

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
    walk(nativeFolder(folder), true, [&](ListedFile&& file) {
        files.push_back(std::move(file));
        return true;
    });
    return files;
}

bool containsJSONL(const QString& folder) {
    return !walk(nativeFolder(folder), false, [](ListedFile&&) { return false; });
}

int openRegularFile(const std::string& nativePath, FileStatus* status) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    *status = statusOf(info);
    return fd;
}

} // namespace CodexLogFolder
