/*
 * Produces the texts and pictogram names for hero cards from a card's definition and rank. Weapon
 * symbols come from the first group of keywords found in the weapon text. The group of a rank
 * decides its symbol and its locked title, and the accessibility labels string the card's fields
 * together in a fixed order.
 */
#include "games/shuihu/shuihu_card_texts.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

QString weaponSymbol(const ShuihuCardDefinition& card) {
    struct Group {
        std::initializer_list<QStringView> keywords;
        QLatin1StringView symbol;
    };
    // The first group with a keyword in the text decides, so the order matters:
    // "水磨八棱双鞭" is water before it is a whip.
    static const Group groups[] = {
        {{u"弓", u"弩", u"箭"}, "scope"_L1},
        {{u"扇", u"令旗", u"帅旗"}, "flag.fill"_L1},
        {{u"炮", u"雷"}, "burst.fill"_L1},
        {{u"水", u"鱼", u"叉"}, "drop.fill"_L1},
        {{u"火"}, "flame.fill"_L1},
        {{u"医", u"针", u"药", u"葫芦"}, "cross.case.fill"_L1},
        {{u"笔", u"书", u"算盘", u"刻刀"}, "pencil.and.outline"_L1},
        {{u"锤", u"棒", u"锏", u"鞭"}, "hammer.fill"_L1},
        {{u"符", u"古剑"}, "sparkles"_L1},
        {{u"拳", u"铁头"}, "figure.martial.arts"_L1},
        {{u"索", u"钩"}, "link"_L1},
    };
    // Groups are scanned in table order and keywords in list order, so the earliest match wins
    // even when a later group also matches.
    for (const Group& group : groups)
        for (QStringView keyword : group.keywords)
            if (card.weapon.contains(keyword)) return group.symbol;
    return u"shield.lefthalf.filled"_s;
}

// The number is zero-padded to a width of three, and the sign counts toward that width: 1234 stays
// "1234" and -5 becomes "-05".
QString cardNumberText(qint64 rank) {
    return QString::asprintf("%03lld", static_cast<long long>(rank));
}

// Every rank below 37 counts as heavenly, including 0 and negative ranks.
bool isHeavenlyRank(qint64 rank) {
    return rank < 37;
}

QString groupSymbol(qint64 rank) {
    return isHeavenlyRank(rank) ? u"star.fill"_s : u"sparkle"_s;
}

QString lockedCardTitle(qint64 rank) {
    return isHeavenlyRank(rank) ? u"天罡待聚"_s : u"地煞待聚"_s;
}

QString cardNameLine(const ShuihuCardDefinition& card) {
    return card.nickname + u" · "_s + card.name;
}

QList<ShuihuAttribute> cardAttributes(const ShuihuCardDefinition& card) {
    return {{u"统"_s, u"CMD"_s, card.command},
            {u"武"_s, u"MGT"_s, card.might},
            {u"智"_s, u"WIS"_s, card.wisdom},
            {u"魅"_s, u"CHA"_s, card.charisma}};
}

QString cardFaceAccessibilityLabel(const ShuihuCardDefinition& card, qint64 copies) {
    // The star, nickname and name are joined with no separator between them. After them come the
    // four ratings in the order command, might, wisdom, charisma, and then the number of copies,
    // all separated by full-width commas.
    return card.star + u"，"_s + card.nickname + card.name + u"，统御"_s + QString::number(card.command) +
           u"，武力"_s + QString::number(card.might) + u"，智力"_s + QString::number(card.wisdom) + u"，魅力"_s +
           QString::number(card.charisma) + u"，共"_s + QString::number(copies) + u"张"_s;
}

QString lockedCardAccessibilityLabel(const ShuihuCardDefinition& card) {
    // Only the rank is read, so the label reveals nothing else about a card that is not owned yet.
    return u"第"_s + QString::number(card.rank) + u"张，尚未获得"_s;
}
