/*
 * Moves scanned items into the home Trash and checks what arrives there: the files, their
 * .trashinfo records, distinct names for clashing items, the values from the background scan and
 * clean futures, and a single failure when no Trash folder can be made. The fixture points HOME
 * and XDG_DATA_HOME into the temporary tree and switches the working folder. The real Trash is
 * therefore never touched, and any stray relative write would show up in the working folder.
 */
#include "cache_of_no_program.h"
#include "cleanup/disk_cleanup_service.h"
#include "cleanup/disk_cleanup_tasks.h"
#include "platform/trash.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using Category = DiskCleanupCategoryID;

// Points the home folder and the XDG data folder (where the home Trash lives)
// into the temporary tree, and the working folder too, for the time of a test.
class DiskCleanupTrash : public ::testing::Test {
protected:
    // Saved before anything changes, so TearDown can put each one back.
    void SetUp() override {
        m_savedHome = qgetenv("HOME");
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        m_savedWorkingDirectory = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home.path()));
        // Not made beforehand: the Trash must be set up on first use.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        home.folder(workingDirectory());
        QDir::setCurrent(workingDirectory());
    }

    void TearDown() override {
        QDir::setCurrent(m_savedWorkingDirectory);
        restore("HOME", m_savedHome);
        restore("XDG_DATA_HOME", m_savedDataHome);
    }

    QString dataHome() const { return home.base() + "/data"; }
    QString trash(const QString& relative) const { return dataHome() + "/Trash/" + relative; }
    QString workingDirectory() const { return home.base() + "/cwd"; }

    TempHome home;

private:
    static void restore(const char* name, const QByteArray& value) {
        // qgetenv gives a null array when the variable was unset. Unsetting it again, rather than
        // setting it to empty, returns the environment to how it was.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    QString m_savedWorkingDirectory;
};

TEST_F(DiskCleanupTrash, CleanedItemsLandInTheTrashWithTheirInfo) {
    home.file(home.path(".cache/app/data"), 123);
    home.file(home.path("Library/Logs/app.log"), 4);
    const DiskCleanupService engine(home.path(), {});
    // 123 + 4 = 127 bytes in two items. The app folder moves whole, under its own name.
    const DiskCleanupResult result = engine.clean(engine.scan(), {Category::userCaches, Category::logs});

    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.value(0).message.toStdString();
    EXPECT_EQ(result.recycledItemCount, 2);
    EXPECT_EQ(result.recycledBytes, 127u);
    EXPECT_FALSE(TempHome::exists(home.path(".cache/app")));
    EXPECT_EQ(QFileInfo(trash("files/app/data")).size(), 123);
    EXPECT_TRUE(TempHome::exists(trash("files/app.log")));
    QFile info(trash("info/app.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(info.readAll());
    // Each moved item gets an info file in the freedesktop Trash layout, holding its original path
    // and its deletion date.
    EXPECT_TRUE(text.startsWith("[Trash Info]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + home.path(".cache/app"))) << text.toStdString();
    EXPECT_TRUE(text.contains("DeletionDate=")) << text.toStdString();
    EXPECT_TRUE(TempHome::exists(trash("info/app.log.trashinfo")));
    // Nothing went to the working folder.
    EXPECT_TRUE(QDir(workingDirectory()).isEmpty());
}

TEST_F(DiskCleanupTrash, ItemsOfTheSameNameAreKeptApart) {
    // Both items are named x, so one must take another name in the Trash for both to be kept.
    home.file(home.path(".cache/x"), 1);
    home.file(home.path("Library/Caches/x"), 2);
    const DiskCleanupService engine(home.path(), {});
    const DiskCleanupResult result = engine.clean(engine.scan(), {Category::userCaches});
    EXPECT_EQ(result.recycledItemCount, 2);
    EXPECT_EQ(QDir(trash("files")).entryList(QDir::Files).size(), 2);
}

TEST_F(DiskCleanupTrash, BackgroundScanAndCleanGiveTheirValues) {
    home.file(home.path(".cache/" + kCacheOfNoProgram + "/data"), 12);
    QFuture<DiskCleanupScan> scan = startDiskCleanupScan(home.path());
    // result() waits for the background scan to finish. The first report is user caches.
    const DiskCleanupScan found = scan.result();
    ASSERT_EQ(found.categories.size(), 6);
    EXPECT_EQ(found.categories[0].candidates.size(), 1);
    QFuture<DiskCleanupResult> clean = startDiskCleanupClean(home.path(), found, {Category::userCaches});
    // The fields are bytes, count and failures: 12 bytes in one item, with no failures.
    EXPECT_EQ(clean.result(), (DiskCleanupResult{12, 1, {}}));
    EXPECT_TRUE(TempHome::exists(trash("files/" + kCacheOfNoProgram + "/data")));
}

TEST_F(DiskCleanupTrash, NoTrashMeansNothingMoves) {
    // A file stands where the Trash folder would be created, so the Trash cannot be set up.
    home.file(dataHome() + "/Trash", 1);  // a file where the Trash folder belongs
    home.file(home.path(".cache/app"), 1);
    const DiskCleanupService engine(home.path(), {});
    const DiskCleanupResult result = engine.clean(engine.scan(), {Category::userCaches});
    // One candidate gives one failure, whose message starts with the Trash-unavailable text. The
    // item stays where it was, and nothing falls back to the working folder.
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].message.startsWith(QString::fromUtf8(Trash::kTrashUnavailableMessage)));
    EXPECT_TRUE(TempHome::exists(home.path(".cache/app")));
    EXPECT_TRUE(QDir(workingDirectory()).isEmpty());
}

} // namespace
