#pragma once

#include "dashboard/disk_health_check_feedback.h"

#include <chrono>
#include <functional>

// The Check button's cycle over the dashboard's feedback state:
// press -> checking -> (re-read applied) completed -> 2 s later idle, unless
// pressed again meanwhile. The state outlives the cockpit page, and so do the
// pending returns to idle, which are bound to the state object.
class DiskHealthCheckCycle final {
public:
    DiskHealthCheckCycle(DiskHealthCheckFeedbackState& state, std::function<bool()> modelRefreshing,
                         std::function<void()> startReRead);

    bool canPress() const;
    // The button's action: a new generation, `checking`, then the re-read.
    void press();
    // A re-read was applied while the panel is shown.
    void complete();
    // A page built while the feedback says `checking` but no re-read runs has
    // missed the completion (it came while the panel was hidden or being
    // rebuilt): finish it now, so the button never stays disabled.
    void catchUp();

    static constexpr std::chrono::milliseconds kReturnToIdle{2000};

private:
    DiskHealthCheckFeedbackState& m_state;
    std::function<bool()> m_modelRefreshing;
    std::function<void()> m_startReRead;
};
