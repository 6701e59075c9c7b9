#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Whether the desktop shows tray icons now: a StatusNotifierItem host on the
// session bus (the Plasma panel, GNOME's AppIndicator extension, waybar...)
// or, on X11, a system tray that owns the tray selection. Without a tray the
// application has no status item, so nothing but its dashboard window can
// reach it.
bool systemTrayAvailable();

// Waits for a tray that starts after the application (a panel that comes up
// later at login): asks `probe` every `interval` and, the first time it says
// yes, emits appeared() and stops asking.
class SystemTrayWatcher final : public QObject {
    Q_OBJECT
public:
    SystemTrayWatcher(std::function<bool()> probe, std::chrono::milliseconds interval, QObject* parent = nullptr);

    bool isWatching() const { return m_timer.isActive(); }

signals:
    void appeared();

private:
    std::function<bool()> m_probe;
    QTimer m_timer;
};
