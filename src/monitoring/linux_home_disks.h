#pragma once

#include <QList>
#include <QString>

// Which physical disks hold a folder, from copies of /sys and /proc.

// A whole disk with hardware behind it, as sysfs shows it.
struct PhysicalDisk {
    QString folder;          // its folder under sys/devices, links resolved
    QString name;            // the kernel's name: "sda", "nvme0n1", "vda"
    quint64 deviceNumber = 0; // dev_t of the whole disk, from its "dev" file

    friend bool operator==(const PhysicalDisk&, const PhysicalDisk&) = default;
};

// The disks under `path`: its file system's device (sys/dev/block/MAJ:MIN),
// down through partitions and the device-mapper, LVM, LUKS and RAID layers
// (each layer's "slaves") to the disks, in the order the layers list them.
// When the path's device number names no block device (btrfs gives each
// subvolume a device number of its own), the device named as the source of
// the mount holding the path in proc/self/mountinfo is used instead. Empty
// for a folder on no disk (tmpfs, network and overlay file systems, loop
// devices).
QList<PhysicalDisk> physicalDisksHolding(const QString& path, const QString& sysRoot, const QString& procRoot);
