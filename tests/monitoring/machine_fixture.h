#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throwaway copy of the parts of /proc and /sys that the machine readers
// look at, built file by file by each test.
class MachineFixture {
public:
    QString proc() const { return m_dir.filePath(QStringLiteral("proc")); }
    QString sys() const { return m_dir.filePath(QStringLiteral("sys")); }

    // Writes `content` at a path relative to the fixture root.
    void write(const QString& path, const QByteArray& content) const;
    // A symbolic link at `path` pointing at `target` (both relative to the root).
    void link(const QString& path, const QString& target) const;

    struct Disk {
        QString model = {};
        int rotational = 0;
        int removable = 0;
        bool usb = false;
        bool hardware = true; // false: no "device" link, like loop or dm
        QString vendor = {};
        // Other files of the hardware folder ("modalias", "name", "iotmo_cnt").
        QMap<QString, QByteArray> deviceFiles = {};
    };
    // A whole disk laid out like the kernel does: its folder under
    // sys/devices (below a usb bus folder when `usb`) with "dev" and the
    // queue, a "device" link to the hardware folder, and the links
    // sys/block/NAME, sys/class/block/NAME and sys/dev/block/MAJ:MIN.
    void addDisk(const QString& name, const Disk& disk);
    // A partition folder inside the disk's folder.
    void addPartition(const QString& disk, const QString& partition);
    // A device-mapper device (LVM volume, LUKS mapping) named `mapperName`,
    // built on the listed block devices.
    void addMapped(const QString& name, const QString& mapperName, const QStringList& slaves);

    // Links the device number of `folder` (a real folder, as a test's home)
    // to the block device `name`, as if that device held it.
    void holdFolderOn(const QString& folder, const QString& name) const;
    // dev_t of a block device added above.
    quint64 deviceNumber(const QString& name) const;

private:
    void addBlock(const QString& name, const QString& folder, bool listed);

    QTemporaryDir m_dir;
    QMap<QString, QString> m_blockFolders; // name -> folder relative to the root
    QMap<QString, quint64> m_numbers;
    uint m_nextMinor = 0;
};
