/*
 * Shared poker styling, with the table's accent colour at any opacity.
 */
#include "games/poker/ui/poker_style.h"

namespace PokerStyle {

QColor tableGold(double opacity) {
    return rgb(0.97, 0.76, 0.22, opacity);
}

} // namespace PokerStyle
