#pragma once

#include "dashboard/model/cockpit_values.h"
#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/system_snapshot.h"
#include "platform/colors/theme_colors.h"

#include <optional>

// Value rules shared by the status item, the popover and the Touch Bar strip,
// on top of the dashboard's (percentFraction, diskUsedPercent,
// roundedPercentText).

// A percentage as a bar fraction: 0 when absent or not above 0, 1 above 100.
double barFraction(std::optional<double> percent);

// Green for no total or below 75 % used, orange from 75, red from 90
// (compared unrounded).
ColorRole diskUsedTint(const DiskCapacity& disk);

// The remaining percentage of a quota window; absent without a window.
std::optional<double> remainingPercent(const std::optional<CodexQuotaWindow>& window);
