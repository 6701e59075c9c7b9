#pragma once

#include "cleanup/disk_cleanup_page_fixture.h"
#include "cleanup/ui/disk_cleanup_view.h"
#include "monitoring/app_state.h"
#include "monitoring/codex_quota_snapshot.h"
#include "platform/user_defaults.h"

#include <QTemporaryDir>

#include <memory>

// A real AppState over a disk of the size the test sets, stores that keep
// nothing and queues that run each job at once.
struct CleanupPageState {
    class Disk final : public SystemMonitoring {
    public:
        DiskCapacity capacity{1000, 1000, {}};
        SystemSnapshot snapshot() override {
            SystemSnapshot sample;
            // Stamped at call time, so each reading carries a fresh timestamp.
            sample.timestamp = QDateTime::currentDateTimeUtc();
            sample.diskCapacity = capacity;
            return sample;
        }
        DiskCapacity diskCapacity() override { return capacity; }
    };
    class NoHistory final : public DiskGrowthStoring, public DiskIOHistoryStoring {
    public:
        bool record(const DiskSnapshot&, QString*) override { return true; }
        bool record(const DiskIOTotalSnapshot&, QString*) override { return true; }
    };
    class NoQuota final : public CodexQuotaReading {
    public:
        CodexQuotaSnapshot read() override { return CodexQuotaSnapshot::placeholder(); }
    };
    class AtOnce final : public WorkQueue {
    public:
        void submit(std::function<void()> job) override { job(); }
    };

    explicit CleanupPageState(DiskCapacity capacity = {1000, 1000, {}}) {
        // Members are initialised before this body runs, so disk and history already exist; the
        // capacity is set before AppState is built, so its first reading sees the test's value.
        disk->capacity = capacity;
        // One NoHistory object serves as both the growth store and the I/O store.
        state = std::make_unique<AppState>(disk, history, history, std::make_shared<NoQuota>(),
                                           std::make_shared<AtOnce>(), std::make_shared<AtOnce>());
    }

    std::shared_ptr<Disk> disk = std::make_shared<Disk>();
    std::shared_ptr<NoHistory> history = std::make_shared<NoHistory>();
    std::unique_ptr<AppState> state;
};
