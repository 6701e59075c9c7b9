#pragma once

#include "cleanup/disk_cleanup_category.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

// One item a scan offers: a direct child of one of its category's folders.
struct DiskCleanupCandidate {
    QUrl url;           // standardized local file location
    quint64 bytes = 0;  // logical size of everything below it, measured by the scan
    // Whether the scan found a symbolic link there. A clean refuses an item
    // that has become a link, or stopped being one, since the scan.
    bool isSymbolicLink = false;

    QString path() const { return url.toLocalFile(); }
    bool operator==(const DiskCleanupCandidate&) const = default;
};

// What a scan found for one category.
struct DiskCleanupCategoryReport {
    DiskCleanupCategoryID id = DiskCleanupCategoryID::userCaches;
    quint64 bytes = 0;                        // sum of the candidates' bytes
    QList<DiskCleanupCandidate> candidates;   // largest first
    int inaccessiblePathCount = 0;            // rule folders that exist but could not be listed

    bool operator==(const DiskCleanupCategoryReport&) const = default;
};

// The result of one scan: six reports in category order, empty ones included.
struct DiskCleanupScan {
    QUrl rootURL;
    QList<DiskCleanupCategoryReport> categories;
    QDateTime scannedAt;

    // Sum of the bytes of the reports whose category is selected.
    quint64 selectedBytes(const QSet<DiskCleanupCategoryID>& selected) const;
    bool operator==(const DiskCleanupScan&) const = default;
};

// One item the clean refused or failed to move.
struct DiskCleanupFailure {
    QString path;
    QString message;

    bool operator==(const DiskCleanupFailure&) const = default;
};

// The result of one clean.
struct DiskCleanupResult {
    quint64 recycledBytes = 0;  // scanned bytes of the items moved
    int recycledItemCount = 0;
    QList<DiskCleanupFailure> failures;  // in processing order

    bool operator==(const DiskCleanupResult&) const = default;
};
