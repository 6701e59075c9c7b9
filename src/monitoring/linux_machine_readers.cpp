/*
 * Builds the system monitor's sources for Linux. Each provider is a lambda that captures copies of
 * the roots and calls the matching reader whenever the monitor samples. An empty home folder and a
 * missing clock are filled in with the home folder and the UTC wall clock before any lambda
 * captures them. SMART lookups go through UDisks2 on the given bus or on the system bus.
 */
#include "monitoring/linux_machine_readers.h"

#include "monitoring/linux_power_supply_reader.h"
#include "monitoring/linux_proc_readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace {

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    // Without an application object, every thread is treated as the main one, so no UDisks2 call
    // is made at all.
    return !application || QThread::currentThread() == application->thread();
}

DriveSmartLookup udisks2Lookup(const std::optional<QDBusConnection>& bus, const QString& service) {
    return [bus, service](quint64 deviceNumber) -> std::optional<UDisks2DriveSmart> {
        if (onMainThread())
            return std::nullopt;
        return UDisks2::driveSmart(bus ? *bus : QDBusConnection::systemBus(), service, deviceNumber,
                                   kUDisks2CallTimeoutMs);
    };
}

} // namespace

SystemMonitor::Sources linuxMachineSources(LinuxMachineRoots roots, std::function<QDateTime()> now) {
    if (roots.home.isEmpty())
        roots.home = QDir::homePath();
    if (!now)
        now = [] { return QDateTime::currentDateTimeUtc(); };
    const DiskReaderSources disk{roots.home, roots.sys, roots.proc, roots.volume, udisks2Lookup(roots.udisksBus, roots.udisksService)};
    SystemMonitor::Sources s;
    s.now = now;
    s.cpuTicksProvider = [roots] { return readCPUTicks(roots.proc); };
    s.memoryProvider = [roots] { return readMemorySample(roots.proc); };
    s.batteryProvider = [roots] { return readBattery(roots.sys); };
    s.diskCapacityProvider = [disk] { return readDiskCapacity(disk); };
    s.diskIOProvider = [roots, now] { return readDiskIOTotals(roots.proc, roots.sys, now); };
    s.gpuProvider = [] { return Availability<GPUSnapshot>::unavailable(QString::fromLatin1(kGPUUnavailableText)); };
    return s;
}
