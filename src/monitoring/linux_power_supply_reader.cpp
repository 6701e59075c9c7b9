/*
 * Finds the machine's battery among the power supplies under a sysfs root and fills a battery
 * snapshot from its files. One pass over the supplies picks the first usable battery and notes
 * whether any Mains supply exists and whether one is online. The level and the time to empty come
 * from helpers that try several sets of kernel attributes in turn. Each helper returns absent when
 * none of them can be read.
 */
#include "monitoring/linux_power_supply_reader.h"

#include "monitoring/linux_sysfs_files.h"

namespace {

using LinuxSysfs::readInteger;
using LinuxSysfs::readText;

std::optional<double> ratioPercent(const QString& folder, const char* nowName, const char* fullName) {
    const std::optional<qint64> now = readInteger(folder + QLatin1String(nowName));
    const std::optional<qint64> full = readInteger(folder + QLatin1String(fullName));
    // A zero or negative full value gives absent instead of a division by it. For example,
    // energy_now 30000000 over energy_full 60000000 gives 50.0.
    if (!now || !full || *full <= 0)
        return std::nullopt;
    return double(*now) / double(*full) * 100.0;
}

std::optional<double> levelPercent(const QString& battery) {
    // The energy pair is tried before the charge pair, and the capacity file is tried only last.
    if (const auto percent = ratioPercent(battery, "/energy_now", "/energy_full"))
        return percent;
    if (const auto percent = ratioPercent(battery, "/charge_now", "/charge_full"))
        return percent;
    if (const auto capacity = readInteger(battery + QStringLiteral("/capacity")))
        return double(*capacity);
    return std::nullopt;
}

std::optional<qint64> minutesToEmpty(const QString& battery) {
    if (const auto seconds = readInteger(battery + QStringLiteral("/time_to_empty_now")))
        return *seconds / 60;
    const std::optional<qint64> energy = readInteger(battery + QStringLiteral("/energy_now"));
    const std::optional<qint64> power = readInteger(battery + QStringLiteral("/power_now"));
    if (energy && power && *energy >= 0 && *power > 0)
        return qint64(double(*energy) / double(*power) * 60.0);
    return std::nullopt;
}

} // namespace

BatterySnapshot readBattery(const QString& sysRoot) {
    const QString supplies = sysRoot + QStringLiteral("/class/power_supply/");
    std::optional<QString> battery;
    bool anyMains = false;
    bool mainsOnline = false;
    for (const QString& name : LinuxSysfs::entryNames(supplies)) {
        const QString folder = supplies + name;
        const QString type = readText(folder + QStringLiteral("/type")).value_or(QString());
        if (type == QLatin1String("Mains")) {
            anyMains = true;
            // With several Mains supplies, one reporting online as 1 is enough, and a missing
            // online file counts as offline.
            mainsOnline = mainsOnline || readInteger(folder + QStringLiteral("/online")).value_or(0) == 1;
        } else if (type == QLatin1String("Battery") && !battery &&
                   readText(folder + QStringLiteral("/scope")) != QStringLiteral("Device") &&
                   readInteger(folder + QStringLiteral("/present")).value_or(1) != 0) {
            battery = folder;
        }
    }

    BatterySnapshot snapshot;
    if (!battery) {
        snapshot.statusText = QStringLiteral("No battery");
        return snapshot;
    }
    const QString status = readText(*battery + QStringLiteral("/status")).value_or(QString());
    const bool onAC = anyMains ? mainsOnline
                               : status == QLatin1String("Charging") || status == QLatin1String("Full") ||
                                     status == QLatin1String("Not charging");
    snapshot.percent = levelPercent(*battery);
    snapshot.isCharging = onAC;
    snapshot.statusText = onAC ? QStringLiteral("Charging") : QStringLiteral("On battery");
    // While charging, power_now is the charging power: no time to empty then.
    if (!onAC && status != QLatin1String("Charging"))
        snapshot.timeRemainingMinutes = minutesToEmpty(*battery);
    return snapshot;
}
