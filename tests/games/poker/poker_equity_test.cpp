#include "games/poker/poker_equity.h"
#include "games/poker/poker_pause_scheduler.h"
#include "games/poker/poker_random.h"

#include "poker_card_fixtures.h"
#include "poker_table_fixture.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include "support/eventually.h"

#include <map>
#include <random>

namespace {

TEST(PokerEquity, MonteCarloEstimate) {
    SeededRandom random(12345);
    MonteCarloPokerEquity equity(random);
    EXPECT_EQ(equity.estimateEquity(cards("A♠"), {}, 3), 0.5);
    EXPECT_EQ(equity.estimateEquity(cards("2♠ 7♦"), {}, 0), 1.0);
    // A royal flush on the board for everyone: every sample ties.
    EXPECT_EQ(equity.estimateEquity(cards("2♠ 7♦"), cards("10♥ J♥ Q♥ K♥ A♥"), 3), 0.5);
    // The nuts cannot lose.
    EXPECT_EQ(equity.estimateEquity(cards("A♥ K♥"), cards("10♥ J♥ Q♥ 2♠ 3♦"), 3), 1.0);
    // Aces against one random hand win about 85% of the time; fewer against three.
    const double headsUp = equity.estimateEquity(cards("A♠ A♦"), {}, 1);
    EXPECT_GT(headsUp, 0.72);
    EXPECT_LT(equity.estimateEquity(cards("A♠ A♦"), {}, 3), headsUp + 0.05);
    EXPECT_LT(equity.estimateEquity(cards("7♠ 2♦"), {}, 3), 0.35);
}

TEST(PokerRandom, BoundedDrawsAndShufflesCoverEveryOutcome) {
    SeededRandom random(12345);
    std::map<quint64, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[random.below(6)];
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;

    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 2400; ++i) {
        std::vector<int> items{1, 2, 3, 4};
        random.shuffle(items);
        ++orders[items];
    }
    EXPECT_EQ(orders.size(), 24u);
    for (int i = 0; i < 1000; ++i) {
        const double u = random.nextUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(PokerPauses, TimersRunLaterAndNotAfterTheirContext) {
    int ran = 0;
    QObject context;
    auto gone = std::make_unique<QObject>();
    TimerPauseScheduler::shared().pause(&context, 5, [&] { ++ran; });
    TimerPauseScheduler::shared().pause(gone.get(), 5, [&] { ran += 100; });
    // Falls due after both, so once it has run either would have run too.
    bool later = false;
    TimerPauseScheduler::shared().pause(&context, 20, [&] { later = true; });
    gone.reset();
    EXPECT_EQ(ran, 0); // never before the call returns
    ASSERT_TRUE(waitUntil([&] { return later; }));
    EXPECT_EQ(ran, 1);
}

} // namespace
