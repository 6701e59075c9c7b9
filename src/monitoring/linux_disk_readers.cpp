#include "monitoring/linux_disk_readers.h"

#include "monitoring/linux_block_devices.h"
#include "monitoring/linux_sysfs_files.h"
#include "monitoring/saturating_arithmetic.h"

#include <QFile>

#include <sys/statvfs.h>

DiskCapacity readDiskCapacity(const QString& homePath, const QString& sysRoot) {
    DiskCapacity capacity;
    std::optional<bool> readOnly;
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(homePath).constData(), &volume) == 0) {
        capacity.totalBytes = saturatingProduct(volume.f_blocks, volume.f_frsize);
        capacity.availableBytes = saturatingProduct(volume.f_bavail, volume.f_frsize);
        readOnly = (volume.f_flag & ST_RDONLY) != 0;
    }
    capacity.health = readDiskHealth(sysRoot, readOnly);
    return capacity;
}

DiskHealthSnapshot readDiskHealth(const QString& sysRoot, std::optional<bool> isVolumeReadOnly) {
    DiskHealthSnapshot health;
    health.isVolumeReadOnly = isVolumeReadOnly;
    const QStringList disks = internalBlockDeviceNames(sysRoot);
    for (const QString& name : disks) {
        const QString folder = sysRoot + QStringLiteral("/block/") + name;
        if (!health.deviceName) {
            const std::optional<QString> model = LinuxSysfs::readText(folder + QStringLiteral("/device/model"));
            if (model && !model->isEmpty())
                health.deviceName = model;
        }
        if (!health.mediumType) {
            if (const auto rotational = LinuxSysfs::readInteger(folder + QStringLiteral("/queue/rotational")))
                health.mediumType = *rotational != 0 ? QStringLiteral("Rotational") : QStringLiteral("Solid State");
        }
    }
    // The status-text table keys on these two texts.
    health.sourceDescription = disks.isEmpty() ? QStringLiteral("Volume health signals only")
                                               : QStringLiteral("IORegistry physical disk signals");
    return health;
}
