/*
 * Checks the colour and text helpers behind a card face: the six palettes that cycle by rank, how
 * weapon names map to symbol names by keyword group, zero-padded numbers, the symbol and locked
 * title for each group, accessibility labels and the order of the four attributes. The helper hero
 * copies a definition from the catalogue by its 1-based rank and can replace its weapon, so each
 * case is judged on the weapon text alone.
 */
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_card_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Rank is 1-based, so it indexes at(rank - 1). An empty weapon keeps the catalogue's own weapon.
ShuihuCardDefinition hero(qint64 rank, QString weapon = {}) {
    ShuihuCardDefinition card = ShuihuCardDefinition::all().at(rank - 1);
    if (!weapon.isEmpty()) card.weapon = std::move(weapon);
    return card;
}

TEST(ShuihuCardPaletteTest, SixPalettesTakeTurnsByRank) {
    const QColor red = shuihuColor(0.72, 0.07, 0.06);
    const QColor palette5Primary = shuihuColor(0.09, 0.40, 0.55);
    // Palettes repeat every six ranks: rank 7 reuses palette 0 like rank 1, and rank 108 gives
    // (108 - 1) mod 6 = 5, the palette of rank 6.
    EXPECT_EQ(cardPalette(1).primary, red);
    EXPECT_EQ(cardPalette(7).primary, red);
    EXPECT_EQ(cardPalette(6).primary, palette5Primary);
    EXPECT_EQ(cardPalette(108).primary, palette5Primary);
    EXPECT_EQ(cardPalette(2).secondary, shuihuColor(0.90, 0.42, 0.07));
    EXPECT_EQ(cardPalette(4).accent, shuihuColor(0.94, 0.54, 0.07));
    // Paper and ink are the same in every palette. Only primary, secondary and accent differ.
    for (qint64 rank : {1, 2, 3, 4, 5, 6}) {
        EXPECT_EQ(cardPalette(rank).paper, shuihuColor(0.96, 0.88, 0.68)) << rank;
        EXPECT_EQ(cardPalette(rank).ink, shuihuColor(0.10, 0.09, 0.08)) << rank;
    }
}

// When a weapon name holds keywords of several groups, the group checked first decides, whatever
// the order of the words in the name. Matching is by substring, so 古定剑 does not contain 古剑.
TEST(ShuihuCardTextsTest, WeaponKeywordsPickTheEarliestGroup) {
    const struct {
        QString weapon;
        const char* symbol;
    } cases[] = {
        {u"水磨八棱双鞭"_s, "drop.fill"},  // water before the whip
        {u"风火炮"_s, "burst.fill"},       // cannon before fire
        {u"令旗"_s, "flag.fill"},
        {u"套马索"_s, "link"},
        {u"麒麟黄金矛"_s, "shield.lefthalf.filled"},
        {u"银枪雕弓"_s, "scope"},
        {u"羽扇"_s, "flag.fill"},
        {u"火葫芦"_s, "flame.fill"},     // fire before the gourd
        {u"金针"_s, "cross.case.fill"},
        {u"铁算盘"_s, "pencil.and.outline"},
        {u"狼牙棒"_s, "hammer.fill"},
        {u"松纹古定剑"_s, "shield.lefthalf.filled"},  // 古定剑 is not 古剑
        {u"天书古剑"_s, "pencil.and.outline"},        // the book comes first
        {u"铁头"_s, "figure.martial.arts"},
        {u"挠钩"_s, "link"},
    };
    // Every case uses card 1, so only the replaced weapon can change the symbol.
    for (const auto& c : cases) EXPECT_EQ(weaponSymbol(hero(1, c.weapon)), QLatin1String(c.symbol)) << c.weapon.toStdString();
}

TEST(ShuihuCardTextsTest, NumbersGroupsAndTitles) {
    // Numbers are padded to three digits.
    EXPECT_EQ(cardNumberText(7), u"007"_s);
    EXPECT_EQ(cardNumberText(108), u"108"_s);
    // Ranks up to 36 form the first group and rank 37 starts the second, which has its own symbol
    // and locked title.
    EXPECT_EQ(groupSymbol(36), u"star.fill"_s);
    EXPECT_EQ(groupSymbol(37), u"sparkle"_s);
    EXPECT_EQ(lockedCardTitle(36), u"天罡待聚"_s);
    EXPECT_EQ(lockedCardTitle(37), u"地煞待聚"_s);
}

TEST(ShuihuCardTextsTest, AccessibilityLabels) {
    ShuihuCardDefinition card = hero(1);
    card.star = u"天魁星"_s;
    card.nickname = u"呼保义"_s;
    card.name = u"宋江"_s;
    card.command = 98;
    card.might = 62;
    card.wisdom = 88;
    card.charisma = 99;
    // The label joins star, nickname with name, the four stats and the copy count, using
    // full-width commas.
    EXPECT_EQ(cardFaceAccessibilityLabel(card, 3), u"天魁星，呼保义宋江，统御98，武力62，智力88，魅力99，共3张"_s);
    // A locked card's label gives only its rank, so it hides the hero's identity.
    EXPECT_EQ(lockedCardAccessibilityLabel(hero(37)), u"第37张，尚未获得"_s);
    EXPECT_EQ(cardNameLine(card), u"呼保义 · 宋江"_s);
}

TEST(ShuihuCardTextsTest, AttributesInOrder) {
    const QList<ShuihuAttribute> attributes = cardAttributes(hero(1));
    ASSERT_EQ(attributes.size(), 4);
    // Label and code are joined so that one comparison checks both the label and the code of each
    // attribute.
    EXPECT_EQ(attributes[0].label + attributes[0].code, u"统CMD"_s);
    EXPECT_EQ(attributes[1].label + attributes[1].code, u"武MGT"_s);
    EXPECT_EQ(attributes[2].label + attributes[2].code, u"智WIS"_s);
    EXPECT_EQ(attributes[3].label + attributes[3].code, u"魅CHA"_s);
    EXPECT_EQ(attributes[0].value, hero(1).command);
    EXPECT_EQ(attributes[3].value, hero(1).charisma);
}

} // namespace
