#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The six kinds of rebuildable data the cleanup knows, in display order.
enum class DiskCleanupCategoryID {
    userCaches,
    logs,
    xcodeDerivedData,
    xcodeArchives,
    simulatorCaches,
    packageManagerCaches,
};

inline constexpr std::array<DiskCleanupCategoryID, 6> kAllDiskCleanupCategories = {
    DiskCleanupCategoryID::userCaches,       DiskCleanupCategoryID::logs,
    DiskCleanupCategoryID::xcodeDerivedData, DiskCleanupCategoryID::xcodeArchives,
    DiskCleanupCategoryID::simulatorCaches,  DiskCleanupCategoryID::packageManagerCaches,
};

// The stable text of a category ("userCaches", …), also its identity in lists.
QString rawValue(DiskCleanupCategoryID category);

// The category whose raw value is exactly `text` (letter case included).
std::optional<DiskCleanupCategoryID> diskCleanupCategoryFromRawValue(QStringView text);

// Categories hash as their raw value, for QSet and QHash.
size_t qHash(DiskCleanupCategoryID category, size_t seed = 0);
