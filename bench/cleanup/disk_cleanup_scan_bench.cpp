// Scan of a generated home folder whose caches hold 200,000 files, with and
// without the in-use check (every process of the user read from /proc), and
// with 2,000 Unix sockets listening elsewhere on the machine, beside `du -s`
// of the same tree in the same run.

#include "cleanup/disk_cleanup_service.h"
#include "platform/directory_tree_size.h"
#include "support/forked_listener.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

constexpr int kListeners = 2000;

// Another process of the user listening on 2,000 Unix sockets bound in a
// folder outside the scanned tree, as long as the object lives: the kernel's
// table of sockets then has that many more rows, and the process that many
// more descriptors to read.
class SocketListeners {
public:
    SocketListeners() {
        std::vector<sockaddr_un> addresses(kListeners);
        for (int i = 0; i < kListeners; ++i) {
            const QByteArray path = QFile::encodeName(m_folder.path()) + "/s" + QByteArray::number(i);
            addresses[size_t(i)].sun_family = AF_UNIX;
            std::memcpy(addresses[size_t(i)].sun_path, path.constData(), size_t(path.size()));
        }
        m_pid = startForkedListener([&] {
            rlimit limit {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            for (const sockaddr_un& address : addresses) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    ::listen(fd, 1) != 0)
                    return false;
            }
            return true;
        });
        if (m_pid < 0) std::abort();
    }
    ~SocketListeners() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

private:
    QTemporaryDir m_folder;
    pid_t m_pid = -1;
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

void BM_DiskCleanupScanWith2000Listeners(benchmark::State& state) {
    const SocketListeners listeners;
    scanGeneratedHome(state, DiskCleanupService::liveRunningApplications());
}
BENCHMARK(BM_DiskCleanupScanWith2000Listeners)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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

void BM_RunningApplicationsSnapshotWith2000Listeners(benchmark::State& state) {
    const SocketListeners listeners;
    const QByteArray within = QFile::encodeName(GeneratedHome::instance().path());
    for (auto _ : state) benchmark::DoNotOptimize(RunningApplications::snapshot(within));
}
BENCHMARK(BM_RunningApplicationsSnapshotWith2000Listeners)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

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
