#include "dashboard/disk_health_check_feedback.h"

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
