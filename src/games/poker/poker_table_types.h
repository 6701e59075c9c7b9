#pragma once

#include "games/poker/poker_card.h"

#include <QSet>
#include <QString>

#include <vector>

// One seat of the table; `id` is also its index in the seat list.
struct PokerPlayer {
    qint64 id = 0;
    QString name;
    qint64 chips = 0;              // in front of the seat, not counting its bet
    std::vector<PokerCard> cards;  // the hole cards in the order dealt
    bool folded = false;
    qint64 bet = 0;                // put in on the current street

    friend bool operator==(const PokerPlayer&, const PokerPlayer&) = default;
};

enum class PokerStreet { idle, preflop, flop, turn, river };

// "等待 / Ready", "翻牌前 / Pre-flop", "翻牌 / Flop", "转牌 / Turn", "河牌 / River".
QString pokerStreetDisplayName(PokerStreet street);

enum class PokerPlayerAction { fold, call, raise };

struct PokerLogEntry {
    QString id; // a new UUID per entry
    QString title;
    QString detail;
};

// How the last hand ended.
struct PokerHandResult {
    QString winnerName;
    bool isYou = false;
    QString handType;
    qint64 potAmount = 0;
    QString reason;
    QSet<QString> winningCardIds;
    QSet<qint64> winningPlayerIds;

    friend bool operator==(const PokerHandResult&, const PokerHandResult&) = default;
};
