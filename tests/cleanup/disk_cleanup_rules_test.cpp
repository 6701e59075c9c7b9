/*
 * Checks the fixed rule table: that category raw values round-trip, that there is one rule per
 * category in order, which cache names the app-cache rule leaves to others, the shape of every
 * relative root, and how log file names are recognised.
 */
#include "cleanup/disk_cleanup_rules.h"
#include "temp_home.h"

#include <gtest/gtest.h>

namespace {

using Category = DiskCleanupCategoryID;

TEST(DiskCleanupCategory, RawValuesRoundTripExactly) {
    for (Category category : kAllDiskCleanupCategories)
        EXPECT_EQ(diskCleanupCategoryFromRawValue(rawValue(category)), category);
    // Matching is exact and case-sensitive, and empty text gives no category.
    EXPECT_EQ(diskCleanupCategoryFromRawValue(u"xcodeArchives"), Category::xcodeArchives);
    for (const char16_t* text : {u"XcodeArchives", u"xcode_archives", u""})
        EXPECT_FALSE(diskCleanupCategoryFromRawValue(text));
    // A category hashes the same as its raw string under the same seed.
    EXPECT_EQ(qHash(Category::logs, 7), qHash(QStringLiteral("logs"), 7));
}

TEST(DiskCleanupRules, OneRowPerCategoryInOrder) {
    const auto& rules = diskCleanupRules();
    ASSERT_EQ(rules.size(), kAllDiskCleanupCategories.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].category, kAllDiskCleanupCategories[i]);
        // diskCleanupRule returns the address of the table's own row, not a copy.
        EXPECT_EQ(diskCleanupRule(rules[i].category), &rules[i]);
    }
}

// App caches leave out exactly the entries of the cache folders that the
// developer caches claim and the entries kept for the login or work they
// hold, so each of those is offered item by item under one category or not
// at all.
TEST(DiskCleanupRules, ExcludedNamesAreTheNarrowerRootsAndTheKeptEntries) {
    // Each package-manager root under Library/Caches/ or .cache/ adds its first path component, so
    // .cache/pip/http adds "pip".
    QSet<QString> expected;
    for (const QString& root : diskCleanupRule(Category::packageManagerCaches)->relativeRoots) {
        for (const QString& parent : {QStringLiteral("Library/Caches/"), QStringLiteral(".cache/")})
            if (root.startsWith(parent)) expected << root.mid(parent.size()).section('/', 0, 0);
    }
    QSet<QString> kept;
    for (const DiskCleanupKeptEntry& entry : diskCleanupKeptCacheEntries()) {
        kept << entry.name;
        EXPECT_FALSE(QString(entry.reason).isEmpty()) << entry.name;
    }
    EXPECT_TRUE(kept.contains("huggingface") && kept.contains("JetBrains"));
    const DiskCleanupRule& caches = *diskCleanupRule(Category::userCaches);
    EXPECT_EQ(caches.excludedChildNames, expected + kept);
    EXPECT_TRUE(caches.excludesHiddenNames);
    EXPECT_EQ(caches.relativeRoots, QStringList({"Library/Caches", ".cache"}));
    EXPECT_EQ(diskCleanupRule(Category::logs)->excludedChildNames, QSet<QString>({"CoreSimulator"}));
    EXPECT_TRUE(diskCleanupRule(Category::simulatorCaches)->relativeRoots.contains("Library/Logs/CoreSimulator"));
    for (const DiskCleanupRule& rule : diskCleanupRules()) {
        for (const QString& root : rule.relativeRoots) {
            // Roots are relative to the home folder, end without a slash and never climb out with
            // "..".
            EXPECT_FALSE(root.startsWith('/') || root.endsWith('/') || root.contains("..")) << root.toStdString();
            // Only logs are looked for in the home folder itself, and by name.
            if (root.isEmpty()) {
                EXPECT_TRUE(rule.nameTests.contains(root));
            }
        }
    }
}

TEST(DiskCleanupRules, LogsAreKnownByTheirNames) {
    // A name counts as a log when it is "log" or "Logs", or when it has a .log extension in any
    // case, optionally followed by a suffix such as .old, .1 or .gz. Words that merely contain
    // "log" do not count.
    for (const char* name : {"log", "Logs", "Xorg.0.log", "Xorg.0.log.old", "app.log.1", "trace.LOG", "x.log.gz"})
        EXPECT_TRUE(isDiskCleanupLogName(QString(name))) << name;
    for (const char* name : {"wireplumber", "logbook", "catalog", "blog.txt", "history", "login.db", ""})
        EXPECT_FALSE(isDiskCleanupLogName(QString(name))) << name;
    // Only .xsession-errors itself, or followed by .old, matches; other endings do not.
    EXPECT_TRUE(isXsessionErrorsName(u".xsession-errors"));
    EXPECT_TRUE(isXsessionErrorsName(u".xsession-errors.old"));
    EXPECT_FALSE(isXsessionErrorsName(u".xsession-errorsX"));
    EXPECT_FALSE(isXsessionErrorsName(u".bash_history"));
}

} // namespace
