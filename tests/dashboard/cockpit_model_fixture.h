#pragma once

#include "monitoring/app_state.h"

#include <QDateTime>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// A real AppState over fakes: a scripted machine, stores that keep nothing,
// the quota placeholder, and queues that run their jobs only when told.
struct CockpitModelFixture {
    static const QDateTime kLaunch;

    class Monitor final : public SystemMonitoring {
    public:
        SystemSnapshot next;
        DiskCapacity capacity;
        SystemSnapshot snapshot() override {
            std::lock_guard lock(mutex);
            return next;
        }
        DiskCapacity diskCapacity() override {
            std::lock_guard lock(mutex);
            return capacity;
        }
        std::mutex mutex;
    };

    class ManualQueue final : public WorkQueue {
    public:
        void submit(std::function<void()> job) override { jobs.push_back(std::move(job)); }
        // Runs the waiting jobs here; their results reach the model on the next event-loop turn.
        void runAll();
        std::deque<std::function<void()>> jobs;
    };

    CockpitModelFixture();
    // The launch sample: memory and disk present; CPU, rates and battery absent.
    static SystemSnapshot launchSample();

    // Runs the disk-health job and lets its result apply.
    void completeDiskHealthReRead();

    std::shared_ptr<Monitor> monitor = std::make_shared<Monitor>();
    std::shared_ptr<ManualQueue> refreshQueue = std::make_shared<ManualQueue>();
    std::shared_ptr<ManualQueue> diskHealthQueue = std::make_shared<ManualQueue>();
    std::unique_ptr<AppState> state;
};
