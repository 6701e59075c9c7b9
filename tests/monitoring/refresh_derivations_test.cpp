/*
 * Tests the derivations done on each refresh: disk I/O rates and since-launch totals from the
 * current, previous and launch snapshots; disk growth between two capacity samples; and the fields
 * of a dashboard trend sample. The I/O rules are a table, checked case by case with each case's
 * name in the failure message.
 */
#include "monitoring/refresh_derivations.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC);

// A snapshot at kT0 + seconds carrying only the two disk counters, either of which may be absent.
SystemSnapshot sample(qint64 seconds, std::optional<quint64> read, std::optional<quint64> written) {
    SystemSnapshot s;
    s.timestamp = kT0.addSecs(seconds);
    s.diskIO.totalReadBytes = read;
    s.diskIO.totalWriteBytes = written;
    return s;
}

TEST(SinceLaunchDiskIOTest, Rules) {
    using O = std::optional<quint64>;
    const O none;
    const struct {
        const char* name;
        SystemSnapshot current, previous, launch;
        O readRate, writeRate, readSince, writeSince;
        const char* text;
    } cases[] = {
        {"unchanged counters", sample(120, 100, 200), sample(0, 100, 200), sample(0, 100, 200), 0, 0, 0, 0,
         "Since launch I/O ready"},
        {"rates and totals", sample(10, 1100, 2050), sample(0, 100, 50), sample(-100, 0, 0), 100, 200, 1100, 2050,
         "Since launch I/O ready"},
        {"rates truncate", sample(3, 110, 10), sample(0, 100, 10), sample(0, 100, 10), 3, 0, 10, 0,
         "Since launch I/O ready"},
        {"below previous, above launch", sample(10, 150, 300), sample(0, 200, 300), sample(-10, 100, 100), none,
         none, 50, 200, "Since launch I/O ready"},
        {"below launch", sample(10, 50, 300), sample(0, 40, 300), sample(-10, 100, 100), 1, 0, none, none,
         "Disk I/O counters reset"},
        {"current missing", sample(10, 50, none), sample(0, 40, 300), sample(-10, 0, 0), none, none, none, none,
         "Disk I/O counters unavailable"},
        {"launch missing", sample(10, 50, 50), sample(0, 40, 40), sample(-10, none, 0), 1, 1, none, none,
         "Disk I/O counters unavailable"},
        {"previous missing", sample(10, 50, 50), sample(0, none, 40), sample(-10, 0, 0), none, none, 50, 50,
         "Since launch I/O ready"},
        {"no time elapsed", sample(0, 50, 50), sample(0, 40, 40), sample(-10, 0, 0), none, none, 50, 50,
         "Since launch I/O ready"},
        {"clock set back", sample(-5, 50, 50), sample(0, 40, 40), sample(-10, 0, 0), none, none, 50, 50,
         "Since launch I/O ready"},
    };
    // Whatever else happens, the raw totals pass through from the current snapshot unchanged.
    for (const auto& c : cases) {
        const DiskIOSnapshot io = sinceLaunchDiskIO(c.current, c.previous, c.launch);
        EXPECT_EQ(io.readBytesPerSecond, c.readRate) << c.name;
        EXPECT_EQ(io.writeBytesPerSecond, c.writeRate) << c.name;
        EXPECT_EQ(io.readBytes24h, c.readSince) << c.name;
        EXPECT_EQ(io.writeBytes24h, c.writeSince) << c.name;
        EXPECT_EQ(io.sourceDescription, c.text) << c.name;
        EXPECT_EQ(io.totalReadBytes, c.current.diskIO.totalReadBytes) << c.name;
        EXPECT_EQ(io.totalWriteBytes, c.current.diskIO.totalWriteBytes) << c.name;
    }
}

SystemSnapshot diskSample(qint64 seconds, quint64 available, quint64 total = 1'000'000) {
    SystemSnapshot s;
    s.timestamp = kT0.addSecs(seconds);
    s.diskCapacity.availableBytes = available;
    s.diskCapacity.totalBytes = total;
    return s;
}

TEST(SinceLaunchGrowthTest, SignsLimitsAndHours) {
    // Growth is baseline available − latest available: 5000 − 6000 = −1000, since freed space is
    // negative growth. 7200 s gives 2.0 hours.
    DiskGrowthSummary g = sinceLaunchGrowth(diskSample(0, 5000), diskSample(7200, 6000));
    EXPECT_EQ(g.growthBytes, -1000);
    EXPECT_DOUBLE_EQ(g.observedHours, 2.0);
    EXPECT_EQ(g.statusText, "Since launch disk history ready");
    EXPECT_EQ(g.baseline, (DiskSnapshot{kT0, 5000, 1'000'000}));
    EXPECT_EQ(g.latest, (DiskSnapshot{kT0.addSecs(7200), 6000, 1'000'000}));

    // A latest sample earlier than the baseline gives 0 hours, not a negative figure.
    g = sinceLaunchGrowth(diskSample(0, 6000), diskSample(-60, 5000));
    EXPECT_EQ(g.growthBytes, 1000);
    EXPECT_EQ(g.observedHours, 0.0);

    // Differences are clamped to qint64: max − 0 gives qint64 max, and 0 − max gives −qint64 max,
    // not qint64 min.
    constexpr quint64 kMax = std::numeric_limits<quint64>::max();
    EXPECT_EQ(sinceLaunchGrowth(diskSample(0, kMax), diskSample(1, 0)).growthBytes,
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(sinceLaunchGrowth(diskSample(0, 0), diskSample(1, kMax)).growthBytes,
              -std::numeric_limits<qint64>::max());
}

// Used percent is (1000 − 250) / 1000 = 75. The activity percents map 52428800 B/s (50 MiB/s) to
// 50 and 209715200 B/s (200 MiB/s) to 100.
TEST(DashboardTrendSampleTest, DerivedFields) {
    SystemSnapshot s = diskSample(0, 250, 1000);
    s.cpuUsage = 12.5;
    s.memoryUsedPercent = 40;
    s.battery.percent = 80;
    s.diskIO.readBytesPerSecond = 52'428'800;
    s.diskIO.writeBytesPerSecond = 209'715'200;
    CodexQuotaSnapshot quota = CodexQuotaSnapshot::placeholder();
    quota.remainingPercent = 30;
    quota.windowMinutes = 10080; // the snapshot's own window is a weekly one
    DashboardTrendSample t = dashboardTrendSample(s, quota);
    EXPECT_EQ(t.timestamp, kT0);
    EXPECT_EQ(t.cpuUsage, 12.5);
    EXPECT_EQ(t.memoryUsedPercent, 40.0);
    EXPECT_EQ(t.diskUsedPercent, 75.0);
    EXPECT_EQ(t.diskReadActivityPercent, 50.0);
    EXPECT_EQ(t.diskWriteActivityPercent, 100.0);
    EXPECT_EQ(t.batteryPercent, 80.0);
    EXPECT_EQ(t.codexRemainingPercent, 30.0); // no five-hour window: the quota's own figure

    // When the five-hour window has a remaining percent it takes precedence; when that is absent,
    // the quota's own 30 is used.
    quota.fiveHourLimit = CodexQuotaWindow{64.0, std::nullopt, 300};
    EXPECT_EQ(dashboardTrendSample(s, quota).codexRemainingPercent, 64.0);
    quota.fiveHourLimit = CodexQuotaWindow{std::nullopt, std::nullopt, 300};
    EXPECT_EQ(dashboardTrendSample(s, quota).codexRemainingPercent, 30.0);

    t = dashboardTrendSample(diskSample(0, 5000, 0), quota); // no total, no rates
    // A total of 0 gives 0% rather than a division by zero, and without rates there are no
    // activity percents.
    EXPECT_EQ(t.diskUsedPercent, 0.0);
    EXPECT_FALSE(t.diskReadActivityPercent);
    EXPECT_FALSE(t.diskWriteActivityPercent);
    // Available above total (5000 of 1000) gives 0%, not a negative figure.
    EXPECT_EQ(dashboardTrendSample(diskSample(0, 5000, 1000), quota).diskUsedPercent, 0.0);
}

} // namespace
