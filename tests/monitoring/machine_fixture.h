#pragma once

#include <QByteArray>
#include <QString>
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
    };
    // A whole disk under sys/block, linked like the kernel does to a device
    // folder under sys/devices (through a usb bus folder when `usb`).
    void addDisk(const QString& name, const Disk& disk) const;

private:
    QTemporaryDir m_dir;
};
