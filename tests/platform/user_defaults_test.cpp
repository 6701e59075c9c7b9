/*
 * Checks UserDefaults, a key-value store kept in a JSON file: typed values survive a reload
 * without converting between types, keys are kept verbatim, and changes from another thread are
 * announced on the main thread. Files it cannot decode are copied aside as numbered .corrupt
 * files, never over an earlier copy, before a new file is written. Files it must not touch, such
 * as a newer format, a folder, or the unusual kinds from unusualStoredFiles, are left exactly as
 * they were, with values held in memory for the run. Other cases cover leftovers of cut-short
 * saves and saving through a link.
 */
#include "platform/user_defaults.h"

#include "file_contents.h"
#include "support/qt_warning_recorder.h"
#include "support/unusual_stored_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, so no file from one test reaches another.
    QTemporaryDir dir;
    QString path() const { return dir.filePath("defaults.json"); }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeAcrossReload) {
    {
        // The first store is destroyed at the end of this scope, so the second one's values can
        // only come from the file.
        UserDefaults d(path());
        d.setValue("flag", true);
        d.setValue("flagText", QString("true"));
        // 9007199254740993 is 2^53 + 1, which no double holds, so the integer must not pass
        // through a double in the file.
        d.setValue("big", qint64(9007199254740993));
        d.setValue("real", 1.5);
        d.setValue("data", QByteArray("abc"));
        d.setValue("text", QString("abc"));
        d.setValue("list", QVariantList{1, QString("x")});
        d.setValue("map", QVariantMap{{"a", false}});
    }
    UserDefaults d(path());
    EXPECT_EQ(d.boolValue("flag"), true);
    // The typed getters do not convert: the text "true" is not a bool, 1.5 is not an integer,
    // bytes are not text and text is not bytes.
    EXPECT_FALSE(d.boolValue("flagText").has_value());
    EXPECT_EQ(d.stringValue("flagText"), QString("true"));
    EXPECT_EQ(d.integerValue("big"), qint64(9007199254740993));
    EXPECT_EQ(d.realValue("real"), 1.5);
    EXPECT_FALSE(d.integerValue("real").has_value());
    EXPECT_EQ(d.dataValue("data"), QByteArray("abc"));
    EXPECT_FALSE(d.stringValue("data").has_value());
    EXPECT_FALSE(d.dataValue("text").has_value());
    // The int 1 in a list comes back as qint64, the text unchanged.
    EXPECT_EQ(d.value("list").toList(), (QVariantList{qint64(1), QString("x")}));
    // A bool inside a map keeps its type rather than becoming a number or text.
    EXPECT_EQ(d.value("map").toMap().value("a").typeId(), QMetaType::Bool);
}

TEST_F(UserDefaultsTest, KeysAreVerbatim) {
    UserDefaults d(path());
    // Keys with a slash, a dot and ".." are stored as four separate keys, with no path-like
    // splitting or normalising.
    d.setValue("a/b", 1);
    d.setValue("a", 2);
    d.setValue("a.b", 3);
    d.setValue("brannock_seen/../x", 4);
    UserDefaults reread(path());
    EXPECT_EQ(reread.integerValue("a/b"), 1);
    EXPECT_EQ(reread.integerValue("a"), 2);
    EXPECT_EQ(reread.integerValue("a.b"), 3);
    EXPECT_EQ(reread.integerValue("brannock_seen/../x"), 4);
    EXPECT_EQ(reread.keys().size(), 4);
}

TEST_F(UserDefaultsTest, RemoveAndUnsupportedTypes) {
    UserDefaults d(path());
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.setValue("k", 1);
    d.remove("k");
    d.remove("k"); // nothing to remove: no notification
    EXPECT_FALSE(d.contains("k"));
    // One notification for the set and one for the first remove.
    EXPECT_EQ(spy.count(), 2);
    // A QPoint is a type the store cannot write, so setValue refuses it and stores nothing under
    // the key.
    EXPECT_FALSE(d.setValue("k", QVariant::fromValue(QPoint(1, 2))));
    EXPECT_FALSE(d.contains("k"));
}

TEST_F(UserDefaultsTest, WorkerWriteNotifiesOnMainThread) {
    UserDefaults d(path());
    QThread* seenOn = nullptr;
    QString seenKey;
    // The store as context object makes the lambda run on the store's thread, here the main
    // thread.
    QObject::connect(&d, &UserDefaults::changed, &d, [&](const QString& key) {
        seenOn = QThread::currentThread();
        seenKey = key;
    });
    std::unique_ptr<QThread> worker(QThread::create([&] { d.setValue("from/worker", true); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(seenOn, nullptr); // queued, not delivered on the worker
    QSignalSpy spy(&d, &UserDefaults::changed);
    // spy.wait runs the main event loop for up to 2000 ms so the queued notification can arrive.
    ASSERT_TRUE(spy.wait(2000) || seenOn != nullptr);
    EXPECT_EQ(seenOn, QThread::currentThread());
    EXPECT_EQ(seenKey, "from/worker");
    EXPECT_EQ(d.boolValue("from/worker"), true);
}

TEST_F(UserDefaultsTest, UndecodableFileGoesAsideNeverOverAnEarlierCopy) {
    // Text that is not JSON, JSON that is not an object, an empty file, and objects whose layout
    // the store does not accept.
    const QByteArray cases[] = {"{not json", "[1,2]", "", R"({"kestova.userDefaults":1,"values":[]})",
                                R"({"values":{"k":{"int":"1"}}})"};
    writeFile(path() + ".corrupt", "an earlier copy");
    // .corrupt already holds an earlier copy and n is incremented before use, so the five bad
    // files go to .corrupt-2 through .corrupt-6.
    int n = 1;
    for (const QByteArray& bad : cases) {
        writeFile(path(), bad);
        UserDefaults d(path());
        EXPECT_TRUE(d.keys().isEmpty()) << bad.constData();
        EXPECT_EQ(readFile(path() + ".corrupt-" + QString::number(++n)), bad);
        // After the set-aside a fresh file is written that a new store reads back.
        EXPECT_TRUE(d.setValue("k", 1)); // the store works again
        EXPECT_EQ(UserDefaults(path()).integerValue("k"), 1);
    }
    EXPECT_EQ(readFile(path() + ".corrupt"), "an earlier copy");
}

TEST_F(UserDefaultsTest, OneBadValueKeepsTheOthersAndACopyOfTheOriginal) {
    // "bad" holds "x" where digits belong, while "journal" and "n" are sound.
    const QByteArray original =
        R"({"kestova.userDefaults":1,"values":{"journal":{"text":"kept"},"bad":{"int":"x"},"n":{"int":"7"}}})";
    writeFile(path(), original);
    UserDefaults d(path());
    EXPECT_EQ(d.stringValue("journal"), QString("kept"));
    EXPECT_EQ(d.integerValue("n"), 7);
    EXPECT_FALSE(d.contains("bad"));
    // The whole original is copied aside, since the next save drops the bad value.
    EXPECT_EQ(readFile(path() + ".corrupt"), original);
    EXPECT_TRUE(d.setValue("more", true));
    EXPECT_EQ(UserDefaults(path()).stringValue("journal"), QString("kept"));
}

TEST_F(UserDefaultsTest, FileItCannotUseIsNeverWrittenOver) {
    // A newer format than the store reads is neither decoded nor set aside.
    const QByteArray newer = R"({"kestova.userDefaults":2,"values":{"k":{"future":1}}})";
    writeFile(path(), newer);
    {
        UserDefaults d(path());
        EXPECT_TRUE(d.keys().isEmpty());
        QString error;
        EXPECT_FALSE(d.setValue("k", 1, &error)); // held for this run only
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(d.integerValue("k"), 1);
        EXPECT_FALSE(d.remove("k"));
    }
    // The file is unchanged byte for byte and no copy was made.
    EXPECT_EQ(readFile(path()), newer);
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));

    // Unreadable: a folder stands where the file should be.
    QFile::remove(path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("defaults.json"));
    UserDefaults d(path());
    EXPECT_FALSE(d.setValue("k", 1));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));
}

// A FIFO would block the start for good, /dev/zero would fill the memory,
// and none of these is a settings file to replace.
TEST_F(UserDefaultsTest, WhatIsNoSettingsFileIsNeitherWaitedOnNorReadNorWrittenOver) {
    for (const UnusualStoredFile& unusual : unusualStoredFiles()) {
        SCOPED_TRACE(unusual.kind);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath("user-defaults.json");
        // The holder keeps the case's descriptor open until the iteration ends.
        const UniqueFd holder = unusual.make(file);
        // A look at the file before the store starts, compared at the end to show nothing changed.
        const FileLook before = lookAt(file);
        QtWarningRecorder stderrLines;
        std::unique_ptr<UserDefaults> d;
        // The assertion requires endsInTime to report that construction finished; moveToThread
        // gives the store to the main thread, whatever thread ran the lambda.
        ASSERT_TRUE(endsInTime(
            [&] {
                d = std::make_unique<UserDefaults>(file);
                d->moveToThread(QCoreApplication::instance()->thread());
            },
            file));
        EXPECT_TRUE(d->keys().isEmpty());
        QString error;
        EXPECT_FALSE(d->setValue("k", 1, &error));
        EXPECT_TRUE(error.contains("left untouched")) << qPrintable(error);
        EXPECT_EQ(d->integerValue("k"), 1); // held for this run
        EXPECT_FALSE(d->remove("k"));
        EXPECT_TRUE(lookAt(file) == before);
        // Only the file itself remains in the folder: no copy and no temporary file.
        EXPECT_EQ(namesIn(caseDir.path()), "user-defaults.json");
        // Exactly one warning, starting with the file's path and saying it is left untouched.
        ASSERT_EQ(stderrLines.warnings().size(), 1) << qPrintable(stderrLines.warnings().join('\n'));
        EXPECT_TRUE(stderrLines.warnings().first().startsWith("Settings: " + file + " is left untouched because "))
            << qPrintable(stderrLines.warnings().first());
    }
}

TEST_F(UserDefaultsTest, FailedWriteIsReported) {
    // A file stands where the store's folder belongs, so every save fails.
    writeFile(dir.filePath("notAFolder"), "a file where the folder should be");
    UserDefaults d(dir.filePath("notAFolder/defaults.json"));
    QString error;
    EXPECT_FALSE(d.setValue("k", 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(d.integerValue("k"), 1); // held for this run
}

TEST_F(UserDefaultsTest, StartUpRemovesOnlyWhatASaveCutShortLeft) {
    // old sets the file's modification time an hour back; kept is whether it must survive
    // start-up.
    struct Leftover {
        const char* name;
        bool old;
        bool kept;
    };
    // Only an old, unlocked file named with .kd-save- and six more characters counts as a
    // cut-short save; a seventh character makes it some other file.
    const Leftover files[] = {
        {"user-defaults.json.kd-save-aB3dEf", true, false}, // a save cut short
        {"user-defaults.json.kd-save-Xy9ZwQ", false, true}, // perhaps being created right now
        {"user-defaults.json.kd-save-L0ck3d", true, true},  // locked: a save still running
        {"user-defaults.json.Backup", true, true},          // the user's own copies
        {"user-defaults.json.OldCfg", true, true},
        {"user-defaults.json.backup", true, true},
        {"user-defaults.json.kd-save-aB3dEfg", true, true}, // not the save's name
    };
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const Leftover& leftover : files) {
        // The content is the cut-off start of a store file.
        writeFile(dir.filePath(leftover.name), "{\"kestova.userDefaults\":1,");
        QFile f(dir.filePath(leftover.name));
        // The file must be open for setFileTime to change its time.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (leftover.old) {
            ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    }
    // Another instance's save holds its temporary file locked until it is done.
    QFile running(dir.filePath("user-defaults.json.kd-save-L0ck3d"));
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    // LOCK_NB makes locking fail at once instead of waiting; the lock holds while `running` stays
    // open, through the store's construction below.
    ASSERT_EQ(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);

    // Construction is where leftovers are removed.
    UserDefaults d(dir.filePath("user-defaults.json"));
    QStringList expected{"user-defaults.json"};
    for (const Leftover& leftover : files) {
        EXPECT_EQ(QFile::exists(dir.filePath(leftover.name)), leftover.kept) << leftover.name;
        if (leftover.kept)
            expected.append(leftover.name);
    }
    // A save leaves nothing of its own beside the file.
    ASSERT_TRUE(d.setValue("k", 1));
    // Hidden entries are listed too, so a leftover dot-named file would show up.
    QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    expected.sort();
    EXPECT_EQ(present.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(UserDefaultsTest, SaveKeepsTheFilesPermissionsAndALinkToIt) {
    const QString real = dir.filePath("elsewhere.json");
    UserDefaults(real).setValue("k", 1);
    // The real file is made readable and writable by its owner only.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, path()));
    UserDefaults d(path());
    ASSERT_TRUE(d.setValue("k", 2));
    // The save writes through the link instead of replacing it with a plain file.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    // The User flags, which describe the current user, are masked off, leaving only the owner,
    // group and other bits to compare.
    const auto ownerGroupOther = QFileInfo(real).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    // The new value reached the file behind the link.
    EXPECT_EQ(UserDefaults(real).integerValue("k"), 2);
}

} // namespace
