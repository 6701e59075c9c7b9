#include "monitoring/linux_home_disks.h"

#include "monitoring/linux_sysfs_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <optional>

namespace {

std::optional<QString> existingFolder(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? std::nullopt : std::optional<QString>(resolved);
}

std::optional<quint64> deviceNumberOf(const QString& folder) {
    const QStringList parts =
        LinuxSysfs::readText(folder + QStringLiteral("/dev")).value_or(QString()).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const uint major = parts[0].toUInt(&majorOk);
    const uint minor = parts[1].toUInt(&minorOk);
    if (!majorOk || !minorOk)
        return std::nullopt;
    return quint64(makedev(major, minor));
}

// Walks from one block device down to the disks under it. Partitions lead
// to the disk folder that holds them; mapped and RAID devices to every
// device they are built on.
void collectDisks(const QString& folder, int depth, QSet<QString>& seen, QList<PhysicalDisk>& disks) {
    if (depth > 16 || seen.contains(folder))
        return;
    seen.insert(folder);
    const QString slaves = folder + QStringLiteral("/slaves/");
    const QStringList lower = LinuxSysfs::entryNames(slaves);
    if (!lower.isEmpty()) {
        for (const QString& name : lower) {
            if (const auto next = existingFolder(slaves + name))
                collectDisks(*next, depth + 1, seen, disks);
        }
        return;
    }
    if (QFileInfo::exists(folder + QStringLiteral("/partition"))) {
        collectDisks(QFileInfo(folder).path(), depth + 1, seen, disks);
        return;
    }
    // Loop, zram and RAM disks have no hardware behind them.
    if (!QFileInfo::exists(folder + QStringLiteral("/device")))
        return;
    if (const auto number = deviceNumberOf(folder))
        disks.append({folder, QFileInfo(folder).fileName(), *number});
}

// mountinfo escapes blanks, tabs, newlines and backslashes as octal.
QString unescapedMountField(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

bool mountHolds(const QString& mountPoint, const QString& path) {
    return mountPoint == QLatin1String("/") || path == mountPoint ||
           path.startsWith(mountPoint + QLatin1Char('/'));
}

// The source device of the mount that holds `path`: the one with the longest
// mount point above it, the last listed when several stack on one point.
std::optional<QString> mountSourceHolding(const QString& path, const QString& procRoot) {
    const std::optional<QByteArray> mountinfo =
        LinuxSysfs::readBytes(procRoot + QStringLiteral("/self/mountinfo"));
    if (!mountinfo)
        return std::nullopt;
    std::optional<QString> source;
    qsizetype bestLength = -1;
    for (const QByteArray& line : mountinfo->split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QString mountPoint = unescapedMountField(fields[4]);
        if (!mountHolds(mountPoint, path) || mountPoint.size() < bestLength)
            continue;
        bestLength = mountPoint.size();
        source = unescapedMountField(fields[separator + 2]);
    }
    return source;
}

// The sysfs folder of a device named like "/dev/sda2", "/dev/mapper/home"
// or "/dev/disk/by-uuid/…". Links under /dev are followed where they exist.
std::optional<QString> blockFolderOfSource(const QString& source, const QString& sysRoot) {
    if (!source.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString resolved = QFileInfo(source).canonicalFilePath();
    const QString device = resolved.isEmpty() ? source : resolved;
    const QString mapperPrefix = QStringLiteral("/dev/mapper/");
    if (device.startsWith(mapperPrefix)) {
        const QString mapped = device.mid(mapperPrefix.size());
        const QString block = sysRoot + QStringLiteral("/block/");
        for (const QString& name : LinuxSysfs::entryNames(block)) {
            if (LinuxSysfs::readText(block + name + QStringLiteral("/dm/name")) == mapped)
                return existingFolder(block + name);
        }
        return std::nullopt;
    }
    return existingFolder(sysRoot + QStringLiteral("/class/block/") + QFileInfo(device).fileName());
}

} // namespace

QList<PhysicalDisk> physicalDisksHolding(const QString& path, const QString& sysRoot, const QString& procRoot) {
    std::optional<QString> top;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        top = existingFolder(sysRoot + QStringLiteral("/dev/block/%1:%2")
                                           .arg(major(status.st_dev))
                                           .arg(minor(status.st_dev)));
    }
    if (!top) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const auto source = mountSourceHolding(canonical.isEmpty() ? QDir::cleanPath(path) : canonical, procRoot);
        if (source)
            top = blockFolderOfSource(*source, sysRoot);
    }
    QList<PhysicalDisk> disks;
    if (top) {
        QSet<QString> seen;
        collectDisks(*top, 0, seen, disks);
    }
    return disks;
}
