#pragma once

#include <QtGlobal>

#include <functional>
#include <set>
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

// Where the chips of a hand go when it ends.
struct PokerPotPayout {
    std::vector<qint64> received; // by seat
    // The seats that took chips another seat paid in; taking back one's own
    // uncalled chips wins nothing.
    std::set<int> winners;
    // What the winners took, their own uncalled chips included.
    qint64 collected = 0;
};

// Pays out the layers of buildSidePots. A layer only one seat paid into is
// chips nobody matched: they go back to that seat. Every other layer goes to
// the seats `takers` picks for it, shared as splitShares does, or, when it
// picks none, back to the seats that paid into it. So no seat ever loses
// more than another seat matched.
PokerPotPayout payOutPot(const std::vector<qint64>& contributions, const std::vector<bool>& folded,
                         const std::function<std::vector<int>(const PokerSidePot& layer)>& takers);
