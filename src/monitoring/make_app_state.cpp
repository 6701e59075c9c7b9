/*
 * Builds the monitoring model from its concrete parts. Each part is handed to AppState as a shared
 * pointer.
 */
#include "monitoring/make_app_state.h"

#include "monitoring/codex_quota_reader.h"
#include "monitoring/system_monitor.h"
#include "platform/app_paths.h"

std::unique_ptr<AppState> makeAppState(UserDefaults& defaults, QObject* parent) {
    // Both history stores get the same kDiskHistoryRetentionSeconds. The queue labels become the
    // object names of their thread pools.
    return std::make_unique<AppState>(
        std::make_shared<SystemMonitor>(),
        std::make_shared<DiskGrowthStore>(DiskGrowthStore::defaultStoragePath(), kDiskHistoryRetentionSeconds),
        std::make_shared<DiskIOHistoryStore>(DiskIOHistoryStore::defaultStoragePath(),
                                             kDiskHistoryRetentionSeconds),
        std::make_shared<CodexQuotaReader>(defaults, AppPaths::realHomeDirectory()),
        std::make_shared<SerialWorkQueue>(QStringLiteral("Veltrane.AppState.refresh"), QThread::LowPriority),
        std::make_shared<SerialWorkQueue>(QStringLiteral("Veltrane.AppState.diskHealth"), QThread::NormalPriority),
        parent);
}
