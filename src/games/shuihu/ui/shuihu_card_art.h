#pragma once

#include "community/service/shuihu_card_definition.h"
#include "games/shuihu/shuihu_card_palette.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The drawn pieces of a hero card's art.

// A drawn stand-in for a portrait photograph, filling `rect`: torso, head,
// headgear (by rank mod 6), tilted eyes, mouth (by rank mod 4) and a badge
// with the first character of the nickname.
void paintRetroHeroPortrait(QPainter& painter, const QRectF& rect, const ShuihuCardDefinition& card,
                            const ShuihuCardPalette& palette);

// A faint `primary` ground with ten `secondary` wedges radiating from a
// point a little above the middle of `rect`; drawn within `rect`.
void paintRetroSunburst(QPainter& painter, const QRectF& rect, const QColor& primary, const QColor& secondary);

// The printed-dot screen over `rect`.
void paintHalftoneDots(QPainter& painter, const QRectF& rect, const QColor& color);
