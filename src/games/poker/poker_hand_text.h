#pragma once

#include "games/poker/poker_card.h"

#include <QString>

#include <vector>

// The two short descriptions of the user's hand shown in the action bar.
QString handStrengthLabel(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board, bool folded);
QString handInsightText(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board, bool folded);
