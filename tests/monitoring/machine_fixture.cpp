#include "machine_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void MachineFixture::write(const QString& path, const QByteArray& content) const {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void MachineFixture::link(const QString& path, const QString& target) const {
    const QString full = m_dir.filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    QDir().mkpath(m_dir.filePath(target));
    QFile::link(QFileInfo(full).dir().relativeFilePath(m_dir.filePath(target)), full);
}

void MachineFixture::addDisk(const QString& name, const Disk& disk) const {
    const QString bus = disk.usb ? QStringLiteral("usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0")
                                 : QStringLiteral("ata1/host0/target0:0:0/0:0:0:0");
    const QString device = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/") + bus + QLatin1Char('/') + name;
    const QString block = QStringLiteral("sys/block/") + name;
    if (disk.hardware) {
        link(block + QStringLiteral("/device"), device);
        if (!disk.model.isNull())
            write(device + QStringLiteral("/model"), disk.model.toUtf8() + "   \n");
    }
    write(block + QStringLiteral("/removable"), QByteArray::number(disk.removable) + "\n");
    write(block + QStringLiteral("/queue/rotational"), QByteArray::number(disk.rotational) + "\n");
}
