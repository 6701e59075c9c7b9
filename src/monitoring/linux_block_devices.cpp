#include "monitoring/linux_block_devices.h"

#include "monitoring/linux_sysfs_files.h"

#include <QFileInfo>

namespace {

bool isVirtualName(const QString& name) {
    static const char* const prefixes[] = {"loop", "dm-", "md", "zram", "ram", "nbd", "zd"};
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The hardware path of a disk passes through a "usbN" bus folder when the
// disk hangs off USB. Only the part below the /sys folder is looked at.
bool isOnUSB(const QString& sysRoot, const QString& deviceLink) {
    const QString root = QFileInfo(sysRoot).canonicalFilePath();
    QString hardwarePath = QFileInfo(deviceLink).canonicalFilePath();
    if (!root.isEmpty() && hardwarePath.startsWith(root + QLatin1Char('/')))
        hardwarePath = hardwarePath.mid(root.size());
    const QStringList parts = hardwarePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1String("usb")))
            return true;
    }
    return false;
}

} // namespace

QStringList physicalBlockDeviceNames(const QString& sysRoot) {
    const QString block = sysRoot + QStringLiteral("/block/");
    QStringList names;
    for (const QString& name : LinuxSysfs::entryNames(block)) {
        if (isVirtualName(name) || !QFileInfo::exists(block + name + QStringLiteral("/device")))
            continue;
        names.append(name);
    }
    return names;
}

QStringList internalBlockDeviceNames(const QString& sysRoot) {
    const QString block = sysRoot + QStringLiteral("/block/");
    QStringList names;
    for (const QString& name : physicalBlockDeviceNames(sysRoot)) {
        if (LinuxSysfs::readInteger(block + name + QStringLiteral("/removable")).value_or(0) != 0)
            continue;
        if (isOnUSB(sysRoot, block + name + QStringLiteral("/device")))
            continue;
        names.append(name);
    }
    return names;
}
