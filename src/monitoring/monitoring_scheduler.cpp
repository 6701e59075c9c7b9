#include "monitoring/monitoring_scheduler.h"

#include "platform/user_defaults.h"

MonitoringScheduler::MonitoringScheduler(UserDefaults& defaults, std::function<void()> tick, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_tick(std::move(tick)) {
    connect(&m_defaults, &UserDefaults::changed, this, [this] {
        if (isRunning())
            applyMonitoringInterval();
    });
}

int MonitoringScheduler::monitoringInterval(const UserDefaults& defaults) {
    // Only a Boolean true counts; a text "true" or a number does not.
    return defaults.boolValue(QStringLiteral("dashboardSportThemeEnabled")) == true ? kSportIntervalSeconds
                                                                                    : kNormalIntervalSeconds;
}

void MonitoringScheduler::applyMonitoringInterval() {
    const int interval = monitoringInterval(m_defaults);
    if (m_currentInterval == interval)
        return;
    stop();
    m_currentInterval = interval;
    // The immediate refresh, on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { m_tick(); });
    m_timer = new QTimer(this);
    // A coarse timer may fire up to 5% early; the history files keep one
    // point per 120 s and would skip an early tick.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(interval * 1000);
    connect(m_timer, &QTimer::timeout, this, [this] { m_tick(); });
    m_timer->start();
}

void MonitoringScheduler::stop() {
    if (m_timer) {
        m_timer->stop();
        // Later: stop may run inside the timer's own tick.
        m_timer->deleteLater();
    }
    m_timer = nullptr;
    m_currentInterval.reset();
}
