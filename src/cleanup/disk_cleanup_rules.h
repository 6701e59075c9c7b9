#pragma once

#include "cleanup/disk_cleanup_category.h"

#include <QSet>
#include <QStringList>

#include <vector>

// Where one category's items live below the granted home folder.
struct DiskCleanupRule {
    DiskCleanupCategoryID category;
    // Folders relative to the home folder, "/" between names, in scan order.
    QStringList relativeRoots;
    // Direct children of the roots with these names belong to a narrower
    // category (or to none) and are never items of this one.
    QSet<QString> excludedChildNames;
};

// The fixed table, one row per category in category order; built once.
const std::vector<DiskCleanupRule>& diskCleanupRules();

// The first row of `category` in `rules`, or null.
const DiskCleanupRule* diskCleanupRule(DiskCleanupCategoryID category,
                                       const std::vector<DiskCleanupRule>& rules = diskCleanupRules());
