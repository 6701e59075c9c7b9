/*
 * Splits a hand's per-seat contributions into pot layers and pays them out. payOutPot builds the
 * layers with buildSidePots and asks the caller's takers function about each layer with more than
 * one contributor. It divides each taken layer with splitShares, then sums what each seat received
 * and what the winners collected.
 */
#include "games/poker/poker_side_pots.h"

#include <algorithm>

std::vector<PokerSidePot> buildSidePots(const std::vector<qint64>& contributions, const std::vector<bool>& folded) {
    std::vector<qint64> levels;
    for (qint64 c : contributions)
        if (c > 0) levels.push_back(c);
    std::sort(levels.begin(), levels.end());
    // These are the distinct positive contribution levels in ascending order. Each one is the top
    // of one layer, and the layer below it ends at the previous level.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    std::vector<PokerSidePot> pots;
    qint64 previous = 0;
    for (qint64 level : levels) {
        PokerSidePot pot;
        for (size_t seat = 0; seat < contributions.size(); ++seat) {
            if (contributions[seat] < level) continue;
            pot.contributorSeats.push_back(int(seat));
            // A seat beyond the end of the folded list counts as not folded.
            if (!(seat < folded.size() && folded[seat])) pot.eligibleSeats.push_back(int(seat));
        }
        // Example: contributions 100, 300, 300 give levels 100 and 300. Layer one is 100 × 3 =
        // 300, and layer two is (300 − 100) × 2 = 400.
        pot.amount = (level - previous) * qint64(pot.contributorSeats.size());
        if (pot.amount > 0) pots.push_back(std::move(pot));
        previous = level;
    }
    return pots;
}

std::vector<qint64> splitShares(qint64 amount, size_t winners) {
    std::vector<qint64> shares;
    if (winners == 0) return shares;
    const qint64 each = amount / qint64(winners);
    const qint64 remainder = amount % qint64(winners);
    // Example: 101 chips among 3 winners gives shares 34, 34 and 33.
    for (size_t i = 0; i < winners; ++i) shares.push_back(each + (qint64(i) < remainder ? 1 : 0));
    return shares;
}

PokerPotPayout payOutPot(const std::vector<qint64>& contributions, const std::vector<bool>& folded,
                         const std::function<std::vector<int>(const PokerSidePot& layer)>& takers) {
    PokerPotPayout payout;
    payout.received.assign(contributions.size(), 0);
    for (const PokerSidePot& layer : buildSidePots(contributions, folded)) {
        const std::vector<int> taking =
            layer.contributorSeats.size() > 1 ? takers(layer) : std::vector<int>();
        if (taking.empty()) {
            // Every contributor paid the same share of the layer.
            for (int seat : layer.contributorSeats)
                payout.received[size_t(seat)] += layer.amount / qint64(layer.contributorSeats.size());
            continue;
        }
        const std::vector<qint64> shares = splitShares(layer.amount, taking.size());
        for (size_t i = 0; i < taking.size(); ++i) payout.received[size_t(taking[i])] += shares[i];
        payout.winners.insert(taking.begin(), taking.end());
    }
    // collected sums each winner's total received over all layers, including chips returned to
    // that winner.
    for (int seat : payout.winners) payout.collected += payout.received[size_t(seat)];
    return payout;
}
