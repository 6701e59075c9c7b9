// Home folders built to trick the cleanup: links at every level, folders
// swapped for links between the scan and the clean or at the very moment of
// a move, odd entries and odd names, and things that sit among caches and
// logs but are none: a socket a program listens on, the user's settings for
// a tool, a link. Whatever happens, nothing outside the granted folder
// moves, and nothing anywhere is deleted: every file that existed before
// still exists afterwards, in place or in the Trash.

#include "../platform/raw_tree.h"
#include "../platform/trash_info_reader.h"
#include "cleanup/disk_cleanup_service.h"
#include "platform/trash.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>

#include "support/eventually.h"
#include "support/forked_listener.h"

namespace {

using Category = DiskCleanupCategoryID;
const QSet<Category> kEverything(kAllDiskCleanupCategories.begin(), kAllDiskCleanupCategories.end());

// Every entry below a folder, by raw path, with its inode; links not followed.
std::map<QByteArray, ino_t> inodesBelow(const QByteArray& folder) {
    static thread_local std::map<QByteArray, ino_t>* collecting = nullptr;
    std::map<QByteArray, ino_t> entries;
    collecting = &entries;
    ::nftw(
        folder.constData(),
        [](const char* path, const struct stat* st, int, struct FTW*) {
            collecting->emplace(QByteArray(path), st->st_ino);
            return 0;
        },
        16, FTW_PHYS);
    collecting = nullptr;
    return entries;
}

QSet<ino_t> inodesOf(const std::map<QByteArray, ino_t>& entries) {
    QSet<ino_t> inodes;
    for (const auto& [path, inode] : entries) inodes.insert(inode);
    return inodes;
}

void makeRaw(const QByteArray& path, const QByteArray& content = "x") {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Readable paths in failures: every byte that is not printable ASCII as %XX.
QStringList readable(const QSet<QByteArray>& paths) {
    QStringList out;
    for (const QByteArray& path : paths) out << QString::fromLatin1(path.toPercentEncoding("/"));
    out.sort();
    return out;
}

// The original paths the home Trash's records name.
QSet<QByteArray> trashedPaths(const QString& trash) {
    QSet<QByteArray> paths;
    const QByteArray info = native(trash) + "/info";
    for (const auto& [path, inode] : inodesBelow(info)) {
        if (!path.endsWith(".trashinfo")) continue;
        const std::optional<TrashInfoRecord> record = readTrashInfoFile(path);
        EXPECT_TRUE(record) << path.constData();
        if (record) paths.insert(record->path);
    }
    return paths;
}

// The items a scan offers in one category, relative to the home folder.
QStringList offered(const TempHome& h, const DiskCleanupScan& scan, Category category) {
    QStringList items;
    for (const DiskCleanupCandidate& c : scan.categories[qsizetype(category)].candidates)
        items << c.path().mid(h.path().size() + 1);
    items.sort();
    return items;
}

// What the user's processes hold, read live, without their names: a
// fixture's cache ("app", "free", …) is offered whatever programs run on the
// machine, while what the test's own children hold is still seen.
DiskCleanupService::RunningApplicationsReader heldPathsOnly() {
    return [](const QByteArray& within) {
        RunningApplications::Snapshot running = RunningApplications::snapshot(within);
        running.identifiers.clear();
        return running;
    };
}

// Whether a listener lets the in-use check read its descriptors.
enum class Holder {
    readable,
    // Non-dumpable, as ssh-agent and gpg-agent make themselves: no other
    // process of the user can read its /proc/PID/fd. Root still can, so a
    // listener started as root also becomes another user, whose processes
    // the check doesn't read at all.
    hidden,
};

// Other processes, each listening on a Unix socket, until stopped. This
// process is left out of the in-use check, so the listener is a forked
// child.
class SocketListeners {
public:
    ~SocketListeners() { stopAll(); }

    // Binds `name` from the working folder `cwd` (a path, or an abstract name
    // when `abstract`).
    void listen(const QByteArray& name, const QString& cwd = {}, bool abstract = false,
                Holder holder = Holder::readable) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        ASSERT_LT(size_t(name.size()) + 1, sizeof address.sun_path) << "socket path too long: " << name.constData();
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), size_t(name.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + (abstract ? 1 : 0));
        const QByteArray folder = QFile::encodeName(cwd);
        const pid_t pid = startForkedListener([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if ((!folder.isEmpty() && ::chdir(folder.constData()) != 0) || fd < 0 ||
                ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0)
                return false;
            if (holder == Holder::readable) return true;
            // A change of user clears the signal at the parent's end; set it again.
            if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                    ::setuid(kNobody) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0))
                return false;
            return ::prctl(PR_SET_DUMPABLE, 0) == 0;
        });
        ASSERT_GT(pid, 0) << "the listener on " << name.constData() << " did not start";
        m_pids.push_back(pid);
    }

    void stopAll() {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        m_pids.clear();
    }

private:
    static constexpr uid_t kNobody = 65534;
    std::vector<pid_t> m_pids;
};

class DiskCleanupAdversarialHome : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", native(dataHome()));
    }
    void TearDown() override {
        if (m_savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedDataHome);
        removeRawTree(native(home.base()));
    }

    QString dataHome() const { return home.base() + "/data"; }
    QString trash() const { return dataHome() + "/Trash"; }

    TempHome home;

private:
    QByteArray m_savedDataHome;
};

struct Case {
    const char* name;
    std::function<void(const TempHome&)> prepare;
    // Between the scan and the clean.
    std::function<void(const TempHome&)> afterScan = {};
    // Right before the first move, after the last checks.
    std::function<void(const TempHome&)> atFirstMove = {};
    std::function<void(const TempHome&, const DiskCleanupScan&, const DiskCleanupResult&)> check = {};
};

TEST_F(DiskCleanupAdversarialHome, NothingOutsideMovesAndNothingIsDeleted) {
    const QString replaced = QString::fromUtf8(DiskCleanupService::kRootReplacedMessage);
    const QString refused = QString::fromUtf8(DiskCleanupService::kRefusedMessage);
    SocketListeners listeners;
    const std::vector<Case> cases = {
        {"granted folder swapped for a link between scan and clean",
         [](const TempHome& h) {
             h.file(h.path(".cache/app/data"), 10);
             h.file(h.outside("decoy/.cache/app/data"), 10);
         },
         [](const TempHome& h) {
             ASSERT_EQ(::rename(native(h.path()).constData(), native(h.base() + "/home-old").constData()), 0);
             h.link(h.path(), h.outside("decoy"));
         },
         {},
         [replaced](const TempHome& h, const DiskCleanupScan&, const DiskCleanupResult& r) {
             ASSERT_EQ(r.failures.size(), 1);
             EXPECT_EQ(r.failures[0], (DiskCleanupFailure{h.path(), replaced}));
             EXPECT_EQ(r.recycledItemCount, 0);
         }},
        {".cache swapped for a link between scan and clean",
         [](const TempHome& h) {
             h.file(h.path(".cache/app/data"), 10);
             h.file(h.outside("decoy/app/data"), 10);
         },
         [](const TempHome& h) {
             ASSERT_EQ(::rename(native(h.path(".cache")).constData(), native(h.path(".cache-old")).constData()), 0);
             h.link(h.path(".cache"), h.outside("decoy"));
         },
         {},
         [refused](const TempHome&, const DiskCleanupScan&, const DiskCleanupResult& r) {
             ASSERT_EQ(r.failures.size(), 1);
             EXPECT_EQ(r.failures[0].message, refused);
         }},
        {".cache swapped for a link at the moment of the move",
         [](const TempHome& h) {
             h.file(h.path(".cache/app/data"), 10);
             h.file(h.path(".cache/zz/data"), 1);
             h.file(h.outside("decoy/app/data"), 10);
             h.file(h.outside("decoy/zz/data"), 1);
         },
         {},
         [](const TempHome& h) {
             ASSERT_EQ(::rename(native(h.path(".cache")).constData(), native(h.path(".cache-old")).constData()), 0);
             h.link(h.path(".cache"), h.outside("decoy"));
         },
         [refused](const TempHome& h, const DiskCleanupScan&, const DiskCleanupResult& r) {
             // The item checked is the item moved: renamed from the folder
             // it was checked in, which is still inside the home folder.
             EXPECT_EQ(r.recycledItemCount, 1);
             EXPECT_FALSE(TempHome::exists(h.path(".cache-old/app")));
             // The next item's folder is now a link: refused.
             ASSERT_EQ(r.failures.size(), 1);
             EXPECT_EQ(r.failures[0].message, refused);
         }},
        {"item swapped for a link between scan and clean",
         [](const TempHome& h) {
             h.file(h.path(".cache/app/data"), 10);
             h.file(h.outside("precious/data"), 10);
         },
         [](const TempHome& h) {
             ASSERT_EQ(::rename(native(h.path(".cache/app")).constData(), native(h.path("app-aside")).constData()), 0);
             h.link(h.path(".cache/app"), h.outside("precious"));
         },
         {},
         [refused](const TempHome& h, const DiskCleanupScan&, const DiskCleanupResult& r) {
             ASSERT_EQ(r.failures.size(), 1);
             EXPECT_EQ(r.failures[0], (DiskCleanupFailure{h.path(".cache/app"), refused}));
         }},
        {"links at every level",
         [](const TempHome& h) {
             h.file(h.outside("big/file"), 1000);
             h.link(h.path(".cache"), h.outside("big"));               // a rule folder
             h.link(h.path("Library"), h.outside("big"));              // a folder on the way to one
             h.link(h.path(".npm/_cacache"), h.outside("big"));        // the last folder of a root
             h.link(h.path(".local/state/nvim"), h.outside("big"));    // a sub-folder searched for logs
             h.link(h.path(".cargo/git/db/repo"), h.outside("big"));   // an item
             h.file(h.path(".cargo/registry/cache/crate/inner"), 5);
             h.link(h.path(".cargo/registry/cache/crate/escape"), h.outside("big"));  // inside an item
             h.link(h.path(".xsession-errors"), h.outside("big/file")); // a log by name
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(scan.linkedFolders, QStringList({"Library", ".cache", ".npm/_cacache"}));
             for (const DiskCleanupCategoryReport& report : scan.categories)
                 EXPECT_EQ(report.inaccessiblePathCount, 0) << rawValue(report.id).toStdString();
             EXPECT_TRUE(r.failures.isEmpty());
             EXPECT_EQ(r.recycledItemCount, 1);  // the item holding a link; links are no items
             EXPECT_EQ(r.recycledBytes, 5u);
             EXPECT_TRUE(QFileInfo(h.path(".cargo/git/db/repo")).isSymLink());
             EXPECT_TRUE(QFileInfo(h.path(".xsession-errors")).isSymLink());
         }},
        {"links are never items: a log silenced by a link to /dev/null, a linked cache",
         [](const TempHome& h) {
             h.link(h.path(".xsession-errors"), "/dev/null");
             h.file(h.path(".xsession-errors.old"), 3);
             h.link(h.path(".local/state/app/run.log"), "/dev/null");
             h.file(h.path(".cache/fontconfig/cache"), 7);
             h.link(h.path(".cache/fonts"), h.path(".cache/fontconfig"));
             h.link(h.path(".cache/pip/http"), h.path(".cache/fontconfig"));
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(offered(h, scan, Category::logs), QStringList({".xsession-errors.old"}));
             EXPECT_EQ(offered(h, scan, Category::userCaches), QStringList({".cache/fontconfig"}));
             EXPECT_EQ(offered(h, scan, Category::packageManagerCaches), QStringList());
             EXPECT_EQ(r.recycledItemCount, 2);
             for (const char* link : {".xsession-errors", ".local/state/app/run.log", ".cache/fonts", ".cache/pip/http"})
                 EXPECT_TRUE(QFileInfo(h.path(link)).isSymLink()) << link;
         }},
        {"the user's ccache settings beside ccache's cache",
         [](const TempHome& h) {
             h.file(h.path(".ccache/ccache.conf"), 20);
             h.file(h.path(".ccache/0/a/entry"), 100);
             h.file(h.path(".ccache/f/stats"), 4);
             h.file(h.path(".cache/ccache/ccache.conf"), 20);
             h.file(h.path(".cache/ccache/1/entry"), 50);
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(offered(h, scan, Category::packageManagerCaches),
                       QStringList({".cache/ccache/1", ".ccache/0", ".ccache/f"}));
             EXPECT_TRUE(r.failures.isEmpty());
             EXPECT_EQ(r.recycledBytes, 154u);
             EXPECT_EQ(QFileInfo(h.path(".ccache/ccache.conf")).size(), 20);
             EXPECT_EQ(QFileInfo(h.path(".cache/ccache/ccache.conf")).size(), 20);
         }},
        {"sockets programs listen on keep their items; an abstract name is no file",
         [&listeners](const TempHome& h) {
             h.file(h.path(".cache/app/data"), 10);
             listeners.listen(native(h.path(".cache/app/ctl")));
             // gnome-keyring without XDG_RUNTIME_DIR, bound relative to where it runs.
             h.folder(h.path(".cache/keyring-Q1W2E3"));
             listeners.listen("keyring-Q1W2E3/control", h.path(".cache"));
             listeners.listen(native(h.path(".cache/ssh-me@host:22")));  // an ssh ControlPath
             h.file(h.path(".cache/free/data"), 1);
             listeners.listen(native(h.path(".cache/free/ctl")), {}, true);
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(offered(h, scan, Category::userCaches), QStringList({".cache/free"}));
             EXPECT_TRUE(r.failures.isEmpty());
             EXPECT_EQ(r.recycledItemCount, 1);
             for (const char* socket : {".cache/app/ctl", ".cache/keyring-Q1W2E3/control", ".cache/ssh-me@host:22"})
                 EXPECT_TRUE(QFileInfo(h.path(socket)).exists()) << socket;
         }},
        {"sockets whose holders can't be read: ssh-agent -a, and a path bound relative to the holder's folder",
         [&listeners](const TempHome& h) {
             h.folder(h.path(".cache/agent"));
             listeners.listen(native(h.path(".cache/agent/sock")), {}, false, Holder::hidden);
             h.folder(h.path(".cache/keyring-H"));
             listeners.listen("keyring-H/control", h.path(".cache"), false, Holder::hidden);
             h.file(h.path(".cache/free/data"), 1);
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(offered(h, scan, Category::userCaches), QStringList({".cache/free"}));
             EXPECT_TRUE(r.failures.isEmpty());
             EXPECT_EQ(r.recycledItemCount, 1);
             for (const char* socket : {".cache/agent/sock", ".cache/keyring-H/control"})
                 EXPECT_TRUE(TempHome::exists(h.path(socket))) << socket;
         }},
        {"a socket a program begins to listen on after the scan",
         [](const TempHome& h) { h.file(h.path(".cache/app/data"), 10); },
         [&listeners](const TempHome& h) { listeners.listen(native(h.path(".cache/app/ctl"))); },
         {},
         [refused](const TempHome& h, const DiskCleanupScan& scan, const DiskCleanupResult& r) {
             EXPECT_EQ(offered(h, scan, Category::userCaches), QStringList({".cache/app"}));
             EXPECT_EQ(r.recycledItemCount, 0);
             ASSERT_EQ(r.failures.size(), 1);
             EXPECT_EQ(r.failures[0], (DiskCleanupFailure{h.path(".cache/app"), refused}));
             EXPECT_TRUE(TempHome::exists(h.path(".cache/app/ctl")));
         }},
        {"a FIFO and odd names",
         [](const TempHome& h) {
             h.folder(h.path(".cache"));
             ASSERT_EQ(::mkfifo(native(h.path(".cache/pipe")).constData(), 0600), 0);
             for (const QByteArray& name : {QByteArray("50%41off"), QByteArray("two words"), QByteArray("new\nline"),
                                            QByteArray("raw-\xff\xfe")})
                 makeRaw(native(h.path(".cache/")) + name);
             ASSERT_EQ(::mkdir((native(h.path(".local/state/")) + "\xfe-app").constData(), 0755), 0);
             makeRaw(native(h.path(".local/state/")) + "\xfe-app/run.log");
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan&, const DiskCleanupResult& r) {
             EXPECT_TRUE(r.failures.isEmpty()) << r.failures.value(0).message.toStdString();
             EXPECT_EQ(r.recycledItemCount, 6);
             const QByteArray cache = native(h.path(".cache/"));
             EXPECT_EQ(readable(trashedPaths(h.base() + "/data/Trash")),
                       readable(QSet<QByteArray>{cache + "pipe", cache + "50%41off", cache + "two words", cache + "new\nline",
                                         cache + "raw-\xff\xfe",
                                         native(h.path(".local/state/")) + "\xfe-app/run.log"}));
         }},
        {"a Trash of its own and kept entries inside .cache",
         [](const TempHome& h) {
             h.file(h.path(".cache/.Trash-1000/files/old"), 3);
             h.file(h.path(".cache/huggingface/token"), 40);
             h.file(h.path(".cache/huggingface/hub/models--x/blob"), 500);
             h.file(h.path(".cache/JetBrains/IdeaIC2024.1/LocalHistory/changes.storageData"), 60);
             h.file(h.path(".cache/fontconfig/cache"), 7);
         },
         {},
         {},
         [](const TempHome& h, const DiskCleanupScan&, const DiskCleanupResult& r) {
             EXPECT_EQ(r.recycledItemCount, 2);  // fontconfig, and the model below hub/
             EXPECT_TRUE(TempHome::exists(h.path(".cache/.Trash-1000/files/old")));
             EXPECT_TRUE(TempHome::exists(h.path(".cache/huggingface/token")));
             EXPECT_TRUE(TempHome::exists(h.path(".cache/JetBrains/IdeaIC2024.1")));
             EXPECT_FALSE(TempHome::exists(h.path(".cache/huggingface/hub/models--x")));
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome h;
        h.folder(h.path(".local/state"));
        c.prepare(h);
        const QByteArray base = native(h.base());
        qputenv("XDG_DATA_HOME", base + "/data");
        const std::map<QByteArray, ino_t> outsideBefore = inodesBelow(native(h.outside()));
        const std::map<QByteArray, ino_t> before = inodesBelow(base);

        DiskCleanupService engine(h.path(), heldPathsOnly());
        const DiskCleanupScan scan = engine.scan();
        if (c.afterScan) c.afterScan(h);
        bool first = true;
        engine.setBeforeMoveHook([&](const QString&) {
            if (first && c.atFirstMove) c.atFirstMove(h);
            first = false;
        });
        const DiskCleanupResult result = engine.clean(scan, kEverything);

        EXPECT_EQ(inodesBelow(native(h.outside())), outsideBefore);
        const QSet<ino_t> after = inodesOf(inodesBelow(base));
        for (const auto& [path, inode] : before) EXPECT_TRUE(after.contains(inode)) << "lost " << path.constData();
        if (c.check) c.check(h, scan, result);
        listeners.stopAll();
        removeRawTree(base);
    }
}

// A file held open by another process keeps its item, in the scan and in a
// clean that was prepared before the process opened it.
TEST_F(DiskCleanupAdversarialHome, ItemHeldOpenByAChildProcessIsProtected) {
    home.file(home.path(".cache/held/data"), 10);
    home.file(home.path(".cache/free/data"), 10);
    DiskCleanupService engine(home.path(), heldPathsOnly());
    const DiskCleanupScan before = engine.scan();
    ASSERT_EQ(before.categories[0].candidates.size(), 2);

    QProcess child;
    child.start("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 60", home.path(".cache/held/data")});
    ASSERT_TRUE(child.waitForStarted());
    const QByteArray held = native(home.path(".cache/held"));
    EXPECT_EVENTUALLY(RunningApplications::snapshot(native(home.path())).isInUse(held));

    const DiskCleanupScan during = engine.scan();
    ASSERT_EQ(during.categories[0].candidates.size(), 1);
    EXPECT_EQ(during.categories[0].candidates[0].path(), home.path(".cache/free"));

    const DiskCleanupResult result = engine.clean(before, {Category::userCaches});
    EXPECT_EQ(result.recycledItemCount, 1);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0],
              (DiskCleanupFailure{home.path(".cache/held"), QString::fromUtf8(DiskCleanupService::kRefusedMessage)}));
    EXPECT_TRUE(TempHome::exists(home.path(".cache/held/data")));
    child.kill();
    child.waitForFinished();
}

} // namespace
