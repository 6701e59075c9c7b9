#include "games/poker/poker_computer_player.h"

#include <algorithm>

namespace {

constexpr qint64 kBetCap = 1000;

qint64 sizing(qint64 pot) {
    return pot < 100 ? 50 : pot / 2;
}

} // namespace

PokerComputerDecision decideComputerAction(const PokerComputerSituation& s, double equity,
                                           const std::function<double()>& draw) {
    if (s.toCall == 0) {
        if (equity > 0.66 || (draw() < 0.1 && s.chips > 0))
            return {PokerComputerMove::bet, std::min({sizing(s.pot), s.chips + s.bet, kBetCap})};
        return {PokerComputerMove::check, 0};
    }

    const qint64 divisor = s.toCall + s.pot < 2 ? 1 : s.toCall + s.pot;
    const double price = double(s.toCall) / double(divisor);
    if (equity > price + 0.1) {
        if (equity > 0.72 && s.toCall < s.chips) {
            const qint64 target = std::min({s.currentBet + sizing(s.pot), s.chips + s.bet, kBetCap});
            // Above the cap no raise is left: calling keeps the round closing.
            if (target > s.currentBet) return {PokerComputerMove::raise, target};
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
