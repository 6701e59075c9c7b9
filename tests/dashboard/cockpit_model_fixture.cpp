/*
 * Builds a real AppState over fakes. The stores accept every record and keep none, the quota
 * reader always returns the placeholder, and two ManualQueues hold submitted jobs until runAll.
 * The monitor is seeded with the launch sample before AppState is constructed, so everything it
 * reads starts from that sample.
 */
#include "cockpit_model_fixture.h"

#include <QCoreApplication>

namespace {

// One object serves both store interfaces; record always reports success, so writes never fail.
class NullStores final : public DiskGrowthStoring, public DiskIOHistoryStoring {
public:
    bool record(const DiskSnapshot&, QString*) override { return true; }
    bool record(const DiskIOTotalSnapshot&, QString*) override { return true; }
};

class PlaceholderReader final : public CodexQuotaReading {
public:
    CodexQuotaSnapshot read() override { return CodexQuotaSnapshot::placeholder(); }
};

}  // namespace

const QDateTime CockpitModelFixture::kLaunch = QDateTime::fromSecsSinceEpoch(1'738'312'200, Qt::UTC);

// The loop runs until the deque is empty, so a job that submits another to the same queue also
// runs here. Each job is moved out and popped before it is called, so it never runs from inside
// the deque.
void CockpitModelFixture::ManualQueue::runAll() {
    while (!jobs.empty()) {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
}

// 8 of 16 GiB in use matches the 50% memory figure. The second disk capacity field is the
// available bytes (250 of 1000 GiB). The read and write totals are baselines that later samples
// raise.
SystemSnapshot CockpitModelFixture::launchSample() {
    SystemSnapshot s;
    s.timestamp = kLaunch;
    s.memoryUsedPercent = 50;
    s.memoryUsedBytes = 8ull << 30;
    s.memoryTotalBytes = 16ull << 30;
    s.battery.statusText = "No battery";
    s.diskCapacity = {1000ull << 30, 250ull << 30, {}};
    s.diskCapacity.health.sourceDescription = "Volume health signals only";
    s.diskIO.sourceDescription = "IORegistry disk counters";
    s.diskIO.totalReadBytes = 1000;
    s.diskIO.totalWriteBytes = 2000;
    return s;
}

CockpitModelFixture::CockpitModelFixture() {
    monitor->next = launchSample();
    // Capacity is copied from the sample so snapshot() and diskCapacity() agree from the start.
    monitor->capacity = monitor->next.diskCapacity;
    auto stores = std::make_shared<NullStores>();
    state = std::make_unique<AppState>(monitor, stores, stores, std::make_shared<PlaceholderReader>(), refreshQueue,
                                       diskHealthQueue);
}

// Two event-loop passes let the job's posted result apply, along with anything queued while it is
// applied.
void CockpitModelFixture::completeDiskHealthReRead() {
    diskHealthQueue->runAll();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
