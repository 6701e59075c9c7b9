// CPU time of one refresh job on the worker: a sample of this machine, both
// history records against files of 21,600 points (30 days at 120 s), the
// since-launch figures and a Codex read of an empty log folder.
#include "monitoring/codex_quota_reader.h"
#include "monitoring/disk_history_stores.h"
#include "monitoring/linux_machine_readers.h"
#include "monitoring/refresh_job.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStoredPoints = 21'600;
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC);

void writeHistory(const QString& path, const HistoryKeys& keys, const QDateTime& newest) {
    QList<HistoryPoint> points;
    for (int i = kStoredPoints - 1; i >= 0; --i)
        points.append({newest.addSecs(-qint64(i) * 120), 400'000'000'000ull + quint64(i), 1'000'000'000'000ull});
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(encodeHistoryPoints(points, keys));
}

// `stepSeconds` between refreshes: 1 is the sport theme's interval (the
// files are written once per 120 refreshes), 120 the normal one (every
// refresh rewrites both files).
void refreshJob(benchmark::State& state, qint64 stepSeconds) {
    QTemporaryDir dir;
    const QString disks = dir.filePath("disk-snapshots.json");
    const QString io = dir.filePath("disk-io-history.json");
    writeHistory(disks, {"availableBytes", "totalBytes"}, kStart);
    writeHistory(io, {"readBytes", "writeBytes"}, kStart);

    auto clock = std::make_shared<QDateTime>(kStart);
    SystemMonitor monitor(linuxMachineSources({}, [clock] { return *clock; }));
    DiskGrowthStore diskStore(disks, kDiskHistoryRetentionSeconds);
    DiskIOHistoryStore ioStore(io, kDiskHistoryRetentionSeconds);
    UserDefaults defaults(dir.filePath("defaults.json"));
    QDir(dir.path()).mkdir("sessions");
    CodexQuotaReader codex(defaults, dir.path(), dir.filePath("sessions"));
    const SystemSnapshot launch = monitor.snapshot();
    SystemSnapshot previous = launch;

    for (auto _ : state) {
        *clock = clock->addSecs(stepSeconds);
        RefreshResult result = computeRefreshResult(previous, launch, monitor, diskStore, ioStore, codex);
        previous = *result.system;
        benchmark::DoNotOptimize(result);
    }
}

void BM_RefreshJobEverySecond(benchmark::State& state) { refreshJob(state, 1); }
void BM_RefreshJobEvery120Seconds(benchmark::State& state) { refreshJob(state, 120); }

} // namespace

BENCHMARK(BM_RefreshJobEverySecond)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_RefreshJobEvery120Seconds)->Unit(benchmark::kMicrosecond)->Iterations(50);

BENCHMARK_MAIN();
