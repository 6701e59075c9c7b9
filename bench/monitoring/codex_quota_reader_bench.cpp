// The Codex quota reader on a heavy user's logs: 2,000 session files and
// 1 GB of valid UTF-8 in the shape the Codex tool writes, side by side with
// a plain full re-read. The tree is generated under /tmp and removed at the
// end. With --write-tree=DIR the program only writes the tree to
// DIR/sessions and keeps it (bench/app_cpu.sh uses that); with
// --use-tree=DIR it measures on a tree written so, which saves writing 1 GB
// before each of several runs.
//
// The first read is put beside two references on the same tree in the same
// run: `rg` searching it for the marker (when rg is installed), and a plain
// parallel read that only looks for line feeds, the most any reader can do.

#include "monitoring/codex_log_file_state.h"
#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_full_read.h"
#include "monitoring/codex_quota_reader.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 2000;
constexpr qint64 kTotalBytes = qint64(1) << 30;

struct Tree {
    QTemporaryDir folder{QStringLiteral("/tmp/codex-quota-bench-XXXXXX")};
    QString sessions;
    QString growing; // the newest session file, which the steady-state runs grow
    qint64 bytes = 0;
};
Tree* tree = nullptr;

// Text pools sliced into message bodies, so generation stays fast.
struct Pools {
    QByteArray words;   // plain English-like text
    QByteArray escaped; // command output as it sits inside a JSON string
    QByteArray base64;  // encrypted reasoning content
};

Pools makePools(QRandomGenerator& random) {
    static const char* const vocabulary[] = {
        "the", "reader", "file", "quota", "window", "patch", "test", "build", "function", "value",
        "return", "error", "change", "line", "const", "struct", "update", "commit", "folder", "最近",
        "变更", "src/monitoring/reader.cpp", "ok", "because", "which", "should", "cannot", "refresh"};
    Pools pools;
    while (pools.words.size() < (1 << 20)) {
        pools.words += vocabulary[random.bounded(int(std::size(vocabulary)))];
        pools.words += ' ';
    }
    while (pools.escaped.size() < (1 << 20)) {
        pools.escaped += "src/monitoring/codex_quota_reader.cpp:";
        pools.escaped += QByteArray::number(random.bounded(1, 900));
        pools.escaped += random.bounded(8) == 0 ? ":    \\u001b[32mconst auto value = read();\\u001b[0m\\n"
                                                : ":    return \\\"window\\\" + text;\\n";
    }
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    pools.base64.resize(1 << 20);
    for (char& c : pools.base64)
        c = alphabet[random.bounded(64)];
    return pools;
}

// About `length` bytes of `pool`, cut only just after a `boundary` so that
// no character or escape is cut in two (every byte is a boundary when it is
// empty).
QByteArray slice(const QByteArray& pool, QRandomGenerator& random, int length, const char* boundary = "") {
    const qsizetype step = qsizetype(std::strlen(boundary));
    const auto cut = [&](qsizetype at) {
        if (step == 0)
            return at;
        const qsizetype found = pool.indexOf(boundary, at);
        return found < 0 ? pool.size() : found + step;
    };
    const qsizetype start = cut(random.bounded(int(pool.size()) - 2 * length));
    return pool.mid(start, cut(start + length) - start);
}

QByteArray stamp(const QDateTime& when) { return when.toString(Qt::ISODateWithMs).toLatin1(); }

QByteArray rateLimitsText(QRandomGenerator& random, const QDateTime& when, bool oldShape) {
    if (random.bounded(5) == 0)
        return "null";
    const qint64 now = when.toSecsSinceEpoch();
    const QByteArray windows =
        "\"primary\":{\"used_percent\":" + QByteArray::number(random.bounded(100)) +
        ".0,\"window_minutes\":300,\"resets_at\":" + QByteArray::number(now + random.bounded(18000)) +
        "},\"secondary\":{\"used_percent\":" + QByteArray::number(random.bounded(100)) +
        ".0,\"window_minutes\":10080,\"resets_at\":" + QByteArray::number(now + random.bounded(604800)) + "}";
    if (oldShape)
        return "{" + windows + ",\"credits\":{\"has_credits\":false,\"unlimited\":false,\"balance\":null},"
                                "\"plan_type\":\"plus\"}";
    return "{\"limit_id\":null," + windows +
           ",\"credits\":{\"has_credits\":false,\"unlimited\":false,\"balance\":null},"
           "\"individual_limit\":null,\"plan_type\":\"plus\",\"rate_limit_reached_type\":null}";
}

// One turn of a session: the user's message, reasoning, tool calls and their
// output, the answer and the token count with its rate limits.
QByteArray turn(QRandomGenerator& random, const Pools& pools, QDateTime& when, bool oldShape) {
    auto line = [&](const QByteArray& type, const QByteArray& payload) {
        when = when.addMSecs(random.bounded(200, 4000));
        return "{\"timestamp\":\"" + stamp(when) + "\",\"type\":\"" + type + "\",\"payload\":" + payload + "}\n";
    };
    QByteArray text;
    text += line("turn_context", "{\"cwd\":\"/home/user/project\",\"approval_policy\":\"on-request\","
                                 "\"sandbox_policy\":{\"mode\":\"workspace-write\",\"network_access\":false},"
                                 "\"model\":\"gpt-5-codex\",\"effort\":\"medium\",\"summary\":\"auto\"}");
    const QByteArray ask = slice(pools.words, random, random.bounded(100, 1500), " ");
    text += line("response_item", "{\"type\":\"message\",\"role\":\"user\",\"content\":[{\"type\":\"input_text\","
                                  "\"text\":\"" + ask + "\"}]}");
    text += line("event_msg", "{\"type\":\"user_message\",\"message\":\"" + ask + "\",\"images\":[]}");
    const int calls = random.bounded(1, 6);
    for (int i = 0; i < calls; ++i) {
        text += line("response_item", "{\"type\":\"reasoning\",\"summary\":[{\"type\":\"summary_text\",\"text\":\"" +
                                          slice(pools.words, random, random.bounded(50, 400), " ") +
                                          "\"}],\"content\":null,\"encrypted_content\":\"" +
                                          slice(pools.base64, random, random.bounded(800, 6000)) + "\"}");
        const QByteArray id = "call_" + QByteArray::number(random.generate64(), 36);
        text += line("response_item", "{\"type\":\"function_call\",\"name\":\"shell\",\"arguments\":"
                                      "\"{\\\"command\\\":[\\\"bash\\\",\\\"-lc\\\",\\\"rg -n window src\\\"],"
                                      "\\\"workdir\\\":\\\"/home/user/project\\\"}\",\"call_id\":\"" + id + "\"}");
        text += line("response_item", "{\"type\":\"function_call_output\",\"call_id\":\"" + id +
                                          "\",\"output\":\"{\\\"output\\\":\\\"" +
                                          slice(pools.escaped, random, random.bounded(200, 12000), "\\n") +
                                          "\\\",\\\"metadata\\\":{\\\"exit_code\\\":0,\\\"duration_seconds\\\":0.2}}\"}");
        text += line("event_msg", "{\"type\":\"token_count\",\"info\":null,\"rate_limits\":" +
                                      rateLimitsText(random, when, oldShape) + "}");
    }
    const QByteArray answer = slice(pools.words, random, random.bounded(200, 3000), " ");
    text += line("response_item", "{\"type\":\"message\",\"role\":\"assistant\",\"content\":[{\"type\":\"output_text\","
                                  "\"text\":\"" + answer + "\"}]}");
    text += line("event_msg", "{\"type\":\"agent_message\",\"message\":\"" + answer + "\"}");
    text += line("event_msg", "{\"type\":\"token_count\",\"info\":{\"total_token_usage\":{\"input_tokens\":" +
                                  QByteArray::number(random.bounded(100000)) +
                                  ",\"cached_input_tokens\":0,\"output_tokens\":812,\"reasoning_output_tokens\":512,"
                                  "\"total_tokens\":1900},\"model_context_window\":258400},\"rate_limits\":" +
                                  rateLimitsText(random, when, oldShape) + "}");
    return text;
}

bool generateTree(Tree& t) {
    QRandomGenerator random(1772455200);
    const Pools pools = makePools(random);
    if (t.sessions.isEmpty())
        t.sessions = t.folder.filePath(QStringLiteral("sessions"));
    QDateTime day(QDate(2024, 11, 1), QTime(8, 0), Qt::UTC);
    const QByteArray instructions = slice(pools.words, random, 9000, " ");
    for (int i = 0; i < kFiles; ++i) {
        if (i % 4 == 0)
            day = day.addDays(1);
        QDateTime when = day.addSecs(i % 4 * 3 * 3600);
        const QString folder = t.sessions + day.toString(QStringLiteral("/yyyy/MM/dd"));
        QDir().mkpath(folder);
        const QString name = QStringLiteral("/rollout-") + when.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) +
                             QStringLiteral("-%1.jsonl").arg(random.generate64(), 16, 16, QLatin1Char('0'));
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Sizes spread from a tenth to about three times the mean.
        const qint64 mean = kTotalBytes / kFiles;
        const qint64 target = mean / 10 + qint64(random.bounded(1.0) * random.bounded(1.0) * 3.4 * mean);
        QByteArray text = "{\"timestamp\":\"" + stamp(when) + "\",\"type\":\"session_meta\",\"payload\":{\"id\":\"" +
                          QByteArray::number(random.generate64(), 16) + "\",\"timestamp\":\"" + stamp(when) +
                          "\",\"cwd\":\"/home/user/project\",\"originator\":\"codex_cli_rs\",\"cli_version\":\"0.46.0\","
                          "\"instructions\":\"" + instructions + "\"}}\n";
        const bool oldShape = i < kFiles / 3;
        while (text.size() < target)
            text += turn(random, pools, when, oldShape);
        file.write(text);
        t.bytes += text.size();
        t.growing = file.fileName();
    }
    return true;
}

struct Readers {
    UserDefaults defaults{tree->folder.filePath(QStringLiteral("defaults.json"))};
    CodexQuotaReader fresh() { return CodexQuotaReader(defaults, QString(), tree->sessions); }
};

// First reads: the CPU column is the whole process's (the reader uses
// several threads), so bytes_per_second is per second of CPU; wall_GBps is
// the rate the user waits for.
template <typename Read>
void firstRead(benchmark::State& state, Read read) {
    double wallSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(state.iterations() * tree->bytes);
    state.counters["wall_GBps"] = double(state.iterations() * tree->bytes) / wallSeconds / 1e9;
}

void FirstRead_Incremental(benchmark::State& state) {
    Readers readers;
    firstRead(state, [&] {
        CodexQuotaReader reader = readers.fresh();
        benchmark::DoNotOptimize(reader.read());
    });
}

void FirstRead_FullReread(benchmark::State& state) {
    firstRead(state, [] { benchmark::DoNotOptimize(readCodexQuotaFully(tree->sessions)); });
}

// The ceiling: every file read in 1 MiB pieces by as many threads as the
// reader uses, each piece searched for line feeds and nothing more.
void FirstRead_ReadAndNewlinesOnly(benchmark::State& state) {
    const auto files = CodexLogFolder::jsonlFiles(tree->sessions);
    const int threads = std::max(1, QThread::idealThreadCount());
    firstRead(state, [&] {
        std::atomic<size_t> next = 0;
        std::atomic<qint64> lines = 0;
        const auto work = [&] {
            std::vector<char> buffer(1 << 20);
            qint64 found = 0;
            for (size_t i; (i = next.fetch_add(1)) < files.size();) {
                const int fd = ::open(files[i].nativePath.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                    for (const char *p = buffer.data(), *end = p + n;
                         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
                        ++found;
                ::close(fd);
            }
            lines += found;
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work);
        work();
        for (std::thread& helper : helpers)
            helper.join();
        benchmark::DoNotOptimize(lines.load());
    });
}

// The reference: ripgrep counting the marker over the same tree.
void FirstRead_Ripgrep(benchmark::State& state) {
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty()) {
        state.SkipWithError("rg is not installed");
        return;
    }
    firstRead(state, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(rg, {QStringLiteral("--count-matches"), QStringLiteral("rate_limits"), tree->sessions});
        process.waitForFinished(-1);
    });
}

// Each iteration the newest session gains a turn, as while Codex runs.
void growNewest(QRandomGenerator& random, const Pools& pools, QDateTime& when) {
    QFile file(tree->growing);
    if (file.open(QIODevice::Append))
        file.write(turn(random, pools, when, false));
}

void SteadyOneFileGrowing_Incremental(benchmark::State& state) {
    Readers readers;
    CodexQuotaReader reader = readers.fresh();
    reader.read();
    QRandomGenerator random(7);
    const Pools pools = makePools(random);
    QDateTime when(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    qint64 bytesRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        growNewest(random, pools, when);
        state.ResumeTiming();
        benchmark::DoNotOptimize(reader.read());
        bytesRead += reader.lastCost().bytesRead;
    }
    state.counters["bytesReadPerRead"] = double(bytesRead) / double(state.iterations());
}

// The common case while the dashboard is open: nothing changed since the
// last read.
void SteadyNothingChanged_Incremental(benchmark::State& state) {
    Readers readers;
    CodexQuotaReader reader = readers.fresh();
    reader.read();
    qint64 listed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.read());
        listed += reader.lastCost().filesListed;
    }
    state.counters["filesListedPerRead"] = double(listed) / double(state.iterations());
}

void SteadyOneFileGrowing_FullReread(benchmark::State& state) {
    QRandomGenerator random(7);
    const Pools pools = makePools(random);
    QDateTime when(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC);
    for (auto _ : state) {
        state.PauseTiming();
        growNewest(random, pools, when);
        state.ResumeTiming();
        benchmark::DoNotOptimize(readCodexQuotaFully(tree->sessions));
    }
}

// The part of every read that does not depend on what changed: listing the
// log files with their status (folders listed again only when they changed).
void ListingOnly(benchmark::State& state) {
    CodexLogFolder::FolderListingCache cache;
    for (auto _ : state)
        benchmark::DoNotOptimize(CodexLogFolder::jsonlFiles(tree->sessions, cache, CodexLogFile::coarseNowNs()));
}

// The fast reader and a full read must agree on the generated tree too.
void SameSnapshotAsFullRead(benchmark::State& state) {
    Readers readers;
    CodexQuotaReader reader = readers.fresh();
    bool same = true;
    for (auto _ : state)
        same = reader.read() == readCodexQuotaFully(tree->sessions) && same;
    state.counters["same"] = same ? 1 : 0;
    if (!same)
        state.SkipWithError("the reader and a full read gave different snapshots");
}

} // namespace

BENCHMARK(FirstRead_Incremental)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(FirstRead_ReadAndNewlinesOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(FirstRead_Ripgrep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstRead_FullReread)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(SteadyOneFileGrowing_Incremental)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(SteadyNothingChanged_Incremental)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(SteadyOneFileGrowing_FullReread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ListingOnly)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(SameSnapshotAsFullRead)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString writeTreeOption = QStringLiteral("--write-tree=");
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(writeTreeOption)) {
        Tree kept;
        kept.folder.setAutoRemove(false);
        kept.sessions = QString::fromLocal8Bit(argv[1]).mid(writeTreeOption.size()) + QStringLiteral("/sessions");
        kept.folder.remove();
        if (!generateTree(kept)) {
            std::fprintf(stderr, "could not write the log tree\n");
            return 1;
        }
        std::printf("wrote %d files, %.2f GB under %s\n", kFiles, double(kept.bytes) / (1 << 30),
                    qPrintable(kept.sessions));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Tree generated;
    tree = &generated;
    const QString useTreeOption = QStringLiteral("--use-tree=");
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(useTreeOption)) {
        generated.sessions = QString::fromLocal8Bit(argv[1]).mid(useTreeOption.size()) + QStringLiteral("/sessions");
        const auto files = CodexLogFolder::jsonlFiles(generated.sessions);
        for (const auto& file : files)
            generated.bytes += file.status.size;
        generated.growing = QString::fromStdString(files.empty() ? std::string() : files.back().nativePath);
        if (files.size() != size_t(kFiles)) {
            std::fprintf(stderr, "no tree of %d log files under %s\n", kFiles, qPrintable(generated.sessions));
            return 1;
        }
        std::printf("using %d files, %.2f GB under %s\n", kFiles, double(generated.bytes) / (1 << 30),
                    qPrintable(generated.sessions));
    } else if (!generated.folder.isValid() || !generateTree(generated)) {
        std::fprintf(stderr, "could not generate the log tree under /tmp\n");
        return 1;
    } else {
        std::printf("generated %d files, %.2f GB under %s\n", kFiles, double(generated.bytes) / (1 << 30),
                    qPrintable(generated.sessions));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0; // the temporary folder goes with `generated`
}
