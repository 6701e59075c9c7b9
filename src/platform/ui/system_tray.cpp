#include "platform/ui/system_tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kBusTimeoutMs = 500;

bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace

bool systemTrayAvailable() {
    // Qt settles once per process, when first asked, whether its tray icons
    // go over the bus. Asking it while no bus host exists would keep a host
    // that starts later from ever showing the icon, so the bus is asked
    // first and Qt only when a host is there or X11 may have a tray.
    if (statusNotifierHostRegistered()) return QSystemTrayIcon::isSystemTrayAvailable();
    return QGuiApplication::platformName() == QLatin1String("xcb") && QSystemTrayIcon::isSystemTrayAvailable();
}

SystemTrayWatcher::SystemTrayWatcher(std::function<bool()> probe, std::chrono::milliseconds interval,
                                     QObject* parent)
    : QObject(parent), m_probe(std::move(probe)) {
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_probe()) return;
        m_timer.stop();
        emit appeared();
    });
    m_timer.start();
}
