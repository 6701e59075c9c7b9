/*
 * Estimates equity by sampling: the known cards are masked out of the 52 codes, and each of the
 * 120 samples shuffles the unseen codes, deals the missing board cards and then two cards per
 * opponent from the back, and compares best scores. A win counts 1, and a sample with a tie but no
 * loss counts 0.5.
 */
#include "games/poker/poker_equity.h"

#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_random.h"

#include <array>

double MonteCarloPokerEquity::estimateEquity(const std::vector<PokerCard>& hole,
                                             const std::vector<PokerCard>& board, int opponents) {
    if (hole.size() + board.size() < 2) return 0.5;
    if (opponents < 1) return 1.0;

    // Work on deck codes: the known cards are left out by their identity.
    quint64 known = 0;
    for (const PokerCard& c : hole) known |= quint64(1) << c.code();
    for (const PokerCard& c : board) known |= quint64(1) << c.code();
    std::vector<quint8> unseen;
    for (int code = 0; code < 52; ++code)
        if (!(known & (quint64(1) << code))) unseen.push_back(quint8(code));

    const size_t boardMissing = board.size() < 5 ? 5 - board.size() : 0;
    // Too few unseen cards to complete the board and deal every opponent gives 0.5; e.g. a full
    // board, two hole cards and three opponents need 6 of the 45 unseen.
    if (unseen.size() < boardMissing + 2 * size_t(opponents)) return 0.5;

    // [board (5)] [two hole cards]: the player's hand and each opponent's.
    std::array<quint8, 7> hand{};
    for (size_t i = 0; i < std::min<size_t>(board.size(), 5); ++i) hand[i] = quint8(board[i].code());
    const int holeCount = int(std::min<size_t>(hole.size(), 2));

    int wins = 0, ties = 0;
    std::vector<quint8> deck;
    for (int sample = 0; sample < kSamples; ++sample) {
        // Starting each sample from the full unseen list returns the cards the last sample dealt.
        deck = unseen;
        m_random.shuffle(deck);
        for (size_t i = 5 - boardMissing; i < 5; ++i) {
            hand[i] = deck.back();
            deck.pop_back();
        }
        // Rewritten every sample because each opponent's deal overwrites slots 5 and 6.
        for (int i = 0; i < holeCount; ++i) hand[size_t(5 + i)] = quint8(hole[size_t(i)].code());
        const HandScore mine = bestScoreOfCodes(hand.data(), 5 + holeCount);
        bool lost = false, tied = false;
        // Dealing stops at the first loss, since that sample already counts nothing.
        for (int o = 0; o < opponents && !lost; ++o) {
            hand[5] = deck.back();
            deck.pop_back();
            hand[6] = deck.back();
            deck.pop_back();
            const HandScore theirs = bestScoreOfCodes(hand.data(), 7);
            if (theirs > mine) lost = true;
            else if (theirs == mine) tied = true;
        }
        if (!lost) (tied ? ties : wins)++;
    }
    // E.g. 60 wins and 24 ties give (12 + 60) / 120 = 0.6.
    return (ties * 0.5 + wins) / kSamples;
}
