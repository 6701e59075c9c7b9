/*
 * Converts between a card's fields, its text and its deck code (suit × 13 + value − 2), and builds
 * the deck by decoding codes 0 to 51 in order.
 */
#include "games/poker/poker_card.h"

namespace {

const std::array<QString, 4>& suitSymbols() {
    static const std::array<QString, 4> symbols{QStringLiteral("♠"), QStringLiteral("♥"),
                                                QStringLiteral("♦"), QStringLiteral("♣")};
    return symbols;
}

const std::array<QString, 13>& rankTexts() {
    static const std::array<QString, 13> ranks{
        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
        QStringLiteral("10"), QStringLiteral("J"), QStringLiteral("Q"), QStringLiteral("K"),
        QStringLiteral("A")};
    return ranks;
}

} // namespace

// Indexes the symbols by the enum's order: spade, heart, diamond, club.
QString pokerSuitRawValue(PokerSuit suit) {
    return suitSymbols()[size_t(suit)];
}

// Linear search; text that matches no symbol gives std::nullopt.
std::optional<PokerSuit> pokerSuitFromRawValue(const QString& raw) {
    for (PokerSuit suit : kAllPokerSuits)
        if (pokerSuitRawValue(suit) == raw) return suit;
    return std::nullopt;
}

PokerCard PokerCard::fromCode(int code) {
    // E.g. code 22: suit 22 / 13 = 1 (hearts), and 22 % 13 = 9 gives rank "J" and value 11; code()
    // maps that card back to 22.
    return PokerCard{kAllPokerSuits[size_t(code / 13)], rankTexts()[size_t(code % 13)], code % 13 + 2};
}

size_t qHash(const PokerCard& card, size_t seed) noexcept {
    // Hashes the same three fields operator== compares, so equal cards hash alike.
    return qHashMulti(seed, pokerSuitRawValue(card.suit), card.rank, card.value);
}

std::vector<PokerCard> makeDeck() {
    std::vector<PokerCard> deck;
    deck.reserve(52);
    for (int code = 0; code < 52; ++code) deck.push_back(PokerCard::fromCode(code));
    return deck;
}
