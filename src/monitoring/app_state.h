#pragma once

#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/dashboard_trend_sample.h"
#include "monitoring/disk_history_records.h"
#include "monitoring/disk_history_stores.h"
#include "monitoring/serial_work_queue.h"
#include "monitoring/system_monitoring.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <memory>

// The one monitoring model: the latest machine sample, the since-launch disk
// growth, the latest Codex quota, the dashboard's trend history and the
// state of the disk-health re-read. Lives on the main thread; every field
// changes there.
//
// `changed()` is emitted after each published field has been stored (once
// per field that a step sets, so one refresh sends several). Observers read
// the fields again on it and should coalesce bursts.
//
// A refresh samples the machine, records the two disk histories, derives
// the I/O rates and since-launch figures and reads the Codex logs on the
// refresh queue, then applies the results here in one pass. A refresh asked
// for while one is in flight is dropped. The disk-health re-read runs on its
// own queue and may overlap a refresh.
struct RefreshResult;

class AppState final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTrendSampleLimit = 60;

    // Takes the launch sample on the calling thread (the main thread).
    AppState(std::shared_ptr<SystemMonitoring> systemMonitor, std::shared_ptr<DiskGrowthStoring> diskStore,
             std::shared_ptr<DiskIOHistoryStoring> diskIOStore, std::shared_ptr<CodexQuotaReading> codexReader,
             std::shared_ptr<WorkQueue> refreshQueue, std::shared_ptr<WorkQueue> diskHealthRefreshQueue,
             QObject* parent = nullptr);
    ~AppState() override;

    // Published fields.
    const SystemSnapshot& system() const { return m_system; }
    const DiskGrowthSummary& diskGrowth() const { return m_diskGrowth; }
    const CodexQuotaSnapshot& codexQuota() const { return m_codexQuota; }
    // Oldest first, at most 60.
    const QList<DashboardTrendSample>& dashboardTrendSamples() const { return m_dashboardTrendSamples; }
    // When the disk capacity and health signals in `system` were read.
    QDateTime diskHealthCheckedAt() const { return m_diskHealthCheckedAt; }
    bool isDiskHealthRefreshing() const { return m_isDiskHealthRefreshing; }
    // Completed disk-health re-reads; grows by one per completion.
    quint64 diskHealthCheckSequence() const { return m_diskHealthCheckSequence; }

    // Fixed at creation: the time of the launch sample.
    QDateTime sessionStartedAt() const { return m_sessionStartedAt; }
    const SystemSnapshot& launchSystem() const { return m_launchSystem; }
    bool isRefreshing() const { return m_isRefreshing; }

    // Starts one refresh, or does nothing while one is in flight.
    void refresh();
    // Starts one re-read of the disk capacity and health signals, or does
    // nothing while one runs. Completion shows as a new
    // `diskHealthCheckSequence`.
    void refreshDiskHealth();

signals:
    void changed();

private:
    void applyRefreshResult(const RefreshResult& result);
    void applyDiskHealth(const std::optional<DiskCapacity>& capacity, const QDateTime& checkedAt);
    void appendTrendSample(const SystemSnapshot& sample, const CodexQuotaSnapshot& quota);

    SystemSnapshot m_system;
    DiskGrowthSummary m_diskGrowth;
    CodexQuotaSnapshot m_codexQuota;
    QList<DashboardTrendSample> m_dashboardTrendSamples;
    QDateTime m_diskHealthCheckedAt;
    bool m_isDiskHealthRefreshing = false;
    quint64 m_diskHealthCheckSequence = 0;
    QDateTime m_sessionStartedAt;

    std::shared_ptr<SystemMonitoring> m_systemMonitor;
    std::shared_ptr<DiskGrowthStoring> m_diskStore;
    std::shared_ptr<DiskIOHistoryStoring> m_diskIOStore;
    std::shared_ptr<CodexQuotaReading> m_codexReader;
    std::shared_ptr<WorkQueue> m_refreshQueue;
    std::shared_ptr<WorkQueue> m_diskHealthRefreshQueue;
    SystemSnapshot m_launchSystem;
    bool m_isRefreshing = false;
};
