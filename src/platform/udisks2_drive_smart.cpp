/*
 * Reads the SMART health of a block device from UDisks2 over D-Bus. driveSmart fetches every
 * managed object in one ObjectManager call, finds the block object whose DeviceNumber matches, and
 * follows its Drive property to the drive object. It copies that object's ATA and NVMe property
 * maps into UDisks2DriveSmart. For an NVMe drive with a nonzero SmartUpdated, a second call reads
 * the health log's media error count. Every call goes through call(), which forbids service
 * auto-start and interactive authorization; a failed reply or an unmatched object gives none.
 */
#include "platform/udisks2_drive_smart.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

namespace {

using InterfaceProperties = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceProperties>;

const QString kRootPath = QStringLiteral("/org/freedesktop/UDisks2");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kAtaInterface = QStringLiteral("org.freedesktop.UDisks2.Drive.Ata");
const QString kNVMeInterface = QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller");

void registerTypes() {
    // The static's initializer runs once per process, and C++ makes that thread-safe; the map
    // types must be registered before a reply holding them is demarshalled.
    static const bool registered = [] {
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A call that never lets the service start a polkit dialog: no interactive
// authorization flag, no auto-start of a service that is not running.
std::optional<QDBusMessage> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& member, const QVariantList& arguments,
                                 int timeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    message.setInteractiveAuthorizationAllowed(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // An error reply, a timeout or a reply without arguments all give none, so callers can take
    // constFirst without checking.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

template <typename T>
std::optional<T> demarshalled(const QVariant& value) {
    // A composite D-Bus value arrives as a QDBusArgument; anything else means the reply is not of
    // the expected shape and gives none.
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    T result;
    value.value<QDBusArgument>() >> result;
    return result;
}

UDisks2DriveSmart::Ata ataOf(const QVariantMap& p) {
    UDisks2DriveSmart::Ata ata;
    ata.supported = p.value(QStringLiteral("SmartSupported")).toBool();
    ata.enabled = p.value(QStringLiteral("SmartEnabled")).toBool();
    ata.updatedAt = p.value(QStringLiteral("SmartUpdated")).toULongLong();
    ata.failing = p.value(QStringLiteral("SmartFailing")).toBool();
    // Absent counts default to -1 so a caller can tell "not reported" from zero; the other absent
    // fields read as 0 or false.
    ata.badSectors = p.value(QStringLiteral("SmartNumBadSectors"), qint64(-1)).toLongLong();
    ata.attributesFailing = p.value(QStringLiteral("SmartNumAttributesFailing"), -1).toLongLong();
    ata.temperatureKelvin = p.value(QStringLiteral("SmartTemperature")).toDouble();
    ata.powerOnSeconds = p.value(QStringLiteral("SmartPowerOnSeconds")).toULongLong();
    return ata;
}

UDisks2DriveSmart::NVMe nvmeOf(const QVariantMap& p) {
    UDisks2DriveSmart::NVMe nvme;
    nvme.updatedAt = p.value(QStringLiteral("SmartUpdated")).toULongLong();
    nvme.criticalWarnings = p.value(QStringLiteral("SmartCriticalWarning")).toStringList();
    // Unlike the ATA temperature, which is read as a double, this one is read as a whole number;
    // it reads 0 when absent.
    nvme.temperatureKelvin = p.value(QStringLiteral("SmartTemperature")).toULongLong();
    nvme.powerOnHours = p.value(QStringLiteral("SmartPowerOnHours")).toULongLong();
    return nvme;
}

// The media and data integrity errors of the controller's health log, which
// the service keeps from its own polling.
std::optional<quint64> nvmeMediaErrors(const QDBusConnection& bus, const QString& service, const QString& drivePath,
                                       int timeoutMs) {
    // An empty options map is passed as the method's one argument.
    const auto reply = call(bus, service, drivePath, kNVMeInterface, QStringLiteral("SmartGetAttributes"),
                            {QVariant::fromValue(QVariantMap())}, timeoutMs);
    if (!reply)
        return std::nullopt;
    const auto attributes = demarshalled<QVariantMap>(reply->arguments().constFirst());
    if (!attributes || !attributes->contains(QStringLiteral("media_errors")))
        return std::nullopt;
    bool ok = false;
    // A value that does not convert to an unsigned 64-bit number gives none, not 0, so it is never
    // shown as zero errors.
    const quint64 errors = attributes->value(QStringLiteral("media_errors")).toULongLong(&ok);
    return ok ? std::optional<quint64>(errors) : std::nullopt;
}

} // namespace

namespace UDisks2 {

std::optional<UDisks2DriveSmart> driveSmart(const QDBusConnection& bus, const QString& service,
                                            quint64 deviceNumber, int timeoutMs) {
    // A disconnected bus gives none without any call being made.
    if (!bus.isConnected())
        return std::nullopt;
    registerTypes();
    // One call lists every object with its properties: the block device
    // that carries the number names its drive, and the drive's SMART
    // interfaces come along.
    const auto reply = call(bus, service, kRootPath, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                            QStringLiteral("GetManagedObjects"), {}, timeoutMs);
    if (!reply)
        return std::nullopt;
    const auto objects = demarshalled<ManagedObjects>(reply->arguments().constFirst());
    if (!objects)
        return std::nullopt;

    std::optional<QString> drivePath;
    // The loop stops at the first block whose number matches and whose Drive is a real path; a
    // match whose Drive is "/" or empty is skipped and the search goes on.
    for (auto object = objects->cbegin(); object != objects->cend() && !drivePath; ++object) {
        const auto block = object.value().constFind(kBlockInterface);
        if (block == object.value().cend())
            continue;
        bool ok = false;
        // ok is checked so that a missing DeviceNumber, which reads as 0, cannot match device
        // number 0.
        if (block->value(QStringLiteral("DeviceNumber")).toULongLong(&ok) != deviceNumber || !ok)
            continue;
        const QString path = block->value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
        if (!path.isEmpty() && path != QLatin1String("/"))
            drivePath = path;
    }
    if (!drivePath)
        return std::nullopt;
    // The drive is looked up in the same reply, so no second call is needed.
    const auto drive = objects->constFind(QDBusObjectPath(*drivePath));
    if (drive == objects->cend())
        return std::nullopt;

    UDisks2DriveSmart smart;
    if (const auto ata = drive->constFind(kAtaInterface); ata != drive->cend())
        smart.ata = ataOf(*ata);
    if (const auto nvme = drive->constFind(kNVMeInterface); nvme != drive->cend()) {
        smart.nvme = nvmeOf(*nvme);
        // Only a nonzero SmartUpdated leads to the attributes call; otherwise mediaErrors stays
        // absent.
        if (smart.nvme->updatedAt > 0)
            smart.nvme->mediaErrors = nvmeMediaErrors(bus, service, *drivePath, timeoutMs);
    }
    // A drive with neither interface still gives a result, with both parts absent.
    return smart;
}

} // namespace UDisks2
