// Scan of a generated home folder whose caches hold 200,000 files, with and
// without the in-use check (every process of the user read from /proc),
// beside `du -s` of the same tree in the same run.

#include "cleanup/disk_cleanup_service.h"
#include "platform/directory_tree_size.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kApplications = 50;
constexpr int kFoldersPerApplication = 40;
constexpr int kFilesPerFolder = 100;  // 50 × 40 × 100 = 200,000 files

// Made once for the whole run: ".cache/appNN/dMM/fKK" with sizes of a few
// hundred bytes to a few KB.
class GeneratedHome {
public:
    static const GeneratedHome& instance() {
        static const GeneratedHome home;
        return home;
    }
    QString path() const { return m_dir.path() + "/home"; }

private:
    GeneratedHome() {
        for (int a = 0; a < kApplications; ++a) {
            for (int d = 0; d < kFoldersPerApplication; ++d) {
                const QString folder = QString("%1/.cache/app%2/d%3").arg(path()).arg(a).arg(d);
                QDir().mkpath(folder);
                const QByteArray prefix = QFile::encodeName(folder) + "/f";
                for (int f = 0; f < kFilesPerFolder; ++f) {
                    const int fd = ::open((prefix + QByteArray::number(f)).constData(),
                                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0) std::abort();
                    if (::ftruncate(fd, 200 + (a * 7 + d * 13 + f * 31) % 4000) != 0) std::abort();
                    ::close(fd);
                }
            }
        }
    }
    QTemporaryDir m_dir;
};

void scanGeneratedHome(benchmark::State& state, const DiskCleanupService::RunningApplicationsReader& running) {
    const QString home = GeneratedHome::instance().path();
    quint64 bytes = 0;
    for (auto _ : state) {
        const DiskCleanupScan scan = DiskCleanupService(home, running).scan();
        bytes = scan.categories[0].bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = kApplications * kFoldersPerApplication * kFilesPerFolder;
    state.counters["MB"] = double(bytes) / 1e6;
}

// As the page runs it: the user's processes are read while the tree is walked.
void BM_DiskCleanupScan(benchmark::State& state) {
    scanGeneratedHome(state, DiskCleanupService::liveRunningApplications());
}
BENCHMARK(BM_DiskCleanupScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DiskCleanupScanWithoutInUseCheck(benchmark::State& state) {
    scanGeneratedHome(state, {});
}
BENCHMARK(BM_DiskCleanupScanWithoutInUseCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The in-use check alone: every process of the user, as the scan reads them.
void BM_RunningApplicationsSnapshot(benchmark::State& state) {
    const QByteArray within = QFile::encodeName(GeneratedHome::instance().path());
    for (auto _ : state) benchmark::DoNotOptimize(RunningApplications::snapshot(within));
}
BENCHMARK(BM_RunningApplicationsSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_DuSummary(benchmark::State& state) {
    const QByteArray command = "du -s '" + QFile::encodeName(GeneratedHome::instance().path()) + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) state.SkipWithError("du failed");
    }
}
BENCHMARK(BM_DuSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The tree walk alone by thread count, to show where the time goes.
void BM_TreeSizeThreads(benchmark::State& state) {
    const QByteArray cache = QFile::encodeName(GeneratedHome::instance().path() + "/.cache");
    const auto parent = std::make_shared<const UniqueFd>(::open(cache.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<DirectoryTreeSize::Item> items;
    for (int a = 0; a < kApplications; ++a) items.push_back({parent, "app" + std::to_string(a)});
    for (auto _ : state) benchmark::DoNotOptimize(DirectoryTreeSize::measure(items, {}, int(state.range(0))));
}
BENCHMARK(BM_TreeSizeThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
