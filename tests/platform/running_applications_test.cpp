#include "platform/running_applications.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void process(const QString& proc, int pid, uint uid, const QByteArray& comm, const QByteArray& exe,
             const QByteArray& environ = {}, const QByteArray& cgroup = {}, const QByteArray& cmdline = "run\0") {
    const QString dir = proc + "/" + QString::number(pid);
    write(dir + "/cmdline", cmdline);
    write(dir + "/status", "Name:\t" + comm + "\nUid:\t" + QByteArray::number(uid) + "\t" +
                               QByteArray::number(uid) + "\t0\t0\n");
    write(dir + "/comm", comm + "\n");
    write(dir + "/environ", environ);
    write(dir + "/cgroup", cgroup);
    if (!exe.isEmpty()) {
        ASSERT_EQ(::symlink(exe.constData(), QFile::encodeName(dir + "/exe").constData()), 0);
    }
}

TEST(RunningApplications, IdentifiersOfTheUsersOwnProcesses) {
    QTemporaryDir proc;
    process(proc.path(), 100, 1000, "code", "/usr/share/code/code");
    process(proc.path(), 101, 1000, "firefox-bin", "/app/lib/firefox/firefox-bin",
            QByteArray("HOME=/home/u\0FLATPAK_ID=org.mozilla.firefox\0", 44));
    process(proc.path(), 102, 1000, "gnome-terminal-", "/usr/libexec/gnome-terminal-server (deleted)",
            QByteArray("GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Terminal.desktop\0", 77),
            "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Nautilus-4242.scope\n");
    process(proc.path(), 103, 1000, "spotify", "", QByteArray("SNAP_NAME=spotify\0", 18));
    process(proc.path(), 200, 0, "rootd", "/usr/sbin/rootd", QByteArray("FLATPAK_ID=org.other\0", 21));
    process(proc.path(), 201, 1000, "kworker/0:1", "", {}, {}, "");
    write(proc.path() + "/self/status", "Uid:\t1000\n");
    write(proc.path() + "/300/comm", "no-status\n");

    const QSet<QString> ids = RunningApplications::identifiers(proc.path(), 1000);
    EXPECT_EQ(ids, QSet<QString>({"code", "firefox-bin", "org.mozilla.firefox", "gnome-terminal-",
                                  "gnome-terminal-server", "org.gnome.Terminal", "org.gnome.Nautilus", "spotify"}));
}

TEST(RunningApplications, LiveProcessesIncludeThisOne) {
    const QSet<QString> ids = RunningApplications::identifiers();
    const QString self = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName();
    EXPECT_TRUE(ids.contains(self)) << self.toStdString();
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
    for (const auto& c : cases)
        EXPECT_EQ(RunningApplications::identifierOfUnit(c.unit).toStdString(), c.id) << c.unit;
}

} // namespace
