#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

// What the user's applications are and what files they hold, so that their
// caches can be left alone while they run. Read from the user's own
// processes under /proc, and from the kernel's table of Unix sockets, which
// lists every socket bound to a file whoever holds it.
namespace RunningApplications {

struct Snapshot {
    // The Flatpak application id, the snap name, the desktop-file id (from
    // the launch environment or the systemd scope the desktop started it
    // in), the executable's file name and the command name of each process.
    QSet<QString> identifiers;
    // Every file a process has open (/proc/PID/fd) or mapped (maps), every
    // process's working folder (cwd), and the file of every Unix socket bound
    // to a path (net/unix), whoever holds it: real paths, sorted, unique.
    std::vector<QByteArray> pathsInUse;
    // Sockets bound by a relative path whose folder no holder shows (its
    // working folder can't be read, or has changed): the path's last names,
    // sorted, unique. A socket file whose real path ends in one of them is
    // taken to be that socket.
    std::vector<QByteArray> relativeSocketPaths;

    // Whether a process holds `path` itself or anything below it.
    bool isInUse(const QByteArray& path) const;
    // The same for the entry `name` of the folder open as `parentFd`, whose
    // real path is `path`, which also counts as in use when it is or holds
    // a socket file of `relativeSocketPaths`.
    bool isInUse(int parentFd, const QByteArray& name, const QByteArray& path) const;
};

// The processes of this user but this one. Only held paths below `within`
// (a real folder path) are kept; an empty `within` keeps none.
Snapshot snapshot(const QByteArray& within);

// The same from a folder laid out like /proc, for the processes whose real
// user id is `uid`, leaving out the process `skippedPid`.
Snapshot snapshot(const QString& procRoot, uint uid, const QByteArray& within, qint64 skippedPid = -1);

// The application id in a systemd unit name that a desktop gave an
// application it started ("app-gnome-org.gnome.Terminal-1234.scope",
// "app-flatpak-org.mozilla.firefox-5678.scope", "app-org.kde.dolphin@ab12.service")
// or the snap name in a snap's unit ("snap.firefox.firefox-…scope"); empty
// for any other unit.
QString identifierOfUnit(const QString& unitName);

} // namespace RunningApplications
