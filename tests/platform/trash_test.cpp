/*
 * Checks moving items into the freedesktop Trash through Trash::moveEntry and Trash::moveItem,
 * verifying the moved files and reading their .trashinfo records back with the standard-based
 * reader instead of the writer's own code. The fixture points XDG_DATA_HOME into a temporary
 * folder, so the home Trash is base/data/Trash, and test items are made in base/items. Cases cover
 * names that need escaping, a name met twice, links, a missing Trash, a name already taken, the
 * top-folder Trash of another file system and its checks, and the exact record layout.
 */
#include "platform/trash.h"
#include "raw_tree.h"
#include "trash_info_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat, not stat, so a link counts as present even when its target is missing.
bool exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

void makeFile(const QByteArray& path, const QByteArray& content = "data") {
    // O_EXCL makes the helper fail when the name exists already, so a test never reuses a file by
    // accident.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    // A short write fails the test: write's byte count must equal the content size.
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

QByteArray contentOf(const QByteArray& path) {
    QByteArray content;
    FILE* file = std::fopen(path.constData(), "rb");
    // Returns a marker no test content equals, so a missing file fails the comparison with a
    // readable value.
    if (!file) return "<missing>";
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, qsizetype(n));
    std::fclose(file);
    return content;
}

// Points the home Trash into a temporary folder for the time of a test.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The canonical path is used so the paths the Trash records match the ones built here even
        // when the temporary folder is reached through a link.
        base = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
        // The saved value is null when the variable was unset, which TearDown uses to unset it
        // again instead of leaving it empty.
        m_saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", base + "/data");
        // Only the items folder is made; base/data is not, so making the Trash folder is left to
        // the code under test.
        ASSERT_EQ(::mkdir(items().constData(), 0755), 0);
    }
    void TearDown() override {
        // The tree is removed before the variable is restored.
        removeRawTree(base);
        if (m_saved.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_saved);
    }

    QByteArray items() const { return base + "/items"; }
    QByteArray trash(const QByteArray& relative) const { return base + "/data/Trash/" + relative; }

    QTemporaryDir dir;
    QByteArray base;

private:
    QByteArray m_saved;
};

// Runs a test in a zone far from UTC, so a deletion time written in UTC
// where local time belongs cannot pass for it.
class AwayFromUtc {
public:
    // In "<+0930>-9:30" the POSIX offset -9:30 means 9 h 30 east of UTC; tzset makes the C library
    // pick up the new TZ.
    AwayFromUtc() : m_saved(qgetenv("TZ")) {
        qputenv("TZ", "<+0930>-9:30");
        ::tzset();
    }
    // TZ is restored, or unset if it was unset, and tzset is called again so later tests see the
    // usual zone.
    ~AwayFromUtc() {
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        ::tzset();
    }

private:
    QByteArray m_saved;
};

TEST_F(TrashTest, RecordsRestoreEveryNameAsItWas) {
    const AwayFromUtc zone;
    // Guards the premise: if the zone had not taken effect, a UTC time would pass unnoticed.
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 9 * 3600 + 30 * 60);
    // The names hold a percent sign, a blank, a line feed, bytes that are not UTF-8, text
    // resembling a record's own lines, non-ASCII letters and URL punctuation, each of which the
    // Path escaping must carry intact.
    const QByteArray names[] = {"50%41off", "with space", "new\nline", QByteArray("bytes-\xff\xfe-not-utf8"),
                                "Path=x", "[Trash Info]", "é中文", "a#b?c&d"};
    for (const QByteArray& name : names) {
        // The trace prints the name percent-encoded so line feeds and non-UTF-8 bytes stay
        // readable.
        SCOPED_TRACE(name.toPercentEncoding().constData());
        const QByteArray original = items() + '/' + name;
        makeFile(original, "content of " + name);
        // One second earlier because the record keeps whole seconds, so the written time may fall
        // before the current instant.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const UniqueFd parent(::open(items().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // nullopt means the move succeeded; a failure returns its message.
        ASSERT_EQ(Trash::moveEntry(parent.get(), name), std::nullopt);

        EXPECT_FALSE(exists(original));
        EXPECT_EQ(contentOf(trash("files/" + name)), "content of " + name);
        const std::optional<TrashInfoRecord> record = readTrashInfoFile(trash("info/" + name + ".trashinfo"));
        ASSERT_TRUE(record);
        // The decoded Path must be the original's exact bytes, absolute because the home Trash is
        // used.
        EXPECT_EQ(record->path, original);
        // Compared in local time: a UTC time written where local time belongs would be 9 h 30 off
        // and fall outside these bounds.
        EXPECT_GE(record->deletedAt, before.toLocalTime());
        EXPECT_LE(record->deletedAt, QDateTime::currentDateTime().addSecs(1));
    }
    struct stat st {};
    // The Trash folder made during the test must be private to its owner.
    ASSERT_EQ(::stat(trash("").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Two items named x from different folders: the second is stored as x.2, and its record is named
// after it.
TEST_F(TrashTest, SameNameTwiceIsKeptApart) {
    ASSERT_EQ(::mkdir((items() + "/other").constData(), 0755), 0);
    makeFile(items() + "/x", "first");
    makeFile(items() + "/other/x", "second");
    EXPECT_EQ(Trash::moveItem(QFile::decodeName(items() + "/x")), std::nullopt);
    EXPECT_EQ(Trash::moveItem(QFile::decodeName(items() + "/other/x")), std::nullopt);
    EXPECT_EQ(contentOf(trash("files/x")), "first");
    EXPECT_EQ(contentOf(trash("files/x.2")), "second");
    // The x.2 record points back to the second item's folder, not the first.
    EXPECT_EQ(readTrashInfoFile(trash("info/x.2.trashinfo"))->path, items() + "/other/x");
}

TEST_F(TrashTest, LinksAreMovedAsLinksEvenWhenBroken) {
    makeFile(items() + "/target");
    ASSERT_EQ(::symlink("target", (items() + "/live").constData()), 0);
    ASSERT_EQ(::symlink("/nothing/here", (items() + "/broken").constData()), 0);
    // The live link and the broken one are both moved as links, and the live link's target stays
    // where it was.
    EXPECT_EQ(Trash::moveItem(QFile::decodeName(items() + "/live")), std::nullopt);
    EXPECT_EQ(Trash::moveItem(QFile::decodeName(items() + "/broken")), std::nullopt);
    EXPECT_TRUE(QFileInfo(QFile::decodeName(trash("files/live"))).isSymLink());
    EXPECT_TRUE(QFileInfo(QFile::decodeName(trash("files/broken"))).isSymLink());
    EXPECT_TRUE(exists(items() + "/target"));
}

// A regular file where the Trash folder belongs means no Trash can be made; the move fails with
// the standard message and the item stays.
TEST_F(TrashTest, WithoutATrashNothingMovesAndNoRecordStays) {
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(base + "/data")));
    makeFile(base + "/data/Trash");  // a file where the Trash belongs
    makeFile(items() + "/keep");
    const std::optional<QString> failure = Trash::moveItem(QFile::decodeName(items() + "/keep"));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(QString::fromUtf8(Trash::kTrashUnavailableMessage))) << failure->toStdString();
    EXPECT_TRUE(exists(items() + "/keep"));
}

TEST_F(TrashTest, FailedRenameTakesItsRecordBack) {
    // A name already taken in "files" without a record: the next name is used.
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(trash("files"))));
    // A file already named "taken" in files, with no record beside it, forces the move onto the
    // next name.
    makeFile(trash("files/taken"), "older");
    makeFile(items() + "/taken", "newer");
    EXPECT_EQ(Trash::moveItem(QFile::decodeName(items() + "/taken")), std::nullopt);
    EXPECT_EQ(contentOf(trash("files/taken")), "older");
    EXPECT_EQ(contentOf(trash("files/taken.2")), "newer");
    // No record remains under the first name, while the item and its record both take taken.2.
    EXPECT_FALSE(exists(trash("info/taken.trashinfo")));
    EXPECT_TRUE(exists(trash("info/taken.2.trashinfo")));
}

// The top-folder Trash of another file system, in the standard's order.
TEST_F(TrashTest, TopFolderTrashFollowsTheOrderAndChecks) {
    // The uid names the private folder .Trash-<uid> and the per-user folder inside a shared
    // .Trash.
    const uid_t uid = ::getuid();
    const QByteArray own = ".Trash-" + QByteArray::number(uint(uid));
    struct Case {
        const char* name;
        std::function<void(const QByteArray& topdir)> prepare;
        // The folder, relative to the top folder, where the Trash is expected to open.
        QByteArray expected;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"nothing there: a private folder is made", [](const QByteArray&) {}, own},
        {"an administrator's sticky .Trash", [](const QByteArray& t) {
             // mkdir's mode is reduced by the umask, so chmod then sets 01777 exactly: writable by
             // all, with the sticky bit.
             ASSERT_EQ(::mkdir((t + "/.Trash").constData(), 0777), 0);
             ASSERT_EQ(::chmod((t + "/.Trash").constData(), 01777), 0);
         }, ".Trash/" + QByteArray::number(uint(uid))},
        {".Trash without the sticky bit is passed over", [](const QByteArray& t) {
             // Without the sticky bit the shared .Trash is skipped and the private folder is made
             // instead.
             ASSERT_EQ(::mkdir((t + "/.Trash").constData(), 0777), 0);
         }, own},
        {".Trash that is a link is passed over", [](const QByteArray& t) {
             ASSERT_EQ(::mkdir((t + "/elsewhere").constData(), 0777), 0);
             ASSERT_EQ(::chmod((t + "/elsewhere").constData(), 01777), 0);
             // A link to a sticky folder is still passed over, so the check looks at .Trash itself
             // and does not follow it.
             ASSERT_EQ(::symlink("elsewhere", (t + "/.Trash").constData()), 0);
         }, own},
        {"a private folder that is a link is refused", [own](const QByteArray& t) {
             ASSERT_EQ(::mkdir((t + "/elsewhere").constData(), 0700), 0);
             // A private folder that is a link is refused instead of being followed.
             ASSERT_EQ(::symlink("elsewhere", (t + "/" + own).constData()), 0);
         }, {}},
        {"a private folder others can read is refused", [own](const QByteArray& t) {
             ASSERT_EQ(::mkdir((t + "/" + own).constData(), 0700), 0);
             // chmod widens the folder to 0755 after mkdir, so readable by others, which must be
             // refused.
             ASSERT_EQ(::chmod((t + "/" + own).constData(), 0755), 0);
         }, {}},
        {"a file in its place is refused", [own](const QByteArray& t) { makeFile(t + "/" + own); }, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own top folder, top0, top1 and so on, so no case sees another's
        // folders.
        const QByteArray topdir = base + "/top" + QByteArray::number(index++);
        ASSERT_EQ(::mkdir(topdir.constData(), 0755), 0);
        c.prepare(topdir);
        const UniqueFd fd(::open(topdir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QString reason;
        const std::optional<Trash::TopDirectoryTrash> opened = Trash::openTopDirectoryTrash(fd.get(), uid, &reason);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(opened);
            // A refusal must give a reason.
            EXPECT_FALSE(reason.isEmpty());
            continue;
        }
        ASSERT_TRUE(opened) << reason.toStdString();
        EXPECT_EQ(opened->relativeName, c.expected);
        struct stat st {};
        ASSERT_EQ(::fstat(opened->fd.get(), &st), 0);
        // Whether made or found, the opened folder is private to its owner; in the sticky .Trash
        // case this is the per-user folder inside it.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// An item on another file system than the home Trash goes to the Trash of
// its own file system's top folder, recorded relative to that folder. Runs
// where /dev/shm is a file system of its own.
TEST_F(TrashTest, ItemOnAnotherFileSystemGoesToItsTopFolderTrash) {
    struct stat shm {}, home {};
    // The test needs /dev/shm to be writable and on a different device from the temporary folder,
    // or it is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(base.constData(), &home) != 0 || shm.st_dev == home.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    // The folder is removed when the test ends, but the top-folder Trash is shared, so the test
    // cleans its own entries below.
    QTemporaryDir other(QStringLiteral("/dev/shm/kd-trash-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QByteArray folder = QFile::encodeName(other.path());
    // A percent sign and a blank check the escaping of a relative path.
    const QByteArray name = "100% sure";
    makeFile(folder + '/' + name, "far away");

    const std::optional<QString> failure = Trash::moveItem(QFile::decodeName(folder + '/' + name));
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    // The top folder is taken to be /dev/shm itself.
    const QByteArray topTrash = "/dev/shm/.Trash-" + QByteArray::number(uint(::getuid()));
    // The Trash names the item after it; find ours by its record.
    QByteArray trashedAs;
    for (const QString& entry : QDir(QFile::decodeName(topTrash + "/info")).entryList(QDir::Files)) {
        const QByteArray infoPath = topTrash + "/info/" + QFile::encodeName(entry);
        const std::optional<TrashInfoRecord> record = readTrashInfoFile(infoPath);
        // The record's path is relative to the top folder: the folder with "/dev/shm/" cut off,
        // then the name.
        if (record && record->path == folder.mid(int(strlen("/dev/shm/"))) + '/' + name) {
            // The item's name in files is the record's name without ".trashinfo"; the record is
            // unlinked at once so the shared Trash keeps nothing of the test.
            trashedAs = QFile::encodeName(entry).chopped(int(strlen(".trashinfo")));
            ::unlink(infoPath.constData());
        }
    }
    ASSERT_FALSE(trashedAs.isEmpty());
    EXPECT_EQ(contentOf(topTrash + "/files/" + trashedAs), "far away");
    ::unlink((topTrash + "/files/" + trashedAs).constData());
    // Nothing of the item reached the home Trash.
    EXPECT_FALSE(exists(trash("files/" + name)));
}

TEST(TrashRecord, PathKeepsSlashesAndEscapesTheRest) {
    // Slashes stay, while the percent sign itself becomes %25 so decoding is unambiguous, a blank
    // %20 and a line feed %0A.
    EXPECT_EQ(Trash::encodeInfoPath("/home/u/50%41off/a b\n"), "/home/u/50%2541off/a%20b%0A");
    const QByteArray record = Trash::infoRecord("rel/x", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    // The date is written with zero-padded fields as given, with no zone conversion, and every
    // line, the last too, ends in a line feed.
    EXPECT_EQ(record, "[Trash Info]\nPath=rel/x\nDeletionDate=2026-03-04T05:06:07\n");
}

} // namespace
