/*
 * Runs DiskCleanupService::scan over temporary home folders built with TempHome and checks which
 * category offers each path, at what depth, in which order and at what size. scanOf passes the
 * given process ids as running applications. itemsOf turns candidates back into home-relative
 * paths, so expectations read as plain strings. Further cases cover links, folders that cannot be
 * listed, a stopped scan, the candidate sort and path standardization.
 */
#include "cleanup/disk_cleanup_service.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

namespace {

using Category = DiskCleanupCategoryID;

// A missing report records a failure but returns a static empty report, so the caller can go on
// and its later checks see no candidates.
const DiskCleanupCategoryReport& report(const DiskCleanupScan& scan, Category id) {
    for (const DiskCleanupCategoryReport& r : scan.categories) {
        if (r.id == id) return r;
    }
    static const DiskCleanupCategoryReport none;
    ADD_FAILURE() << "no report for " << rawValue(id).toStdString();
    return none;
}

// The candidates' paths relative to the home folder, in report order.
QStringList itemsOf(const TempHome& home, const DiskCleanupScan& scan, Category id) {
    QStringList items;
    for (const DiskCleanupCandidate& c : report(scan, id).candidates)
        items << c.path().mid(home.path().size() + 1);
    return items;
}

DiskCleanupScan scanOf(const TempHome& home, const QSet<QString>& runningIds = {}) {
    // With no ids given, no application counts as running, so no cache is held back on that
    // ground.
    return DiskCleanupService(home.path(), DiskCleanupService::runningApplications(runningIds)).scan();
}

TEST(DiskCleanupScan, EmptyHomeGivesSixEmptyReportsInCategoryOrder) {
    TempHome home;
    const DiskCleanupScan scan = scanOf(home);
    EXPECT_EQ(scan.rootURL, QUrl::fromLocalFile(home.path()));
    // All six reports are present in kAllDiskCleanupCategories order even when nothing is found.
    ASSERT_EQ(scan.categories.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scan.categories[i].id, kAllDiskCleanupCategories[size_t(i)]);
        EXPECT_TRUE(scan.categories[i].candidates.isEmpty());
        EXPECT_EQ(scan.categories[i].bytes, 0u);
        EXPECT_EQ(scan.categories[i].inaccessiblePathCount, 0);
    }
    EXPECT_TRUE(scan.scannedAt.isValid());
}

TEST(DiskCleanupScan, ExcludedNamesAreLeftToTheNarrowerCategory) {
    TempHome home;
    home.file(home.path("Library/Caches/com.example.app/data"), 10);
    home.file(home.path("Library/Caches/Homebrew/bottle.tar.gz"), 20);
    home.file(home.path(".cache/fontconfig/cache-1"), 30);
    home.file(home.path(".cache/pip/http/wheel"), 40);
    home.file(home.path(".cache/uv/archive"), 50);
    home.file(home.path("Library/Logs/app.log"), 60);
    home.file(home.path("Library/Logs/CoreSimulator/device.log"), 70);
    home.file(home.path(".npm/_cacache/index"), 80);

    // Homebrew, pip and uv sit inside the app-cache folders but belong to package-manager caches,
    // and the CoreSimulator logs belong to simulator caches, so each path appears under exactly
    // one category.
    const DiskCleanupScan scan = scanOf(home);
    EXPECT_EQ(itemsOf(home, scan, Category::userCaches),
              QStringList({".cache/fontconfig", "Library/Caches/com.example.app"}));
    EXPECT_EQ(itemsOf(home, scan, Category::logs), QStringList({"Library/Logs/app.log"}));
    EXPECT_EQ(itemsOf(home, scan, Category::simulatorCaches),
              QStringList({"Library/Logs/CoreSimulator/device.log"}));
    // Largest first: 80, 50, 40, 20, which sum to 190. pip is offered at .cache/pip/http, one
    // level below its own cache folder.
    EXPECT_EQ(itemsOf(home, scan, Category::packageManagerCaches),
              QStringList({".npm/_cacache/index", ".cache/uv/archive", ".cache/pip/http",
                           "Library/Caches/Homebrew/bottle.tar.gz"}));
    EXPECT_EQ(report(scan, Category::packageManagerCaches).bytes, 190u);
}

// Every file in these cases is one byte, so plain string order is used here instead of following
// the sort that breaks ties among equal sizes.
QStringList sortedItemsOf(const TempHome& home, const DiskCleanupScan& scan, Category id) {
    QStringList items = itemsOf(home, scan, id);
    items.sort();
    return items;
}

// What a Linux home offers, and where: application caches without hidden
// entries, logins or the user's work; the usual toolchains' caches item by
// item; and logs known by their names.
TEST(DiskCleanupScan, LinuxHomeIsOfferedByTheRightCategories) {
    TempHome home;
    for (const char* path :
         {".cache/fontconfig/cache-8", ".cache/mozilla/firefox/x", ".cache/.Trash-1000/files/old",
          ".cache/huggingface/token", ".cache/huggingface/hub/models--gpt2/blob", ".cache/JetBrains/IC/LocalHistory/x",
          ".cache/go-build/ab/cd", "go/pkg/mod/cache/download/x", "go/pkg/mod/golang.org/x",
          ".cache/yarn/v6/npm-a", ".yarn/berry/cache/a.zip", ".cache/pnpm/metadata/x", ".local/share/pnpm/store/v3/x",
          ".npm/_cacache/index-v5/x", ".cargo/registry/cache/index.crates.io/x.crate", ".m2/repository/org/x.jar",
          ".gradle/caches/modules-2/x", ".gradle/wrapper/dists/gradle-8.5-bin/x", ".cache/Homebrew/downloads/x",
          ".cache/ccache/0/x", ".ccache/1/x", ".cache/bazel/_bazel_u/x", ".cache/pip/http/x", ".cache/uv/archive/x",
          ".xsession-errors", ".xsession-errors.old", ".xsessionrc", ".bash_history", ".local/share/xorg/Xorg.0.log",
          ".local/share/xorg/Xorg.0.log.old", ".local/share/xorg/notes.txt", ".local/state/app.log",
          ".local/state/wireplumber/stream-properties", ".local/state/nvim/lsp.log", ".local/state/nvim/shada/main",
          ".local/state/log/today", ".local/state/.hidden/x.log"})
        home.file(home.path(path), 1);

    const DiskCleanupScan scan = scanOf(home);
    // The hidden .Trash-1000, the kept huggingface and JetBrains entries, and every toolchain
    // folder are all left out of app caches.
    EXPECT_EQ(sortedItemsOf(home, scan, Category::userCaches), QStringList({".cache/fontconfig", ".cache/mozilla"}));
    // Toolchain caches are offered one level inside their cache folder, as .cache/go-build/ab is.
    // huggingface still yields its hub models here, even though app caches keep it back.
    EXPECT_EQ(sortedItemsOf(home, scan, Category::packageManagerCaches),
              QStringList({".cache/Homebrew/downloads", ".cache/bazel/_bazel_u", ".cache/ccache/0", ".cache/go-build/ab",
                           ".cache/huggingface/hub/models--gpt2", ".cache/pip/http", ".cache/pnpm/metadata",
                           ".cache/uv/archive", ".cache/yarn/v6", ".cargo/registry/cache/index.crates.io", ".ccache/1",
                           ".gradle/caches/modules-2", ".gradle/wrapper/dists/gradle-8.5-bin",
                           ".local/share/pnpm/store/v3", ".m2/repository/org", ".npm/_cacache/index-v5",
                           ".yarn/berry/cache/a.zip", "go/pkg/mod/cache", "go/pkg/mod/golang.org"}));
    // Files are picked by name, and a folder named log counts too. .xsessionrc, .bash_history,
    // notes.txt, wireplumber, nvim's shada and anything below the hidden folder are not picked.
    EXPECT_EQ(sortedItemsOf(home, scan, Category::logs),
              QStringList({".local/share/xorg/Xorg.0.log", ".local/share/xorg/Xorg.0.log.old", ".local/state/app.log",
                           ".local/state/log", ".local/state/nvim/lsp.log", ".xsession-errors", ".xsession-errors.old"}));
    for (Category other : {Category::xcodeDerivedData, Category::xcodeArchives, Category::simulatorCaches})
        EXPECT_TRUE(itemsOf(home, scan, other).isEmpty());
}

// Cache folders named after something else than their application's process.
TEST(DiskCleanupScan, KnownApplicationsKeepCachesNamedOtherwise) {
    TempHome home;
    for (const char* name : {"mozilla", "tracker3", "evolution", "JetBrains", "thumbnails"})
        home.folder(home.path(QString(".cache/") + name));
    // These ids are process names, not folder names, so keeping mozilla, tracker3 and evolution
    // depends on a known mapping. JetBrains is kept back regardless, and thumbnails has no running
    // owner.
    const DiskCleanupScan scan =
        scanOf(home, {"firefox-esr", "tracker-miner-fs-3", "evolution-source-registry", "idea"});
    EXPECT_EQ(itemsOf(home, scan, Category::userCaches), QStringList({".cache/thumbnails"}));
    // With nothing running, the three folders come back; JetBrains still does not.
    EXPECT_EQ(sortedItemsOf(home, scanOf(home), Category::userCaches),
              QStringList({".cache/evolution", ".cache/mozilla", ".cache/thumbnails", ".cache/tracker3"}));
}

TEST(DiskCleanupScan, RunningApplicationsKeepTheirUserCaches) {
    TempHome home;
    for (const char* name : {"com.example.editor", "com.example.editor.agent", "com.example.editor2", "Com.Example.Editor"})
        home.folder(home.path(QString("Library/Caches/") + name));
    home.folder(home.path(".cache/com.example.editor"));
    home.folder(home.path("Library/Logs/com.example.editor"));

    // A running id keeps the folder of the same name, and names that extend it after a dot, in
    // both cache roots. editor2 and the differently capitalized folder are still offered, and the
    // logs are not held back.
    const DiskCleanupScan scan = scanOf(home, {"com.example.editor"});
    QStringList caches = itemsOf(home, scan, Category::userCaches);
    caches.sort();
    EXPECT_EQ(caches, QStringList({"Library/Caches/Com.Example.Editor", "Library/Caches/com.example.editor2"}));
    EXPECT_EQ(itemsOf(home, scan, Category::logs), QStringList({"Library/Logs/com.example.editor"}));
}

TEST(DiskCleanupScan, SizesAreLogicalAndCountEachFileOnce) {
    TempHome home;
    const QString tree = home.path(".cache/tree");
    home.file(tree + "/a", 1000);
    home.file(tree + "/deep/er/b", 234);
    home.file(tree + "/.hidden", 6);
    home.hardLink(tree + "/a", tree + "/deep/a-again");
    home.file(home.outside("big"), 100000);
    home.link(tree + "/escape", home.outside());
    home.link(home.path(".cache/link"), home.outside());
    home.folder(home.path(".cache/empty"));
    home.file(home.path(".cache/single"), 77);
    // Sparse: a logical size far above what it takes on disk.
    {
        QFile sparse(home.path(".cache/sparse"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(50000000));
    }
    // A later item holding the same file as an earlier one adds nothing.
    home.hardLink(tree + "/a", home.path(".cache/zz-shares-a"));

    const DiskCleanupScan scan = scanOf(home);
    const DiskCleanupCategoryReport& caches = report(scan, Category::userCaches);
    QMap<QString, quint64> sizes;
    for (const DiskCleanupCandidate& c : caches.candidates) sizes[QFileInfo(c.path()).fileName()] = c.bytes;
    // tree is 1000 + 234 + 6 = 1240. The hidden file counts, the hard link a-again adds nothing,
    // and the link to the 100000-byte file outside the home is not followed.
    EXPECT_EQ(sizes.value("tree"), 1240u);
    // The logical length is counted, not the blocks the sparse file takes on disk.
    EXPECT_EQ(sizes.value("sparse"), 50000000u);
    EXPECT_EQ(sizes.value("single"), 77u);
    // The default of 99 tells an empty folder reported with 0 bytes apart from one that is
    // missing.
    EXPECT_EQ(sizes.value("empty", 99), 0u);
    // Its only file is already counted under tree, so this item is offered with 0 bytes. The link
    // to the outside adds nothing to the total either.
    EXPECT_EQ(sizes.value("zz-shares-a", 99), 0u);
    EXPECT_EQ(caches.bytes, 1240u + 50000000u + 77u);
}

TEST(DiskCleanupScan, OrderIsLargestFirstThenNamesAsTheFileManagerSortsThem) {
    QList<DiskCleanupCandidate> candidates;
    for (const char* name : {"/h/item10", "/h/b", "/h/item2", "/h/A", "/h/big"})
        candidates.append({QUrl::fromLocalFile(name), QByteArray(name) == "/h/big" ? 9u : 5u});
    // Sorts by bytes, largest first, then by name with case ignored and digit runs compared as
    // numbers, so item2 comes before item10 and A before b.
    DiskCleanupService::sortCandidates(candidates);
    QStringList order;
    for (const DiskCleanupCandidate& c : candidates) order << c.path();
    EXPECT_EQ(order, QStringList({"/h/big", "/h/A", "/h/b", "/h/item2", "/h/item10"}));
}

TEST(DiskCleanupScan, FirstRuleAndFirstRootToMeetAPathOwnIt) {
    TempHome home;
    home.file(home.path("shared/x"), 1);
    home.file(home.path("later/y"), 2);
    // The second "shared" in the first rule, and the "shared" in the second rule, point at a root
    // that is already owned, so shared/x is offered once, under user caches.
    const std::vector<DiskCleanupRule> rules = {
        {Category::userCaches, {"shared", "shared"}, {}},
        {Category::logs, {"shared", "later"}, {}},
    };
    const DiskCleanupScan scan = DiskCleanupService(home.path(), {}, {}, rules).scan();
    EXPECT_EQ(itemsOf(home, scan, Category::userCaches), QStringList({"shared/x"}));
    EXPECT_EQ(itemsOf(home, scan, Category::logs), QStringList({"later/y"}));
}

TEST(DiskCleanupScan, FoldersThatCannotBeListedAreCounted) {
    TempHome home;
    // Library/Logs cannot be listed, so logs count one inaccessible path. The simulator-cache root
    // below it, Library/Logs/CoreSimulator, counts one as well.
    home.file(home.path("Library/Logs"), 5);  // a file where a folder belongs
    home.file(home.path(".cache/ok"), 1);
    const DiskCleanupScan scan = scanOf(home);
    EXPECT_EQ(report(scan, Category::logs).inaccessiblePathCount, 1);
    EXPECT_EQ(report(scan, Category::simulatorCaches).inaccessiblePathCount, 1);  // below that file
    EXPECT_EQ(report(scan, Category::userCaches).inaccessiblePathCount, 0);
}

TEST(DiskCleanupScan, LinksToOrOnTheWayToARuleFolderAreNotFollowed) {
    TempHome home;
    home.file(home.outside("cache-elsewhere/precious"), 100);
    home.file(home.outside("Library/Caches/precious"), 100);
    home.file(home.outside("Library/Logs/precious.log"), 100);
    home.link(home.path(".cache"), home.outside("cache-elsewhere"));
    home.link(home.path("Library"), home.outside("Library"));

    // Both .cache and Library point outside the home. The scan stops at each link instead of
    // reading through it, so none of the outside files is offered.
    const DiskCleanupScan scan = scanOf(home);
    for (const DiskCleanupCategoryReport& r : scan.categories)
        EXPECT_TRUE(r.candidates.isEmpty()) << rawValue(r.id).toStdString();
    // Each link is named once, in the order the rules meet them; none
    // counts as a folder without permission.
    EXPECT_EQ(scan.linkedFolders, QStringList({"Library", ".cache"}));
    for (const DiskCleanupCategoryReport& r : scan.categories) EXPECT_EQ(r.inaccessiblePathCount, 0);
}

TEST(DiskCleanupScan, GrantedFolderReachedThroughALinkIsScannedInPlace) {
    TempHome home;
    home.file(home.path(".cache/app/x"), 3);
    home.link(home.base() + "/home-link", home.path());
    // The root is reached through a link and given with a trailing slash. The link itself is
    // followed and the slash is dropped, and candidates keep the link's path rather than the
    // resolved one.
    const DiskCleanupScan scan = DiskCleanupService(home.base() + "/home-link/", {}).scan();
    EXPECT_EQ(scan.rootURL, QUrl::fromLocalFile(home.base() + "/home-link"));
    ASSERT_EQ(report(scan, Category::userCaches).candidates.size(), 1);
    EXPECT_EQ(report(scan, Category::userCaches).candidates[0].path(), home.base() + "/home-link/.cache/app");
}

TEST(DiskCleanupScan, StoppedScanStillGivesSixReports) {
    TempHome home;
    home.file(home.path(".cache/app/x"), 3);
    std::stop_source stop;
    stop.request_stop();
    // Stop is requested before the scan begins; every report still exists but is empty.
    const DiskCleanupScan scan = DiskCleanupService(home.path(), {}).scan(stop.get_token());
    ASSERT_EQ(scan.categories.size(), 6);
    for (const DiskCleanupCategoryReport& r : scan.categories) EXPECT_TRUE(r.candidates.isEmpty());
}

TEST(DiskCleanupScan, SelectedBytesSumsTheSelectedReports) {
    DiskCleanupScan scan;
    // Aggregate fields are id, bytes, candidates and inaccessible count. 10 + 7 = 17, and an empty
    // selection gives 0.
    scan.categories = {{Category::userCaches, 10, {}, 0}, {Category::logs, 5, {}, 0}, {Category::xcodeArchives, 7, {}, 0}};
    EXPECT_EQ(scan.selectedBytes({}), 0u);
    EXPECT_EQ(scan.selectedBytes({Category::userCaches, Category::xcodeArchives}), 17u);
}

TEST(DiskCleanupScan, LocationsAreComparedInStandardForm) {
    // "." and ".." are resolved and a trailing slash is removed, but a bare "/" stays as it is and
    // empty text stays empty.
    EXPECT_EQ(DiskCleanupService::standardized("/home/u/./a/../b/"), "/home/u/b");
    EXPECT_EQ(DiskCleanupService::standardized("/"), "/");
    EXPECT_EQ(DiskCleanupService::standardized(""), "");
    EXPECT_EQ(DiskCleanupService("/home/u/", {}).rootDirectory(), "/home/u");
}

} // namespace
