#pragma once

#include "community/service/shuihu_card_definition.h"

#include <QString>

// What the hero card views write and which pictograms they pick, apart from
// their drawing.

// The symbol of the hero's weapon, found from keywords in its `weapon` text;
// "shield.lefthalf.filled" when none matches.
QString weaponSymbol(const ShuihuCardDefinition& card);

// The card number as three digits: 7 reads "007".
QString cardNumberText(qint64 rank);

// The first 36 ranks are the heavenly group, the other 72 the earthly.
bool isHeavenlyRank(qint64 rank);
// "star.fill" for the heavenly group, "sparkle" for the earthly.
QString groupSymbol(qint64 rank);
// The title of a card not owned yet: "天罡待聚" or "地煞待聚".
QString lockedCardTitle(qint64 rank);

// "nickname · name".
QString cardNameLine(const ShuihuCardDefinition& card);

// One of the four ratings of a card.
struct ShuihuAttribute {
    QString label;  // 统, 武, 智, 魅
    QString code;   // CMD, MGT, WIS, CHA
    qint64 value = 0;
};
// command, might, wisdom, charisma, in that order.
QList<ShuihuAttribute> cardAttributes(const ShuihuCardDefinition& card);

// What assistive technology reads for an owned card and a locked one.
QString cardFaceAccessibilityLabel(const ShuihuCardDefinition& card, qint64 copies);
QString lockedCardAccessibilityLabel(const ShuihuCardDefinition& card);
