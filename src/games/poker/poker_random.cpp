/*
 * Gives one shared source whose 64-bit draws come from Qt's system random generator.
 */
#include "games/poker/poker_random.h"

#include <QRandomGenerator>

SystemPokerRandom& SystemPokerRandom::shared() {
    static SystemPokerRandom instance;
    return instance;
}

quint64 SystemPokerRandom::next64() {
    return QRandomGenerator::system()->generate64();
}
