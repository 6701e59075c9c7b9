#pragma once

#include "monitoring/linux_disk_readers.h"
#include "monitoring/system_monitor.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

// Where the Linux readers look. Tests point the roots at copies of /proc and
// /sys, the home folder at a temporary folder, and UDisks2 at a fake on
// their own bus.
struct LinuxMachineRoots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    QString home; // empty: $HOME
    // Where UDisks2 is asked for the disks' SMART state; the system bus when
    // not given.
    std::optional<QDBusConnection> udisksBus;
    QString udisksService = QString::fromLatin1(UDisks2::kService);
    // statvfs when empty.
    std::function<std::optional<VolumeFigures>(const QString&)> volume;
};

// How long one call to UDisks2 may take before the SMART state is left out.
inline constexpr int kUDisks2CallTimeoutMs = 500;

// The sampler's sources over the Linux readers. The clock of the snapshot
// and of the disk counters is `now` (the wall clock when not given).
// UDisks2 is asked only on worker threads: a sample taken on the main thread
// (the launch sample) goes without SMART state rather than wait on the bus.
SystemMonitor::Sources linuxMachineSources(LinuxMachineRoots roots = {},
                                           std::function<QDateTime()> now = {});
