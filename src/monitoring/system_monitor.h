#pragma once

#include "monitoring/disk_history_records.h"
#include "monitoring/machine_counters.h"
#include "monitoring/system_monitoring.h"

#include <QDateTime>

#include <functional>
#include <mutex>
#include <optional>

// The previous CPU tick reading, guarded so that a snapshot on the refresh
// worker and one elsewhere never mix their readings.
class LockedCPUTickHistory {
public:
    // Reads new ticks under the lock and swaps them in. Returns the earlier
    // and the new reading; a failed read leaves the stored one alone.
    struct Exchange {
        std::optional<CPUTicks> previous;
        std::optional<CPUTicks> current;
    };
    Exchange exchange(const std::function<std::optional<CPUTicks>()>& read);

private:
    std::mutex m_mutex;
    std::optional<CPUTicks> m_previous;
};

// Takes samples of the machine from a set of sources. Every source is a
// callable so that tests and other platforms can put their own in place;
// all of them must be safe to call from any thread.
class SystemMonitor final : public SystemMonitoring {
public:
    struct Sources {
        std::function<QDateTime()> now;
        std::function<std::optional<CPUTicks>()> cpuTicksProvider;
        std::function<std::optional<MemorySample>()> memoryProvider;
        std::function<BatterySnapshot()> batteryProvider;
        std::function<DiskCapacity()> diskCapacityProvider;
        std::function<std::optional<DiskIOTotalSnapshot>()> diskIOProvider;
        std::function<Availability<GPUSnapshot>()> gpuProvider;
    };

    // The Linux readers of this machine (/proc, /sys, the home folder).
    SystemMonitor();
    explicit SystemMonitor(Sources sources);

    SystemSnapshot snapshot() override;
    DiskCapacity diskCapacity() override;

    // Percent busy between two readings; absent when no tick elapsed or a
    // counter went backwards far enough to leave no positive total.
    static std::optional<double> cpuUsage(const CPUTicks& previous, const CPUTicks& current);

private:
    const Sources m_sources;
    LockedCPUTickHistory m_cpuTickHistory;
};
