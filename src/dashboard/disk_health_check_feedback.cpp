/*
 * Holds the Check button's feedback and generation, emitting changed only when a value really
 * differs, and runs each delay of the cycle through the injected wait or else a timer.
 */
#include "dashboard/disk_health_check_feedback.h"

#include <QTimer>

void DiskHealthCheckFeedbackState::setGeneration(qint64 generation) {
    if (m_generation == generation) return;
    m_generation = generation;
    emit changed();
}

void DiskHealthCheckFeedbackState::set(DiskHealthCheckFeedback feedback) {
    if (m_feedback == feedback) return;
    m_feedback = feedback;
    emit changed();
}

void DiskHealthCheckFeedbackState::wait(std::chrono::milliseconds delay, std::function<void()> then) {
    if (m_wait) return m_wait(delay, std::move(then));
    // With this object as the timer's context, `then` is dropped if the state is destroyed before
    // the delay ends.
    QTimer::singleShot(delay, this, std::move(then));
}
