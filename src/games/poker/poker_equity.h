#pragma once

#include "games/poker/poker_card.h"

#include <vector>

class PokerRandomSource;

// A player's expected share of the pot at a showdown against `opponents`
// unknown hands, from 0 to 1.
class PokerEquityEstimator {
public:
    virtual ~PokerEquityEstimator() = default;
    virtual double estimateEquity(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board,
                                  int opponents) = 0;
};

// Plays out a fixed number of random completions of the board and of the
// opponents' hands. Fewer than two known cards give 0.5, no opponent 1.0.
class MonteCarloPokerEquity final : public PokerEquityEstimator {
public:
    static constexpr int kSamples = 120;

    explicit MonteCarloPokerEquity(PokerRandomSource& random) : m_random(random) {}
    double estimateEquity(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board,
                          int opponents) override;

private:
    PokerRandomSource& m_random;
};
