/*
 * Maps optional percentages and disk capacity to the fractions and tints the status surfaces draw,
 * turning absent values into 0, green or none.
 */
#include "app/surface_metrics.h"

double barFraction(std::optional<double> percent) {
    return percentFraction(percent).value_or(0.0);
}

ColorRole diskUsedTint(const DiskCapacity& disk) {
    if (disk.totalBytes == 0) return ColorRole::green;
    const double used = diskUsedPercent(disk);
    if (used >= 90) return ColorRole::red;
    if (used >= 75) return ColorRole::orange;
    return ColorRole::green;
}

std::optional<double> remainingPercent(const std::optional<CodexQuotaWindow>& window) {
    return window ? window->remainingPercent : std::nullopt;
}
