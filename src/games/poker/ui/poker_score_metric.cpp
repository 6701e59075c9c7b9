/*
 * Builds a score tile in the poker look: fixed paddings, icon sizes and fonts, a dim caption over
 * a white value, and a tile that expands to the width it is offered.
 */
#include "games/poker/ui/poker_score_metric.h"

#include "games/poker/ui/poker_style.h"

namespace {

ScoreTileLook pokerLook() {
    ScoreTileLook look;
    look.padding = 16;
    look.iconFrame = 24;
    look.iconSide = 16;
    look.spacing = 10;
    look.titleFont = PokerStyle::font(10, QFont::DemiBold);
    look.valueFont = PokerStyle::font(16, QFont::Bold);
    look.titleColor = PokerStyle::white(0.5);
    look.valueColor = Qt::white;
    look.expanding = true;
    return look;
}

} // namespace

PokerScoreMetric::PokerScoreMetric(QString icon, QString title, QString value, QColor tint, QWidget* parent)
    : ScoreTile(pokerLook(), std::move(icon), std::move(title), std::move(value), tint, parent) {}
