/*
 * Gives each street its bilingual display name. A value outside the enum gives an empty string.
 */
#include "games/poker/poker_table_types.h"

QString pokerStreetDisplayName(PokerStreet street) {
    switch (street) {
    case PokerStreet::idle: return QStringLiteral("等待 / Ready");
    case PokerStreet::preflop: return QStringLiteral("翻牌前 / Pre-flop");
    case PokerStreet::flop: return QStringLiteral("翻牌 / Flop");
    case PokerStreet::turn: return QStringLiteral("转牌 / Turn");
    case PokerStreet::river: return QStringLiteral("河牌 / River");
    }
    return {};
}
