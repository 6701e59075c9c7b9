// The end of a hand: the fold-out award, the side pots and the showdown.

#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_game.h"

#include <QStringList>

std::vector<PokerSidePot> PokerGame::buildSidePots() const {
    std::vector<bool> folded;
    for (const PokerPlayer& p : m_players) folded.push_back(p.folded);
    return ::buildSidePots(m_totalContributions, folded);
}

void PokerGame::splitPot(qint64 amount, const std::vector<int>& winners) {
    const auto shares = splitShares(amount, winners.size());
    for (size_t i = 0; i < winners.size(); ++i) m_players[size_t(winners[i])].chips += shares[i];
}

void PokerGame::awardUncontestedPot(int winner) {
    m_players[size_t(winner)].chips += m_pot;
    const QString name = seatDisplayName(winner);
    m_lastResult = PokerHandResult{name,
                                   winner == 0,
                                   QStringLiteral("对手全部弃牌 / Everyone folded"),
                                   m_pot,
                                   QStringLiteral("收下底池 / Pot awarded"),
                                   {},
                                   {qint64(winner)}};
    appendLog(QStringLiteral("本手结束 / Hand over"), name + QStringLiteral(" 收下 ") + formattedPoints(m_pot));
    setStatus(name + QStringLiteral(" 收下底池 / Pot awarded"));
    playSound(PokerSoundEffect::win);
    finishHand();
}

void PokerGame::showdown() {
    const qint64 potAmount = m_pot;
    std::vector<HandScore> scores(m_players.size());
    for (const PokerPlayer& p : contenders()) {
        std::vector<PokerCard> hand = p.cards;
        hand.insert(hand.end(), m_community.begin(), m_community.end());
        scores[size_t(p.id)] = bestScore(hand);
    }

    std::set<int> winners;
    for (const PokerSidePot& layer : buildSidePots()) {
        if (layer.eligibleSeats.empty()) {
            // Everyone who paid into this layer folded (a seat that raised
            // past all-in players and then folded): the chips go back to them.
            for (int seat : layer.contributorSeats)
                m_players[size_t(seat)].chips += layer.amount / qint64(layer.contributorSeats.size());
            continue;
        }
        HandScore best = scores[size_t(layer.eligibleSeats.front())];
        for (int seat : layer.eligibleSeats) best = std::max(best, scores[size_t(seat)]);
        std::vector<int> layerWinners;
        for (int seat : layer.eligibleSeats)
            if (scores[size_t(seat)] == best) layerWinners.push_back(seat);
        splitPot(layer.amount, layerWinners);
        // A layer only one seat could win holds its own uncalled chips coming
        // back: a refund, not a pot won.
        if (layer.eligibleSeats.size() > 1) winners.insert(layerWinners.begin(), layerWinners.end());
    }

    QStringList names;
    PokerHandResult result;
    for (int seat : winners) {
        names << seatDisplayName(seat);
        result.winningPlayerIds.insert(seat);
        std::vector<PokerCard> hand = m_players[size_t(seat)].cards;
        hand.insert(hand.end(), m_community.begin(), m_community.end());
        for (const PokerCard& c : bestFiveCards(hand)) result.winningCardIds.insert(c.id());
    }
    result.winnerName = names.join(QStringLiteral("、"));
    result.isYou = winners.count(0) > 0;
    if (!winners.empty()) result.handType = handTypeNames()[size_t(scores[size_t(*winners.begin())].category())];
    result.potAmount = potAmount;
    result.reason = QStringLiteral("摊牌 / Showdown");
    m_lastResult = result;

    appendLog(QStringLiteral("摊牌 / Showdown"), result.winnerName + QStringLiteral(" · ") + result.handType);
    setStatus(result.winnerName + QStringLiteral(" 赢得底池 / ") + result.winnerName + QStringLiteral(" wins"));
    playSound(PokerSoundEffect::win);
    finishHand();
}
