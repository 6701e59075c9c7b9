// The community page shown (offscreen) with a room of many messages, left
// idle: the share of one core the whole process uses while nothing happens
// but the page's live times. The page sits in a scrolling column, as the
// dashboard shows it, with the room's first rows in view.
//
// "core_percent" is CPU time of the process over wall time, in percent.
#include "community/page/community_view.h"
#include "community/service/community_account_store.h"
#include "community/service/community_api.h"
#include "community/service/community_message_store.h"
#include "community/service/community_token_store.h"
#include "community/service/heartbeat_scheduler.h"
#include "platform/user_defaults.h"
#include "support/fake_service/fake_points_service.h"
#include "support/widgets_benchmark_main.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

// Nobody is signed in: no token is ever stored.
class NoTokens final : public CommunityTokenStorage {
public:
    void readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) override {
        QMetaObject::invokeMethod(context, [done] { done(std::optional<QString>()); }, Qt::QueuedConnection);
    }
    void saveToken(const QString&, QObject* context, CommunityCompletion<void> done) override {
        QMetaObject::invokeMethod(context, [done] { done(CommunityResult<void>()); }, Qt::QueuedConnection);
    }
    void deleteToken(QObject*, std::function<void()> done) override {
        if (done) done();
    }
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for `span`, sleeping while there is nothing to do.
void runEvents(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_CommunityPageIdle(benchmark::State& state) {
    const int messages = int(state.range(0));
    FakePointsService service;
    if (!service.start()) {
        state.SkipWithError("the fake service did not start");
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < messages; ++i)
        service.state().messages().append({QStringLiteral("m%1").arg(i), QStringLiteral("brannock"),
                                           QStringLiteral("user%1").arg(i % 17),
                                           QStringLiteral("A message of the room, number %1, long enough to take a "
                                                          "second line at the page's usual width.")
                                               .arg(i),
                                           now.addSecs(-i * 7), now.addSecs(86400), QStringLiteral("author-%1").arg(i % 17),
                                           {}});
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("user-defaults.json"));
    NoTokens tokens;
    TimerHeartbeatScheduler heartbeat;
    CommunityAccountStore account(defaults, tokens, std::make_unique<CommunityAPI>(service.baseURL(), std::chrono::seconds(8)),
                                  heartbeat);
    auto* board = new CommunityMessageStore(account, defaults,
                                            std::make_unique<CommunityAPI>(service.baseURL(), std::chrono::seconds(8)),
                                            [] { return QDateTime::currentDateTimeUtc(); });
    QScrollArea column;
    column.setWidgetResizable(true);
    column.setWidget(new CommunityView(account, board, defaults));
    column.resize(1180, 820);
    column.show();
    // Loaded and laid out before the idle time is measured.
    QDeadlineTimer loaded(std::chrono::seconds(20));
    while (board->visibleMessages().size() < messages && !loaded.hasExpired()) runEvents(std::chrono::milliseconds(20));
    runEvents(std::chrono::milliseconds(500));
    if (board->visibleMessages().size() < messages) {
        state.SkipWithError("the room did not load");
        return;
    }

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuStart = processSeconds();
        QElapsedTimer clock;
        clock.start();
        runEvents(std::chrono::seconds(3));
        cpu += processSeconds() - cpuStart;
        wall += clock.nsecsElapsed() / 1e9;
    }
    state.counters["core_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_CommunityPageIdle)->Arg(300)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
