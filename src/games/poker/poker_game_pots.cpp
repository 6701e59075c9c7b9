// The end of a hand: the fold-out award, the side pots and the showdown.

#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_game.h"
#include "platform/points_text.h"

#include <QStringList>

#include <algorithm>

PokerPotPayout PokerGame::payOutPot(const std::function<std::vector<int>(const PokerSidePot&)>& takers) {
    std::vector<bool> folded;
    // Folded flags are indexed by seat, matching m_totalContributions.
    for (const PokerPlayer& p : m_players) folded.push_back(p.folded);
    PokerPotPayout payout = ::payOutPot(m_totalContributions, folded, takers);
    // Each seat's share from the layered split is added to its stack.
    for (size_t seat = 0; seat < m_players.size(); ++seat) m_players[seat].chips += payout.received[seat];
    return payout;
}

void PokerGame::awardUncontestedPot(int winner) {
    // The winner takes what the others paid in, but an all-in winner only up
    // to its own stake; the rest goes back to whoever put it in.
    const PokerPlayer& last = m_players[size_t(winner)];
    // True when the winner still holds chips, meaning it is not all-in.
    const bool canMatchMore = !last.folded && last.chips > 0;
    const PokerPotPayout payout = payOutPot([winner, canMatchMore](const PokerSidePot& layer) {
        const auto& eligible = layer.eligibleSeats;
        const bool paidIn = std::find(eligible.begin(), eligible.end(), winner) != eligible.end();
        // The winner takes every layer it paid into; a layer with no eligible seats goes to it
        // only when it can still match more, and otherwise the empty list leaves the layer to
        // ::payOutPot.
        return paidIn || (eligible.empty() && canMatchMore) ? std::vector<int>{winner} : std::vector<int>();
    });
    const QString name = seatDisplayName(winner);
    m_lastResult = PokerHandResult{name,
                                   winner == 0,
                                   QStringLiteral("对手全部弃牌 / Everyone folded"),
                                   payout.collected,
                                   QStringLiteral("收下底池 / Pot awarded"),
                                   {},
                                   {qint64(winner)}};
    appendLog(QStringLiteral("本手结束 / Hand over"), name + QStringLiteral(" 收下 ") + formattedPoints(payout.collected));
    setStatus(name + QStringLiteral(" 收下底池 / Pot awarded"));
    playSound(PokerSoundEffect::win);
    finishHand();
}

void PokerGame::showdown() {
    // Indexed by seat id; only contenders are scored.
    std::vector<HandScore> scores(m_players.size());
    for (const PokerPlayer& p : contenders()) {
        std::vector<PokerCard> hand = p.cards;
        hand.insert(hand.end(), m_community.begin(), m_community.end());
        scores[size_t(p.id)] = bestScore(hand);
    }
    const PokerPotPayout payout = payOutPot([&scores](const PokerSidePot& layer) {
        const auto& eligible = layer.eligibleSeats;
        if (eligible.empty()) return std::vector<int>();
        HandScore best = scores[size_t(eligible.front())];
        // Every eligible seat holding the best score shares the layer, so two equal hands both
        // come back.
        for (int seat : eligible) best = std::max(best, scores[size_t(seat)]);
        std::vector<int> layerWinners;
        for (int seat : eligible)
            if (scores[size_t(seat)] == best) layerWinners.push_back(seat);
        return layerWinners;
    });

    QStringList names;
    PokerHandResult result;
    // Winners of every layer, side pots included, are named, and the cards of all their best hands
    // are highlighted.
    for (int seat : payout.winners) {
        names << seatDisplayName(seat);
        result.winningPlayerIds.insert(seat);
        std::vector<PokerCard> hand = m_players[size_t(seat)].cards;
        hand.insert(hand.end(), m_community.begin(), m_community.end());
        for (const PokerCard& c : bestFiveCards(hand)) result.winningCardIds.insert(c.id());
    }
    result.winnerName = names.join(QStringLiteral("、"));
    result.isYou = payout.winners.count(0) > 0;
    if (!payout.winners.empty())
        result.handType = handTypeNames()[size_t(scores[size_t(*payout.winners.begin())].category())];
    result.potAmount = payout.collected;
    result.reason = QStringLiteral("摊牌 / Showdown");
    m_lastResult = result;

    appendLog(QStringLiteral("摊牌 / Showdown"), result.winnerName + QStringLiteral(" · ") + result.handType);
    setStatus(result.winnerName + QStringLiteral(" 赢得底池 / ") + result.winnerName + QStringLiteral(" wins"));
    playSound(PokerSoundEffect::win);
    finishHand();
}
