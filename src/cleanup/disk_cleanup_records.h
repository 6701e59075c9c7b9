#pragma once

#include "cleanup/disk_cleanup_category.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// One item a scan offers: a direct child of one of its category's folders.
struct DiskCleanupCandidate {
    QUrl url;           // standardized local file location
    quint64 bytes = 0;  // logical size of everything below it, measured by the scan
    // The item's path as the file system spells it, for names that are not
    // valid text; empty when `url` says it exactly.
    QByteArray nativePath = {};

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

// Which folder a scan saw: a clean moves nothing unless the granted folder
// it opens is this one (not, say, a link put in its place since).
struct DiskCleanupRootIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const DiskCleanupRootIdentity&) const = default;
};

// The result of one scan: six reports in category order, empty ones included.
struct DiskCleanupScan {
    QUrl rootURL;
    QList<DiskCleanupCategoryReport> categories;
    QDateTime scannedAt;
    // None when the granted folder could not be opened.
    std::optional<DiskCleanupRootIdentity> rootIdentity;
    // Rule folders (relative to the granted folder) that are symbolic links:
    // they may lead anywhere, so they are not scanned.
    QStringList linkedFolders;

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
