/*
 * Turns the area the board is given into the widths of its board, slots and cards. It also adds up
 * the fan-out steps that place each card down its column and set the column's height.
 */
#include "games/hub/ui/spider_board_geometry.h"

#include <algorithm>

SpiderBoardGeometry SpiderBoardGeometry::forArea(QSizeF area) {
    SpiderBoardGeometry geometry;
    geometry.boardWidth = std::max(540.0, area.width() - 20);
    geometry.slotWidth = geometry.boardWidth / 10;
    // Example: an area 1000 wide gives a board of 980, slots of 98 and cards of 90. Card widths
    // stay between 46 and 142.
    geometry.cardWidth = std::max(46.0, std::min(142.0, geometry.slotWidth - 8));
    return geometry;
}

double SpiderBoardGeometry::step(const SpiderCard& card, double cardWidth) {
    return card.isFaceUp ? std::max(24.0, 0.46 * cardWidth) : std::max(10.0, 0.18 * cardWidth);
}

double SpiderBoardGeometry::stackOffset(const SpiderColumn& cards, qsizetype upTo, double cardWidth) {
    double offset = 0;
    const qsizetype end = std::min(upTo, cards.size());
    for (qsizetype i = 0; i < end; ++i) offset += step(cards[i], cardWidth);
    return offset;
}

double SpiderBoardGeometry::columnHeight(const SpiderColumn& cards, double cardWidth) {
    return std::max(kMinColumnHeight, stackOffset(cards, cards.size(), cardWidth) + kCardAspect * cardWidth);
}
