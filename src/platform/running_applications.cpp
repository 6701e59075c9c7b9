#include "platform/running_applications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace RunningApplications {

namespace {

constexpr qint64 kMaxProcFileBytes = 1 << 20;

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(kMaxProcFileBytes);
}

// The real user id from a status file's "Uid:" line.
std::optional<uint> realUserId(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = fields.value(0).toUInt(&ok);
        if (ok) return uid;
    }
    return std::nullopt;
}

// systemd writes bytes of a unit name other than [A-Za-z0-9:_.] as "\xNN".
QString unescapeUnitPart(const QString& part) {
    QByteArray out;
    const QByteArray in = part.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int byte = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

QString desktopFileId(const QByteArray& path) {
    QString name = QFileInfo(QFile::decodeName(path)).fileName();
    if (name.endsWith(QLatin1String(".desktop"))) name.chop(8);
    return name;
}

void addFromEnvironment(const QByteArray& environ, QSet<QString>& ids) {
    for (const QByteArray& entry : environ.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0) continue;
        const QByteArray name = entry.left(equals);
        const QByteArray value = entry.mid(equals + 1);
        if (name == "FLATPAK_ID" || name == "SNAP_NAME" || name == "SNAP_INSTANCE_NAME")
            ids.insert(QString::fromUtf8(value));
        else if (name == "GIO_LAUNCHED_DESKTOP_FILE" || name == "BAMF_DESKTOP_FILE_HINT")
            ids.insert(desktopFileId(value));
    }
}

void addFromCgroup(const QByteArray& cgroup, QSet<QString>& ids) {
    for (const QByteArray& line : cgroup.split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.lastIndexOf(':') + 1));
        ids.insert(identifierOfUnit(path.section(QLatin1Char('/'), -1)));
    }
}

void addProcess(const QString& dir, QSet<QString>& ids) {
    ids.insert(QString::fromUtf8(readProcFile(dir + "/comm")).trimmed());

    const QByteArray exeLink = QFile::encodeName(dir + "/exe");
    char target[4096];
    const ssize_t length = ::readlink(exeLink.constData(), target, sizeof target);
    if (length > 0 && size_t(length) < sizeof target) {
        QString exe = QFileInfo(QFile::decodeName(QByteArray(target, int(length)))).fileName();
        if (exe.endsWith(QLatin1String(" (deleted)"))) exe.chop(10);
        ids.insert(exe);
    }

    addFromEnvironment(readProcFile(dir + "/environ"), ids);
    addFromCgroup(readProcFile(dir + "/cgroup"), ids);
}

} // namespace

QString identifierOfUnit(const QString& unitName) {
    QString unit = unitName;
    bool scope = false;
    if (unit.endsWith(QLatin1String(".scope"))) {
        unit.chop(6);
        scope = true;
    } else if (unit.endsWith(QLatin1String(".service"))) {
        unit.chop(8);
    } else {
        return {};
    }
    if (unit.startsWith(QLatin1String("snap."))) return unescapeUnitPart(unit.section(QLatin1Char('.'), 1, 1));
    if (!unit.startsWith(QLatin1String("app-"))) return {};
    unit.remove(0, 4);
    // Scopes end in "-RANDOM", services may end in "@RANDOM".
    if (scope) {
        const qsizetype dash = unit.lastIndexOf(QLatin1Char('-'));
        if (dash <= 0) return {};
        unit.truncate(dash);
    } else if (const qsizetype at = unit.indexOf(QLatin1Char('@')); at >= 0) {
        unit.truncate(at);
    }
    // What is left is "[launcher-]ApplicationID"; dashes inside the id are escaped.
    const qsizetype dash = unit.indexOf(QLatin1Char('-'));
    const QString id = unescapeUnitPart(dash >= 0 ? unit.mid(dash + 1) : unit);
    // D-Bus activation names the bus peer first: "dbus-:1.2-org.gnome.Nautilus".
    if (id.startsWith(QLatin1String("dbus-:"))) return id.section(QLatin1Char('-'), 2);
    return id;
}

QSet<QString> identifiers(const QString& procRoot, uint uid) {
    QSet<QString> ids;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toULongLong(&numeric);
        if (!numeric) continue;
        const QString dir = procRoot + QLatin1Char('/') + entry;
        if (realUserId(readProcFile(dir + "/status")) != uid) continue;
        // Kernel threads (and zombies) have no command line; they are no applications.
        if (readProcFile(dir + "/cmdline").isEmpty()) continue;
        addProcess(dir, ids);
    }
    ids.remove(QString());
    return ids;
}

QSet<QString> identifiers() {
    return identifiers(QStringLiteral("/proc"), uint(::getuid()));
}

} // namespace RunningApplications
