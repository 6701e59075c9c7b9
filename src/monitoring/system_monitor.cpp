/*
 * Builds a machine sample from injected source callables. CPU usage needs two tick readings. The
 * last reading is kept in a mutex-guarded history, which each snapshot exchanges for a new one.
 */
#include "monitoring/system_monitor.h"

#include "monitoring/linux_machine_readers.h"

LockedCPUTickHistory::Exchange LockedCPUTickHistory::exchange(
    const std::function<std::optional<CPUTicks>()>& read) {
    // The lock also covers the read, so two concurrent snapshots get readings in a fixed order and
    // never share one previous reading.
    std::lock_guard lock(m_mutex);
    Exchange result;
    result.current = read();
    if (!result.current)
        return result;
    result.previous = m_previous;
    m_previous = result.current;
    return result;
}

// Delegates with the Linux readers as sources.
SystemMonitor::SystemMonitor() : SystemMonitor(linuxMachineSources()) {}

SystemMonitor::SystemMonitor(Sources sources) : m_sources(std::move(sources)) {}

std::optional<double> SystemMonitor::cpuUsage(const CPUTicks& previous, const CPUTicks& current) {
    // Signed deltas: a counter that went backwards (a reset) counts against
    // the total instead of wrapping to a huge value.
    const auto delta = [](quint64 before, quint64 after) { return qint64(after) - qint64(before); };
    // Example: user 100→130, system 50→60, nice 0→0 and idle 850→910 give busy 40 and total 100,
    // which is 40%.
    const qint64 busy = delta(previous.user, current.user) + delta(previous.system, current.system) +
                        delta(previous.nice, current.nice);
    const qint64 total = busy + delta(previous.idle, current.idle);
    // A total of 0 means no tick elapsed between the readings.
    if (total <= 0)
        return std::nullopt;
    return double(busy) / double(total) * 100.0;
}

SystemSnapshot SystemMonitor::snapshot() {
    SystemSnapshot s;
    s.diskCapacity = m_sources.diskCapacityProvider();

    if (const std::optional<MemorySample> memory = m_sources.memoryProvider()) {
        s.memoryUsedBytes = memory->usedBytes;
        s.memoryTotalBytes = memory->totalBytes;
        // A total of 0 leaves the percentage absent but still reports both byte counts.
        if (memory->totalBytes > 0)
            s.memoryUsedPercent = double(memory->usedBytes) / double(memory->totalBytes) * 100.0;
    }

    // The timestamp is taken after the capacity and memory reads and before the I/O and CPU reads.
    s.timestamp = m_sources.now();

    if (const std::optional<DiskIOTotalSnapshot> io = m_sources.diskIOProvider()) {
        s.diskIO.totalReadBytes = io->readBytes;
        s.diskIO.totalWriteBytes = io->writeBytes;
        s.diskIO.sourceDescription = QStringLiteral("IORegistry disk counters");
    } else {
        s.diskIO.sourceDescription = QStringLiteral("Disk I/O counters unavailable");
    }

    // On the first snapshot nothing is stored yet, so cpuUsage stays absent.
    const LockedCPUTickHistory::Exchange ticks = m_cpuTickHistory.exchange(m_sources.cpuTicksProvider);
    if (ticks.previous && ticks.current)
        s.cpuUsage = cpuUsage(*ticks.previous, *ticks.current);

    s.battery = m_sources.batteryProvider();
    s.gpu = m_sources.gpuProvider();
    return s;
}

DiskCapacity SystemMonitor::diskCapacity() {
    return m_sources.diskCapacityProvider();
}
