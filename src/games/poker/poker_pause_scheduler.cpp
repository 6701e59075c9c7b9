/*
 * Gives the process-wide timer scheduler. Its pauses are precise single-shot timers bound to the
 * context object's lifetime.
 */
#include "games/poker/poker_pause_scheduler.h"

#include <QTimer>

TimerPauseScheduler& TimerPauseScheduler::shared() {
    static TimerPauseScheduler instance;
    return instance;
}

void TimerPauseScheduler::pause(QObject* context, int milliseconds, std::function<void()> then) {
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(then));
}
