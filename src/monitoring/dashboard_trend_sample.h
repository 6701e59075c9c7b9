#pragma once

#include <QDateTime>

#include <optional>

// One point of the dashboard's trend history, which AppState keeps for the
// last 60 refreshes.
struct DashboardTrendSample {
    QDateTime timestamp;
    std::optional<double> cpuUsage;
    std::optional<double> memoryUsedPercent;
    std::optional<double> diskUsedPercent; // always set: DiskCapacity::usedPercent()
    std::optional<quint64> diskReadBytesPerSecond;
    std::optional<quint64> diskWriteBytesPerSecond;
    // The rates against a full scale of 100 MiB/s, capped at 100.
    std::optional<double> diskReadActivityPercent;
    std::optional<double> diskWriteActivityPercent;
    std::optional<double> batteryPercent;
    // The effective five-hour window's remaining percent, else the quota's own.
    std::optional<double> codexRemainingPercent;

    friend bool operator==(const DashboardTrendSample&, const DashboardTrendSample&) = default;
};
