/*
 * Gives each cleanup category a fixed text and maps text back to a category; the reverse lookup
 * compares against all six in order.
 */
#include "cleanup/disk_cleanup_category.h"

QString rawValue(DiskCleanupCategoryID category) {
    switch (category) {
    case DiskCleanupCategoryID::userCaches: return QStringLiteral("userCaches");
    case DiskCleanupCategoryID::logs: return QStringLiteral("logs");
    case DiskCleanupCategoryID::xcodeDerivedData: return QStringLiteral("xcodeDerivedData");
    case DiskCleanupCategoryID::xcodeArchives: return QStringLiteral("xcodeArchives");
    case DiskCleanupCategoryID::simulatorCaches: return QStringLiteral("simulatorCaches");
    case DiskCleanupCategoryID::packageManagerCaches: return QStringLiteral("packageManagerCaches");
    }
    // Reached only for a value outside the listed cases.
    return {};
}

std::optional<DiskCleanupCategoryID> diskCleanupCategoryFromRawValue(QStringView text) {
    for (DiskCleanupCategoryID category : kAllDiskCleanupCategories) {
        if (text == rawValue(category)) return category;
    }
    return std::nullopt;
}

// Hashing the text keeps the hash consistent with equality, at the cost of building a string for
// each hash.
size_t qHash(DiskCleanupCategoryID category, size_t seed) {
    return qHash(rawValue(category), seed);
}
