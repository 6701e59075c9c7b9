#pragma once

#include "cleanup/disk_cleanup_records.h"

#include <QFuture>
#include <QSet>
#include <QString>

// A scan or a clean run on a worker thread, each with a service of its own
// that reads the user's running applications there. The tasks are never
// cancelled and always give a value.

QFuture<DiskCleanupScan> startDiskCleanupScan(const QString& rootDirectory);

QFuture<DiskCleanupResult> startDiskCleanupClean(const QString& rootDirectory, const DiskCleanupScan& scan,
                                                 const QSet<DiskCleanupCategoryID>& selectedCategories);
