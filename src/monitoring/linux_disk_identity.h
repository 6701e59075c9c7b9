#pragma once

#include "monitoring/linux_home_disks.h"

#include <QString>

#include <optional>

// What sysfs tells about one physical disk.

// The product name: the model, after the vendor where the vendor says more
// than the bus ("ATA"); an NVMe controller's model; "VirtIO Block Device"
// for a virtio disk; an SD or MMC card's name. Absent when none is given.
std::optional<QString> diskProductName(const PhysicalDisk& disk);

// "Solid State" or "Rotational" from the disk's queue; NVMe is always
// solid state. Absent when the queue does not say.
std::optional<QString> diskMediumType(const PhysicalDisk& disk);

// Commands that timed out, as the SCSI layer counts them (device/iotmo_cnt,
// a hex number); absent for disks that keep no such count (NVMe, virtio,
// MMC).
std::optional<quint64> diskTimeoutCount(const PhysicalDisk& disk);
