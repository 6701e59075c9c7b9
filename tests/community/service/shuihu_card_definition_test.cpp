#include "community/service/shuihu_card_definition.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ShuihuCardDefinition, TableHas108RowsInRankOrderWithinTheirForms) {
    const auto& all = ShuihuCardDefinition::all();
    ASSERT_EQ(all.size(), 108);
    QSet<QString> names;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ShuihuCardDefinition& c = all[i];
        EXPECT_EQ(c.rank, i + 1);
        EXPECT_EQ(c.star.size(), 3) << c.rank;
        EXPECT_EQ(c.star.front(), i < 36 ? u'天' : u'地') << c.rank;
        EXPECT_EQ(c.star.back(), u'星') << c.rank;
        EXPECT_TRUE(c.role.contains(" / ")) << c.rank;
        EXPECT_FALSE(c.nickname.isEmpty() || c.weapon.isEmpty() || c.signature.isEmpty()) << c.rank;
        for (qint64 rating : {c.command, c.might, c.wisdom, c.charisma}) {
            EXPECT_GE(rating, 40) << c.rank;
            EXPECT_LE(rating, 100) << c.rank;
        }
        names.insert(c.name);
    }
    EXPECT_EQ(names.size(), 108);
    EXPECT_EQ(&ShuihuCardDefinition::all(), &all);  // one shared table
}

TEST(ShuihuCardDefinition, RowsGivenInFull) {
    const ShuihuCardDefinition expected[] = {
        {1, "天魁星", "呼保义", "宋江", "梁山总兵都头领 / Chief", "令旗", "及时雨，善聚人心", 98, 62, 88, 99},
        {3, "天机星", "智多星", "吴用", "掌管机密军师 / Strategist", "羽扇", "运筹帷幄，智取生辰纲", 94, 42, 100, 84},
        {14, "天伤星", "行者", "武松", "步军头领 / Infantry Captain", "雪花镔铁双刀", "景阳冈打虎，醉打蒋门神", 80, 100,
         78, 96},
        {36, "天巧星", "浪子", "燕青", "步军头领 / Scout", "川弩短弓", "相扑绝技，吹箫唱曲", 84, 92, 92, 99},
        {37, "地魁星", "神机军师", "朱武", "参赞军务 / Strategist", "双刀阵图", "精通阵法，善使双刀", 88, 73, 95, 82},
        {108, "地狗星", "金毛犬", "段景住", "马匹采办 / Horse Buyer", "套马索", "识尽好马，盗取照夜玉狮子", 60, 65, 72,
         68},
    };
    for (const ShuihuCardDefinition& row : expected) EXPECT_EQ(ShuihuCardDefinition::all()[row.rank - 1], row);

    // Only those two rows hold a rating of 100.
    for (const ShuihuCardDefinition& c : ShuihuCardDefinition::all()) {
        const bool hasHundred = c.command == 100 || c.might == 100 || c.wisdom == 100 || c.charisma == 100;
        EXPECT_EQ(hasHundred, c.rank == 3 || c.rank == 14) << c.rank;
    }
}

TEST(ShuihuCardDefinition, SpotChecksOfRankStarNicknameName) {
    struct Row {
        int rank;
        const char *star, *nickname, *name;
    };
    const Row rows[] = {{2, "天罡星", "玉麒麟", "卢俊义"},     {22, "天杀星", "黑旋风", "李逵"},
                        {59, "地慧星", "一丈青", "扈三娘"},     {62, "地猖星", "毛头星", "孔明"},
                        {88, "地孤星", "金钱豹子", "汤隆"},     {103, "地壮星", "母夜叉", "孙二娘"},
                        {107, "地贼星", "鼓上蚤", "时迁"}};
    for (const Row& r : rows) {
        const auto c = ShuihuCardDefinition::forCardId(r.rank);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->star, QString::fromUtf8(r.star));
        EXPECT_EQ(c->nickname, QString::fromUtf8(r.nickname));
        EXPECT_EQ(c->name, QString::fromUtf8(r.name));
    }
}

TEST(ShuihuCardDefinition, LookupByCardId) {
    EXPECT_EQ(ShuihuCardDefinition::forCardId(1)->name, "宋江");
    EXPECT_EQ(ShuihuCardDefinition::forCardId(36)->name, "燕青");
    EXPECT_EQ(ShuihuCardDefinition::forCardId(37)->name, "朱武");
    EXPECT_EQ(ShuihuCardDefinition::forCardId(108)->name, "段景住");
    for (qint64 id : {0LL, 109LL, -1LL, std::numeric_limits<qint64>::min()})
        EXPECT_FALSE(ShuihuCardDefinition::forCardId(id).has_value()) << id;
}

TEST(ShuihuCardDefinition, EqualityTakesEveryFieldIdentityTakesRank) {
    ShuihuCardDefinition changed = ShuihuCardDefinition::all()[0];
    changed.charisma -= 1;
    EXPECT_NE(changed, ShuihuCardDefinition::all()[0]);
    EXPECT_EQ(changed.identity(), ShuihuCardDefinition::all()[0].identity());
    EXPECT_NE(qHash(changed), qHash(ShuihuCardDefinition::all()[0]));
}

}  // namespace
