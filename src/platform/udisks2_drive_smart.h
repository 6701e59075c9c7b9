#pragma once

#include <QDBusConnection>
#include <QStringList>

#include <optional>

// What UDisks2, the system service behind the desktop's disk tools, knows
// about the SMART state of a drive. It hands these to any process on the
// system bus; they are only read here, never refreshed (a refresh needs
// authorization, and the service polls the drives itself).

struct UDisks2DriveSmart {
    // org.freedesktop.UDisks2.Drive.Ata, for ATA drives.
    struct Ata {
        bool supported = false;
        bool enabled = false;
        quint64 updatedAt = 0; // seconds since the epoch; 0: never read
        bool failing = false;
        qint64 badSectors = -1;        // -1: unknown
        qint64 attributesFailing = -1; // -1: unknown
        double temperatureKelvin = 0;  // 0: unknown
        quint64 powerOnSeconds = 0;    // 0: unknown
    };
    // org.freedesktop.UDisks2.NVMe.Controller, for NVMe drives.
    struct NVMe {
        quint64 updatedAt = 0;         // 0: never read
        QStringList criticalWarnings;  // "spare", "temperature", "degraded", "readonly", ...
        std::optional<quint64> mediaErrors;
        quint64 temperatureKelvin = 0; // 0: unknown
        quint64 powerOnHours = 0;
    };

    std::optional<Ata> ata;
    std::optional<NVMe> nvme;
};

namespace UDisks2 {

inline constexpr char kService[] = "org.freedesktop.UDisks2";

// The SMART state of the drive behind the whole block device `deviceNumber`
// (the kernel's dev_t, as in the Block interface's DeviceNumber). Absent when
// the bus is not connected, the service does not answer within
// `timeoutMs` per call, or it knows no drive for that device. Blocks the
// calling thread for at most two calls; never asks for authorization.
// `service` is the bus name the service answers on.
std::optional<UDisks2DriveSmart> driveSmart(const QDBusConnection& bus, const QString& service,
                                            quint64 deviceNumber, int timeoutMs);

} // namespace UDisks2
