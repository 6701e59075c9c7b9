/*
 * Tests RunningApplications::snapshot against fake /proc trees in temporary folders and against
 * the live /proc. For processes of one user id, a snapshot collects application identifiers from
 * command names, executable names, environment and cgroup. It also collects the paths those
 * processes hold below one folder, plus sockets bound below it taken from the kernel's socket
 * table. isInUse answers for a path, or for an item below an open folder. The helpers write each
 * fake process's cmdline, status, comm, environ and cgroup, and link exe, cwd and fd entries as
 * the kernel shows them.
 */
#include "platform/running_applications.h"
#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include "support/eventually.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void link(const QString& at, const QByteArray& target) {
    QDir().mkpath(QFileInfo(at).path());
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(at).constData()), 0);
}

// The status file puts the given uid in its first two Uid fields. An empty exe leaves no exe link,
// as for a process whose executable cannot be read.
void process(const QString& proc, int pid, uint uid, const QByteArray& comm, const QByteArray& exe,
             const QByteArray& environ = {}, const QByteArray& cgroup = {}, const QByteArray& cmdline = "run\0") {
    const QString dir = proc + "/" + QString::number(pid);
    write(dir + "/cmdline", cmdline);
    write(dir + "/status", "Name:\t" + comm + "\nUid:\t" + QByteArray::number(uid) + "\t" +
                               QByteArray::number(uid) + "\t0\t0\n");
    write(dir + "/comm", comm + "\n");
    write(dir + "/environ", environ);
    write(dir + "/cgroup", cgroup);
    if (!exe.isEmpty()) link(dir + "/exe", exe);
}

TEST(RunningApplications, IdentifiersOfTheUsersOwnProcesses) {
    QTemporaryDir proc;
    process(proc.path(), 100, 1000, "code", "/usr/share/code/code");
    // The explicit lengths keep the NUL separators, which a bare string literal would cut at the
    // first NUL.
    process(proc.path(), 101, 1000, "firefox-bin", "/app/lib/firefox/firefox-bin",
            QByteArray("HOME=/home/u\0FLATPAK_ID=org.mozilla.firefox\0", 44));
    // The " (deleted)" suffix is dropped from the executable's name. The desktop file and the
    // cgroup's app scope each add an id, so this one process contributes four identifiers.
    process(proc.path(), 102, 1000, "gnome-terminal-", "/usr/libexec/gnome-terminal-server (deleted)",
            QByteArray("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Terminal.desktop\0", 77),
            "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Nautilus-4242.scope\n");
    // With no exe link, the comm still counts; SNAP_NAME gives the same string, so the set holds
    // it once.
    process(proc.path(), 103, 1000, "spotify", "", QByteArray("SNAP_NAME=spotify\0", 18));
    // Uid 0 is not the asked user, so this process's FLATPAK_ID never appears.
    process(proc.path(), 200, 0, "rootd", "/usr/sbin/rootd", QByteArray("FLATPAK_ID=org.other\0", 21));
    // This process, with an empty cmdline and no exe, adds nothing.
    process(proc.path(), 201, 1000, "kworker/0:1", "", {}, {}, "");
    // A non-numeric entry and a numbered folder without status add nothing either.
    write(proc.path() + "/self/status", "Uid:\t1000\n");
    write(proc.path() + "/300/comm", "no-status\n");

    // An empty folder: only identifiers are checked here.
    const QSet<QString> ids = RunningApplications::snapshot(proc.path(), 1000, {}).identifiers;
    EXPECT_EQ(ids, QSet<QString>({"code", "firefox-bin", "org.mozilla.firefox", "gnome-terminal-",
                                  "gnome-terminal-server", "org.gnome.Terminal", "org.gnome.Nautilus", "spotify"}));
}

// Open files, mapped files and working folders, kept only below the folder
// asked about, and never of the process left out.
TEST(RunningApplications, PathsHeldByTheUsersProcesses) {
    QTemporaryDir proc;
    const QString p = proc.path();
    process(p, 100, 1000, "editor", "/usr/bin/editor");
    process(p, 101, 1000, "player", "/usr/bin/player");
    process(p, 102, 0, "rootd", "/usr/sbin/rootd");
    process(p, 103, 1000, "self", "/usr/bin/self");
    // /dev/null, socket targets and paths outside the folder are dropped; a " (deleted)" suffix is
    // cut off, leaving the path the file had.
    link(p + "/100/fd/0", "/dev/null");
    link(p + "/100/fd/3", "/home/u/.cache/editor/index.db");
    link(p + "/100/fd/4", "socket:[1234]");
    link(p + "/100/fd/5", "/home/u/.cache/gone/file (deleted)");
    link(p + "/100/cwd", "/home/u/projects");
    link(p + "/101/cwd", "/home/u/.cache/player-work");
    // The path is everything after the fifth field, spaces included. A file mapped twice is listed
    // once, and pseudo entries such as [stack] are skipped.
    write(p + "/101/maps",
          "7f0000000000-7f0000001000 r--p 00000000 fd:01 42     /usr/lib/libc.so.6\n"
          "7f0000001000-7f0000002000 r--p 00000000 fd:01 43     /home/u/.cache/mesa_shader_cache/index\n"
          "7f0000002000-7f0000003000 r--p 00001000 fd:01 43     /home/u/.cache/mesa_shader_cache/index\n"
          "7f0000003000-7f0000004000 r--p 00000000 fd:01 44     /home/u/.cache/with space/x\n"
          "7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0      [stack]\n");
    // Root's process and pid 103, the one passed as left out, hold paths that must not count.
    link(p + "/102/fd/3", "/home/u/.cache/root-held");
    link(p + "/103/fd/3", "/home/u/.cache/self-held");

    // pathsInUse comes back sorted byte-wise and free of duplicates, not in the order the
    // processes were read.
    const RunningApplications::Snapshot held = RunningApplications::snapshot(p, 1000, "/home/u/.cache", 103);
    EXPECT_EQ(held.pathsInUse, (std::vector<QByteArray>{"/home/u/.cache/editor/index.db", "/home/u/.cache/gone/file",
                                                       "/home/u/.cache/mesa_shader_cache/index",
                                                       "/home/u/.cache/player-work", "/home/u/.cache/with space/x"}));
    const struct {
        const char* path;
        bool inUse;
    } cases[] = {
        {"/home/u/.cache/editor", true},         {"/home/u/.cache/editor/index.db", true},
        {"/home/u/.cache/editor/", true},        {"/home/u/.cache/edit", false},
        {"/home/u/.cache/editor-old", false},    {"/home/u/.cache/player-work", true},
        {"/home/u/.cache/player", false},        {"/home/u/.cache/with space", true},
        {"/home/u/.cache/root-held", false},     {"/home/u/.cache/self-held", false},
        {"/home/u/.cache/mesa_shader_cache", true},
    };
    // A held path counts for itself, for any folder above it and with a trailing slash. A name
    // sharing only a prefix, such as edit or editor-old, does not.
    for (const auto& c : cases) EXPECT_EQ(held.isInUse(c.path), c.inUse) << c.path;
    // With no folder given, no held paths are kept.
    EXPECT_TRUE(RunningApplications::snapshot(p, 1000, {}, 103).pathsInUse.empty());
}

// A socket file as bind leaves it: the file stays after the socket closes.
void socketFile(const QByteArray& path) {
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).path());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zeroed address supplies the terminating NUL, so the path must be shorter than sun_path.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path) << path.constData();
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path.constData();
    ::close(fd);
}

// Every socket the kernel's table lists as bound to a file below the folder
// is in use, whoever holds it: also one that no fd of the user's processes
// shows, as when its holder made itself non-dumpable or is another user's.
// A relative path is placed by a holder's working folder when fd shows the
// holder, and is otherwise kept by its last names; abstract names, unbound
// sockets and paths where no socket file is are no files.
TEST(RunningApplications, FilesOfEveryBoundSocketWhoeverHoldsIt) {
    QTemporaryDir proc;
    QTemporaryDir home;
    const QString p = proc.path();
    // Socket files are made under the canonical folder so that their paths compare equal to the
    // resolved paths the snapshot reports.
    const QByteArray real = QFile::encodeName(QFileInfo(home.path()).canonicalFilePath());
    for (const char* file : {"/cache/app/ctl", "/cache/keyring/control", "/cache/with space/s", "/cache/root-sock",
                             "/cache/self-sock", "/cache/unheld", "/elsewhere/s"})
        socketFile(real + file);
    write(QFile::decodeName(real + "/cache/plain"), {});
    QDir().mkpath(QFile::decodeName(real + "/work"));
    // Socket 501 is bound through this link and must be reported under its resolved path,
    // cache/app/ctl.
    link(QFile::decodeName(real + "/cache-link"), real + "/cache");

    process(p, 100, 1000, "app", "/usr/bin/app");
    process(p, 101, 0, "rootd", "/usr/sbin/rootd");
    process(p, 103, 1000, "self", "/usr/bin/self");
    // Process 100's working folder is where its relative socket paths are placed: 502's
    // ../cache/keyring/control resolves to cache/keyring/control.
    link(p + "/100/cwd", real + "/work");
    int fd = 3;
    // Process 100 holds 501, 502, 506, 508, 509 and 513 on fds 3 to 8. 503 is root's and 504 the
    // left-out pid's, yet both count, since the table lists their files.
    for (const char* inode : {"501", "502", "506", "508", "509", "513"})
        link(p + "/100/fd/" + QString::number(fd++), QByteArray("socket:[") + inode + "]");
    link(p + "/101/fd/3", "socket:[503]");
    link(p + "/103/fd/3", "socket:[504]");
    const QByteArray row = "0000000000000000: 00000002 00000000 00010000 0001 01 ";
    // 505 has no holder fd, 506's "@" marks an abstract name, 507 is unbound, 509 names no file,
    // 510 is a plain file and 511 lies outside the folder; of these only 505 is kept.
    write(p + "/net/unix", "Num       RefCount Protocol Flags    Type St Inode Path\n" +
                              row + "  501 " + real + "/cache-link/app/ctl\n" +
                              row + "  502 ../cache/keyring/control\n" +
                              row + "  503 " + real + "/cache/root-sock\n" +
                              row + "  504 " + real + "/cache/self-sock\n" +
                              row + "  505 " + real + "/cache/unheld\n" +
                              row + "  506 @" + real + "/cache/app/ctl\n" +
                              row + "  507\n" +
                              row + "  508 " + real + "/cache/with space/s\n" +
                              row + "  509 " + real + "/cache/gone\n" +
                              row + "  510 " + real + "/cache/plain\n" +
                              row + "  511 " + real + "/elsewhere/s\n" +
                              row + "  512 agent.R/sock\n" +
                              row + "  513 ./moved/../sub/s2\n");

    const RunningApplications::Snapshot held = RunningApplications::snapshot(p, 1000, real + "/cache", 103);
    // Each resolved socket file appears once, sorted.
    EXPECT_EQ(held.pathsInUse,
              (std::vector<QByteArray>{real + "/cache/app/ctl", real + "/cache/keyring/control", real + "/cache/root-sock",
                                       real + "/cache/self-sock", real + "/cache/unheld", real + "/cache/with space/s"}));
    // 512 has no holder fd shows; 513's holder no longer works where it bound it.
    EXPECT_EQ(held.relativeSocketPaths, (std::vector<QByteArray>{"agent.R/sock", "sub/s2"}));
}

// A socket bound by a relative path that no holder places keeps every item
// that is or holds a socket file whose real path ends in that path's names.
TEST(RunningApplications, ItemsHoldingASocketOfARelativePath) {
    QTemporaryDir dir;
    // The canonical folder keeps the items' real paths comparable with the socket files' resolved
    // paths.
    const QByteArray cache = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + "/cache";
    socketFile(cache + "/keyring-A/control");
    socketFile(cache + "/other/control");
    write(QFile::decodeName(cache + "/plain/keyring-A/control"), {});
    socketFile(cache + "/deep/x/y/agent/sock");
    // This socket ends in agent/old-sock, not agent/sock, so deep-stale stays free.
    socketFile(cache + "/deep-stale/x/y/agent/old-sock");
    socketFile(cache + "/lone");
    socketFile(cache + "/notlone");
    link(QFile::decodeName(cache + "/link"), cache + "/keyring-A");
    const UniqueFd folder(::open(cache.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.isValid());

    RunningApplications::Snapshot running;
    // Set by hand rather than from a snapshot: these stand for relative paths no holder placed.
    running.relativeSocketPaths = {"agent/sock", "keyring-A/control", "lone"};
    const struct {
        const char* item;
        bool inUse;
    } cases[] = {
        {"keyring-A", true},    // the bound names run from above the item into it
        {"other", false},       // the socket's name alone is not its path
        {"plain", false},       // a file of that path that is no socket
        {"deep", true},         {"deep-stale", false},
        {"lone", true},         // the item is the socket
        {"notlone", false},     {"link", false},  // links are not followed
        {"missing", false},
    };
    for (const auto& c : cases) {
        // An item counts when it is itself the socket for a one-name path, or holds a socket whose
        // real path ends in all of a path's names. keyring-A/control matches below keyring-A,
        // while other/control shares only the last name.
        EXPECT_EQ(running.isInUse(folder.get(), c.item, cache + '/' + c.item), c.inUse) << c.item;
        // A snapshot with no relative paths finds none of the items in use.
        EXPECT_FALSE(RunningApplications::Snapshot{}.isInUse(folder.get(), c.item, cache + '/' + c.item)) << c.item;
    }
}

TEST(RunningApplications, LiveProcessesIncludeThisOneUnlessLeftOut) {
    // The test binary's own executable name, read through /proc/self/exe.
    const QString self = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
    // No pid is left out here, so this process's own name must be among the live identifiers.
    EXPECT_TRUE(RunningApplications::snapshot("/proc", uint(::getuid()), {}).identifiers.contains(self))
        << self.toStdString();
}

// A file a child process holds open, and the folder it works in, are in use
// until it ends.
TEST(RunningApplications, FileHeldOpenByAChildProcess) {
    QTemporaryDir dir;
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    write(real + "/cache/held/data", "x");
    QDir().mkpath(real + "/work");
    QProcess child;
    child.setWorkingDirectory(real + "/work");
    // The shell opens the file on fd 3 and then execs sleep, which inherits it, so the file stays
    // held until the child is killed or 60 seconds pass.
    child.start("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 60", real + "/cache/held/data"});
    ASSERT_TRUE(child.waitForStarted());
    const QByteArray root = QFile::encodeName(real);
    // Polled, because the child may not have opened the file yet when waitForStarted returns.
    EXPECT_EVENTUALLY(RunningApplications::snapshot(root).isInUse(root + "/cache/held"));
    const RunningApplications::Snapshot held = RunningApplications::snapshot(root);
    // The child's working folder counts as held as well.
    EXPECT_TRUE(held.isInUse(root + "/work"));
    EXPECT_FALSE(held.isInUse(root + "/cache/other"));
    child.kill();
    child.waitForFinished();
    // Polled again until the ended child no longer shows the file.
    EXPECT_EVENTUALLY(!RunningApplications::snapshot(root).isInUse(root + "/cache/held"));
}

TEST(RunningApplications, ApplicationIdOfAUnitName) {
    const struct {
        const char* unit;
        const char* id;
    } cases[] = {
        {"app-gnome-org.gnome.Terminal-1234.scope", "org.gnome.Terminal"},
        {"app-flatpak-org.mozilla.firefox-5678.scope", "org.mozilla.firefox"},
        {"app-org.kde.dolphin-99.scope", "org.kde.dolphin"},
        {"app-gnome-google\\x2dchrome-17.scope", "google-chrome"},
        {"app-org.kde.konsole@ab12cd.service", "org.kde.konsole"},
        {"app-KDE-org.kde.kate.service", "org.kde.kate"},
        {"app-dbus\\x2d:1.2\\x2dorg.gnome.Nautilus@0.service", "org.gnome.Nautilus"},
        {"snap.firefox.firefox-0b1c.scope", "firefox"},
        {"session-2.scope", ""},
        {"app.slice", ""},
        {"vte-spawn-0a1b.scope", ""},
        {"app-.scope", ""},
        {"", ""},
    };
    // The expected ids drop "app-", any launcher word or dbus part, a trailing "-number" or
    // "@instance", and the .scope or .service suffix; "\x2d" decodes to "-". Snap units give their
    // middle name. Units with no application, such as sessions, slices and terminal spawns, give
    // an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(RunningApplications::identifierOfUnit(c.unit).toStdString(), c.id) << c.unit;
}

} // namespace
