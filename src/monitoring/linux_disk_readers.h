#pragma once

#include "monitoring/linux_home_disks.h"
#include "monitoring/system_snapshot.h"
#include "platform/udisks2_drive_smart.h"

#include <QString>

#include <functional>
#include <optional>

// Capacity and health signals of the disk that holds the home folder.

// What statvfs says about a file system, in bytes.
struct VolumeFigures {
    quint64 totalBytes = 0;     // f_blocks
    quint64 freeBytes = 0;      // f_bfree, the root reserve included
    quint64 availableBytes = 0; // f_bavail, what the user may still fill
    bool readOnly = false;

    friend bool operator==(const VolumeFigures&, const VolumeFigures&) = default;
};

// statvfs of `path`; absent when the call fails.
std::optional<VolumeFigures> readVolumeFigures(const QString& path);

// The SMART state of one whole disk by its device number; absent when
// nothing reports one.
using DriveSmartLookup = std::function<std::optional<UDisks2DriveSmart>(quint64 deviceNumber)>;

struct DiskReaderSources {
    QString home;
    QString sys = QStringLiteral("/sys");
    QString proc = QStringLiteral("/proc");
    // statvfs when empty.
    std::function<std::optional<VolumeFigures>(const QString&)> volume;
    // Not asked when empty.
    DriveSmartLookup driveSmart;
};

// Sizes as `df` gives them (0 each when the volume cannot be read) and the
// health signals of the disks under the home folder.
DiskCapacity readDiskCapacity(const DiskReaderSources& sources);

// Signals of `disks`: the first product name and medium type reported, the
// SMART state where the lookup has one, and the kernel's timeout counts as
// retries. Several disks (a volume spread over them) add up their counts;
// SMART is supported when any says so, failing when any fails.
DiskHealthSnapshot readDiskHealth(const QList<PhysicalDisk>& disks, std::optional<bool> isVolumeReadOnly,
                                  const DriveSmartLookup& driveSmart);
