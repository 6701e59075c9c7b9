#pragma once

#include "cleanup/disk_cleanup_category.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <vector>

// Which names of a rule folder count as items (logs are offered by name).
using DiskCleanupNameTest = bool (*)(QStringView name);

// Where one category's items live below the granted home folder.
struct DiskCleanupRule {
    DiskCleanupCategoryID category;
    // Folders relative to the home folder, "/" between names, in scan order.
    // "" is the home folder itself. A "*" name stands for each real
    // (not linked, not hidden) sub-folder there.
    QStringList relativeRoots;
    // Direct children of the roots with these names belong to a narrower
    // category (or to none) and are never items of this one.
    QSet<QString> excludedChildNames;
    // Children whose names begin with "." are never items.
    bool excludesHiddenNames = false;
    // Roots whose children are items only when their names pass the test.
    QHash<QString, DiskCleanupNameTest> nameTests = {};
    // Per root: the files in which its tool keeps the user's own settings
    // beside the cache ("ccache.conf"). They are no cache: never items.
    QHash<QString, QSet<QString>> settingsFileNames = {};

    // Whether `name`, a direct child of `relativeRoot`, may be an item.
    bool admits(const QString& relativeRoot, const QString& name) const;
};

// The fixed table, one row per category in category order; built once.
const std::vector<DiskCleanupRule>& diskCleanupRules();

// The first row of `category` in `rules`, or null.
const DiskCleanupRule* diskCleanupRule(DiskCleanupCategoryID category,
                                       const std::vector<DiskCleanupRule>& rules = diskCleanupRules());

// Entries of ~/.cache that hold a login or the user's own work rather than
// anything rebuildable; never offered as application caches.
struct DiskCleanupKeptEntry {
    const char* name;
    const char* reason;
};
const std::vector<DiskCleanupKeptEntry>& diskCleanupKeptCacheEntries();

// A log by its name: "log" or "logs", or a name ending in ".log" or holding
// ".log." (rotated logs: "x.log.1", "x.log.old", "x.log.gz"); letter case
// ignored.
bool isDiskCleanupLogName(QStringView name);
// The X session's error log and its older copies (".xsession-errors.old").
bool isXsessionErrorsName(QStringView name);
