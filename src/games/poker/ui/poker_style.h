#pragma once

#include "platform/ui/game_style.h"

#include <QColor>

// Colours, fonts and soft shadows shared by the poker page's views: the
// games' common ones plus the table's own accent.
namespace PokerStyle {

using GameStyle::black;
using GameStyle::capsule;
using GameStyle::font;
using GameStyle::paintShadow;
using GameStyle::rgb;
using GameStyle::roundedRect;
using GameStyle::white;

// The accent of the table: pot, rim, badges, highlights.
QColor tableGold(double opacity = 1.0);

} // namespace PokerStyle
