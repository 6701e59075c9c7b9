#pragma once

#include <QSet>
#include <QString>

// Identifiers of the applications the user is running, so that their caches
// can be left alone while they run. Read from the user's own processes under
// /proc: the Flatpak application id, the snap name, the desktop-file id (from
// the launch environment or the systemd scope the desktop started it in), the
// executable's file name and the command name.
namespace RunningApplications {

QSet<QString> identifiers();

// The same from a folder laid out like /proc, for the processes whose real
// user id is `uid`.
QSet<QString> identifiers(const QString& procRoot, uint uid);

// The application id in a systemd unit name that a desktop gave an
// application it started ("app-gnome-org.gnome.Terminal-1234.scope",
// "app-flatpak-org.mozilla.firefox-5678.scope", "app-org.kde.dolphin@ab12.service")
// or the snap name in a snap's unit ("snap.firefox.firefox-…scope"); empty
// for any other unit.
QString identifierOfUnit(const QString& unitName);

} // namespace RunningApplications
