#pragma once

#include "community/service/shuihu_card_definition.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

// The three card drawings, each fitted at its own width-to-height ratio
// into `bounds` and centred there. They read only what they are given.

// The front of an owned card: rank badge, star name and group mark, the
// portrait window (weapon watermark behind the photograph or the drawn
// figure), nickname and name, and the copies badge; the large form adds the
// signature, the weapon and role row and four rating columns with bars, the
// compact form a single line of ratings. `portrait` is the photograph, if any.
void paintCardFace(QPainter& painter, const QRectF& bounds, const ShuihuCardDefinition& card, qint64 copies,
                   bool compact, const std::optional<QImage>& portrait);

// The grid's placeholder for a card not owned yet.
void paintLockedCard(QPainter& painter, const QRectF& bounds, const ShuihuCardDefinition& card);

// The common back of the cards.
void paintCardBack(QPainter& painter, const QRectF& bounds);
