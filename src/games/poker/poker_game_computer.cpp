// The computer seats' turns.

#include "games/poker/poker_equity.h"
#include "games/poker/poker_game.h"
#include "platform/points_text.h"
#include "games/poker/poker_random.h"

// Counts every other unfolded seat as an opponent, all-in seats included.
double PokerGame::estimateEquity(const PokerPlayer& player) {
    int opponents = 0;
    for (const PokerPlayer& p : m_players)
        if (!p.folded && p.id != player.id) ++opponents;
    return m_equity.estimateEquity(player.cards, m_community, opponents);
}

void PokerGame::computerAct(int seat) {
    // A copy taken before any chips move, so the situation and equity describe the table before
    // this action.
    const PokerPlayer me = m_players[size_t(seat)];
    const PokerComputerSituation situation{callAmount(seat), me.chips, me.bet, m_pot, m_currentBet};
    const double equity = estimateEquity(me);
    // Decisions draw from the same random source as the shuffle.
    const auto decision = decideComputerAction(situation, equity, [this] { return m_random.nextUnit(); });

    QString text;
    PokerSoundEffect sound = PokerSoundEffect::chip;
    bool audible = true; // a check makes no sound
    switch (decision.move) {
    case PokerComputerMove::check:
        text = QStringLiteral("过牌 / Check");
        audible = false;
        break;
    case PokerComputerMove::bet:
        // Bets and raises go through betTo, which caps the target at the seat's reach and raises
        // the current bet.
        betTo(seat, decision.target);
        text = QStringLiteral("下注 ") + formattedPoints(m_players[size_t(seat)].bet) + QStringLiteral(" / Bet");
        break;
    case PokerComputerMove::raise:
        betTo(seat, decision.target);
        text = QStringLiteral("加注至 ") + formattedPoints(m_players[size_t(seat)].bet) + QStringLiteral(" / Raise");
        break;
    case PokerComputerMove::call:
        // The call amount is computed before acting; commitChips may move less, and the text shows
        // what it moved.
        text = QStringLiteral("跟注 ") + formattedPoints(commitChips(seat, situation.toCall)) + QStringLiteral(" / Call");
        break;
    case PokerComputerMove::fold:
        m_players[size_t(seat)].folded = true;
        text = QStringLiteral("弃牌 / Fold");
        sound = PokerSoundEffect::fold;
        break;
    }
    setSeatAction(seat, text);
    appendLog(seatDisplayName(seat), text);
    if (audible) playSound(sound);
}
