#include "games/poker/poker_side_pots.h"

#include <gtest/gtest.h>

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
