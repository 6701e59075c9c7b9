#pragma once

#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/dashboard_trend_sample.h"
#include "monitoring/disk_history_records.h"
#include "monitoring/system_snapshot.h"

// The figures a refresh derives from its samples. Pure functions.

// The free-space record of a sample.
DiskSnapshot diskSnapshotOf(const SystemSnapshot& sample);

// The disk I/O part of `current` with rates against `previous` and byte
// counts since `launch`. Rates need a positive elapsed time and counters
// that did not go back; the since-launch counts need counters at or above
// the launch ones ("Disk I/O counters reset" otherwise).
DiskIOSnapshot sinceLaunchDiskIO(const SystemSnapshot& current, const SystemSnapshot& previous,
                                 const SystemSnapshot& launch);

// Free space lost since `baseline` (negative when it grew), and the hours
// between the two samples.
DiskGrowthSummary sinceLaunchGrowth(const SystemSnapshot& baseline, const SystemSnapshot& latest);

// 100 MiB/s: the full scale of the disk activity percentages.
inline constexpr double kDiskActivityFullScale = 104'857'600.0;

DashboardTrendSample dashboardTrendSample(const SystemSnapshot& sample, const CodexQuotaSnapshot& quota);
