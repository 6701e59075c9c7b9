#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Records of the two disk history files and the since-launch growth summary.

// Free space of the home folder's volume at one moment.
struct DiskSnapshot {
    QDateTime timestamp;
    quint64 availableBytes = 0;
    quint64 totalBytes = 0;

    friend bool operator==(const DiskSnapshot&, const DiskSnapshot&) = default;
};

// Cumulative disk read and write counters at one moment.
struct DiskIOTotalSnapshot {
    QDateTime timestamp;
    quint64 readBytes = 0;
    quint64 writeBytes = 0;

    friend bool operator==(const DiskIOTotalSnapshot&, const DiskIOTotalSnapshot&) = default;
};

// Free-space change since the launch sample.
struct DiskGrowthSummary {
    std::optional<DiskSnapshot> latest;
    std::optional<DiskSnapshot> baseline;
    // Baseline available minus latest available: positive when free space shrank.
    std::optional<qint64> growthBytes;
    double observedHours = 0;
    QString statusText;

    friend bool operator==(const DiskGrowthSummary&, const DiskGrowthSummary&) = default;
};
