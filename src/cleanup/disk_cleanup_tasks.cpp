#include "cleanup/disk_cleanup_tasks.h"

#include "cleanup/disk_cleanup_service.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<DiskCleanupScan> startDiskCleanupScan(const QString& rootDirectory,
                                              const QSet<QString>& protectedIdentifiers) {
    return QtConcurrent::run([rootDirectory, protectedIdentifiers] {
        return DiskCleanupService(rootDirectory, protectedIdentifiers).scan();
    });
}

QFuture<DiskCleanupResult> startDiskCleanupClean(const QString& rootDirectory,
                                                 const QSet<QString>& protectedIdentifiers,
                                                 const DiskCleanupScan& scan,
                                                 const QSet<DiskCleanupCategoryID>& selectedCategories) {
    return QtConcurrent::run([rootDirectory, protectedIdentifiers, scan, selectedCategories] {
        return DiskCleanupService(rootDirectory, protectedIdentifiers).clean(scan, selectedCategories);
    });
}
