#pragma once

#include <QObject>

#include <functional>

// The table's pauses (between actions, after a deal, for seat badges). The
// engine only ever waits through this, so tests can run hands instantly.
class PokerPauseScheduler {
public:
    virtual ~PokerPauseScheduler() = default;
    // Runs `then` on the main thread after `milliseconds`, never after
    // `context` has been destroyed. It never runs before the call returns.
    virtual void pause(QObject* context, int milliseconds, std::function<void()> then) = 0;
};

// Waits with single-shot timers on the monotonic clock.
class TimerPauseScheduler final : public PokerPauseScheduler {
public:
    static TimerPauseScheduler& shared();
    void pause(QObject* context, int milliseconds, std::function<void()> then) override;
};
