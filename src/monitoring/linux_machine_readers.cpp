#include "monitoring/linux_machine_readers.h"

#include "monitoring/linux_disk_readers.h"
#include "monitoring/linux_power_supply_reader.h"
#include "monitoring/linux_proc_readers.h"

#include <QDir>

SystemMonitor::Sources linuxMachineSources(LinuxMachineRoots roots, std::function<QDateTime()> now) {
    if (roots.home.isEmpty())
        roots.home = QDir::homePath();
    if (!now)
        now = [] { return QDateTime::currentDateTimeUtc(); };
    SystemMonitor::Sources s;
    s.now = now;
    s.cpuTicksProvider = [roots] { return readCPUTicks(roots.proc); };
    s.memoryProvider = [roots] { return readMemorySample(roots.proc); };
    s.batteryProvider = [roots] { return readBattery(roots.sys); };
    s.diskCapacityProvider = [roots] { return readDiskCapacity(roots.home, roots.sys); };
    s.diskIOProvider = [roots, now] { return readDiskIOTotals(roots.proc, roots.sys, now); };
    s.gpuProvider = [] { return Availability<GPUSnapshot>::unavailable(QString::fromLatin1(kGPUUnavailableText)); };
    return s;
}
