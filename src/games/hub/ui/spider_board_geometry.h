#pragma once

#include "games/hub/spider_rules.h"

#include <QSizeF>

// The sizes of the spider board, derived from the area it is given: ten
// column slots across the board, cards as wide as a slot allows, and the
// steps by which the cards of a column fan out downwards.
struct SpiderBoardGeometry {
    static constexpr double kCardAspect = 1.42;
    static constexpr double kSidePadding = 10;
    static constexpr double kTopPadding = 16;
    static constexpr double kMinBoardHeight = 520;
    static constexpr double kMinColumnHeight = 500;

    double boardWidth = 540;  // B
    double slotWidth = 54;    // S, one column's share of the board
    double cardWidth = 46;    // w

    static SpiderBoardGeometry forArea(QSizeF area);

    double cardHeight() const { return kCardAspect * cardWidth; }
    // The step below a card of a column, by whether it is face up.
    static double step(const SpiderCard& card, double cardWidth);
    // How far down the column card `upTo` lies: the steps of the cards
    // above it (0 for the first; all of them past the end).
    static double stackOffset(const SpiderColumn& cards, qsizetype upTo, double cardWidth);
    // The column's height: its cards fanned out, at least 500.
    static double columnHeight(const SpiderColumn& cards, double cardWidth);
};
