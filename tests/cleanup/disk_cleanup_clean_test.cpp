/*
 * Runs DiskCleanupService::clean against real files in a temporary home, with a Recorder-supplied
 * recycle action in place of the Trash. Each test lays out files and scans. Some then change the
 * disk between scan and clean. The test checks the recycled count and bytes, the failures, and the
 * real paths the action was asked to move. The cases cover selection filtering, a scan of another
 * root, items that vanished, candidates outside their category's rules, caches of running
 * applications, a single failed move, and symlinks swapped in after the scan. Each symlink case
 * must be refused without touching the link target.
 */
#include "cleanup/disk_cleanup_service.h"
#include "platform/directory_fd.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <stdio.h>

namespace {

using Category = DiskCleanupCategoryID;

// Message the service reports for every refused candidate; the tests compare failures against it.
const QString kRefused = QString::fromUtf8(DiskCleanupService::kRefusedMessage);

// Stands in for the Trash: notes what it was asked to move, and moves it into
// a folder of its own unless told to fail for that name.
struct Recorder {
    // Folder receiving moved items; SetUp places it under the temporary base, outside the home.
    QString bin;
    // Every path the action was asked to move, in call order, including ones it then failed.
    QStringList moved;
    // Bare entry names whose move reports an error instead of renaming.
    QStringList failFor;

    DiskCleanupService::RecycleAction action() {
        // The action gets an open descriptor of the parent folder plus the entry name, not a full
        // path. The logged path therefore comes from the descriptor's real location, which
        // resolves any symlinked root.
        return [this](int parentFd, const QByteArray& name) -> std::optional<QString> {
            moved << DirectoryFd::realPath(parentFd) + "/" + QFile::decodeName(name);
            // A failing name returns before any rename, so that item stays on disk while the count
            // in `moved` still grows.
            if (failFor.contains(QFile::decodeName(name))) return QString("cannot move " + QFile::decodeName(name));
            // Prefixing the running count keeps names unique in the bin; for example, the second
            // item moved, named "app", becomes "2-app".
            const QByteArray target = QFile::encodeName(bin) + "/" + QByteArray::number(moved.size()) + "-" + name;
            // Renames relative to the parent descriptor into the absolute bin path; returning
            // nullopt tells the service the move succeeded.
            if (::renameat(parentFd, name.constData(), AT_FDCWD, target.constData()) != 0)
                return QString("rename failed");
            return std::nullopt;
        };
    }
};

class DiskCleanupClean : public ::testing::Test {
protected:
    void SetUp() override {
        recorder.bin = home.base() + "/bin";
        QDir().mkpath(recorder.bin);
    }

    // Builds a fresh service over the home for each call, with `runningIds` reported as running
    // applications. All services share one Recorder, so `moved` accumulates across calls within a
    // test.
    DiskCleanupService service(const QSet<QString>& runningIds = {}) {
        return DiskCleanupService(home.path(), DiskCleanupService::runningApplications(runningIds), recorder.action());
    }

    // A scan of the home folder offering exactly `paths`.
    DiskCleanupScan scanWith(const QString& root, Category id, const QStringList& paths, quint64 bytesEach = 1) {
        // Starts from a real scan so the remaining fields are what clean expects, then replaces
        // the root and offers one category holding only `paths`.
        DiskCleanupScan scan = service().scan();
        scan.rootURL = QUrl::fromLocalFile(root);
        DiskCleanupCategoryReport report;
        report.id = id;
        for (const QString& path : paths) report.candidates.append({QUrl::fromLocalFile(path), bytesEach});
        // The category total is the per-item size times the count; for example, three paths at 1
        // byte give 3.
        report.bytes = bytesEach * quint64(paths.size());
        scan.categories = {report};
        return scan;
    }

    TempHome home;
    Recorder recorder;
};

TEST_F(DiskCleanupClean, MovesTheSelectedCategoriesOnly) {
    home.file(home.path(".cache/app/data"), 100);
    home.file(home.path(".cache/other"), 50);
    home.file(home.path("Library/Logs/app.log"), 7);
    const DiskCleanupService engine = service();
    const DiskCleanupScan scan = engine.scan();

    // `.cache/app` is moved as one top-level entry and `.cache/other` as another, giving 2 items
    // and 100 + 50 = 150 bytes. Archives are selected but empty, and logs are not selected, so
    // `app.log` stays.
    const DiskCleanupResult result = engine.clean(scan, {Category::userCaches, Category::xcodeArchives});
    EXPECT_EQ(result.recycledItemCount, 2);
    EXPECT_EQ(result.recycledBytes, 150u);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(recorder.moved, QStringList({home.path(".cache/app"), home.path(".cache/other")}));
    EXPECT_TRUE(TempHome::exists(home.path("Library/Logs/app.log")));

    // An empty selection moves nothing and gives a result equal to a default one.
    EXPECT_EQ(engine.clean(engine.scan(), {}), DiskCleanupResult{});
}

TEST_F(DiskCleanupClean, ScanOfAnotherRootMovesNothing) {
    home.file(home.path(".cache/app"), 1);
    // The scan comes from a service rooted at the outside folder with no recycle action. Cleaning
    // it with a home-rooted service fails once, names that other root, and moves nothing.
    const DiskCleanupScan scan = DiskCleanupService(home.outside(), {}).scan();
    const DiskCleanupResult result = service().clean(scan, {Category::userCaches});
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0],
              (DiskCleanupFailure{home.outside(), QString::fromUtf8(DiskCleanupService::kScanRootChangedMessage)}));
    EXPECT_EQ(result.recycledItemCount, 0);
    EXPECT_TRUE(recorder.moved.isEmpty());
}

TEST_F(DiskCleanupClean, ItemGoneSinceTheScanIsSkippedSilently) {
    home.file(home.path(".cache/gone"), 1);
    home.file(home.path(".cache/stays"), 1);
    const DiskCleanupScan scan = service().scan();
    // Deleted between scan and clean, so it is skipped without a failure and only the survivor is
    // counted.
    QFile::remove(home.path(".cache/gone"));
    const DiskCleanupResult result = service().clean(scan, {Category::userCaches});
    EXPECT_EQ(result.recycledItemCount, 1);
    EXPECT_TRUE(result.failures.isEmpty());
}

TEST_F(DiskCleanupClean, CandidatesOutsideTheirRulesAreRefused) {
    home.file(home.path("Library/Caches/Homebrew/bottle"), 1);
    home.file(home.path("Library/Caches/app/x"), 1);
    home.file(home.outside("precious"), 1);
    const struct {
        Category category;
        QString path;
    } cases[] = {
        {Category::userCaches, home.path("Library/Caches")},
        {Category::userCaches, home.path("Library/Caches/")},
        {Category::userCaches, home.path("Library/Caches/Homebrew/bottle")},
        {Category::userCaches, home.path()},
        {Category::userCaches, home.path(".cache/../../outside/precious")},
        {Category::userCaches, home.outside("precious")},
        {Category::logs, home.path("Library/Caches/app")},
        {Category::xcodeArchives, home.path("Library/Caches/app")},
    };
    // Every case offers one candidate that must be refused: the rule folder itself (with or
    // without a trailing slash), an entry under `Library/Caches/Homebrew`, the home root, a `..`
    // escape, a path outside the home, and a caches path offered under the logs or archives
    // category.
    for (const auto& c : cases) {
        const DiskCleanupResult result = service().clean(scanWith(home.path(), c.category, {c.path}), {c.category});
        ASSERT_EQ(result.failures.size(), 1) << c.path.toStdString();
        EXPECT_EQ(result.failures[0].message, kRefused);
        // The reported path is the candidate after the same QUrl round trip the scan used to carry
        // it.
        EXPECT_EQ(result.failures[0].path, QUrl::fromLocalFile(c.path).toLocalFile());
    }
    EXPECT_TRUE(recorder.moved.isEmpty());
    // Deeper items below a rule folder are in scope.
    const DiskCleanupResult deep = service().clean(
        scanWith(home.path(), Category::userCaches, {home.path("Library/Caches/app/x")}), {Category::userCaches});
    // An item two levels below `Library/Caches` is accepted and moved.
    EXPECT_EQ(deep.recycledItemCount, 1);
}

TEST_F(DiskCleanupClean, ApplicationStartedSinceTheScanKeepsItsCache) {
    home.folder(home.path(".cache/org.example.App"));
    const DiskCleanupScan scan = service().scan();
    // The running application's id equals the cache folder's name, and the move is refused at
    // clean time even though the scan offered it.
    const DiskCleanupResult result = service({"org.example.App"}).clean(scan, {Category::userCaches});
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].message, kRefused);
    EXPECT_TRUE(recorder.moved.isEmpty());
}

TEST_F(DiskCleanupClean, FailedMoveIsRecordedAndTheRestGoOn) {
    home.file(home.path(".cache/first"), 30);
    home.file(home.path(".cache/second"), 20);
    home.file(home.path(".cache/third"), 10);
    recorder.failFor = {"second"};
    // Items move in order first, second, third. The failed "second" is recorded with the action's
    // own message, and the bytes counted are 30 + 10 = 40.
    const DiskCleanupResult result = service().clean(service().scan(), {Category::userCaches});
    EXPECT_EQ(result.recycledItemCount, 2);
    EXPECT_EQ(result.recycledBytes, 40u);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0], (DiskCleanupFailure{home.path(".cache/second"), "cannot move second"}));
    // All three were requested, and `third` being gone shows the loop went on after the failure.
    EXPECT_EQ(recorder.moved.size(), 3);
    EXPECT_FALSE(TempHome::exists(home.path(".cache/third")));
}

TEST_F(DiskCleanupClean, ItemSwappedForALinkIsRefused) {
    home.file(home.path(".cache/app/data"), 10);
    home.file(home.outside("precious/data"), 10);
    const DiskCleanupScan scan = service().scan();
    ASSERT_TRUE(QDir(home.path(".cache/app")).removeRecursively());
    // After the scan the scanned folder becomes a link to an outside folder. Clean refuses it, and
    // the link target keeps its data.
    home.link(home.path(".cache/app"), home.outside("precious"));

    const DiskCleanupResult result = service().clean(scan, {Category::userCaches});
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0], (DiskCleanupFailure{home.path(".cache/app"), kRefused}));
    EXPECT_TRUE(recorder.moved.isEmpty());
    EXPECT_TRUE(TempHome::exists(home.outside("precious/data")));
}

TEST_F(DiskCleanupClean, FolderOnTheWaySwappedForALinkIsRefused) {
    home.file(home.path(".cache/app/data"), 10);
    home.file(home.outside("decoy/app/data"), 10);
    const DiskCleanupScan scan = service().scan();
    ASSERT_TRUE(QDir(home.path(".cache")).removeRecursively());
    // Here a folder on the way, `.cache` itself, is swapped for a link, and that is refused too.
    home.link(home.path(".cache"), home.outside("decoy"));

    const DiskCleanupResult result = service().clean(scan, {Category::userCaches});
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].message, kRefused);
    EXPECT_TRUE(recorder.moved.isEmpty());
    EXPECT_TRUE(TempHome::exists(home.outside("decoy/app/data")));
}

TEST_F(DiskCleanupClean, ItemsAreMovedByTheirRealPath) {
    home.file(home.path(".cache/app"), 1);
    home.link(home.base() + "/home-link", home.path());
    // The service is rooted at a symlink to the home. The recorder still logs the path under the
    // real home, because it reads the parent descriptor's real path.
    const DiskCleanupService engine(home.base() + "/home-link", {}, recorder.action());
    const DiskCleanupResult result = engine.clean(engine.scan(), {Category::userCaches});
    EXPECT_EQ(result.recycledItemCount, 1);
    EXPECT_EQ(recorder.moved, QStringList({home.path(".cache/app")}));
}

} // namespace
