#pragma once

#include <QtGlobal>

#include <vector>

// One layer of the pot: the seats (ascending) that may win it and those that
// paid into it, each the same share.
struct PokerSidePot {
    qint64 amount = 0;
    std::vector<int> eligibleSeats;
    std::vector<int> contributorSeats;

    friend bool operator==(const PokerSidePot&, const PokerSidePot&) = default;
};

// Layers the hand's contributions (by seat) at each distinct contribution,
// main pot first. Folded seats pay into the layers but are not eligible.
// The layers together hold every contributed chip.
std::vector<PokerSidePot> buildSidePots(const std::vector<qint64>& contributions, const std::vector<bool>& folded);

// Each of `winners` shares gets amount / winners; the remainder goes one chip
// at a time to the first shares.
std::vector<qint64> splitShares(qint64 amount, size_t winners);
