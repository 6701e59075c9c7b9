/*
 * Builds a fake sysfs block-device tree inside a temporary directory for the machine readers to
 * scan. addBlock is the common step: it gives each device the next minor under a fixed major,
 * records its folder and dev_t, writes its "dev" file, and links it from sys/class/block and
 * sys/dev/block/MAJ:MIN, plus sys/block when listed. addDisk, addPartition and addMapped add the
 * kind-specific files on top. addPartition and addMapped look up folders recorded by earlier
 * calls, so a disk or slave must be added before anything built on it.
 */
#include "machine_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A major number no real machine uses, so that fixture devices never meet
// the device of a real folder.
constexpr uint kFixtureMajor = 3000;

} // namespace

// Parent folders are created first. Tests call this again on the same path to replace a file's
// content, as when proc/stat is rewritten between checks.
void MachineFixture::write(const QString& path, const QByteArray& content) const {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// The target folder is created too, so no link dangles. The link stores a path relative to its own
// folder, e.g. "../devices/…/block/sda" for sys/block/sda, so the tree stays valid wherever the
// temporary directory lives.
void MachineFixture::link(const QString& path, const QString& target) const {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QDir().mkpath(m_dir.filePath(target));
    QFile::link(QFileInfo(full).dir().relativeFilePath(m_dir.filePath(target)), full);
}

void MachineFixture::addBlock(const QString& name, const QString& folder, bool listed) {
    // Minors count from 0 in each fixture, so the first device is 3000:0, the next 3000:1.
    const uint minor = m_nextMinor++;
    m_blockFolders.insert(name, folder);
    // Kept as the packed dev_t so deviceNumber can be compared with a real st_dev.
    m_numbers.insert(name, quint64(makedev(kFixtureMajor, minor)));
    const QByteArray number = QByteArray::number(kFixtureMajor) + ':' + QByteArray::number(minor);
    write(folder + QStringLiteral("/dev"), number + "\n");
    // Partitions pass listed = false: they appear in sys/class/block but not in sys/block.
    if (listed)
        link(QStringLiteral("sys/block/") + name, folder);
    link(QStringLiteral("sys/class/block/") + name, folder);
    link(QStringLiteral("sys/dev/block/") + QString::fromLatin1(number), folder);
}

void MachineFixture::addDisk(const QString& name, const Disk& disk) {
    // The bus path differs for USB disks, so a reader can tell an external disk by the folders
    // above it.
    const QString bus = disk.usb ? QStringLiteral("usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0")
                                 : QStringLiteral("ata1/host0/target0:0:0/0:0:0:0");
    const QString device = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/") + bus + QLatin1Char('/') + name;
    const QString folder = disk.hardware ? device + QStringLiteral("/block/") + name
                                         : QStringLiteral("sys/devices/virtual/block/") + name;
    addBlock(name, folder, true);
    if (disk.hardware) {
        link(folder + QStringLiteral("/device"), device);
        if (!disk.model.isNull())
            write(device + QStringLiteral("/model"), disk.model.toUtf8() + "   \n");
        if (!disk.vendor.isNull())
            write(device + QStringLiteral("/vendor"), disk.vendor.toUtf8() + "    \n");
        for (auto file = disk.deviceFiles.cbegin(); file != disk.deviceFiles.cend(); ++file)
            write(device + QLatin1Char('/') + file.key(), file.value());
    }
    // removable and queue/rotational are written for virtual devices as well.
    write(folder + QStringLiteral("/removable"), QByteArray::number(disk.removable) + "\n");
    write(folder + QStringLiteral("/queue/rotational"), QByteArray::number(disk.rotational) + "\n");
}

void MachineFixture::addPartition(const QString& disk, const QString& partition) {
    const QString folder = m_blockFolders.value(disk) + QLatin1Char('/') + partition;
    addBlock(partition, folder, false);
    write(folder + QStringLiteral("/partition"), "1\n");
}

void MachineFixture::addMapped(const QString& name, const QString& mapperName, const QStringList& slaves) {
    const QString folder = QStringLiteral("sys/devices/virtual/block/") + name;
    addBlock(name, folder, true);
    write(folder + QStringLiteral("/dm/name"), mapperName.toUtf8() + "\n");
    for (const QString& slave : slaves) {
        // Links go both ways, slaves from the mapped device and holders from each slave.
        link(folder + QStringLiteral("/slaves/") + slave, m_blockFolders.value(slave));
        link(m_blockFolders.value(slave) + QStringLiteral("/holders/") + name, folder);
    }
}

void MachineFixture::holdFolderOn(const QString& folder, const QString& name) const {
    struct stat status {};
    // If the folder cannot be stat'ed, no link is made.
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return;
    link(QStringLiteral("sys/dev/block/%1:%2").arg(major(status.st_dev)).arg(minor(status.st_dev)),
         m_blockFolders.value(name));
}

// A name never added gives 0.
quint64 MachineFixture::deviceNumber(const QString& name) const { return m_numbers.value(name); }
