/*
 * Tests a folder by its .cache or Library subfolder; an empty path fails instead of meaning the
 * current directory.
 */
#include "cleanup/disk_cleanup_home_folder.h"

#include <QDir>
#include <QFileInfo>

bool isDiskCleanupHomeFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QDir home(folder);
    return QFileInfo(home.filePath(QStringLiteral(".cache"))).isDir() ||
           QFileInfo(home.filePath(QStringLiteral("Library"))).isDir();
}
