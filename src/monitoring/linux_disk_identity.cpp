/*
 * Derives a disk's product name, medium type and SCSI timeout count from the files in its sysfs
 * folder. Small helpers turn missing or empty files into absent values. The product name is tried
 * in order: the NVMe namespace model, then its controllers' models, then the virtio check, then
 * the model with its vendor, then an MMC card name.
 */
#include "monitoring/linux_disk_identity.h"

#include "monitoring/linux_sysfs_files.h"

namespace {

std::optional<QString> nonEmptyText(const QString& path) {
    const std::optional<QString> text = LinuxSysfs::readText(path);
    // An empty file counts as absent, so callers fall through to the next source instead of
    // returning an empty name.
    return text && !text->isEmpty() ? text : std::nullopt;
}

bool isNVMe(const PhysicalDisk& disk) {
    return disk.name.startsWith(QLatin1String("nvme"));
}

// The kernel's virtio device id 2 is a block device.
bool isVirtioBlock(const QString& device) {
    return LinuxSysfs::readText(device + QStringLiteral("/modalias"))
        .value_or(QString())
        .startsWith(QLatin1String("virtio:d00000002v"));
}

// A multipath NVMe namespace hangs off its subsystem, whose controllers
// carry the model.
std::optional<QString> nvmeControllerModel(const QString& device) {
    for (const QString& entry : LinuxSysfs::entryNames(device)) {
        if (!entry.startsWith(QLatin1String("nvme")))
            continue;
        if (auto model = nonEmptyText(device + QLatin1Char('/') + entry + QStringLiteral("/model")))
            return model;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> diskProductName(const PhysicalDisk& disk) {
    const QString device = disk.folder + QStringLiteral("/device");
    if (isNVMe(disk)) {
        if (auto model = nonEmptyText(device + QStringLiteral("/model")))
            return model;
        return nvmeControllerModel(device);
    }
    if (isVirtioBlock(device))
        return QStringLiteral("VirtIO Block Device");
    if (auto model = nonEmptyText(device + QStringLiteral("/model"))) {
        const QString vendor = nonEmptyText(device + QStringLiteral("/vendor")).value_or(QString());
        // For example, vendor "VX" with model "VX 100" gives "VX 100", since the model already
        // starts with the vendor, while vendor "VX" with model "Q9" gives "VX Q9".
        if (vendor.isEmpty() || vendor == QLatin1String("ATA") || model->startsWith(vendor, Qt::CaseInsensitive))
            return model;
        return vendor + QLatin1Char(' ') + *model;
    }
    // SD and MMC cards.
    return nonEmptyText(device + QStringLiteral("/name"));
}

std::optional<QString> diskMediumType(const PhysicalDisk& disk) {
    if (isNVMe(disk))
        return QStringLiteral("Solid State");
    const std::optional<qint64> rotational = LinuxSysfs::readInteger(disk.folder + QStringLiteral("/queue/rotational"));
    if (!rotational)
        return std::nullopt;
    // Any nonzero rotational value counts as spinning.
    return *rotational != 0 ? QStringLiteral("Rotational") : QStringLiteral("Solid State");
}

std::optional<quint64> diskTimeoutCount(const PhysicalDisk& disk) {
    const std::optional<QString> text = LinuxSysfs::readText(disk.folder + QStringLiteral("/device/iotmo_cnt"));
    if (!text)
        return std::nullopt;
    QString digits = *text;
    // The count is parsed as hex with or without the prefix, so "0x1a" gives 26. Unparsable text,
    // an empty file included, gives absent.
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    bool ok = false;
    const quint64 count = digits.toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(count) : std::nullopt;
}
