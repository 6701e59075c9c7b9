#pragma once

#include "cleanup/disk_cleanup_records.h"

#include <QFuture>
#include <QSet>
#include <QString>

// A scan or a clean run on a worker thread, each with a service of its own.
// Take the protected identifiers on the main thread first, from
// RunningApplications::identifiers() (platform/running_applications.h).
// The tasks are never cancelled and always give a value.

QFuture<DiskCleanupScan> startDiskCleanupScan(const QString& rootDirectory,
                                              const QSet<QString>& protectedIdentifiers);

QFuture<DiskCleanupResult> startDiskCleanupClean(const QString& rootDirectory,
                                                 const QSet<QString>& protectedIdentifiers,
                                                 const DiskCleanupScan& scan,
                                                 const QSet<DiskCleanupCategoryID>& selectedCategories);
