// Scores every one of the 133,784,560 seven-card hands, checks how many fall
// in each category against the published table, and reports the rate of
// evaluations per second of one core (CPU time of the worker threads).
//
// Usage: bench_games_poker_poker_evaluator_bench [--threads N]
// Exits 1 when a count differs.

#include "games/poker/poker_evaluator.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Indexed by the value of `category()`; the nine counts add up to 133,784,560, the number of ways
// to pick 7 cards from 52.
constexpr std::array<long long, 9> kExpected{23294460, 58627800, 31433400, 6461620, 6180020,
                                             4047644,  3473184,  224848,   41584};
constexpr long long kAllHands = 133784560;

// CPU time of the calling thread only, so each worker measures its own work and not time spent
// waiting to be scheduled.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct WorkerResult {
    std::array<long long, 9> counts{};
    double cpuSeconds = 0;
};

// Hands are handed out by their two lowest cards so the threads stay busy.
void enumerate(std::atomic<int>& nextTask, const std::vector<std::pair<int, int>>& tasks, WorkerResult& out) {
    const double start = threadCpuSeconds();
    // The first two slots are set once per task; the nested loops overwrite the rest, so each
    // 7-card set is scored exactly once in ascending order.
    quint8 codes[7];
    for (;;) {
        const int task = nextTask.fetch_add(1);
        if (task >= int(tasks.size())) break;
        const auto [a, b] = tasks[size_t(task)];
        codes[0] = quint8(a);
        codes[1] = quint8(b);
        for (int c = b + 1; c < 52; ++c) {
            codes[2] = quint8(c);
            for (int d = c + 1; d < 52; ++d) {
                codes[3] = quint8(d);
                for (int e = d + 1; e < 52; ++e) {
                    codes[4] = quint8(e);
                    for (int f = e + 1; f < 52; ++f) {
                        codes[5] = quint8(f);
                        for (int g = f + 1; g < 52; ++g) {
                            codes[6] = quint8(g);
                            ++out.counts[size_t(bestScoreOfCodes(codes, 7).category())];
                        }
                    }
                }
            }
        }
    }
    // Set once, after the task queue runs dry.
    out.cpuSeconds = threadCpuSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    // `hardware_concurrency()` may return 0, so the default is clamped to between 1 and 4.
    unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    // Stops one short of the end so that `--threads` always has a value after it; a later flag
    // wins and values below 1 become 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--threads") == 0) threads = unsigned(std::max(1, std::stoi(argv[i + 1])));

    std::vector<std::pair<int, int>> tasks;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b) tasks.push_back({a, b});

    std::atomic<int> nextTask{0};
    // One slot per worker, so the threads share nothing but `nextTask` and the read-only task
    // list.
    std::vector<WorkerResult> results(threads);
    std::vector<std::thread> workers;
    const auto wallStart = std::chrono::steady_clock::now();
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(enumerate, std::ref(nextTask), std::cref(tasks), std::ref(results[t]));
    for (auto& w : workers) w.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::array<long long, 9> counts{};
    double cpu = 0;
    for (const auto& r : results) {
        for (size_t k = 0; k < 9; ++k) counts[k] += r.counts[k];
        cpu += r.cpuSeconds;
    }

    bool ok = true;
    long long total = 0;
    std::printf("%-16s %12s %12s\n", "category", "counted", "expected");
    // Prints from category 8 down to 0, showing the part of each name after its first " / ".
    for (int k = 8; k >= 0; --k) {
        const bool match = counts[size_t(k)] == kExpected[size_t(k)];
        ok = ok && match;
        total += counts[size_t(k)];
        std::printf("%-16s %12lld %12lld %s\n", qPrintable(handTypeNames()[size_t(k)].section(" / ", 1)),
                    counts[size_t(k)], kExpected[size_t(k)], match ? "" : "MISMATCH");
    }
    ok = ok && total == kAllHands;
    std::printf("hands %lld, threads %u, wall %.2f s, cpu %.2f s\n", total, threads, wall, cpu);
    // Total CPU time summed over the workers, so this is the rate of a single core.
    std::printf("single-core rate: %.1f million evaluations per second\n", double(total) / cpu / 1e6);
    std::printf("%s\n", ok ? "all category counts match" : "CATEGORY COUNTS DIFFER");
    return ok ? 0 : 1;
}
