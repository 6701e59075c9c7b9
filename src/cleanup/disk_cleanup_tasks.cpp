/*
 * Runs a scan or a clean on a Qt worker thread, each with a service of its own over the given
 * folder that reads the live running applications.
 */
#include "cleanup/disk_cleanup_tasks.h"

#include "cleanup/disk_cleanup_service.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<DiskCleanupScan> startDiskCleanupScan(const QString& rootDirectory) {
    return QtConcurrent::run([rootDirectory] {
        return DiskCleanupService(rootDirectory, DiskCleanupService::liveRunningApplications()).scan();
    });
}

QFuture<DiskCleanupResult> startDiskCleanupClean(const QString& rootDirectory, const DiskCleanupScan& scan,
                                                 const QSet<DiskCleanupCategoryID>& selectedCategories) {
    // The scan and the selection are copied into the task, so the caller's copies may change or go
    // away while it runs.
    return QtConcurrent::run([rootDirectory, scan, selectedCategories] {
        return DiskCleanupService(rootDirectory, DiskCleanupService::liveRunningApplications())
            .clean(scan, selectedCategories);
    });
}
