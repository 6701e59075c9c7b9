/*
 * Tests the AppState model, which samples the system through injected interfaces: a monitor, two
 * history stores, a quota reader and two work queues. The fakes record what they receive and can
 * be told to throw or fail. ManualQueue holds submitted jobs until runAll runs them and processes
 * events, so each test decides when background work happens and when its results reach the model.
 * The tests cover launch sampling, dropping overlapping requests, rate and since-launch I/O
 * arithmetic, history writes, the order of changed emissions, the 60-sample trend cap, tolerance
 * of failing sources, disk health rereads, pending jobs outliving the model, and real worker
 * threads.
 */
#include "monitoring/app_state.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>
#include "support/eventually.h"

namespace {

// A fixed UTC base time; every sample's timestamp is this plus an offset in seconds.
const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC);

// Capacity total is 1000, with available free space set by the caller (500 by default). Counters
// read and written are cumulative byte totals.
SystemSnapshot sample(qint64 seconds, quint64 read = 1000, quint64 written = 2000, quint64 available = 500) {
    SystemSnapshot s;
    s.timestamp = kT0.addSecs(seconds);
    s.diskCapacity = {1000, available, {}};
    s.diskIO.totalReadBytes = read;
    s.diskIO.totalWriteBytes = written;
    s.diskIO.sourceDescription = "IORegistry disk counters";
    return s;
}

// Hands out scripted samples; repeats the last one when the script runs out.
class FakeMonitor final : public SystemMonitoring {
public:
    std::deque<SystemSnapshot> samples;
    DiskCapacity capacity{2000, 1500, {}};
    bool throwOnSnapshot = false;
    int snapshotCalls = 0;

    // Calls are counted even when the monitor throws. The front sample is popped only while more
    // than one remains, so the last repeats; front() on an empty deque is undefined, so every test
    // seeds at least one sample. The mutex matters when a real worker thread calls this.
    SystemSnapshot snapshot() override {
        std::lock_guard lock(m_mutex);
        ++snapshotCalls;
        if (throwOnSnapshot)
            throw std::runtime_error("sampler failed");
        SystemSnapshot next = samples.front();
        if (samples.size() > 1)
            samples.pop_front();
        return next;
    }
    // Returns the scripted capacity under the same mutex; the disk health reread uses this instead
    // of a full snapshot.
    DiskCapacity diskCapacity() override {
        std::lock_guard lock(m_mutex);
        return capacity;
    }

private:
    std::mutex m_mutex;
};

// Both histories in one fake, remembering what was recorded.
class FakeStores final : public DiskGrowthStoring, public DiskIOHistoryStoring {
public:
    QList<DiskSnapshot> disks;
    QList<DiskIOTotalSnapshot> totals;
    bool fail = false;
    // The snapshot is appended before the throw, so a failed write still shows up in disks. The
    // I/O store signals failure by returning false instead, giving the two stores different
    // failure modes.
    bool record(const DiskSnapshot& s, QString*) override {
        disks.append(s);
        if (fail)
            throw std::runtime_error("disk full");
        return true;
    }
    bool record(const DiskIOTotalSnapshot& s, QString*) override {
        totals.append(s);
        return !fail;
    }
};

class FakeCodexReader final : public CodexQuotaReading {
public:
    // Starts as the placeholder, which LaunchState expects before any read.
    CodexQuotaSnapshot next = CodexQuotaSnapshot::placeholder();
    bool throwOnRead = false;
    CodexQuotaSnapshot read() override {
        if (throwOnRead)
            throw std::runtime_error("log folder vanished");
        return next;
    }
};

// Keeps submitted jobs until the test runs them.
class ManualQueue final : public WorkQueue {
public:
    std::deque<std::function<void()>> jobs;
    void submit(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    // Runs every waiting job, then delivers their results to the model.
    void runAll() {
        // Each job is moved out and popped before it runs, so a job that submits another only
        // appends; the loop then runs that one too.
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
        QCoreApplication::processEvents();
    }
};

// The same FakeStores object is passed as both history stores. Refresh and disk health use
// separate queues, so each can be drained on its own.
class AppStateTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMonitor> monitor = std::make_shared<FakeMonitor>();
    std::shared_ptr<FakeStores> stores = std::make_shared<FakeStores>();
    std::shared_ptr<FakeCodexReader> codex = std::make_shared<FakeCodexReader>();
    std::shared_ptr<ManualQueue> refreshQueue = std::make_shared<ManualQueue>();
    std::shared_ptr<ManualQueue> healthQueue = std::make_shared<ManualQueue>();

    // Seeds the monitor before constructing, because construction already takes one snapshot.
    std::unique_ptr<AppState> make(std::deque<SystemSnapshot> samples) {
        monitor->samples = std::move(samples);
        return std::make_unique<AppState>(monitor, stores, stores, codex, refreshQueue, healthQueue);
    }
};

TEST_F(AppStateTest, LaunchState) {
    auto state = make({sample(0)});
    EXPECT_EQ(monitor->snapshotCalls, 1);
    EXPECT_EQ(state->system(), sample(0));
    EXPECT_EQ(state->launchSystem(), sample(0));
    EXPECT_EQ(state->sessionStartedAt(), kT0);
    EXPECT_EQ(state->diskHealthCheckedAt(), kT0);
    EXPECT_EQ(state->diskGrowth().growthBytes, 0);
    EXPECT_EQ(state->diskGrowth().observedHours, 0.0);
    EXPECT_EQ(state->diskGrowth().statusText, "Since launch disk history ready");
    EXPECT_EQ(state->codexQuota(), CodexQuotaSnapshot::placeholder());
    ASSERT_EQ(state->dashboardTrendSamples().size(), 1);
    EXPECT_EQ(state->dashboardTrendSamples().first().timestamp, kT0);
    EXPECT_FALSE(state->isRefreshing());
    EXPECT_FALSE(state->isDiskHealthRefreshing());
    EXPECT_EQ(state->diskHealthCheckSequence(), 0u);
    EXPECT_TRUE(stores->disks.isEmpty()); // creation writes no history
}

// The second refresh is dropped while the first is pending, so only one job is queued. Snapshot
// calls reach 2: one at launch, one from the refresh.
TEST_F(AppStateTest, OverlappingRefreshesAreDropped) {
    auto state = make({sample(0), sample(120)});
    state->refresh();
    state->refresh();
    EXPECT_EQ(refreshQueue->jobs.size(), 1u);
    EXPECT_TRUE(state->isRefreshing());
    refreshQueue->runAll();
    EXPECT_FALSE(state->isRefreshing());
    EXPECT_EQ(monitor->snapshotCalls, 2);
    state->refresh();
    EXPECT_EQ(refreshQueue->jobs.size(), 1u);
}

// The refresh sample's counters equal the launch sample's (1000 read, 2000 written), so rates and
// since-launch totals are all 0. One free-space record (available 500, capacity 1000) and one
// counter record are written, both at t+120.
TEST_F(AppStateTest, FirstRefreshAgainstTheLaunchSample) {
    auto state = make({sample(0), sample(120)});
    codex->next.sourceDescription = "local Codex log signal";
    state->refresh();
    refreshQueue->runAll();
    const DiskIOSnapshot& io = state->system().diskIO;
    EXPECT_EQ(io.readBytesPerSecond, 0u);
    EXPECT_EQ(io.writeBytesPerSecond, 0u);
    EXPECT_EQ(io.readBytes24h, 0u);
    EXPECT_EQ(io.writeBytes24h, 0u);
    EXPECT_EQ(io.sourceDescription, "Since launch I/O ready");
    EXPECT_EQ(state->codexQuota().sourceDescription, "local Codex log signal");
    EXPECT_EQ(state->diskHealthCheckedAt(), kT0.addSecs(120));
    EXPECT_EQ(state->dashboardTrendSamples().size(), 2);
    EXPECT_EQ(stores->disks, (QList<DiskSnapshot>{{kT0.addSecs(120), 500, 1000}}));
    EXPECT_EQ(stores->totals, (QList<DiskIOTotalSnapshot>{{kT0.addSecs(120), 1000, 2000}}));
}

// First refresh over 10 s: reads 1000 to 2000 is 100 B/s, writes 1000 to 1500 is 50 B/s. On the
// second refresh reads fall from 2000 to 1500, and both rates are empty even though writes rose.
// The since-launch totals still use the first sample: 1500 - 1000 = 500 and 3000 - 1000 = 2000.
TEST_F(AppStateTest, RatesAgainstThePreviousSampleAndSinceLaunchAgainstTheFirst) {
    auto state = make({sample(0, 1000, 1000), sample(10, 2000, 1500), sample(20, 1500, 3000)});
    state->refresh();
    refreshQueue->runAll();
    EXPECT_EQ(state->system().diskIO.readBytesPerSecond, 100u);
    EXPECT_EQ(state->system().diskIO.writeBytesPerSecond, 50u);
    state->refresh();
    refreshQueue->runAll();
    // Read fell below the previous sample but not below launch.
    const DiskIOSnapshot& io = state->system().diskIO;
    EXPECT_FALSE(io.readBytesPerSecond);
    EXPECT_FALSE(io.writeBytesPerSecond);
    EXPECT_EQ(io.readBytes24h, 500u);
    EXPECT_EQ(io.writeBytes24h, 2000u);
}

// With counters reset, no I/O totals are recorded, but free space still is, and the new trend
// sample has no read activity.
TEST_F(AppStateTest, MissingCountersWriteNoIOHistory) {
    SystemSnapshot noCounters = sample(120);
    noCounters.diskIO = {};
    noCounters.diskIO.sourceDescription = "Disk I/O counters unavailable";
    auto state = make({sample(0), noCounters});
    state->refresh();
    refreshQueue->runAll();
    EXPECT_TRUE(stores->totals.isEmpty());
    EXPECT_EQ(stores->disks.size(), 1);
    EXPECT_EQ(state->system().diskIO.sourceDescription, "Disk I/O counters unavailable");
    EXPECT_FALSE(state->dashboardTrendSamples().last().diskReadActivityPercent);
}

// Free space drops from 500 to 400, so growth is 100. Each changed emission applies one more part:
// system, growth, quota, trend, then check time. The refreshing flag is false afterwards, yet none
// of the five emissions reports it cleared.
TEST_F(AppStateTest, AppliesInOrder) {
    auto state = make({sample(0), sample(120, 1000, 2000, 400)});
    codex->next.sourceDescription = "local Codex log signal";
    state->refresh();
    QStringList steps;
    QObject::connect(state.get(), &AppState::changed, [&] {
        // growthBytes is optional; value_or(-1) would show an empty one as -1.
        steps << QStringLiteral("system=%1 growth=%2 codex=%3 trend=%4 checked=%5 refreshing=%6")
                     .arg(state->system().timestamp == kT0.addSecs(120))
                     .arg(state->diskGrowth().growthBytes.value_or(-1))
                     .arg(state->codexQuota().sourceDescription == "local Codex log signal")
                     .arg(state->dashboardTrendSamples().size())
                     .arg(state->diskHealthCheckedAt() == kT0.addSecs(120))
                     .arg(state->isRefreshing());
    });
    refreshQueue->runAll();
    EXPECT_EQ(steps, (QStringList{
                         "system=1 growth=0 codex=0 trend=1 checked=0 refreshing=1",
                         "system=1 growth=100 codex=0 trend=1 checked=0 refreshing=1",
                         "system=1 growth=100 codex=1 trend=1 checked=0 refreshing=1",
                         "system=1 growth=100 codex=1 trend=2 checked=0 refreshing=1",
                         "system=1 growth=100 codex=1 trend=2 checked=1 refreshing=1",
                     }));
    EXPECT_FALSE(state->isRefreshing());
    // The new trend sample carries the new quota.
    EXPECT_EQ(state->dashboardTrendSamples().last().timestamp, kT0.addSecs(120));
}

// Launch plus 61 refreshes gives 62 samples (t+0 to t+61). With a cap of 60 the oldest two are
// dropped, so the history runs from t+2 to t+61.
TEST_F(AppStateTest, TrendHistoryKeepsTheLast60) {
    std::deque<SystemSnapshot> samples;
    for (int i = 0; i <= 61; ++i)
        samples.push_back(sample(i));
    auto state = make(samples);
    for (int i = 1; i <= 61; ++i) {
        state->refresh();
        refreshQueue->runAll();
        ASSERT_LE(state->dashboardTrendSamples().size(), 60);
    }
    EXPECT_EQ(state->dashboardTrendSamples().size(), 60);
    EXPECT_EQ(state->dashboardTrendSamples().first().timestamp, kT0.addSecs(2));
    EXPECT_EQ(state->dashboardTrendSamples().last().timestamp, kT0.addSecs(61));
}

// In the first refresh the monitor throws but the quota read still applies, while the system
// sample and trend stay as they were. In the second the quota read throws and the previous quota
// is kept, the free-space store throws, and the I/O store returns false. The flag clears both
// times.
TEST_F(AppStateTest, ThrowingSourcesDoNotStickTheRefresh) {
    auto state = make({sample(0), sample(120)});
    codex->next.sourceDescription = "local Codex log signal";
    monitor->throwOnSnapshot = true;
    state->refresh();
    refreshQueue->runAll();
    EXPECT_FALSE(state->isRefreshing());
    EXPECT_EQ(state->system(), sample(0)); // nothing sampled, nothing replaced
    EXPECT_EQ(state->codexQuota().sourceDescription, "local Codex log signal");
    EXPECT_EQ(state->dashboardTrendSamples().size(), 1);

    monitor->throwOnSnapshot = false;
    codex->throwOnRead = true;
    stores->fail = true; // the free-space store throws, the I/O store fails
    state->refresh();
    refreshQueue->runAll();
    EXPECT_FALSE(state->isRefreshing());
    EXPECT_EQ(state->system().timestamp, kT0.addSecs(120));
    EXPECT_EQ(state->codexQuota().sourceDescription, "local Codex log signal");
    EXPECT_EQ(state->dashboardTrendSamples().size(), 2);
    EXPECT_EQ(stores->totals.size(), 1); // still written after the other store threw
}

// A second request while one is pending is dropped. A reread replaces only the capacity, bumps the
// sequence, and moves the check time past kT0 without a new sample, a trend entry or a history
// write.
TEST_F(AppStateTest, DiskHealthReread) {
    auto state = make({sample(0)});
    SystemSnapshot before = state->system();
    QSignalSpy spy(state.get(), &AppState::changed);
    state->refreshDiskHealth();
    state->refreshDiskHealth();
    EXPECT_EQ(healthQueue->jobs.size(), 1u);
    EXPECT_TRUE(state->isDiskHealthRefreshing());
    healthQueue->runAll();
    EXPECT_FALSE(state->isDiskHealthRefreshing());
    EXPECT_EQ(state->diskHealthCheckSequence(), 1u);
    EXPECT_EQ(state->system().diskCapacity, monitor->capacity);
    before.diskCapacity = monitor->capacity;
    EXPECT_EQ(state->system(), before); // nothing else in the sample changed
    EXPECT_GT(state->diskHealthCheckedAt(), kT0);
    EXPECT_EQ(state->dashboardTrendSamples().size(), 1);
    EXPECT_TRUE(stores->disks.isEmpty());

    state->refreshDiskHealth();
    healthQueue->runAll();
    EXPECT_EQ(state->diskHealthCheckSequence(), 2u);
    EXPECT_GE(spy.count(), 2);
}

// Both jobs are still queued when the model is destroyed; running them afterwards exercises the
// path where results have no model left to reach.
TEST_F(AppStateTest, ResultsForAModelThatIsGoneAreDropped) {
    auto state = make({sample(0), sample(120)});
    state->refresh();
    state->refreshDiskHealth();
    state.reset();
    refreshQueue->runAll(); // must not touch the destroyed model
    healthQueue->runAll();
    SUCCEED();
}

// Uses real SerialWorkQueue threads instead of ManualQueue, so completion is polled with
// EXPECT_EVENTUALLY rather than driven by runAll.
TEST(AppStateWorkerTest, RefreshOnARealWorkerThread) {
    auto monitor = std::make_shared<FakeMonitor>();
    monitor->samples = {sample(0), sample(1)};
    auto stores = std::make_shared<FakeStores>();
    AppState state(monitor, stores, stores, std::make_shared<FakeCodexReader>(),
                   std::make_shared<SerialWorkQueue>("Veltrane.AppState.refresh", QThread::LowPriority),
                   std::make_shared<SerialWorkQueue>("Veltrane.AppState.diskHealth", QThread::NormalPriority));
    state.refresh();
    state.refreshDiskHealth();
    EXPECT_EVENTUALLY(!state.isRefreshing() && !state.isDiskHealthRefreshing());
    EXPECT_EQ(state.dashboardTrendSamples().size(), 2);
    EXPECT_EQ(state.diskHealthCheckSequence(), 1u);
}

} // namespace
