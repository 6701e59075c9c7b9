#pragma once

#include "monitoring/system_monitor.h"

#include <QString>

// Where the Linux readers look. Tests point the roots at copies of /proc and
// /sys and the home folder at a temporary folder.
struct LinuxMachineRoots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    QString home; // empty: the user's home folder
};

// The sampler's sources over the Linux readers. The clock of the snapshot
// and of the disk counters is `now` (the wall clock when not given).
SystemMonitor::Sources linuxMachineSources(LinuxMachineRoots roots = {},
                                           std::function<QDateTime()> now = {});
