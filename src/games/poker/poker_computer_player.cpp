#include "games/poker/poker_computer_player.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kBetCap = 1000;
constexpr qint64 kMinimumRaise = 50;

qint64 sizing(qint64 pot) {
    return pot < 100 ? 50 : pot / 2;
}

// A bet or raise above the current bet goes at least 50 over it, as the
// user's must: one cut below that by the cap or the stack becomes the
// minimum raise when the seat can pay it, else no raise (std::nullopt).
// A target at or below the current bet is left as it is.
std::optional<qint64> raiseAtLeastTheMinimum(const PokerComputerSituation& s, qint64 target) {
    const qint64 minimum = std::max(s.currentBet + kMinimumRaise, kMinimumRaise);
    if (target <= s.currentBet || target >= minimum) return target;
    if (s.chips + s.bet >= minimum) return minimum;
    return std::nullopt;
}

} // namespace

PokerComputerDecision decideComputerAction(const PokerComputerSituation& s, double equity,
                                           const std::function<double()>& draw) {
    if (s.toCall == 0) {
        if (equity > 0.66 || (draw() < 0.1 && s.chips > 0)) {
            const auto target = raiseAtLeastTheMinimum(s, std::min({sizing(s.pot), s.chips + s.bet, kBetCap}));
            if (target) return {PokerComputerMove::bet, *target};
        }
        return {PokerComputerMove::check, 0};
    }

    const qint64 divisor = s.toCall + s.pot < 2 ? 1 : s.toCall + s.pot;
    const double price = double(s.toCall) / double(divisor);
    if (equity > price + 0.1) {
        if (equity > 0.72 && s.toCall < s.chips) {
            const auto target =
                raiseAtLeastTheMinimum(s, std::min({s.currentBet + sizing(s.pot), s.chips + s.bet, kBetCap}));
            // Above the cap no raise is left: calling keeps the round closing.
            if (target && *target > s.currentBet) return {PokerComputerMove::raise, *target};
        }
        return {PokerComputerMove::call, 0};
    }
    if (equity > price - 0.03) {
        const bool cheap = s.pot < 250 ? s.toCall <= 50 : s.toCall <= s.pot / 5;
        if (cheap && draw() < 0.5) return {PokerComputerMove::call, 0};
        return {PokerComputerMove::fold, 0};
    }
    return {PokerComputerMove::fold, 0};
}
