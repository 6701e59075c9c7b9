/*
 * Drives DiskCleanupController through granting a folder, scanning, selecting, confirming and
 * cleaning. PendingWork holds each scan and clean until the test finishes it, and ScriptedDialogs
 * answers the folder panels and alerts. A grant goes through chooseHomeFolder, which checks the
 * folder, stores the grant and starts a scan. Finishing that pending scan and waiting for
 * isScanning to drop applies the result. The tests cover the selection rule after each scan and
 * guards against overlapping scans or cleans. They also cover results for a folder no longer
 * granted, grants the settings cannot keep, the confirmation text, the `changed` signal, and one
 * run with the real work on a worker thread.
 */
#include "cache_of_no_program.h"
#include "cleanup/disk_cleanup_bookmark_store.h"
#include "cleanup/disk_cleanup_controller.h"
#include "disk_cleanup_page_fixture.h"
#include "platform/user_defaults.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using Category = DiskCleanupCategoryID;
using Selection = QSet<Category>;

// The selection a new controller starts with; xcodeArchives is left out of it.
const Selection kDefaultSelection{Category::userCaches, Category::logs, Category::xcodeDerivedData,
                                  Category::simulatorCaches, Category::packageManagerCaches};

// A controller over a settings file in a temporary folder, pending work and
// scripted dialogs, with a home folder that passes the home-folder check.
class DiskCleanupControllerTest : public ::testing::Test {
protected:
    DiskCleanupControllerTest() {
        // Both homes get a `.cache` folder so they pass the home-folder check. Their `outside()`
        // folders do not, unless a test adds one.
        home.folder(home.path(".cache"));
        other.folder(other.path(".cache"));
    }

    // Grants the home folder through the panel and lets its scan finish with `result`.
    void grantAndScan(const DiskCleanupScan& result) {
        dialogs.folder = home.path();
        controller.chooseHomeFolder(dialogs);
        ASSERT_TRUE(controller.isScanning());
        // Finishes the newest pending scan, since earlier grants in the same test leave older
        // entries in `work.scans`.
        work.finishScan(work.scans.size() - 1, result);
        // The result is applied asynchronously, so the helper waits for the flag. A failed ASSERT
        // here leaves only this helper, not the calling test.
        ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    }

    TempHome home;
    TempHome other;
    QTemporaryDir settingsDir;
    // The settings live in their own temporary folder, so nothing they write appears inside either
    // home.
    UserDefaults defaults{settingsDir.filePath("defaults.json")};
    PendingWork work;
    ScriptedDialogs dialogs;
    // Declared last so that defaults and work are built before the controller that takes them.
    DiskCleanupController controller{defaults, work.work()};
};

TEST_F(DiskCleanupControllerTest, StartsWithoutFolderAndWithEverythingButArchivesSelected) {
    EXPECT_FALSE(controller.rootURL());
    EXPECT_FALSE(controller.scan());
    EXPECT_EQ(controller.selectedCategories(), kDefaultSelection);
    EXPECT_FALSE(controller.isScanning() || controller.isCleaning() || controller.isConfirmingCleanup());
    EXPECT_FALSE(controller.statusMessage());
    EXPECT_FALSE(controller.cleanupResult());
    EXPECT_EQ(controller.selectedSize(), 0u);
    EXPECT_TRUE(controller.canScan());
    EXPECT_FALSE(controller.canClean());
}

// After every applied scan: the non-empty categories but the archives are
// selected, the archives only if they were picked and hold something, and
// empty categories are not.
TEST_F(DiskCleanupControllerTest, AppliedScanSetsTheSelectionByItsRule) {
    struct Case {
        const char* name;
        Selection before;
        std::map<Category, std::vector<quint64>> found;
        Selection after;
    };
    const std::vector<Case> cases = {
        {"archives found on a fresh page stay unselected",
         kDefaultSelection,
         {{Category::userCaches, {10}}, {Category::xcodeArchives, {500}}},
         {Category::userCaches}},
        {"archives the user picked stay while they hold something",
         kDefaultSelection + Selection{Category::xcodeArchives},
         {{Category::logs, {3}}, {Category::xcodeArchives, {500}}},
         {Category::logs, Category::xcodeArchives}},
        {"picked archives that scan empty drop out",
         {Category::xcodeArchives, Category::logs},
         {{Category::logs, {3}}, {Category::xcodeArchives, {0, 0}}},
         {Category::logs}},
        {"a category the user unselected comes back when it holds something",
         {},
         {{Category::userCaches, {1}}, {Category::packageManagerCaches, {7}}},
         {Category::userCaches, Category::packageManagerCaches}},
        {"candidates of 0 bytes count as empty", kDefaultSelection, {{Category::logs, {0, 0, 0}}}, {}},
    };
    // One controller serves every case. Each pass resets the selection to `before`, grants the
    // same home again, and applies a scan whose categories hold the listed candidate sizes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Category category : kAllDiskCleanupCategories) controller.setSelected(category, c.before.contains(category));
        grantAndScan(makeScan(home.path(), c.found));
        EXPECT_EQ(controller.selectedCategories(), c.after);
    }
}

TEST_F(DiskCleanupControllerTest, ScanPassesTheStandardizedFolder) {
    dialogs.folder = home.path() + "/./";
    controller.chooseHomeFolder(dialogs);
    // The scan receives the folder with `/./` and the trailing slash removed.
    ASSERT_EQ(work.scanRoots, QStringList{home.path()});
    // The folder is kept as it was chosen.
    EXPECT_EQ(controller.rootURL(), home.path() + "/./");
}

TEST_F(DiskCleanupControllerTest, ScanWithoutFolderOrWhileOneRunsIsIgnored) {
    // With no folder granted, a scan request starts nothing.
    controller.scan(true);
    EXPECT_TRUE(work.scans.isEmpty());
    EXPECT_FALSE(controller.isScanning());

    grantAndScan(makeScan(home.path(), {{Category::logs, {5}}}));
    // The first request starts scan 1; the second arrives while it runs and is ignored, leaving
    // two scans in total.
    controller.scan(true);
    controller.scan(true);
    EXPECT_EQ(work.scans.size(), 2);
    work.finishScan(1, makeScan(home.path(), {{Category::logs, {9}}}));
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    // Scan 1's result is the one applied, so logs now total 9 bytes.
    EXPECT_EQ(controller.selectedSize(), 9u);
}

// Choosing another folder while a scan runs: the new folder's scan is
// refused by the guard, and the old scan's result is dropped on arrival.
TEST_F(DiskCleanupControllerTest, ResultForAFolderNoLongerGrantedIsDropped) {
    grantAndScan(makeScan(home.path(), {{Category::logs, {5}}}));
    controller.setSelected(Category::userCaches, false);
    // Scan 1 is left pending while another folder is chosen. The root switches to that folder and
    // the old scan result is cleared.
    controller.scan(true);
    dialogs.folder = other.path();
    controller.chooseHomeFolder(dialogs);
    EXPECT_EQ(work.scans.size(), 2);
    EXPECT_EQ(controller.rootURL(), other.path());
    EXPECT_FALSE(controller.scan());

    // Scan 1's result belongs to the old folder, so it is not applied. No scan appears, and
    // userCaches is not reselected even though it holds 100 bytes.
    work.finishScan(1, makeScan(home.path(), {{Category::userCaches, {100}}}));
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    EXPECT_FALSE(controller.scan());
    EXPECT_FALSE(controller.selectedCategories().contains(Category::userCaches));
    EXPECT_EQ(controller.rootURL(), other.path());

    // Once nothing is running, a scan uses the newly granted folder.
    controller.scan(true);
    EXPECT_EQ(work.scanRoots.last(), other.path());
}

TEST_F(DiskCleanupControllerTest, FolderPanelAsksForTheHomeFolder) {
    // No folder is scripted, so the panel is cancelled.
    controller.chooseHomeFolder(dialogs);
    ASSERT_EQ(dialogs.panels.size(), 1);
    EXPECT_EQ(dialogs.panels[0].title, "选择用户主目录 / Choose Home Folder");
    EXPECT_EQ(dialogs.panels[0].message, "请选择包含 .cache 文件夹的用户主目录。扫描只会读取缓存和日志位置。");
    EXPECT_EQ(dialogs.panels[0].prompt, "授权 / Allow");
    EXPECT_EQ(dialogs.panels[0].startFolder, QDir::homePath());
    // Cancelled: nothing changes.
    EXPECT_FALSE(controller.rootURL());
    EXPECT_FALSE(controller.statusMessage());
    EXPECT_TRUE(work.scans.isEmpty());
}

TEST_F(DiskCleanupControllerTest, FolderThatIsNotAHomeFolderOnlySetsTheMessage) {
    grantAndScan(makeScan(home.path(), {{Category::logs, {5}}}));
    // The scan and the raw stored grant are captured so the refused choice can be shown to change
    // neither.
    const DiskCleanupScan scanned = *controller.scan();
    const std::optional<QByteArray> grant = defaults.dataValue(DiskCleanupBookmarkStore::kKey);

    dialogs.folder = other.outside();  // exists, holds neither ".cache" nor "Library"
    controller.chooseHomeFolder(dialogs);
    // Only the message changes: the root, scan, stored grant and scan count all stay as they were.
    EXPECT_EQ(controller.statusMessage(), "请选择包含 .cache 文件夹的用户主目录 / Please choose your Home folder");
    EXPECT_EQ(controller.rootURL(), home.path());
    EXPECT_EQ(controller.scan(), scanned);
    EXPECT_EQ(defaults.dataValue(DiskCleanupBookmarkStore::kKey), grant);
    EXPECT_EQ(work.scans.size(), 1);

    // A proper folder clears the message and the old scan, stores the grant and scans.
    dialogs.folder = other.path();
    controller.chooseHomeFolder(dialogs);
    EXPECT_FALSE(controller.statusMessage());
    EXPECT_FALSE(controller.scan());
    EXPECT_TRUE(controller.isScanning());
    EXPECT_EQ(DiskCleanupBookmarkStore(defaults).load(), other.path());
    EXPECT_EQ(work.scanRoots.last(), other.path());
}

TEST_F(DiskCleanupControllerTest, LibraryFolderAlsoMarksAHomeFolder) {
    TempHome mac;
    // A home holding only `Library` passes the check with no message.
    mac.folder(mac.path("Library"));
    dialogs.folder = mac.path();
    controller.chooseHomeFolder(dialogs);
    EXPECT_FALSE(controller.statusMessage());
    EXPECT_EQ(controller.rootURL(), mac.path());
}

// A grant the settings file cannot keep is reported, and is not kept for
// this run either: the next visit of the page still asks for the folder.
TEST_F(DiskCleanupControllerTest, GrantThatCannotBeSavedIsReported) {
    home.file(settingsDir.filePath("blocker"));  // a file where the settings folder belongs
    // A second controller over defaults that cannot be written, sharing the fixture's pending
    // work.
    UserDefaults unwritable(settingsDir.filePath("blocker/defaults.json"));
    DiskCleanupController blocked(unwritable, work.work());
    dialogs.folder = home.path();
    blocked.chooseHomeFolder(dialogs);
    ASSERT_TRUE(blocked.statusMessage());
    // The message is this prefix followed by a non-empty error detail.
    EXPECT_TRUE(blocked.statusMessage()->startsWith("无法保存目录授权："));
    EXPECT_GT(blocked.statusMessage()->size(), QString("无法保存目录授权：").size());
    EXPECT_FALSE(blocked.rootURL());
    EXPECT_TRUE(work.scans.isEmpty());
    // Nothing was stored, so a later restore finds no folder.
    EXPECT_FALSE(unwritable.contains(DiskCleanupBookmarkStore::kKey));
    blocked.restoreAuthorizedFolder();
    EXPECT_FALSE(blocked.rootURL());
}

TEST_F(DiskCleanupControllerTest, RestoringScansTheGrantedFolderOnce) {
    // With no stored grant, restoring sets no folder and starts no scan.
    controller.restoreAuthorizedFolder();
    EXPECT_FALSE(controller.rootURL());
    EXPECT_TRUE(work.scans.isEmpty());

    // The grant is written straight into the settings, as a previous run would leave it.
    ASSERT_TRUE(DiskCleanupBookmarkStore(defaults).save(home.path()));
    controller.restoreAuthorizedFolder();
    EXPECT_EQ(controller.rootURL(), home.path());
    EXPECT_EQ(work.scanRoots, QStringList{home.path()});

    // Shown again (a rebuilt page): the folder is known, nothing restarts.
    work.finishScan(0, makeScan(home.path()));
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    // The folder is already set, so restoring again starts no second scan.
    controller.restoreAuthorizedFolder();
    EXPECT_EQ(work.scans.size(), 1);
}

TEST_F(DiskCleanupControllerTest, ConfirmationTextNamesTheSizeAndWarnsAboutArchives) {
    // 1073741824 bytes is 1 GiB of logs and 536870912 bytes is half a GiB of archives, which
    // together make the 1.5 GB in the message.
    grantAndScan(makeScan(home.path(), {{Category::logs, {1073741824}}, {Category::xcodeArchives, {536870912}}}));
    controller.setSelected(Category::xcodeArchives, true);
    EXPECT_EQ(controller.selectedSize(), 1610612736u);
    EXPECT_EQ(controller.confirmationMessage(),
              "约 1.5 GB 的所选内容将移动到废纸篓，可在清空前恢复。\n\n"
              "已选择 Xcode 归档；这些文件可能用于重新发布或崩溃符号化，请确认不再需要。");
    controller.setSelected(Category::xcodeArchives, false);
    // Without archives the total is 1 GB, and the archive warning paragraph is gone.
    EXPECT_EQ(controller.confirmationMessage(), "约 1 GB 的所选内容将移动到废纸篓，可在清空前恢复。");
}

TEST_F(DiskCleanupControllerTest, CancelledConfirmationChangesNothing) {
    grantAndScan(makeScan(home.path(), {{Category::logs, {5}}}));
    bool confirmingWhileAsked = false;
    // Runs while the alert is shown, capturing the confirming flag at that moment.
    dialogs.whileAsking = [&] { confirmingWhileAsked = controller.isConfirmingCleanup(); };
    controller.requestCleanup(dialogs);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, "确认移至废纸篓 / Confirm Cleanup");
    EXPECT_EQ(dialogs.alerts[0].message, controller.confirmationMessage());
    EXPECT_EQ(dialogs.alerts[0].cancelButton, "取消 / Cancel");
    EXPECT_EQ(dialogs.alerts[0].confirmButton, "移动所选项目 / Move Selected");
    EXPECT_TRUE(confirmingWhileAsked);
    // After cancelling, the flag is cleared again and no clean was started.
    EXPECT_FALSE(controller.isConfirmingCleanup());
    EXPECT_FALSE(controller.isCleaning());
    EXPECT_TRUE(work.cleans.isEmpty());
}

// Move Selected: the clean gets copies of the scan and the selection; the
// result stays through the scan that follows, and the disk is read again.
TEST_F(DiskCleanupControllerTest, ConfirmedCleanMovesTheSelectionThenRereadsAndRescans) {
    const DiskCleanupScan first = makeScan(home.path(), {{Category::logs, {5}}, {Category::userCaches, {7}}});
    grantAndScan(first);
    dialogs.confirmAnswer = true;
    controller.requestCleanup(dialogs);
    ASSERT_EQ(work.cleans.size(), 1);
    EXPECT_TRUE(controller.isCleaning());
    EXPECT_FALSE(controller.canScan());
    EXPECT_FALSE(controller.canClean());
    // The clean gets the granted root, the applied scan and the two non-empty categories.
    EXPECT_EQ(work.cleans[0].root, home.path());
    EXPECT_EQ(work.cleans[0].scan, first);
    EXPECT_EQ(work.cleans[0].selection, (Selection{Category::logs, Category::userCaches}));

    // A second clean while this one runs is ignored; a switch flipped now
    // only affects later cleans.
    controller.performCleanup();
    EXPECT_EQ(work.cleans.size(), 1);
    controller.setSelected(Category::userCaches, false);
    // The clean already started keeps the selection it was given, so turning off userCaches does
    // not reach it.
    EXPECT_EQ(work.cleans[0].selection, (Selection{Category::logs, Category::userCaches}));

    const DiskCleanupResult result{12, 2, {}};
    work.finishClean(0, result);
    ASSERT_TRUE(waitUntil([&] { return !controller.isCleaning(); }));
    EXPECT_EQ(controller.cleanupResult(), result);
    // After the clean finishes, the controller rereads once and starts a new scan by itself.
    EXPECT_EQ(work.rereads, 1);
    ASSERT_EQ(work.scans.size(), 2);
    EXPECT_TRUE(controller.isScanning());
    EXPECT_EQ(controller.cleanupResult(), result);

    work.finishScan(1, makeScan(home.path(), {{Category::userCaches, {1}}}));
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    EXPECT_EQ(controller.cleanupResult(), result);
    // Only userCaches holds something in the new scan, so only it is selected, and the clean
    // result is still shown.
    EXPECT_EQ(controller.selectedCategories(), Selection{Category::userCaches});

    // A manual scan clears it.
    controller.scan(true);
    EXPECT_FALSE(controller.cleanupResult());
}

TEST_F(DiskCleanupControllerTest, CleanNeedsAFolderAndAScan) {
    controller.performCleanup();
    EXPECT_TRUE(work.cleans.isEmpty());
    dialogs.folder = home.path();
    controller.chooseHomeFolder(dialogs);
    controller.performCleanup();  // scanning, no scan yet
    EXPECT_TRUE(work.cleans.isEmpty());
    // There is no applied scan yet, so clean stays disabled.
    EXPECT_FALSE(controller.canClean());
}

TEST_F(DiskCleanupControllerTest, CleanIsDisabledWhileTheSelectionHoldsNothing) {
    grantAndScan(makeScan(home.path(), {{Category::logs, {5}}, {Category::xcodeArchives, {9}}}));
    EXPECT_TRUE(controller.canClean());
    // Archives are unselected after the scan, so turning logs off leaves 0 bytes selected.
    controller.setSelected(Category::logs, false);
    EXPECT_EQ(controller.selectedSize(), 0u);
    EXPECT_FALSE(controller.canClean());
    // The total of the scan is not the selection.
    controller.setSelected(Category::xcodeArchives, true);
    EXPECT_EQ(controller.selectedSize(), 9u);
    EXPECT_TRUE(controller.canClean());
    // A running scan disables clean even though the selection holds bytes.
    controller.scan(true);
    EXPECT_FALSE(controller.canClean());
}

TEST_F(DiskCleanupControllerTest, EveryChangeIsAnnounced) {
    // Counts `changed` emissions; setting a category to the value it already has emits nothing.
    QSignalSpy spy(&controller, &DiskCleanupController::changed);
    controller.setSelected(Category::logs, false);
    EXPECT_EQ(spy.count(), 1);
    controller.setSelected(Category::logs, false);  // no change
    EXPECT_EQ(spy.count(), 1);
    dialogs.folder = home.path();
    controller.chooseHomeFolder(dialogs);
    EXPECT_GE(spy.count(), 3);  // folder, then scanning
}

// The real scan on a worker thread, applied back on this one.
TEST(DiskCleanupControllerRealWork, ScansAGrantedFolderOnAWorkerThread) {
    TempHome home;
    // The blob sits under a `.cache` entry named by kCacheOfNoProgram, so the running-application
    // check does not withhold it.
    home.file(home.path(".cache/" + kCacheOfNoProgram + "/blob"), 4096);
    home.file(home.path(".cache/pip/wheel"), 100);
    QTemporaryDir settingsDir;
    UserDefaults defaults(settingsDir.filePath("defaults.json"));
    int rereads = 0;
    // The real work runs the scan on another thread. The callback counts rereads, which scanning
    // alone does not trigger.
    DiskCleanupController controller(defaults, DiskCleanupWork::standard([&] { ++rereads; }));
    ScriptedDialogs dialogs;
    dialogs.folder = home.path();
    controller.chooseHomeFolder(dialogs);
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    ASSERT_TRUE(controller.scan());
    EXPECT_EQ(controller.report(Category::userCaches)->bytes, 4096u);
    EXPECT_EQ(controller.report(Category::packageManagerCaches)->bytes, 100u);
    // Both categories are non-empty and selected by the rule, so the total is 4096 + 100 = 4196.
    EXPECT_EQ(controller.selectedSize(), 4196u);
    EXPECT_EQ(rereads, 0);
}

} // namespace
