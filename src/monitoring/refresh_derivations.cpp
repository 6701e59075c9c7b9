/*
 * Turns raw samples into the figures that a refresh shows. The inputs are the current sample, the
 * previous one and the launch sample. Disk I/O rates come from the difference to the previous
 * sample. Since-launch byte counts and free-space growth come from the difference to the launch
 * sample. Trend points for the dashboard are copied from a sample, with disk rates scaled to
 * activity percentages.
 */
#include "monitoring/refresh_derivations.h"

#include <algorithm>
#include <limits>

DiskSnapshot diskSnapshotOf(const SystemSnapshot& sample) {
    // The values are the timestamp, available bytes and total bytes, in DiskSnapshot's field
    // order.
    return {sample.timestamp, sample.diskCapacity.availableBytes, sample.diskCapacity.totalBytes};
}

DiskIOSnapshot sinceLaunchDiskIO(const SystemSnapshot& current, const SystemSnapshot& previous,
                                 const SystemSnapshot& launch) {
    DiskIOSnapshot io;
    io.totalReadBytes = current.diskIO.totalReadBytes;
    io.totalWriteBytes = current.diskIO.totalWriteBytes;
    // Without both cumulative totals there are no rates and no since-launch counts, only the
    // status text.
    if (!io.totalReadBytes || !io.totalWriteBytes) {
        io.sourceDescription = QStringLiteral("Disk I/O counters unavailable");
        return io;
    }
    const quint64 read = *io.totalReadBytes;
    const quint64 written = *io.totalWriteBytes;

    // Elapsed time is in seconds. If the previous sample is later than the current one, elapsed is
    // negative and no rate is set.
    const double elapsed = double(previous.timestamp.msecsTo(current.timestamp)) / 1000.0;
    const std::optional<quint64> previousRead = previous.diskIO.totalReadBytes;
    const std::optional<quint64> previousWritten = previous.diskIO.totalWriteBytes;
    if (elapsed > 0 && previousRead && previousWritten && read >= *previousRead && written >= *previousWritten) {
        // Example: 10,000,000 bytes read over 2.0 s gives 5,000,000 B/s. The cast drops any
        // fraction.
        io.readBytesPerSecond = quint64(double(read - *previousRead) / elapsed);
        io.writeBytesPerSecond = quint64(double(written - *previousWritten) / elapsed);
    }

    const std::optional<quint64> launchRead = launch.diskIO.totalReadBytes;
    const std::optional<quint64> launchWritten = launch.diskIO.totalWriteBytes;
    if (!launchRead || !launchWritten) {
        io.sourceDescription = QStringLiteral("Disk I/O counters unavailable");
    } else if (read < *launchRead || written < *launchWritten) {
        io.sourceDescription = QStringLiteral("Disk I/O counters reset");
    } else {
        // The 24h fields hold the bytes since launch, for example 5,000 read now minus 1,000 at
        // launch gives 4,000.
        io.readBytes24h = read - *launchRead;
        io.writeBytes24h = written - *launchWritten;
        io.sourceDescription = QStringLiteral("Since launch I/O ready");
    }
    return io;
}

DiskGrowthSummary sinceLaunchGrowth(const SystemSnapshot& baseline, const SystemSnapshot& latest) {
    DiskGrowthSummary summary;
    summary.latest = diskSnapshotOf(latest);
    summary.baseline = diskSnapshotOf(baseline);
    // Capping each difference at the qint64 maximum keeps the signed conversion and the negation
    // from overflowing.
    constexpr quint64 maxGrowth = quint64(std::numeric_limits<qint64>::max());
    const quint64 before = summary.baseline->availableBytes;
    const quint64 after = summary.latest->availableBytes;
    // Less free space now than at baseline gives positive growth. Example: 100 GB free at baseline
    // and 90 GB now gives +10 GB.
    summary.growthBytes = before >= after ? qint64(std::min(before - after, maxGrowth))
                                          : -qint64(std::min(after - before, maxGrowth));
    const double hours = double(baseline.timestamp.msecsTo(latest.timestamp)) / 3'600'000.0;
    // A latest sample taken before the baseline gives 0 hours, not a negative value.
    summary.observedHours = std::max(hours, 0.0);
    summary.statusText = QStringLiteral("Since launch disk history ready");
    return summary;
}

namespace {

std::optional<double> activityPercent(std::optional<quint64> bytesPerSecond) {
    if (!bytesPerSecond)
        return std::nullopt;
    // Example: 52,428,800 B/s is 50% of the 100 MiB/s scale. Anything at or above the scale shows
    // 100%.
    return std::min(double(*bytesPerSecond) / kDiskActivityFullScale * 100.0, 100.0);
}

} // namespace

DashboardTrendSample dashboardTrendSample(const SystemSnapshot& sample, const CodexQuotaSnapshot& quota) {
    DashboardTrendSample t;
    t.timestamp = sample.timestamp;
    t.cpuUsage = sample.cpuUsage;
    t.memoryUsedPercent = sample.memoryUsedPercent;
    t.diskUsedPercent = sample.diskCapacity.usedPercent();
    t.diskReadBytesPerSecond = sample.diskIO.readBytesPerSecond;
    t.diskWriteBytesPerSecond = sample.diskIO.writeBytesPerSecond;
    t.diskReadActivityPercent = activityPercent(sample.diskIO.readBytesPerSecond);
    t.diskWriteActivityPercent = activityPercent(sample.diskIO.writeBytesPerSecond);
    t.batteryPercent = sample.battery.percent;
    const std::optional<CodexQuotaWindow> fiveHour = quota.effectiveFiveHourWindow();
    // The five-hour window's remaining percent wins only when that window exists and reports a
    // value. Otherwise the quota's overall percent is used, which may itself be absent.
    t.codexRemainingPercent =
        fiveHour && fiveHour->remainingPercent ? fiveHour->remainingPercent : quota.remainingPercent;
    return t;
}
