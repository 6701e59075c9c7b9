// Whole hands played by seeded random players: chips are conserved at every
// step, every hand ends, no seat loses more than another seat matched, the
// result names the seats that gained, and no computer raises by less than
// the minimum of 50.

#include "games/poker/poker_game.h"

#include "poker_table_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

qint64 chipsOnTable(const PokerGame& game) {
    qint64 total = game.pot();
    for (const PokerPlayer& p : game.players()) total += p.chips;
    return total;
}

struct Simulation {
    explicit Simulation(quint64 seed, PokerEquityEstimator* equityOverride = nullptr)
        : random(seed), userChoices(seed + 1), equityDraws(seed + 2),
          game(defaults, PokerGameServices{&random, &pauses, &sound, equityOverride ? equityOverride : &equity}) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        equity.equity = [this](const auto&, const auto&) {
            return std::uniform_real_distribution<double>(0, 1)(equityDraws);
        };
        QObject::connect(&game, &PokerGame::changed, [this] {
            checkConservation();
            checkComputerRaises();
        });
    }

    // A computer's bet or raise lifts the current bet by at least 50; only
    // the user may go all in for less.
    void checkComputerRaises() {
        const auto street = std::pair(game.handNo(), game.street());
        if (watching && street == lastStreet && game.currentBet() > lastBet && !game.logs().empty() &&
            game.logs().back().title != game.seatDisplayName(0) && game.currentBet() - lastBet < 50)
            ++shortRaises;
        lastStreet = street;
        lastBet = game.currentBet();
    }

    // Each seat loses at most what another seat matched of its chips, and
    // the result names exactly the seats that gained (and only seats that
    // got chips back).
    void checkPayout(const std::vector<qint64>& stacks, int hand) {
        const auto& paid = game.totalContributions();
        const auto& winners = game.lastResult()->winningPlayerIds;
        for (size_t seat = 0; seat < stacks.size(); ++seat) {
            qint64 matched = 0;
            for (size_t other = 0; other < paid.size(); ++other)
                if (other != seat) matched = std::max(matched, std::min(paid[seat], paid[other]));
            const qint64 chips = game.players()[seat].chips;
            EXPECT_LE(stacks[seat] - chips, matched) << "hand " << hand << " seat " << seat;
            if (chips > stacks[seat]) {
                EXPECT_TRUE(winners.contains(qint64(seat))) << "hand " << hand << " seat " << seat;
            }
            if (winners.contains(qint64(seat))) {
                EXPECT_GT(chips, stacks[seat] - paid[seat]) << "hand " << hand << " seat " << seat;
            }
        }
    }

    void checkConservation() {
        if (!watching) return;
        ++checks;
        if (chipsOnTable(game) != handTotal) ++violations;
        const auto& c = game.totalContributions();
        if (!game.finished() && std::accumulate(c.begin(), c.end(), qint64(0)) != game.pot()) ++violations;
        for (const PokerPlayer& p : game.players())
            if (p.chips < 0 || p.bet < 0) ++violations;
    }

    void userActs() {
        const int roll = std::uniform_int_distribution<int>(0, 99)(userChoices);
        const PokerPlayer& me = game.players()[0];
        if (roll < 10) {
            game.submitPlayerAction(PokerPlayerAction::fold);
        } else if (roll < 70) {
            game.submitPlayerAction(PokerPlayerAction::call);
        } else {
            game.setRaiseAmount(double(std::uniform_int_distribution<qint64>(0, me.chips + me.bet + 100)(userChoices)));
            game.submitPlayerAction(PokerPlayerAction::raise);
        }
    }

    void playHands(int count) {
        qint64 balance = 5000;
        for (int hand = 0; hand < count; ++hand) {
            // No account, so the journal (tested on its own) stays off the disk.
            game.startHand(balance, "");
            ASSERT_FALSE(game.finished()) << hand;
            handTotal = chipsOnTable(game);
            std::vector<qint64> stacks; // each seat's chips when dealt
            for (const PokerPlayer& p : game.players())
                stacks.push_back(p.chips + game.totalContributions()[size_t(p.id)]);
            watching = true;
            int steps = 0;
            while (!game.finished()) {
                if (game.canPlayerAct()) userActs();
                else ASSERT_TRUE(pauses.runNext()) << "hand " << hand << " stalled";
                ASSERT_LT(++steps, 5000) << "hand " << hand << " does not end";
            }
            ASSERT_EQ(violations, 0) << "hand " << hand;

            const auto& result = game.lastResult();
            ASSERT_TRUE(result.has_value());
            checkPayout(stacks, hand);
            if (result->reason == "收下底池 / Pot awarded") {
                // Awarded only to the last one left, never by the safety stop.
                ASSERT_EQ(game.contenders().size(), 1u) << hand;
            } else {
                ASSERT_FALSE(result->winningPlayerIds.isEmpty()) << hand;
                ASSERT_EQ(game.community().size(), 5u);
            }
            const auto pending = *game.pendingSettlement();
            ASSERT_EQ(pending.tableBalance, game.players()[0].chips);
            ASSERT_EQ(pending.requestedDelta, pending.tableBalance - balance);

            game.applySettlementReceipt(pending.id, pending.requestedDelta, pending.tableBalance, 1);
            ASSERT_FALSE(game.pendingSettlement().has_value());
            ASSERT_EQ(chipsOnTable(game), handTotal);
            watching = false;
            balance = pending.tableBalance > 0 ? pending.tableBalance : 5000;
            ++showdowns[result->reason];
        }
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualPauseScheduler pauses;
    SeededRandom random;
    std::mt19937_64 userChoices;
    std::mt19937_64 equityDraws;
    StubEquity equity;
    RecordingSound sound;
    PokerGame game;

    bool watching = false;
    qint64 handTotal = 0;
    int checks = 0;
    int violations = 0;
    int shortRaises = 0;
    std::pair<int, PokerStreet> lastStreet{0, PokerStreet::idle};
    qint64 lastBet = 0;
    std::map<QString, int> showdowns;
};

TEST(PokerSimulation, ThousandSeededHands) {
    Simulation sim(20240611);
    sim.playHands(1000);
    EXPECT_EQ(sim.game.handNo(), 1000);
    EXPECT_GT(sim.checks, 10000);
    EXPECT_EQ(sim.shortRaises, 0);
    // Both endings occur.
    EXPECT_GT(sim.showdowns["摊牌 / Showdown"], 50);
    EXPECT_GT(sim.showdowns["收下底池 / Pot awarded"], 50);
}

TEST(PokerSimulation, HandsWithTheMonteCarloPlayers) {
    SeededRandom equityRandom(99);
    MonteCarloPokerEquity monteCarlo(equityRandom);
    Simulation sim(4242, &monteCarlo);
    sim.playHands(60);
    EXPECT_EQ(sim.game.handNo(), 60);
    EXPECT_EQ(sim.shortRaises, 0);
}

} // namespace
