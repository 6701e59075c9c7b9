#include "monitoring/linux_disk_readers.h"

#include "monitoring/linux_disk_identity.h"
#include "monitoring/saturating_arithmetic.h"

#include <QFile>

#include <sys/statvfs.h>

std::optional<VolumeFigures> readVolumeFigures(const QString& path) {
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    VolumeFigures figures;
    figures.totalBytes = saturatingProduct(volume.f_blocks, volume.f_frsize);
    figures.freeBytes = saturatingProduct(volume.f_bfree, volume.f_frsize);
    figures.availableBytes = saturatingProduct(volume.f_bavail, volume.f_frsize);
    figures.readOnly = (volume.f_flag & ST_RDONLY) != 0;
    return figures;
}

DiskCapacity readDiskCapacity(const DiskReaderSources& sources) {
    const std::optional<VolumeFigures> volume =
        sources.volume ? sources.volume(sources.home) : readVolumeFigures(sources.home);
    DiskCapacity capacity;
    std::optional<bool> readOnly;
    if (volume) {
        capacity.totalBytes = volume->totalBytes;
        capacity.availableBytes = volume->availableBytes;
        capacity.usedBytes = volume->totalBytes > volume->freeBytes ? volume->totalBytes - volume->freeBytes : 0;
        readOnly = volume->readOnly;
    }
    // A failed read leaves all three sizes unreported.
    capacity.health =
        readDiskHealth(physicalDisksHolding(sources.home, sources.sys, sources.proc), readOnly, sources.driveSmart);
    return capacity;
}

namespace {

// Running sums and flags over several disks: a value stays absent until a
// disk reports one.
void addCount(std::optional<quint64>& sum, std::optional<quint64> count) {
    if (count)
        sum = saturatingSum({sum.value_or(0), *count});
}

void orFlag(std::optional<bool>& flag, std::optional<bool> value) {
    if (value)
        flag = *value || flag.value_or(false);
}

// What the drive's SMART state adds to the signals. Without data the
// service has read from the drive, only support is known.
void addSmart(DiskHealthSnapshot& health, const UDisks2DriveSmart& smart) {
    if (const auto& ata = smart.ata) {
        orFlag(health.smartCapable, ata->supported);
        if (ata->supported && ata->enabled && ata->updatedAt > 0) {
            orFlag(health.smartFailing, ata->failing || ata->attributesFailing > 0);
            // Sectors the drive could not read and had to set aside.
            if (ata->badSectors >= 0)
                addCount(health.readErrors, quint64(ata->badSectors));
        }
    }
    if (const auto& nvme = smart.nvme; nvme && nvme->updatedAt > 0) {
        orFlag(health.smartCapable, true);
        // A drive running hot is not failing; every other warning (spare
        // used up, reliability degraded, media read-only, backup of
        // volatile memory failed) says it is.
        QStringList warnings = nvme->criticalWarnings;
        warnings.removeAll(QStringLiteral("temperature"));
        orFlag(health.smartFailing, !warnings.isEmpty());
        addCount(health.readErrors, nvme->mediaErrors);
    }
}

} // namespace

DiskHealthSnapshot readDiskHealth(const QList<PhysicalDisk>& disks, std::optional<bool> isVolumeReadOnly,
                                  const DriveSmartLookup& driveSmart) {
    DiskHealthSnapshot health;
    health.isVolumeReadOnly = isVolumeReadOnly;
    for (const PhysicalDisk& disk : disks) {
        if (!health.deviceName)
            health.deviceName = diskProductName(disk);
        if (!health.mediumType)
            health.mediumType = diskMediumType(disk);
        // A command that timed out is retried by the kernel. Its error count
        // (ioerr_cnt) is left out: it also counts every SMART query that
        // asks for the drive's registers back, so it climbs on healthy disks.
        addCount(health.readRetries, diskTimeoutCount(disk));
        if (driveSmart) {
            if (const auto smart = driveSmart(disk.deviceNumber))
                addSmart(health, *smart);
        }
    }
    // The status-text table keys on these two texts.
    health.sourceDescription = disks.isEmpty() ? QStringLiteral("Volume health signals only")
                                               : QStringLiteral("IORegistry physical disk signals");
    return health;
}
