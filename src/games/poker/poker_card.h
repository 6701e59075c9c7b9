#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>
#include <vector>

enum class PokerSuit { spade, heart, diamond, club };

inline constexpr std::array<PokerSuit, 4> kAllPokerSuits{PokerSuit::spade, PokerSuit::heart,
                                                         PokerSuit::diamond, PokerSuit::club};

// "♠", "♥", "♦", "♣".
QString pokerSuitRawValue(PokerSuit suit);
std::optional<PokerSuit> pokerSuitFromRawValue(const QString& raw);

// One playing card. `value` runs 2..14 (ace high) and `rank` is its text
// ("2".."10", "J", "Q", "K", "A").
struct PokerCard {
    PokerSuit suit = PokerSuit::spade;
    QString rank;
    qint64 value = 2;

    // Rank text followed by the suit symbol, e.g. "10♥": unique in a deck.
    QString id() const { return rank + pokerSuitRawValue(suit); }

    // The card's position in the ordered deck (0..51): the compact form the
    // evaluator works on.
    int code() const { return int(suit) * 13 + int(value - 2); }
    static PokerCard fromCode(int code);

    friend bool operator==(const PokerCard&, const PokerCard&) = default;
};

size_t qHash(const PokerCard& card, size_t seed = 0) noexcept;

// The 52 cards: spades 2..A, then hearts, diamonds, clubs.
std::vector<PokerCard> makeDeck();
