#pragma once

#include "monitoring/disk_history_records.h"
#include "monitoring/machine_counters.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Readers of the kernel's counters under /proc. Each takes the folder that
// stands for /proc (and /sys where needed), so tests can point them at copies.

// The "cpu" line of stat: user; nice; system + irq + softirq + steal;
// idle + iowait. Absent when the file or the line cannot be read.
std::optional<CPUTicks> readCPUTicks(const QString& procRoot);

// meminfo: used = MemTotal - MemAvailable. Absent when either is missing.
std::optional<MemorySample> readMemorySample(const QString& procRoot);

// diskstats: sectors read and written times 512, summed over the whole
// physical devices (partitions, loop, device-mapper, md, zram and RAM disks
// left out), stamped with `now`. Absent when no such device is listed.
std::optional<DiskIOTotalSnapshot> readDiskIOTotals(const QString& procRoot, const QString& sysRoot,
                                                    const std::function<QDateTime()>& now);
