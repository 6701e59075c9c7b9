/*
 * Checks the three collection filters, with their raw values, segment titles, parsing and hashing,
 * and how filteredCards and collectionCopies read an optional collection status. shuihuStatusWith
 * builds a status from (rank, copies) pairs. The helper ranks reduces a card list to its ranks, so
 * the results can be compared by order.
 */
#include "games/shuihu/shuihu_collection_filter.h"

#include "shuihu_test_records.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Keeps the order of the input, so a comparison also checks that results come in rank order.
QList<qint64> ranks(const QList<ShuihuCardDefinition>& cards) {
    QList<qint64> out;
    for (const ShuihuCardDefinition& card : cards) out.append(card.rank);
    return out;
}

TEST(ShuihuCollectionFilterTest, CasesRawValuesAndSegments) {
    ASSERT_EQ(allCollectionFilters.size(), 3u);
    const struct {
        CollectionFilter filter;
        QString raw, segment;
    } cases[] = {{CollectionFilter::all, u"all"_s, u"全部 / All"_s},
                 {CollectionFilter::collected, u"collected"_s, u"已获得 / Owned"_s},
                 {CollectionFilter::missing, u"missing"_s, u"未获得 / Missing"_s}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(allCollectionFilters[i], cases[i].filter);
        EXPECT_EQ(rawValue(cases[i].filter), cases[i].raw);
        EXPECT_EQ(segmentText(cases[i].filter), cases[i].segment);
        EXPECT_EQ(collectionFilterFromRawValue(cases[i].raw), cases[i].filter);
        // A filter hashes the same as its raw string, so a filter and its string key fall into the
        // same hash bucket.
        EXPECT_EQ(qHash(cases[i].filter), qHash(cases[i].raw));
    }
    // Parsing is exact and case-sensitive, and an empty string gives no filter.
    EXPECT_FALSE(collectionFilterFromRawValue(u"All"_s).has_value());
    EXPECT_FALSE(collectionFilterFromRawValue(QString()).has_value());
}

// With no status yet, all 108 cards count as missing and none as collected.
TEST(ShuihuCollectionFilterTest, WithoutAStatusEveryCardIsMissing) {
    const std::optional<ShuihuCollectionStatus> none;
    EXPECT_EQ(filteredCards(none, CollectionFilter::all).size(), 108);
    EXPECT_TRUE(filteredCards(none, CollectionFilter::collected).isEmpty());
    EXPECT_EQ(filteredCards(none, CollectionFilter::missing).size(), 108);
    EXPECT_EQ(collectionCopies(none, 1), 0);
}

TEST(ShuihuCollectionFilterTest, FiltersByCopiesInRankOrder) {
    // Out of rank order, an entry of 0 copies, one outside the table, and a
    // second entry for card 5 that does not count.
    const std::optional status = shuihuStatusWith({{40, 2}, {5, 1}, {3, 0}, {109, 4}, {0, 1}, {5, 0}, {108, 7}});
    // Only 5, 40 and 108 hold copies: 3 holds 0, and 109 and 0 lie outside 1 to 108. The later {5,
    // 0} does not cancel the earlier {5, 1}, and the output follows rank order, not entry order.
    EXPECT_EQ(ranks(filteredCards(status, CollectionFilter::collected)), (QList<qint64>{5, 40, 108}));
    const QList<qint64> missing = ranks(filteredCards(status, CollectionFilter::missing));
    // 108 minus the 3 collected cards leaves 105, and the zero-copy card 3 is among them.
    EXPECT_EQ(missing.size(), 105);
    EXPECT_TRUE(missing.contains(3));
    EXPECT_EQ(missing.first(), 1);
    const QList<qint64> all = ranks(filteredCards(status, CollectionFilter::all));
    ASSERT_EQ(all.size(), 108);
    EXPECT_EQ(all.first(), 1);
    EXPECT_EQ(all.last(), 108);
    EXPECT_EQ(collectionCopies(status, 5), 1);
    EXPECT_EQ(collectionCopies(status, 3), 0);
}

TEST(ShuihuCollectionFilterTest, CellHelpTexts) {
    const ShuihuCardDefinition& card = ShuihuCardDefinition::all().at(0);
    EXPECT_EQ(collectionCellHelpText(card, 0), u"尚未获得 / Not collected"_s);
    // A count of zero or below reads as not collected.
    EXPECT_EQ(collectionCellHelpText(card, -1), u"尚未获得 / Not collected"_s);
    // With copies, the text is nickname, name and the count.
    EXPECT_EQ(collectionCellHelpText(card, 12), card.nickname + u" "_s + card.name + u" · 12 张"_s);
}

} // namespace
