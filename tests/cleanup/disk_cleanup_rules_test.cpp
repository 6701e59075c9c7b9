#include "cleanup/disk_cleanup_rules.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

using Category = DiskCleanupCategoryID;

TEST(DiskCleanupCategory, RawValuesRoundTripExactly) {
    for (Category category : kAllDiskCleanupCategories)
        EXPECT_EQ(diskCleanupCategoryFromRawValue(rawValue(category)), category);
    EXPECT_EQ(diskCleanupCategoryFromRawValue(u"xcodeArchives"), Category::xcodeArchives);
    for (const char16_t* text : {u"XcodeArchives", u"xcode_archives", u""})
        EXPECT_FALSE(diskCleanupCategoryFromRawValue(text));
    EXPECT_EQ(qHash(Category::logs, 7), qHash(QStringLiteral("logs"), 7));
}

TEST(DiskCleanupRules, OneRowPerCategoryInOrder) {
    const auto& rules = diskCleanupRules();
    ASSERT_EQ(rules.size(), kAllDiskCleanupCategories.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].category, kAllDiskCleanupCategories[i]);
        EXPECT_EQ(diskCleanupRule(rules[i].category), &rules[i]);
    }
}

// The broader categories leave exactly the narrower categories' folders out,
// so each of those folders is offered item by item under one category only.
TEST(DiskCleanupRules, ExcludedNamesAreTheNarrowerRoots) {
    QSet<QString> insideCaches;
    for (const QString& root : diskCleanupRule(Category::packageManagerCaches)->relativeRoots) {
        for (const QString& parent : {QStringLiteral("Library/Caches/"), QStringLiteral(".cache/")})
            if (root.startsWith(parent) && !root.mid(parent.size()).contains('/')) insideCaches << root.mid(parent.size());
    }
    EXPECT_EQ(diskCleanupRule(Category::userCaches)->excludedChildNames, insideCaches);
    EXPECT_EQ(diskCleanupRule(Category::userCaches)->relativeRoots, QStringList({"Library/Caches", ".cache"}));
    EXPECT_EQ(diskCleanupRule(Category::logs)->excludedChildNames, QSet<QString>({"CoreSimulator"}));
    EXPECT_TRUE(diskCleanupRule(Category::simulatorCaches)->relativeRoots.contains("Library/Logs/CoreSimulator"));
    for (const DiskCleanupRule& rule : diskCleanupRules()) {
        for (const QString& root : rule.relativeRoots)
            EXPECT_FALSE(root.startsWith('/') || root.endsWith('/') || root.isEmpty()) << root.toStdString();
    }
}

} // namespace
