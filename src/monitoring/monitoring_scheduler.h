#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class UserDefaults;

// The repeating monitoring timer: every 1 s while the dashboard's sport
// theme ("dashboardSportThemeEnabled" holding a Boolean true) is on, else
// every 120 s. `applyMonitoringInterval` (re)starts the timer only when the
// interval changed, and each (re)start runs the tick once at once.
//
// While running it re-evaluates the interval on every change of the
// user-defaults store by itself; stopped, it stays stopped until the owner
// applies the interval again.
class MonitoringScheduler final : public QObject {
    Q_OBJECT
public:
    static constexpr int kNormalIntervalSeconds = 120;
    static constexpr int kSportIntervalSeconds = 1;

    // `tick` runs on each firing: the owner's refresh and title update.
    MonitoringScheduler(UserDefaults& defaults, std::function<void()> tick, QObject* parent = nullptr);

    // The interval that the settings call for, in seconds.
    static int monitoringInterval(const UserDefaults& defaults);

    void applyMonitoringInterval();
    // Stops the timer and forgets the interval.
    void stop();

    bool isRunning() const { return m_timer != nullptr; }
    std::optional<int> currentInterval() const { return m_currentInterval; }
    const QTimer* timer() const { return m_timer; }

private:
    UserDefaults& m_defaults;
    std::function<void()> m_tick;
    QPointer<QTimer> m_timer;
    std::optional<int> m_currentInterval;
};
