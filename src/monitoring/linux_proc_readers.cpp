/*
 * Parses three kernel text files under a given proc root: the aggregate cpu line of stat, the
 * total and available lines of meminfo, and the per-device lines of diskstats. Each reader reads
 * the whole file and splits it into lines and whitespace-collapsed fields. Counts are parsed
 * through one helper, and a reader returns absent when the file is missing or the fields it needs
 * do not parse. Sums and unit conversions saturate instead of wrapping. The disk reader also asks
 * sysfs for the names of the physical devices and stamps its totals with the caller's clock.
 */
#include "monitoring/linux_proc_readers.h"

#include "monitoring/linux_block_devices.h"
#include "monitoring/linux_sysfs_files.h"
#include "monitoring/saturating_arithmetic.h"

namespace {

std::optional<quint64> parseCount(const QByteArray& field) {
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    // A field with letters or trailing text fails, so callers see absent rather than 0.
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

std::optional<CPUTicks> readCPUTicks(const QString& procRoot) {
    const std::optional<QByteArray> stat = LinuxSysfs::readBytes(procRoot + QStringLiteral("/stat"));
    if (!stat)
        return std::nullopt;
    for (const QByteArray& line : stat->split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Only the aggregate line named exactly "cpu" is taken; per-core lines such as "cpu0" are
        // skipped.
        if (fields.first() != "cpu")
            continue;
        // user nice system idle iowait irq softirq steal guest guest_nice;
        // older kernels list fewer, and the missing ones count 0. Guest time
        // is already part of user time.
        quint64 value[8] = {};
        const qsizetype known = std::min<qsizetype>(fields.size() - 1, 8);
        // Fewer than four counts means user, nice, system and idle are not all present.
        if (known < 4)
            return std::nullopt;
        for (qsizetype i = 0; i < known; ++i) {
            const std::optional<quint64> count = parseCount(fields[i + 1]);
            if (!count)
                return std::nullopt;
            value[i] = *count;
        }
        CPUTicks ticks;
        ticks.user = value[0];
        ticks.nice = value[1];
        // For example, system 100 with irq 10, softirq 20 and steal 5 gives 135. Fields that an
        // older kernel does not list stay 0 from the initializer.
        ticks.system = saturatingSum({value[2], value[5], value[6], value[7]});
        ticks.idle = saturatingSum({value[3], value[4]});
        return ticks;
    }
    return std::nullopt;
}

std::optional<MemorySample> readMemorySample(const QString& procRoot) {
    const std::optional<QByteArray> meminfo = LinuxSysfs::readBytes(procRoot + QStringLiteral("/meminfo"));
    if (!meminfo)
        return std::nullopt;
    std::optional<quint64> totalKB;
    std::optional<quint64> availableKB;
    for (const QByteArray& line : meminfo->split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "MemTotal:")
            totalKB = parseCount(fields[1]);
        else if (fields[0] == "MemAvailable:")
            availableKB = parseCount(fields[1]);
    }
    if (!totalKB || !availableKB)
        return std::nullopt;
    MemorySample sample;
    sample.totalBytes = saturatingProduct(*totalKB, 1024);
    // An available value above the total gives 0 used rather than wrapping the subtraction.
    sample.usedBytes = *totalKB > *availableKB ? saturatingProduct(*totalKB - *availableKB, 1024) : 0;
    return sample;
}

std::optional<DiskIOTotalSnapshot> readDiskIOTotals(const QString& procRoot, const QString& sysRoot,
                                                    const std::function<QDateTime()>& now) {
    const std::optional<QByteArray> diskstats = LinuxSysfs::readBytes(procRoot + QStringLiteral("/diskstats"));
    if (!diskstats)
        return std::nullopt;
    const QStringList physical = physicalBlockDeviceNames(sysRoot);
    quint64 readSectors = 0;
    quint64 writeSectors = 0;
    bool anyDevice = false;
    for (const QByteArray& line : diskstats->split('\n')) {
        // major minor name reads merged sectors-read ms writes merged sectors-written ...
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        // sysfs spells a "/" in a device name as "!".
        const QString name = QString::fromUtf8(fields[2]).replace(QLatin1Char('/'), QLatin1Char('!'));
        // Only names in the physical list are summed, so partition lines do not add their sectors
        // a second time on top of their disk's.
        if (!physical.contains(name))
            continue;
        const std::optional<quint64> read = parseCount(fields[5]);
        const std::optional<quint64> written = parseCount(fields[9]);
        if (!read || !written)
            continue;
        readSectors = saturatingSum({readSectors, *read});
        writeSectors = saturatingSum({writeSectors, *written});
        anyDevice = true;
    }
    if (!anyDevice)
        return std::nullopt;
    DiskIOTotalSnapshot totals;
    totals.timestamp = now();
    totals.readBytes = saturatingProduct(readSectors, 512);
    totals.writeBytes = saturatingProduct(writeSectors, 512);
    return totals;
}
