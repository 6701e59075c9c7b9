/*
 * Stores the granted cleanup folder as an encoded absolute path under one settings key, checking
 * on both load and save that it names an existing directory.
 */
#include "cleanup/disk_cleanup_bookmark_store.h"

#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// A relative path is refused because it would resolve against the current directory rather than a
// fixed place.
bool isExistingFolder(const QString& path) {
    return QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

} // namespace

std::optional<QString> DiskCleanupBookmarkStore::load() const {
    const std::optional<QByteArray> stored = m_defaults.dataValue(QString::fromLatin1(kKey));
    if (!stored) return std::nullopt;
    const QString folder = QFile::decodeName(*stored);
    if (!isExistingFolder(folder)) return std::nullopt;
    return folder;
}

bool DiskCleanupBookmarkStore::save(const QString& folder, QString* errorDescription) {
    // An empty folder stays empty instead of resolving to the current directory, so it fails the
    // check below; others become absolute with "." and ".." parts removed.
    const QString absolute = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!isExistingFolder(absolute)) {
        if (errorDescription)
            *errorDescription = qt_error_string(QFileInfo::exists(absolute) ? ENOTDIR : ENOENT);
        return false;
    }
    const QString key = QString::fromLatin1(kKey);
    const QVariant earlier = m_defaults.value(key);
    QString writeError;
    if (m_defaults.setValue(key, QFile::encodeName(absolute), &writeError)) return true;
    // The settings file keeps the earlier grant; so does this run, or the
    // grant that failed would seem to hold until the next launch.
    m_defaults.setValue(key, earlier);
    if (errorDescription) *errorDescription = writeError;
    return false;
}
