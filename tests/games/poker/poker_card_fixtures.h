/*
 * Builds PokerCard values from text such as "A♠ 10♥" by finding each card in makeDeck, and prints
 * QStrings as quoted text in gtest failures.
 */
#pragma once

#include "games/poker/poker_card.h"

#include <QStringList>

#include <ostream>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Cards written as in the game, e.g. cards("A♠ 10♥ 2♣").
inline PokerCard card(const QString& id) {
    // Everything before the last character is the rank, so "10♥" gives "10"; an unknown suit or
    // rank reaches qFatal and stops the run.
    const QString rank = id.left(id.size() - 1);
    const auto suit = pokerSuitFromRawValue(id.right(1));
    for (const PokerCard& c : makeDeck())
        if (suit && c.suit == *suit && c.rank == rank) return c;
    qFatal("no such card");
}

inline std::vector<PokerCard> cards(const QString& ids) {
    std::vector<PokerCard> list;
    for (const QString& id : ids.split(' ', Qt::SkipEmptyParts)) list.push_back(card(id));
    return list;
}
