/*
 * Tests how SystemMonitor builds one SystemSnapshot per snapshot() call from injected Sources: a
 * clock and one provider per figure. ScriptedMachine supplies those providers. Its CPU readings
 * are a queue popped once per call, so the order of snapshot() calls decides which reading each
 * one sees. CPU usage comes from the difference with the last successful reading, and memory
 * percent from used / total.
 */
#include "monitoring/system_monitor.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC);

// Sources that hand out scripted values, one per call.
struct ScriptedMachine {
    // An empty queue reads as a failed read.
    std::deque<std::optional<CPUTicks>> ticks;
    // 4 of 16 bytes gives 25% used.
    std::optional<MemorySample> memory = MemorySample{4, 16};
    std::optional<DiskIOTotalSnapshot> io = DiskIOTotalSnapshot{kT0, 1000, 2000};

    SystemMonitor::Sources sources() {
        SystemMonitor::Sources s;
        s.now = [] { return kT0; };
        // Each call consumes exactly one scripted reading.
        s.cpuTicksProvider = [this]() -> std::optional<CPUTicks> {
            if (ticks.empty())
                return std::nullopt;
            auto next = ticks.front();
            ticks.pop_front();
            return next;
        };
        s.memoryProvider = [this] { return memory; };
        s.batteryProvider = [] { return BatterySnapshot{50.0, false, 90, "On battery"}; };
        s.diskCapacityProvider = [] { return DiskCapacity{100, 40, {}}; };
        s.diskIOProvider = [this] { return io; };
        s.gpuProvider = [] { return Availability<GPUSnapshot>::unavailable(kGPUUnavailableText); };
        return s;
    }
};

// Parameter order is user, system, idle, nice, unlike the column order of /proc/stat.
CPUTicks ticks(quint64 user, quint64 system, quint64 idle, quint64 nice) { return {user, system, idle, nice}; }

TEST(SystemMonitorTest, AssemblesOneSample) {
    ScriptedMachine machine;
    SystemMonitor monitor(machine.sources());
    const SystemSnapshot s = monitor.snapshot();
    EXPECT_EQ(s.timestamp, kT0);
    EXPECT_EQ(s.memoryUsedBytes, 4u);
    EXPECT_EQ(s.memoryTotalBytes, 16u);
    EXPECT_EQ(s.memoryUsedPercent, 25.0);
    EXPECT_EQ(s.battery.percent, 50.0);
    EXPECT_EQ(s.diskCapacity.totalBytes, 100u);
    // The first sample has no previous one, so no rates or since-launch figures, only the raw
    // totals and the source text.
    EXPECT_EQ(s.diskIO, (DiskIOSnapshot{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        "IORegistry disk counters", 1000, 2000}));
    EXPECT_FALSE(s.gpu.isAvailable());
    EXPECT_EQ(s.gpu.unavailableReason(), "GPU utilization unavailable through stable public API");
    EXPECT_EQ(monitor.diskCapacity(), s.diskCapacity);
}

TEST(SystemMonitorTest, MissingMemoryAndCounters) {
    ScriptedMachine machine;
    // A zero total leaves the percent absent while the byte figures are still reported.
    machine.memory = MemorySample{4, 0};
    machine.io = std::nullopt;
    SystemMonitor monitor(machine.sources());
    SystemSnapshot s = monitor.snapshot();
    EXPECT_FALSE(s.memoryUsedPercent);
    EXPECT_EQ(s.memoryUsedBytes, 4u);
    EXPECT_EQ(s.memoryTotalBytes, 0u);
    EXPECT_FALSE(s.diskIO.totalReadBytes);
    EXPECT_FALSE(s.diskIO.totalWriteBytes);
    EXPECT_EQ(s.diskIO.sourceDescription, "Disk I/O counters unavailable");

    machine.memory = std::nullopt;
    s = monitor.snapshot();
    EXPECT_FALSE(s.memoryUsedPercent);
    EXPECT_FALSE(s.memoryUsedBytes);
    EXPECT_FALSE(s.memoryTotalBytes);
}

TEST(SystemMonitorTest, CPUUsageAgainstThePreviousGoodReading) {
    ScriptedMachine machine;
    // Busy is user + system + nice and the total adds idle. Second against first: busy 30 + 10 + 0
    // = 40, idle 50, total 90 gives 44.4%. Fourth against second: busy 30 + 10 + 10 = 50, total
    // 100 gives 50%.
    machine.ticks = {
        ticks(100, 50, 800, 10),
        ticks(130, 60, 850, 10), // 40 busy of 90
        std::nullopt,            // failed read: no usage, previous kept
        ticks(160, 70, 900, 20), // against the second: 50 busy of 100
        ticks(160, 70, 900, 20), // no tick elapsed: absent, not 0
        ticks(10, 10, 10, 0),    // counters reset: no positive total
    };
    SystemMonitor monitor(machine.sources());
    // The first reading has nothing to compare with.
    EXPECT_FALSE(monitor.snapshot().cpuUsage);
    EXPECT_NEAR(*monitor.snapshot().cpuUsage, 40.0 / 90 * 100, 1e-9);
    EXPECT_FALSE(monitor.snapshot().cpuUsage);
    EXPECT_DOUBLE_EQ(*monitor.snapshot().cpuUsage, 50.0);
    EXPECT_FALSE(monitor.snapshot().cpuUsage);
    EXPECT_FALSE(monitor.snapshot().cpuUsage);
}

TEST(SystemMonitorTest, UsageIsNotClamped) {
    // Idle going backwards while busy grows gives more than 100, as counted.
    EXPECT_DOUBLE_EQ(*SystemMonitor::cpuUsage(ticks(0, 0, 100, 0), ticks(100, 0, 50, 0)), 200.0);
    // Only idle grows: 0 busy of 10 is 0%, not absent.
    EXPECT_DOUBLE_EQ(*SystemMonitor::cpuUsage(ticks(0, 0, 0, 0), ticks(0, 0, 10, 0)), 0.0);
}

} // namespace
