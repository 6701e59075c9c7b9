/*
 * Tests the folder-walking helpers on a real temporary tree. DirectoryFd::openBeneath opens a path
 * one name at a time below an open folder and reports why it stops. openRoot opens a chosen folder
 * after resolving links. DirectoryTreeSize::measure sums file sizes for items named below shared
 * root descriptors, optionally across threads and under a stop token. The fixture builds files,
 * symbolic links and descriptors inside its QTemporaryDir.
 */
#include "platform/directory_fd.h"
#include "platform/directory_tree_size.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

using DirectoryFd::OpenStatus;

class DirectoryWalk : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.path() + "/" + relative; }

    // Sets the size by resize rather than by writing, after making any missing parent folders;
    // that byte count is what measure is expected to add up.
    void file(const QString& relative, qint64 bytes) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(bytes));
    }

    // The target is stored as given, so an absolute target can point outside the item being
    // measured.
    void link(const QString& relative, const QString& target) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
    }

    // Returns a shared read-only folder descriptor, the form measure takes for a root, so several
    // items can name the same root.
    std::shared_ptr<const UniqueFd> open(const QString& relative) const {
        return std::make_shared<const UniqueFd>(
            ::open(QFile::encodeName(path(relative)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    QTemporaryDir dir;
};

TEST_F(DirectoryWalk, OpenBeneathNeverFollowsALink) {
    file("a/b/file", 1);
    link("a/link", path("a/b"));
    const UniqueFd root(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY));
    const struct {
        QStringList components;
        OpenStatus status;
    } cases[] = {
        {{"a", "b"}, OpenStatus::opened},
        {{}, OpenStatus::opened},
        {{"a", "missing"}, OpenStatus::missing},
        {{"a", "link"}, OpenStatus::symbolicLink},
        {{"a", "link", "x"}, OpenStatus::symbolicLink},
        {{"a", "b", "file"}, OpenStatus::notDirectory},
        {{"a", ".."}, OpenStatus::failed},
        {{"a", "."}, OpenStatus::failed},
        {{"a/b"}, OpenStatus::failed},
        {{""}, OpenStatus::failed},
    };
    // Each component must be one plain name: ".", "..", an empty name or one with a slash fails
    // outright. A link anywhere on the way stops with symbolicLink, even when more names follow
    // it.
    for (const auto& c : cases) {
        const DirectoryFd::OpenedDirectory opened = DirectoryFd::openBeneath(root.get(), c.components);
        EXPECT_EQ(opened.status, c.status) << c.components.join('|').toStdString();
        // A descriptor comes back only with the opened status, never with missing, symbolicLink,
        // notDirectory or failed.
        EXPECT_EQ(opened.fd.isValid(), c.status == OpenStatus::opened);
    }
    const DirectoryFd::OpenedDirectory b = DirectoryFd::openBeneath(root.get(), {"a", "b"});
    // realPath reads the folder's path back from the descriptor itself.
    EXPECT_EQ(DirectoryFd::realPath(b.fd.get()), QFileInfo(path("a/b")).canonicalFilePath());
}

TEST_F(DirectoryWalk, OpenRootResolvesTheChosenFolder) {
    file("real/x", 1);
    link("via", path("real"));
    // Unlike openBeneath, openRoot follows a link in the chosen path, here from via to real.
    const DirectoryFd::OpenedRoot root = DirectoryFd::openRoot(path("via"));
    EXPECT_EQ(root.directory.status, OpenStatus::opened);
    EXPECT_EQ(root.realPath, QFileInfo(path("real")).canonicalFilePath());
    EXPECT_EQ(DirectoryFd::openRoot(path("nothing")).directory.status, OpenStatus::missing);
    EXPECT_EQ(DirectoryFd::openRoot(path("real/x")).directory.status, OpenStatus::notDirectory);
    // An empty path reports missing, not failed.
    EXPECT_EQ(DirectoryFd::openRoot(QString()).directory.status, OpenStatus::missing);
}

// A wide and deep tree, so that the threads hand work to each other.
TEST_F(DirectoryWalk, ParallelSumsMatchWhateverTheThreadCount) {
    quint64 expected = 0;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 5; ++j) {
            // Every file gets a distinct size from 1 to 395 bytes; folder d3, e2 gets 3*10+2+1 =
            // 33. The 200 files sum to 39600, and with the deep leaf the total is 39609.
            const qint64 bytes = i * 10 + j + 1;
            file(QString("big/d%1/e%2/f").arg(i).arg(j), bytes);
            expected += quint64(bytes);
        }
    }
    // Sixty nested folders, so the walk is deep as well as wide.
    file("big/" + QString("deep/").repeated(60) + "leaf", 9);
    expected += 9;
    file("small/only", 3);
    // A link from big to small must not be followed, or small's 3 bytes would also count in big's
    // total.
    link("big/out", dir.path() + "/small");
    const auto root = open(".");
    // The same totals with 1, 2 and 8 threads show that how work is split never changes the
    // result.
    for (int threads : {1, 2, 8}) {
        // One total per item, in the order the items were given.
        const std::vector<quint64> sizes = DirectoryTreeSize::measure({{root, "big"}, {root, "small"}}, {}, threads);
        EXPECT_EQ(sizes, (std::vector<quint64>{expected, 3})) << threads;
    }
}

TEST_F(DirectoryWalk, HardLinksCountOnceForTheFirstItem) {
    file("one/a", 100);
    file("one/b", 5);
    QDir().mkpath(path("two"));
    ASSERT_EQ(::link(QFile::encodeName(path("one/a")).constData(), QFile::encodeName(path("one/a2")).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(path("one/a")).constData(), QFile::encodeName(path("two/a3")).constData()), 0);
    // top is a further name of a, so four names share one inode.
    ASSERT_EQ(::link(QFile::encodeName(path("one/a")).constData(), QFile::encodeName(path("top")).constData()), 0);
    const auto root = open(".");
    // Items count in the order given: two claims a's 100 bytes through a3, so one gets only b's 5,
    // and top, the same file again, gets 0.
    EXPECT_EQ(DirectoryTreeSize::measure({{root, "two"}, {root, "one"}, {root, "top"}}),
              (std::vector<quint64>{100, 5, 0}));
}

TEST_F(DirectoryWalk, LinksMissingAndStoppedItemsMeasureNothing) {
    file("tree/x", 10);
    link("link", path("tree"));
    const auto root = open(".");
    // A link as the item, a missing name and a null root each still give an entry, of 0.
    EXPECT_EQ(DirectoryTreeSize::measure({{root, "link"}, {root, "missing"}, {nullptr, "tree"}}),
              (std::vector<quint64>{0, 0, 0}));
    std::stop_source stop;
    stop.request_stop();
    // With stop already requested, every item gets 0.
    EXPECT_EQ(DirectoryTreeSize::measure({{root, "tree"}}, stop.get_token()), (std::vector<quint64>{0}));
}

} // namespace
