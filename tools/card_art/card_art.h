#pragma once

#include "games/hub/card_collection.h"
#include "games/hub/collectible_card.h"

#include <QImage>
#include <QSize>

// The pictures of the anime and drama cards, painted from each card's own
// words: abstract scenes whose palette, shapes and composition follow the
// words of the card's title and its premiere year (the decade sets the
// look: faded film, early video, clean flat colour, neon), the anime cards
// in bold outlined shapes and the drama cards in soft light with a wide
// screen's bands. The same card always gives the same picture.
//
// At twice the size the collection's widest cell draws its art, so the
// pictures stay sharp on high-density screens.
inline constexpr QSize kCardArtSize{384, 576};
// The JPEG quality the pictures are stored at.
inline constexpr int kCardArtQuality = 85;

QImage renderCardArt(CardCollectionKind kind, const CollectibleCard& card, QSize size = kCardArtSize);

// The words of a card's title that choose its shapes, in title order
// (lower case, without small words such as "the" or "of").
QStringList cardArtWords(const CollectibleCard& card);
