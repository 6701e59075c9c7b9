#pragma once

#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/disk_history_records.h"
#include "monitoring/disk_history_stores.h"
#include "monitoring/system_monitoring.h"

#include <optional>

// The background part of one refresh: a new sample, the two history
// records, the since-launch figures and the Codex read. Runs on the refresh
// worker; never throws. A source that fails leaves its part absent, and a
// failed history write is dropped.
struct RefreshResult {
    std::optional<SystemSnapshot> system; // with its disk I/O part completed
    std::optional<DiskGrowthSummary> diskGrowth;
    std::optional<CodexQuotaSnapshot> codexQuota;
};

RefreshResult computeRefreshResult(const SystemSnapshot& previous, const SystemSnapshot& launch,
                                   SystemMonitoring& monitor, DiskGrowthStoring& diskStore,
                                   DiskIOHistoryStoring& diskIOStore, CodexQuotaReading& codexReader);

// Runs `step`, turning anything it throws into an absent result.
template <typename Step>
auto guardedStep(Step step) -> std::optional<decltype(step())> {
    try {
        return step();
    } catch (...) {
        return std::nullopt;
    }
}
