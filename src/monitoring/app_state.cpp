/*
 * Runs the monitoring model's two background reads and applies their results on the main thread.
 * refresh and refreshDiskHealth each set their busy flag, copy what their job needs and submit it
 * to their own work queue. The job posts its result back, where applyRefreshResult or
 * applyDiskHealth stores it, emits changed() and clears the flag. Each result carries a QPointer
 * to the model, so a result that comes back after the model is destroyed is dropped. The
 * constructor fills every published field from one launch sample, so the model is complete before
 * any refresh ends.
 */
#include "monitoring/app_state.h"

#include "monitoring/refresh_derivations.h"
#include "monitoring/refresh_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace {

// Runs `apply` on the main thread. It is posted to the application object,
// which outlives the model, and checks there whether the model still exists.
template <typename Apply>
void onMainThread(Apply apply) {
    // With a queued connection the functor never runs inline on the worker; it waits for the event
    // loop of the application object's thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(apply), Qt::QueuedConnection);
}

} // namespace

AppState::AppState(std::shared_ptr<SystemMonitoring> systemMonitor, std::shared_ptr<DiskGrowthStoring> diskStore,
                   std::shared_ptr<DiskIOHistoryStoring> diskIOStore,
                   std::shared_ptr<CodexQuotaReading> codexReader, std::shared_ptr<WorkQueue> refreshQueue,
                   std::shared_ptr<WorkQueue> diskHealthRefreshQueue, QObject* parent)
    : QObject(parent),
      m_systemMonitor(std::move(systemMonitor)),
      m_diskStore(std::move(diskStore)),
      m_diskIOStore(std::move(diskIOStore)),
      m_codexReader(std::move(codexReader)),
      m_refreshQueue(std::move(refreshQueue)),
      m_diskHealthRefreshQueue(std::move(diskHealthRefreshQueue)) {
    m_launchSystem = m_systemMonitor->snapshot();
    m_system = m_launchSystem;
    m_sessionStartedAt = m_launchSystem.timestamp;
    // Comparing the launch sample with itself gives the since-launch figures their starting point.
    m_diskGrowth = sinceLaunchGrowth(m_launchSystem, m_launchSystem);
    m_codexQuota = CodexQuotaSnapshot::placeholder();
    // The trend list starts with the launch sample, so it is not empty before the first refresh.
    m_dashboardTrendSamples = {dashboardTrendSample(m_launchSystem, m_codexQuota)};
    m_diskHealthCheckedAt = m_launchSystem.timestamp;
}

// Jobs hold their own copies of what they use; a result that arrives after
// the model is gone is dropped.
AppState::~AppState() = default;

void AppState::refresh() {
    if (m_isRefreshing)
        return;
    m_isRefreshing = true;

    // Inputs and collaborators are copied here on the main thread, so the job reads no model field
    // while the model may change or be destroyed.
    const SystemSnapshot previous = m_system;
    const SystemSnapshot launch = m_launchSystem;
    const std::shared_ptr<SystemMonitoring> monitor = m_systemMonitor;
    const std::shared_ptr<DiskGrowthStoring> diskStore = m_diskStore;
    const std::shared_ptr<DiskIOHistoryStoring> diskIOStore = m_diskIOStore;
    const std::shared_ptr<CodexQuotaReading> codexReader = m_codexReader;
    const QPointer<AppState> self(this);

    m_refreshQueue->submit([=] {
        const RefreshResult result =
            computeRefreshResult(previous, launch, *monitor, *diskStore, *diskIOStore, *codexReader);
        onMainThread([self, result] {
            if (self)
                self->applyRefreshResult(result);
        });
    });
}

void AppState::applyRefreshResult(const RefreshResult& result) {
    // Each part of the result is optional; a missing part keeps the field's old value.
    if (result.system) {
        m_system = *result.system;
        emit changed();
    }
    if (result.diskGrowth) {
        m_diskGrowth = *result.diskGrowth;
        emit changed();
    }
    if (result.codexQuota) {
        m_codexQuota = *result.codexQuota;
        emit changed();
    }
    // The trend sample is built after the quota step, so it pairs the new machine sample with the
    // newest quota held. The new snapshot also replaces the disk capacity, so the disk-health time
    // moves with it.
    if (result.system) {
        appendTrendSample(*result.system, m_codexQuota);
        m_diskHealthCheckedAt = result.system->timestamp;
        emit changed();
    }
    // Cleared even when every part is missing, so the next refresh can start.
    m_isRefreshing = false;
}

void AppState::appendTrendSample(const SystemSnapshot& sample, const CodexQuotaSnapshot& quota) {
    m_dashboardTrendSamples.append(dashboardTrendSample(sample, quota));
    emit changed();
    // Example: the 61st append makes the size 61, and remove(0, 1) drops the oldest, leaving 60.
    if (m_dashboardTrendSamples.size() > kTrendSampleLimit) {
        m_dashboardTrendSamples.remove(0, m_dashboardTrendSamples.size() - kTrendSampleLimit);
        emit changed();
    }
}

void AppState::refreshDiskHealth() {
    if (m_isDiskHealthRefreshing)
        return;
    m_isDiskHealthRefreshing = true;
    emit changed();

    const std::shared_ptr<SystemMonitoring> monitor = m_systemMonitor;
    const QPointer<AppState> self(this);
    m_diskHealthRefreshQueue->submit([=] {
        const std::optional<DiskCapacity> capacity = guardedStep([&] { return monitor->diskCapacity(); });
        // Taken on the worker right after the read, so it stamps the read rather than its later
        // application.
        const QDateTime checkedAt = QDateTime::currentDateTimeUtc();
        onMainThread([self, capacity, checkedAt] {
            if (self)
                self->applyDiskHealth(capacity, checkedAt);
        });
    });
}

void AppState::applyDiskHealth(const std::optional<DiskCapacity>& capacity, const QDateTime& checkedAt) {
    // A failed read still completes the check, leaving the old reading.
    if (capacity) {
        // Only the disk capacity changes; the rest of the latest machine sample stays as it is.
        SystemSnapshot updated = m_system;
        updated.diskCapacity = *capacity;
        m_system = updated;
        emit changed();
        m_diskHealthCheckedAt = checkedAt;
        emit changed();
    }
    // Runs whether or not the read succeeded, so observers see a failed check complete as well.
    m_isDiskHealthRefreshing = false;
    emit changed();
    ++m_diskHealthCheckSequence; // wraps at the top of its range
    emit changed();
}
