#include "platform/ui/system_tray.h"

#include <QSystemTrayIcon>

bool systemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}
