#pragma once

#include "cleanup/disk_cleanup_category.h"
#include "cleanup/disk_cleanup_records.h"

#include <QString>

#include <optional>

// The texts and figures the disk cleanup page derives from its state. Pure,
// so the page and its tests share one definition.

// How a category presents itself on the page.
struct DiskCleanupCategoryDisplay {
    QString symbol;
    QString title;
    QString description;
    QString riskBadge;
    bool needsReview = false;  // drawn in amber, and left out of the default selection
};

DiskCleanupCategoryDisplay diskCleanupCategoryDisplay(DiskCleanupCategoryID category);

// The alert's text for `selectedBytes`, with the archive warning when the
// archives are among the selected categories.
QString diskCleanupConfirmationMessage(quint64 selectedBytes, bool archivesSelected);

// The big figure of the scan column: every category's bytes, selected or not.
QString diskCleanupScanTotalText(const std::optional<DiskCleanupScan>& scan);
// The line under it: the item count and the folders that could not be listed.
QString diskCleanupScanDetailText(const std::optional<DiskCleanupScan>& scan);

// The note on rule folders left unscanned because they are symbolic links
// (which may lead out of the granted folder); empty when there are none.
QString diskCleanupLinkedFoldersText(const std::optional<DiskCleanupScan>& scan);

// The banner over a finished clean: items moved, their size, and failures.
QString diskCleanupResultBannerText(const DiskCleanupResult& result);

// The last line of a category's item list, for the items not listed.
QString diskCleanupMoreItemsText(int hiddenCount);
// "n 项 / items" under a category's size.
QString diskCleanupItemCountText(int count);

// How a candidate's location reads: "~/…" below the granted folder, its
// last name outside it, its full path when no folder is granted.
QString diskCleanupDisplayPath(const std::optional<QString>& rootFolder, const QString& candidatePath);

// The ring's label ("63%") and its arc as a fraction of the circle (0 to 1).
QString diskUsageRingPercentText(double usedPercent);
double diskUsageRingFraction(double usedPercent);
