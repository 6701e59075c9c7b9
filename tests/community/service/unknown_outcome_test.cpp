/*
 * Tests two things. The first is how request ids are handed out for actions whose outcome may be
 * unknown. The second is how before-and-after reads show whether an action took effect.
 * PendingRequestIDs keys a lowercase UUID by account and channel, and keeps it for the same
 * payload until that exact id is settled. cardAddedByOneDraw and showsNewRecord each compare a
 * snapshot taken before with one taken after, and report a change only when it is exactly the one
 * expected.
 */
#include "community/service/shuihu_records.h"
#include "community/service/unknown_outcome.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A retry of the same account, channel and payload must reuse the id so it can be matched to the
// earlier attempt.
TEST(PendingRequestIDs, TheSameActionKeepsItsIdUntilItsOutcomeIsKnown) {
    PendingRequestIDs pending;
    const QString first = pending.requestID("a1", "gift", "points/5/bob");
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    // The id is expected in lowercase form, not just any valid UUID spelling.
    EXPECT_EQ(first, first.toLower());
    EXPECT_EQ(pending.requestID("a1", "gift", "points/5/bob"), first);
    // Another account, or another channel, has its own.
    EXPECT_NE(pending.requestID("a2", "gift", "points/5/bob"), first);
    EXPECT_NE(pending.requestID("a1", "post", "points/5/bob"), first);

    // Settling another id changes nothing; settling this one ends it.
    pending.settle("a1", "gift", "some-other-id");
    EXPECT_EQ(pending.requestID("a1", "gift", "points/5/bob"), first);
    pending.settle("a1", "gift", first);
    EXPECT_NE(pending.requestID("a1", "gift", "points/5/bob"), first);
}

// Only the latest payload per account and channel keeps an id: asking for payload 4 drops payload
// 3's id, so returning to 3 gets a fresh one.
TEST(PendingRequestIDs, AnotherActionReplacesTheOneWhoseOutcomeIsUnknown) {
    PendingRequestIDs pending;
    const QString draw = pending.requestID("a1", "shuihu-draw", "2024-05-01/3");
    const QString later = pending.requestID("a1", "shuihu-draw", "2024-05-01/4");
    EXPECT_NE(later, draw);
    EXPECT_NE(pending.requestID("a1", "shuihu-draw", "2024-05-01/3"), draw);
}

TEST(CardAddedByOneDraw, OnlyOneDrawAndOneNewCopyShowADraw) {
    using Entries = QList<ShuihuCollectionEntry>;
    const Entries before{{5, 1}, {9, 0}};
    struct Case {
        const char* name;
        QString day;
        qint64 draws;
        Entries after;
        std::optional<qint64> card;
    };
    // A card is expected only when the day is unchanged, the draw count rose by exactly one (3 to
    // 4), and a single card gained a single copy with nothing lost. For example, "a duplicate" has
    // card 5 going from 1 to 2 copies, so the result is 5.
    const Case cases[] = {
        {"a new card", "d1", 4, {{5, 1}, {9, 0}, {40, 1}}, 40},
        {"a listed card without copies", "d1", 4, {{5, 1}, {9, 1}}, 9},
        {"a duplicate", "d1", 4, {{5, 2}, {9, 0}}, 5},
        {"no draw", "d1", 3, before, std::nullopt},
        {"two draws", "d1", 5, {{5, 2}, {9, 1}}, std::nullopt},
        {"a draw but two cards gained", "d1", 4, {{5, 2}, {9, 1}}, std::nullopt},
        {"a draw and a card given away", "d1", 4, {{5, 0}, {9, 0}, {40, 1}}, std::nullopt},
        {"another day", "d2", 4, {{5, 2}, {9, 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto added = cardAddedByOneDraw(QStringLiteral("d1"), 3, before, c.day, c.draws, c.after);
        // Only the card id of the result is compared; an empty result maps to nullopt.
        EXPECT_EQ(added ? std::optional(added->cardId) : std::nullopt, c.card) << c.name;
    }
}

TEST(ShowsNewRecord, OnlyANewMatchingRecordNoOlderThanTheKnownOnesShowsTheAction) {
    struct Record {
        QString id;
        QDateTime createdAt;
        bool matches;
    };
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // "a", at t, is the newest known record; "b" is older and does not match.
    const QList<Record> before{{"a", t, true}, {"b", t.addSecs(-60), false}};
    struct Case {
        const char* name;
        QList<Record> before;
        QList<Record> after;
        bool shown;
    };
    // Expected: shown when an id absent from before both matches and is no older than the newest
    // known record. "One as new as the newest known" (at t) counts; "a new one older than the
    // known ones" (t-120 against t) does not. With nothing before, any new match counts.
    const Case cases[] = {
        {"a new matching record", before, {{"n", t.addSecs(5), true}, {"a", t, true}}, true},
        {"one as new as the newest known", before, {{"n", t, true}}, true},
        {"nothing before", {}, {{"n", t.addSecs(-3600), true}}, true},
        {"only a known one matches", before, {{"n", t.addSecs(5), false}, {"a", t, true}}, false},
        // An earlier record that a re-read reaching further back brought in.
        {"a new one older than the known ones", before, {{"n", t.addSecs(-120), true}}, false},
        {"nothing read", before, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showsNewRecord(c.before, c.after, [](const Record& r) { return r.matches; }), c.shown) << c.name;
}

}  // namespace
