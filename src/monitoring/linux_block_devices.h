#pragma once

#include <QString>
#include <QStringList>

// The whole block devices of the machine, from the folder that stands for
// /sys. Partitions are not listed there; virtual devices (loop, device-mapper,
// md, zram, RAM and network block devices) are left out by name and because
// they have no "device" link to hardware.

// Names of the whole physical devices, removable and USB ones included,
// sorted by name.
QStringList physicalBlockDeviceNames(const QString& sysRoot);

