/*
 * Drives the Check button over the shared feedback state. A press raises the generation and starts
 * a re-read, complete marks it done and schedules the return to idle, and catchUp completes a
 * check whose re-read already ended.
 */
#include "dashboard/cockpit_health_check.h"

DiskHealthCheckCycle::DiskHealthCheckCycle(DiskHealthCheckFeedbackState& state, std::function<bool()> modelRefreshing,
                                           std::function<void()> startReRead)
    : m_state(state), m_modelRefreshing(std::move(modelRefreshing)), m_startReRead(std::move(startReRead)) {}

bool DiskHealthCheckCycle::canPress() const {
    return !m_modelRefreshing() && m_state.feedback() != DiskHealthCheckFeedback::checking;
}

void DiskHealthCheckCycle::press() {
    if (!canPress()) return;
    m_state.setGeneration(m_state.generation() + 1);
    m_state.setChecking();
    m_startReRead();
}

void DiskHealthCheckCycle::complete() {
    const qint64 generation = m_state.generation();
    m_state.setCompleted();
    DiskHealthCheckFeedbackState* state = &m_state;
    // Captures the state pointer and generation, not this, so it may fire after the cycle is gone.
    // A press meanwhile raises the generation, and this stale return then does nothing.
    m_state.wait(kReturnToIdle, [state, generation] {
        if (state->generation() == generation) state->setIdle();
    });
}

void DiskHealthCheckCycle::catchUp() {
    if (m_state.feedback() == DiskHealthCheckFeedback::checking && !m_modelRefreshing()) complete();
}
