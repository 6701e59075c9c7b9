#pragma once

#include "monitoring/system_snapshot.h"

#include <QString>

#include <optional>

// Capacity and health signals of the disk that holds the home folder.

// statvfs of `homePath`: the total size, the space available to the user
// (0 each when the call fails), and the mount's read-only flag (absent then);
// the health signals from `readDiskHealth`.
DiskCapacity readDiskCapacity(const QString& homePath, const QString& sysRoot);

// Signals of the internal disks under the folder that stands for /sys: the
// first model name and medium type reported, in device name order. The
// kernel keeps no SMART flag and no per-disk error or retry counts, so those
// stay absent.
DiskHealthSnapshot readDiskHealth(const QString& sysRoot, std::optional<bool> isVolumeReadOnly);
