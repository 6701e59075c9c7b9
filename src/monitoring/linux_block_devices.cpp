/*
 * Lists the whole disks that have hardware behind them by filtering the entries of the block
 * folder under a given sysfs root.
 */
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

} // namespace

QStringList physicalBlockDeviceNames(const QString& sysRoot) {
    const QString block = sysRoot + QStringLiteral("/block/");
    QStringList names;
    for (const QString& name : LinuxSysfs::entryNames(block)) {
        // Both tests must pass, so a virtual device whose name has no listed prefix is still
        // dropped when it has no device link.
        if (isVirtualName(name) || !QFileInfo::exists(block + name + QStringLiteral("/device")))
            continue;
        names.append(name);
    }
    return names;
}
