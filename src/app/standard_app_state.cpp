/*
 * Assembles the application's model from concrete parts: a system monitor, the disk growth and
 * disk I/O history stores at their default paths, a Codex quota reader over the given defaults and
 * the Codex home directory, and two named work queues.
 */
#include "app/standard_app_state.h"

#include "monitoring/app_state.h"
#include "monitoring/codex_quota_reader.h"
#include "monitoring/disk_history_stores.h"
#include "monitoring/serial_work_queue.h"
#include "monitoring/system_monitor.h"
#include "platform/app_paths.h"

namespace {
// 30 days × 24 hours × 3600 seconds is 2,592,000 seconds; both history stores use this same
// period.
constexpr double kHistoryRetentionSeconds = 2'592'000; // 30 days
}

std::unique_ptr<AppState> makeStandardAppState(UserDefaults& defaults) {
    // The refresh queue gets low priority and the disk-health queue high priority, each under its
    // own name.
    return std::make_unique<AppState>(
        std::make_shared<SystemMonitor>(),
        std::make_shared<DiskGrowthStore>(DiskGrowthStore::defaultStoragePath(), kHistoryRetentionSeconds),
        std::make_shared<DiskIOHistoryStore>(DiskIOHistoryStore::defaultStoragePath(), kHistoryRetentionSeconds),
        std::make_shared<CodexQuotaReader>(defaults, AppPaths::codexHomeDirectory()),
        std::make_shared<SerialWorkQueue>(QStringLiteral("Veltrane.AppState.refresh"), QThread::LowPriority),
        std::make_shared<SerialWorkQueue>(QStringLiteral("Veltrane.AppState.diskHealth"), QThread::HighPriority));
}
