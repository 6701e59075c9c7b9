/*
 * Checks that DiskCleanupBookmarkStore keeps a chosen folder in UserDefaults under its key and
 * hands it back only while that value is byte data naming a folder that still exists. It also
 * checks that isDiskCleanupHomeFolder accepts a folder only if it holds a `.cache` or `Library`
 * folder. Each test gets a fresh TempHome with its own settings file. Stores share state only
 * through that defaults object, and a refused or failed save leaves the earlier grant in place.
 */
#include "cleanup/disk_cleanup_bookmark_store.h"
#include "cleanup/disk_cleanup_home_folder.h"
#include "platform/user_defaults.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The store's own key, so tests can plant raw values or read back exactly what the store wrote.
const QString kKey = QString::fromLatin1(DiskCleanupBookmarkStore::kKey);

class DiskCleanupBookmarkStoreTest : public ::testing::Test {
protected:
    TempHome home;
    // The settings file lives under the temporary base, so every test starts with no grant stored.
    UserDefaults defaults{home.base() + "/settings/settings.json"};
    DiskCleanupBookmarkStore store{defaults};
};

TEST_F(DiskCleanupBookmarkStoreTest, NothingOrSomethingElseStoredIsNoGrant) {
    EXPECT_FALSE(store.load());
    defaults.setValue(kKey, home.path());  // text, not data
    EXPECT_FALSE(store.load());
    // Byte data is still refused when it does not name an existing folder, as with this relative
    // path.
    defaults.setValue(kKey, QByteArray("relative/folder"));
    EXPECT_FALSE(store.load());
}

TEST_F(DiskCleanupBookmarkStoreTest, SavedFolderLoadsBackAndALaterOneReplacesIt) {
    home.folder(home.outside("second"));
    // The trailing slash is dropped: both the loaded value and the stored bytes (the file-name
    // encoding of the path) name the folder without it.
    ASSERT_TRUE(store.save(home.path() + "/"));
    EXPECT_EQ(store.load(), home.path());
    EXPECT_EQ(defaults.dataValue(kKey), QFile::encodeName(home.path()));
    ASSERT_TRUE(store.save(home.outside("second")));
    EXPECT_EQ(store.load(), home.outside("second"));
    // A new store over the same defaults sees the replacement, so the grant lives in the settings
    // and not in the store object.
    EXPECT_EQ(DiskCleanupBookmarkStore(defaults).load(), home.outside("second"));
}

TEST_F(DiskCleanupBookmarkStoreTest, FolderThatNoLongerExistsIsNoGrant) {
    home.folder(home.outside("gone"));
    ASSERT_TRUE(store.save(home.outside("gone")));
    ASSERT_TRUE(QDir(home.outside("gone")).removeRecursively());
    // Load refuses a folder that has vanished, but the stored entry itself is not removed.
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(defaults.contains(kKey));
}

TEST_F(DiskCleanupBookmarkStoreTest, MissingFolderIsRefusedAndTheGrantStays) {
    ASSERT_TRUE(store.save(home.path()));
    QString error;
    EXPECT_FALSE(store.save(home.outside("missing"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A path naming a plain file is refused like a missing one, and neither refusal replaces the
    // first grant.
    home.file(home.outside("a-file"));
    EXPECT_FALSE(store.save(home.outside("a-file"), &error));
    EXPECT_EQ(store.load(), home.path());
}

TEST_F(DiskCleanupBookmarkStoreTest, UnwritableSettingsFailTheSaveAndKeepTheEarlierGrant) {
    ASSERT_TRUE(store.save(home.path()));
    home.folder(home.outside("second"));
    // The settings file's folder turns into a file: nothing can be written.
    QFile::remove(defaults.filePath());
    ASSERT_TRUE(QDir(QFileInfo(defaults.filePath()).path()).removeRecursively());
    home.file(QFileInfo(defaults.filePath()).path());
    QString error;
    // The save fails with a message, and load still returns the grant saved before the settings
    // folder was broken.
    EXPECT_FALSE(store.save(home.outside("second"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(store.load(), home.path());
}

TEST(DiskCleanupHomeFolder, HoldsDotCacheOrLibrary) {
    TempHome home;
    // A bare temporary home holds neither `.cache` nor `Library`, and missing or empty paths are
    // refused.
    EXPECT_FALSE(isDiskCleanupHomeFolder(home.path()));
    EXPECT_FALSE(isDiskCleanupHomeFolder(home.outside("missing")));
    EXPECT_FALSE(isDiskCleanupHomeFolder(QString()));
    home.file(home.path(".cache"));  // a file is not the folder
    EXPECT_FALSE(isDiskCleanupHomeFolder(home.path()));
    home.folder(home.outside(".cache"));
    // `outside()` without a name is the folder that holds the outside items; a `.cache` there is
    // enough.
    EXPECT_TRUE(isDiskCleanupHomeFolder(home.outside()));
    home.folder(home.path("Library"));
    EXPECT_TRUE(isDiskCleanupHomeFolder(home.path()));
}

} // namespace
