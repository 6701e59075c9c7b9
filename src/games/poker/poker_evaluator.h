#pragma once

#include "games/poker/poker_card.h"
#include "games/poker/poker_hand_score.h"

#include <QString>

#include <array>
#include <vector>

// The score of exactly five cards; any other count scores [0].
HandScore scoreFiveCards(const std::vector<PokerCard>& cards);

// Every five-card subset, by five nested positions i < j < k < l < m (the
// outermost slowest), each keeping the cards in list order.
std::vector<std::vector<PokerCard>> fiveCardCombinations(const std::vector<PokerCard>& cards);

// The highest score over the five-card subsets; [0] for fewer than five cards.
HandScore bestScore(const std::vector<PokerCard>& cards);

// The first subset (in subset order) that reaches the best score; fewer than
// five cards come back unchanged.
std::vector<PokerCard> bestFiveCards(const std::vector<PokerCard>& cards);

// The best score of 5 to 7 distinct cards given by their deck codes, computed
// directly instead of from the subsets (same result, much faster).
HandScore bestScoreOfCodes(const quint8* codes, int count);

// Display names by category, "高牌 / High Card" .. "同花顺 / Straight Flush".
const std::array<QString, 9>& handTypeNames();
