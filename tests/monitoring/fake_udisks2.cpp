/*
 * Fakes UDisks2 over D-Bus for the disk tests. A Service virtual object registered at the UDisks2
 * root with SubPath gets every message for that path and those below it, and logs each as
 * "interface.member" under a mutex. GetManagedObjects at the root is answered from the drive
 * table, and SmartGetAttributes on an NVMe drive's path is answered with the health-log
 * attributes. Any other call gets an UnknownMethod error. FakeUDisks2 opens its own uniquely named
 * session-bus connection and moves the service to its own thread. Registration in start() and
 * unregistration in the destructor both run on that thread through blocking queued calls.
 */
#include "fake_udisks2.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QMutex>
#include <QUuid>

namespace {

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");

// Drive objects live under "/drives/" with the drive's name. The block objects' "Drive" property
// points back to the same path.
QString drivePath(const FakeUDisks2::Drive& drive) { return kRoot + QStringLiteral("/drives/") + drive.name; }

} // namespace

class FakeUDisks2::Service final : public QDBusVirtualObject {
public:
    explicit Service(QList<Drive> drives) : m_drives(std::move(drives)) {}

    // No introspection data is served; callers only use the methods answered below.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        {
            QMutexLocker lock(&m_mutex);
            // Logged before dispatch, so unanswered calls also show up in calls().
            m_calls.append(message.interface() + QLatin1Char('.') + message.member());
        }
        if (message.path() == kRoot && message.member() == QLatin1String("GetManagedObjects")) {
            QDBusMessage reply = message.createReply();
            reply << QVariant::fromValue(managedObjects());
            return connection.send(reply);
        }
        for (const Drive& drive : m_drives) {
            // Only drives that have NVMe properties answer this call. An ATA drive's call falls
            // through to the error reply.
            if (message.path() == drivePath(drive) && message.member() == QLatin1String("SmartGetAttributes") &&
                drive.nvme) {
                QVariantMap attributes{{QStringLiteral("avail_spare"), QVariant::fromValue(quint8(100))}};
                if (drive.mediaErrors)
                    attributes.insert(QStringLiteral("media_errors"), QVariant::fromValue(*drive.mediaErrors));
                QDBusMessage reply = message.createReply();
                reply << QVariant::fromValue(attributes);
                return connection.send(reply);
            }
        }
        return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                         QStringLiteral("not faked")));
    }

    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        // The log is read from the test's thread while handleMessage writes it on the service
        // thread, hence the lock.
        return m_calls;
    }

private:
    // Besides a Manager object, each drive yields two objects. The drive object carries Id plus
    // its optional ATA and NVMe property maps. The block object carries DeviceNumber and a Drive
    // path; a reader matches a disk to its drive through that device number.
    ManagedObjects managedObjects() const {
        ManagedObjects objects;
        // The manager lists objects that are neither drives nor blocks too.
        objects.insert(QDBusObjectPath(kRoot + QStringLiteral("/Manager")),
                       {{QStringLiteral("org.freedesktop.UDisks2.Manager"),
                         {{QStringLiteral("Version"), QStringLiteral("2.9.4")}}}});
        for (const Drive& drive : m_drives) {
            InterfaceProperties driveInterfaces{
                {QStringLiteral("org.freedesktop.UDisks2.Drive"), {{QStringLiteral("Id"), drive.name}}}};
            if (drive.ata)
                driveInterfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Drive.Ata"), *drive.ata);
            if (drive.nvme)
                driveInterfaces.insert(QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller"), *drive.nvme);
            objects.insert(QDBusObjectPath(drivePath(drive)), driveInterfaces);
            objects.insert(QDBusObjectPath(kRoot + QStringLiteral("/block_devices/") + drive.name),
                           {{QStringLiteral("org.freedesktop.UDisks2.Block"),
                             {{QStringLiteral("DeviceNumber"), QVariant::fromValue(drive.deviceNumber)},
                              {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drivePath(drive)))}}}});
        }
        return objects;
    }

    const QList<Drive> m_drives;
    mutable QMutex m_mutex;
    QStringList m_calls;
};

QVariantMap FakeUDisks2::ataSmart(bool failing, qint64 badSectors, qint32 attributesFailing) {
    return {
        {QStringLiteral("SmartSupported"), true},
        {QStringLiteral("SmartEnabled"), true},
        {QStringLiteral("SmartUpdated"), QVariant::fromValue(quint64(1765900000))},
        {QStringLiteral("SmartFailing"), failing},
        {QStringLiteral("SmartNumBadSectors"), QVariant::fromValue(badSectors)},
        {QStringLiteral("SmartNumAttributesFailing"), attributesFailing},
        {QStringLiteral("SmartTemperature"), 308.15},
        {QStringLiteral("SmartPowerOnSeconds"), QVariant::fromValue(quint64(3600) * 12000)},
    };
}

FakeUDisks2::FakeUDisks2(QList<Drive> drives)
    : m_service(std::make_unique<Service>(std::move(drives))),
      m_connectionName(QStringLiteral("fake-udisks2-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

FakeUDisks2::~FakeUDisks2() {
    QDBusConnection bus(m_connectionName);
    // Unregistered only after a successful start(). It runs on the service's thread, the same one
    // that registered it.
    if (m_started) {
        QMetaObject::invokeMethod(
            m_service.get(), [&] { bus.unregisterObject(kRoot, QDBusConnection::UnregisterTree); },
            Qt::BlockingQueuedConnection);
    }
    // The thread is stopped only after the connection is closed, so no message reaches a service
    // whose thread has quit.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
}

bool FakeUDisks2::start() {
    // Registering these types lets the nested maps be sent inside a QVariant as D-Bus
    // dictionaries.
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    if (!bus.isConnected())
        return false;
    // The service must live on the worker before registration, so its messages are handled off the
    // test's main thread.
    m_service->moveToThread(&m_thread);
    m_thread.start();
    // Registered from its own thread, where the bus parents a helper to it.
    bool registered = false;
    QMetaObject::invokeMethod(
        m_service.get(),
        [&] { registered = bus.registerVirtualObject(kRoot, m_service.get(), QDBusConnection::SubPath); },
        Qt::BlockingQueuedConnection);
    // m_started stays false if registration failed, so the destructor does not try to unregister.
    m_started = registered;
    return m_started;
}

// The connection's unique bus name, which tests pass as the service to query instead of the real
// UDisks2 name.
QString FakeUDisks2::serviceName() const { return QDBusConnection(m_connectionName).baseService(); }

QStringList FakeUDisks2::calls() const { return m_service->calls(); }
