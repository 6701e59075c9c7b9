/*
 * Implements the heartbeat wait with a precise single-shot timer bound to the context.
 */
#include "community/service/heartbeat_scheduler.h"

#include <QTimer>

void TimerHeartbeatScheduler::wait(QObject* context, std::chrono::milliseconds delay, std::function<void()> then) {
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(then));
}
