#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <optional>

// A stand-in for UDisks2 on the test's private session bus: a table of
// drives, each behind one whole-disk block device, answering the object
// manager's listing and the NVMe health-log call like the real service.
class FakeUDisks2 {
public:
    struct Drive {
        QString name;               // "sda": names the block and drive objects
        quint64 deviceNumber = 0;   // the block device's DeviceNumber
        std::optional<QVariantMap> ata = {};  // org.freedesktop.UDisks2.Drive.Ata
        std::optional<QVariantMap> nvme = {}; // org.freedesktop.UDisks2.NVMe.Controller
        std::optional<quint64> mediaErrors = {}; // in the NVMe health log
    };

    // ATA properties of a drive that has SMART data.
    static QVariantMap ataSmart(bool failing, qint64 badSectors, qint32 attributesFailing = 0);

    explicit FakeUDisks2(QList<Drive> drives);
    ~FakeUDisks2();

    // Answers on a connection of its own; false without a session bus.
    // Test programs run side by side on one bus, so the fake keeps the
    // connection's unique name instead of taking UDisks2's.
    bool start();
    QString serviceName() const;
    // The methods called so far, as "interface.member".
    QStringList calls() const;

    class Service;

private:
    std::unique_ptr<Service> m_service;
    // Answers come from here, so that a test's blocking call on its main
    // thread gets them.
    QThread m_thread;
    QString m_connectionName;
    bool m_started = false;
};
