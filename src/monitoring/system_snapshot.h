#pragma once

#include "monitoring/availability.h"
#include "monitoring/disk_health_assessment.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One sample of the machine and its parts. Plain values; an absent optional
// means "not reported" and is never replaced by zero. Times are QDateTime in
// UTC throughout the monitoring core.

struct BatterySnapshot {
    std::optional<double> percent;              // not rounded or clamped
    std::optional<bool> isCharging;             // absent without a battery
    std::optional<qint64> timeRemainingMinutes; // as reported, negative included
    QString statusText;                         // "Charging", "On battery" or "No battery"

    friend bool operator==(const BatterySnapshot&, const BatterySnapshot&) = default;
};

struct DiskHealthSnapshot {
    std::optional<QString> deviceName;
    std::optional<QString> mediumType;
    std::optional<bool> smartCapable;
    std::optional<bool> isVolumeReadOnly;
    // Summed over the internal disks; absent when no disk reports the count.
    std::optional<quint64> readErrors;
    std::optional<quint64> writeErrors;
    std::optional<quint64> readRetries;
    std::optional<quint64> writeRetries;
    QString sourceDescription;
    // The drive's own verdict (SMART overall status, failing attributes or
    // an NVMe critical warning); absent when the drive gives none.
    std::optional<bool> smartFailing;

    friend bool operator==(const DiskHealthSnapshot&, const DiskHealthSnapshot&) = default;
};

// Sizes as `df` shows them: the volume's size, the space the user may still
// fill, and the space in use.
struct DiskCapacity {
    quint64 totalBytes = 0;     // 0 when not reported
    quint64 availableBytes = 0; // 0 when not reported
    DiskHealthSnapshot health;
    // Size less free blocks, so that blocks reserved for root count neither
    // as used nor as available. Absent when the volume gives only the size
    // and the available space: then it is their difference.
    std::optional<quint64> usedBytes = {};

    // The share in use as `df` prints it: used / (used + available) in
    // percent, rounded up to a whole number; 0 when neither is reported.
    // Every view of the disk and the free-space score derive from it.
    double usedPercent() const;

    DiskHealthAssessment healthAssessment() const;

    friend bool operator==(const DiskCapacity&, const DiskCapacity&) = default;
};

struct DiskIOSnapshot {
    // Since the previous sample; filled in by AppState.
    std::optional<quint64> readBytesPerSecond;
    std::optional<quint64> writeBytesPerSecond;
    // Since the launch sample (not a 24-hour window); filled in by AppState.
    std::optional<quint64> readBytes24h;
    std::optional<quint64> writeBytes24h;
    QString sourceDescription;
    // Cumulative counters since the machine started.
    std::optional<quint64> totalReadBytes;
    std::optional<quint64> totalWriteBytes;

    friend bool operator==(const DiskIOSnapshot&, const DiskIOSnapshot&) = default;
};

struct GPUSnapshot {
    QString name;
    std::optional<double> utilizationPercent;

    friend bool operator==(const GPUSnapshot&, const GPUSnapshot&) = default;
};

// Why `SystemSnapshot::gpu` is always unavailable.
inline constexpr char kGPUUnavailableText[] = "GPU utilization unavailable through stable public API";

struct SystemSnapshot {
    QDateTime timestamp;
    std::optional<double> cpuUsage;          // percent busy since the previous sample
    std::optional<double> memoryUsedPercent;
    std::optional<quint64> memoryUsedBytes;
    std::optional<quint64> memoryTotalBytes;
    BatterySnapshot battery;
    DiskCapacity diskCapacity;
    DiskIOSnapshot diskIO;
    Availability<GPUSnapshot> gpu = Availability<GPUSnapshot>::unavailable(QString::fromLatin1(kGPUUnavailableText));

    friend bool operator==(const SystemSnapshot&, const SystemSnapshot&) = default;
};
