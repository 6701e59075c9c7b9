#include "games/poker/poker_computer_player.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using Move = PokerComputerMove;

struct Case {
    const char* name;
    PokerComputerSituation situation; // toCall, chips, bet, pot, currentBet
    double equity;
    std::deque<double> draws;         // the draws the rule may take, in order
    PokerComputerDecision expected;
    size_t drawsTaken;
};

TEST(PokerComputerPlayer, DecisionTable) {
    const std::vector<Case> cases{
        // Nothing to call: bet half the pot (50 below a pot of 100), at most 1000.
        {"bet small pot", {0, 5000, 0, 75, 0}, 0.7, {}, {Move::bet, 50}, 0},
        {"bet half pot", {0, 5000, 0, 600, 0}, 0.7, {}, {Move::bet, 300}, 0},
        {"bet capped", {0, 5000, 0, 4000, 0}, 0.7, {}, {Move::bet, 1000}, 0},
        {"bet short stack", {0, 120, 0, 600, 0}, 0.7, {}, {Move::bet, 120}, 0},
        // The big blind's bet of 50 when its bet already is 50.
        {"big blind bet", {0, 2450, 50, 100, 50}, 0.7, {}, {Move::bet, 50}, 0},
        {"bluff", {0, 2450, 0, 300, 0}, 0.3, {0.05}, {Move::bet, 150}, 1},
        {"check", {0, 2450, 0, 300, 0}, 0.3, {0.1}, {Move::check, 0}, 1},
        {"no bluff without chips", {0, 0, 0, 300, 0}, 0.3, {0.05}, {Move::check, 0}, 1},
        // Facing 50 into 150 (price 0.25).
        {"call", {50, 2000, 0, 150, 50}, 0.36, {}, {Move::call, 0}, 0},
        {"raise", {50, 2000, 0, 150, 50}, 0.80, {}, {Move::raise, 125}, 0},
        {"cheap call on a draw", {50, 2000, 0, 150, 50}, 0.23, {0.49}, {Move::call, 0}, 1},
        {"cheap fold on a draw", {50, 2000, 0, 150, 50}, 0.23, {0.5}, {Move::fold, 0}, 1},
        {"fold", {50, 2000, 0, 150, 50}, 0.21, {}, {Move::fold, 0}, 0},
        // Facing 300 into 1000: not cheap, so no draw is taken.
        {"dear fold", {300, 2000, 0, 1000, 300}, 0.25, {}, {Move::fold, 0}, 0},
        // Short stack: calls all in, never raises.
        {"short call", {500, 400, 0, 800, 500}, 0.95, {}, {Move::call, 0}, 0},
        // Above the cap no raise is left: the raise becomes a call.
        {"capped raise calls", {600, 3000, 600, 2400, 1200}, 0.9, {}, {Move::call, 0}, 0},
        {"cap reached", {500, 3000, 500, 2000, 1000}, 0.9, {}, {Move::call, 0}, 0},
        {"raise to the cap", {100, 3000, 800, 2000, 900}, 0.9, {}, {Move::raise, 1000}, 0},
        // Never less than 50 over the current bet: the minimum when the seat
        // can pay it, else a call (a check with nothing to call).
        {"cap below the minimum raise", {7, 3000, 986, 2000, 993}, 0.9, {}, {Move::raise, 1043}, 0},
        {"stack below the minimum raise", {50, 80, 0, 150, 50}, 0.9, {}, {Move::call, 0}, 0},
        {"big blind bet below the minimum", {0, 2450, 50, 150, 50}, 0.7, {}, {Move::bet, 100}, 0},
        {"short bet below the minimum", {0, 30, 0, 300, 0}, 0.7, {}, {Move::check, 0}, 0},
    };
    for (const Case& c : cases) {
        std::deque<double> draws = c.draws;
        size_t taken = 0;
        const auto decision = decideComputerAction(c.situation, c.equity, [&] {
            ++taken;
            if (draws.empty()) return 0.99;
            const double d = draws.front();
            draws.pop_front();
            return d;
        });
        EXPECT_EQ(decision, c.expected) << c.name;
        EXPECT_EQ(taken, c.drawsTaken) << c.name;
    }
}

} // namespace
