/*
 * Builds the action bar's two short descriptions of the user's hand from the hole cards and the
 * board. Once five or more cards are known, the label comes from the category of bestScore. Before
 * that, it comes from simple checks on the two hole cards. The insight text counts outs: it tries
 * each unseen deck card as one more card and checks whether the best score rises.
 */
#include "games/poker/poker_hand_text.h"

#include "games/poker/poker_evaluator.h"

#include <QSet>
#include <QStringList>

namespace {

// Copies a, then appends b, so the evaluator calls below see the hole and board cards as one list.
std::vector<PokerCard> joined(const std::vector<PokerCard>& a, const std::vector<PokerCard>& b) {
    std::vector<PokerCard> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

} // namespace

QString handStrengthLabel(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board, bool folded) {
    if (hole.empty()) return QStringLiteral("尚未发牌 / No cards");
    if (folded) return QStringLiteral("已弃牌 / Folded");
    const std::vector<PokerCard> known = joined(hole, board);
    // With five or more cards, the label is the name that handTypeNames holds at the best hand's
    // category index.
    if (known.size() >= 5) return handTypeNames()[size_t(bestScore(known).category())];
    if (hole.size() < 2) return QStringLiteral("高牌 / High Card");
    // The order of the hole cards counts, as dealt.
    const qint64 first = hole[0].value, second = hole[1].value;
    if (first == second) return QStringLiteral("口袋对子 / Pocket Pair");
    // Broadway needs the first card to be 12 or higher and the second 10 or higher. Dealt K (13)
    // then J (11) gives Broadway. J then K fails here and, being two apart, falls through to High
    // Card.
    if (first >= 12 && second >= 10) return QStringLiteral("两张大牌 / Broadway");
    if (first - second == 1 || second - first == 1) return QStringLiteral("连张 / Connectors");
    return QStringLiteral("高牌 / High Card");
}

QString handInsightText(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board, bool folded) {
    if (hole.size() != 2) return QStringLiteral("—");
    if (folded) return QStringLiteral("等待下一手 / Waiting");
    const std::vector<PokerCard> known = joined(hole, board);
    // With at most four known cards (pre-flop) no outs are counted, and the text is just the two
    // hole card ids.
    if (known.size() <= 4) return hole[0].id() + QStringLiteral(" · ") + hole[1].id();
    // On the river no card is left to come, so counting outs would mean nothing.
    if (board.size() == 5) return QStringLiteral("最终牌型 / Final hand");

    // Every card the user cannot see counts, the opponents' included.
    const HandScore current = bestScore(known);
    QSet<QString> knownIds;
    for (const PokerCard& card : known) knownIds.insert(card.id());
    // An out is any deck card not among the known ones that makes the best score strictly higher
    // than now. Each one is tried in the reused last slot of withCard.
    int outs = 0;
    std::vector<PokerCard> withCard = known;
    withCard.push_back(PokerCard());
    for (const PokerCard& card : makeDeck()) {
        if (knownIds.contains(card.id())) continue;
        withCard.back() = card;
        if (bestScore(withCard) > current) ++outs;
    }
    // Zero outs means no single further card raises the current score.
    if (outs == 0) return QStringLiteral("当前已成牌 / Made hand");
    return QStringLiteral("约 %1 张提升牌 / %1 outs").arg(outs);
}
