#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// The wait between two heartbeats. The account store only ever waits through
// this, so tests can drive the heartbeat without real time passing.
class HeartbeatScheduler {
public:
    virtual ~HeartbeatScheduler() = default;
    // Runs `then` on the context's thread after `delay`, never before the
    // call returns and never once `context` has been destroyed.
    virtual void wait(QObject* context, std::chrono::milliseconds delay, std::function<void()> then) = 0;
};

// Waits with a single-shot timer.
class TimerHeartbeatScheduler final : public HeartbeatScheduler {
public:
    void wait(QObject* context, std::chrono::milliseconds delay, std::function<void()> then) override;
};
