#include "games/poker/poker_side_pots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

TEST(PokerSidePots, LayersByContribution) {
    // Seat 0 all in for 100; seat 2 folded on the turn after putting in 300.
    const auto pots = buildSidePots({100, 300, 300, 300}, {false, false, true, false});
    EXPECT_EQ(pots, (std::vector<PokerSidePot>{{400, {0, 1, 3}, {0, 1, 2, 3}}, {600, {1, 3}, {1, 2, 3}}}));

    // Three levels, a seat that put in nothing, and every chip accounted for.
    const std::vector<qint64> contributions{50, 0, 2500, 5000};
    const auto layered = buildSidePots(contributions, {true, false, false, false});
    EXPECT_EQ(layered, (std::vector<PokerSidePot>{{150, {2, 3}, {0, 2, 3}}, {4900, {2, 3}, {2, 3}}, {2500, {3}, {3}}}));
    qint64 total = 0;
    for (const auto& pot : layered) total += pot.amount;
    EXPECT_EQ(total, std::accumulate(contributions.begin(), contributions.end(), qint64(0)));

    EXPECT_TRUE(buildSidePots({0, 0, 0, 0}, {false, false, false, false}).empty());
}

TEST(PokerSidePots, OddChipsGoToTheFirstWinners) {
    EXPECT_EQ(splitShares(401, 2), (std::vector<qint64>{201, 200}));
    EXPECT_EQ(splitShares(100, 3), (std::vector<qint64>{34, 33, 33}));
    EXPECT_EQ(splitShares(75, 1), (std::vector<qint64>{75}));
    EXPECT_TRUE(splitShares(75, 0).empty());
}

} // namespace

namespace {

// Pays out a hand in which the eligible seat of the highest `strength`
// takes each layer (equal strengths share it); a layer that no eligible seat
// reached goes to `dead`, the seat that could still have matched it, if any.
PokerPotPayout payOut(const std::vector<qint64>& contributions, const std::vector<bool>& folded,
                      const std::vector<int>& strength, int dead = -1) {
    return payOutPot(contributions, folded, [&strength, dead](const PokerSidePot& layer) {
        const auto& eligible = layer.eligibleSeats;
        int best = -1;
        for (int seat : eligible) best = std::max(best, strength[size_t(seat)]);
        std::vector<int> takers;
        for (int seat : eligible)
            if (strength[size_t(seat)] == best) takers.push_back(seat);
        if (eligible.empty() && dead >= 0) takers.push_back(dead);
        return takers;
    });
}

struct PayoutCase {
    const char* name;
    std::vector<qint64> contributions;
    std::vector<bool> folded;
    std::vector<int> strength;
    int dead;
    std::vector<qint64> received;
    std::set<int> winners;
    qint64 collected;
};

// Uncalled chips always go back to their owner, whether the hand ends by
// folds or at the showdown; a seat that takes chips others paid in wins.
TEST(PokerPotPayout, UncalledChipsGoBackAndTakersOfOthersChipsWin) {
    const std::vector<PayoutCase> cases{
        // The user raised to 5,000 and folded to the one all-in for 2,500:
        // the loss is what was called.
        {"fold to an all-in", {5000, 2500, 50, 0}, {true, false, true, true}, {0, 0, 0, 0}, -1,
         {2500, 5050, 0, 0}, {1}, 5050},
        {"fold to an all-in with the others in", {5000, 2500, 2500, 2500}, {true, false, true, true}, {0, 0, 0, 0},
         -1, {2500, 10000, 0, 0}, {1}, 10000},
        {"all-in winner takes nothing above its stake", {5000, 4000, 2500, 0}, {true, true, false, true},
         {0, 0, 0, 0}, -1, {2500, 1500, 7500, 0}, {2}, 7500},
        // The big blind's own unmatched 25 comes back with the pot.
        {"everyone folds to the big blind", {0, 25, 50, 0}, {true, true, false, true}, {0, 0, 0, 0}, 2,
         {0, 0, 75, 0}, {2}, 75},
        // The last seat in, with chips behind, takes the blinds it never had
        // to match; the big blind's unmatched half goes back.
        {"the last seat takes what it could have matched", {50, 0, 0, 25}, {true, true, false, true},
         {0, 0, 0, 0}, 2, {25, 0, 50, 0}, {2}, 50},
        {"the all-in takes what it matched", {100, 300, 0, 0}, {false, true, true, true}, {0, 0, 0, 0}, -1,
         {200, 200, 0, 0}, {0}, 200},
        // A folded seat's chips in a layer only one seat may take: won.
        {"showdown one-seat layer paid by a folded seat", {2500, 2500, 3000, 4000}, {false, false, true, false},
         {0, 2, 0, 1}, -1, {0, 10000, 0, 2000}, {1, 3}, 12000},
        {"showdown refund is no win", {5000, 2500, 50, 0}, {false, false, true, true}, {0, 1, 0, 0}, -1,
         {2500, 5050, 0, 0}, {1}, 5050},
        {"layer of folded seats goes back", {5000, 2500, 2500, 0}, {true, false, false, true}, {0, 2, 1, 0}, -1,
         {2500, 7500, 0, 0}, {1}, 7500},
        {"split pot", {300, 300, 300, 0}, {false, false, true, true}, {1, 1, 0, 0}, -1, {450, 450, 0, 0}, {0, 1},
         900},
    };
    for (const PayoutCase& c : cases) {
        const PokerPotPayout payout = payOut(c.contributions, c.folded, c.strength, c.dead);
        EXPECT_EQ(payout.received, c.received) << c.name;
        EXPECT_EQ(payout.winners, c.winners) << c.name;
        EXPECT_EQ(payout.collected, c.collected) << c.name;
        EXPECT_EQ(std::accumulate(payout.received.begin(), payout.received.end(), qint64(0)),
                  std::accumulate(c.contributions.begin(), c.contributions.end(), qint64(0)))
            << c.name;
    }
}

} // namespace
