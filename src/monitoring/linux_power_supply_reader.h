#pragma once

#include "monitoring/system_snapshot.h"

#include <QString>

// The machine's battery from the folder that stands for /sys: the first
// supply (by name) of type Battery that is present and does not belong to a
// peripheral (scope Device). Without one: "No battery" and all values absent.
// Charging means a Mains supply is online; on machines that list no Mains
// supply the battery's own status decides. The time remaining is only given
// while discharging.
BatterySnapshot readBattery(const QString& sysRoot);
