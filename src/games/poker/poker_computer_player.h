#pragma once

#include <QtGlobal>

#include <functional>

// What a computer seat sees when its turn starts.
struct PokerComputerSituation {
    qint64 toCall = 0;     // the current bet minus the seat's bet
    qint64 chips = 0;      // behind, not counting the bet
    qint64 bet = 0;        // put in on this street
    qint64 pot = 0;
    qint64 currentBet = 0; // the highest bet of the street
};

enum class PokerComputerMove { check, bet, call, raise, fold };

struct PokerComputerDecision {
    PokerComputerMove move = PokerComputerMove::check;
    qint64 target = 0; // the total bet to go to, for a bet or a raise

    friend bool operator==(const PokerComputerDecision&, const PokerComputerDecision&) = default;
};

// The computer players' rule: the equity against the price of a call, with
// random draws (uniform in [0, 1), made only where the rule needs one) that
// keep the play from being predictable. Bets and raises go to at most 1000,
// yet never less than 50 over the current bet: one the cap or the stack cuts
// shorter becomes the minimum raise when the seat can pay it, else a call
// (a check when nothing is to call).
PokerComputerDecision decideComputerAction(const PokerComputerSituation& situation, double equity,
                                           const std::function<double()>& draw);
