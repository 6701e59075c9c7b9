#include "app/surface_metrics.h"

double barFraction(std::optional<double> percent) {
    return percentFraction(percent).value_or(0.0);
}

SystemColor diskUsedTint(const DiskCapacity& disk) {
    if (disk.totalBytes == 0) return SystemColor::green;
    const double used = diskUsedPercent(disk);
    if (used >= 90) return SystemColor::red;
    if (used >= 75) return SystemColor::orange;
    return SystemColor::green;
}

std::optional<double> remainingPercent(const std::optional<CodexQuotaWindow>& window) {
    return window ? window->remainingPercent : std::nullopt;
}
