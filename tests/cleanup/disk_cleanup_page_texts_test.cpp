/*
 * Checks the page's text helpers against fixed inputs: the scan column before and after a scan,
 * the linked-folder notice, the result banner, item counts, display paths, the usage ring's label
 * and fill, and each category's risk badge. Scans come from makeScan, so every size and count is
 * chosen by hand and each expected string can be traced back to them.
 */
#include "cleanup/disk_cleanup_page_texts.h"
#include "disk_cleanup_page_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Category = DiskCleanupCategoryID;

TEST(DiskCleanupPageTexts, ScanColumnBeforeAndAfterAScan) {
    EXPECT_EQ(diskCleanupScanTotalText(std::nullopt), "尚未扫描 / Not scanned");
    EXPECT_EQ(diskCleanupScanDetailText(std::nullopt), "扫描不会修改任何文件 / Read-only preview");

    // 10 × 1024 + 2 × 512 = 11264 bytes, which shows as 11 KB; the detail line counts the 12
    // candidates, 10 plus 2.
    const DiskCleanupScan twelve =
        makeScan("/h", {{Category::userCaches, std::vector<quint64>(10, 1024)}, {Category::xcodeArchives, {512, 512}}});
    EXPECT_EQ(diskCleanupScanTotalText(twelve), "11 KB");  // every category, selected or not
    EXPECT_EQ(diskCleanupScanDetailText(twelve), "12 个顶层项目 / top-level items");

    DiskCleanupScan locked = twelve;
    // Inaccessible counts are summed over all categories, so one in the first report and one in
    // the fifth give "2 个位置无权限".
    locked.categories[0].inaccessiblePathCount = 1;
    locked.categories[4].inaccessiblePathCount = 1;
    EXPECT_EQ(diskCleanupScanDetailText(locked), "12 个顶层项目 / top-level items · 2 个位置无权限");
}

TEST(DiskCleanupPageTexts, LinkedFoldersAreNamedWithTheReason) {
    DiskCleanupScan scan = makeScan("/h");
    EXPECT_EQ(diskCleanupLinkedFoldersText(std::nullopt), "");
    EXPECT_EQ(diskCleanupLinkedFoldersText(scan), "");
    scan.linkedFolders = {".cache"};
    EXPECT_EQ(diskCleanupLinkedFoldersText(scan),
              "未扫描 ~/.cache：符号链接可能指向主目录之外，不会跟随 / Not scanned: ~/.cache is a symbolic link and "
              "may lead outside the home folder");
    scan.linkedFolders = {".cache", "go/pkg/mod"};
    EXPECT_EQ(diskCleanupLinkedFoldersText(scan),
              "未扫描 ~/.cache、~/go/pkg/mod：符号链接可能指向主目录之外，不会跟随 / Not scanned: ~/.cache, "
              "~/go/pkg/mod are symbolic links and may lead outside the home folder");
    // A link is no permission failure.
    EXPECT_EQ(diskCleanupScanDetailText(scan), "0 个顶层项目 / top-level items");
}

TEST(DiskCleanupPageTexts, ResultBannerCompleteOrPartial) {
    // The result's fields are bytes, item count and failures; 1610612736 is 1.5 × 2^30, shown as
    // 1.5 GB. Any failure switches the banner to the partial form, which carries the failure
    // count.
    EXPECT_EQ(diskCleanupResultBannerText({1610612736, 3, {}}), "已移动 3 项（约 1.5 GB）到废纸篓 / Cleanup complete");
    EXPECT_EQ(diskCleanupResultBannerText({20480, 1, {{"/a", "x"}, {"/b", "y"}}}),
              "已移动 1 项（约 20 KB）到废纸篓；2 项失败 / partial");
}

TEST(DiskCleanupPageTexts, ItemCountsAndMoreLine) {
    EXPECT_EQ(diskCleanupItemCountText(3), "3 项 / items");
    EXPECT_EQ(diskCleanupMoreItemsText(1), "另有 1 项 / +1 more");
    EXPECT_EQ(diskCleanupMoreItemsText(7), "另有 7 项 / +7 more");
}

TEST(DiskCleanupPageTexts, DisplayPathIsRelativeToTheGrantedFolder) {
    struct Case {
        std::optional<QString> root;
        QString candidate;
        QString shown;
    };
    // Trailing slashes and "." or ".." in the root are resolved before comparing. A root that
    // matches only as a string prefix, as /home/ab does against /home/abc, is not used. With no
    // root at all, the full path is kept.
    const Case cases[] = {
        {"/home/a", "/home/a/.cache/x", "~/.cache/x"},
        {"/home/a/", "/home/a/.cache/x", "~/.cache/x"},
        {"/home/a/./b/..", "/home/a/.cache/x", "~/.cache/x"},
        {"/home/ab", "/home/abc/.cache/x", "x"},
        {std::nullopt, "/home/a/.cache/x", "/home/a/.cache/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(diskCleanupDisplayPath(c.root, c.candidate), c.shown) << c.candidate.toStdString();
}

TEST(DiskCleanupPageTexts, UsedPercentAndRing) {
    struct Case {
        double percent;
        const char* text;
        double fraction;
    };
    // The text rounds, so 62.5 gives 63%, and it keeps values outside 0…100 as they are. The
    // fraction is clamped to 0…1. NaN counts as 0 and infinity as 1, and both are labelled "--%".
    const Case cases[] = {
        {62.5, "63%", 0.625}, {0, "0%", 0}, {120, "120%", 1}, {-3, "-3%", 0},
        {std::numeric_limits<double>::quiet_NaN(), "--%", 0},
        {std::numeric_limits<double>::infinity(), "--%", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diskUsageRingPercentText(c.percent), c.text) << c.percent;
        EXPECT_DOUBLE_EQ(diskUsageRingFraction(c.percent), c.fraction) << c.percent;
    }
}

TEST(DiskCleanupPageTexts, OnlyArchivesAskForReview) {
    // Every category needs a title, and xcodeArchives alone is marked for review.
    for (Category category : kAllDiskCleanupCategories) {
        const DiskCleanupCategoryDisplay display = diskCleanupCategoryDisplay(category);
        const bool archives = category == Category::xcodeArchives;
        EXPECT_EQ(display.needsReview, archives);
        EXPECT_EQ(display.riskBadge, archives ? "需确认 / REVIEW" : "低风险 / LOW RISK");
        EXPECT_FALSE(display.title.isEmpty());
    }
}

} // namespace
